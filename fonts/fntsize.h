// Lengths and sizes the text code shares: the integer length of a vector, the point size of
// a text call, and the font transform applied to one point.
#pragma once
#include "platform/engine/plat_ddifont.h"

struct _PDEV;

// The length of (a, b) rounded up: the smallest r with r² ≥ a² + b², at most 0x7FFFFFFF.
LONG iHipot(LONG a, LONG b);
// A size in 1/100 point rounded to a quarter point; a negative remainder is kept as it is.
LONG RndToQtrPt(LONG lSize);
// The point size of the font of a text call in 1/100 point, rounded to a quarter point and
// scaled for N-up; its exact height through *plHeight. Records the font's character width
// and whether its two scales differ in the PDEV. -1 on failure.
LONG GetPointSize(struct _PDEV *pdev, FONTOBJ *pfo, LONG *plHeight);

// The font transform of one point in notional units: XF_LTOFX gives 28.4, XF_LTOL whole
// pixels. FALSE when the transform fails.
BOOL FNT_Xform(XFORMOBJ *pxo, ULONG iMode, LONG x, LONG y, POINTL *pptl);
// iHipot of the transformed point; FALSE when the transform fails.
BOOL FNT_XformLength(XFORMOBJ *pxo, ULONG iMode, LONG x, LONG y, LONG *plLen);
