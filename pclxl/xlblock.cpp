// Image blocks: the choice of row compression, the block buffer and its ReadImage blocks.
#include "pclxl/xlblock.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlcomp.h"
#include "pclxl/xlimage.h"
#include "pclxl/xltoken.h"

#include <string.h>

#define COMP_ONE_WRITE_MAX 32766  // block data up to this many bytes go in one write
#define COMP_PIECE 20480          // else in pieces of this many bytes
#define BLOCK_LARGE_IMAGE 10240   // images of this many bytes or more use large blocks
#define BLOCK_LARGE_MIN 20480

// A movable zero-filled block, locked; NULL on failure.
static BYTE *AllocLocked(DWORD cb)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cb);
    if (!h)
        return NULL;
    BYTE *p = (BYTE *)GlobalLock(h);
    if (!p)
        GlobalFree(h);
    return p;
}

static void FreeLocked(void *p)
{
    if (!p)
        return;
    HGLOBAL h = GlobalHandle(p);
    GlobalUnlock(h);
    GlobalFree(h);
}

static XLCompBuffers *CompBuffersOf(const XLRasterBlock &rb)
{
    return (XLCompBuffers *)(uintptr_t)*rb.pdwCompBuffers;
}

BOOL PDL_InitCompBuffers(PXLDEV dev, DWORD size)
{
    PDL_FreeCompBuffers(dev);
    XLRasterBlock rb = XL_GetRasterBlock(dev);
    if (size > 0xFFFFFFFFu / 32) {  // the three buffers would not fit a 32-bit size
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    DWORD cb = PDL_MaxDeltaRowSize(size);
    BYTE *p = AllocLocked(sizeof(XLCompBuffers) + 3 * cb);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    XLCompBuffers *comp = (XLCompBuffers *)p;
    comp->cb = cb;
    comp->pSeed = p + sizeof(XLCompBuffers);
    comp->pRle = comp->pSeed + cb;
    comp->pDelta = comp->pRle + cb;
    *rb.pdwCompBuffers = (DWORD)(uintptr_t)comp;
    *rb.pdwWorstRow = cb;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

void PDL_FreeCompBuffers(PXLDEV dev)
{
    XLRasterBlock rb = XL_GetRasterBlock(dev);
    FreeLocked(CompBuffersOf(rb));
    *rb.pdwCompBuffers = 0;
}

BOOL AllocateScanBuffers(PXLDEV dev, DWORD size)
{
    FreeScanBuffers(dev);
    XLRasterBlock rb = XL_GetRasterBlock(dev);
    BYTE *scan = size <= 0xFFFFFFFFu / 32 ? AllocLocked(size + 4) : NULL;
    if (!scan) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    *rb.pdwScanRow = (DWORD)(uintptr_t)scan;
    if (!PDL_InitCompBuffers(dev, size)) {
        FreeScanBuffers(dev);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

// The stretcher's own work buffers are freed by the stretcher with these.
void FreeScanBuffers(PXLDEV dev)
{
    XLRasterBlock rb = XL_GetRasterBlock(dev);
    FreeLocked((void *)(uintptr_t)*rb.pdwScanRow);
    *rb.pdwScanRow = 0;
    PDL_FreeCompBuffers(dev);
}

// The block capacity of an image. The larger rule covers big images; the lower bound keeps
// room for any one row (a delta row with its length, or a row of literal runs), which the
// plain rule does not give when a source of several rows is drawn into one row.
static DWORD BlockCapacity(DWORD rowBytes, WORD rows, BOOL singleRowSource, DWORD worstRow)
{
    unsigned long long image = (unsigned long long)rowBytes * rows;
    unsigned long long c;
    if (image >= BLOCK_LARGE_IMAGE)
        c = 2ull * rowBytes > BLOCK_LARGE_MIN ? 2ull * rowBytes : BLOCK_LARGE_MIN;
    else
        c = singleRowSource ? 2ull * rowBytes : image;
    unsigned long long deltaNeed = (unsigned long long)worstRow + 2;
    unsigned long long literalNeed = (unsigned long long)rowBytes + rowBytes / 128 + 5;
    if (c < deltaNeed)
        c = deltaNeed;
    if (c < literalNeed)
        c = literalNeed;
    return c >= 0xFFFFFFFFull ? 0 : (DWORD)c;
}

BOOL PDL_BeginImageBlock(PXLDEV dev, DWORD rowBytes, WORD rows, BOOL singleRowSource)
{
    XLRasterBlock rb = XL_GetRasterBlock(dev);
    XLCompBuffers *comp = CompBuffersOf(rb);
    if (!comp) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD capacity = BlockCapacity(rowBytes, rows, singleRowSource, *rb.pdwWorstRow);
    FreeLocked((void *)(uintptr_t)*rb.pdwBuffer);
    BYTE *block = capacity ? AllocLocked(capacity + 1) : NULL;
    *rb.pdwBuffer = (DWORD)(uintptr_t)block;
    *rb.pdwCursor = (DWORD)(uintptr_t)block;
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    *rb.pwRows = rows;
    *rb.pdwImageBytes = (DWORD)(rowBytes * rows);
    *rb.pdwCapacity = capacity;
    *rb.pdwFill = 0;
    *rb.pdwMode = XL_MODE_UNCHOSEN;
    *rb.pwFirstRow = 0;
    *rb.pwRowsWritten = 0;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

DWORD CompWrite(PXLDEV dev, const BYTE *data, DWORD length)
{
    if (length <= COMP_ONE_WRITE_MAX) {
        XL_DevWrite(dev, data, length);
        return length;
    }
    for (DWORD done = 0; done < length;) {
        DWORD n = length - done < COMP_PIECE ? length - done : COMP_PIECE;
        XL_DevWrite(dev, data + done, n);
        done += n;
    }
    return length;
}

// Sends the rows of the block as one ReadImage and its data. A block of no rows is not sent:
// BlockHeight 0 is not a block.
static void FlushBlock(PXLDEV dev, const XLRasterBlock &rb)
{
    BYTE *block = (BYTE *)(uintptr_t)*rb.pdwBuffer;
    WORD first = *rb.pwFirstRow;
    WORD written = *rb.pwRowsWritten;
    if (written != first) {
        PCLReadImage(dev, first, (WORD)(written - first), (BYTE)*rb.pdwMode, XL_PAD_DEFAULT);
        WriteEmbedHeader(dev, *rb.pdwFill);
        CompWrite(dev, block, *rb.pdwFill);
    }
    *rb.pdwCursor = (DWORD)(uintptr_t)block;
    *rb.pdwFill = 0;
    *rb.pwFirstRow = written;
}

void PDL_EndImageBlock(PXLDEV dev)
{
    XLRasterBlock rb = XL_GetRasterBlock(dev);
    if (*rb.pdwBuffer) {
        FlushBlock(dev, rb);
        FreeLocked((void *)(uintptr_t)*rb.pdwBuffer);
    }
    *rb.pdwBuffer = 0;
    *rb.pdwCursor = 0;
    *rb.pdwFill = 0;
}

// Appends n bytes at the cursor.
static void Append(const XLRasterBlock &rb, const BYTE *p, DWORD n)
{
    BYTE *cursor = (BYTE *)(uintptr_t)*rb.pdwCursor;
    memcpy(cursor, p, n);
    *rb.pdwCursor = (DWORD)(uintptr_t)(cursor + n);
    *rb.pdwFill += n;
}

// The row as literal runs of 128 and a remainder, the pad zeros up to two carried in the
// runs, three as a repeat run.
static void AppendLiterals(const XLRasterBlock &rb, const BYTE *row, DWORD length, DWORD pad)
{
    static const BYTE zeros[2] = {0, 0};
    DWORD p2 = pad < 3 ? pad : 0;
    DWORD total = length + p2;
    for (DWORD done = 0; done < total;) {
        DWORD k = total - done < 128 ? total - done : 128;
        BYTE h = (BYTE)(k - 1);
        Append(rb, &h, 1);
        DWORD fromRow = done < length ? (length - done < k ? length - done : k) : 0;
        Append(rb, row + done, fromRow);
        Append(rb, zeros, k - fromRow);
        done += k;
    }
    if (pad == 3) {
        static const BYTE run[2] = {0xFE, 0x00};
        Append(rb, run, 2);
    }
}

// Whether need more bytes fit the block: always, for rows no longer than the image was
// begun with; a longer row is refused rather than written past the buffer.
static BOOL Fits(const XLRasterBlock &rb, DWORD need)
{
    if (need <= *rb.pdwCapacity - *rb.pdwFill)
        return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

BOOL PDLWriteCompressedScan(PXLDEV dev, const BYTE *row, BYTE *seed, DWORD length)
{
    XLRasterBlock rb = XL_GetRasterBlock(dev);
    XLCompBuffers *comp = CompBuffersOf(rb);
    if (!comp || !*rb.pdwBuffer || !row || !seed || PDL_MaxDeltaRowSize(length) > comp->cb) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BYTE mode = (BYTE)*rb.pdwMode;
    DWORD worst = *rb.pdwWorstRow < comp->cb ? *rb.pdwWorstRow : comp->cb;
    DWORD capacity = *rb.pdwCapacity;
    DWORD pad = PDL_RowPad(length);
    DWORD p2 = pad < 2 ? pad : 2;
    // Both start as not encodable on every row: a mode that tries one method only must never
    // see an encoding of the other.
    DWORD d = XL_COMP_NONE;
    DWORD p = XL_COMP_NONE;
    if (mode == XL_MODE_UNCHOSEN || mode == XL_MODE_DELTAROW) {
        d = DeltaRowComp(comp->pDelta, seed, row, length, worst, *XL_GetClassLevel(dev));
        if (d > capacity)
            d = XL_COMP_NONE;
    }
    if (mode == XL_MODE_UNCHOSEN || mode == XL_MODE_RLE)
        p = TIFFComp(comp->pRle, row, length, pad);

    if (d <= worst || mode == XL_MODE_DELTAROW || p < length + p2) {
        BOOL delta = d <= p || mode == XL_MODE_DELTAROW;
        // A delta row always encodes within the worst case, which the capacity holds.
        if (delta && d > worst) {
            SetLastError(ERROR_INVALID_DATA);
            return FALSE;
        }
        DWORD need = delta ? d + 2 : p;
        if ((LONG)(capacity - *rb.pdwFill) < (LONG)need)
            FlushBlock(dev, rb);
        if (!Fits(rb, need))
            return FALSE;
        if (delta) {
            BYTE len[2] = {(BYTE)d, (BYTE)(d >> 8)};
            Append(rb, len, 2);
            Append(rb, comp->pDelta, d);
            memcpy(seed, row, length);
            mode = XL_MODE_DELTAROW;
        } else {
            Append(rb, comp->pRle, p);
            mode = XL_MODE_RLE;
        }
    } else {
        if (((capacity - *rb.pdwFill) & 0xFFFF) <= length + pad + 1 + length / 128)
            FlushBlock(dev, rb);
        DWORD total = length + (pad < 3 ? pad : 0);
        if (!Fits(rb, total + (total + 127) / 128 + (pad == 3 ? 2 : 0)))
            return FALSE;
        AppendLiterals(rb, row, length, pad);
        mode = XL_MODE_RLE;
    }
    *rb.pdwMode = mode;
    *rb.pwRowsWritten = (WORD)(*rb.pwRowsWritten + 1);
    if (*rb.pwRowsWritten == *rb.pwRows)
        FlushBlock(dev, rb);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL PDLWriteRasterScan(PXLDEV dev, const BYTE *row, DWORD length, BOOL changed, DWORD bits)
{
    (void)changed;
    (void)bits;
    XLRasterBlock rb = XL_GetRasterBlock(dev);
    XLCompBuffers *comp = CompBuffersOf(rb);
    if (!comp) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return PDLWriteCompressedScan(dev, row, comp->pSeed, length);
}
