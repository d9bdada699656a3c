// What the text code calls of code that is not built yet. Each function stands in for one of
// another subsystem and is replaced by a call of that code when it exists; its comment says
// what it does until then.
#pragma once
#include "platform/kernel/plat_types.h"

struct _PDEV;

// SEAM: the downloaded-font memory budget (CfgGetDLPrinterMemory of the graphics-side
// configuration readers): the configuration's environment entry "PrinterMemory" as a decimal
// number, 0xFFFFFFFF (no budget) when it is missing or 0. Read here until that code exists.
DWORD FntDLPrinterMemory(struct _PDEV *pdev);
// SEAM: the device face that the printer's "TTSubstTable" names for a TrueType family
// (CurrentTrueTypeSubstTable and FindTrueTypeSubst of the graphics-side readers), at most
// cchDevice - 1 characters into pwszDevice; FALSE when there is no table or no entry. Read
// here until that code exists, walking the value's whole 128-byte records only.
BOOL FntFindTrueTypeSubst(struct _PDEV *pdev, LPCWSTR pwszFamily, LPWSTR pwszDevice, DWORD cchDevice);

// SEAM: the layout engine's N-up state that only text reads: the quadrant of the negated
// rotation of the current sub-page (GetQuadrant), whether that rotation's quadrant is odd,
// and the layout state's scale base. Until the layout engine exists N-up is off: quadrant 0,
// no rotation, base 1000. (The scaled widths and the sub-page scales are the raster code's
// stand-ins, raster/rslayout.h.)
WORD FntNupQuadrant(struct _PDEV *pdev);
BOOL FntNupRotated(struct _PDEV *pdev);
LONG FntScaleBase(struct _PDEV *pdev);
