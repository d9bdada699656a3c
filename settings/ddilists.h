// Settings accessors of the tray, resolution, media type and output bin lists: counts,
// defaults, names, the DEVMODE's current entries, and choosing an entry into the DEVMODE.
// They use the configuration the DEVMODE has attached as it is. Counts are 0 and defaults -1
// without a configuration; names follow the text copy rule of GetString; the current entries
// are the DEVMODE's words, -1 for a NULL DEVMODE, and need no configuration.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

LONG DDIGetPaperSourceCount(PrivateDevmode *pdm);
LONG DDIDefaultPaperSource(PrivateDevmode *pdm);
LONG DDIGetPaperSourceName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i);
LONG DDIGetInternalPaperSourceName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i);
LONG DDICurrentPaperSource(PrivateDevmode *pdm);

LONG DDIGetResolutionCount(PrivateDevmode *pdm);
LONG DDIDefaultResolution(PrivateDevmode *pdm);
LONG DDIGetResolutionName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i);
LONG DDIGetInternalResolutionName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i);
LONG DDICurrentResolution(PrivateDevmode *pdm);

LONG DDIGetMediaTypeCount(PrivateDevmode *pdm);
LONG DDIDefaultMediaType(PrivateDevmode *pdm);
LONG DDIGetMediaTypeName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i);
LONG DDIGetInternalMediaTypeName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i);
LONG DDICurrentMediaType(PrivateDevmode *pdm);

LONG DDIGetPaperDestCount(PrivateDevmode *pdm);
LONG DDIDefaultPaperDest(PrivateDevmode *pdm);
LONG DDIGetPaperDestName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i);
LONG DDIGetInternalPaperDestName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i);
LONG DDICurrentPaperDest(PrivateDevmode *pdm);

// The x and y dots per inch of resolution i; either output may be NULL. 1, or 0 (outputs
// untouched) when i is outside the resolutions.
BOOL DDIGetResolutionValues(PrivateDevmode *pdm, LONG i, LONG *pX, LONG *pY);
// Reverse page stacking (bit 0) and staple from bottom (bit 1) of the DEVMODE's output bin; 0
// when its entry cannot be read. The second argument is not used.
LONG DDIGetPaperDestStacking(PrivateDevmode *pdm, LONG lUnused);
LONG DDIGetPaperDestStapleDir(PrivateDevmode *pdm, LONG lUnused);

// Chooses tray i: its Windows bin number into dmDefaultSource, i into the tray index. 1, or 0
// with the DEVMODE unchanged when i is outside the trays.
BOOL DDISetPaperSource(PrivateDevmode *pdm, LONG i);
// Chooses resolution i: i into the resolution index, its dots per inch into dmPrintQuality
// and dmYResolution. 1, or 0 with the DEVMODE unchanged.
BOOL DDISetResIndex(PrivateDevmode *pdm, LONG i);
// Store a media type or output bin index (its low 16 bits) as given, without checking it
// against the list; 1 while a configuration is attached, else 0.
BOOL DDISetMediaType(PrivateDevmode *pdm, LONG value);
BOOL DDISetPaperDest(PrivateDevmode *pdm, LONG value);
