// The host's page model: bitmaps with their palettes, pens, brushes, fonts, and the items of
// a page.
#include "host/hostpage.h"

namespace {

ULONG Bits(ULONG iFormat)
{
    static const ULONG kBits[] = {0, 1, 4, 8, 16, 24, 32, 4, 8};
    return iFormat < 9 ? kBits[iFormat] : 0;
}

std::vector<ULONG> GreyRamp(ULONG n)
{
    std::vector<ULONG> v;
    for (ULONG i = 0; i < n; i++) {
        ULONG g = n > 1 ? i * 255 / (n - 1) : 0;
        v.push_back(g | g << 8 | g << 16);
    }
    return v;
}

POINTFIX Px(LONG x, LONG y)
{
    return POINTFIX{x * 16, y * 16};
}

void Add(HOST_ITEM *pItem, HOST_SEGKIND kind, POINTFIX a, POINTFIX b = {}, POINTFIX c = {})
{
    HOST_SEG s = {kind, {a, b, c}};
    pItem->path.push_back(s);
}

HOST_ITEM BaseItem(HOST_ITEMKIND kind)
{
    HOST_ITEM it = {};
    it.kind = kind;
    it.iClip = -1;
    it.iMask = -1;
    it.iBitmap = -1;
    it.mix = R2_COPYPEN << 8 | R2_COPYPEN;
    it.flFill = FP_ALTERNATEMODE;
    it.iStretchMode = COLORONCOLOR;
    return it;
}

} // namespace

HOST_BITMAP HOST_MakeBitmap(ULONG iFormat, LONG cx, LONG cy, BOOL fTopDown)
{
    HOST_BITMAP bm = {};
    bm.iFormat = iFormat;
    bm.cx = cx;
    bm.cy = cy;
    bm.fTopDown = fTopDown;
    bm.lStride = (LONG)(((LONGLONG)cx * Bits(iFormat) + 31) / 32 * 4);
    bm.bits.assign((size_t)bm.lStride * (size_t)(cy > 0 ? cy : 0), 0);
    switch (iFormat) {
    case BMF_1BPP:
        bm.iPalMode = PAL_INDEXED;
        bm.colors = {0x000000, 0xFFFFFF};
        break;
    case BMF_4BPP:
        bm.iPalMode = PAL_INDEXED;
        bm.colors = GreyRamp(16);
        break;
    case BMF_8BPP:
        bm.iPalMode = PAL_INDEXED;
        bm.colors = GreyRamp(256);
        break;
    case BMF_16BPP:
        bm.iPalMode = PAL_BITFIELDS;
        bm.flRed = 0x7C00;
        bm.flGreen = 0x03E0;
        bm.flBlue = 0x001F;
        break;
    default:
        bm.iPalMode = PAL_BGR;
        break;
    }
    return bm;
}

HOST_BITMAP HOST_MakeRleBitmap(ULONG iFormat, LONG cx, LONG cy, const std::vector<BYTE> &data)
{
    HOST_BITMAP bm = {};
    bm.iFormat = iFormat;
    bm.cx = cx;
    bm.cy = cy;
    bm.bits = data;
    bm.iPalMode = PAL_INDEXED;
    bm.colors = GreyRamp(iFormat == BMF_4RLE ? 16 : 256);
    return bm;
}

void HOST_BitmapSet(HOST_BITMAP *pbm, LONG x, LONG y, ULONG v)
{
    if (!pbm || pbm->lStride <= 0 || x < 0 || y < 0 || x >= pbm->cx || y >= pbm->cy)
        return;
    LONG row = pbm->fTopDown ? y : pbm->cy - 1 - y;
    BYTE *p = pbm->bits.data() + (size_t)row * (size_t)pbm->lStride;
    ULONG bits = Bits(pbm->iFormat);
    if (bits < 8) {
        ULONG per = 8 / bits, shift = (per - 1 - (ULONG)x % per) * bits, mask = (1u << bits) - 1;
        p[x / (LONG)per] = (BYTE)((p[x / (LONG)per] & ~(mask << shift)) | ((v & mask) << shift));
        return;
    }
    for (ULONG b = 0; b < bits / 8; b++)
        p[(size_t)x * (bits / 8) + b] = (BYTE)(v >> (8 * b));
}

ULONG HOST_BitmapGet(const HOST_BITMAP &bm, LONG x, LONG y)
{
    if (bm.lStride <= 0 || x < 0 || y < 0 || x >= bm.cx || y >= bm.cy)
        return 0;
    LONG row = bm.fTopDown ? y : bm.cy - 1 - y;
    const BYTE *p = bm.bits.data() + (size_t)row * (size_t)bm.lStride;
    ULONG bits = Bits(bm.iFormat);
    if (bits < 8) {
        ULONG per = 8 / bits, shift = (per - 1 - (ULONG)x % per) * bits;
        return (p[x / (LONG)per] >> shift) & ((1u << bits) - 1);
    }
    ULONG v = 0;
    for (ULONG b = 0; b < bits / 8; b++)
        v |= (ULONG)p[(size_t)x * (bits / 8) + b] << (8 * b);
    return v;
}

HOST_BRUSH HOST_NullBrush(void)
{
    return HOST_BRUSH{HOST_BRUSH_NULL, 0, 0, 0, -1};
}

HOST_BRUSH HOST_SolidBrush(ULONG color)
{
    return HOST_BRUSH{HOST_BRUSH_SOLID, color & 0x00FFFFFF, 0, 0, -1};
}

HOST_BRUSH HOST_HatchBrush(ULONG iHatch, ULONG color, ULONG backColor)
{
    return HOST_BRUSH{HOST_BRUSH_HATCH, color & 0x00FFFFFF, backColor & 0x00FFFFFF, iHatch, -1};
}

HOST_BRUSH HOST_PatternBrush(LONG iBitmap)
{
    return HOST_BRUSH{HOST_BRUSH_PATTERN, 0, 0, HS_DDI_MAX, iBitmap};
}

HOST_PEN HOST_CosmeticPen(ULONG color, LONG lWidth)
{
    HOST_PEN p = {};
    p.color = color & 0x00FFFFFF;
    p.lWidth = lWidth;
    p.iJoin = JOIN_ROUND;
    p.iEndCap = ENDCAP_ROUND;
    p.eMiterLimit = 10.0f;
    p.xform = XFORML{1, 0, 0, 1, 0, 0};
    return p;
}

HOST_PEN HOST_GeometricPen(ULONG color, FLOATL eWidth, ULONG iJoin, ULONG iEndCap)
{
    HOST_PEN p = HOST_CosmeticPen(color, 1);
    p.fGeometric = TRUE;
    p.eWidth = eWidth;
    p.iJoin = iJoin;
    p.iEndCap = iEndCap;
    return p;
}

HOST_FONT HOST_TrueTypeFont(const std::u16string &file, LONG lHeight)
{
    HOST_FONT f = {};
    f.file = file;
    f.lHeight = lHeight;
    return f;
}

HOST_FONT HOST_DeviceFont(ULONG iFace, LONG lHeight)
{
    HOST_FONT f = {};
    f.fDevice = TRUE;
    f.iDeviceFace = iFace;
    f.lHeight = lHeight;
    return f;
}

HOST_ITEM HOST_PathItem(ULONG flPaint, const HOST_PEN &pen, const HOST_BRUSH &brush)
{
    HOST_ITEM it = BaseItem(HOST_ITEM_PATH);
    it.flPaint = flPaint;
    it.pen = pen;
    it.brush = brush;
    return it;
}

void HOST_MoveTo(HOST_ITEM *pItem, LONG x, LONG y)
{
    Add(pItem, HOST_SEG_MOVE, Px(x, y));
}

void HOST_LineTo(HOST_ITEM *pItem, LONG x, LONG y)
{
    Add(pItem, HOST_SEG_LINE, Px(x, y));
}

void HOST_BezierTo(HOST_ITEM *pItem, LONG x1, LONG y1, LONG x2, LONG y2, LONG x3, LONG y3)
{
    Add(pItem, HOST_SEG_BEZIER, Px(x1, y1), Px(x2, y2), Px(x3, y3));
}

void HOST_CloseFigure(HOST_ITEM *pItem)
{
    Add(pItem, HOST_SEG_CLOSE, POINTFIX{0, 0});
}

void HOST_AddRectangle(HOST_ITEM *pItem, const RECTL &r)
{
    HOST_MoveTo(pItem, r.left, r.top);
    HOST_LineTo(pItem, r.right, r.top);
    HOST_LineTo(pItem, r.right, r.bottom);
    HOST_LineTo(pItem, r.left, r.bottom);
    HOST_CloseFigure(pItem);
}

void HOST_AddEllipse(HOST_ITEM *pItem, const RECTL &r)
{
    // Each quarter is a Bézier whose control points lie 0.5523 of the radius along the tangents.
    const double k = 0.5522847498;
    double cx = (r.left + r.right) * 8.0, cy = (r.top + r.bottom) * 8.0; // 28.4
    double rx = (r.right - r.left) * 8.0, ry = (r.bottom - r.top) * 8.0;
    auto P = [](double x, double y) {
        return POINTFIX{(FIX)(x + (x < 0 ? -0.5 : 0.5)), (FIX)(y + (y < 0 ? -0.5 : 0.5))};
    };
    Add(pItem, HOST_SEG_MOVE, P(cx + rx, cy));
    Add(pItem, HOST_SEG_BEZIER, P(cx + rx, cy + k * ry), P(cx + k * rx, cy + ry), P(cx, cy + ry));
    Add(pItem, HOST_SEG_BEZIER, P(cx - k * rx, cy + ry), P(cx - rx, cy + k * ry), P(cx - rx, cy));
    Add(pItem, HOST_SEG_BEZIER, P(cx - rx, cy - k * ry), P(cx - k * rx, cy - ry), P(cx, cy - ry));
    Add(pItem, HOST_SEG_BEZIER, P(cx + k * rx, cy - ry), P(cx + rx, cy - k * ry), P(cx + rx, cy));
    HOST_CloseFigure(pItem);
}

HOST_ITEM HOST_RectItem(const RECTL &rcl, const HOST_BRUSH &brush, ROP4 rop4)
{
    HOST_ITEM it = BaseItem(HOST_ITEM_RECT);
    it.rcl = rcl;
    it.brush = brush;
    it.rop4 = rop4;
    return it;
}

HOST_ITEM HOST_BitmapItem(LONG iBitmap, const RECTL &rclDest, const RECTL &rclSrc, ULONG iHook)
{
    HOST_ITEM it = BaseItem(HOST_ITEM_BITMAP);
    it.iBitmap = iBitmap;
    it.rcl = rclDest;
    it.rclSrc = rclSrc;
    it.iHook = iHook;
    it.rop4 = 0xCCCC;
    it.brush = HOST_NullBrush();
    return it;
}

HOST_ITEM HOST_TextItem(const HOST_FONT &font, const std::u16string &text, POINTL ptlOrigin, ULONG color)
{
    HOST_ITEM it = BaseItem(HOST_ITEM_TEXT);
    it.font = font;
    it.text = text;
    it.ptlOrigin = ptlOrigin;
    it.color = color & 0x00FFFFFF;
    return it;
}

LONG HOST_AddClipRects(HOST_PAGE *pPage, const std::vector<RECTL> &rects)
{
    pPage->clips.push_back(HOST_CLIP{HOST_CLIP_RECTS, rects, {}, FP_ALTERNATEMODE});
    return (LONG)pPage->clips.size() - 1;
}

LONG HOST_AddClipPath(HOST_PAGE *pPage, const std::vector<HOST_SEG> &path, FLONG flFill)
{
    pPage->clips.push_back(HOST_CLIP{HOST_CLIP_PATH, {}, path, flFill});
    return (LONG)pPage->clips.size() - 1;
}
