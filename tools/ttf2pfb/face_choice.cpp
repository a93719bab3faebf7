#include "ttf2pfb/face_choice.h"

#include <cctype>
#include <vector>

#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include "common/ft_error.h"
#include "ttf2pfb/name_table.h"

namespace {

constexpr FT_ULong kMetaTag = FT_MAKE_TAG('m', 'e', 't', 'a');
constexpr FT_ULong kDesignLanguages = FT_MAKE_TAG('d', 'l', 'n', 'g');
constexpr FT_ULong kSupportedLanguages = FT_MAKE_TAG('s', 'l', 'n', 'g');
constexpr FT_UShort kLanguagePrc = 0x0804;  // Windows: Chinese, People's Republic of China
constexpr FT_UShort kNameFamily = 1;
constexpr FT_UShort kNameTypographicFamily = 16;
constexpr FT_ULong kCodePageGb2312 = 1UL << 18;
constexpr FT_ULong kCodePagesOtherCjk =
    1UL << 17 | 1UL << 19 | 1UL << 20 | 1UL << 21;  // JIS, Korean, Big5, Johab

FT_ULong uint32At(const FT_Byte* p) {
    return static_cast<FT_ULong>(p[0]) << 24 | static_cast<FT_ULong>(p[1]) << 16 | p[2] << 8 | p[3];
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A meta language list is a comma-separated list of script-language tags:
// the script alone ("Hans") or a language with script or region
// ("zh-Hans", "zh-CN").
bool isSimplifiedChinese(const std::string& tag) {
    return tag == "hans" || tag == "zh-hans" || tag == "zh-cn" ||
           tag.compare(0, 8, "zh-hans-") == 0;
}

bool isOtherHan(const std::string& tag) {
    if (tag == "hant" || tag == "jpan" || tag == "kore" || tag == "ja" || tag == "ko") return true;
    return tag.compare(0, 3, "zh-") == 0 && !isSimplifiedChinese(tag);
}

// True when the list names Simplified Chinese and no other Han writing: a
// face made for all of them says nothing about which one it is.
bool namesOnlySimplifiedChinese(const std::string& list) {
    bool hans = false, other = false;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        std::string tag = list.substr(start, end - start);
        size_t first = tag.find_first_not_of(" \t");
        size_t last = tag.find_last_not_of(" \t");
        tag = first == std::string::npos ? "" : lowerCase(tag.substr(first, last - first + 1));
        hans = hans || isSimplifiedChinese(tag);
        other = other || isOtherHan(tag);
        start = end + 1;
    }
    return hans && !other;
}

// The text of one data map of the meta table, empty when there is none.
std::string metaText(const std::vector<FT_Byte>& meta, FT_ULong tag) {
    if (meta.size() < 16) return "";
    FT_ULong count = uint32At(&meta[12]);
    for (FT_ULong i = 0; i < count && 16 + 12 * (i + 1) <= meta.size(); ++i) {
        const FT_Byte* map = &meta[16 + 12 * i];
        FT_ULong offset = uint32At(map + 4), length = uint32At(map + 8);
        if (uint32At(map) != tag || offset > meta.size() || length > meta.size() - offset) continue;
        return std::string(meta.begin() + static_cast<long>(offset),
                           meta.begin() + static_cast<long>(offset + length));
    }
    return "";
}

std::vector<FT_Byte> metaTable(FT_Face face) {
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, kMetaTag, 0, nullptr, &length) != 0 || length == 0) return {};
    std::vector<FT_Byte> bytes(length);
    if (FT_Load_Sfnt_Table(face, kMetaTag, 0, bytes.data(), &length) != 0) return {};
    return bytes;
}

bool endsWithMainlandMark(const std::string& family) {
    for (const char* mark : {"SC", "GB", "CN"}) {
        size_t at = family.size() - 2;
        if (family.size() < 3 || family.compare(at, 2, mark) != 0) continue;
        // "Noto Sans CJK SC", "Source Han Sans CN", "HeitiSC", not "...DISC".
        if (!std::isupper(static_cast<unsigned char>(family[at - 1]))) return true;
    }
    return false;
}

bool hasChineseNames(FT_Face face) {
    NameTable names = nameTable(face);
    for (const NameRecord& record : names.records)
        if (record.platformId == TT_PLATFORM_MICROSOFT && record.languageId == kLanguagePrc)
            return true;
    for (FT_UShort id : {kNameFamily, kNameTypographicFamily})
        if (endsWithMainlandMark(englishName(face, names, id, ""))) return true;
    return false;
}

FaceTraits faceTraits(FT_Face face) {
    FaceTraits traits;
    std::vector<FT_Byte> meta = metaTable(face);
    traits.metaDesignedForHans = namesOnlySimplifiedChinese(metaText(meta, kDesignLanguages));
    traits.metaSupportsHansOnly = namesOnlySimplifiedChinese(metaText(meta, kSupportedLanguages));
    traits.chineseNames = hasChineseNames(face);
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->version >= 1) {
        traits.gb2312CodePage = (os2->ulCodePageRange1 & kCodePageGb2312) != 0;
        traits.otherCjkCodePage = (os2->ulCodePageRange1 & kCodePagesOtherCjk) != 0;
    }
    return traits;
}

}  // namespace

long chooseFace(const FaceTraits* faces, long count) {
    long gb2312Faces = 0;
    for (long i = 0; i < count; ++i) gb2312Faces += faces[i].gb2312CodePage;
    // GB 2312 marks the face when it alone has it, or when it has none of
    // the other Han code pages that the rest of the collection has.
    auto codePagesSayChinese = [&](const FaceTraits& f) {
        return f.gb2312CodePage && (gb2312Faces == 1 || !f.otherCjkCodePage);
    };
    const std::vector<bool (*)(const FaceTraits&)> signs = {
        [](const FaceTraits& f) { return f.metaDesignedForHans; },
        [](const FaceTraits& f) { return f.metaSupportsHansOnly; },
        [](const FaceTraits& f) { return f.chineseNames; },
    };
    for (auto sign : signs)
        for (long i = 0; i < count; ++i)
            if (sign(faces[i])) return i;
    for (long i = 0; i < count; ++i)
        if (codePagesSayChinese(faces[i])) return i;
    return 0;
}

bool openChineseFace(FT_Library library, const std::string& path, FT_Face& face,
                     std::string& error) {
    FT_Error status = FT_New_Face(library, path.c_str(), 0, &face);
    if (status == 0 && face->num_faces > 1) {
        std::vector<FaceTraits> traits{faceTraits(face)};
        for (long i = 1; i < face->num_faces; ++i) {
            FT_Face other = nullptr;
            if (FT_New_Face(library, path.c_str(), i, &other) != 0) {
                traits.push_back(FaceTraits{});  // a broken face is never the one taken
                continue;
            }
            traits.push_back(faceTraits(other));
            FT_Done_Face(other);
        }
        long chosen = chooseFace(traits.data(), static_cast<long>(traits.size()));
        // Opened once more rather than all kept open: a face of a large
        // collection holds megabytes of parsed tables, and keeping them
        // cost more time than the second opening.
        if (chosen != 0) {
            FT_Done_Face(face);
            face = nullptr;
            status = FT_New_Face(library, path.c_str(), chosen, &face);
        }
    }
    if (status) {
        error = path + ": cannot open font (" + freetypeErrorText(status) + ")";
        return false;
    }
    return true;
}
