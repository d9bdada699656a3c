// The print-method tables.
#include "layout/laymethod.h"

LONG GetSortingCatagory(LONG lMode)
{
    static const LONG cat[12] = {0, 1, 3, 2, 1, 1, 1, 0, 0, 1, 1, 0};
    return lMode >= 0 && lMode < 12 ? cat[lMode] : 0;
}

SPMETHODATTRIB GetMethodAttrib(LONG lMethod)
{
    // Methods 1 to 24 repeat a row of six in each category: 6k+1 to 6k+6.
    static const SPMETHODATTRIB rows[7] = {
        {0, 0, 0, 3},  // 0
        {1, 0, 0, 3},  // 6k+1
        {0, 1, 0, 2},  // 6k+2
        {2, 0, 1, 3},  // 6k+3
        {1, 1, 1, 2},  // 6k+4
        {1, 1, 1, 0},  // 6k+5
        {0, 2, 1, 1},  // 6k+6
    };
    if (lMethod <= 0 || lMethod >= SP_METHODS)
        return rows[0];
    // Category 1 has its fourth and fifth methods the other way round: 10 has side mode 0 and
    // 11 side mode 2.
    if (lMethod == 10)
        return rows[5];
    if (lMethod == 11)
        return rows[4];
    return rows[(lMethod - 1) % 6 + 1];
}

BOOL IsBlankInsert(LONG lMethod)
{
    return GetMethodAttrib(lMethod).lPrinted == 0;
}

BOOL IsDuplexInsert(LONG lMethod, BOOL fDefault)
{
    return lMethod == 0 ? fDefault : GetMethodAttrib(lMethod).lDuplex != 0;
}

LONG GetPagesNeeded(LONG lMethod, BOOL fNeeded)
{
    SPMETHODATTRIB a = GetMethodAttrib(lMethod);
    return fNeeded ? a.lNeeded : a.lPrinted;
}

LONG GetBackCoverMode(LONG lMethod)
{
    return GetMethodAttrib(lMethod).lSideMode;
}

LONG LookupInsertCatagory(LONG lPaperCode)
{
    static const LONG cat[18] = {0, 1, 2, 4, 3, 1, 2, 4, 3, 1, 2, 4, 3, 1, 2, 4, 3, 5};
    return lPaperCode >= 0 && lPaperCode < 18 ? cat[lPaperCode] : 0;
}

LONG LookupInsertWithDuplex(LONG fDuplex, LONG lCode)
{
    static const LONG duplex[6] = {5, 4, 2, 3, 4, 5};
    static const LONG simplex[6] = {0, 1, 1, 1, 1, 0};
    if (lCode < 0 || lCode > 5)
        return lCode;
    return fDuplex == 1 ? duplex[lCode] : simplex[lCode];
}

LONG CreateInsertTypeFromCat(LONG lCategory, BOOL fDuplex, BOOL fPrinted)
{
    LONG p = fPrinted ? 8 : 0;
    switch (lCategory) {
    case 1: return p + (fDuplex ? 5 : 1);
    case 2: return p + (fDuplex ? 6 : 2);
    case 4: return p + (fDuplex ? 7 : 3);
    case 3: return p + (fDuplex ? 8 : 4);
    case 0:
    case 5: return fPrinted ? 0 : 17;
    default: return 18;
    }
}

namespace {

struct MethodTable {
    LONG paper[4][6];   // paper codes by category, for codes 0 to 5
    LONG policy[4];     // duplex policy by category
    LONG fDefault;      // the default duplex flag
};

const MethodTable kBackCover = {
    {{2, 10, 14, 14, 14, 6}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {2, 10, 14, 14, 14, 6}},
    {2, 0, 1, 2},
    0};
const MethodTable kFrontCover = {
    {{1, 9, 13, 13, 13, 5}, {4, 12, 16, 16, 16, 8}, {1, 9, 13, 13, 13, 5}, {1, 9, 13, 13, 13, 5}},
    {2, 2, 1, 2},
    1};
const MethodTable kInsert = {
    {{3, 11, 15, 15, 15, 7}, {3, 11, 15, 15, 15, 7}, {3, 11, 15, 15, 15, 7}, {3, 11, 15, 15, 15, 7}},
    {2, 1, 1, 2},
    1};

void Select(const MethodTable &t, LONG lPrevious, LONG lReversal, LONG lMode, LONG lCode,
            LONG *plMethod, LONG *plPaperCode, LONG lDuplexMode)
{
    // The methods of category k for codes 0 to 5.
    static const LONG offset[6] = {1, 2, 6, 4, 5, 3};
    LONG k = GetSortingCatagory(lMode);
    BOOL fNotSimplex = lDuplexMode != 1;
    LONG fDuplex = t.fDefault;
    if (t.policy[k] == 0)
        fDuplex = IsDuplexInsert(lPrevious, fNotSimplex);
    else if (t.policy[k] == 1)
        fDuplex = fNotSimplex;
    if (lReversal)
        fDuplex = 1;
    if (!(t.policy[k] == 2 && lReversal == 0))
        lCode = LookupInsertWithDuplex(fDuplex, lCode);
    if (lCode < 0 || lCode > 5) {
        *plMethod = 0;
        *plPaperCode = SP_NO_PAPER_CODE;
        return;
    }
    *plMethod = 6 * k + offset[lCode];
    *plPaperCode = t.paper[k][lCode];
}

LONG DuplexOf(const tagPAPERSELINFO *psi)
{
    return psi ? psi->lDuplexMode : 1;
}

}  // namespace

void CoverPrintMethod(LONG lPrevious, LONG lReversal, LONG lMode, LONG lCode, LONG *plMethod,
                      LONG *plPaperCode, const tagPAPERSELINFO *psi)
{
    Select(kFrontCover, lPrevious, lReversal, lMode, lCode, plMethod, plPaperCode, DuplexOf(psi));
}

void CoverPrintMethodEx(LONG lPrevious, LONG lReversal, LONG lMode, LONG lCode, LONG *plMethod,
                        LONG *plPaperCode, LONG lDuplexMode)
{
    Select(kFrontCover, lPrevious, lReversal, lMode, lCode, plMethod, plPaperCode, lDuplexMode);
}

void InsertPrintMethod(LONG lPrevious, LONG lReversal, LONG lMode, LONG lCode, LONG *plMethod,
                       LONG *plPaperCode, const tagPAPERSELINFO *psi)
{
    Select(kInsert, lPrevious, lReversal, lMode, lCode, plMethod, plPaperCode, DuplexOf(psi));
}

void BackCoverMethod(LONG lPrevious, LONG lReversal, LONG lMode, LONG lCode, LONG *plMethod,
                     LONG *plPaperCode, const tagPAPERSELINFO *psi)
{
    Select(kBackCover, lPrevious, lReversal, lMode, lCode, plMethod, plPaperCode, DuplexOf(psi));
}
