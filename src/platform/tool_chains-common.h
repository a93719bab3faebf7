#pragma once

// Shared by the bodies of tool_chains.h only.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/tool_chains.h"

enum class ConsoleStream { output, error };

struct ChainText {
    ConsoleStream stream;
    std::string bytes;
};

// Where the chains stand: which have ended, whose text goes out and what
// the later ones hold back.
struct ChainProgress {
    const std::vector<ToolChain>* chains = nullptr;
    const std::function<void(std::size_t)>* chainDone = nullptr;
    std::vector<std::vector<ChainText>> held;
    std::vector<bool> ended;
    std::size_t current = 0;  // the first chain not done: its text goes out
    bool stopped = false;     // after an interrupt: no chain is done any more
};

ChainProgress makeChainProgress(const std::vector<ToolChain>& chains,
                                const std::function<void(std::size_t)>& chainDone);

// What a tool of the chain wrote, as the console is to get it.
void showToolText(ChainProgress& progress, std::size_t chain, ConsoleStream stream,
                  std::string bytes);

// Starts the tool of one command (the platform's body); false when it
// could not be, with the line about it in complaint.
using ToolStarter =
    std::function<bool(std::size_t chain, std::size_t command, std::string& complaint)>;

// Shows the chain's first text and starts its first command.
void beginChain(ChainProgress& progress, std::size_t chain, const ToolStarter& start);

// The command's tool has ended (or never started): its files go, and the
// chain goes on with its next command, or has ended.
void commandEnded(ChainProgress& progress, std::size_t chain, std::size_t command,
                  const ToolStarter& start);

// An interrupt: the chains go no further, none is done any more, and only
// the current one's text still goes out.
void stopChains(ChainProgress& progress);

// From the platform's body: the bytes to the console as they are, and our
// own text ("\n" line ends) in the console's form.
void writeToConsole(ConsoleStream stream, const std::string& bytes);
std::string consoleText(const std::string& text);
