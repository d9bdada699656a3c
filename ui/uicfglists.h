// Readers of the configuration's paper, tray and resolution lists for the interface module,
// and copies of whole sections. Each list reader makes the DEVMODE's configuration current,
// fills the outputs that are not NULL with at most cMax entries (the entries the caller's
// outputs hold: the list may have changed since the caller asked for its count) and returns
// the list's count (16-bit); 0 without a configuration.
#pragma once
#include "platform/kernel/plat_types.h"
#include "platform/spooler/plat_spool.h"
#include "settings/cfginfo.h"

struct PrivateDevmode;

// Characters of a paper name slot and of a tray name slot.
#define PAPERNAME_SLOT 64
#define BINNAME_SLOT 24

// Papers: their Windows paper numbers; width and length pairs (1/720 inch) of the portrait
// records, the DEVMODE's custom size for the custom paper; display names in slots of
// PAPERNAME_SLOT characters; the default paper.
WORD GetPaperList(PrivateDevmode *pdm, SHORT *pIds, LONG *pSizes, LPWSTR pNames, LONG *pDefault,
                  LONG cMax);
// Trays: their Windows bin numbers; display names in slots of BINNAME_SLOT characters; the
// default tray.
WORD GetBinList(PrivateDevmode *pdm, SHORT *pIds, LPWSTR pNames, LONG *pDefault, LONG cMax);
// Resolutions: x and y dots per inch pairs; the display names as the section holds them
// (entries of its own entry size, back to back); the default resolution.
WORD GetResList(PrivateDevmode *pdm, LONG *pResolutions, LPWSTR pNames, LONG *pDefault, LONG cMax);
// The first tray with that Windows bin number; 0 when none has it.
LONG GetTrayIndex(PrivateDevmode *pdm, LONG binId);
// The paper whose display name is the form's name exactly; -1 for none.
LONG FormSupportedOnPrinter(HGLOBAL hCfg, const FORM_INFO_1W *pForm);

// On a locked configuration (the caller holds it across sizing and copying):
// section k's whole data (its length) into the buffer; 0 for a section number outside 0 to
// 52, a NULL argument or a block that cannot be locked.
BOOL CopySectionToBuf(const CfgInfo *pCfg, LONG k, LPVOID pBuffer);
// cb bytes of a block (never more than it holds); 0 when it cannot be locked.
BOOL CopyHandleToBuf(LPVOID pBuffer, HGLOBAL hBlock, LONG cb);
// Every entry of section k into its own zero-filled slot of cbSlot bytes, cut to the slot (an
// entry that fills its slot has no terminator); 0 as CopySectionToBuf.
BOOL CopySectionToFixedSzBuf(const CfgInfo *pCfg, LONG k, LPVOID pBuffer, LONG cbSlot);
