// The stretcher table of a job (one of three, by the PDL kind of the settings) and the choice
// of a stretcher for a call.
#pragma once
#include "raster/rscache.h"

struct StretcherRow {
    LONG lBpp;           // source bits per pixel
    LONG lCompression;   // 0 none, 1 8-bit run length
    BOOL fBlackWhite;    // 1-bit rows: for sources whose two colours are black and white
    PFN_STRETCHER pfnStretch;
    PFN_STRETCHER pfnSameSize;  // NULL in the static tables: the stretch function
    PFN_STRETCHER pfnWide;      // likewise
};

struct StretcherTable {
    DWORD cRows;
    StretcherRow aRows[1];  // cRows of them
};

// Picks the job's table into the PDEV, its empty columns filled with the row's stretch
// function; FALSE for a PDL kind without a table or when no memory is left.
BOOL DIBFUNC_InitTable(PDEV *pdev);
void DIBFUNC_FreeTable(PDEV *pdev);

// The source format's bits per pixel and compression (BMF2Depth, BMF2Comp); 0 outside 1..8.
LONG RsFormatDepth(ULONG iBitmapFormat);
LONG RsFormatCompression(ULONG iBitmapFormat);

// 1 when the source has no palette, or when its first two entries are each pure black or
// pure white (entries it lacks count as black).
BOOL IsBlackAndWhite(const StretchInfo *psi);
// Sets the PDEV's stretcher for the call from the job's table: the wide column for
// enlargements of more than about 3.3 times, the same-size column for a same-size image from
// source x 0, else the stretch column. 1 when a row matched, 0 when NullStretcher was chosen.
BOOL GetStretcher(PDEV *pdev, StretchInfo *psi);
