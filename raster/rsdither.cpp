// The screens of a device context: their records, initialised when first selected, the
// current one, and the list freed.
#include "raster/rsdither.h"
#include "raster/rshtrow.h"
#include "pclxl/xlblock.h"
#include "settings/drvlib.h"

#include <string.h>

// Room for the run-time fields of a record; 0 when they would not fit 32 bits.
static DWORD RunTimeSize(const DITHER *pd, BOOL doubled, BOOL cache)
{
    ULONGLONG w = (ULONGLONG)pd->lWidth, h = (ULONGLONG)pd->lHeight;
    ULONGLONG cb = h * sizeof(BYTE *) + h * (w + 16);
    cb += doubled ? 2 * w * h : 2 * w;
    if (cache)
        cb += w / 8 * h * DITHER_LEVELS;
    return cb > 0x7FFFFFFF ? 0 : (DWORD)cb;
}

BOOL HT_InitDither(DITHER *pd)
{
    const LONG w = pd->lWidth, h = pd->lHeight;
    if (w < 1 || h < 1 || w > DITHER_MAX_SIDE || h > DITHER_MAX_SIDE || !pd->pMatrix) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BOOL doubled = !(pd->flags & DITHER_SINGLE);
    BOOL cache = doubled && w % 8 == 0;
    DWORD cb = RunTimeSize(pd, doubled, cache);
    BYTE *p = cb ? (BYTE *)DRVLIB_AllocBlock(cb) : NULL;
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    pd->pRunTime = p;
    pd->lTileRowBytes = (w + 7) / 8;
    if (pd->lTileRowBytes & 1)
        pd->lTileRowBytes++;
    pd->lTileBytes = pd->lTileRowBytes * h;

    pd->ppRows = (const BYTE **)p;
    p += h * sizeof(BYTE *);
    pd->lWideRowBytes = w + 16;
    pd->pWide = p;
    p += (size_t)h * pd->lWideRowBytes;
    for (LONG r = 0; r < h; r++)
        for (LONG x = 0; x < pd->lWideRowBytes; x++)
            pd->pWide[(size_t)r * pd->lWideRowBytes + x] = pd->pMatrix[(size_t)r * w + x % w];
    if (doubled) {
        pd->lThreshRowBytes = 2 * w;
        pd->pDoubled = p;
        p += (size_t)2 * w * h;
        for (LONG r = 0; r < h; r++) {
            BYTE *row = pd->pDoubled + (size_t)r * 2 * w;
            memcpy(row, pd->pMatrix + (size_t)r * w, w);
            memcpy(row + w, pd->pMatrix + (size_t)r * w, w);
            pd->ppRows[r] = row;
        }
    } else {
        pd->lThreshRowBytes = w;
        for (LONG r = 0; r < h; r++)
            pd->ppRows[r] = pd->pMatrix + (size_t)r * w;
        pd->pWork[0] = p;
        pd->pWork[1] = p + w;
        p += 2 * w;
    }
    if (cache) {
        // Every grey level's flat row rendered at phase 0, row by row.
        pd->pTileCache = p;
        BYTE flat[DITHER_MAX_SIDE];
        const LONG tileRow = w / 8;
        for (LONG g = 0; g < 256; g++) {
            memset(flat, (int)g, w);
            for (LONG r = 0; r < h; r++)
                HT_RenderRowANY(pd, w, 0, r, tileRow, flat,
                                pd->pTileCache + ((size_t)g * h + r) * tileRow);
        }
    }
    pd->flags |= DITHER_INITIALIZED;
    return TRUE;
}

void HT_FreeDither(DITHER *pd)
{
    DRVLIB_FreeBlock(pd->pRunTime);
    if (pd->flags & DITHER_OWNMATRIX) {
        DRVLIB_FreeBlock(pd->pMatrix);
        pd->pMatrix = NULL;
    }
    pd->pRunTime = NULL;
    pd->pDoubled = NULL;
    pd->ppRows = NULL;
    pd->pTileCache = NULL;
    pd->pWork[0] = pd->pWork[1] = NULL;
    pd->pWide = NULL;
    pd->flags &= ~(DWORD)DITHER_INITIALIZED;
}

BOOL HT_SelectDither(DITHER *pd)
{
    if (pd->flags & DITHER_INITIALIZED)
        return TRUE;
    return pd->Init(pd);
}

BOOL DRVHT_AddInternalDither(DITHER *pd, const DITHER *pBuiltIn)
{
    *pd = *pBuiltIn;
    return TRUE;
}

BOOL DRVHT_AddExternalDither(DITHER *pd, LONG width, LONG height, LONG offset,
                             const BYTE *pMatrices, DWORD cbMatrices)
{
    if (width < 1 || height < 1 || width > DITHER_MAX_SIDE || height > DITHER_MAX_SIDE ||
        offset < 0 || !pMatrices ||
        (ULONGLONG)offset + (ULONGLONG)width * height > cbMatrices) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    DWORD cb = (DWORD)(width * height);
    BYTE *m = (BYTE *)DRVLIB_AllocBlock(cb);
    if (!m) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    memcpy(m, pMatrices + offset, cb);
    *pd = DITHER{};
    pd->lWidth = width;
    pd->lHeight = height;
    pd->pMatrix = m;
    pd->Init = HT_InitDither;
    pd->Free = HT_FreeDither;
    pd->WriteGrayRow = HT_WriteGrayRow;
    pd->WriteCompressedScan = PDLWriteCompressedScan;
    if (width == height && (width == 8 || width == 16)) {
        pd->flags = DITHER_OWNMATRIX;
        pd->RenderRow = width == 16 ? HT_RenderRow16x16 : HT_RenderRow8x8;
        pd->WriteRunRender = width == 16 ? HT_WriteRunRender16x16 : HT_WriteRunRender8x8;
        pd->GrayPattern = width == 16 ? HT_GrayPattern16x16 : HT_GrayPattern8x8;
    } else {
        pd->flags = DITHER_OWNMATRIX | DITHER_SINGLE;
        pd->lThreshRowBytes = width / 8;
        pd->RenderRow = HT_RenderRowANY;
        pd->WriteRunRender = HT_WriteRunRenderANY;
        pd->GrayPattern = HT_GrayPatternANY;
    }
    return TRUE;
}

DITHERLIST *DRVHT_DeleteDithers(DITHERLIST *pList)
{
    if (!pList)
        return NULL;
    for (LONG i = 0; i < pList->cDithers; i++)
        if (pList->pDithers[i].Free)
            pList->pDithers[i].Free(&pList->pDithers[i]);
    DRVLIB_FreeBlock(pList->pDithers);
    DRVLIB_FreeBlock(pList);
    return NULL;
}

DITHER *DRVHT_SelectDither(PXLDEV, DITHERLIST *pList, LONG index)
{
    if (!pList || index < 0 || index >= pList->cDithers)
        return NULL;
    if (index == pList->iCurrent && pList->pCurrent)
        return pList->pCurrent;
    DITHER *pd = &pList->pDithers[index];
    if (!HT_SelectDither(pd))
        return NULL;
    pList->iCurrent = index;
    pList->pCurrent = pd;
    if (pList->pfnSelect)
        pList->pfnSelect(pd);
    return pd;
}
