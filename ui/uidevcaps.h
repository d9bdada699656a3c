// An application's DeviceCapabilities queries, answered from the working DEVMODE of the
// printer and its configuration after the plug-in had its say.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;
struct _devicemodeW;

// The pages-per-sheet counts DC_NUP reports.
#define DEVCAPS_NUP_COUNT 6

// A capability's answer for the printer, with the DEVMODE an application gives (or NULL for
// the printer's defaults): a count, a size, a flag or a packed pair; (DWORD)-1 for a
// capability the printer does not answer, and for every capability when the printer has no
// defaults. With an output, a list capability writes at most as many entries as its answer
// counts; the caller sizes the output from the answer of a call without one.
KTQ_DLLEXPORT DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, LPWSTR pDeviceName, WORD iDevCap,
                                                 LPVOID pvOutput, struct _devicemodeW *pDevMode);

// DC_MINEXTENT or DC_MAXEXTENT: the smallest (largest) width and length of the spooler's forms
// that are papers of the printer, packed as length / 100 in the high word and width / 100 in
// the low word (0.1 mm); 0 when no form is one of its papers.
DWORD CalcMinMaxExtent(PrivateDevmode *pdm, HANDLE hPrinter, WORD iDevCap);
// The pages-per-sheet counts into the output when there is one; DEVCAPS_NUP_COUNT.
LONG GetNupList(PrivateDevmode *pdm, DWORD *pOutput);
// The printer's pages per minute; -1 when its description gives none.
LONG GetPagesPerMinute(PrivateDevmode *pdm);
// No printer personality is reported: -1.
LONG GetPersonality(PrivateDevmode *pdm);
