// The finishing passes over a parsed description: paper rectangles and page-pixel records.
#pragma once
#include "settings/pdddata.h"

// Turns each paper's corner pairs into origin and extent, filling a missing orientation from
// the other. A paper that cannot be finished (no size, an area missing or holding a 0) keeps
// its values and is reported; the others are finished all the same. TRUE when all were.
BOOL PDD_CalcPapers(PDDDATA *pdd);
// When the description has page-pixel records: gives every finished paper a record for every
// resolution, filling missing values from the paper's areas and the resolution. FALSE when
// a record cannot be added (reported, or marked as lost for want of memory).
BOOL PDD_CheckAndFixPagePixels(PDDDATA *pdd);
// Finds or adds the record of a paper and resolution and sets it: orientation 0 portrait
// (a, b) and landscape (b, a), 1 portrait (a, b), 2 landscape (a, b). NULL when no memory or
// the list is full.
PAGEPIXELS *AddPagePixels(PDDDATA *pdd, PDDITEM *pRes, PDDPAPER *pPaper, int orient, LONG a,
                          LONG b);
// The record of a paper and resolution, or NULL.
PAGEPIXELS *PDD_FindPagePixels(PDDDATA *pdd, const PDDPAPER *pPaper, const PDDITEM *pRes);
