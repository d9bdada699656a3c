// Print methods of covers and inserted sheets: which physical action a front cover, back
// cover or insert needs for a spool-side layout mode, a duplex setting and a cover or insert
// code. The layout's cover sizing and the spool side's insert list and reordering share them.
#pragma once
#include "platform/kernel/plat_types.h"

struct tagPAPERSELINFO;

#define LAY_METHODS 25          // print methods 0 to 24
#define LAY_NO_PAPERCODE 18     // paper code of an unknown cover or insert code

// Side modes: which sides of an inserted sheet carry printed pages.
#define LAYSIDE_BACK 0
#define LAYSIDE_BOTH 1
#define LAYSIDE_FRONT 2
#define LAYSIDE_NEITHER 3

struct LAYMETHODATTR {
    LONG cNeeded;     // pages the method takes from the job
    LONG cPrinted;    // pages it prints
    LONG fDuplex;
    LONG lSideMode;   // LAYSIDE_*
};

// The sorting category 0 to 3 of a layout mode; 0 for modes outside 0 to 11.
LONG GetSortingCatagory(LONG layoutMode);
// The attributes of a method; FALSE (and the attributes of method 0) outside 0 to 24.
BOOL GetMethodAttrib(LONG method, LAYMETHODATTR *pAttr);
BOOL IsBlankInsert(LONG method);
// The duplex attribute of a method, or the default for method 0.
BOOL IsDuplexInsert(LONG method, BOOL fDefault);
// Pages needed when fNeeded, else pages printed.
LONG GetPagesNeeded(LONG method, BOOL fNeeded);
LONG GetBackCoverMode(LONG method);
// A code 0 to 5 remapped for a duplex (1) or simplex (other) sheet; other codes unchanged.
LONG LookupInsertWithDuplex(LONG duplexFlag, LONG code);

// Method and paper code of a front cover, insert or back cover: from the previous method,
// the reversal bits of the layout word, the layout mode, the cover or insert code and whether
// the paper selection prints both sides. An unknown code gives method 0 and paper code 18.
void CoverPrintMethodEx(LONG prevMethod, LONG reversal, LONG layoutMode, LONG code,
                        LONG duplexMode, LONG *pMethod, LONG *pPaperCode);
// The same for a paper selection; a NULL selection counts as simplex.
void CoverPrintMethod(LONG prevMethod, LONG reversal, LONG layoutMode, LONG code, LONG *pMethod,
                      LONG *pPaperCode, const tagPAPERSELINFO *psi);
void InsertPrintMethod(LONG prevMethod, LONG reversal, LONG layoutMode, LONG code, LONG *pMethod,
                       LONG *pPaperCode, const tagPAPERSELINFO *psi);
void BackCoverMethod(LONG prevMethod, LONG reversal, LONG layoutMode, LONG code, LONG *pMethod,
                     LONG *pPaperCode, const tagPAPERSELINFO *psi);
// The insert and back-cover methods with the duplex mode given directly.
void InsertPrintMethodEx(LONG prevMethod, LONG reversal, LONG layoutMode, LONG code,
                         LONG duplexMode, LONG *pMethod, LONG *pPaperCode);
void BackCoverMethodEx(LONG prevMethod, LONG reversal, LONG layoutMode, LONG code,
                       LONG duplexMode, LONG *pMethod, LONG *pPaperCode);
