// Print methods of covers and inserted sheets.
#include "layout/laymethod.h"

#include "layout/laygeom.h"
#include "layout/laystate.h"

LONG GetSortingCatagory(LONG layoutMode)
{
    static const LONG s_Cat[LAYMODE_COUNT] = {0, 1, 3, 2, 1, 1, 1, 0, 0, 1, 1, 0};
    return layoutMode >= 0 && layoutMode < LAYMODE_COUNT ? s_Cat[layoutMode] : 0;
}

// {needed, printed, duplex, side mode} by method.
static const LAYMETHODATTR s_Attr[LAY_METHODS] = {
    {0, 0, 0, 3},                                            // 0
    {1, 0, 0, 3}, {0, 1, 0, 2}, {2, 0, 1, 3}, {1, 1, 1, 2},  // 1 to 4
    {1, 1, 1, 0}, {0, 2, 1, 1},                              // 5, 6
    {1, 0, 0, 3}, {0, 1, 0, 2}, {2, 0, 1, 3}, {1, 1, 1, 0},  // 7 to 10
    {1, 1, 1, 2}, {0, 2, 1, 1},                              // 11, 12
    {1, 0, 0, 3}, {0, 1, 0, 2}, {2, 0, 1, 3}, {1, 1, 1, 2},  // 13 to 16
    {1, 1, 1, 0}, {0, 2, 1, 1},                              // 17, 18
    {1, 0, 0, 3}, {0, 1, 0, 2}, {2, 0, 1, 3}, {1, 1, 1, 2},  // 19 to 22
    {1, 1, 1, 0}, {0, 2, 1, 1},                              // 23, 24
};

BOOL GetMethodAttrib(LONG method, LAYMETHODATTR *pAttr)
{
    const BOOL ok = method >= 0 && method < LAY_METHODS;
    *pAttr = s_Attr[ok ? method : 0];
    return ok;
}

BOOL IsBlankInsert(LONG method)
{
    LAYMETHODATTR a;
    GetMethodAttrib(method, &a);
    return a.cPrinted == 0;
}

BOOL IsDuplexInsert(LONG method, BOOL fDefault)
{
    if (method == 0)
        return fDefault;
    LAYMETHODATTR a;
    GetMethodAttrib(method, &a);
    return a.fDuplex != 0;
}

LONG GetPagesNeeded(LONG method, BOOL fNeeded)
{
    LAYMETHODATTR a;
    GetMethodAttrib(method, &a);
    return fNeeded ? a.cNeeded : a.cPrinted;
}

LONG GetBackCoverMode(LONG method)
{
    LAYMETHODATTR a;
    GetMethodAttrib(method, &a);
    return a.lSideMode;
}

LONG LookupInsertWithDuplex(LONG duplexFlag, LONG code)
{
    static const LONG s_Duplex[6] = {5, 4, 2, 3, 4, 5};
    static const LONG s_Simplex[6] = {0, 1, 1, 1, 1, 0};
    if (code < 0 || code > 5)
        return code;
    return duplexFlag == 1 ? s_Duplex[code] : s_Simplex[code];
}

// One family of method tables: the paper codes of codes 0 to 5 by sorting category, the
// duplex policy by category (0 the previous method's duplex, 1 the selection's, 2 the
// default) and the default duplex flag.
struct MethodTable {
    BYTE abPaperCode[4][6];
    BYTE abPolicy[4];
    LONG fDefault;
};

static const MethodTable s_BackCover = {
    {{2, 10, 14, 14, 14, 6}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {2, 10, 14, 14, 14, 6}},
    {2, 0, 1, 2}, 0};
static const MethodTable s_FrontCover = {
    {{1, 9, 13, 13, 13, 5}, {4, 12, 16, 16, 16, 8}, {1, 9, 13, 13, 13, 5}, {1, 9, 13, 13, 13, 5}},
    {2, 2, 1, 2}, 1};
static const MethodTable s_Insert = {
    {{3, 11, 15, 15, 15, 7}, {3, 11, 15, 15, 15, 7}, {3, 11, 15, 15, 15, 7}, {3, 11, 15, 15, 15, 7}},
    {2, 1, 1, 2}, 1};

// The method of code c in category k: 6k + 1, 6k + 2, 6k + 6, 6k + 4, 6k + 5, 6k + 3.
static const LONG s_MethodOfCode[6] = {1, 2, 6, 4, 5, 3};

static void SelectMethod(const MethodTable &t, LONG prevMethod, LONG reversal, LONG layoutMode,
                         LONG code, BOOL fSelDuplex, LONG *pMethod, LONG *pPaperCode)
{
    const LONG k = GetSortingCatagory(layoutMode);
    const LONG policy = t.abPolicy[k];
    LONG duplex = t.fDefault;
    if (policy == 0)
        duplex = IsDuplexInsert(prevMethod, fSelDuplex);
    else if (policy == 1)
        duplex = fSelDuplex;
    if (reversal)
        duplex = 1;
    if (policy != 2 || reversal)
        code = LookupInsertWithDuplex(duplex, code);
    if (code < 0 || code > 5) {
        *pMethod = 0;
        *pPaperCode = LAY_NO_PAPERCODE;
        return;
    }
    *pMethod = 6 * k + s_MethodOfCode[code];
    *pPaperCode = t.abPaperCode[k][code];
}

static BOOL SelectionDuplex(const tagPAPERSELINFO *psi)
{
    return psi && LayIsDuplex(psi->lDuplex);
}

void CoverPrintMethodEx(LONG prevMethod, LONG reversal, LONG layoutMode, LONG code,
                        LONG duplexMode, LONG *pMethod, LONG *pPaperCode)
{
    SelectMethod(s_FrontCover, prevMethod, reversal, layoutMode, code, LayIsDuplex(duplexMode),
                 pMethod, pPaperCode);
}

void CoverPrintMethod(LONG prevMethod, LONG reversal, LONG layoutMode, LONG code, LONG *pMethod,
                      LONG *pPaperCode, const tagPAPERSELINFO *psi)
{
    SelectMethod(s_FrontCover, prevMethod, reversal, layoutMode, code, SelectionDuplex(psi),
                 pMethod, pPaperCode);
}

void InsertPrintMethodEx(LONG prevMethod, LONG reversal, LONG layoutMode, LONG code,
                         LONG duplexMode, LONG *pMethod, LONG *pPaperCode)
{
    SelectMethod(s_Insert, prevMethod, reversal, layoutMode, code, LayIsDuplex(duplexMode),
                 pMethod, pPaperCode);
}

void InsertPrintMethod(LONG prevMethod, LONG reversal, LONG layoutMode, LONG code, LONG *pMethod,
                       LONG *pPaperCode, const tagPAPERSELINFO *psi)
{
    SelectMethod(s_Insert, prevMethod, reversal, layoutMode, code, SelectionDuplex(psi), pMethod,
                 pPaperCode);
}

void BackCoverMethodEx(LONG prevMethod, LONG reversal, LONG layoutMode, LONG code,
                       LONG duplexMode, LONG *pMethod, LONG *pPaperCode)
{
    SelectMethod(s_BackCover, prevMethod, reversal, layoutMode, code, LayIsDuplex(duplexMode),
                 pMethod, pPaperCode);
}

void BackCoverMethod(LONG prevMethod, LONG reversal, LONG layoutMode, LONG code, LONG *pMethod,
                     LONG *pPaperCode, const tagPAPERSELINFO *psi)
{
    SelectMethod(s_BackCover, prevMethod, reversal, layoutMode, code, SelectionDuplex(psi),
                 pMethod, pPaperCode);
}
