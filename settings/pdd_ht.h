// Printer description statements about halftoning: driver halftones (built-in and custom
// matrices), printer dithers, the shared default and the dithering flags.
#pragma once
#include "settings/pdddata.h"

#define PDD_HTMAXSIDE 256     // a custom halftone matrix is at most 256 x 256

int PDDKey_DriverDither(PDDDATA *pdd, const char *pszKeyword);
int PDDKey_CustomDriverDither(PDDDATA *pdd, const char *pszKeyword);
int PDDKey_DefaultDriverDither(PDDDATA *pdd, const char *pszKeyword);
int PDDKey_PrinterDither(PDDDATA *pdd, const char *pszKeyword);
int PDDKey_DefaultPrinterDither(PDDDATA *pdd, const char *pszKeyword);
int PDDKey_Dithering(PDDDATA *pdd, const char *pszKeyword);
int PDDKey_DefaultDithering(PDDDATA *pdd, const char *pszKeyword);
