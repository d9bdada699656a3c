// Copying DEVMODEs between layouts of other sizes: the spooler's conversions
// (DrvConvertDevMode) and a working DEVMODE copied out into an application's older or smaller
// one. Every copy stays inside the bytes each DEVMODE says it has; the private steps (sections,
// checksums) run only on DEVMODEs that hold a whole private part.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;
struct _devicemodeW;

// Copies the public bytes both public parts have (the smaller dmSize) from the source into the
// destination, which keeps its driver version, sizes and its own public-part version
// (dmSpecVersion); then, between two whole driver DEVMODEs, the private sections, and the
// destination's checksums.
// The bytes that make the destination (its dmDriverExtra and the public bytes copied), or -1
// when either has no version or a public part too short for its own size fields.
LONG ConvertDevmode(const struct _devicemodeW *pdmSrc, struct _devicemodeW *pdmDst);
// The working DEVMODE into the output: whole without a template; else in the template's sizes
// where they are smaller (never more bytes than the template has), its private header and
// section headers written as far as the output holds them, then converted. 1 or 0.
BOOL ConvertDevmodeOut(const PrivateDevmode *pdmWork, const struct _devicemodeW *pdmTemplate,
                       struct _devicemodeW *pdmOut);
// The bytes ConvertDevmodeOut writes for these two; 0 when it would copy nothing.
DWORD ConvertDevmodeOutSize(const PrivateDevmode *pdmWork, const struct _devicemodeW *pdmTemplate);

// What CommonDrvConvertDevmode leaves to its caller.
#define CONVERT_FAILED 0
#define CONVERT_DONE 1
#define CONVERT_FILL_DEFAULTS 2
// The spooler's conversion by mode (CDM_CONVERT, CDM_CONVERT351, CDM_DRIVER_DEFAULT): done, or
// for the driver's defaults the output checked for room and *pcbNeeded set, the defaults left
// to the caller; failed with the thread's last error (ERROR_INSUFFICIENT_BUFFER with the size
// needed in *pcbNeeded, ERROR_INVALID_PARAMETER).
LONG CommonDrvConvertDevmode(LPCWSTR pszPrinterName, const struct _devicemodeW *pdmIn,
                             struct _devicemodeW *pdmOut, LONG *pcbNeeded, DWORD fMode);
KTQ_DLLEXPORT BOOL WINAPI DrvConvertDevMode(LPWSTR pPrinterName, struct _devicemodeW *pdmIn,
                                            struct _devicemodeW *pdmOut, LONG *pcbNeeded, DWORD fMode);
