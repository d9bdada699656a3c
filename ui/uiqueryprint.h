// The spooler's check of a job's DEVMODE before it prints the job.
#pragma once
#include "platform/kernel/plat_types.h"

struct _devicemodeW;
struct _DEVQUERYPRINT_INFO;

// What CheckDevModeFields finds: the first field that fails its test, or QUERYPRINT_OK.
#define QUERYPRINT_OK 0
#define QUERYPRINT_NOT_COLOR_DEVICE 19000   // dmColor 2 on a monochrome printer
#define QUERYPRINT_BAD_DRIVER_EXTRA 19001   // a private part of another size, or a public part too
                                            // short to hold the fields tested
#define QUERYPRINT_BAD_DUPLEX 19002         // dmDuplex not 1, 2 or 3
#define QUERYPRINT_BAD_COLOR 19003          // dmColor not 1 or 2
#define QUERYPRINT_BAD_PRINTQUALITY 19004   // dmPrintQuality negative
#define QUERYPRINT_BAD_COPIES 19005         // dmCopies outside 1 to 9999
#define QUERYPRINT_BAD_SCALE 19006          // dmScale outside 1 to 1000
#define QUERYPRINT_BAD_ORIENTATION 19007    // dmOrientation not 1 or 2
#define QUERYPRINT_BAD_PAPER_SIZE 19010     // a paper width or length given as 0

// The DEVMODE's fields checked in the order of the codes above, read only inside its own
// dmSize + dmDriverExtra; the colour test asks the printer's configuration whether it prints
// colour. A driver DEVMODE's private part may carry the plug-in's data after it.
LONG CheckDevModeFields(const struct _devicemodeW *pdm, HANDLE hPrinter);

// TRUE when the job's DEVMODE passes (or the information carries none); FALSE with the code
// of CheckDevModeFields as the last error when it does not, and with ERROR_INVALID_PARAMETER
// when there is no information. The information's error text is left as it is.
KTQ_DLLEXPORT BOOL WINAPI DevQueryPrintEx(struct _DEVQUERYPRINT_INFO *pInfo);
