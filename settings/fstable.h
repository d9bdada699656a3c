// The process's font substitution table: host TrueType faces, the printer's device faces and
// which device face prints each host face. Built on first use from the stored pairs (the
// per-printer INI file; default matching when nothing is stored yet), kept in hFontSubs and
// the DEVMODE's table handle (652), stored to the INI file and the printer data
// "TTSubstTable" whenever it changes.
#pragma once
#include "platform/kernel/plat_types.h"
#include "settings/fsfaces.h"

struct PrivateDevmode;

struct FSHostEntry {
    WCHAR szFace[FS_FACESIZE];
    LONG iDevice;    // position in the device list, -1 for no substitution
    DWORD dwZero;
};
struct FSDeviceEntry {
    WCHAR szFace[FS_FACESIZE];
    BYTE abZero[60];
};
struct FSStoredPair {
    WCHAR szFace[FS_FACESIZE];
    LONG iDevice;
};
struct FontSubTable {
    LONG cHost;
    HGLOBAL hHost;     // FSHostEntry[cHost], sorted by face ignoring case
    LONG cDevice;
    HGLOBAL hDevice;   // FSDeviceEntry[cDevice], likewise
    LONG cStored;      // pairs stored, -1 when nothing is stored
    HGLOBAL hStored;   // FSStoredPair[], only while the table is built
    DWORD dwReserved;
};

// The stored record of a pair, 128 bytes: both faces zero-padded.
struct FSSubstRecord {
    WCHAR szHost[FS_FACESIZE];
    WCHAR szDevice[FS_FACESIZE];
};
static_assert(sizeof(FSSubstRecord) == 128);

// The table, built when the process has none; put into the DEVMODE (652). NULL with font
// mapping 4 (suppress), without device or host faces, or without memory (652 cleared).
HGLOBAL LoadFontSubTable(PrivateDevmode *pdm);
// Frees the process's table; clears hFontSubs and, given a DEVMODE, its 652.
void FreeFontSubTable(PrivateDevmode *pdm);

// The host faces: their count, with names copied into slots (when given) and their device
// indexes (when given). 0 without a table.
LONG GetHostFontList(PrivateDevmode *pdm, WCHAR (*paszNames)[FS_FACESIZE], LONG *paiIndex);
// The device faces likewise.
LONG GetDeviceFontList(PrivateDevmode *pdm, WCHAR (*paszNames)[FS_FACESIZE]);
// The first cIndex host entries take these device indexes (one outside the device list counts
// as -1), and the table is stored: the number of pairs stored, -1 without a table.
LONG UpdateFontSubList(PrivateDevmode *pdm, const LONG *paiIndex, LONG cIndex);
// Default matching: each host face's index is the first device face it matches, else -1;
// the table's indexes are set and copied into the first cIndex of the array. 0 without a table.
BOOL DefaultFontSubList(PrivateDevmode *pdm, LONG *paiIndex, LONG cIndex);

// The pairs of a printer's "TTSubstTable", for printing: a new block of records (free it with
// DRVLIB_FreeBlock), each with both faces ending inside their slot, and their count. Records
// with an empty face, a face that fills its slot or one with control characters are left out,
// as is a trailing part shorter than a record. 0 and NULL when there are none.
LONG FS_ReadSubstTable(HANDLE hPrinter, FSSubstRecord **ppRecords);
