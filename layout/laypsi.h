// The paper selection of a page: its paper and the paper of the sheet, duplex, trays and bin,
// and the orientations the settings ask for.
#pragma once
#include "layout/laystate.h"

// The unknown selection: both papers, the first four orientations, duplex, tray and bin -1.
void SetPaperInfoToUnknown(tagPAPERSELINFO *psi);
// A forced duplex as a duplex mode: 0 to 3 as they are; 4 by the paper's feed (3 when it is
// fed short edge first, 0, else 2).
LONG CalcDuplexMode(LONG forcedDuplex, LONG feed);
// The output paper of a detail for a fit mode (0 the page's own paper, 1 the given paper,
// 2 the booklet sheet of twice the page's width, 3 the page's own paper); fit modes 1 and 2
// take the given custom slot. FALSE when the paper or a booklet sheet for it is not there.
BOOL UpdatePaperDtl(const LAYDEV *dev, tagPAPERDETAIL *pDetail, LONG fitMode, LONG iPaper, LONG slot);
// The paper selection of the current page from the settings and the overrides (NULL: all
// zero). FALSE when its paper cannot be laid out.
BOOL InitPSI(const LAYDEV *dev, tagPAPERSELINFO *psi, const LayoutOverrides *pov);
