// The 8-bit run-length reader: pairs (count, value) repeat value count times; (0, 0) ends a
// line, (0, 1) the bitmap, (0, 2, dx, dy) moves dx right and dy rows on; (0, n >= 3) is n
// literal bytes padded to an even count. Rows are stored bottom row first.
#include "raster/rsrle.h"
#include "platform/kernel/plat_bndread.h"
#include "settings/drvlib.h"

#define RLE_EOL 0
#define RLE_EOB 1
#define RLE_DELTA 2

RLEAccess *StartRLEAccess(const StretchInfo *psi)
{
    const SURFOBJ *pso = psi ? psi->pso : NULL;
    if (!pso || pso->iBitmapFormat != BMF_8RLE || !pso->pvBits || pso->sizlBitmap.cx <= 0 ||
        pso->sizlBitmap.cy <= 0 || pso->sizlBitmap.cy > 0x3FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    RLEAccess *pra = (RLEAccess *)DRVLIB_AllocBlock(sizeof(RLEAccess));
    if (pra) {
        DWORD cb = (DWORD)pso->sizlBitmap.cy * sizeof(DWORD);
        pra->pRowOffsets = (DWORD *)DRVLIB_AllocBlock(cb);
        pra->pRowSkips = pra->pRowOffsets ? (DWORD *)DRVLIB_AllocBlock(cb) : NULL;
    }
    if (!pra || !pra->pRowSkips || !GetRLEOffsets8(psi, pra)) {
        EndRLEAccess(pra);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    return pra;
}

// Records the start of stored row k (top-down entry cRows - 1 - k).
static void StartRow(RLEAccess *pra, LONG k, DWORD pos, DWORD skip)
{
    LONG e = pra->cRows - 1 - k;
    pra->pRowOffsets[e] = pos;
    pra->pRowSkips[e] = skip;
}

BOOL GetRLEOffsets8(const StretchInfo *psi, RLEAccess *pra)
{
    if (!pra || !pra->pRowOffsets || !pra->pRowSkips)
        return FALSE;
    const SURFOBJ *pso = psi->pso;
    pra->pBits = (const BYTE *)pso->pvBits;
    pra->cbBits = pso->cjBits;
    pra->cRows = pso->sizlBitmap.cy;
    pra->cx = pso->sizlBitmap.cx;
    // Rows no code reaches start at the end of the data and decode to nothing.
    for (LONG e = 0; e < pra->cRows; e++) {
        pra->pRowOffsets[e] = pra->cbBits;
        pra->pRowSkips[e] = 0;
    }
    BNDREAD br;
    BR_Init(&br, pra->pBits, pra->cbBits);
    LONG k = 0;   // stored row
    LONG x = 0;   // position in it
    StartRow(pra, 0, 0, 0);
    while (k < pra->cRows && BR_Ok(&br)) {
        BYTE count = BR_U8(&br), code = BR_U8(&br);
        if (!BR_Ok(&br))
            break;
        if (count) {
            x = x + count < pra->cx ? x + count : pra->cx;
            continue;
        }
        if (code == RLE_EOB)
            break;
        if (code == RLE_EOL) {
            if (++k < pra->cRows)
                StartRow(pra, k, pra->cbBits - br.cbLeft, 0);
            x = 0;
            continue;
        }
        if (code == RLE_DELTA) {
            LONG dx = BR_U8(&br), dy = BR_U8(&br);
            if (!BR_Ok(&br))
                break;
            x = x + dx < pra->cx ? x + dx : pra->cx;
            DWORD pos = pra->cbBits - br.cbLeft;
            // The rows a delta passes over are skipped whole; the row it lands in starts at x.
            for (LONG d = 1; d <= dy && k + d < pra->cRows; d++)
                StartRow(pra, k + d, pos, d < dy ? (DWORD)pra->cx : (DWORD)x);
            k += dy;
            continue;
        }
        DWORD n = code + (code & 1);  // literal bytes and their pad
        if (!BR_Skip(&br, n))
            break;
        x = x + code < pra->cx ? x + code : pra->cx;
    }
    pra->dwPos = 0;
    pra->abLast[0] = pra->abLast[1] = 0;
    pra->fValid = TRUE;
    return TRUE;
}

LONG GetRLEScanLine8(const StretchInfo *, RLEAccess *pra, BYTE *buffer, LONG width, LONG row)
{
    if (!pra || !pra->fValid || !buffer || row < 0 || row >= pra->cRows || width <= 0)
        return 0;
    if (width > pra->cx)
        width = pra->cx;
    BNDREAD br;
    BR_Init(&br, pra->pBits, pra->cbBits);
    BR_Skip(&br, pra->pRowOffsets[row]);
    LONG x = pra->pRowSkips[row] < (DWORD)width ? (LONG)pra->pRowSkips[row] : width;
    while (x < width && BR_Ok(&br)) {
        BYTE count = BR_U8(&br), code = BR_U8(&br);
        if (!BR_Ok(&br))
            break;
        pra->abLast[0] = count;
        pra->abLast[1] = code;
        if (count) {
            for (LONG i = 0; i < count && x < width; i++)
                buffer[x++] = code;
            continue;
        }
        if (code == RLE_EOL || code == RLE_EOB)
            break;
        if (code == RLE_DELTA) {
            LONG dx = BR_U8(&br), dy = BR_U8(&br);
            if (dy != 0 || !BR_Ok(&br))
                break;  // the rest of the row is skipped
            x = x + dx < width ? x + dx : width;
            continue;
        }
        const BYTE *lit = BR_Take(&br, code);
        if (!lit)
            break;
        for (LONG i = 0; i < code && x < width; i++)
            buffer[x++] = lit[i];
        if (code & 1)
            BR_Skip(&br, 1);
    }
    pra->dwPos = pra->cbBits - br.cbLeft;
    return x;
}

void EndRLEAccess(RLEAccess *pra)
{
    if (!pra)
        return;
    DRVLIB_FreeBlock(pra->pRowOffsets);
    DRVLIB_FreeBlock(pra->pRowSkips);
    DRVLIB_FreeBlock(pra);
}
