// The printer description reader.
#include "settings/pddread.h"
#include "settings/drvlib.h"
#include "settings/pddfile.h"
#include "settings/pddfinish.h"
#include "settings/pddlines.h"
#include "settings/pddparse.h"
#include "settings/pddread2.h"

#include "platform/kernel/plat_path.h"

#include <stdio.h>
#include <string.h>

// A file being read: its name, handle, line number, reader and line buffer. Nested files
// chain to the file that includes them.
struct PDDFILE {
    PDDFILE *pOuter;
    WCHAR szName[MAX_PATH];
    HANDLE hFile;
    LONG line;
    PDDLINES lines;
    char szLine[PDD_LINESIZE];
};

const char *const PDD_InsertTypes[18][2] = {
    {"NormalPage", "00"},          {"BlankFrontCover", "01"},       {"BlankBackCover", "02"},
    {"Blank", "03"},               {"BlankFrontMagSort", "04"},     {"DblBlankFrontCover", "01"},
    {"DblBlankBackCover", "02"},   {"DblBlank", "03"},              {"DblBlankFrontMagSort", "04"},
    {"SimplexFrontCover", "11"},   {"SimplexBackCover", "12"},      {"SimplexPrinted", "13"},
    {"SimplexFrontMagSort", "14"}, {"DuplexFrontCover", "21"},      {"DuplexBackCover", "22"},
    {"DuplexPrinted", "23"},       {"DuplexFrontMagSort", "24"},    {"BlankDummy", "E1"},
};

HGLOBAL PDD_Startup(HANDLE hCookie)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(PDDDATA));
    if (!h) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    PDDDATA *pdd = (PDDDATA *)GlobalLock(h);
    if (!pdd) {
        GlobalFree(h);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    pdd->hSelf = h;
    pdd->hCookie = hCookie;
    pdd->pKeys = PDDKeyTable;
    pdd->cKeys = PDD_cKeys;
    GlobalUnlock(h);
    return h;
}

void PDD_SetErrorProc(HGLOBAL hPdd, PDDERRORPROC pfn)
{
    PDDDATA *pdd = hPdd ? (PDDDATA *)GlobalLock(hPdd) : nullptr;
    if (!pdd)
        return;
    pdd->pfnError = pfn;
    GlobalUnlock(hPdd);
}

void PDD_SetKeyTable(HGLOBAL hPdd, const PDDKEY *pKeys, LONG cKeys)
{
    PDDDATA *pdd = hPdd ? (PDDDATA *)GlobalLock(hPdd) : nullptr;
    if (!pdd)
        return;
    pdd->pKeys = pKeys;
    pdd->cKeys = pKeys ? cKeys : 0;
    GlobalUnlock(hPdd);
}

void PDD_SetDefaultValues(PDDDATA *pdd)
{
    pdd->flags |= PDDF_LOCKBOOKLET | PDDF_LOCKZOOM | PDDF_LOCKFITTOSIZE | PDDF_LOCKNUP |
                  PDDF_DRIVERSCALING | PDDF_DRIVERTRANSLATION | PDDF_RESTRICTCLIENT;
    pdd->flags &= ~(PDDF_LOCKBINDMARGINS | PDDF_FULLBLEED);
    pdd->languageId = 9;
    pdd->localised = 0;
    pdd->fontPitch = 12;
    pdd->throughput = 6;
    pdd->numPrinterFonts = 45;
    pdd->wmarkFontType = -1;
    static const LONG kLayout[7] = {0, 0, 1, 1, 1, 0, 0};
    memcpy(pdd->layout, kLayout, sizeof kLayout);
    memset(pdd->binder, 0, sizeof pdd->binder);
    pdd->general = 0;
    txtcpy(&pdd->insertionKey, "KTVPAGESET Insertion = ");
    for (const auto &t : PDD_InsertTypes) {
        PDDITEM *e = GetOrAddListEntry(t[0], &pdd->insertTypes.pHead, &pdd->insertTypes.count);
        if (e)
            txtcpy(&e->value, t[1]);
        else if (PDD_AddError() == PDDERR_MEMORY)
            pdd->fNoMemory = TRUE;
    }
}

int PDD_HandleError(PDDDATA *pdd, int code, LPCSTR pszUnit, int unitLine)
{
    pdd->cErrors++;
    if (code == PDDERR_MEMORY)
        pdd->fNoMemory = TRUE;
    if (!pdd->pfnError || !pdd->pFile)
        return code;
    char name[MAX_PATH * 2];
    if (!WideCharToMultiByte(CP_ACP, 0, pdd->pFile->szName, -1, name, (int)sizeof name, nullptr,
                             nullptr))
        name[0] = 0;
    char msg[sizeof name + 64];
    LONG line = pdd->pFile->line;
    switch (code) {
    case PDDERR_HEADER:
        snprintf(msg, sizeof msg, "Invalid PDD File (%s at line %d).\n", name, (int)line);
        break;
    case PDDERR_MEMORY:
        snprintf(msg, sizeof msg, "Memory Allocation Error (%s at line %d).\n", name, (int)line);
        break;
    case PDDERR_OPEN:
        snprintf(msg, sizeof msg, "Unable to open PDD File (%s).\n", name);
        break;
    case PDDERR_HALFTONE:
        snprintf(msg, sizeof msg, "Error parsing halftone in %s at line %d\n", name, (int)line);
        break;
    default:
        snprintf(msg, sizeof msg, "Error in %s at line %d\n", name, (int)line);
        break;
    }
    pdd->pfnError(code, msg, code, pdd->pFile->szName, line, pszUnit, unitLine);
    return code;
}

const PDDKEY *InterestingKey(const PDDKEY *pKeys, LONG cKeys, const char *pszKeyword)
{
    LONG lo = 0, hi = cKeys - 1;
    while (lo <= hi) {
        LONG mid = lo + (hi - lo) / 2;
        int c = strcmp(pszKeyword, pKeys[mid].pszKeyword);
        if (!c)
            return &pKeys[mid];
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return nullptr;
}

char *PDD_NextLine(PDDDATA *pdd, BOOL *pfLong)
{
    PDDFILE *pf = pdd->pFile;
    *pfLong = FALSE;
    if (!_lgets(pf->szLine, PDD_LINESIZE, &pf->lines))
        return nullptr;
    pf->line++;
    *pfLong = pf->lines.fLong;
    return pf->szLine;
}

// A case-sensitive prefix compare.
static BOOL Check_Tag(const char *pszLine, const char *pszTag)
{
    return !strncmp(pszLine, pszTag, strlen(pszTag));
}

BOOL PDD_IsHeader(const char *pszLine)
{
    return Check_Tag(pszLine, "*PDD-KTV:") || Check_Tag(pszLine, "*PDD-Tolvanex:");
}

char *PDD_StatementKeyword(char *pszLine, char **ppszRest)
{
    if (pszLine[0] != '*' || pszLine[1] == '%' || pszLine[1] == '\r' || pszLine[1] == '\n')
        return nullptr;
    char *p = pszLine + 1;
    while (*p == '\t' || *p == ' ' || *p == '\r' || *p == '\n')
        p++;
    if (!*p)
        return nullptr;
    char *kw = p;
    while (*p && *p != '\t' && *p != ' ' && *p != '\r' && *p != '\n')
        p++;
    if (*p)
        *p++ = 0;
    *ppszRest = p;
    return kw;
}

// Hands one statement line to its keyword's handler.
static void ParseStatement(PDDDATA *pdd, char *pszLine)
{
    char *p = nullptr;
    char *kw = PDD_StatementKeyword(pszLine, &p);
    if (!kw)
        return;
    const PDDKEY *key = InterestingKey(pdd->pKeys, pdd->cKeys, kw);
    if (!key)
        return;
    PDD_TokInit(&pdd->tok, p);
    int code = key->pfn(pdd, kw);
    if (code)
        PDD_HandleError(pdd, code, key->pszKeyword, __LINE__);
}

// Reads the model's current file, just opened, through to its end.
static int ParseLines(PDDDATA *pdd)
{
    BOOL fLong;
    PDD_SetDefaultValues(pdd);
    char *line = PDD_NextLine(pdd, &fLong);
    if (!line || !PDD_IsHeader(line))
        return PDD_HandleError(pdd, PDDERR_HEADER, "pddread", __LINE__);
    while ((line = PDD_NextLine(pdd, &fLong)) != nullptr) {
        if (fLong) {
            // A statement cut short would store a wrong value: the whole line is dropped.
            if (line[0] == '*')
                PDD_HandleError(pdd, PDDERR_STATEMENT, "pddread", __LINE__);
            continue;
        }
        ParseStatement(pdd, line);
    }
    return 0;
}

static int Parse(HGLOBAL hPdd, LPCWSTR pszFile, const BYTE *pb, DWORD cb, BOOL fMemory)
{
    PDDDATA *pdd = hPdd ? (PDDDATA *)GlobalLock(hPdd) : nullptr;
    if (!pdd) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return PDDERR_MEMORY;
    }
    PDDFILE *pf = (PDDFILE *)DRVLIB_AllocBlock(sizeof(PDDFILE));
    if (!pf) {
        int code = PDD_HandleError(pdd, PDDERR_MEMORY, "pddread", __LINE__);
        GlobalUnlock(hPdd);
        return code;
    }
    BOOL fOutermost = pdd->pFile == nullptr;
    if (fOutermost) {
        pdd->cFiles = 0;
        pdd->fNoMemory = FALSE;
    }
    pdd->cFiles++;
    if (!pszFile || !PLAT_FullPath(pszFile, pf->szName, MAX_PATH))
        lstrcpynW(pf->szName, pszFile ? pszFile : u"", MAX_PATH);
    pf->pOuter = pdd->pFile;
    pdd->pFile = pf;

    int code = 0;
    if (fMemory)
        PDD_LinesMemory(&pf->lines, pb, cb);
    else {
        pf->hFile = pszFile && *pszFile ? PDD_OpenFile(pf->szName) : INVALID_HANDLE_VALUE;
        if (pf->hFile == INVALID_HANDLE_VALUE) {
            pf->hFile = nullptr;
            code = PDD_HandleError(pdd, PDDERR_OPEN, "pddread", __LINE__);
        } else
            PDD_LinesFile(&pf->lines, pf->hFile);
    }
    if (!code)
        code = ParseLines(pdd);
    _end_lgets(&pf->lines);
    if (pf->hFile)
        PDD_CloseFile(pf->hFile);
    pf->hFile = nullptr;
    if (fOutermost && !code) {
        PDD_CalcPapers(pdd);
        PDD_CheckAndFixPagePixels(pdd);
        // A statement lost for want of memory leaves a description that must not be used.
        if (pdd->fNoMemory)
            code = PDDERR_MEMORY;
    }
    pdd->pFile = pf->pOuter;
    DRVLIB_FreeBlock(pf);
    GlobalUnlock(hPdd);
    return code;
}

int PDD_ParseFile(HGLOBAL hPdd, LPCWSTR pszFile) { return Parse(hPdd, pszFile, nullptr, 0, FALSE); }

int PDD_ParseBuffer(HGLOBAL hPdd, LPCWSTR pszFile, const BYTE *pb, DWORD cb)
{
    return Parse(hPdd, pszFile, pb, cb, TRUE);
}

static BOOL IsAbsolute(LPCWSTR psz)
{
    if (psz[0] == u'\\' || psz[0] == u'/')
        return TRUE;
    return ((psz[0] >= u'A' && psz[0] <= u'Z') || (psz[0] >= u'a' && psz[0] <= u'z')) &&
           psz[1] == u':';
}

int PDD_IncludeFile(PDDDATA *pdd, const char *pszName)
{
    WCHAR name[MAX_PATH], path[2 * MAX_PATH], full[MAX_PATH];
    if (!pdd->pFile || !MultiByteToWideChar(CP_ACP, 0, pszName, -1, name, MAX_PATH) || !name[0])
        return PDDERR_STATEMENT;
    // A relative name is found beside the including file, never in the current directory.
    path[0] = 0;
    if (!IsAbsolute(name)) {
        lstrcpynW(path, pdd->pFile->szName, MAX_PATH);
        int cut = 0;
        for (int i = 0; path[i]; i++)
            if (path[i] == u'\\')
                cut = i + 1;
        path[cut] = 0;
    }
    if (FAILED(StringCchCatW(path, 2 * MAX_PATH, name)) || !PLAT_FullPath(path, full, MAX_PATH))
        return PDDERR_STATEMENT;
    LONG depth = 0;
    for (PDDFILE *pf = pdd->pFile; pf; pf = pf->pOuter, depth++)
        if (!lstrcmpiW(pf->szName, full))
            return PDDERR_STATEMENT;   // already being read: a cycle
    if (depth >= PDD_MAXDEPTH || pdd->cFiles >= PDD_MAXFILES)
        return PDDERR_STATEMENT;
    int code = PDD_ParseFile(pdd->hSelf, full);
    return code ? PDDERR_STATEMENT : 0;
}

// Frees the entries of a list; kind says what their extra blocks are.
enum { EXTRA_NONE, EXTRA_BLOCK, EXTRA_MATRIX };

static void FreeItems(PDDLIST *pl, int kind)
{
    for (PDDITEM *e = pl->pHead; e;) {
        PDDITEM *next = e->next;
        if (kind == EXTRA_MATRIX && e->pExtra)
            DRVLIB_FreeBlock(((HTMATRIX *)e->pExtra)->pb);
        if (kind != EXTRA_NONE)
            DRVLIB_FreeBlock(e->pExtra);
        DRVLIB_FreeBlock(e);
        e = next;
    }
    pl->pHead = pl->pDefault = nullptr;
    pl->count = 0;
}

int PDD_FreeLists(HGLOBAL hPdd)
{
    PDDDATA *pdd = hPdd ? (PDDDATA *)GlobalLock(hPdd) : nullptr;
    if (!pdd)
        return PDDERR_MEMORY;
    FreeItems(&pdd->resolutions, EXTRA_NONE);   // the extra fields hold the dpi
    FreeItems(&pdd->inputSlots, EXTRA_BLOCK);
    FreeItems(&pdd->outputBins, EXTRA_BLOCK);
    FreeItems(&pdd->media, EXTRA_BLOCK);
    FreeItems(&pdd->fontMappings, EXTRA_BLOCK);
    FreeItems(&pdd->downloadMethods, EXTRA_BLOCK);
    FreeItems(&pdd->driverHalftones, EXTRA_MATRIX);
    FreeItems(&pdd->insertTypes, EXTRA_BLOCK);
    FreeItems(&pdd->pagePixels, EXTRA_BLOCK);
    FreeItems(&pdd->colorMaps, EXTRA_BLOCK);
    FreeItems(&pdd->printerDithers, EXTRA_BLOCK);
    FreeItems(&pdd->colorSpaces, EXTRA_BLOCK);
    for (PDDPAPER *e = pdd->papers.pHead; e;) {
        PDDPAPER *next = e->next;
        DRVLIB_FreeBlock(e);
        e = next;
    }
    for (PDDENV *e = pdd->environment.pHead; e;) {
        PDDENV *next = e->next;
        DRVLIB_FreeBlock(e);
        e = next;
    }
    GlobalUnlock(hPdd);
    GlobalFree(hPdd);
    return 0;
}

int PDD_Shutdown(HGLOBAL hPdd)
{
    if (hPdd)
        PDD_FreeLists(hPdd);
    return 1;
}
