// The printer-data values the graphics module reads, by their slot of RegKeys, and the two
// tables among them: the TrueType substitution table ("TTSubstTable", records of a TrueType
// face and a device face of 32 UTF-16 characters each, ended by a record with an empty first
// name) and the downloaded-font table ("DLFonts", zero-terminated UTF-16 entries of 142
// characters: a face, a colon, then tokens separated by ";", each a one-digit style mask, a
// separator and a face suffix). Both are outside input: every read stays inside the value.
#pragma once
#include "platform/kernel/plat_types.h"

#define GD_TTSUBST_NAME 32       // characters of each name of a substitution record
#define GD_TTSUBST_RECORD 128    // bytes of a substitution record
#define GD_DLFONT_ENTRY 284      // bytes of a downloaded-font entry
#define GD_DLFONT_NAME 64        // bytes of a name made for style mode 3

// What FindDLFont returns for a matching entry.
#define DLFONT_ENTRY 0   // the entry itself
#define DLFONT_LIST 1    // the text after its last colon
#define DLFONT_STYLES 2  // a new 1-byte block: the OR of every token's style mask
#define DLFONT_NAME 3    // a new block: the face, a space and the suffix of the first token of the style

// The value of RegKeys slot dwSlot in a new block (DRVLIB_FreeBlock) with its size; NULL and
// size 0 when the value is missing, empty or cannot be read.
LPVOID GetPrinterDataFromRegistry(HANDLE hPrinter, DWORD dwSlot, DWORD *pcb);
LPVOID CurrentTrueTypeSubstTable(HANDLE hPrinter, DWORD *pcb);  // slot 0
LPVOID CurrentDLFontTable(HANDLE hPrinter, DWORD *pcb);         // slot 2
LPVOID RegGetPortName(HANDLE hPrinter, DWORD *pcb);             // slot 3
// The first byte of a slot's value; 0 when it is missing.
BYTE GetByteFromRegistry(HANDLE hPrinter, DWORD dwSlot);
BYTE GetDraftFlag(HANDLE hPrinter);  // slot 1

// The device face of the first record of the cbTable bytes whose TrueType face equals pszFace in
// its first 32 characters, copied into pszDevice (at most cchDevice - 1 characters and a
// terminator). The walk ends at a record with an empty first name or at the last whole
// record. FALSE when none matches.
BOOL FindTrueTypeSubst(const void *pTable, DWORD cbTable, LPCWSTR pszFace, LPWSTR pszDevice,
                       DWORD cchDevice);
// The first entry of the cbTable bytes whose face (its text before the last colon) is pszFace,
// as mode asks (DLFONT_*). For DLFONT_NAME an entry none of whose tokens has a style bit of
// dwStyle is passed over. An entry without a terminator inside the table or the entry is never
// taken. Blocks of modes 2 and 3 belong to the caller (DRVLIB_FreeBlock); the name of mode 3 is
// cut to the block's 31 characters. NULL when nothing matches or a block cannot be had.
LPVOID FindDLFont(const void *pTable, DWORD dwMode, LPCWSTR pszFace, DWORD dwStyle, DWORD cbTable);
