#include "platform/shell.h"

std::string composeCommandLine(const std::string& commandTemplate,
                               const std::vector<std::string>& values) {
    std::string line;
    std::size_t next = 0;
    for (std::size_t i = 0; i < commandTemplate.size(); ++i) {
        char c = commandTemplate[i];
        if (c != '%' || i + 1 == commandTemplate.size()) {
            line += c;
            continue;
        }
        char conversion = commandTemplate[++i];
        if (conversion == '%') {
            line += '%';
        } else if (next < values.size()) {
            line += quoteCommandValue(values[next++]);
        }
    }
    return line;
}

void closeCommandOutput(CommandOutput& output) {
    if (output.stream != nullptr) std::fclose(output.stream);
    output.stream = nullptr;
}
