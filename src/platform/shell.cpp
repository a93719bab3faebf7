#include "platform/shell.h"

#include <utility>

namespace {

// Collects the words of a tool's command while its template is filled.
struct WordCollector {
    std::vector<std::string> words;
    std::string outputFile;
    std::string word;
    bool redirects = false;      // the word began with the template's own '>'
    bool targetFollows = false;  // a lone '>' was the word before
    bool started = false;

    void addLiteral(char c) {
        if (!started && c == '>') redirects = true;
        started = true;
        word += c;
    }

    void addValue(const std::string& value) {
        started = true;
        word += value;
    }

    void finish() {
        if (redirects && word == ">") {
            targetFollows = true;
        } else if (redirects) {
            outputFile = word.substr(1);
        } else if (targetFollows && !word.empty()) {
            outputFile = word;
            targetFollows = false;
        } else if (!word.empty()) {
            // A word that was only an empty value vanishes, as it does in the shell.
            words.push_back(word);
        }
        word.clear();
        redirects = false;
        started = false;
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
            command.line += quoteCommandValue(values[next]);
            words.addValue(values[next++]);
        }
    }
    words.finish();
    command.words = std::move(words.words);
    command.outputFile = std::move(words.outputFile);
    return command;
}

std::string composeCommandLine(const std::string& commandTemplate,
                               const std::vector<std::string>& values) {
    return composeToolCommand(commandTemplate, values).line;
}
