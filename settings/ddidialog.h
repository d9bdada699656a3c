// The end of a plug-in's property-sheet session (DDISetDialogResult, settings/ddiexport.h):
// the DEVMODE the pages edited is copied back into its copy-back target and stored as the
// printer's default as its dialog state asks. The copy-back target is registered with its size
// by whoever sets it, so that a result is only ever copied into a live DEVMODE that holds it.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// Bits of the dialog state (416).
#define DDIDLG_ACCEPTED 0x0001u
#define DDIDLG_APPLIED 0x0002u      // a cancel keeps 2 when it is set
#define DDIDLG_STORE 0x8000u        // store the result as the printer's default
// States DDISetDialogResult leaves.
#define DDIDLG_STATE_CANCELLED 0
#define DDIDLG_STATE_APPLIED 1
#define DDIDLG_STATE_KEPT 3
// Dialog results.
#define DDIDLG_CANCEL 0
#define DDIDLG_APPLY 1
#define DDIDLG_KEEP 2

// How many copy-back targets can be registered at once in a module.
#define DDI_COPYBACK_MAX 16

// Makes pTarget, a DEVMODE of cbTarget bytes, the copy-back target of pdm (its 668); FALSE,
// with 668 cleared, for a NULL argument or when the table is full. A target already
// registered for pdm is replaced.
BOOL DDIAttachCopyBack(PrivateDevmode *pdm, PrivateDevmode *pTarget, DWORD cbTarget);
// The copy-back target registered for pdm when its 668 still names it, with the size it was
// registered with in *pcbTarget; NULL and 0 otherwise.
PrivateDevmode *DDIGetCopyBack(const PrivateDevmode *pdm, DWORD *pcbTarget);
// Clears pdm's copy-back target and forgets it; nothing for NULL.
void DDIDetachCopyBack(PrivateDevmode *pdm);

// At the module's process detach: the table's lock, when it was made, is deleted and the table
// forgotten.
void DDIDialogDetach(void);

// Stores the DEVMODE as the default of the printer whose handle it carries (620); 1 or 0.
BOOL SetPrinterEnviron(PrivateDevmode *pdm);
