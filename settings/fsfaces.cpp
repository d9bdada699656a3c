// The resident face table, the host's TrueType families and the substitution name match.
#include "settings/fsfaces.h"

#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_registry.h"
#include "platform/kernel/plat_string.h"
#include "settings/drvlib.h"

#include <string.h>

namespace {

struct FaceEntry {
    WORD wPitchFamily;
    WORD wFamily;  // 1 to 30
    DWORD dwGroup; // 1 to 3
    const char16_t *pszFace;
};

// The resident faces; the first entry of each family is its device face.
const FaceEntry FT_FaceTable[] = {
    {48, 1, 1, u"Courier"}, {48, 1, 1, u"Courier (WN)"}, {48, 1, 1, u"Courier (W1)"},
    {16, 2, 1, u"CG Times"}, {16, 2, 1, u"CG Times (WN)"}, {16, 2, 1, u"CG Times (W1)"},
    {16, 2, 1, u"CG Times (US)"}, {16, 2, 1, u"CG Times (R8)"}, {16, 2, 1, u"CG Times (E1)"},
    {32, 3, 1, u"Univers"}, {32, 3, 1, u"Univers (WN)"}, {32, 3, 1, u"Univers (W1)"},
    {32, 3, 1, u"Swiss"}, {32, 3, 1, u"MS Sans Serif"},
    {32, 4, 2, u"Univers Condensed"}, {32, 4, 2, u"Univers Cd (WN)"}, {32, 4, 2, u"Univers Cd (W1)"},
    {32, 5, 2, u"Antique Olive"}, {32, 5, 2, u"Antique Olv (WN)"}, {32, 5, 2, u"Antique Olv (W1)"},
    {32, 6, 2, u"Albertus Medium"}, {32, 6, 2, u"Albertus"}, {32, 6, 2, u"Albertus (WN)"},
    {32, 6, 2, u"Albertus (W1)"},
    {32, 7, 2, u"Albertus Extra Bold"}, {32, 7, 2, u"Albertus Xb"}, {32, 7, 2, u"Albertus Xb (WN)"},
    {32, 7, 2, u"Albertus Xb (W1)"},
    {16, 8, 2, u"Clarendon Condensed"}, {16, 8, 2, u"Clarendon Cd (WN)"},
    {16, 8, 2, u"Clarendon Condensed Bold"}, {16, 8, 2, u"Clarendon Cd (W1)"},
    {64, 9, 2, u"Coronet"}, {64, 9, 2, u"Coronet (WN)"}, {64, 9, 2, u"Coronet (W1)"},
    {16, 10, 2, u"Garamond"}, {16, 10, 2, u"Garmond (WN)"}, {16, 10, 2, u"Garmond (W1)"},
    {16, 10, 2, u"ITC Garamond"}, {16, 10, 2, u"Garamond (US)"}, {16, 10, 2, u"Garamond (R8)"},
    {16, 10, 2, u"Garamond (E1)"}, {16, 10, 2, u"AGaramond"},
    {48, 11, 2, u"Letter Gothic"}, {48, 11, 2, u"Letter Gothic (WN)"}, {48, 11, 2, u"LetterGothic"},
    {48, 11, 2, u"Letter Gothic (W1)"},
    {64, 12, 2, u"Marigold"}, {64, 12, 2, u"Marigold (WN)"}, {64, 12, 2, u"Marigold (W1)"},
    {32, 13, 2, u"CG Omega"}, {32, 13, 2, u"CG Omega (WN)"}, {32, 13, 2, u"CG Omega (W1)"},
    {32, 14, 2, u"Arial"}, {32, 14, 2, u"M Arial (WN)"},
    {16, 15, 2, u"Symbol"}, {16, 15, 2, u"M Symbol (UD)"},
    {16, 16, 2, u"Times New Roman"}, {16, 16, 2, u"M Times New (WN)"}, {16, 16, 2, u"Dutch"},
    {16, 16, 2, u"MS Serif"}, {16, 16, 2, u"Varitimes"}, {16, 16, 2, u"Times New"},
    {32, 17, 2, u"Wingdings"}, {0, 17, 2, u"Wingdings"}, {32, 17, 2, u"Wingdings (UD)"},
    {16, 18, 3, u"Helvetica"}, {16, 18, 3, u"Helv"},
    {16, 19, 3, u"Helvetica Narrow"},
    {16, 20, 3, u"Palatino"},
    {16, 21, 3, u"ITC Avant Garde Gothic"},
    {16, 22, 3, u"ITC Avant Garde Gothic Demi"},
    {16, 23, 3, u"ITC Bookman Light"},
    {16, 24, 3, u"ITC Bookman Demi"},
    {16, 25, 3, u"New Century Schoolbook"},
    {16, 26, 3, u"Times"}, {16, 26, 3, u"Tms Rmn"}, {16, 26, 3, u"Times Roman"}, {16, 26, 3, u"TmsRmn"},
    {16, 26, 3, u"TimesRoman"},
    {64, 27, 3, u"ITC Zapf Chancery"},
    {16, 28, 3, u"SymbolPS"},
    {16, 29, 3, u"ITC Zapf Dingbats"},
    {48, 30, 3, u"CourierPS"},
};
static_assert(sizeof(FT_FaceTable) / sizeof(FT_FaceTable[0]) == 84);

const WCHAR kFontsKey[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
const WCHAR kTrueType[] = u" (TrueType)";
const WCHAR kJoin[] = u" & ";

// The installed-fonts values name a file's faces: "<name> (TrueType)", several joined by " & ".
// Takes the faces of one value name of cch characters.
// Counting only (fCount), repeats are not looked for.
LONG AddFaces(const WCHAR *pszName, LONG cch, WCHAR (*paszFaces)[FS_FACESIZE], LONG cMax, LONG n,
             BOOL fCount)
{
    const LONG cchSuffix = (LONG)(sizeof(kTrueType) / sizeof(WCHAR)) - 1;
    if (cch <= cchSuffix || PLAT_StrCmpNIW(pszName + cch - cchSuffix, kTrueType, cchSuffix) != 0)
        return n;
    cch -= cchSuffix;
    LONG iStart = 0;
    while (iStart <= cch) {
        LONG iEnd = iStart;
        while (iEnd < cch && !(iEnd + 3 <= cch && memcmp(pszName + iEnd, kJoin, 3 * sizeof(WCHAR)) == 0))
            ++iEnd;
        const LONG cchFace = iEnd - iStart;
        BOOL fOk = cchFace > 0 && cchFace < FS_FACESIZE;
        for (LONG i = 0; fOk && i < cchFace; ++i)
            fOk = pszName[iStart + i] >= 0x20 && pszName[iStart + i] != 0x7f;
        for (LONG k = 0; fOk && !fCount && k < n && k < cMax; ++k)
            fOk = !(FS_NameLength(paszFaces[k]) == cchFace &&
                    PLAT_StrCmpNIW(paszFaces[k], pszName + iStart, cchFace) == 0);
        if (fOk) {
            if (!fCount && paszFaces && n < cMax) {
                memcpy(paszFaces[n], pszName + iStart, cchFace * sizeof(WCHAR));
                paszFaces[n][cchFace] = 0;
            }
            ++n;
        }
        iStart = iEnd + 3;
    }
    return n;
}

} // namespace

LONG FS_BaseFontGroup(LONG cRomFonts)
{
    switch (cRomFonts) {
    case 12: return 1;
    case 45: return 2;
    case 80: return 3;
    default: return 0;
    }
}

LONG FS_DeviceFaces(LONG group, WCHAR (*paszFaces)[FS_FACESIZE], LONG cMax)
{
    LONG n = 0;
    WORD wFamily = 1;
    for (const FaceEntry &e : FT_FaceTable) {
        if (e.wFamily != wFamily)
            continue;
        if ((LONG)e.dwGroup > group)
            break;  // counting stops at the first family the printer lacks
        if (paszFaces && n < cMax)
            lstrcpynW(paszFaces[n], e.pszFace, FS_FACESIZE);
        ++n;
        ++wFamily;
    }
    return n;
}

// Two passes over the installed-fonts key: the first counts the faces with repeats (a bound
// for the block), the second keeps them without.
LONG FS_HostFaces(WCHAR (**ppaszFaces)[FS_FACESIZE])
{
    *ppaszFaces = nullptr;
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFontsKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return 0;
    WCHAR (*paszFaces)[FS_FACESIZE] = nullptr;
    LONG cMax = 0;
    LONG n = 0;
    for (int pass = 0; pass < 2; ++pass) {
        n = 0;
        WCHAR szName[512];
        for (DWORD i = 0;; ++i) {
            DWORD cch = sizeof(szName) / sizeof(szName[0]);
            DWORD dwType = 0, cb = 0;
            LSTATUS st = RegEnumValueW(hKey, i, szName, &cch, nullptr, &dwType, nullptr, &cb);
            if (st == ERROR_NO_MORE_ITEMS)
                break;
            if (st != ERROR_SUCCESS || cch >= sizeof(szName) / sizeof(szName[0]))
                continue;  // a name this long holds no face that fits a slot
            n = AddFaces(szName, (LONG)cch, paszFaces, cMax, n, pass == 0);
        }
        if (pass == 0) {
            if (n == 0)
                break;
            cMax = n;
            paszFaces = (WCHAR (*)[FS_FACESIZE])DRVLIB_AllocBlock((DWORD)cMax * sizeof(*paszFaces));
            if (!paszFaces) {
                n = 0;
                break;
            }
        }
    }
    RegCloseKey(hKey);
    if (n == 0 && paszFaces) {
        DRVLIB_FreeBlock(paszFaces);
        paszFaces = nullptr;
    }
    *ppaszFaces = paszFaces;
    return n;
}

LONG FS_NameLength(LPCWSTR pszName)
{
    LONG n = 0;
    while (pszName && n < FS_FACESIZE && pszName[n])
        ++n;
    return n;
}

BOOL FS_NamesMatch(LPCWSTR pszName, LPCWSTR pszCandidate)
{
    const LONG cchName = FS_NameLength(pszName);
    const LONG cchCand = FS_NameLength(pszCandidate);
    if (cchName == 0 || cchCand < cchName || PLAT_StrCmpNIW(pszName, pszCandidate, cchName) != 0)
        return FALSE;
    return cchName == FS_FACESIZE || cchName == cchCand;
}
