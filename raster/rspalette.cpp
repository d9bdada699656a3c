// Palettes of the raster path.
#include "raster/rspalette.h"
#include "pclxl/xlcolor.h"
#include "raster/rscache.h"
#include "raster/rscolor.h"
#include "raster/rsout.h"
#include "raster/rstable.h"

namespace {

ULONG EntryAt(const ULONG *pPalette, ULONG cEntries, ULONG i)
{
    return pPalette && i < cEntries ? pPalette[i] & 0xFFFFFF : 0;
}

ULONG EntriesOf(LONG kind)
{
    return kind == RS_PAL_2 ? 2 : kind == RS_PAL_16 ? 16 : 256;
}

// The palette of the call's translation and its count.
const ULONG *TableOf(const StretchInfo *psi, ULONG *pc)
{
    const XLATEOBJ *x = psi->pxlo;
    if (x && (x->flXlate & XO_TABLE) && x->pulXlate) {
        *pc = x->cEntries;
        return x->pulXlate;
    }
    *pc = 0;
    return NULL;
}

}  // namespace

BOOL SetGrayPalette(PDEV *pdev, LONG kind, const ULONG *pPalette, ULONG cEntries)
{
    BYTE data[256];
    ULONG n = EntriesOf(kind);
    if (!pPalette) {
        n = 2;
        data[0] = 255;
        data[1] = 0;
    } else {
        for (ULONG i = 0; i < n; i++)
            data[i] = RsGrayOf(pdev, EntryAt(pPalette, cEntries, i));
    }
    return PCLSetPalette(pdev, 1, (BYTE)kind, data, n);
}

BOOL SetColorPalette(PDEV *pdev, LONG kind, const ULONG *pPalette, ULONG cEntries)
{
    if (kind != RS_PAL_16 && kind != RS_PAL_256) {
        pdev->wPaletteFlags &= (WORD)~(RS_PALF_16 | RS_PALF_256);
        return TRUE;
    }
    ULONG n = EntriesOf(kind);
    WORD bit = kind == RS_PAL_16 ? RS_PALF_16 : RS_PALF_256;
    BOOL same = (pdev->wPaletteFlags & (RS_PALF_16 | RS_PALF_256)) == bit;
    for (ULONG i = 0; i < n && same; i++) {
        ULONG stored = kind == RS_PAL_16 ? pdev->adwPalette16[i] : pdev->adwPalette256[i];
        same = stored == EntryAt(pPalette, cEntries, i);
    }
    if (same)
        return TRUE;
    BYTE data[3 * 256];
    for (ULONG i = 0; i < n; i++) {
        ULONG c = EntryAt(pPalette, cEntries, i);
        if (kind == RS_PAL_16)
            pdev->adwPalette16[i] = c;
        else
            pdev->adwPalette256[i] = c;
        data[3 * i] = (BYTE)c;
        data[3 * i + 1] = (BYTE)(c >> 8);
        data[3 * i + 2] = (BYTE)(c >> 16);
    }
    pdev->wPaletteFlags = (WORD)((pdev->wPaletteFlags & ~(RS_PALF_16 | RS_PALF_256)) | bit);
    return PCLSetPalette(pdev, 2, (BYTE)kind, data, 3 * n);
}

BOOL SetRasterPalette(PDEV *pdev, StretchInfo *psi, const ULONG *pPalette, BOOL halftoned)
{
    ULONG n = 0;
    TableOf(psi, &n);
    if (!pPalette)
        n = 0;
    BOOL colour = RsOutputOf(pdev) == RS_OUT_COLOR;
    LONG bpp = psi->pso ? RsFormatDepth(psi->pso->iBitmapFormat) : 0;
    if (halftoned) {
        bpp = 1;
        pPalette = NULL;
    }
    switch (bpp) {
    case 1:
        pdev->wPaletteFlags &= (WORD)~(RS_PALF_16 | RS_PALF_256);
        DRVCC_SetObjectType(pdev, OBJTYPE_IMAGE_1BPP);
        if (colour) {
            pdev->Color.bColorSpace = 2;
            pdev->Color.bColorMapping = 1;
            pdev->Color.bPaletteDepth = 0;
            pdev->Color.bColorDepth = 0;
            return TRUE;
        }
        return SetGrayPalette(pdev, RS_PAL_2, pPalette, n);
    case 4:
    case 8: {
        LONG kind = bpp == 4 ? RS_PAL_16 : RS_PAL_256;
        DRVCC_SetObjectType(pdev, bpp == 4 ? OBJTYPE_IMAGE_4BPP : OBJTYPE_IMAGE_8BPP);
        return colour ? SetColorPalette(pdev, kind, pPalette, n)
                      : SetGrayPalette(pdev, kind, pPalette, n);
    }
    case 16:
    case 24:
    case 32: {
        pdev->wPaletteFlags &= (WORD)~(RS_PALF_16 | RS_PALF_256);
        DRVCC_SetObjectType(pdev, OBJTYPE_IMAGE_RGB);
        BOOL ok = PCLSetColorSpace(pdev, colour ? 2 : 1);
        pdev->Color.bColorDepth = 2;
        pdev->Color.bColorMapping = 0;
        pdev->Color.bPaletteDepth = 100;
        return ok;
    }
    default:
        return TRUE;
    }
}

BOOL ValidPalette(PDEV *pdev, StretchInfo *psi)
{
    LONG bpp = psi->pso ? RsFormatDepth(psi->pso->iBitmapFormat) : 0;
    if (bpp != 4 && bpp != 8)
        return TRUE;
    const StretchWork *work = RsStretchWork(pdev);
    ULONG n = 0;
    const ULONG *table = TableOf(psi, &n);
    ULONG want = bpp == 4 ? 16 : 256;
    if (!work || work->cGrayPalette != want)
        return FALSE;
    for (ULONG i = 0; i < want; i++)
        if (work->abGrayPalette[i] != RsGrayOf(pdev, EntryAt(table, n, i)))
            return FALSE;
    return TRUE;
}
