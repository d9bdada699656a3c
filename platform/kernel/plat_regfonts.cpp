// The installed-fonts key: the font files of the fonts folder, named by FreeType from their
// name tables, plus the values the host added, kept in the machine root's registry folder.
#include "platform/kernel/plat_regfonts.h"
#include "platform/kernel/plat_inifile.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_path.h"
#include "platform/kernel/plat_registry.h"
#include "platform/kernel/plat_setup.h"
#include "platform/kernel/plat_string.h"

#include <dirent.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TAGS_H
#include FT_TRUETYPE_TABLES_H

namespace {

constexpr size_t kMaxFiles = 2048;
constexpr size_t kMaxName = 255;
const char kExtraStore[] = "fonts.ini";
const WCHAR kExtraSection[] = u"Fonts";

struct Cache {
    std::mutex lock;
    std::string folder;
    std::vector<PLAT_FONTSTAMP> files;
    std::vector<PLAT_REGVALUE> values;
};

Cache &TheCache()
{
    static Cache *c = new Cache;
    return *c;
}

// The face's full name (name id 4), preferring the Windows platform in US English, decoded
// from UTF-16BE (Windows and Unicode platforms) or taken byte for byte (Macintosh).
std::u16string FullName(FT_Face face)
{
    std::u16string best;
    int bestScore = 0;
    FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; i++) {
        FT_SfntName n;
        if (FT_Get_Sfnt_Name(face, i, &n) != 0 || n.name_id != TT_NAME_ID_FULL_NAME)
            continue;
        int score = 0;
        BOOL wide = TRUE;
        if (n.platform_id == TT_PLATFORM_MICROSOFT)
            score = n.language_id == 0x0409 ? 4 : 3;
        else if (n.platform_id == TT_PLATFORM_APPLE_UNICODE)
            score = 2;
        else if (n.platform_id == TT_PLATFORM_MACINTOSH && n.encoding_id == TT_MAC_ID_ROMAN)
            score = 1, wide = FALSE;
        if (score <= bestScore)
            continue;
        std::u16string s;
        if (wide)
            for (FT_UInt k = 0; k + 1 < n.string_len; k += 2)
                s += (WCHAR)((n.string[k] << 8) | n.string[k + 1]);
        else
            for (FT_UInt k = 0; k < n.string_len; k++)
                s += (WCHAR)n.string[k];
        s.erase(std::remove(s.begin(), s.end(), u'\0'), s.end());
        if (!s.empty()) {
            best = s;
            bestScore = score;
        }
    }
    return best;
}

// Family and style as FreeType reports them, when the name table has no full name.
std::u16string FamilyAndStyle(FT_Face face)
{
    std::u16string s;
    for (const char *p = face->family_name; p && *p; p++)
        s += (WCHAR)(BYTE)*p;
    const char *style = face->style_name;
    if (style && *style && strcmp(style, "Regular") != 0) {
        s += u' ';
        for (const char *p = style; *p; p++)
            s += (WCHAR)(BYTE)*p;
    }
    return s;
}

// The value name of a font file: the names of its faces joined by " & " and the kind of its
// outlines; FALSE when it is not a TrueType or OpenType font.
BOOL FontValueName(FT_Library lib, const std::string &path, std::u16string *pName)
{
    FT_Face face;
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0)
        return FALSE;
    FT_Long faces = face->num_faces;
    BOOL sfnt = FT_IS_SFNT(face);
    FT_ULong glyf = 0;
    BOOL trueType = sfnt && FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &glyf) == 0;
    std::u16string names;
    for (FT_Long i = 0; sfnt && i < faces && i < 64; i++) {
        FT_Face f = face;
        if (i > 0 && FT_New_Face(lib, path.c_str(), i, &f) != 0)
            break;
        std::u16string n = FullName(f);
        if (n.empty())
            n = FamilyAndStyle(f);
        if (i > 0)
            FT_Done_Face(f);
        if (n.empty())
            continue;
        if (!names.empty())
            names += u" & ";
        names += n;
    }
    FT_Done_Face(face);
    if (!sfnt || names.empty())
        return FALSE;
    names += trueType ? u" (TrueType)" : u" (OpenType)";
    if (names.size() > kMaxName)
        names.resize(kMaxName);
    *pName = names;
    return TRUE;
}

PLAT_REGVALUE TextValue(const std::u16string &name, const std::u16string &text)
{
    PLAT_REGVALUE v{name, REG_SZ, {}};
    for (WCHAR c : text) {
        v.data.push_back((BYTE)(c & 0xFF));
        v.data.push_back((BYTE)(c >> 8));
    }
    v.data.push_back(0);
    v.data.push_back(0);
    return v;
}

// The values made from the folder's files; a folder read before and unchanged since is not
// opened with FreeType again.
std::vector<PLAT_REGVALUE> FolderValues()
{
    std::string folder;
    std::vector<PLAT_FONTSTAMP> files = PLAT_FontFolderFiles(&folder);
    if (folder.empty())
        return {};
    Cache &c = TheCache();
    std::lock_guard<std::mutex> g(c.lock);
    if (c.folder == folder && c.files == files)
        return c.values;
    std::vector<PLAT_REGVALUE> values;
    FT_Library lib;
    if (FT_Init_FreeType(&lib) != 0)
        return values;
    for (const PLAT_FONTSTAMP &f : files) {
        std::u16string name;
        WCHAR fileName[1024];
        if (!FontValueName(lib, folder + "/" + f.name, &name) ||
            !PLAT_FromUtf8(f.name.c_str(), fileName, 1024))
            continue;
        BOOL dup = FALSE;
        for (const PLAT_REGVALUE &v : values)
            dup = dup || lstrcmpiW(v.name.c_str(), name.c_str()) == 0;
        if (!dup)
            values.push_back(TextValue(name, fileName));
    }
    FT_Done_FreeType(lib);
    c.folder = folder;
    c.files = files;
    c.values = values;
    return values;
}

}  // namespace

std::vector<PLAT_FONTSTAMP> PLAT_FontFolderFiles(std::string *pFolder)
{
    std::vector<PLAT_FONTSTAMP> files;
    char folder[4096];
    pFolder->clear();
    if (!PLAT_MapPath(PLAT_FONTS_DIR, folder, sizeof folder))
        return files;
    *pFolder = folder;
    DIR *d = opendir(folder);
    if (!d)
        return files;
    while (struct dirent *e = readdir(d)) {
        struct stat st;
        std::string path = *pFolder + "/" + e->d_name;
        if (e->d_name[0] == '.' || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        files.push_back(PLAT_FONTSTAMP{e->d_name, (long long)st.st_size,
                                       (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec});
        if (files.size() >= kMaxFiles)
            break;
    }
    closedir(d);
    std::sort(files.begin(), files.end(),
              [](const PLAT_FONTSTAMP &a, const PLAT_FONTSTAMP &b) { return a.name < b.name; });
    return files;
}

void PLAT_FontKeyValues(std::vector<PLAT_REGVALUE> *pValues)
{
    *pValues = FolderValues();
    PLAT_INIFILE ini;
    std::vector<std::u16string> names;
    if (PLAT_IniStoreRead(kExtraStore, &ini) != 0 ||
        !PLAT_IniKeys(ini, kExtraSection, &names))
        return;
    for (const std::u16string &name : names) {
        std::u16string file;
        if (!PLAT_IniGet(ini, kExtraSection, name.c_str(), &file))
            continue;
        PLAT_REGVALUE v = TextValue(name, file);
        BOOL replaced = FALSE;
        for (PLAT_REGVALUE &old : *pValues)
            if (lstrcmpiW(old.name.c_str(), name.c_str()) == 0) {
                old.data = v.data;
                replaced = TRUE;
                break;
            }
        if (!replaced)
            pValues->push_back(v);
    }
}

PLATAPI BOOL PLAT_RegSetFontValue(LPCWSTR pszValueName, LPCWSTR pszFileName)
{
    if (!pszValueName || !*pszValueName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return PLAT_IniStoreWrite(kExtraStore, kExtraSection, pszValueName, pszFileName);
}
