// The working DEVMODE of a job or a dialog: the printer's defaults with what an application's
// DEVMODE may change of them. Its public fields are taken when the printer supports them and
// their values pass their checks; its private sections when it is this model's DEVMODE of this
// driver version. An application's DEVMODE is outside input: it is read only inside its own
// dmSize + dmDriverExtra, and a DEVMODE whose public part is not the current one (dmSize 220,
// version 0x401) contributes nothing.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;
struct _devicemodeW;

// What the public merge found: [0] the merged resolution's index, [1] the merged paper's
// index in the printer's lists; -1 when nothing was merged.
typedef LONG MergeDependencies[2];

// The kinds of working DEVMODE.
#define INPUTDM_PUBLIC 1   // the public merge only
#define INPUTDM_FULL 2     // public and private merge (what every caller asks for)

// The public-part version (dmSpecVersion) that a DEVMODE's public size stands for: 0x320 for
// 188 bytes, 0x400 for 212, 0x401 for 220, else its own dmSpecVersion; 0 for NULL.
WORD CheckDevmodeVersion(const struct _devicemodeW *pdm);

// The working DEVMODE for an application's DEVMODE (or none) on a printer: a new block the
// caller frees with ENV_FreeDevmode, its checksums set; NULL when the printer has no defaults,
// its name is neither the defaults' printer name nor their model name, or a list of the
// printer's that a field is checked against cannot be had (ERROR_NOT_ENOUGH_MEMORY).
PrivateDevmode *ENV_CreateInputDMExt(struct _devicemodeW *pdmApp, HANDLE hPrinter, LPCWSTR pszPrinterName,
                                     LONG kind, LPCWSTR pszPath);
// The printer's defaults with the public merge applied; NULL as above.
PrivateDevmode *ENV_CreateInputDM(struct _devicemodeW *pdmApp, HANDLE hPrinter, LPCWSTR pszPrinterName,
                                  LPCWSTR pszPath, MergeDependencies deps);
// 1 when the DEVMODE's printer name (its long name when it has one) is the name, without regard
// to case, or its model name is the name exactly.
BOOL ENV_ValidDeviceName(const PrivateDevmode *pdm, LPCWSTR pszPrinterName);
// Merges the application's supported public fields with their checks into the working
// DEVMODE (whose dmFields stays as it is); a dmCopies below 1 is first set to 1 in the
// application's DEVMODE. 1, or 0 when it merged nothing (no DEVMODE, or not a current one) or
// stopped because a list it checks against could not be had (ERROR_NOT_ENOUGH_MEMORY; the
// fields before it are merged). An empty list merges nothing for its field.
BOOL ENV_MergePublicDM(struct _devicemodeW *pdmApp, PrivateDevmode *pdmWork, MergeDependencies deps);
// The rest of a full merge: for an application's DEVMODE of this model and driver version its
// private sections and plug-in data; for any application DEVMODE that was merged, the private
// fields that follow the public ones (resolution, paper, feed and tray indexes); then every
// checksum.
void ENV_MergePrivateDM(struct _devicemodeW *pdmApp, PrivateDevmode *pdmWork, LONG kind,
                        const MergeDependencies deps);
// 1 when some paper's display name begins with the first cch characters of the name.
BOOL ValidFormName(HGLOBAL hCfg, LPCWSTR pszName, LONG cch);
// The resolution index, the paper feed, paper index and tray index from the merged fields.
void ENV_SetPrivateDMDependencies(PrivateDevmode *pdm, const MergeDependencies deps);
void InitPrivateDMSettings(MergeDependencies deps);
