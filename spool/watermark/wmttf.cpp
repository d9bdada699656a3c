// The watermark's TrueType reader over plain file reads.
#include "spool/watermark/wmttf.h"

#include "fonts/fntttf.h"
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/plat_file.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_string.h"
#include "settings/drvlib.h"

#include <string.h>

// The tables are indexed as the text reader indexes them.
static_assert((int)WMTT_CMAP == TTF_CMAP && (int)WMTT_CVT == TTF_CVT && (int)WMTT_FPGM == TTF_FPGM &&
              (int)WMTT_GLYF == TTF_GLYF && (int)WMTT_HEAD == TTF_HEAD && (int)WMTT_HHEA == TTF_HHEA &&
              (int)WMTT_HMTX == TTF_HMTX && (int)WMTT_LOCA == TTF_LOCA && (int)WMTT_MAXP == TTF_MAXP &&
              (int)WMTT_NAME == TTF_NAME && (int)WMTT_PREP == TTF_PREP && (int)WMTT_OS2 == TTF_OS2 &&
              (int)WMTT_COUNT == TTF_TABLES);

static DWORD BE32(const BYTE *p)
{
    return (DWORD)p[0] << 24 | (DWORD)p[1] << 16 | (DWORD)p[2] << 8 | p[3];
}

DWORD WM_TableChecksum(const BYTE *pEntry)
{
    return BE32(pEntry + 4);
}

DWORD WM_TableOffset(const BYTE *pEntry)
{
    return BE32(pEntry + 8);
}

DWORD WM_TableLength(const BYTE *pEntry)
{
    return BE32(pEntry + 12);
}

static BOOL InFile(DWORD cbFile, DWORD off, DWORD cb)
{
    return (ULONGLONG)off + cb <= cbFile;
}

BOOL WM_ReadAt(HANDLE hFile, DWORD cbFile, DWORD off, void *pv, DWORD cb)
{
    if (!InFile(cbFile, off, cb))
        return FALSE;
    if (cb == 0)
        return TRUE;
    LONG lHigh = 0;
    SetLastError(NO_ERROR);
    if (SetFilePointer(hFile, (LONG)off, &lHigh, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR)
        return FALSE;
    DWORD cbRead = 0;
    return ReadFile(hFile, pv, cb, &cbRead, nullptr) && cbRead == cb;
}

BYTE *WM_ReadBlock(HANDLE hFile, DWORD cbFile, DWORD off, DWORD cb)
{
    if (cb == 0 || !InFile(cbFile, off, cb))
        return nullptr;
    BYTE *pb = (BYTE *)DRVLIB_AllocBlock(cb);
    if (pb && !WM_ReadAt(hFile, cbFile, off, pb, cb)) {
        DRVLIB_FreeBlock(pb);
        pb = nullptr;
    }
    return pb;
}

BYTE *WM_ReadTable(const WMTTFINFO *pti, WMTableId id, DWORD *pcb)
{
    *pcb = 0;
    const BYTE *pEntry = pti->apEntry[id];
    if (!pEntry)
        return nullptr;
    BYTE *pb = WM_ReadBlock(pti->hFile, pti->cbFile, WM_TableOffset(pEntry), WM_TableLength(pEntry));
    if (pb)
        *pcb = WM_TableLength(pEntry);
    return pb;
}

BOOL InitializeWaterMarkFont(WMTTFINFO *pti, LPCWSTR pszFile, DWORD dwOffset)
{
    if (!pti || !pszFile)
        return FALSE;
    HANDLE h = CreateFileW(pszFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    pti->hFile = h;
    DWORD dwHigh = 0;
    DWORD cb = GetFileSize(h, &dwHigh);
    if (cb == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return FALSE;
    pti->cbFile = dwHigh ? 0xFFFFFFFFu : cb;  // offsets are 32-bit: the rest cannot be named
    pti->dwFaceOffset = dwOffset;
    if (!WM_ReadAt(h, pti->cbFile, dwOffset, pti->abOffsetTable, WMTT_OFFSET_TABLE))
        return FALSE;
    WORD cTables = (WORD)(pti->abOffsetTable[4] << 8 | pti->abOffsetTable[5]);
    DWORD cbDir = (DWORD)cTables * WMTT_DIR_ENTRY;
    if (cTables == 0 || !InFile(pti->cbFile, dwOffset + WMTT_OFFSET_TABLE, cbDir))
        return FALSE;
    pti->pDir = WM_ReadBlock(h, pti->cbFile, dwOffset + WMTT_OFFSET_TABLE, cbDir);
    if (!pti->pDir)
        return FALSE;
    pti->cTables = cTables;
    for (DWORD i = 0; i < cTables; i++) {
        const BYTE *pEntry = pti->pDir + i * WMTT_DIR_ENTRY;
        int t = TTF_TagIndex(pEntry);
        if (t < 0)
            continue;
        if (!InFile(pti->cbFile, WM_TableOffset(pEntry), WM_TableLength(pEntry)))
            return FALSE;
        pti->apEntry[t] = pEntry;
    }
    return TRUE;
}

// A copy of the table's first cbCopy bytes (fewer when the table is shorter).
static BOOL ReadCopy(WMTTFINFO *pti, WMTableId id, DWORD cbCopy, BYTE **ppCopy)
{
    const BYTE *pEntry = pti->apEntry[id];
    if (!pEntry || !pti->hFile)
        return FALSE;
    if (!*ppCopy && !(*ppCopy = (BYTE *)DRVLIB_AllocBlock(cbCopy)))
        return FALSE;
    DWORD cb = WM_TableLength(pEntry);
    if (cb > cbCopy)
        cb = cbCopy;
    memset(*ppCopy, 0, cbCopy);
    return WM_ReadAt(pti->hFile, pti->cbFile, WM_TableOffset(pEntry), *ppCopy, cb);
}

BOOL WM_ReadHeadTable(WMTTFINFO *pti)
{
    return pti && ReadCopy(pti, WMTT_HEAD, WMTT_HEAD_SIZE, &pti->pHead);
}

BOOL WM_ReadHheaTable(WMTTFINFO *pti)
{
    return pti && ReadCopy(pti, WMTT_HHEA, WMTT_HHEA_SIZE, &pti->pHhea);
}

BOOL WM_ReadMaxpTable(WMTTFINFO *pti)
{
    return pti && ReadCopy(pti, WMTT_MAXP, WMTT_MAXP_SIZE, &pti->pMaxp);
}

BOOL WM_ReadOS2Table(WMTTFINFO *pti)
{
    return pti && ReadCopy(pti, WMTT_OS2, WMTT_OS2_SIZE, &pti->pOS2);
}

static void FreeMap(WMGLYPHMAP *pMap)
{
    DRVLIB_FreeBlock(pMap->pStart);
    DRVLIB_FreeBlock(pMap->pEnd);
    DRVLIB_FreeBlock(pMap->pDelta);
    DRVLIB_FreeBlock(pMap->pRangeOffset);
    DRVLIB_FreeBlock(pMap->pGlyphIds);
    memset(pMap, 0, sizeof *pMap);
}

// n big-endian 16-bit values into a new block of host-order values; NULL when the reader
// runs short or memory runs out (the reader then failed).
static WORD *ReadWords(BNDREAD *pr, DWORD n)
{
    const BYTE *p = BR_Take(pr, n * 2);
    WORD *pw = p ? (WORD *)DRVLIB_AllocBlock(n * 2) : nullptr;
    if (!pw) {
        BR_Fail(pr);
        return nullptr;
    }
    for (DWORD i = 0; i < n; i++)
        pw[i] = (WORD)(p[2 * i] << 8 | p[2 * i + 1]);
    return pw;
}

// The format-4 subtable at the reader into the map.
static BOOL ReadFormat4(BNDREAD *pr, DWORD cbSubtableLeft, WMGLYPHMAP *pMap)
{
    const BYTE *pSubtable = pr->pCur;
    pMap->wFormat = BR_U16BE(pr);
    if (pMap->wFormat != 4)
        return FALSE;
    WORD cbLength = BR_U16BE(pr);
    BR_Skip(pr, 2);  // language
    WORD segX2 = BR_U16BE(pr);
    BR_Skip(pr, 6);  // searchRange, entrySelector, rangeShift
    if (!BR_Ok(pr) || segX2 == 0 || (segX2 & 1))
        return FALSE;
    DWORD n = segX2 / 2;
    pMap->cSegments = (WORD)n;
    pMap->pEnd = ReadWords(pr, n);
    BR_Skip(pr, 2);  // reservedPad
    pMap->pStart = ReadWords(pr, n);
    pMap->pDelta = ReadWords(pr, n);
    pMap->pRangeOffset = ReadWords(pr, n);
    if (!BR_Ok(pr))
        return FALSE;
    // The glyphIdArray runs to the end the length states, within what the cmap holds.
    DWORD cbUsed = (DWORD)(pr->pCur - pSubtable);
    DWORD cbEnd = cbLength < cbSubtableLeft ? cbLength : cbSubtableLeft;
    if (cbEnd > cbUsed) {
        DWORD cIds = (cbEnd - cbUsed) / 2;
        pMap->pGlyphIds = ReadWords(pr, cIds);
        if (!pMap->pGlyphIds)
            return FALSE;
        pMap->cGlyphIds = cIds;
    }
    return TRUE;
}

BOOL WM_BuildGlyphMap(WMTTFINFO *pti, WMGLYPHMAP *pMap)
{
    if (!pti || !pMap)
        return FALSE;
    FreeMap(pMap);
    if (!pti->hFile || !pti->apEntry[WMTT_CMAP])
        return FALSE;
    DWORD cbCmap = 0;
    BYTE *pCmap = WM_ReadTable(pti, WMTT_CMAP, &cbCmap);
    if (!pCmap)
        return FALSE;
    BNDREAD r;
    BR_Init(&r, pCmap, cbCmap);
    BR_Skip(&r, 2);  // version
    WORD cRecords = BR_U16BE(&r);
    DWORD dwSubtable = 0;
    BOOL fChosen = FALSE;
    for (WORD i = 0; i < cRecords && BR_Ok(&r) && !fChosen; i++) {
        WORD wPlatform = BR_U16BE(&r), wEncoding = BR_U16BE(&r);
        DWORD dwOffset = BR_U32BE(&r);
        if (!BR_Ok(&r))
            break;
        pMap->wPlatform = wPlatform;
        if (wPlatform == 3 && (wEncoding == 0 || wEncoding == 1)) {
            pMap->wEncoding = wEncoding;
            dwSubtable = dwOffset;
            fChosen = TRUE;
        }
    }
    BOOL fOk = FALSE;
    if (fChosen && dwSubtable < cbCmap) {
        BNDREAD s;
        BR_Init(&s, pCmap + dwSubtable, cbCmap - dwSubtable);
        fOk = ReadFormat4(&s, cbCmap - dwSubtable, pMap);
    }
    DRVLIB_FreeBlock(pCmap);
    if (!fOk) {
        WORD wPlatform = pMap->wPlatform, wEncoding = pMap->wEncoding, wFormat = pMap->wFormat;
        FreeMap(pMap);
        pMap->wPlatform = wPlatform;
        pMap->wEncoding = wEncoding;
        pMap->wFormat = wFormat;
    }
    return fOk;
}

WORD WM_CharToGlyphIndex(const WMGLYPHMAP *pMap, const BYTE *pb, DWORD cb)
{
    if (!pMap || !pMap->pStart || !pMap->pEnd || !pMap->pDelta || !pMap->pRangeOffset || !pb ||
        cb == 0)
        return 0;
    DWORD ch;
    if (pMap->wEncoding == 0) {
        ch = pb[0];
        if (pMap->cSegments && pMap->pStart[0] > 0xEFFF)
            ch |= 0xF000;
    } else {
        WCHAR wc = 0;
        if (MultiByteToWideChar(CP_ACP, 0, (LPCSTR)pb, (int)(cb > 2 ? 2 : cb), &wc, 1) != 1)
            return 0;
        ch = wc;
    }
    for (DWORD i = 0; i < pMap->cSegments; i++) {
        if (ch < pMap->pStart[i] || ch > pMap->pEnd[i])
            continue;
        if (pMap->pRangeOffset[i] == 0)
            return (WORD)(ch + pMap->pDelta[i]);
        if (!pMap->pGlyphIds)
            return 0;
        LONGLONG k = (LONGLONG)(pMap->pRangeOffset[i] / 2) + i - pMap->cSegments + (ch - pMap->pStart[i]);
        if (k < 0 || k >= (LONGLONG)pMap->cGlyphIds)
            return 0;
        WORD g = pMap->pGlyphIds[k];
        return g ? (WORD)(g + pMap->pDelta[i]) : 0;
    }
    return 0;
}

void CloseWaterMarkFont(WMTTFINFO *pti, WMGLYPHMAP *pMap)
{
    if (pMap)
        FreeMap(pMap);
    if (!pti)
        return;
    if (pti->hFile && pti->hFile != INVALID_HANDLE_VALUE)
        CloseHandle(pti->hFile);
    DRVLIB_FreeBlock(pti->pDir);
    DRVLIB_FreeBlock(pti->pHead);
    DRVLIB_FreeBlock(pti->pHhea);
    DRVLIB_FreeBlock(pti->pMaxp);
    DRVLIB_FreeBlock(pti->pOS2);
    memset(pti, 0, sizeof *pti);
}

BYTE *WMPadWithZero(BYTE *pb, DWORD cbWritten, DWORD cbWanted)
{
    for (; cbWritten < cbWanted; cbWritten++)
        *pb++ = 0;
    return pb;
}
