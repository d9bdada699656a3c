// The watermark's TrueType reader: the face's table directory, the head, hhea, maxp and OS/2
// tables and the character-to-glyph map, read from the font file (or one face of a
// collection) with plain file reads. Every offset and length the file gives is checked
// against the file's size before it is read, and every array index against its array; a font
// that breaks this is refused.
#pragma once
#include "platform/kernel/plat_types.h"

// The tables the reader indexes.
enum WMTableId {
    WMTT_CMAP,
    WMTT_CVT,   // "cvt ", compared on its first three characters
    WMTT_FPGM,
    WMTT_GLYF,
    WMTT_HEAD,
    WMTT_HHEA,
    WMTT_HMTX,
    WMTT_LOCA,
    WMTT_MAXP,
    WMTT_NAME,
    WMTT_PREP,
    WMTT_OS2,
    WMTT_COUNT
};

#define WMTT_DIR_ENTRY 16   // bytes of a table directory entry
#define WMTT_OFFSET_TABLE 12
#define WMTT_HEAD_SIZE 54   // bytes of each table the reader copies
#define WMTT_HHEA_SIZE 36
#define WMTT_MAXP_SIZE 32
#define WMTT_OS2_SIZE 86

// One watermark download's view of its font file; zero-filled by the caller.
typedef struct WMTTFINFO {
    HANDLE hFile;        // 0 when no file is open
    DWORD cbFile;        // the file's size; no read goes past it
    DWORD dwFaceOffset;  // of the face's offset table in the file
    BYTE abOffsetTable[WMTT_OFFSET_TABLE];
    BYTE *pDir;          // movable copy of the directory, cTables entries
    WORD cTables;
    const BYTE *apEntry[WMTT_COUNT];  // the entries of the tables above in pDir, NULL when absent
    BYTE *pHead;         // copies of the first bytes of the tables, read on demand
    BYTE *pHhea;
    BYTE *pMaxp;
    BYTE *pOS2;
} WMTTFINFO;

// The character-to-glyph map of the face's Windows cmap (format 4). It owns its arrays,
// values in host order.
typedef struct WMGLYPHMAP {
    WORD wPlatform;   // of the subtable chosen (3), or of the last record examined
    WORD wEncoding;   // 0 symbol, 1 Unicode
    WORD wFormat;
    WORD cSegments;
    WORD *pStart;
    WORD *pEnd;
    WORD *pDelta;
    WORD *pRangeOffset;
    WORD *pGlyphIds;  // the glyphIdArray, to the end the subtable states; NULL when empty
    DWORD cGlyphIds;
} WMGLYPHMAP;

// Opens the file (an existing one, for reading with read sharing) and reads the directory of
// the face whose offset table is at dwOffset. FALSE without arguments, when the file cannot
// be opened (no handle kept) or its directory is damaged: a table of the twelve that lies
// outside the file, more tables than the file can hold, a read that fails. The handle then
// stays for CloseWaterMarkFont.
BOOL InitializeWaterMarkFont(WMTTFINFO *pti, LPCWSTR pszFile, DWORD dwOffset);

// The copy of each table's first bytes (zero-filled beyond a shorter table); TRUE when read.
// The caller checks that the table exists.
BOOL WM_ReadHeadTable(WMTTFINFO *pti);
BOOL WM_ReadHheaTable(WMTTFINFO *pti);
BOOL WM_ReadMaxpTable(WMTTFINFO *pti);
BOOL WM_ReadOS2Table(WMTTFINFO *pti);

// The map of the first (3, 0) or (3, 1) cmap subtable; TRUE when it is format 4 and whole.
// The map's arrays are freed and the map cleared first.
BOOL WM_BuildGlyphMap(WMTTFINFO *pti, WMGLYPHMAP *pMap);
// The glyph of a character given as ANSI bytes (at most 2): for a Unicode map the bytes
// converted together, for a symbol map the first byte (in the 0xF000 page when the first
// segment starts there). 0 when none.
WORD WM_CharToGlyphIndex(const WMGLYPHMAP *pMap, const BYTE *pb, DWORD cb);

// Frees every copy and array and closes the file; a partly filled record and map, or ones
// never filled, are fine. Both end zero-filled.
void CloseWaterMarkFont(WMTTFINFO *pti, WMGLYPHMAP *pMap);

// Writes zero bytes after the cbWritten bytes already written at pb - cbWritten up to
// cbWanted; returns the address after them.
BYTE *WMPadWithZero(BYTE *pb, DWORD cbWritten, DWORD cbWanted);

// ---- for the other readers of the font file
// Table entry fields (big-endian in the directory).
DWORD WM_TableChecksum(const BYTE *pEntry);
DWORD WM_TableOffset(const BYTE *pEntry);
DWORD WM_TableLength(const BYTE *pEntry);
// Reads cb bytes at off of a file of cbFile bytes; FALSE unless the range lies inside the file
// and every byte was read.
BOOL WM_ReadAt(HANDLE hFile, DWORD cbFile, DWORD off, void *pv, DWORD cb);
// The same into a new block (DRVLIB_FreeBlock); NULL on failure. cb 0 gives NULL.
BYTE *WM_ReadBlock(HANDLE hFile, DWORD cbFile, DWORD off, DWORD cb);
// A whole table of the face in a new block, *pcb its length; NULL when absent or unreadable.
BYTE *WM_ReadTable(const WMTTFINFO *pti, WMTableId id, DWORD *pcb);
