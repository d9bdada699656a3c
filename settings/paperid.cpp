// Paper numbers: each paper of the configuration is matched to a spooler form by name and
// size, in an exact, a loose and a form-adding pass; the rest get numbers of their own.
#include "settings/paperid.h"
#include "settings/paperpass.h"
#include "settings/cfgblock.h"
#include "settings/cfglock.h"
#include "settings/cfgrecords.h"
#include "settings/drvlib.h"

#include <string.h>

namespace {

// A form size within this many 1/720 inch of a paper's matches it.
constexpr LONGLONG kTolerance = 10;
// Tries at reading the forms list: another process may add a form between asking for the
// list's size and reading it.
constexpr int kFormReads = 3;
// Longest paper name looked at, in characters.
constexpr size_t kMaxName = 255;

// Thousandths of a millimetre to 1/720 inch and back, truncating.
LONGLONG ToPaperUnits(LONG v)
{
    return (LONGLONG)v * 720 / 25400;
}

LONG ToMicrons(LONGLONG v)
{
    LONGLONG m = v * 25400 / 720;
    return m > 0x7FFFFFFF ? 0x7FFFFFFF : m < -0x7FFFFFFF ? -0x7FFFFFFF : (LONG)m;
}

LONGLONG Distance(LONGLONG a, LONGLONG b)
{
    return a > b ? a - b : b - a;
}

// The first form of a kind (flags) that matches the size, or at once the one that also has
// the name; -1 when none does. *pfNamed tells which was found.
LONG ScanForms(LPCWSTR pszName, const FORM_INFO_1W *pForms, DWORD cForms, DWORD dwFlags, LONG lWidth,
               LONG lHeight, BOOL *pfNamed)
{
    // A number is the position + 1, and numbers from 256 up are the custom paper's and the
    // private ones: forms beyond that position cannot be told apart from them.
    const DWORD cUsable = cForms < PAPERID_CUSTOM - 1 ? cForms : PAPERID_CUSTOM - 1;
    LONG first = -1;
    *pfNamed = FALSE;
    for (DWORD pos = 0; pos < cUsable; pos++) {
        const FORM_INFO_1W &f = pForms[pos];
        if (f.Flags != dwFlags || Distance(lWidth, ToPaperUnits(f.Size.cx)) >= kTolerance ||
            Distance(lHeight, ToPaperUnits(f.Size.cy)) >= kTolerance)
            continue;
        if (pszName && f.pName && !lstrcmpW(f.pName, pszName)) {
            *pfNamed = TRUE;
            return (LONG)pos;
        }
        if (first < 0)
            first = (LONG)pos;
    }
    return first;
}

// What UpdatePaperIDs works on: the papers' numbers (a copy), names and portrait records.
struct PAPERS {
    CfgInfo *pCfg;
    LONG n;
    SHORT *pIds;
    const SectInfo *pNames;
    const SectInfo *pRecords;
};

// Paper i's display name, cut to kMaxName characters.
void PaperName(const PAPERS &p, LONG i, WCHAR *pszName)
{
    const LONG cb = p.pNames->nEntrySize;
    size_t cch = (size_t)cb / 2 > kMaxName ? kMaxName : (size_t)cb / 2;
    memcpy(pszName, p.pNames->pData + (size_t)i * (size_t)cb, cch * sizeof(WCHAR));
    pszName[cch] = 0;
}

PaperRecord PaperPortrait(const PAPERS &p, LONG i)
{
    PaperRecord r;
    memcpy(&r, p.pRecords->pData + (size_t)i * sizeof r, sizeof r);
    return r;
}

BOOL IsCustom(const PAPERS &p, LONG i)
{
    return CfgIsCustomPaperIndex(p.pCfg, i);
}

// Paper i looked up in the forms list; a number some paper already has (among the first
// nUnique) does not count.
SHORT Lookup(const PAPERS &p, LONG i, const FORM_INFO_1W *pForms, DWORD cForms, BOOL fExact, LONG nUnique)
{
    WCHAR name[kMaxName + 1];
    PaperName(p, i, name);
    const PaperRecord r = PaperPortrait(p, i);
    SHORT id = FindWindowsPaper(name, pForms, cForms, r.lWidth, r.lHeight, fExact);
    if (id != PAPERID_CUSTOM && !CheckForUniqueID(id, p.pIds, nUnique))
        id = PAPERID_CUSTOM;
    return id;
}

// Adds a printer form of paper i's name, size and portrait imageable area.
BOOL AddPaperForm(const PAPERS &p, LONG i, HANDLE hPrinter)
{
    WCHAR name[kMaxName + 1];
    PaperName(p, i, name);
    const PaperRecord r = PaperPortrait(p, i);
    FORM_INFO_1W f = {};
    f.Flags = FORM_PRINTER;
    f.pName = name;
    f.Size.cx = ToMicrons(r.lWidth);
    f.Size.cy = ToMicrons(r.lHeight);
    f.ImageableArea.left = ToMicrons(r.Imageable.x);
    f.ImageableArea.top = ToMicrons(r.Imageable.y);
    f.ImageableArea.right = ToMicrons((LONGLONG)r.Imageable.x + r.Imageable.cx);
    f.ImageableArea.bottom = ToMicrons((LONGLONG)r.Imageable.y + r.Imageable.cy);
    return AddFormW(hPrinter, 1, (const BYTE *)&f);
}

// The passes over the papers' numbers; the forms list is read here. Without fAddForms the
// form-adding pass is left out.
void ResolvePapers(PAPERS &p, HANDLE hPrinter, BOOL fAddForms)
{
    DWORD cForms = 0;
    FORM_INFO_1W *pForms = GetDatabaseForms(hPrinter, &cForms);
    if (!pForms)
        return;  // no paper gets a number: all stay 0

    // Exact: name and size of a built-in form, unless an earlier paper has its number.
    for (LONG i = 0; i < p.n; i++)
        p.pIds[i] = IsCustom(p, i) ? PAPERID_CUSTOM : Lookup(p, i, pForms, cForms, TRUE, i);
    // Loose: size alone, unless any paper has its number.
    for (LONG i = 0; i < p.n; i++)
        if (p.pIds[i] == PAPERID_CUSTOM && !IsCustom(p, i))
            p.pIds[i] = Lookup(p, i, pForms, cForms, FALSE, p.n);
    // Forms for the papers still without one, then those papers looked up again.
    LONG cAdded = 0;
    for (LONG i = 0; fAddForms && i < p.n; i++)
        if (p.pIds[i] == PAPERID_CUSTOM && !IsCustom(p, i) && AddPaperForm(p, i, hPrinter))
            cAdded++;
    if (cAdded) {
        DRVLIB_FreeBlock(pForms);
        pForms = GetDatabaseForms(hPrinter, &cForms);
        for (LONG i = 0; pForms && i < p.n; i++)
            if (p.pIds[i] == PAPERID_CUSTOM && !IsCustom(p, i))
                p.pIds[i] = Lookup(p, i, pForms, cForms, FALSE, p.n);
    }
    // Numbers of their own for the rest, in paper order.
    LONG next = PAPERID_PRIVATE;
    for (LONG i = 0; i < p.n; i++) {
        if (p.pIds[i] != PAPERID_CUSTOM || i == p.pCfg->CfgCustomPaper.iPaperA)
            continue;
        if (IsCustom(p, i))
            p.pIds[i] = PAPERID_ALIAS;
        else if (next <= 0x7FFF)  // beyond 16 bits a paper stays without a number of its own
            p.pIds[i] = (SHORT)next++;
    }
    DRVLIB_FreeBlock(pForms);
}

// Whether a locked section holds n entries within its length, and n x cbRecord bytes.
BOOL Holds(const SectInfo &s, LONG n, LONGLONG cbRecord)
{
    return s.pData && s.nCount >= n && s.nEntrySize > 0 &&
           (LONGLONG)s.nCount * s.nEntrySize <= s.nLength && n * cbRecord <= s.nLength;
}

}  // namespace

FORM_INFO_1W *GetDatabaseForms(HANDLE hPrinter, DWORD *pcForms)
{
    *pcForms = 0;
    for (int attempt = 0; attempt < kFormReads; attempt++) {
        DWORD cbNeeded = 0, cReturned = 0;
        if (EnumFormsW(hPrinter, 1, nullptr, 0, &cbNeeded, &cReturned) ||
            GetLastError() != ERROR_INSUFFICIENT_BUFFER || cbNeeded < sizeof(FORM_INFO_1W))
            return nullptr;
        BYTE *pb = (BYTE *)DRVLIB_AllocBlock(cbNeeded);
        if (!pb)
            return nullptr;
        DWORD cbSecond = 0;
        if (EnumFormsW(hPrinter, 1, pb, cbNeeded, &cbSecond, &cReturned)) {
            if ((ULONGLONG)cReturned * sizeof(FORM_INFO_1W) > cbNeeded)
                cReturned = cbNeeded / sizeof(FORM_INFO_1W);
            *pcForms = cReturned;
            return (FORM_INFO_1W *)pb;
        }
        DWORD err = GetLastError();
        DRVLIB_FreeBlock(pb);
        if (err != ERROR_INSUFFICIENT_BUFFER)
            return nullptr;
    }
    return nullptr;
}

SHORT FindWindowsPaper(LPCWSTR pszName, const FORM_INFO_1W *pForms, DWORD cForms, LONG lWidth,
                       LONG lHeight, BOOL fExact)
{
    if (!pForms || !cForms)
        return PAPERID_CUSTOM;
    BOOL fNamed;
    LONG pos = ScanForms(pszName, pForms, cForms, FORM_BUILTIN, lWidth, lHeight, &fNamed);
    if (pos >= 0 && (fNamed || !fExact))
        return (SHORT)(pos + 1);
    if (fExact)
        return PAPERID_CUSTOM;
    pos = ScanForms(pszName, pForms, cForms, FORM_PRINTER, lWidth, lHeight, &fNamed);
    return pos >= 0 ? (SHORT)(pos + 1) : PAPERID_CUSTOM;
}

BOOL CheckForUniqueID(SHORT sNumber, const SHORT *pNumbers, LONG n)
{
    for (LONG i = 0; i < n; i++)
        if (pNumbers[i] == sNumber)
            return FALSE;
    return TRUE;
}

BOOL UpdatePaperIDs(SectInfo *pSect, CfgInfo *pCfg, HANDLE hPrinter)
{
    return CfgResolvePaperIDs(pSect, pCfg, hPrinter, TRUE);
}

BOOL CfgResolvePaperIDs(SectInfo *pSect, CfgInfo *pCfg, HANDLE hPrinter, BOOL fAddForms)
{
    const LONG n = pSect->nCount;
    const SectInfo &names = pCfg->CfgSections[CFGSECT_PAPER_DISPLAY];
    const SectInfo &records = pCfg->CfgSections[CFGSECT_PAPER_RECORD];
    // The names must be UTF-16 already: forms are never added under names still in ANSI.
    if (n <= 0 || !Holds(*pSect, n, sizeof(SHORT)) || pSect->nEntrySize != sizeof(SHORT) ||
        !Holds(names, n, 0) || names.nUpdateType != CFGUPD_NONE || names.nEntrySize < 2 ||
        !Holds(records, n, 2 * (LONGLONG)sizeof(PaperRecord)))
        return TRUE;
    // The numbers are worked on in a copy: the section's entries need not be aligned.
    SHORT *pIds = (SHORT *)DRVLIB_AllocBlock((DWORD)n * sizeof(SHORT));
    if (!pIds)
        return TRUE;
    PAPERS p = {pCfg, n, pIds, &names, &records};
    // Forms are added to the spooler, which every process shares, under the mutex the
    // configuration's update holds.
    LockCFGMutex();
    ResolvePapers(p, hPrinter, fAddForms);
    UnLockCFGMutex();
    memcpy(pSect->pData, pIds, (size_t)n * sizeof(SHORT));
    DRVLIB_FreeBlock(pIds);
    return TRUE;
}
