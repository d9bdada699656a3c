// Downloaded characters: TrueType glyphs (with the glyphs their composites are made of),
// bitmap glyphs (emboldened where the engine leaves it to the driver), and the empty
// characters that overwrite an evicted block's.
#include "fonts/fntdl.h"
#include "fonts/fntseam.h"
#include "graphics/gdlayout.h"
#include "graphics/gdpdev.h"
#include "graphics/gdsink.h"
#include "pclxl/xlfontop.h"
#include "pclxl/xlops.h"
#include "pclxl/xltoken.h"
#include "platform/kernel/platform.h"
#include "raster/rslayout.h"
#include "raster/rsscale.h"
#include "settings/drvlib.h"

#include <stdio.h>
#include <string.h>

namespace {

// The glyphs one character has sent so far: a composite's parts go once each, and a
// composite that names itself (or a loop of them) ends.
struct SentGlyphs {
    WORD aw[FNT_COMPONENTS_MAX];
    ULONG n = 0;
    BOOL Has(WORD g) const
    {
        for (ULONG i = 0; i < n; i++)
            if (aw[i] == g)
                return TRUE;
        return FALSE;
    }
};

// Sends a glyph and, for a composite, the glyphs it is made of, nested ones too, under the
// component code; a part that cannot be sent ends the walk. Adds len + 8 of each to *pcb.
BOOL SendGlyph(PDEV *pdev, const TTFINFO *pti, WORD wGlyph, WORD wCode, int depth, SentGlyphs *pSent,
               LONG *pcb)
{
    if (pSent->n >= FNT_COMPONENTS_MAX)
        return FALSE;
    pSent->aw[pSent->n++] = wGlyph;
    DWORD cb;
    TTFGLYPH g;
    if (!GetTheGlyph(pdev, pti, wGlyph, wCode, &cb, &g))
        return FALSE;
    *pcb += (LONG)cb;
    if (!TTF_IsComposite(&g) || depth >= FNT_COMPONENT_DEPTH)
        return TRUE;
    WORD parts[FNT_COMPONENTS_MAX];
    ULONG n = TTF_GlyphComponents(&g, parts, FNT_COMPONENTS_MAX);
    for (ULONG i = 0; i < n; i++) {
        if (pSent->Has(parts[i]))
            continue;
        if (!SendGlyph(pdev, pti, parts[i], FNT_COMPONENT_CODE, depth + 1, pSent, pcb))
            break;
    }
    return TRUE;
}

// The version codes whose engines leave simulated bold of bitmap glyphs to the driver.
BOOL DriverEmboldens(const PDEV *pdev)
{
    WORD v = pdev->pdm ? pdev->pdm->wWinVersion : 0;
    return v == 7 || v == 8;
}

// The character header, then its bytes, through the sink.
BOOL SendCharData(PDEV *pdev, WORD wCode, const BYTE *pHeader, const BYTE *pData, DWORD cbData, DWORD cbPiece)
{
    DWORD total = FNT_CHAR_HEADER_SIZE + cbData;
    BOOL ok = PCLReadChar(pdev, wCode, total) && WriteEmbedHeader(pdev, total) &&
              DevWrite(pdev, pHeader, FNT_CHAR_HEADER_SIZE);
    for (DWORD at = 0; ok && at < cbData; at += cbPiece) {
        DWORD n = cbData - at < cbPiece ? cbData - at : cbPiece;
        ok = DevWrite(pdev, pData + at, (LONG)n);
    }
    return ok;
}

// Shifts a row of stride bytes right by s bits (0 < s) into dst, most significant bit first.
void ShiftRowRight(const BYTE *src, BYTE *dst, LONG stride, LONG s)
{
    LONG bytes = s / 8, bits = s % 8;
    for (LONG i = stride - 1; i >= 0; i--) {
        LONG j = i - bytes;
        BYTE hi = j >= 0 ? src[j] : 0;
        BYTE lo = j - 1 >= 0 ? src[j - 1] : 0;
        dst[i] = bits ? (BYTE)(hi >> bits | lo << (8 - bits)) : hi;
    }
}

}  // namespace

BOOL GetTheGlyph(PDEV *pdev, const TTFINFO *pti, WORD wGlyph, WORD wCode, DWORD *pcb, TTFGLYPH *pg)
{
    if (!TTF_GetGlyph(pti, wGlyph, pg))
        return FALSE;
    BYTE hdr[FNT_CHAR_HEADER_SIZE];
    FNT_OutlineCharHeader(hdr, pg->cbData, pg->sLsb, pg->wAdvance, wGlyph);
    SendCharData(pdev, wCode, hdr, pg->pData, pg->cbData, pg->cbData ? pg->cbData : 1);
    *pcb = pg->cbData + 8;
    return TRUE;
}

LONG DownloadTTOutlineChar(PDEV *pdev, NTFONTINFO *pfi, CHARINFO *pci, JOBFONT *pjf, ULONG, WORD *pwGlyphSlot)
{
    if (!pci || !pci->pgp || !pjf->pImage)
        return 0;
    TTFINFO ti;
    memset(&ti, 0, sizeof ti);
    ti.pImage = pjf->pImage;
    ti.cbImage = pjf->cbImage;
    if (!TTF_InitializeNTOutlineFont(&ti, pjf->dwCollectionOffset) || !ti.aTables[TTF_LOCA].pEntry ||
        !ti.aTables[TTF_GLYF].pEntry)
        return 0;
    DWORD cb;
    const BYTE *p = TTF_TableBody(&ti, TTF_HEAD, &cb);
    if (p && cb >= TTF_HEAD_COPY)
        memcpy(ti.abHead, p, TTF_HEAD_COPY);
    p = TTF_TableBody(&ti, TTF_HHEA, &cb);
    if (p && cb >= TTF_HHEA_COPY)
        memcpy(ti.abHhea, p, TTF_HHEA_COPY);
    WORD wGlyph = (WORD)pci->pgp->hg;
    const GLYPHMAP *pgm = TTF_PdevGlyphMap(pdev);
    if (pgm->wPlatform == 3 && pgm->wEncoding == 0 && !(pfi->flAccel & SO_GLYPHINDEX_TEXTOUT)) {
        BOOL nt4 = pdev->pdm && pdev->pdm->wWinVersion == 7;
        wGlyph = CharToGlyphIndex(pgm, nt4 ? (WORD)pci->pgp->hg : pci->wChar);
    }
    *pwGlyphSlot = wGlyph;
    SentGlyphs sent;
    LONG total = 0;
    SendGlyph(pdev, &ti, wGlyph, pci->wCode, 0, &sent, &total);
    return total;
}

BYTE *EmboldenBitmap(PDEV *pdev, const NTFONTINFO *pfi, const BYTE *pBits, LONG *pWidth, LONG *pHeight)
{
    LONG w = *pWidth, h = *pHeight;
    LONG yres = pdev->pdm ? pdev->pdm->dmPublic.dmYResolution : 0;
    LONG unit = yres > 0 ? 60000 / yres * 4 : 0;
    if (!pBits || w <= 0 || h <= 0 || unit <= 0 || pfi->lExactHeight <= 0)
        return nullptr;
    LONG k = (pfi->lExactHeight + unit - 1) / unit;
    k = k > 32 ? 32 : k;
    LONG nw = (w + k + 31) & ~31, nh = h + k - 1;
    LONG srcStride = (w + 7) / 8, stride = nw / 8;
    if ((ULONGLONG)stride * (ULONGLONG)nh > 0x7FFFFFFF)
        return nullptr;
    BYTE *out = (BYTE *)DRVLIB_AllocBlock((DWORD)(stride * nh));
    BYTE *row = (BYTE *)DRVLIB_AllocBlock((DWORD)(3 * stride));
    if (!out || !row) {
        DRVLIB_FreeBlock(out);
        DRVLIB_FreeBlock(row);
        return nullptr;
    }
    BYTE *wide = row, *shifted = row + stride, *smear = row + 2 * stride;
    for (LONG y = 0; y < h; y++) {
        memset(wide, 0, (size_t)stride);
        memcpy(wide, pBits + (size_t)y * srcStride, (size_t)srcStride);
        if (w % 8)
            wide[srcStride - 1] &= (BYTE)(0xFF << (8 - w % 8));  // pad bits are not ink
        memcpy(smear, wide, (size_t)stride);
        for (LONG s = 1; s <= k; s++) {
            ShiftRowRight(wide, shifted, stride, s);
            for (LONG i = 0; i < stride; i++)
                smear[i] |= shifted[i];
        }
        for (LONG d = 0; d < k; d++) {
            BYTE *dst = out + (size_t)(y + d) * stride;
            for (LONG i = 0; i < stride; i++)
                dst[i] |= smear[i];
        }
    }
    DRVLIB_FreeBlock(row);
    *pWidth = nw;
    *pHeight = nh;
    return out;
}

LONG DownloadTTBitmapChar(PDEV *pdev, NTFONTINFO *pfi, CHARINFO *pci, JOBFONT *, LONG)
{
    if (!pci || !pci->pgp || !pfi->pfo)
        return 0;
    GLYPHBITS *pgb = pci->pgp->pgdf ? pci->pgp->pgdf->pgb : nullptr;
    if (!pgb) {
        HGLYPH hg = pci->pgp->hg;
        GLYPHDATA *pgd = nullptr;
        if (FONTOBJ_cGetGlyphs(pfi->pfo, FO_GLYPHBITS, 1, &hg, (PVOID *)&pgd) != 1 || !pgd)
            return 0;
        pgb = pgd->gdf.pgb;
    }
    if (!pgb)
        return 0;
    LONG w = pgb->sizlBitmap.cx, h = pgb->sizlBitmap.cy;
    if (w <= 0 || h <= 0)
        return 0;
    LONG left = pgb->ptlOrigin.x, top = -pgb->ptlOrigin.y;
    const BYTE *bits = pgb->aj;
    BYTE *pOwned = nullptr;
    if ((pfi->flSim & FO_SIM_BOLD) && DriverEmboldens(pdev)) {
        pOwned = EmboldenBitmap(pdev, pfi, bits, &w, &h);
        bits = pOwned ? pOwned : bits;
    }
    if (GdNupOn(pdev)) {
        left = RsScaleNupWd(pdev, left);
        top = GdScaleNupHt(pdev, top);
        BYTE *pScaled = ScaleBitmap(pdev, bits, &w, &h);
        DRVLIB_FreeBlock(pOwned);
        pOwned = pScaled;
        bits = pScaled;
        if (!pScaled)
            return 0;
    }
    LONG stride = (w + 7) / 8;
    ULONGLONG cbRows = (ULONGLONG)stride * (ULONGLONG)h;
    // The character header holds 16-bit sizes and offsets.
    if (w > 0xFFFF || h > 0xFFFF || left < -32768 || left > 32767 || top < -32768 || top > 32767 ||
        cbRows > 0x7FFFFFF0) {
        DRVLIB_FreeBlock(pOwned);
        return 0;
    }
    BYTE hdr[FNT_CHAR_HEADER_SIZE];
    FNT_BitmapCharHeader(hdr, (SHORT)left, (SHORT)top, (WORD)w, (WORD)h);
    SendCharData(pdev, pci->wCode, hdr, bits, (DWORD)cbRows, FNT_ROW_PIECE);
    DRVLIB_FreeBlock(pOwned);
    return (LONG)cbRows;
}

void PDL_DestroyCharMix(PDEV *pdev, JOBFONT *pjf, CHARMIX *pcm)
{
    if (!pcm->fDownloaded)
        return;
    // The block's codes belong to one sub-font of a bitmap font: the one of its index.
    CHAR name[FNT_LASTNAME_SIZE];
    if (pjf->dwKind == FNT_KIND_BITMAP)
        snprintf(name, sizeof name, "BTT%ld", (long)pjf->wId + (pcm->wIndex >> 4));
    else
        snprintf(name, sizeof name, "OTT%ld", (long)pjf->wId);
    PCLBeginChar(pdev, name, (DWORD)strlen(name));
    for (WORD s = 0; s < FNT_BLOCK_CHARS; s++) {
        if (!(pcm->fDownloaded >> s & 1))
            continue;
        BYTE hdr[FNT_CHAR_HEADER_SIZE] = {};
        if (pjf->dwKind != FNT_KIND_BITMAP)
            FNT_OutlineCharHeader(hdr, 0, 0, 0, pcm->awGlyph[s]);
        SendCharData(pdev, (WORD)(pcm->wIndex * FNT_BLOCK_CHARS + s), hdr, nullptr, 0, 1);
    }
    WriteOperator(pdev, XL_OP_ENDCHAR);
}
