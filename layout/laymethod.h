// The fixed tables behind covers and inserted sheets: the sorting category of a layout mode,
// the attributes of a print method, the insert category of a paper code, the page type of an
// insert, and the selection of a print method for a front cover, a back cover or an insert.
// The layout engine sizes cover sheets with them and the spool side lists inserts and
// reorders jobs with them, so both modules carry the same tables.
#pragma once
#include "layout/lyrecords.h"

#define SP_METHODS 25               // print methods 0 to 24
#define SP_NO_PAPER_CODE 18         // the paper code of an unknown code

// 0 to 3 by layout mode (modes above 11 give 0).
LONG GetSortingCatagory(LONG lMode);

struct SPMETHODATTRIB {
    LONG lNeeded;                   // pages needed
    LONG lPrinted;                  // pages printed
    LONG lDuplex;                   // 1 for a duplex method
    LONG lSideMode;                 // 0 back only, 1 both, 2 front only, 3 neither printed
};
// The attributes of a method; method 0's for a method outside 0 to 24.
SPMETHODATTRIB GetMethodAttrib(LONG lMethod);
BOOL IsBlankInsert(LONG lMethod);
// The duplex column of the method, or fDefault for method 0.
BOOL IsDuplexInsert(LONG lMethod, BOOL fDefault);
// Pages needed when fNeeded, else pages printed.
LONG GetPagesNeeded(LONG lMethod, BOOL fNeeded);
// The method's side mode, also the back-cover search mode of the reordering.
LONG GetBackCoverMode(LONG lMethod);

// 0 to 5 by paper code (codes outside 0 to 17 count as 0).
LONG LookupInsertCatagory(LONG lPaperCode);
// Codes 0 to 5 remapped for duplex (fDuplex 1) or simplex; other codes unchanged.
LONG LookupInsertWithDuplex(LONG fDuplex, LONG lCode);
// The page type 0 to 18 of an insert's category, duplex flag and printed side.
LONG CreateInsertTypeFromCat(LONG lCategory, BOOL fDuplex, BOOL fPrinted);

// Method selection from a table's row for the layout mode's sorting category: the previous
// method (for the duplex policy that asks it), the layout word's reversal bits, the layout
// mode, a cover or insert code, and the paper selection (NULL counts as simplex). The method
// is 0 and the paper code SP_NO_PAPER_CODE when the code matches no entry.
void CoverPrintMethod(LONG lPrevious, LONG lReversal, LONG lMode, LONG lCode, LONG *plMethod,
                      LONG *plPaperCode, const tagPAPERSELINFO *psi);
// The same with the paper selection's duplex mode given directly.
void CoverPrintMethodEx(LONG lPrevious, LONG lReversal, LONG lMode, LONG lCode, LONG *plMethod,
                        LONG *plPaperCode, LONG lDuplexMode);
void InsertPrintMethod(LONG lPrevious, LONG lReversal, LONG lMode, LONG lCode, LONG *plMethod,
                       LONG *plPaperCode, const tagPAPERSELINFO *psi);
void BackCoverMethod(LONG lPrevious, LONG lReversal, LONG lMode, LONG lCode, LONG *plMethod,
                     LONG *plPaperCode, const tagPAPERSELINFO *psi);
