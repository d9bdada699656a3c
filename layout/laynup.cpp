// The N-up grid of a sheet.
#include "layout/laynup.h"

#include "layout/laycover.h"
#include "layout/laydm.h"
#include "layout/laymode.h"
#include "layout/laypaper.h"
#include "layout/laysub.h"

#define LAY_FRAME_FACTOR 980   // a framed sub-page fills 98 % of its cell

LONG GetRowsAndColsPerSheet(LONG n, LONG orientation, LONG *pRows, LONG *pColumns)
{
    // {rows, columns} on a portrait sheet by N; {0, 0} has no grid.
    static const BYTE s_Choices[LAY_MAX_NUP + 1][2] = {
        {0, 0}, {1, 1}, {2, 1}, {3, 1}, {2, 2}, {5, 1}, {3, 2}, {0, 0}, {4, 2},
        {3, 3}, {5, 2}, {0, 0}, {4, 3}, {0, 0}, {0, 0}, {5, 3}, {4, 4}};
    const BYTE *c = s_Choices[n >= 0 && n <= LAY_MAX_NUP ? n : 0];
    if (!c[0])
        return -1;
    const BOOL portrait = orientation == PSI_ORIENT_PORTRAIT;
    *pRows = portrait ? c[0] : c[1];
    *pColumns = portrait ? c[1] : c[0];
    return n;
}

BOOL IsBestFit(LONG pageWidth, LONG pageHeight, LONG cellWidth, LONG cellHeight)
{
    return MakeOrientation(pageWidth, pageHeight) == MakeOrientation(cellWidth, cellHeight);
}

LONG FigureOutBestFit(const LAYDEV *dev, LONG orientation, LONG iPaper, LONG slot, LONG *pRows,
                      LONG *pColumns, BOOL fBestFit)
{
    PaperFormat f;
    BOOL keep;
    if (fBestFit) {
        if (!FillPaperFormat(dev->pdm, &f, iPaper, orientation, slot) || *pRows <= 0 || *pColumns <= 0)
            return orientation;
        keep = IsBestFit(f.lPaperWidthPixels, f.lPaperLengthPixels,
                         LayPrintWidthPixels(dev->pdm, &f) / *pColumns,
                         LayPrintLengthPixels(dev->pdm, &f) / *pRows);
    } else {
        const LONG n = *pRows * *pColumns;
        keep = n != 2 && n != 6;
    }
    if (keep)
        return orientation;
    // The other orientation, its grid the same one turned; the second try always ends.
    const LONG t = *pRows;
    *pRows = *pColumns;
    *pColumns = t;
    return OppositeOrient(orientation);
}

LONG ChooseBestOrientation(const LAYDEV *dev, LONG n, BOOL fBestFit, LONG orientation, LONG iPaper, LONG slot)
{
    LONG rows, columns;
    if (GetRowsAndColsPerSheet(n, orientation, &rows, &columns) < 0)
        return -1;
    return FigureOutBestFit(dev, orientation, iPaper, slot, &rows, &columns, fBestFit);
}

LONG MatchOrientation(const LAYDEV *dev, LONG n, LONG cellOrient, LONG iPaper, LONG slot)
{
    LONG rows, columns;
    PaperFormat f;
    if (GetRowsAndColsPerSheet(n, PSI_ORIENT_PORTRAIT, &rows, &columns) < 0 ||
        !FillPaperFormat(dev->pdm, &f, iPaper, PSI_ORIENT_PORTRAIT, slot))
        return PSI_ORIENT_PORTRAIT;
    const LONG cell = MakeOrientation(LayPrintWidthPixels(dev->pdm, &f) / columns,
                                      LayPrintLengthPixels(dev->pdm, &f) / rows);
    return cell != cellOrient ? PSI_ORIENT_LANDSCAPE : PSI_ORIENT_PORTRAIT;
}

void RotateMargins(LAYMARGINS *pMargins, LONG degrees)
{
    // Each quarter turn moves every margin to the next edge: the top one to the left.
    const LAYMARGINS m = *pMargins;
    switch (GetQuadrant(degrees)) {
    case 1:
        *pMargins = {m.lTop, m.lRight, m.lBottom, m.lLeft};
        break;
    case 2:
        *pMargins = {m.lRight, m.lBottom, m.lLeft, m.lTop};
        break;
    case 3:
        *pMargins = {m.lBottom, m.lLeft, m.lTop, m.lRight};
        break;
    default:
        break;
    }
}

void RotateISExtents(PSIPoint *pShift, LONG degrees)
{
    LAYMARGINS m = {pShift->x, pShift->y, 0, 0};
    RotateMargins(&m, degrees);
    pShift->x = m.lLeft ? m.lLeft : LaySat(-(LONGLONG)m.lRight);
    pShift->y = m.lTop ? m.lTop : LaySat(-(LONGLONG)m.lBottom);
}

void RotateOrientInfo(PSIOrientation *pOrient, LONG degrees)
{
    if (!(GetQuadrant(degrees) & 1))
        return;
    pOrient->lSheet = OppositeOrient(pOrient->lSheet);
    pOrient->lPage = OppositeOrient(pOrient->lPage);
    pOrient->lCell = OppositeOrient(pOrient->lCell);
}

void RotateSubpageOrdering(LayoutInfo *pInfo, LONG degrees)
{
    POINTL dir = {pInfo->lLeftToRight ? -1 : 1, pInfo->lTopToBottom ? 1 : -1};
    POINTL first = {pInfo->lRowsFirst ? 1 : 0, pInfo->lRowsFirst ? 0 : 1};
    RotatePoint(&dir, degrees);
    RotatePoint(&first, degrees);
    pInfo->lLeftToRight = dir.x < 0;
    pInfo->lTopToBottom = dir.y > 0;
    pInfo->lRowsFirst = first.x != 0;
}

static void RotateInfoMargins(LayoutInfo *pInfo, LONG degrees)
{
    LAYMARGINS m;
    InitMargins(pInfo, &m);
    RotateMargins(&m, degrees);
    pInfo->lMarginLeft = m.lLeft;
    pInfo->lMarginTop = m.lTop;
    pInfo->lMarginRight = m.lRight;
    pInfo->lMarginBottom = m.lBottom;
}

BOOL InitNUPSubPages(const LAYDEV *dev, LONG rows, LONG columns, LONG factor)
{
    PrivateDevmode *pdm = dev->pdm;
    LayoutState *pls = dev->pLayout;
    tagPAPERSELINFO *psi = &pls->Psi;
    LayoutInfo *pInfo = &pls->Info;
    PaperFormat f;
    if (rows <= 0 || columns <= 0 ||
        !FillPaperFormat(pdm, &f, psi->Output.lPaperIndex, psi->Orient.lPage, psi->Output.lCustomSlot))
        return FALSE;
    const LONG pw = LayPrintWidthPixels(pdm, &f), ph = LayPrintLengthPixels(pdm, &f);
    psi->Orient.lCell = MakeOrientation(pw / columns, ph / rows);
    if (psi->Orient.lPage != psi->Orient.lSheet)
        psi->Orient.lCell = OppositeOrient(psi->Orient.lCell);
    if (dev->cPagesSent == 0)
        pls->FirstOrient = psi->Orient;

    // The page turns so that its cell orientation is the first page's, then by what the
    // settings ask of it.
    PSIOrientation turned = psi->Orient;
    const LONG r1 = CalcRotation(pls->FirstOrient.lCell, psi->Orient.lCell);
    RotateOrientInfo(&turned, r1);
    const LONG r = r1 + CalcRotation(psi->Orient.lOverride, turned.lCell);
    const LONG rf = r1 + CalcRotation(pls->FirstOrient.lOverride, pls->FirstOrient.lCell);
    psi->Orient.lRotation = r;
    pls->FirstOrient.lRotation = rf;

    const LONG n = rows * columns;
    psi->lPagesPerSheet = n;
    if (rf) {
        RotateInfoMargins(pInfo, rf);
        for (PSIPoint &s : pInfo->aImageShift)
            RotateISExtents(&s, rf);
    }
    if (r)
        RotateSubpageOrdering(pInfo, r);
    turned = psi->Orient;
    RotateOrientInfo(&turned, r);
    if (psi->lDuplexAllowed && turned.lPage != turned.lCell)
        psi->lDuplexMode = OppositeBinding(psi->lDuplexMode);

    const LONG gap = pInfo->lCellGap;
    const LONGLONG uw = (LONGLONG)pw - pInfo->lMarginLeft - pInfo->lMarginRight - (LONGLONG)(columns - 1) * gap;
    const LONGLONG uh = (LONGLONG)ph - pInfo->lMarginTop - pInfo->lMarginBottom - (LONGLONG)(rows - 1) * gap;
    const LONG cw = LaySat(uw / columns), ch = LaySat(uh / rows);
    // Margins and gaps that leave no room give no grid rather than cells of no size.
    if (cw <= 0 || ch <= 0)
        return FALSE;
    const LONG contentW = pInfo->lFrame ? LayMulDiv(cw, factor, 1000) : cw;
    const LONG contentH = pInfo->lFrame ? LayMulDiv(ch, factor, 1000) : ch;
    pls->lCentreX = (cw - contentW) / 2;
    pls->lCentreY = (ch - contentH) / 2;
    pls->lContentWidth = contentW;
    pls->lContentHeight = contentH;

    const LONG binding = psi->Orient.lPage == PSI_ORIENT_LANDSCAPE ? OppositeBinding(psi->lDuplexMode) : psi->lDuplexMode;
    const LONG outer = pInfo->lRowsFirst ? rows : columns, inner = pInfo->lRowsFirst ? columns : rows;
    LONG k = 0;
    for (LONG a = 0; a < outer; a++)
        for (LONG b = 0; b < inner; b++, k++) {
            const LONG i = pInfo->lRowsFirst ? b : a, j = pInfo->lRowsFirst ? a : b;
            const LONG col = pInfo->lLeftToRight ? i : columns - 1 - i;
            const LONG row = pInfo->lTopToBottom ? j : rows - 1 - j;
            const LONGLONG x = (LONGLONG)cw * col + pls->lCentreX + (LONGLONG)col * gap;
            const LONGLONG y = pls->lCentreY + (LONGLONG)row * ((LONGLONG)ch + gap);
            psi->aOrigin[k] = {LaySat(x + pInfo->lMarginLeft), LaySat(y + pInfo->lMarginTop)};
            psi->aOrigin[k + n] = {LaySat(x + (binding == 3 ? pInfo->lMarginLeft : pInfo->lMarginRight)),
                                    LaySat(y + (binding == 3 ? pInfo->lMarginBottom : pInfo->lMarginTop))};
        }
    return TRUE;
}

BOOL InitSubPagesEx(const LAYDEV *dev, LONG n, BOOL fChoose)
{
    PrivateDevmode *pdm = dev->pdm;
    LayoutState *pls = dev->pLayout;
    tagPAPERSELINFO *psi = &pls->Psi;
    pls->lPagesPerSheet = -1;
    if (n == 0)
        return FALSE;
    const LONG iPaper = psi->Output.lPaperIndex, slot = psi->Output.lCustomSlot, page = psi->Orient.lPage;
    if (fChoose) {
        psi->Orient.lSheet = ChooseBestOrientation(dev, n, TRUE, page, iPaper, slot);
        psi->Orient.lPage = ChooseBestOrientation(dev, n, pls->Info.lBestOrientation, page, iPaper, slot);
    } else if (psi->Orient.lSheet <= 0) {
        // A selection rebuilt for a later page has no sheet orientation of its own yet.
        psi->Orient.lSheet = ChooseBestOrientation(dev, n, TRUE, page, iPaper, slot);
    }
    LONG rows = 0, columns = 0;
    if (psi->Orient.lPage > 0)
        pls->lPagesPerSheet = GetRowsAndColsPerSheet(n, psi->Orient.lPage, &rows, &columns);
    if (pls->lPagesPerSheet <= 0)
        return FALSE;
    if (!InitNUPSubPages(dev, rows, columns, pls->Info.lFrame ? LAY_FRAME_FACTOR : LAY_SCALE_BASE)) {
        pls->lPagesPerSheet = -1;
        return FALSE;
    }
    if (FillPaperFormat(pdm, &pls->SheetFormat, psi->Input.lPaperIndex, psi->Orient.lPage, psi->Input.lCustomSlot)) {
        psi->lSheetPrintableX = LayPixX(pdm, pls->SheetFormat.lPrintableLeft);
        psi->lSheetPrintableY = LayPixY(pdm, pls->SheetFormat.lPrintableTop);
    }
    return RecalcSubPage(dev);
}

BOOL InitSubPages(const LAYDEV *dev)
{
    LayoutState *pls = dev->pLayout;
    const LONG n = InitLayoutMode(dev, &pls->Psi, &pls->Info);
    if (n <= 0)
        return FALSE;
    const BOOL on = InitSubPagesEx(dev, n, TRUE);
    AdjustFrontCover(dev, &pls->Psi, &pls->Info);
    return on;
}
