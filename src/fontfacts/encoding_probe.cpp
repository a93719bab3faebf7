#include "fontfacts/encoding_probe.h"

#include <cctype>
#include <cstring>

#include "common/fixed_messages.h"
#include "platform/console.h"
#include "platform/shell.h"

namespace {

// Today's FreeType ftdump lists charmaps as "platform 3, encoding  1"
// instead of naming "Windows Unicode"; both forms identify the map.
bool namesPlatform3Encoding(const std::string& piece, char encodingDigit) {
    static const std::string lead = "platform 3, encoding";
    for (std::size_t at = piece.find(lead); at != std::string::npos;
         at = piece.find(lead, at + 1)) {
        std::size_t i = at + lead.size();
        while (i < piece.size() && piece[i] == ' ') ++i;
        bool digitFollows =
            i + 1 < piece.size() && std::isdigit(static_cast<unsigned char>(piece[i + 1]));
        if (i < piece.size() && piece[i] == encodingDigit && !digitFollows) return true;
    }
    return false;
}

}  // namespace

int encodingIdOfPiece(const std::string& piece) {
    if (piece.find("Windows Unicode") != std::string::npos || namesPlatform3Encoding(piece, '1')) {
        return 1;
    }
    if (piece.find("Windows GB2312") != std::string::npos || namesPlatform3Encoding(piece, '3')) {
        return 3;
    }
    return 0;
}

int readEncodingId(std::FILE* report) {
    char piece[128];
    while (std::fgets(piece, sizeof piece, report) != nullptr) {
        int id = encodingIdOfPiece(std::string(piece, std::strlen(piece)));
        if (id != 0) return id;
    }
    return 0;
}

EncodingId probeEncodingId(const std::string& fontPath) {
    CommandOutput report;
    if (!openCommandOutput(composeToolCommand("ftdump %s", {fontPath}), report)) {
        failRun(kFtdumpNotStarted);
    }
    int id = readEncodingId(report.stream);
    closeCommandOutput(report);
    if (id == 0) failRun(kEncodingNotSupported);
    return static_cast<EncodingId>(id);
}
