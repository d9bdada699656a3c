// Typed readers over the process configuration: selection numbers of papers, trays and
// output bins, the description's texts, the insertion key and codes, environment entries,
// the plug-in module name, the resident font count and the watermark settings. Each takes
// the DEVMODE first, makes its configuration current, and returns its failure value when
// there is none or an index is outside its list. Buffers are the caller's; every size is the
// whole buffer, terminator included.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

#define CFG_PLUGIN_NAME_MAX 64
#define CFG_DEFAULT_PLUGIN u"KTQLDSa3.DLL"
#define CFG_PDD_VERSION_SIZE 40

LONG CfgGetROMFontCount(PrivateDevmode *pdm);
LONG CfgGetDefaultWMarkFontType(PrivateDevmode *pdm);
// The watermark size (points) from which a watermark is large: the environment entry
// "WMarkThreshhold", 999 when it is missing or reads as 0. The first makes the DEVMODE's
// configuration current; the second reads the one it carries as it is.
LONG CfgGetWMPtSizeThreshhold(PrivateDevmode *pdm);
LONG CfgGetAttachedWMPtSizeThreshhold(PrivateDevmode *pdm);
// Plug-in module name into a buffer of cch characters (at least CFG_PLUGIN_NAME_MAX + 1 for
// the whole name): its length, else the default name's.
LONG GetPlugInName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch);
// 12 with "KTQLDSa3.DLL" copied; 0 for a NULL buffer or one of fewer than 13 characters.
LONG GetDefaultPlugInName(LPWSTR pszBuffer, LONG cch);
LONG GetDstTraySelect(PrivateDevmode *pdm, LONG i);
LONG GetDstTrayStackOrder(PrivateDevmode *pdm, LONG i);
LONG GetDstTrayStapleDir(PrivateDevmode *pdm, LONG i);
LONG GetFeed(PrivateDevmode *pdm, LONG i);
BOOL IsCustomPaperIndex(PrivateDevmode *pdm, LONG i);
LONG GetPaperIndex(PrivateDevmode *pdm, LONG paperId);
LONG GetPaperID(PrivateDevmode *pdm, LONG i);
// The paper's code read as a decimal number; with a buffer also its text in ANSI.
LONG GetPaperSelect(PrivateDevmode *pdm, LONG i, LPSTR pszBuffer, LONG cb);
LONG GetTraySelect(PrivateDevmode *pdm, LONG i);
// 40 with the first 40 bytes of the version text (zero-padded, not terminated at 40).
LONG GetPDDVersionString(PrivateDevmode *pdm, LPSTR pszBuffer);
// The PJL orientation line of dmOrientation 1 or 2, terminated; its length, 0 when it does
// not fit.
LONG GetPJLOrientString(PrivateDevmode *pdm, LPSTR pszBuffer, LONG cb);
// The insertion key or code i copied without a terminator (the caller clears the buffer);
// 1, 0 when the text does not fit.
BOOL GetInsertionKey(PrivateDevmode *pdm, LPSTR pszBuffer, LONG cb);
BOOL GetInsertionCode(PrivateDevmode *pdm, LONG i, LPSTR pszBuffer, LONG cb);
// The value of the environment entry of that name (ANSI, exact) in a new zero-filled block
// as long as a value entry; NULL when there is none. Free it with FreeEnvironmentEntry.
LPSTR GetEnvironmentEntry(PrivateDevmode *pdm, LPCSTR pszName);
void FreeEnvironmentEntry(LPSTR pszEntry);
