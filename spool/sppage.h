// The page framing: what each page start and end writes around the application's pages.
// The job and document headers once; the BeginPage of a new sheet side with its paper; the
// page-type comment; the graphics state of each sub-page of an N-up sheet; blank sub-pages
// and blank sides that complete a sheet; sheets inserted from the insert and cover list; a
// new sheet when the tray, bin or paper changes inside one; and at the end the last sheet,
// the back cover and the padding of the sheet count to a bundle size. While a job is
// recorded for reordering the same decisions write the recording's tags.
#pragma once
#include "platform/kernel/plat_types.h"

struct _UMPDDATA;
struct tagPAPERSELINFO;
struct tagIPPINFO;
struct PrivateDevmode;

// The header pass of every page start: the job and document headers the first time, what
// the previous page left open closed, and the next page's header.
void WriteHeaders(_UMPDDATA *dev);
// Closes the page's sub-page and, when the sheet side is full, the side.
void WritePageFooter(_UMPDDATA *dev);
// The end of the job: the last sheet completed, the back cover, the padding.
void FinishLastSheet(_UMPDDATA *dev);
void WriteDocFooter(_UMPDDATA *dev);
void WriteJobFooter(_UMPDDATA *dev);

// TRUE when the paper selection changes the tray, the output bin or the paper (or a custom
// paper's size) of the last side sent.
BOOL ForcedPageEject(const _UMPDDATA *dev, const tagPAPERSELINFO *psi);
// The page type of the current insert on its side, 0 without one.
LONG GetPageType(const _UMPDDATA *dev, const tagPAPERSELINFO *psi);
// The page-type comment for types 1 to 17.
void WritePageType(_UMPDDATA *dev, LONG lType);
// The configuration's select value of a tray or output bin index; 1 when unknown.
LONG GetSafeTraySelect(PrivateDevmode *pdm, LONG iTray);
LONG GetSafeDstTraySelect(PrivateDevmode *pdm, LONG iBin);
