// The identifiers the compiler gives option names: Windows bin numbers of input slots, font
// mappings, download methods, built-in halftones and insert types.
#pragma once
#include "platform/kernel/plat_types.h"

#define PDD_TRAY_UNKNOWN 256      // first number of a slot the bin table does not know
#define PDD_DITHER_CUSTOM 257     // first number of a custom driver halftone
#define PDD_INSCODE_NONE 18       // an insert type that is not one of the 18

// The Windows bin number of an input slot name (any case, whole name); PDD_TRAY_UNKNOWN for
// a name the table does not hold.
SHORT PDD_GetWinTray(LPCWSTR pszName);
// "AutoMatchROM" 0, "ForceHost" 1, "ForceROM" 2, "UserSub" 3, "Suppress" 4,
// "AutoMatchHost" 5 (any case); 0 for any other name.
SHORT GetFontMappingID(LPCWSTR pszName);
// "Outline" 1, "Bitmap" 0 (any case); 0 for any other name.
SHORT GetDownloadMethodID(LPCWSTR pszName);
// The number 0 to 7 of a built-in halftone name (any case); -1 for any other name.
SHORT PDD_GetIntMonoDither(LPCWSTR pszName);
// The index 0 to 17 of an insert type name (any case); PDD_INSCODE_NONE for any other.
LONG getInsCodeIndex(LPCSTR pszName);
