/*
 * Keeps the console output of chains that run side by side in list order. Text of the chain at
 * progress.current goes straight out, text of the others waits in held, and endChain moves current
 * on, calling chainDone and then releasing what the next chain has waiting. stepThroughCommands
 * starts a chain's commands in turn until one is left running.
 */
#include <utility>

#include "platform/filesystem.h"
#include "platform/tool_chains-common.h"

// Only the addresses of chains and chainDone are kept, so both must outlive the returned progress.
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

void showOwnText(ChainProgress& progress, std::size_t chain, const std::string& text) {
    showToolText(progress, chain, ConsoleStream::error, consoleText(text));
}

// If chain 1 ends first, it is only marked. When chain 0 ends, chainDone(0) runs, chain 1's text
// goes out, chainDone(1) follows and chain 2's held text is released.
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

void stopChains(ChainProgress& progress) {
    progress.stopped = true;
    for (std::vector<ChainText>& held : progress.held) held.clear();
}

bool stepThroughCommands(const ToolChain& chain, std::size_t from,
                         const std::function<void(const std::string&)>& show,
                         const CommandStarter& start) {
    for (std::size_t at = from; at < chain.commands.size(); ++at) {
        const ChainCommand& command = chain.commands[at];
        if (!command.shownBefore.empty()) show(command.shownBefore);
        std::string complaint;
        const CommandRun run = start(at, complaint);
        // Left before commandFilesGone, since the tool may still be reading those files. Removing
        // them and going on from at + 1 falls to whoever sees the command end.
        if (run == CommandRun::running) return false;
        if (run == CommandRun::notStarted && !complaint.empty()) show(complaint);
        commandFilesGone(command);
    }
    return true;
}

void commandFilesGone(const ChainCommand& command) {
    for (const std::string& path : command.removedAfter) removeFile(path);
}
