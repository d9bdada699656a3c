// Paper sizes from the process configuration: dimensions and printable area in 1/720 inch,
// the page size in device pixels, the paper of a size, and the custom sizes' margins.
#pragma once
#include "platform/kernel/plat_types.h"
#include "settings/cfginfo.h"

struct PrivateDevmode;

// Size, printable area and feed value of one paper, in 1/720 inch.
struct CFGPAPERDIMS {
    LONG lWidth;
    LONG lLength;
    LONG lPrintWidth;
    LONG lPrintLength;
    LONG lLeft;
    LONG lTop;
    LONG lFeed;
};

struct PaperRecord;

// Record r of the paper records of a locked configuration (portrait records 0 to P - 1, then
// the landscape ones); FALSE when it does not lie inside the section or its block.
BOOL CfgReadPaperRecord(const CfgInfo *pCfg, LONG r, PaperRecord *pRec);

// The dimensions of paper i of a locked configuration for an orientation (2 landscape): its
// portrait record, or its landscape one for orientation 2 when the block holds them; the
// full-bleed area when the DEVMODE asks for full bleed. A custom paper takes the DEVMODE's
// custom size, each half first set from the paper's record where it is 0, and the custom
// paper's margins. FALSE when i is outside the papers or its record cannot be read.
BOOL CfgPaperDims(const CfgInfo *pCfg, PrivateDevmode *pdm, LONG i, LONG orientation,
                  CFGPAPERDIMS *pDims);

// Size and printable area of paper i for an orientation (2 landscape); any output may be
// NULL. 1, or 0 when there is no configuration or i is outside the papers.
BOOL GetPaperDimensionsEx(PrivateDevmode *pdm, LONG i, LONG *pWidth, LONG *pLength,
                          LONG *pPrintWidth, LONG *pPrintLength, LONG *pLeft, LONG *pTop,
                          LONG orientation);
// The page size of paper i in device pixels at the DEVMODE's resolution; at least one output.
BOOL GetPaperPixels(PrivateDevmode *pdm, LONG i, LONG *pX, LONG *pY, LONG orientation);
// The first paper (not custom) whose size in 0.1 mm lies within the tolerance; -1 for none.
LONG GetPaperIndexFromLengthAndWidthEx(PrivateDevmode *pdm, LONG width, LONG length,
                                       LONG tolerance);
// Margins of a custom size (1 print size, 2 cover, else the custom paper); 1 or 0.
BOOL GetCustPaperMargins(PrivateDevmode *pdm, LONG kind, LONG *pLeft, LONG *pTop, LONG *pRight,
                         LONG *pBottom);
