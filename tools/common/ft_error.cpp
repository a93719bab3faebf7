#include "common/ft_error.h"

#include <cstdio>

namespace {

struct ErrorName {
    int code;
    const char* text;
};

// FT_Error_String only works when FreeType was built with error strings,
// so the table comes from fterrors.h's own list macros.
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST \
    { 0, nullptr }        \
    }                     \
    ;
const ErrorName kErrorNames[] =
#include FT_ERRORS_H

}  // namespace

std::string freetypeErrorText(FT_Error error) {
    const char* text = "unknown error";
    for (const ErrorName* e = kErrorNames; e->text; ++e) {
        if (e->code == error) {
            text = e->text;
            break;
        }
    }
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "FreeType error 0x%02x: %s", static_cast<unsigned>(error),
                  text);
    return buffer;
}
