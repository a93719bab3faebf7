#pragma once

#include <string>

inline constexpr const char* kFaceDefinitionFile = "hzplanes.ini";

struct FaceRecord {
    std::string faceKey;
    std::string slantedFaceName;
    std::string postScriptBaseName;
    int uid = 0;  // 0: no entry found
};

// Outcome of scanning the text of a face definition file for one key.
struct FaceScan {
    FaceRecord record;           // uid 0 when no entry matched
    bool uidOutOfRange = false;  // the matching entry's UID does not fit 32 bits
    std::string uidText;         // the matching entry's UID as written
    // Line (from 1) of the first NUL byte in the matching entry, 0 for
    // none: a NUL would cut the command lines and reach the maps.
    std::size_t nulLine = 0;
};

// Scans the words of the file in groups of three words and a decimal
// integer; a group that breaks off early shifts the grouping of the rest.
FaceScan scanFaceDefinitions(const std::string& text, const std::string& faceKey);

// Reads hzplanes.ini from the working directory, or where there is none
// the one installed with the program (said when verbose); ends the run when
// the file can't be opened or the face has no usable entry.
FaceRecord lookupFace(const std::string& faceKey, bool verbose);
