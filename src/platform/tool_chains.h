#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/shell.h"

// One command of a chain: shownBefore goes to standard error just before
// it starts (empty: nothing), and the files of removedAfter, which the rest
// of the chain no longer needs, are removed once it has ended.
struct ChainCommand {
    ToolCommand command;
    std::string shownBefore;
    std::vector<std::string> removedAfter;
};

// Commands run one after the other, each once the one before has ended,
// whatever its status, as runShellCommand runs them; shownFirst goes to
// standard error before the first starts.
struct ToolChain {
    std::string shownFirst;
    std::vector<ChainCommand> commands;
};

struct ChainsOutcome {
    bool interrupted = false;
    std::size_t begun = 0;  // the chains from the first on that were begun
};

// Runs the chains, at most atOnce of them at a time (and no more than the
// platform can watch: 63 on Windows, on POSIX as many as the descriptors
// allow), beginning them in list order. Each console stream gets exactly
// the text of the chains run one after the other: what the tools write to
// it, and on standard error the texts shown and the lines about tools that
// could not be started. (Where both streams go to one terminal, a tool's
// lines on the two may mix otherwise than they did there: the tools write
// to pipes or files.) A chain's text is held until every chain before it
// has ended; that of the first chain not ended goes out as it comes.
// chainDone(i) runs on the calling thread once chain i has ended, its text
// is out and chainDone has run for every chain before it; what it writes
// comes before the next chain's text.
//
// While the chains run, an interrupt (interrupt.h; on Windows also a tool
// ended with the status Ctrl+C gives) ends nothing by itself: the tools
// running get it (on POSIX sent to each as well, for a signal that reached
// this process alone; on Windows from the console), those still running
// after two seconds are killed, and once all have ended the call returns
// interrupted, chainDone called no more. The caller then ends the run with
// endInterruptedRun. No tool of a chain outlives this process, however it
// ends.
ChainsOutcome runToolChains(const std::vector<ToolChain>& chains, int atOnce,
                            const std::function<void(std::size_t)>& chainDone);
