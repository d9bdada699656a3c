// Text operations and option lists of the parsed printer description.
#include "settings/pddread2.h"
#include "settings/drvlib.h"

#include <string.h>

void trimcrlf(char *psz)
{
    psz[strcspn(psz, "\r\n")] = 0;
}

void txtset(TXT *pt, const char *pch, int n)
{
    if (n > PDD_TXTMAX)
        n = PDD_TXTMAX;
    if (n < 0)
        n = 0;
    memcpy(pt->text, pch, (size_t)n);
    pt->text[n] = 0;
    pt->len = (SHORT)n;
}

void txtcpy(TXT *pt, const char *psz)
{
    int n = 0;
    if (psz)
        while (n < PDD_TXTMAX && psz[n] && psz[n] != '\r' && psz[n] != '\n')
            n++;
    txtset(pt, psz ? psz : "", n);
}

int txtcmp(const TXT *pt, const char *psz) { return strcmp(pt->text, psz); }

static BOOL IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char *StripLeadingSpaces(char *psz)
{
    while (IsSpace(*psz))
        psz++;
    return psz;
}

char *StripTrailingSpaces(char *psz)
{
    size_t n = strlen(psz);
    while (n && IsSpace(psz[n - 1]))
        psz[--n] = 0;
    return psz;
}

char *StripQuotes(char *psz)
{
    if (*psz != '"')
        return psz;
    psz++;
    size_t n = strlen(psz);
    while (n && IsSpace(psz[n - 1]))
        n--;
    if (n && psz[n - 1] == '"')
        psz[n - 1] = 0;
    return psz;
}

char *CleanupArgumentString(char *psz)
{
    if (!psz)
        return nullptr;
    psz = StripQuotes(StripTrailingSpaces(StripLeadingSpaces(psz)));
    return *psz ? psz : nullptr;
}

char *TransString(char *psz)
{
    char *p = strchr(psz, '/');
    if (!p)
        return nullptr;
    *p = 0;
    return CleanupArgumentString(p + 1);
}

char *OrientString(char *psz)
{
    char *p = strchr(psz, '.');
    if (!p)
        return nullptr;
    *p = 0;
    return p + 1;
}

// The first four characters of a suffix equal word, without regard to case.
static BOOL SuffixIs(const char *pszSuffix, const char *pszWord)
{
    for (int i = 0; i < 4; i++)
        if (!pszSuffix[i] || PLAT_FoldA(pszSuffix[i]) != pszWord[i])
            return FALSE;
    return TRUE;
}

// The orientation a suffix names: none 0, "port" 1, "land" 2; FALSE for any other.
static BOOL SuffixOrient(const char *pszSuffix, int *pOrient)
{
    *pOrient = 0;
    if (!pszSuffix)
        return TRUE;
    if (SuffixIs(pszSuffix, "port"))
        *pOrient = 1;
    else if (SuffixIs(pszSuffix, "land"))
        *pOrient = 2;
    return *pOrient != 0;
}

BOOL OrientValue(char *psz, int *pOrient)
{
    *pOrient = 0;
    if (!psz || !*psz)
        return FALSE;
    char *pszSuffix = OrientString(psz);
    if (!*psz)
        return FALSE;
    return SuffixOrient(pszSuffix, pOrient);
}

LONG GetPaperFeed(const char *psz)
{
    if (!strcmp(psz, "LongEdge"))
        return 1;
    if (!strcmp(psz, "ShortEdge"))
        return 0;
    return -1;
}

int PDD_AddError(void)
{
    return GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? PDDERR_MEMORY : PDDERR_STATEMENT;
}

// A name as lists hold it: a private copy split into the name's TXT and its translation.
struct PDDNAME {
    char buf[PDD_LINESIZE];
    TXT name;
    char *pszTrans;
    int orient;
    BOOL fValid;
};

// With fOrient the orientation suffix is split off first, at the first '.': "A4/Sheet.land"
// is A4 with the translation Sheet in landscape. A translation the suffix carries after its
// own '/' ("A4.Landscape/Sheet") is the name's when the name has none.
static void SplitName(PDDNAME *pn, const char *pszName, BOOL fTrans, BOOL fOrient)
{
    lstrcpynA(pn->buf, pszName ? pszName : "", (int)sizeof pn->buf);
    char *pszSuffix = fOrient ? OrientString(pn->buf) : nullptr;
    pn->pszTrans = fTrans ? TransString(pn->buf) : nullptr;
    if (fTrans && !pn->pszTrans && pszSuffix)
        pn->pszTrans = TransString(pszSuffix);
    pn->orient = 0;
    pn->fValid = !fOrient || SuffixOrient(pszSuffix, &pn->orient);
    txtcpy(&pn->name, pn->buf);
}

static BOOL SameName(const TXT *a, const TXT *b)
{
    return a->len == b->len && !memcmp(a->text, b->text, (size_t)a->len);
}

// Finds the item of that name (an add gives it the translation it lacked), or with fAdd
// appends a new one.
static PDDITEM *FindOrAddItem(const PDDNAME *pn, PDDITEM **ppHead, LONG *pCount, BOOL fAdd)
{
    if (!pn->name.len) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    PDDITEM **pp = ppHead;
    for (; *pp; pp = &(*pp)->next)
        if (SameName(&(*pp)->name, &pn->name)) {
            if (fAdd && pn->pszTrans && !(*pp)->trans.len)
                txtcpy(&(*pp)->trans, pn->pszTrans);
            return *pp;
        }
    if (!fAdd)
        return nullptr;
    if (*pCount >= PDD_MAXITEMS) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    PDDITEM *e = (PDDITEM *)DRVLIB_AllocBlock(sizeof(PDDITEM));
    if (!e) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    e->name = pn->name;
    if (pn->pszTrans)
        txtcpy(&e->trans, pn->pszTrans);
    *pp = e;
    ++*pCount;
    return e;
}

PDDITEM *PDD_AppendItem(const char *pszName, PDDITEM **ppHead, LONG *pCount)
{
    PDDNAME n;
    SplitName(&n, pszName, FALSE, FALSE);
    PDDITEM **pp = ppHead;
    while (*pp)
        pp = &(*pp)->next;
    return FindOrAddItem(&n, pp, pCount, TRUE);
}

PDDITEM *GetOrAddListEntry(const char *pszName, PDDITEM **ppHead, LONG *pCount)
{
    PDDNAME n;
    SplitName(&n, pszName, TRUE, FALSE);
    return FindOrAddItem(&n, ppHead, pCount, TRUE);
}

// Resolutions split a translation too: their display section shows it.
PDDITEM *GetOrAddResEntry(const char *pszName, PDDITEM **ppHead, LONG *pCount)
{
    return GetOrAddListEntry(pszName, ppHead, pCount);
}

PDDITEM *FindListEntry(PDDITEM *pHead, const char *pszName)
{
    PDDNAME n;
    SplitName(&n, pszName, TRUE, FALSE);
    PDDITEM *head = pHead;
    return FindOrAddItem(&n, &head, nullptr, FALSE);
}

PDDITEM *FindResEntry(PDDITEM *pHead, const char *pszName) { return FindListEntry(pHead, pszName); }

PDDENV *GetOrAddEnvironmentEntry(const char *pszName, PDDENV **ppHead, LONG *pCount)
{
    TXT name;
    txtcpy(&name, pszName);
    if (!name.len) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    PDDENV **pp = ppHead;
    for (; *pp; pp = &(*pp)->next)
        if (SameName(&(*pp)->name, &name))
            return *pp;
    if (*pCount >= PDD_MAXITEMS) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    PDDENV *e = (PDDENV *)DRVLIB_AllocBlock(sizeof(PDDENV));
    if (!e) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    e->name = name;
    *pp = e;
    ++*pCount;
    return e;
}

PDDENV *GetPDDEnvironmentEntry(PDDDATA *pdd, const char *pszName)
{
    for (PDDENV *e = pdd->environment.pHead; e; e = e->next)
        if (!txtcmp(&e->name, pszName))
            return e;
    return nullptr;
}

// Finds the paper of that name (an add gives it the translation it lacked), or with fAdd
// appends a new one.
static PDDPAPER *FindOrAddPaper(PDDDATA *pdd, const char *pszName, int *pOrient, BOOL fAdd)
{
    PDDNAME n;
    SplitName(&n, pszName, TRUE, pOrient != nullptr);
    if (pOrient)
        *pOrient = n.orient;
    if (!n.fValid || !n.name.len) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    PDDPAPER **pp = &pdd->papers.pHead;
    for (; *pp; pp = &(*pp)->next)
        if (SameName(&(*pp)->name, &n.name)) {
            if (fAdd && n.pszTrans && !(*pp)->trans.len)
                txtcpy(&(*pp)->trans, n.pszTrans);
            return *pp;
        }
    if (!fAdd)
        return nullptr;
    if (pdd->papers.count >= PDD_MAXITEMS) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    PDDPAPER *e = (PDDPAPER *)DRVLIB_AllocBlock(sizeof(PDDPAPER));
    if (!e) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    e->name = n.name;
    if (n.pszTrans)
        txtcpy(&e->trans, n.pszTrans);
    e->feed = -1;
    *pp = e;
    pdd->papers.count++;
    return e;
}

PDDPAPER *GetOrAddPaperEntry(PDDDATA *pdd, const char *pszName, int *pOrient)
{
    return FindOrAddPaper(pdd, pszName, pOrient, TRUE);
}

PDDPAPER *FindPaperEntry(PDDDATA *pdd, const char *pszName, int *pOrient)
{
    return FindOrAddPaper(pdd, pszName, pOrient, FALSE);
}
