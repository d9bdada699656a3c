// Identifier tables of the compiler. Names are compared without regard to case; every name
// in these tables is ASCII.
#include "settings/pddcompids.h"
#include "settings/pddread.h"

#include "platform/kernel/platform.h"

namespace {

struct NamedId {
    const WCHAR *pszName;
    SHORT id;
};

// Windows bin numbers of the input slot names a description may use.
const NamedId s_WinTrays[] = {
    {u"upper", 1},          {u"onlyone", 1},        {u"lower", 2},
    {u"middle", 3},         {u"manual", 4},         {u"envelope", 5},
    {u"man_env", 6},        {u"autoselect", 7},     {u"tractor", 8},
    {u"small_fmt", 9},      {u"large_fmt", 10},     {u"large_cap", 11},
    {u"cassette", 14},      {u"formsource", 15},    {u"manual feed", 4},
    {u"manual envelope feed", 6}, {u"auto", 7},     {u"large capacity", 11},
    {u"casette", 14},
};
static_assert(sizeof s_WinTrays / sizeof s_WinTrays[0] == 19);

const NamedId s_FontMappings[] = {
    {u"AutoMatchROM", 0}, {u"ForceHost", 1}, {u"ForceROM", 2},
    {u"UserSub", 3},      {u"Suppress", 4},  {u"AutoMatchHost", 5},
};

const NamedId s_DownloadMethods[] = {
    {u"Outline", 1},
    {u"Bitmap", 0},
};

// The built-in halftones, in number order.
const NamedId s_BuiltInDithers[] = {
    {u"KTV_Fine", 0}, {u"LJ_HighContrast", 1}, {u"MS_None", 2},    {u"MS_Coarse", 3},
    {u"MS_Fine", 4},  {u"MS_LineArt", 5},      {u"PS_Cluster", 6}, {u"KTV_Gray64", 7},
};

template <size_t N> SHORT Lookup(const NamedId (&table)[N], LPCWSTR pszName, SHORT fallback)
{
    if (!pszName)
        return fallback;
    for (const NamedId &row : table)
        if (!lstrcmpiW(row.pszName, pszName))
            return row.id;
    return fallback;
}

}  // namespace

SHORT PDD_GetWinTray(LPCWSTR pszName)
{
    return Lookup(s_WinTrays, pszName, PDD_TRAY_UNKNOWN);
}

SHORT GetFontMappingID(LPCWSTR pszName)
{
    return Lookup(s_FontMappings, pszName, 0);
}

SHORT GetDownloadMethodID(LPCWSTR pszName)
{
    return Lookup(s_DownloadMethods, pszName, 0);
}

SHORT PDD_GetIntMonoDither(LPCWSTR pszName)
{
    return Lookup(s_BuiltInDithers, pszName, -1);
}

LONG getInsCodeIndex(LPCSTR pszName)
{
    // The insert types are numbered in the order of the reader's defaults.
    if (pszName)
        for (LONG i = 0; i < PDD_INSCODE_NONE; i++)
            if (!lstrcmpiA(PDD_InsertTypes[i][0], pszName))
                return i;
    return PDD_INSCODE_NONE;
}
