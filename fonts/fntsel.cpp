// Text output: the font description of a call, its job font, the resident font that prints it
// instead when it is substituted, the state of the page around the glyphs, and the glyphs.
#include "fonts/fntsel.h"
#include "fonts/fntdl.h"
#include "fonts/fntfaces.h"
#include "fonts/fntseam.h"
#include "fonts/fntsize.h"
#include "graphics/gdgstate.h"
#include "graphics/gdoutfn.h"
#include "graphics/gdlayout.h"
#include "graphics/gdpdev.h"
#include "pclxl/xlfontop.h"
#include "pclxl/xlgsop.h"
#include "pclxl/xlpath.h"
#include "pclxl/xlsource.h"
#include "platform/kernel/platform.h"
#include "raster/rscolor.h"
#include "raster/rslayout.h"
#include "settings/drvlib.h"

#include <math.h>
#include <string.h>

#define FNT_ROP_TEXT 252       // the ROP3 text is painted with
#define FNT_MIX_OPAQUE 0xFCFC  // the opaque rectangle's mix

namespace {

BOOL IsSoftFontFace(const PDEV *pdev, ULONG iFace)
{
    return iFace > pdev->cResidentFonts + pdev->cExtraFonts;
}

const PCLNTM *Resident(const PDEV *pdev, ULONG iFace)
{
    if (!pdev->ppDevFonts || iFace == 0 || iFace > pdev->cResidentFonts)
        return nullptr;
    return (const PCLNTM *)pdev->ppDevFonts[iFace - 1];
}

FLOAT CharSize(const PDEV *pdev, LONG lHeight)
{
    return (FLOAT)((LONGLONG)lHeight * pdev->pdm->dmPublic.dmYResolution) / 7200.0f;
}

// The first part of a call: the description of its font, the job font and the font selected.
// FALSE when the call cannot go on (an error set only for a bad device face).
BOOL PrepareFont(PDEV *pdev, STROBJ *pstro, FONTOBJ *pfo, NTFONTINFO *pfi, JOBFONT **ppjf, FNTSUBST *psub)
{
    memset(pfi, 0, sizeof *pfi);
    if ((pfo->flFontType & FO_TYPE_DEVICE) &&
        (pfo->iFace == 0 || pfo->iFace > pdev->cResidentFonts + pdev->cExtraFonts)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    pdev->dwTextOrientation = (DWORD)GetCharOrient(pdev, pfo);
    IFIMETRICS *pifi = FONTOBJ_pifi(pfo);
    if (!pifi)
        return FALSE;
    LPCWSTR face = pifi->dpwszFaceName ? (LPCWSTR)((BYTE *)pifi + pifi->dpwszFaceName) : u"";
    CopyUnicode2Str(pfi->szFace, face, 32);
    LONG exact = 0;
    LONG used = GetPointSize(pdev, pfo, &exact);
    if (used < 0 || exact == 0)
        return FALSE;
    pfi->lExactHeight = exact;
    pfi->lHeightUsed = used;
    InitNTFontInfo(pdev, pifi, pfo, pstro, pfi);
    if (face[0] == u'@')
        pfi->wFlags |= FNT_FLAG_VERTICAL;

    JOBFONT *pjf = InitDLJobFont(pdev, pfo, pfi);
    BOOL allowed = !(pstro->flAccel & (SO_DO_NOT_SUBSTITUTE_DEVICE_FONT | SO_GLYPHINDEX_TEXTOUT));
    BYTE mapping = pdev->pdm->bFontMapping;
    ULONG iSub = 0;
    if (allowed && mapping != FNT_MAP_AUTOMATCHROM) {
        iSub = SubstituteIFace(pdev, pfo, pstro, mapping, pfi);
    } else if (allowed && pjf) {
        if (pjf->lMatch == -1)
            pjf->lMatch = (LONG)SubstituteIFace(pdev, pfo, pstro, FNT_SUBST_MATCH, pfi);
        if (pjf->lMatch > 0 && SubStringIsDevice(pstro))
            iSub = (ULONG)pjf->lMatch;
    }
    if (iSub) {
        psub->fSubstituted = 1;
        pfi->iFace = iSub;
        pfi->dwKind = FNT_KIND_DEVICE;
    }
    BOOL selected = FALSE;
    pjf = SubstituteDLFont(pdev, pfo, pfi, pjf, &selected);
    if (!selected && !pjf)
        return FALSE;
    // Whether the face can be an outline font in the printer is settled before any character
    // attribute is sent: one that cannot goes as bitmaps, which take none.
    if (pjf && pjf->dwKind == FNT_KIND_OUTLINE && !pjf->pMap->fOutlineSent) {
        CHARINFO first = {};
        PDL_SelectDLSymSet(pdev, FNT_JobFonts(pdev), pjf, pfi, &first, TRUE);
    }
    psub->fBitmapText = ((pfi->dwKind & FNT_KIND_TRUETYPE) &&
                         ((pfi->wFlags & FNT_FLAG_VERTICAL) || pfi->bDLMethod == 0)) ||
                        (pfi->dwKind & (FNT_KIND_RASTER | FNT_KIND_TRUETYPE)) == FNT_KIND_RASTER ||
                        (pjf && pjf->dwKind == FNT_KIND_BITMAP &&
                         (pfi->dwKind & (FNT_KIND_RASTER | FNT_KIND_TRUETYPE)));
    if (!psub->fBitmapText)
        pfi->lHeightUsed = pfi->lExactHeight;
    *ppjf = pjf;
    return TRUE;
}

// The glyphs of the call: all at once, or batch by batch with the text advanced past the
// glyphs already drawn.
BOOL DrawAll(PDEV *pdev, STROBJ *pstro, FONTOBJ *pfo, const FNTSUBST *psub, JOBFONT *pjf, NTFONTINFO *pfi)
{
    if (pstro->pgp)
        return DrawGlyphs(pdev, pstro->cGlyphs, pstro->pgp, pfo, pstro, psub, pstro->pwszOrg, pjf, pfi);
    STROBJ_vEnumStart(pstro);
    ULONG done = 0;
    for (;;) {
        ULONG c = 0;
        GLYPHPOS *pgp = nullptr;
        BOOL more = STROBJ_bEnum(pstro, &c, &pgp);
        if ((ULONG)more == DDI_ERROR || (c && !pgp) || c > pstro->cGlyphs - done)
            return FALSE;
        LPCWSTR pwsz = pstro->pwszOrg ? pstro->pwszOrg + done : nullptr;
        if (c && !DrawGlyphs(pdev, c, pgp, pfo, pstro, psub, pwsz, pjf, pfi))
            return FALSE;
        done += c;
        if (!more)
            return TRUE;
    }
}

}  // namespace

LONG GetCharOrient(PDEV *, FONTOBJ *pfo)
{
    XFORMOBJ *pxo = FONTOBJ_pxoGetXform(pfo);
    POINTL p;
    if (!pxo || !FNT_Xform(pxo, XF_LTOL, 1000, 0, &p))
        return 0;
    LONG x = p.x, y = -p.y;
    if (y == 0)
        return x < 0 ? 180 : 0;
    if (x == 0)
        return y > 0 ? 90 : 270;
    FLOAT a = atanf((FLOAT)y / (FLOAT)x) * 180.0f / 3.1415927f;
    BOOL samesign = (x > 0) == (y > 0);
    if (samesign) {
        if (x < 0)
            a += 180.0f;
    } else {
        a += x < 0 ? 180.0f : 360.0f;
    }
    return (LONG)(a + 0.5f);
}

void InitNTFontInfo(PDEV *pdev, IFIMETRICS *pifi, FONTOBJ *pfo, STROBJ *pstro, NTFONTINFO *pfi)
{
    pfi->wFontType = (WORD)(pfo->flFontType & 7);
    pfi->wPointSize = (WORD)(pfi->lExactHeight / 100);
    pfi->bItalicAngle = (BYTE)(pifi->lItalicAngle & 0xFF);
    pfi->wWeight = pifi->usWinWeight;
    pfi->bCharSet = pifi->jWinCharSet;
    pfi->wZero = 0;
    pfi->wPointSize2 = pfi->wPointSize;
    pfi->sAveWidth = pifi->fwdAveCharWidth;
    pfi->sMaxWidth = pifi->fwdMaxCharInc;
    pfi->iFace = pfo->iFace;
    pfi->flSim = pfo->flFontType & (FO_SIM_BOLD | FO_SIM_ITALIC);
    pfi->dwKind = pfo->flFontType & 7;
    pfi->flAccel = pstro ? pstro->flAccel : 0;
    pfi->iUniq = pfo->iUniq;
    pfi->iTTUniq = pfo->iTTUniq;
    pfi->bDLMethod = pdev->pdm->bTTDownload;
    pfi->wQuadrant = GdNupOn(pdev) ? FntNupQuadrant(pdev) : 0;
    pfi->pfo = pfo;
    pfi->pifi = pifi;
}

JOBFONT *InitDLJobFont(PDEV *pdev, FONTOBJ *pfo, NTFONTINFO *pfi)
{
    if (pfo->flFontType & FO_TYPE_DEVICE)
        return nullptr;
    if (pfo->flFontType & FO_TYPE_TRUETYPE) {
        if (!(pfi->wFlags & FNT_FLAG_VERTICAL) && pfi->bDLMethod != 0) {
            JOBFONT *pjf = InitTTOutlineFont(pdev, pfi);
            if (pjf) {
                ULONG cb = 0;
                pjf->pImage = (const BYTE *)FONTOBJ_pvTrueTypeFontFile(pfo, &cb);
                pjf->cbImage = pjf->pImage ? cb : 0;
            }
            return pjf;
        }
        return InitTTBitmapFont(pdev, pfi);
    }
    if (pfo->flFontType & FO_TYPE_RASTER)
        return InitTTBitmapFont(pdev, pfi);
    return nullptr;
}

WORD PCLGetSymbolSet(ULONG iFace, WORD *pwValue, CHAR *pchLetter)
{
    WORD number = 19;
    CHAR letter = 'U';
    switch (iFace) {
    case 40:
    case 75:
        letter = 'M';
        break;
    case 45:
        number = 579;
        letter = 'L';
        break;
    case 76:
        number = 14;
        letter = 'L';
        break;
    default:
        break;
    }
    WORD value = (WORD)(number * 32 + (letter - 64));
    if (pwValue)
        *pwValue = value;
    if (pchLetter)
        *pchLetter = letter;
    return value;
}

BOOL PCLSetDeviceFont(PDEV *pdev, LONG lHeight, ULONG iFace, const PCLNTM *)
{
    if (iFace == 0 || iFace > pdev->cResidentFonts)
        return FALSE;
    BOOL ok = PCLSetFont(pdev, pcl6fttab[iFace - 1], FNT_XLNAME_LEN, CharSize(pdev, lHeight),
                         (WORD)pdev->dwSymbolSet);
    pdev->dwFontHeight = (DWORD)lHeight;
    return ok;
}

JOBFONT *SubstituteDLFont(PDEV *pdev, FONTOBJ *pfo, NTFONTINFO *pfi, JOBFONT *pjf, BOOL *pbSelected)
{
    *pbSelected = FALSE;
    if (!(pfi->dwKind & FNT_KIND_DEVICE))
        return pjf;
    JOBFONT *pSoft = nullptr;
    LONG exact = pfi->lExactHeight;
    if (!IsSoftFontFace(pdev, pfi->iFace)) {
        WORD symset = PCLGetSymbolSet(pfi->iFace, nullptr, nullptr);
        pdev->dwSymbolSet = symset;
        pdev->dwFontHeight = (DWORD)exact;
        DWORD *c = pdev->adwSetFontCache;
        if (!(c[FNT_SFC_STATE] != 0 && c[FNT_SFC_FACE] == pfi->iFace && c[FNT_SFC_SYMSET] == symset &&
              c[FNT_SFC_HEIGHT] == (DWORD)exact)) {
            if (!PCLSetDeviceFont(pdev, exact, pfi->iFace, Resident(pdev, pfi->iFace)))
                return nullptr;
            c[FNT_SFC_STATE] = 1;
            c[FNT_SFC_HEADER] = 0;
            c[FNT_SFC_FACE] = pfi->iFace;
            c[FNT_SFC_SYMSET] = symset;
            c[FNT_SFC_HEIGHT] = (DWORD)exact;
        }
    } else {
        pSoft = InitTTSoftFont(pdev, pfi);
        if (!pSoft)
            return nullptr;
        if (pSoft->pMap->fOutlineSent && (LONG)pSoft->wId != pdev->lJobFontId) {
            pfi->lHeightUsed = exact;
            pdev->dwFontHeight = (DWORD)exact;
        }
        if (!GetValidFontName(pdev, pfi->szFace, pSoft->wId) ||
            !PCLSetFont(pdev, pdev->szFontName, FNT_XLNAME_LEN, CharSize(pdev, exact), FNT_SYMSET_19U))
            return nullptr;
    }
    *pbSelected = TRUE;
    pdev->lJobFontId = -1;
    pdev->lLastFontUniq = (LONG)pfo->iUniq;
    return pSoft;
}

BOOL PDLTextOut(SURFOBJ *, STROBJ *pstro, FONTOBJ *pfo, CLIPOBJ *pco, RECTL *, RECTL *prclOpaque,
                BRUSHOBJ *pboFore, BRUSHOBJ *pboOpaque, POINTL *, MIX, PDEV *pdev)
{
    if (!pdev || !pdev->pdm || !pstro || !pfo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (pstro->cGlyphs == 0)
        return TRUE;
    NTFONTINFO fi;
    JOBFONT *pjf = nullptr;
    FNTSUBST sub = {};
    if (!PrepareFont(pdev, pstro, pfo, &fi, &pjf, &sub))
        return FALSE;

    ULONG colour = pboFore ? pboFore->iSolidColor : 0;
    colour = colour == 0xFFFFFFFFu ? 0 : colour;
    BOOL complex = FALSE;
    bDoHPGLClipObj(pdev, pco, nullptr, 0, &complex, TRUE);
    if (prclOpaque) {
        DRVCC_SetObjectType(pdev, OBJTYPE_VECTOR);
        PCLSetNullPen(pdev);
        PrepHPGLFill(pdev, FNT_MIX_OPAQUE, 0, pboOpaque, FALSE);
        PCLRectangle(pdev, prclOpaque->left, prclOpaque->top, prclOpaque->right, prclOpaque->bottom);
    }
    DRVCC_SetObjectType(pdev, OBJTYPE_TEXT);
    SetLogicalOperator(pdev, FNT_ROP_TEXT, FALSE);
    SetPDLTransparency(pdev, 1, 0);
    SetPDLForeColor(pdev, colour);

    // Bitmaps under N-up are scaled to the sub-page already: the page scale is undone around them.
    FLOAT base = (FLOAT)FntScaleBase(pdev), xs = (FLOAT)RsSubPageScaleX(pdev),
          ys = (FLOAT)RsSubPageScaleY(pdev);
    BOOL scaled = GdNupOn(pdev) && sub.fBitmapText && base != 0 && xs != 0 && ys != 0;
    if (scaled) {
        PCLSetPageScale(pdev, base / xs, base / ys);
        PCLSetPageScale(pdev, 1.0f, 1.0f);
    }
    BOOL ok = DrawAll(pdev, pstro, pfo, &sub, pjf, &fi);
    if (scaled)
        PCLSetPageScale(pdev, xs / base, ys / base);
    return ok;
}
