#include <gtest/gtest.h>

#include "platform/filesystem.h"

namespace {

TEST(FontFileBaseName, LastSeparatorWithBackslashFirst) {
    const std::pair<const char*, const char*> cases[] = {
        {"c:\\fonts\\simsun.ttf", "simsun.ttf"},
        {"/x/y/simsun.ttf", "simsun.ttf"},
        {"simsun.ttf", "simsun.ttf"},
        {"c:simsun.ttf", "c:simsun.ttf"},
        {"c:\\fonts/simsun.ttf", "fonts/simsun.ttf"},
        {"fonts/", ""},
        {"", ""},
    };
    for (const auto& [path, base] : cases) EXPECT_EQ(fontFileBaseName(path), base) << path;
}

}  // namespace
