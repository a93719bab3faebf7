#include <utility>

#include "platform/filesystem.h"
#include "platform/tool_chains-common.h"

namespace {

void showOwnText(ChainProgress& progress, std::size_t chain, const std::string& text) {
    showToolText(progress, chain, ConsoleStream::error, consoleText(text));
}

// The chain and every ended one after it whose turn comes are done.
void endChain(ChainProgress& progress, std::size_t chain) {
    progress.ended[chain] = true;
    while (!progress.stopped && progress.current < progress.ended.size() &&
           progress.ended[progress.current]) {
        (*progress.chainDone)(progress.current);
        ++progress.current;
        if (progress.current == progress.held.size()) break;
        std::vector<ChainText> held = std::move(progress.held[progress.current]);
        for (const ChainText& text : held) writeToConsole(text.stream, text.bytes);
    }
}

// Starts the chain's commands from the given one on until one runs.
void advanceChain(ChainProgress& progress, std::size_t chain, std::size_t from,
                  const ToolStarter& start) {
    const std::vector<ChainCommand>& commands = (*progress.chains)[chain].commands;
    for (std::size_t at = from; at < commands.size(); ++at) {
        showOwnText(progress, chain, commands[at].shownBefore);
        std::string complaint;
        if (start(chain, at, complaint)) return;
        showOwnText(progress, chain, complaint);
        for (const std::string& path : commands[at].removedAfter) removeFile(path);
    }
    endChain(progress, chain);
}

}  // namespace

ChainProgress makeChainProgress(const std::vector<ToolChain>& chains,
                                const std::function<void(std::size_t)>& chainDone) {
    ChainProgress progress;
    progress.chains = &chains;
    progress.chainDone = &chainDone;
    progress.held.resize(chains.size());
    progress.ended.assign(chains.size(), false);
    return progress;
}

void showToolText(ChainProgress& progress, std::size_t chain, ConsoleStream stream,
                  std::string bytes) {
    if (bytes.empty()) return;
    if (chain == progress.current) {
        writeToConsole(stream, bytes);
    } else if (!progress.stopped) {
        progress.held[chain].push_back(ChainText{stream, std::move(bytes)});
    }
}

void beginChain(ChainProgress& progress, std::size_t chain, const ToolStarter& start) {
    showOwnText(progress, chain, (*progress.chains)[chain].shownFirst);
    advanceChain(progress, chain, 0, start);
}

void commandEnded(ChainProgress& progress, std::size_t chain, std::size_t command,
                  const ToolStarter& start) {
    for (const std::string& path : (*progress.chains)[chain].commands[command].removedAfter) {
        removeFile(path);
    }
    if (!progress.stopped) advanceChain(progress, chain, command + 1, start);
}

void stopChains(ChainProgress& progress) {
    progress.stopped = true;
    for (std::vector<ChainText>& held : progress.held) held.clear();
}
