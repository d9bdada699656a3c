// Settings accessors of the font mapping and TrueType download method lists: counts,
// defaults and names (as for the other lists), and the DEVMODE's font mapping (346) and
// download method (347) with their setters. They use the configuration the DEVMODE has
// attached as it is.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// Font mappings: 0 AutoMatchROM, 1 ForceHost, 2 ForceROM, 3 UserSub, 4 Suppress,
// 5 AutoMatchHost. Download methods: 0 bitmap, 1 outline.
#define DDIFONTMAP_LAST_SETTABLE 4
#define DDIFONTMAP_COUNT 5
#define DDITTDL_BITMAP 0
#define DDITTDL_OUTLINE 1

LONG DDIGetFontMappingCount(PrivateDevmode *pdm);
LONG DDIDefaultFontMapping(PrivateDevmode *pdm);
LONG DDIGetFontMappingName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i);
LONG DDIGetInternalFontMappingName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i);

LONG DDIGetDownloadMethodCount(PrivateDevmode *pdm);
LONG DDIDefaultDownloadMethod(PrivateDevmode *pdm);
LONG DDIGetDownloadMethodName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i);
LONG DDIGetInternalDownloadMethodName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i);

// The DEVMODE's font mapping when it is below 5, else 0; -1 for a NULL DEVMODE. Needs no
// configuration.
LONG DDIGetFontMapping(PrivateDevmode *pdm);
// The first entry of the font mapping list that holds the DEVMODE's font mapping; -1 when
// none does, the list is empty, or there is no configuration.
LONG DDIGetFontMappingIndex(PrivateDevmode *pdm);
// Stores a font mapping of 0 to 4 that, when the configuration lists font mappings, is one of
// them. 1, or 0 with the DEVMODE unchanged (also without a configuration).
BOOL DDISetFontMapping(PrivateDevmode *pdm, LONG mapping);
// Stores the font mapping of list entry i. 1, or 0 with the DEVMODE unchanged.
BOOL DDISetFontMappingByIndex(PrivateDevmode *pdm, LONG i);

// The DEVMODE's download method; -1 for a NULL DEVMODE. Needs no configuration.
LONG DDIGetTTDownloadMethod(PrivateDevmode *pdm);
// Stores a download method of 0 or 1 that, when the configuration lists download methods, is
// one of them: 1; 0 when the list lacks it or there is no configuration; -1 for a NULL
// DEVMODE or another method. The DEVMODE is unchanged unless the result is 1.
LONG DDISetTTDownloadMethod(PrivateDevmode *pdm, LONG method);
