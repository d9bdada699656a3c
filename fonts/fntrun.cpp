// Glyph runs: records, widths and codes of a batch, the character attributes of simulated
// styles, and SetCursor and Text operators with the spacing of the engine's positions.
#include "fonts/fntrun.h"
#include "fonts/fntdl.h"
#include "fonts/fntfaces.h"
#include "fonts/fntseam.h"
#include "fonts/fntsel.h"
#include "graphics/gdlayout.h"
#include "graphics/gdpdev.h"
#include "pclxl/xlfontop.h"
#include "pclxl/xlgsop.h"
#include "pclxl/xltext.h"
#include "platform/kernel/platform.h"
#include "raster/rslayout.h"
#include "settings/drvlib.h"

#include <string.h>

#define FNT_GS_CURSOR_BITS 0x6000  // device state bits a cursor move clears
#define FNT_RUN_MAX 0xFFFF         // glyphs one Text can carry

namespace {

BOOL Downloaded(const NTFONTINFO *pfi)
{
    return (pfi->dwKind & (FNT_KIND_RASTER | FNT_KIND_TRUETYPE)) != 0;
}

BOOL FitsInt16(LONG v)
{
    return v >= -32768 && v <= 32767;
}

// SetFont of the job font's font or sub-font when the printer does not have it set.
BOOL SelectJobFont(PDEV *pdev, JOBFONT *pjf, NTFONTINFO *pfi, const CHARINFO *pci)
{
    if (pdev->adwSetFontCache[FNT_SFC_STATE] != 1 && pdev->lJobFontId != -1 && !pjf->fNew &&
        pdev->szJobFontName[0] && lstrcmpiA(pdev->szJobFontName, pjf->szLastName) == 0)
        return TRUE;
    FLOAT size = (FLOAT)((LONGLONG)pfi->lHeightUsed * pdev->pdm->dmPublic.dmYResolution) / 7200.0f;
    BOOL ok = PCLSetFont(pdev, pdev->szFontName, (DWORD)strlen(pdev->szFontName), size, FNT_SYMSET_19U);
    pjf->fNew = 0;
    PCL6_SetCurrentTTFont(pdev, pjf, pci);
    lstrcpynA(pdev->szJobFontName, pjf->szLastName, sizeof pdev->szJobFontName);
    pdev->adwSetFontCache[FNT_SFC_STATE] = 0;
    pdev->adwSetFontCache[FNT_SFC_HEADER] = 0;
    pdev->adwSetFontCache[FNT_SFC_FACE] = (DWORD)-1;
    pdev->adwSetFontCache[FNT_SFC_SYMSET] = (DWORD)-1;
    pdev->adwSetFontCache[FNT_SFC_HEIGHT] = (DWORD)-1;
    return ok;
}

// One chunk of a run: the spacing of its glyphs, then its sub-runs, each placed by SetCursor
// at the pen; the pen advances by every written glyph's step.
BOOL WriteChunk(PDEV *pdev, JOBFONT *pjf, NTFONTINFO *pfi, CHARINFO *pci, ULONG n, LONG *dx, LONG *dy,
                POINTL *pPen, BOOL bNup, LONG o, STROBJ *pstro)
{
    BOOL bX = o != 90 && o != 270, bY = o != 0 && o != 180;
    for (ULONG i = 0; i < n; i++) {
        LONG x = 0, y = 0;
        if (pstro && pstro->ulCharInc) {
            x = bNup ? RsScaleNupWd(pdev, (LONG)pstro->ulCharInc) : (LONG)pstro->ulCharInc;
            y = bNup ? GdScaleNupHt(pdev, (LONG)pstro->ulCharInc) : (LONG)pstro->ulCharInc;
        } else {
            GetTextSpace(pdev, pci[i].pgp, &x, &y, bNup);
            x = y = 0;
            if (i + 1 < n)
                GetTextSpace(pdev, pci[i + 1].pgp, &x, &y, bNup);
        }
        dx[i] = bX ? x : 0;
        dy[i] = bY ? y : 0;
    }
    BOOL ok = TRUE;
    for (ULONG first = 0; first < n;) {
        pdev->flGState &= ~(DWORD)FNT_GS_CURSOR_BITS;
        ok = PCLSetCursor(pdev, pPen->x, pPen->y) && ok;
        ULONG last = first;  // the sub-run is first..last
        if (Downloaded(pfi) && pjf) {
            LONG h = PCL6_SelectSymbolSet(pdev, pjf, pfi, &pci[first]);
            while (last + 1 < n && FitsInt16(dx[last]) && FitsInt16(dy[last]) &&
                   PCL6_CheckSymbolSet(pdev, pjf, pfi, h, &pci[last + 1]))
                last++;
            ok = SelectJobFont(pdev, pjf, pfi, &pci[first]) && ok;
        } else {
            while (last + 1 < n && FitsInt16(dx[last]) && FitsInt16(dy[last]))
                last++;
        }
        ULONG cnt = last - first + 1;
        LONG sumX = 0, sumY = 0;
        for (ULONG i = first; i <= last; i++) {
            sumX += dx[i];
            sumY += dy[i];
        }
        // A step the spacing cannot hold ends its sub-run; the next one is placed anew.
        LONG keepX = dx[last], keepY = dy[last];
        if (!FitsInt16(dx[last]))
            dx[last] = 0;
        if (!FitsInt16(dy[last]))
            dy[last] = 0;
        const WORD *pCode = &pci[first].wCode;
        if (cnt == 1)
            ok = PCLText(pdev, pCode) && ok;
        else if (!bY)
            ok = PCLText_X(pdev, pCode, sizeof(CHARINFO), cnt, dx + first) && ok;
        else if (!bX)
            ok = PCLText_Y(pdev, pCode, sizeof(CHARINFO), cnt, dy + first) && ok;
        else
            ok = PCLText_XY(pdev, pCode, sizeof(CHARINFO), cnt, dx + first, dy + first) && ok;
        dx[last] = keepX;
        dy[last] = keepY;
        pPen->x += sumX;
        pPen->y += sumY;
        first = last + 1;
    }
    return ok;
}

}  // namespace

LONG GetGlyphAdvanceWidth(FONTOBJ *pfo, HGLYPH hg)
{
    GLYPHDATA *pgd = nullptr;
    if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, (PVOID *)&pgd) != 1 || !pgd)
        return 0;
    return pgd->fxD >> 4;
}

LONG GetDeviceFontAdvanceWidth(PDEV *pdev, FONTOBJ *pfo, HGLYPH hg, LONG lHeight)
{
    LONG dpi = pdev && pdev->pdm ? pdev->pdm->dmPublic.dmPrintQuality : 0;
    LONG u = dpi > 0 ? 7200 / dpi : 0;
    if (!pfo || u <= 0 || pfo->iFace == 0 || pfo->iFace > pdev->cResidentFonts || !pdev->ppDevFonts)
        return 0;
    const PCLNTM *pntm = (const PCLNTM *)pdev->ppDevFonts[pfo->iFace - 1];
    WORD w;
    if (!pntm || !FNT_PfmWidth(pntm, hg, &w))
        return 0;
    ULONGLONG em = (ULONGLONG)(WORD)pntm->pIfi->fwdUnitsPerEm;
    if (em == 0)
        return 0;
    LONGLONG H = (LONGLONG)lHeight * 100, a;
    WORD tf = DevTypeFace[pfo->iFace - 1];
    if (tf == 0x40DA || tf == 0x412E || tf == 0x4205 || tf == 0x7AAA || tf == 0xB02D || tf == 0xB12E) {
        LONGLONG t = (H / (u * 50) + 1) / 2;
        a = (LONGLONG)(((ULONGLONG)((LONGLONG)w * t * 2) / em + 1) >> 1);
    } else {
        a = (LONGLONG)(((ULONGLONG)((LONGLONG)w * (H / 50)) / (em * (ULONGLONG)u) + 1) >> 1);
    }
    return (LONG)(a * u * dpi / 7200);
}

void GetTextSpace(PDEV *pdev, const GLYPHPOS *pgp, LONG *pdx, LONG *pdy, BOOL bNup)
{
    LONG x = pgp->ptl.x, y = pgp->ptl.y;
    if (bNup) {
        x = RsScaleNupWd(pdev, x);
        y = GdScaleNupHt(pdev, y);
    }
    *pdx = x - pdev->lGlyphX;
    *pdy = y - pdev->lGlyphY;
    pdev->lGlyphX = x;
    pdev->lGlyphY = y;
    pdev->flGState &= ~(DWORD)FNT_GS_CURSOR_BITS;
}

void OutLineCharFeature(PDEV *pdev, DWORD flSim, LONG lHeight)
{
    BOOL rotated = GdNupOn(pdev) && FntNupRotated(pdev);
    PCLSetCharBoldValue(pdev, (flSim & FO_SIM_BOLD) ? 0.015f : 0.0f);
    if (flSim & FO_SIM_ITALIC)
        PCLSetCharShear(pdev, rotated ? 0.0f : 0.316f, rotated ? -0.316f : 0.0f);
    else
        PCLSetCharShear(pdev, 0.0f, 0.0f);
    PCLSetCharAngle(pdev, (LONG)pdev->dwTextOrientation);
    if (!pdev->fAnisotropic) {
        PCLSetCharScale(pdev, 1.0f, 1.0f);
    } else if (lHeight != 0) {
        FLOAT s = (FLOAT)pdev->dwCharWidth / (FLOAT)lHeight;
        PCLSetCharScale(pdev, rotated ? 1.0f : s, rotated ? s : 1.0f);
    }
}

void ResetOutLineCharFeature(PDEV *pdev)
{
    PCLSetCharAngle(pdev, 0);
    PCLSetCharScale(pdev, 1.0f, 1.0f);
    PCLSetCharBoldValue(pdev, 0.0f);
    PCLSetCharShear(pdev, 0.0f, 0.0f);
}

BOOL OutputString(PDEV *pdev, JOBFONT *pjf, NTFONTINFO *pfi, CHARINFO *pci, ULONG cGlyphs,
                  const FNTSUBST *psub, FONTOBJ *, STROBJ *pstro)
{
    if (!cGlyphs)
        return TRUE;
    BOOL bNup = GdNupOn(pdev) && psub && psub->fBitmapText;
    LONG o = (pstro && (pstro->flAccel & SO_ESC_NOT_ORIENT)) ? 45 : (LONG)pdev->dwTextOrientation;
    // The spacing of a run lives on the stack, or in one block for a longer run; without
    // the block the run goes in stack-sized chunks, each placed anew, so no glyph is lost.
    LONG stackX[FNT_RUN_STACK], stackY[FNT_RUN_STACK];
    LONG *dx = stackX, *dy = stackY;
    LONG *pBlock = nullptr;
    ULONG chunk = FNT_RUN_STACK;
    if (cGlyphs > FNT_RUN_STACK) {
        ULONG want = cGlyphs < FNT_RUN_MAX ? cGlyphs : FNT_RUN_MAX;
        pBlock = (LONG *)DRVLIB_AllocBlock(want * 2 * sizeof(LONG));
        if (pBlock) {
            dx = pBlock;
            dy = pBlock + want;
            chunk = want;
        }
    }
    POINTL pen = pci[0].pgp->ptl;
    if (bNup) {
        pen.x = RsScaleNupWd(pdev, pen.x);
        pen.y = GdScaleNupHt(pdev, pen.y);
    }
    BOOL ok = TRUE;
    for (ULONG at = 0; at < cGlyphs; at += chunk) {
        ULONG n = cGlyphs - at < chunk ? cGlyphs - at : chunk;
        // A chunk's last glyph steps to the next chunk's first.
        ok = WriteChunk(pdev, pjf, pfi, pci + at, n, dx, dy, &pen, bNup, o, pstro) && ok;
        if (at + n < cGlyphs && !(pstro && pstro->ulCharInc)) {
            pen.x = bNup ? RsScaleNupWd(pdev, pci[at + n].pgp->ptl.x) : pci[at + n].pgp->ptl.x;
            pen.y = bNup ? GdScaleNupHt(pdev, pci[at + n].pgp->ptl.y) : pci[at + n].pgp->ptl.y;
        }
    }
    DRVLIB_FreeBlock(pBlock);
    return ok;
}

BOOL GetAllCodeWidths(PDEV *pdev, CHARINFO *pci, STROBJ *pstro, FONTOBJ *pfo, GLYPHPOS *pgp,
                      const NTFONTINFO *pfi, ULONG cGlyphs)
{
    if (!pfo || !pgp || !pfi || !pci)
        return FALSE;
    BOOL device = (pfo->flFontType & FO_TYPE_DEVICE) != 0;
    for (ULONG i = 0; i < cGlyphs; i++) {
        CHARINFO &c = pci[i];
        if (device) {
            c.sWidth = (SHORT)GetDeviceFontAdvanceWidth(pdev, pfo, pgp[i].hg, pfi->lHeightUsed);
            c.wCode = ValidateDeviceChar(pstro, c.wChar, (WORD)pgp[i].hg);
        } else {
            c.sWidth = (SHORT)GetGlyphAdvanceWidth(pfo, pgp[i].hg);
            if (pfi->dwKind == FNT_KIND_DEVICE)
                c.wCode =
                    ValidateDeviceChar(pstro, c.wChar, c.wCode >= 0xF000 ? (WORD)(c.wCode & 0xFF) : c.wCode);
        }
        c.pgp = &pgp[i];
    }
    return TRUE;
}

// Write failures stay in the byte sink, which fails every later write; only a batch that cannot
// be prepared fails here.
BOOL DrawGlyphs(PDEV *pdev, ULONG cGlyphs, GLYPHPOS *pgp, FONTOBJ *pfo, STROBJ *pstro, const FNTSUBST *psub,
                LPCWSTR pwsz, JOBFONT *pjf, NTFONTINFO *pfi)
{
    if (!cGlyphs)
        return TRUE;
    CHARINFO *pci = InitializeCharInfo(pdev, pwsz, pgp, cGlyphs);
    if (!pci)
        return FALSE;
    if (!GetAllCodeWidths(pdev, pci, pstro, pfo, pgp, pfi, cGlyphs)) {
        FNT_UnlockCharInfo(pdev);
        return FALSE;
    }
    pdev->bPageFlags |= PDEVPF_MARKS;
    BOOL bitmap = psub && psub->fBitmapText;
    if (!bitmap)
        OutLineCharFeature(pdev, pfi->flSim, pfi->lHeightUsed);
    BOOL ok = TRUE;
    if (Downloaded(pfi) && pjf) {
        InitializeBlockOfChars(pdev, pjf, pci, cGlyphs);
        for (ULONG done = 0; done < cGlyphs;) {
            ULONG n = PDL_DownloadBlocksOfChars(pdev, pjf, pfi, 0, pci + done, cGlyphs - done);
            if (n == 0) {
                ok = FALSE;  // no progress: the record is not sound
                break;
            }
            OutputString(pdev, pjf, pfi, pci + done, n, psub, pfo, pstro);
            done += n;
        }
    } else if (Downloaded(pfi)) {
        ok = FALSE;
    } else {
        OutputString(pdev, pjf, pfi, pci, cGlyphs, psub, pfo, pstro);
    }
    if (!bitmap)
        ResetOutLineCharFeature(pdev);
    FNT_UnlockCharInfo(pdev);
    return ok;
}
