// The PCL XL framing of the job, its sheet sides and its sub-pages.
#include "spool/spframe.h"
#include "layout/laygeom.h"
#include "layout/laypaper.h"
#include "layout/layscale.h"
#include "layout/laysub.h"
#include "layout/lysubpage.h"
#include "pclxl/xlattr.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlframe.h"
#include "pclxl/xlgsop.h"
#include "pclxl/xlnoop.h"
#include "pclxl/xlops.h"
#include "pclxl/xlsession.h"
#include "pclxl/xltoken.h"
#include "settings/cfgcacheread.h"
#include "settings/devmode.h"
#include "spool/spdev.h"
#include "spool/sppjl.h"
#include "spool/spsort.h"

#include <string.h>

#define SPL_SOURCE_DEFAULT 0   // OpenDataSource: the default source
#define SPL_DATAORG_LE 1       // binary little-endian
#define SPL_MEASURE_INCH 0
#define SPL_ERRORREPORT 3      // back channel and page
#define SPL_MEDIANAME_SIZE 40

void PDL_WriteDocHeader(_UMPDDATA *dev)
{
    const PrivateDevmode *pdm = dev->pSettings;
    WritePDLEnterPCLXL(dev);
    WriteEnterPCLXLClass(dev);
    WriteCopyRight(dev);
    PCLBeginSession(dev, (WORD)pdm->dmPublic.dmPrintQuality, (WORD)pdm->dmPublic.dmYResolution,
                    SPL_MEASURE_INCH, SPL_ERRORREPORT);
    PCLOpenDataSource(dev, SPL_SOURCE_DEFAULT, SPL_DATAORG_LE);
    // A count below 1 would print no page at all.
    SHORT copies = pdm->dmPublic.dmCollate == DMCOLLATE_TRUE ? 1 : pdm->dmPublic.dmCopies;
    dev->wCopies = (WORD)(copies < 1 ? 1 : copies);
}

BYTE PCL6_DetPDLOrientation(_UMPDDATA *dev, LONG lOrientation, LONG fReversed)
{
    BYTE o = lOrientation == PSI_ORIENT_PORTRAIT ? 0 : 1;
    if (fReversed)
        o += 2;
    if (lOrientation == PSI_ORIENT_LANDSCAPE && dev->pSettings &&
        (dev->pSettings->bOutputFlags & DMOUT_LANDSCAPE_MINUS90))
        o = o == 1 ? 3 : 1;
    return o;
}

BYTE PCL6_DetPDLDuplex(LONG lDuplexMode)
{
    static const BYTE s_PCLDuplexCmd[4] = {0, 0, 2, 1};
    return lDuplexMode >= 0 && lDuplexMode < 4 ? s_PCLDuplexCmd[lDuplexMode] : 0;
}

// The media name of a configured paper as MediaSize: a name of digits is the protocol's
// number of the size, any other a media name.
static void WriteMediaSize(_UMPDDATA *dev, tagPAPERSELINFO *psi)
{
    CHAR szName[SPL_MEDIANAME_SIZE + 1] = {};
    GetPaperSelect(dev->pSettings, psi->Input.lPaperIndex, szName, SPL_MEDIANAME_SIZE + 1);
    const DWORD cb = (DWORD)strnlen(szName, SPL_MEDIANAME_SIZE);
    memset(psi->szMediaName, 0, sizeof psi->szMediaName);
    memcpy(psi->szMediaName, szName, cb);
    if (cb == 0)
        return;
    BOOL fDigits = cb <= 3;
    LONG value = 0;
    for (DWORD i = 0; i < cb && fDigits; i++) {
        fDigits = szName[i] >= '0' && szName[i] <= '9';
        value = value * 10 + (szName[i] - '0');
    }
    if (fDigits && value <= 255) {
        PCLAddBYTEAttr(dev, value, XL_ATTR_MEDIASIZE);
    } else if (PCLAddBYTEArrayAttr(dev, (const BYTE *)szName, cb)) {
        WriteAttrID(dev, XL_ATTR_MEDIASIZE);
    }
}

// The media attributes of BeginPage: the size, the tray when it changes, the output bin.
BOOL PCLSelectMedia(PXLDEV xdev, struct tagPAPERSELINFO *psi)
{
    _UMPDDATA *dev = static_cast<_UMPDDATA *>(xdev);
    if (!psi || !dev->pSettings)
        return FALSE;
    if (IsCustomSize(dev->pSettings, psi->Input.lPaperIndex, psi->Input.lPaperId)) {
        PCLAddXyWORDAttr(dev, psi->Input.lWidth, psi->Input.lLength, XL_ATTR_CUSTOMMEDIASIZE);
        PCLAddBYTEAttr(dev, XL_MEDIAUNITS_TENTHMM, XL_ATTR_CUSTOMMEDIASIZEUNITS);
    } else {
        WriteMediaSize(dev, psi);
    }
    dev->LastPsi.Input.lPaperId = psi->Input.lPaperId;
    dev->LastPsi.Input.lWidth = psi->Input.lWidth;
    dev->LastPsi.Input.lLength = psi->Input.lLength;
    if (psi->lMediaSource != dev->LastPsi.lMediaSource) {
        PCLAddBYTEAttr(dev, psi->lMediaSource, XL_ATTR_MEDIASOURCE);
        dev->LastPsi.lMediaSource = psi->lMediaSource;
    }
    PCLAddBYTEAttr(dev, psi->lMediaDest, XL_ATTR_MEDIADESTINATION);
    dev->LastPsi.lMediaDest = psi->lMediaDest;
    return TRUE;
}

void PDL_SendPageHeader(_UMPDDATA *dev, tagPAPERSELINFO *psi)
{
    const BYTE o = PCL6_DetPDLOrientation(dev, psi->Orient.lPage, psi->Orient.lReversal);
    const BYTE d = PCL6_DetPDLDuplex(psi->lDuplexMode);
    if (d == 0) {
        PCLBeginPage_SIMPLEX(dev, psi, o);
        return;
    }
    const BOOL fLandscape = o == 1 || o == 3;
    PCLBeginPage(dev, psi, o, (d == 1 && fLandscape) || (d == 2 && !fLandscape) ? 1 : 0);
}

void PDL_ResendPageHeader(_UMPDDATA *dev, tagPAPERSELINFO *psi)
{
    PDL_SendPageHeader(dev, psi);
}

void PDL_WritePageType(_UMPDDATA *dev, const CHAR *pszText, DWORD cb)
{
    PCLComment(dev, pszText, cb);
}

void PDL_SendPageFooter(_UMPDDATA *dev, WORD wCopies)
{
    PCLEndPage(dev, wCopies);
}

void PDL_NupOffsetRegist(_UMPDDATA *dev, LONG x, LONG y)
{
    PCL6_SetPageOrigin(dev, x, y);
}

void PCL6_PDLWritePCL6Defaults(_UMPDDATA *dev)
{
    const PrivateDevmode *pdm = dev->pSettings;
    const LayoutState &L = dev->Layout;
    const SubPageGeometry &g = L.Geometry;
    const LONG rx = pdm->dmPublic.dmPrintQuality;
    const LONG ry = pdm->dmPublic.dmYResolution;
    const PaperFormat &P = L.lPagesPerSheet >= 0 ? L.SheetFormat : dev->PaperFmt;
    const LONG a = LayMulDiv(rx, P.lPrintableLeft, 720);
    const LONG b = LayMulDiv(ry, P.lPrintableTop, 720);
    if (L.lPagesPerSheet < 0) {
        PCL6_SetPageOrigin(dev, a, b);
        PCLSetPageScale(dev, 1.0f, 1.0f);
        PCLSetPageRotation(dev, 0);
        return;
    }
    LAYDEV ld = SPL_LayDev(dev);
    LONG m = LaySat((LONGLONG)L.lCentreX + g.lImageX - L.lRegistrationX);
    LONG t = LaySat((LONGLONG)L.lCentreY + g.lImageY - L.lRegistrationY);
    POINTL v = {L.lTileX, L.lTileY};
    if (g.lRotation)
        RotatePoint(&v, -g.lRotation);
    if (v.x)
        m = LaySat((LONGLONG)m - ScaleNupWd(&ld, v.x));
    if (v.y)
        t = LaySat((LONGLONG)t - ScaleNupHt(&ld, v.y));
    if (g.lRotation) {
        POINTL q = {-1, -1};
        RotatePoint(&q, -g.lRotation);
        m = LaySat(m + (LONGLONG)g.lImageWidth * ((q.x + 1) / 2));
        t = LaySat(t + (LONGLONG)g.lImageHeight * ((q.y + 1) / 2));
    }
    PCL6_SetPageOrigin(dev, LaySat((LONGLONG)a + m), LaySat((LONGLONG)b + t));
    if (SPLSORT_IsRecording(dev)) {
        const LONG s = GetSubPage(&L, &pdm->dmPublic, dev->cSubPages, L.lPagesPerSheet);
        const PSIPoint &o = L.Psi.aOrigin[s];
        SPLSORT_Tag(dev, SPLTAG_SUBPAGEORIGIN);
        SPLSORT_StoreOrigin(dev, LaySat((LONGLONG)L.lRegistrationX - o.x), LaySat((LONGLONG)L.lRegistrationY - o.y),
                            LaySat((LONGLONG)L.lCentreX + a), LaySat((LONGLONG)L.lCentreY + b));
        SPLSORT_Tag(dev, SPLTAG_END);
    } else {
        PDL_NupOffsetRegist(dev, LaySat((LONGLONG)L.lRegistrationX - L.lCentreX),
                            LaySat((LONGLONG)L.lRegistrationY - L.lCentreY));
    }
    const FLOAT base = (FLOAT)(L.lScaleBase ? L.lScaleBase : LAY_SCALE_BASE);
    PCLSetPageScale(dev, (FLOAT)g.lScaleX / base, (FLOAT)g.lScaleY / base);
    PCLSetPageRotation(dev, (SHORT)(g.lRotation % 360));
}

void PDL_WriteSubPageHeader(_UMPDDATA *dev)
{
    if (dev->Layout.lPagesPerSheet >= 0) {
        WriteOperator(dev, XL_OP_PUSHGS);
        dev->cPushGS++;
    }
    LAYDEV ld = SPL_LayDev(dev);
    NewSubPage(&ld);
    PCL6_PDLWritePCL6Defaults(dev);
}

void PDL_WriteSubPageFooter(_UMPDDATA *dev)
{
    if (dev->cPushGS > 0) {
        WriteOperator(dev, XL_OP_POPGS);
        dev->cPushGS--;
    }
}

void PDL_WriteDocFooter(_UMPDDATA *dev)
{
    WriteOperator(dev, XL_OP_CLOSEDATASOURCE);
    WriteOperator(dev, XL_OP_ENDSESSION);
    PCL6_WriteEndJob(dev);
}

void PDL_WriteJobFooter(_UMPDDATA *dev, LONG lFlag)
{
    if (lFlag)
        PCL6_WriteEndJob(dev);
}
