// Transfer tables of monochrome output: three 256-byte tables that turn an RGB colour into one
// grey byte, grey = R[red] + G[green] + B[blue], shaped by the settings' gamma or lightness.
// They take no device context: the graphics module keeps them in its PDEV, the spool-side
// module in its job context.
#pragma once
#include "platform/kernel/platform.h"

struct PrivateDevmode;

#define XFER_TABLE_SIZE 256
#define XFER_BLOCK_SIZE (3 * XFER_TABLE_SIZE)  // R, G and B at 0, 256 and 512 of one block

// The weights of red, green and blue, and their logarithms (1000 log10 of each).
#define XFER_WEIGHT_RED 0.3001f
#define XFER_WEIGHT_GREEN 0.59001f
#define XFER_WEIGHT_BLUE 0.11f
#define XFER_LOGWEIGHT_RED (-523)
#define XFER_LOGWEIGHT_GREEN (-229)
#define XFER_LOGWEIGHT_BLUE (-959)

// 1000 log10(k) rounded for k from 1 to 255 (entry 77 is 1887); entry 0 is never read: the
// gamma computation puts the table's own weight logarithm in its place.
extern const LONG LOG10TBL[XFER_TABLE_SIZE];

// Frees any old block of the three pointers, then allocates one zero-filled block of the
// three tables and points them at it; FALSE (pointers NULL) when no memory is left.
BOOL AllocXfers(BYTE **ppR, BYTE **ppG, BYTE **ppB);
// Frees the block and clears the three pointers; nothing when there is none.
void FreeXfers(BYTE **ppR, BYTE **ppG, BYTE **ppB);

// Fills the tables from the settings: the gamma when it is above 0, else the lightness of the
// all-objects colour block. FALSE only when a table is NULL.
BOOL InitializeXfers(const PrivateDevmode *pdm, BYTE *pR, BYTE *pG, BYTE *pB);
// The plain weighting: table[i] = SetXferValue(i, weight).
void SetDefaultXfers(BYTE *pR, BYTE *pG, BYTE *pB);
// Lightness level from -100 (dark) to 100 (light), clamped; FALSE for 0, which changes nothing.
BOOL ComputeLightness(LONG level, BYTE *pR, BYTE *pG, BYTE *pB);
// Gamma in thousandths; FALSE for a gamma of 0 or below, which changes nothing.
BOOL ComputeGamma(LONG gamma, BYTE *pR, BYTE *pG, BYTE *pB);
// Entries 1 to 255 of one table for a gamma above 0 and the table's weight logarithm.
void GammaCorrection(LONG gamma, BYTE *pTable, LONG logWeight);

// floor(i x w + 0.5) in single precision.
BYTE SetXferValue(LONG i, FLOAT w);
// A lightness level as a shift of grey levels: level / 200 x 255.
FLOAT ComputeLevel(LONG level);
// One entry darkened or lightened by a shift x (from ComputeLevel) under the weight w.
BYTE Darken(LONG i, FLOAT w, FLOAT x);
BYTE Lighten(LONG i, FLOAT w, FLOAT x);

// The grey level of a colour 0x00BBGGRR through the three tables (saturated at 255).
BYTE XferGrayLevel(const BYTE *pR, const BYTE *pG, const BYTE *pB, ULONG colour);
