// Downloaded fonts: the outline and bitmap font headers, the selection of a record's font or
// sub-font, character brackets, the removal of fonts and the font of a glyph run.
#include "fonts/fntdl.h"
#include "graphics/gdpdev.h"
#include "graphics/gdsink.h"
#include "pclxl/xlfontop.h"
#include "pclxl/xlops.h"
#include "pclxl/xltoken.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"

#include <stdio.h>
#include <string.h>

namespace {

DWORD NameLen(const CHAR *psz)
{
    return (DWORD)strlen(psz);
}

void CopyLastName(PDEV *pdev, JOBFONT *pjf)
{
    lstrcpynA(pjf->szLastName, pdev->szFontName, sizeof pjf->szLastName);
}

WORD SubFont(const CHARINFO *pci)
{
    return (WORD)((pci ? pci->wCode : 0) >> 8) & (FNT_SUBFONTS - 1);
}

// Rebuilds the PDEV's glyph map for an outline job font unless it is already that font's,
// over the same image.
void SelectGlyphMap(PDEV *pdev, JOBFONT *pjf)
{
    JOBFONTSINFO *pjfi = FNT_JobFonts(pdev);
    SHORT me = FNT_JobFontIndex(pdev, pjf);
    if (pjfi && TTF_PdevGlyphMap(pdev)->pStartCount && pjfi->iGlyphMapFont == me &&
        pjfi->pGlyphMapImage == pjf->pImage)
        return;
    BOOL ok = TTF_BuildGlyphMap(pdev, pjf, nullptr);
    if (pjfi) {
        pjfi->iGlyphMapFont = ok ? me : -1;
        pjfi->pGlyphMapImage = ok ? pjf->pImage : nullptr;
    }
}

}  // namespace

BOOL TTF_BuildHeader(PDEV *pdev, JOBFONT *pjf, TTFINFO *pti, IFIMETRICS *)
{
    if (!pti || !pti->pImage || !TTF_BuildGlyphMap(pdev, pjf, pti))
        return FALSE;
    DWORD cbHead, cbMaxp;
    const BYTE *pHead = TTF_TableBody(pti, TTF_HEAD, &cbHead);
    const BYTE *pMaxp = TTF_TableBody(pti, TTF_MAXP, &cbMaxp);
    if (!pMaxp)
        pjf->cGlyphs = 0;
    if (!pHead || !pMaxp || !pti->aTables[TTF_HHEA].pEntry || !pti->aTables[TTF_HMTX].pEntry ||
        cbHead < TTF_HEAD_COPY || cbMaxp < TTF_MAXP_COPY)
        return FALSE;
    memcpy(pti->abHead, pHead, TTF_HEAD_COPY);
    memcpy(pti->abMaxp, pMaxp, TTF_MAXP_COPY);
    pjf->cGlyphs = (WORD)(pti->abMaxp[4] << 8 | pti->abMaxp[5]);
    DWORD cb;
    BYTE *pb = FNT_BuildOutlineHeader(pti, pjf->cGlyphs, &cb);
    if (!pb)
        return FALSE;
    BOOL ok = PCLBeginFontHeader(pdev, pdev->szFontName, NameLen(pdev->szFontName), 0) &&
              PCLReadFontHeader(pdev, (WORD)cb) && WriteEmbedHeader(pdev, cb) && DevWrite(pdev, pb, (LONG)cb);
    DRVLIB_FreeBlock(pb);
    return ok;
}

BOOL DownloadTTOutlineFont(PDEV *pdev, NTFONTINFO *pfi, JOBFONT *pjf, DWORD *pdwOffset)
{
    if (!pfi->pifi || !pfi->pfo || !pjf->pImage)
        return FALSE;
    TTFINFO ti;
    memset(&ti, 0, sizeof ti);
    ti.pImage = pjf->pImage;
    ti.cbImage = pjf->cbImage;
    const IFIMETRICS *pifi = pfi->pifi;
    LPCWSTR pwszFace = pifi->dpwszFaceName ? (LPCWSTR)((const BYTE *)pifi + pifi->dpwszFaceName) : nullptr;
    DWORD off = TTF_ExtractDirOffset(&ti, pwszFace);
    BOOL ok = TTF_InitializeNTOutlineFont(&ti, off);
    pdev->adwSetFontCache[FNT_SFC_HEADER] = 1;
    ok = ok && TTF_BuildHeader(pdev, pjf, &ti, pfi->pifi);
    JOBFONTSINFO *pjfi = FNT_JobFonts(pdev);
    if (pjfi) {
        pjfi->iGlyphMapFont = ok ? FNT_JobFontIndex(pdev, pjf) : -1;
        pjfi->pGlyphMapImage = ok ? pjf->pImage : nullptr;
    }
    if (ok) {
        ok = WriteOperator(pdev, XL_OP_ENDFONTHEADER);
        pdev->adwSetFontCache[FNT_SFC_STATE] = 0;
        pdev->lJobFontId = -1;
        pfi->wFontType |= FNT_TYPE_OUTLINE_SENT;
        *pdwOffset = off;
    } else {
        pdev->cbDLFontMem--;
    }
    return ok;
}

BOOL DownloadTTBitmapFont(PDEV *pdev, NTFONTINFO *pfi, LONG)
{
    if (!pfi->pifi || !pdev->pdm)
        return FALSE;
    pdev->adwSetFontCache[FNT_SFC_HEADER] = 1;
    BYTE hdr[FNT_BITMAP_HEADER_SIZE];
    FNT_BitmapFontHeader(hdr, (BYTE)pfi->wQuadrant, (WORD)pdev->pdm->dmPublic.dmPrintQuality,
                         (WORD)pdev->pdm->dmPublic.dmYResolution);
    BOOL ok = PCLBeginFontHeader(pdev, pdev->szFontName, NameLen(pdev->szFontName), 0) &&
              PCLReadFontHeader(pdev, sizeof hdr) && WriteEmbedHeader(pdev, sizeof hdr) &&
              DevWrite(pdev, hdr, sizeof hdr) && WriteOperator(pdev, XL_OP_ENDFONTHEADER);
    pdev->adwSetFontCache[FNT_SFC_STATE] = 0;
    pdev->lJobFontId = -1;
    pdev->dwFontHeight = 0;
    return ok;
}

LONG PDL_SelectDLSymSet(PDEV *pdev, JOBFONTSINFO *, JOBFONT *pjf, NTFONTINFO *pfi, const CHARINFO *pci,
                        BOOL bNoBitmapHeader)
{
    FONTMAP *pfm = pjf->pMap;
    if (pjf->dwKind == FNT_KIND_OUTLINE) {
        CombineFontName(pdev, pjf, pjf->wId);
        if (pfm->fOutlineSent) {
            SelectGlyphMap(pdev, pjf);
            CopyLastName(pdev, pjf);
            return pjf->wId;
        }
        DWORD off = 0;
        if (DownloadTTOutlineFont(pdev, pfi, pjf, &off)) {
            pfm->fOutlineSent = 1;
            pjf->dwCollectionOffset = off;
            CopyLastName(pdev, pjf);
            return pjf->wId;
        }
        // The face cannot be an outline font in the printer: its characters go as bitmaps.
        InitializeJobFontStruct(pdev, pjf, pfi, FNT_KIND_BITMAP);
        pjf->fFromOutline = 1;
    }
    WORD k = SubFont(pci);
    LONG id = (LONG)pjf->wId + k;
    CombineFontName(pdev, pjf, id);
    if (!pfm->afSubFontSent[k] && !bNoBitmapHeader) {
        pfm->afSubFontSent[k] = 1;
        DownloadTTBitmapFont(pdev, pfi, id);
    }
    CopyLastName(pdev, pjf);
    return id;
}

BOOL PDL_PrepareForCharacterDL(PDEV *pdev, JOBFONT *pjf, NTFONTINFO *, CHARMIX *pcm)
{
    if (!pcm)
        return WriteOperator(pdev, XL_OP_ENDCHAR);
    return PCLBeginChar(pdev, pjf->szLastName, NameLen(pjf->szLastName));
}

void PDL_DestroyFontMap(PDEV *pdev, JOBFONT *pjf, FONTMAP *pfm)
{
    CHAR name[FNT_LASTNAME_SIZE];
    if (pfm->fOutlineSent) {
        snprintf(name, sizeof name, "OTT%ld", (long)pjf->wId);
        PCLRemoveFont(pdev, name, NameLen(name));
        pfm->fOutlineSent = 0;
    }
    for (WORD k = 0; k < FNT_SUBFONTS; k++) {
        if (!pfm->afSubFontSent[k])
            continue;
        snprintf(name, sizeof name, "BTT%ld", (long)pjf->wId + k);
        PCLRemoveFont(pdev, name, NameLen(name));
        pfm->afSubFontSent[k] = 0;
    }
    JOBFONTSINFO *pjfi = FNT_JobFonts(pdev);
    for (CHARMIX *pcm = pfm->pBlocks; pcm; pcm = pcm->pNextOfFont)
        FNT_FreeBlockChars(pjfi, pcm);
    pdev->szJobFontName[0] = 0;
    pdev->adwSetFontCache[FNT_SFC_STATE] = (DWORD)-1;
}

void PDL_DeleteAllFonts(PDEV *pdev)
{
    JOBFONTSINFO *pjfi = FNT_JobFonts(pdev);
    for (SHORT i = 0; pjfi && i < pjfi->cFonts; i++)
        if (pjfi->pFonts[i].pMap)
            PDL_DestroyFontMap(pdev, &pjfi->pFonts[i], pjfi->pFonts[i].pMap);
}

LONG PCL6_SelectSymbolSet(PDEV *pdev, JOBFONT *pjf, NTFONTINFO *pfi, const CHARINFO *pci)
{
    if (!pjf)
        return 1;
    LONG h = 1;
    if (pjf->dwKind == FNT_KIND_OUTLINE) {
        CombineFontName(pdev, pjf, pjf->wId);
    } else {
        WORD k = SubFont(pci);
        CombineFontName(pdev, pjf, (LONG)pjf->wId + k);
        if (!pjf->pMap->afSubFontSent[k]) {
            pjf->pMap->afSubFontSent[k] = 1;
            DownloadTTBitmapFont(pdev, pfi, (LONG)pjf->wId + k);
        }
        h = (LONG)k - 65536;
    }
    CopyLastName(pdev, pjf);
    return h;
}

BOOL PCL6_CheckSymbolSet(PDEV *, JOBFONT *pjf, NTFONTINFO *, LONG h, const CHARINFO *pci)
{
    if (pjf && pjf->dwKind == FNT_KIND_BITMAP) {
        WORD k = SubFont(pci);
        return pjf->pMap->afSubFontSent[k] && k == (WORD)(h & 0xFFFF);
    }
    return h != 0;
}

void PCL6_SetCurrentTTFont(PDEV *pdev, JOBFONT *pjf, const CHARINFO *pci)
{
    if (pjf)
        pdev->lJobFontId = pjf->dwKind == FNT_KIND_BITMAP ? (LONG)pjf->wId + SubFont(pci) : (LONG)pjf->wId;
}
