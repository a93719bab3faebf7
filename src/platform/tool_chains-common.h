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

// Text of the chain, as the console is to get it: a tool's bytes, or our
// own ("\n" line ends), which goes to standard error.
void showToolText(ChainProgress& progress, std::size_t chain, ConsoleStream stream,
                  std::string bytes);
void showOwnText(ChainProgress& progress, std::size_t chain, const std::string& text);

// The chain has ended: it and every ended chain after it whose turn has
// come are done.
void endChain(ChainProgress& progress, std::size_t chain);

// An interrupt: no chain is done any more, and only the current one's text
// still goes out.
void stopChains(ChainProgress& progress);

// How far start took a command: not started, left running, or run to its end.
enum class CommandRun { notStarted, running, ended };
using CommandStarter = std::function<CommandRun(std::size_t command, std::string& complaint)>;

// Goes through the chain's commands from the given one on: the text shown
// before each, then its start; one that did not start has the line about it
// shown. The files of a command that did not start or that start ran to its
// end are removed, as commandFilesGone does. False where a command was left
// running, true once the commands are through.
bool stepThroughCommands(const ToolChain& chain, std::size_t from,
                         const std::function<void(const std::string&)>& show,
                         const CommandStarter& start);

// The files that the rest of the chain no longer needs once the command
// has ended.
void commandFilesGone(const ChainCommand& command);

// From the platform's body: the bytes to the console as they are, and our
// own text in the console's form.
void writeToConsole(ConsoleStream stream, const std::string& bytes);
std::string consoleText(const std::string& text);
