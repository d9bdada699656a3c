// The Hollis plug-in's own settings: the bytes it keeps in the driver DEVMODE after offset 688,
// and the copy it keeps with the printer as the printer's own choice.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

#define HL_SIGNATURE 0x34324C48u  // "HL24"
#define HL_VERSION 1
#define HL_HOLDKEY_SIZE 16
#define HL_DENSITY_MIN 1
#define HL_DENSITY_MAX 5
#define HL_DENSITY_DEFAULT 3
// The printer-data value holding the printer's own settings.
#define HL_STORED_VALUE u"HollisSettings"

// Flags (wFlags).
#define HLF_ECONOMODE 0x0001  // toner saving
#define HLF_HOLD 0x0002       // keep the job on the printer's disk under the hold key
#define HLF_SEPARATOR 0x0004  // a separator sheet before the job
#define HLF_ALL (HLF_ECONOMODE | HLF_HOLD | HLF_SEPARATOR)

#pragma pack(push, 1)
struct HLDATA {
    DWORD dwSignature;                 // HL_SIGNATURE
    WORD wVersion;                     // HL_VERSION
    WORD wFlags;                       // HLF_*
    WORD wDensity;                     // print density, HL_DENSITY_MIN to HL_DENSITY_MAX
    WORD wReserved;
    CHAR szHoldKey[HL_HOLDKEY_SIZE];   // job storage name: letters and digits, terminated
    DWORD dwReserved;
};
#pragma pack(pop)
static_assert(sizeof(HLDATA) == 32);
static_assert(offsetof(HLDATA, wFlags) == 6);
static_assert(offsetof(HLDATA, szHoldKey) == 12);

// The plug-in's data in a DEVMODE, or NULL when the DEVMODE is not the driver's or has no
// room for it.
HLDATA *HL_Data(PrivateDevmode *pdm);
void HL_Defaults(HLDATA *p);
// 1 when every field is one the plug-in writes itself.
BOOL HL_Valid(const HLDATA *p);
// Makes the data valid: another signature or version gets the defaults, a field out of range
// its nearest allowed value, the hold key is cut at its first character that is not a letter
// or digit.
void HL_Repair(HLDATA *p);
// The printer's stored settings; 0 when there are none or they are not valid.
BOOL HL_LoadStored(HANDLE hPrinter, HLDATA *p);
// Stores the settings with the printer; the spooler's error code.
DWORD HL_Store(HANDLE hPrinter, const HLDATA *p);
