// Readers of single values of the configuration for the interface module: the language and
// emulation, font defaults, throughput, the custom size limits, and the rules that need no
// configuration (the custom paper number, the default halftone pattern size). Each gives its
// neutral value, 0, without a configuration.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// DMEMU_COLOR when the language level is a colour level, else 0.
LONG IsColorDevice(PrivateDevmode *pdm);
// The emulation word: the language level with bits 12 and 13 cleared, and DMEMU_RENDERER when
// the configuration names a renderer module.
LONG GetDefaultEmulation(PrivateDevmode *pdm);
// The default font size in points (8 bits).
LONG GetDefaultFontSize(PrivateDevmode *pdm);
// Pages per minute, from the configuration the DEVMODE has attached as it is.
LONG GetPrintRate(PrivateDevmode *pdm);
// The default entry of the font mapping list. A configuration that lists none gives 4
// (suppress) when the DEVMODE's emulation word, the renderer bit aside, is GDI printing, else 0.
LONG GetDefaultFontMapping(PrivateDevmode *pdm);
// The default entry of the download method list; 0 when it lists none.
LONG GetDefaultDownloadMethod(PrivateDevmode *pdm);

// Which custom size record GetCustPaperLimits reads.
#define CUSTSIZE_PAPER 0          // any kind other than the two below
#define CUSTSIZE_PRINT 1
#define CUSTSIZE_COVER 2
// The limits and default of a custom size (1/720 inch) into the outputs that are not NULL;
// all 0 when the description declared no such size. 1, or 0 (outputs untouched) without a
// configuration.
BOOL GetCustPaperLimits(PrivateDevmode *pdm, LONG kind, LONG *pMinWidth, LONG *pMinLength,
                        LONG *pMaxWidth, LONG *pMaxLength, LONG *pDefWidth, LONG *pDefLength);

// 1 for the custom paper's number (the low 16 bits of id are 256).
BOOL IsCustomPaperID(LONG id);
// The monochrome halftone pattern size for a resolution: 3 to 15 by the smaller of the two,
// 2 less when fReduce is set.
LONG PickDefaultHTPatSize(LONG xdpi, LONG ydpi, BOOL fReduce);
// The spooler's printer-data read.
DWORD NTGetPrinterData(HANDLE hPrinter, LPCWSTR pszValueName, LPDWORD pdwType, LPBYTE pData,
                       DWORD cbData, LPDWORD pcbNeeded);
