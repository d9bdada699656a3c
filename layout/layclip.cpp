// The clip of an N-up sub-page and its frame.
#include "layout/layclip.h"

#include "layout/laydm.h"

BOOL ISectRect(RECTL *pOut, const RECTL *pA, const RECTL *pB)
{
    const RECTL r = {pA->left > pB->left ? pA->left : pB->left, pA->top > pB->top ? pA->top : pB->top,
                     pA->right < pB->right ? pA->right : pB->right,
                     pA->bottom < pB->bottom ? pA->bottom : pB->bottom};
    if (r.left > r.right || r.top > r.bottom) {
        *pOut = {0, 0, 0, 0};
        return FALSE;
    }
    *pOut = r;
    return TRUE;
}

static RECTL Moved(const RECTL &r, LONGLONG dx, LONGLONG dy)
{
    return {LaySat(r.left + dx), LaySat(r.top + dy), LaySat(r.right + dx), LaySat(r.bottom + dy)};
}

// The sub-page's clip before any narrowing: its size in page units at the tile point.
static BOOL SubPageClip(const LAYDEV *dev, RECTL *pClip, POINTL *pTile)
{
    const LayoutState *pls = dev->pLayout;
    const SubPageGeometry &g = pls->Geometry;
    if (pls->lPagesPerSheet < 0 || g.lScaleX <= 0 || g.lScaleY <= 0 || pls->lScaleBase <= 0)
        return FALSE;
    LONG w = LayMulDiv(g.lImageWidth, pls->lScaleBase, g.lScaleX);
    LONG h = LayMulDiv(g.lImageHeight, pls->lScaleBase, g.lScaleY);
    if (pls->lQuadrant & 1) {
        const LONG t = w;
        w = h;
        h = t;
    }
    if (dev->pPageFormat && w >= LayPixX(dev->pdm, dev->pPageFormat->lPrintableWidth) &&
        h >= LayPixY(dev->pdm, dev->pPageFormat->lPrintableLength))
        return FALSE;
    *pClip = {0, 0, w, h};
    *pTile = pls->Info.lCentring ? POINTL{0, 0} : POINTL{pls->lTileX, pls->lTileY};
    return TRUE;
}

LONG AdjustClippingForNUP(const LAYDEV *dev, RECTL *pOut, const RECTL *prcl)
{
    RECTL c;
    POINTL t;
    if (!SubPageClip(dev, &c, &t))
        return 0;
    if (prcl) {
        const RECTL r = Moved(*prcl, -(LONGLONG)t.x, -(LONGLONG)t.y);
        if (!ISectRect(&c, &c, &r)) {
            *pOut = c;
            return 1;
        }
    }
    *pOut = Moved(c, t.x, t.y);
    return 1;
}

BOOL ClipRectNotOnPage(const LAYDEV *dev, const RECTL *prcl)
{
    RECTL c;
    if (!AdjustClippingForNUP(dev, &c, NULL))
        return FALSE;
    return prcl->right < c.left || prcl->left > c.right || prcl->bottom < c.top || prcl->top > c.bottom;
}

BOOL OutlineSubPage(const LAYDEV *dev, LAYFRAME *pFrame)
{
    const LayoutState *pls = dev->pLayout;
    const LayoutInfo &info = pls->Info;
    BYTE *pf = dev->pbPageFlags;
    if (!info.lFrame || !pf || !(*pf & LAYPF_DOCPAGE) || (*pf & LAYPF_FRAMEDONE) ||
        (!(*pf & LAYPF_MARKS) && info.lFrameMarkedOnly))
        return FALSE;
    *pf |= LAYPF_FRAMEDONE;
    const SubPageGeometry &g = pls->Geometry;
    const LONGLONG w = g.lFullWidth, h = g.lFullHeight;
    // The frame stands off the page as the 98 % content stands off its cell, a quarter of it.
    const LONGLONG gx = (w * 1000 / 980 - w) / 4, gy = (h * 1000 / 980 - h) / 4;
    const LONG back = LaySat(-(LONGLONG)g.lRotation);
    POINTL q = {-1, -1};
    RotatePoint(&q, back);
    LONGLONG x0 = (LONGLONG)g.lFullX - g.lImageX - (LONGLONG)g.lImageWidth * ((q.x + 1) / 2) - gx;
    LONGLONG y0 = (LONGLONG)g.lFullY - g.lImageY - (LONGLONG)g.lImageHeight * ((q.y + 1) / 2) - gy;
    POINTL t = {pls->lTileX, pls->lTileY};
    RotatePoint(&t, back);
    x0 += LayMulDiv(t.x, g.lScaleX, pls->lScaleBase);
    y0 += LayMulDiv(t.y, g.lScaleY, pls->lScaleBase);
    const LONGLONG x1 = x0 + w + 2 * gx, y1 = y0 + h + 2 * gy;
    pFrame->rcFrame = {LaySat(x0), LaySat(y0), LaySat(x1), LaySat(y1)};
    pFrame->rcShadowRight = {LaySat(x1), LaySat(y0 + gx), LaySat(x1 + gx), LaySat(y1 + gx)};
    pFrame->rcShadowBottom = {LaySat(x0 + gx), LaySat(y1), LaySat(x1 + gx), LaySat(y1 + gx)};
    pFrame->lRotation = back;
    pFrame->lScaleX = g.lScaleX;
    pFrame->lScaleY = g.lScaleY;
    pFrame->lScaleBase = pls->lScaleBase;
    return TRUE;
}
