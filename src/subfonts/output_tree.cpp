#include "subfonts/output_tree.h"

#include <initializer_list>

#include "platform/filesystem.h"

namespace {

const char* const kFixedDirectories[] = {
    "fonts",
    "fonts/afm",
    "fonts/tfm",
    "fonts/type1",
    "fonts/afm/chinese",
    "fonts/tfm/chinese",
    "fonts/type1/chinese",
    "dvips",
    "dvips/chinese",
    "pdftex",
    "pdftex/config",
    "dvipdfm",
    "dvipdfm/config",
    "tex",
    "tex/latex",
    "tex/latex/CJK",
    "tex/latex/CJK/GB",
};

const char* const kFamilyDirectoryParents[] = {
    "dvips/chinese/",
    "fonts/afm/chinese/",
    "fonts/tfm/chinese/",
    "fonts/type1/chinese/",
};

// Fills each "%s" with the next value in turn.
std::string fillTemplate(const std::string& text, std::initializer_list<std::string> values) {
    std::string filled;
    auto next = values.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' && next != values.end()) {
            filled += *next++;
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}

}  // namespace

void createOutputTree(const std::string& namePrefix, const std::string& faceKey) {
    for (const char* directory : kFixedDirectories) makeDirectory(directory);
    for (const char* parent : kFamilyDirectoryParents) {
        makeDirectory(parent + namePrefix + faceKey);
    }
}

bool installFile(const std::string& subfontName, const std::string& sourceTemplate,
                 const std::string& destinationTemplate, const std::string& namePrefix,
                 const std::string& faceKey) {
    std::string source = fillTemplate(sourceTemplate, {subfontName});
    std::string destination = fillTemplate(destinationTemplate, {namePrefix, faceKey, subfontName});
    return moveReplacing(source, destination) && regularFileSize(destination) > 0;
}
