/*
 * Fills a command template in a single pass that builds two forms of the same command side by
 * side: one line with the values quoted, and separate words with the values raw.
 * composeToolCommand feeds literals and values to a WordCollector, which closes a word at each
 * blank of the template and files it as an argument or a redirection. Blanks inside a value never
 * reach that check, so they don't split a word.
 */
#include "platform/shell.h"

#include <utility>

namespace {

// Where a redirection of the template sends a stream.
enum class Redirection { none, output, error };

// Collects the words of a tool's command while its template is filled.
struct WordCollector {
    std::vector<std::string> words;
    std::string outputFile;
    std::string errorFile;
    bool errorToOutput = false;
    std::string word;
    // The word began with the template's own '>' or "2>".
    Redirection redirects = Redirection::none;
    // A lone '>' or "2>" was the word before.
    Redirection targetFollows = Redirection::none;
    bool started = false;
    bool valueInWord = false;

    // Only template text comes through here, so a '>' inside a value is never taken for a
    // redirection.
    void addLiteral(char c) {
        if (c == '>' && !started) {
            redirects = Redirection::output;
        } else if (c == '>' && !valueInWord && word == "2") {
            redirects = Redirection::error;
        }
        started = true;
        word += c;
    }

    void addValue(const std::string& value) {
        started = true;
        valueInWord = true;
        word += value;
    }

    std::string& target(Redirection redirection) {
        return redirection == Redirection::output ? outputFile : errorFile;
    }

    void finish() {
        // Length of the marker to cut off: ">out.txt" loses one character, "2>err.txt" two, and a
        // word no longer than its marker has its file name in the next word.
        const std::size_t markerLength = redirects == Redirection::error ? 2 : 1;
        if (redirects == Redirection::error && word == "2>&1") {
            errorToOutput = true;
        } else if (redirects != Redirection::none && word.size() == markerLength) {
            targetFollows = redirects;
        } else if (redirects != Redirection::none) {
            target(redirects) = word.substr(markerLength);
        } else if (targetFollows != Redirection::none && !word.empty()) {
            target(targetFollows) = word;
            targetFollows = Redirection::none;
        } else if (!word.empty()) {
            // A word that was only an empty value vanishes, as it does in the shell.
            words.push_back(word);
        }
        // targetFollows is left alone here, so that "> " and a second blank still wait for the
        // file name.
        word.clear();
        redirects = Redirection::none;
        started = false;
        valueInWord = false;
    }
};

}  // namespace

ToolCommand composeToolCommand(const std::string& commandTemplate,
                               const std::vector<std::string>& values) {
    ToolCommand command;
    WordCollector words;
    std::size_t next = 0;
    for (std::size_t i = 0; i < commandTemplate.size(); ++i) {
        char c = commandTemplate[i];
        if (c == ' ' || c == '\t') {
            command.line += c;
            words.finish();
        } else if (c != '%' || i + 1 == commandTemplate.size()) {
            command.line += c;
            words.addLiteral(c);
        } else if (commandTemplate[++i] == '%') {
            command.line += '%';
            words.addLiteral('%');
        } else if (next < values.size()) {
            // The character after the percent sign is skipped unchecked; once the values run out,
            // a placeholder adds nothing to either form.
            command.line += quoteCommandValue(values[next]);
            words.addValue(values[next++]);
        }
    }
    // No blank follows the last word, which would otherwise be lost.
    words.finish();
    command.words = std::move(words.words);
    command.outputFile = std::move(words.outputFile);
    command.errorFile = std::move(words.errorFile);
    command.errorToOutput = words.errorToOutput;
    return command;
}

std::string composeCommandLine(const std::string& commandTemplate,
                               const std::vector<std::string>& values) {
    return composeToolCommand(commandTemplate, values).line;
}
