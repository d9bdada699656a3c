// The sample document: what an application would draw to show off a printer. Positions are
// given in points from the page's top left and scaled to the device's resolution; what falls
// off a small surface is simply cut off by the drawing.
#include "host/ktqprintdoc.h"

#include <math.h>

const char *const KTQP_kFontFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf",
                                       "DejaVuSansMono.ttf"};
const size_t KTQP_cFontFiles = sizeof KTQP_kFontFiles / sizeof KTQP_kFontFiles[0];

namespace {

// Points to device pixels.
struct Scale {
    LONG lDpi;
    LONG operator()(double pt) const { return (LONG)lround(pt * lDpi / 72.0); }
    RECTL Rect(double l, double t, double r, double b) const
    {
        return RECTL{(*this)(l), (*this)(t), (*this)(r), (*this)(b)};
    }
};

// The indexes of the document's bitmaps.
struct Bitmaps {
    LONG pattern, mono, grey4, grey8, rgb16, rgb24, rgb32, rle8;
};

const ULONG kBlack = 0x000000, kWhite = 0xFFFFFF;

LONG AddBitmap(HOST_DOCUMENT *pDoc, const HOST_BITMAP &bm)
{
    pDoc->bitmaps.push_back(bm);
    return (LONG)pDoc->bitmaps.size() - 1;
}

Bitmaps MakeBitmaps(HOST_DOCUMENT *pDoc)
{
    Bitmaps b = {};
    HOST_BITMAP pat = HOST_MakeBitmap(BMF_1BPP, 8, 8, TRUE); // a diagonal weave
    for (LONG y = 0; y < 8; y++)
        for (LONG x = 0; x < 8; x++)
            HOST_BitmapSet(&pat, x, y, ((x + y) % 4 == 0 || (x - y + 8) % 8 == 0) ? 0 : 1);
    b.pattern = AddBitmap(pDoc, pat);

    HOST_BITMAP mono = HOST_MakeBitmap(BMF_1BPP, 32, 32, TRUE); // a chequer of 4-pixel squares
    for (LONG y = 0; y < 32; y++)
        for (LONG x = 0; x < 32; x++)
            HOST_BitmapSet(&mono, x, y, ((x / 4) + (y / 4)) & 1);
    b.mono = AddBitmap(pDoc, mono);

    HOST_BITMAP g4 = HOST_MakeBitmap(BMF_4BPP, 16, 16, FALSE); // a diagonal ramp, bottom-up
    for (LONG y = 0; y < 16; y++)
        for (LONG x = 0; x < 16; x++)
            HOST_BitmapSet(&g4, x, y, (ULONG)(x + y) / 2);
    b.grey4 = AddBitmap(pDoc, g4);

    HOST_BITMAP g8 = HOST_MakeBitmap(BMF_8BPP, 64, 64, FALSE); // rings, bottom-up
    for (LONG y = 0; y < 64; y++)
        for (LONG x = 0; x < 64; x++)
            HOST_BitmapSet(&g8, x, y, (ULONG)(((x - 32) * (x - 32) + (y - 32) * (y - 32)) / 4) & 0xFF);
    b.grey8 = AddBitmap(pDoc, g8);

    HOST_BITMAP c16 = HOST_MakeBitmap(BMF_16BPP, 64, 32, TRUE); // 5-5-5 colour ramps, top-down
    for (LONG y = 0; y < 32; y++)
        for (LONG x = 0; x < 64; x++)
            HOST_BitmapSet(&c16, x, y, (ULONG)(x / 2) << 10 | (ULONG)y << 5 | (ULONG)(31 - x / 2));
    b.rgb16 = AddBitmap(pDoc, c16);

    // Blue in the low byte: the pixels are stored blue, green, red.
    HOST_BITMAP c24 = HOST_MakeBitmap(BMF_24BPP, 64, 64, FALSE); // red across, green down
    for (LONG y = 0; y < 64; y++)
        for (LONG x = 0; x < 64; x++)
            HOST_BitmapSet(&c24, x, y, (ULONG)(x * 4) << 16 | (ULONG)(y * 4) << 8 | 0x80);
    b.rgb24 = AddBitmap(pDoc, c24);

    HOST_BITMAP c32 = HOST_MakeBitmap(BMF_32BPP, 48, 48, TRUE); // blue across, red down
    for (LONG y = 0; y < 48; y++)
        for (LONG x = 0; x < 48; x++)
            HOST_BitmapSet(&c32, x, y, (ULONG)(y * 5) << 16 | 0x4000 | (ULONG)(x * 5));
    b.rgb32 = AddBitmap(pDoc, c32);

    // Run-length rows (bottom row first, as such data is): four runs of grey each, a row
    // end after each and the bitmap's end after the last.
    std::vector<BYTE> rle;
    for (int y = 0; y < 16; y++) {
        for (int run = 0; run < 4; run++) {
            rle.push_back(8);
            rle.push_back((BYTE)((run * 64 + y * 12) & 0xFF));
        }
        rle.push_back(0);
        rle.push_back(y == 15 ? 1 : 0);
    }
    b.rle8 = AddBitmap(pDoc, HOST_MakeRleBitmap(BMF_8RLE, 32, 16, rle));
    return b;
}

HOST_ITEM Line(const Scale &s, const HOST_PEN &pen, double x0, double y0, double x1, double y1)
{
    HOST_ITEM it = HOST_PathItem(HOST_STROKE, pen, HOST_NullBrush());
    HOST_MoveTo(&it, s(x0), s(y0));
    HOST_LineTo(&it, s(x1), s(y1));
    return it;
}

// A five-pointed star drawn in one stroke: its middle is enclosed twice.
void AddStar(HOST_ITEM *pItem, const Scale &s, double cx, double cy, double r)
{
    const double kPi = 3.14159265358979;
    for (int i = 0; i < 5; i++) {
        double a = -kPi / 2 + (i * 2 % 5) * 2 * kPi / 5;
        LONG x = s(cx + r * cos(a)), y = s(cy + r * sin(a));
        if (i == 0)
            HOST_MoveTo(pItem, x, y);
        else
            HOST_LineTo(pItem, x, y);
    }
    HOST_CloseFigure(pItem);
}

HOST_PAGE VectorPage(const Scale &s, const Bitmaps &bm)
{
    HOST_PAGE p;
    // Lines: cosmetic pens of one and three pixels, a dashed one, geometric ones with each cap.
    HOST_ITEM zigzag = HOST_PathItem(HOST_STROKE, HOST_CosmeticPen(kBlack, 1), HOST_NullBrush());
    HOST_MoveTo(&zigzag, s(36), s(100));
    for (int i = 1; i <= 10; i++)
        HOST_LineTo(&zigzag, s(36 + 16 * i), s(i % 2 ? 60 : 100));
    p.items.push_back(zigzag);
    p.items.push_back(Line(s, HOST_CosmeticPen(0x0000FF, 3), 220, 60, 400, 110));
    HOST_PEN dashed = HOST_CosmeticPen(0x806000, 1);
    dashed.style.resize(2);
    dashed.style[0].l = 24;
    dashed.style[1].l = 12;
    p.items.push_back(Line(s, dashed, 220, 125, 520, 125));
    const struct {
        ULONG iCap, color;
    } caps[] = {{ENDCAP_ROUND, 0xC00000}, {ENDCAP_SQUARE, 0x008000}, {ENDCAP_BUTT, 0x800080}};
    for (int i = 0; i < 3; i++) {
        HOST_PEN pen = HOST_GeometricPen(caps[i].color, (FLOATL)s(6), JOIN_ROUND, caps[i].iCap);
        p.items.push_back(Line(s, pen, 50, 140 + 20 * i, 250, 140 + 20 * i));
    }
    HOST_PEN geoDash = HOST_GeometricPen(kBlack, (FLOATL)s(2), JOIN_MITER, ENDCAP_BUTT);
    geoDash.style.resize(2);
    geoDash.style[0].e = (FLOATL)s(10);
    geoDash.style[1].e = (FLOATL)s(5);
    HOST_ITEM corner = HOST_PathItem(HOST_STROKE, geoDash, HOST_NullBrush());
    HOST_MoveTo(&corner, s(280), s(140));
    HOST_LineTo(&corner, s(520), s(140));
    HOST_LineTo(&corner, s(520), s(190));
    p.items.push_back(corner);

    // Curves: an S-curve, an ellipse stroked and filled, a circle only filled.
    HOST_ITEM curve = HOST_PathItem(
        HOST_STROKE, HOST_GeometricPen(0x008000, (FLOATL)s(3), JOIN_ROUND, ENDCAP_ROUND), HOST_NullBrush());
    HOST_MoveTo(&curve, s(36), s(300));
    HOST_BezierTo(&curve, s(100), s(200), s(160), s(400), s(230), s(300));
    p.items.push_back(curve);
    HOST_ITEM ellipse =
        HOST_PathItem(HOST_STROKE | HOST_FILL, HOST_CosmeticPen(kBlack, 2), HOST_SolidBrush(0xFFC080));
    HOST_AddEllipse(&ellipse, s.Rect(260, 230, 400, 330));
    p.items.push_back(ellipse);
    HOST_ITEM circle = HOST_PathItem(HOST_FILL, HOST_CosmeticPen(kBlack, 1), HOST_SolidBrush(0x0080FF));
    HOST_AddEllipse(&circle, s.Rect(420, 230, 520, 330));
    p.items.push_back(circle);

    // Polygons: a triangle stroked and filled, a star filled by winding (no hole) and one by
    // alternation (a hole in the middle) with its outline.
    HOST_ITEM tri =
        HOST_PathItem(HOST_STROKE | HOST_FILL, HOST_CosmeticPen(kBlack, 2), HOST_SolidBrush(0x00FFFF));
    HOST_MoveTo(&tri, s(36), s(500));
    HOST_LineTo(&tri, s(110), s(370));
    HOST_LineTo(&tri, s(184), s(500));
    HOST_CloseFigure(&tri);
    p.items.push_back(tri);
    HOST_ITEM wind = HOST_PathItem(HOST_FILL, HOST_CosmeticPen(kBlack, 1), HOST_SolidBrush(0x0000C0));
    AddStar(&wind, s, 280, 440, 70);
    wind.flFill = FP_WINDINGMODE;
    p.items.push_back(wind);
    HOST_ITEM alt = HOST_PathItem(HOST_STROKE | HOST_FILL, HOST_CosmeticPen(kBlack, 1),
                                  HOST_HatchBrush(HS_DIAGCROSS, 0x008000, kWhite));
    AddStar(&alt, s, 440, 440, 70);
    p.items.push_back(alt);

    // Rectangles in each brush: solid, the six hatches, the pattern.
    std::vector<HOST_BRUSH> brushes = {HOST_SolidBrush(0x808080)};
    for (ULONG h = HS_HORIZONTAL; h < HS_DDI_MAX; h++)
        brushes.push_back(HOST_HatchBrush(h, kBlack, kWhite));
    brushes.push_back(HOST_PatternBrush(bm.pattern));
    for (size_t i = 0; i < brushes.size(); i++) {
        double x = 36 + 60 * (double)i;
        p.items.push_back(HOST_RectItem(s.Rect(x, 540, x + 50, 590), brushes[i], 0xF0F0));
    }
    // Then other raster operations and clips: blackness, a brush inverted onto the page, a
    // rectangle through two clip rectangles, a hexagon through an elliptic clip.
    p.items.push_back(HOST_RectItem(s.Rect(36, 610, 86, 660), HOST_NullBrush(), 0x0000));
    p.items.push_back(HOST_RectItem(s.Rect(96, 610, 146, 660), HOST_SolidBrush(0xFF0000), 0x5A5A));
    HOST_ITEM clipped = HOST_RectItem(s.Rect(156, 610, 266, 660), HOST_SolidBrush(0x00A000), 0xF0F0);
    clipped.iClip = HOST_AddClipRects(&p, {s.Rect(156, 610, 200, 660), s.Rect(220, 625, 266, 645)});
    p.items.push_back(clipped);
    HOST_ITEM oval = HOST_PathItem(HOST_FILL, HOST_CosmeticPen(kBlack, 1), HOST_NullBrush());
    HOST_AddEllipse(&oval, s.Rect(290, 605, 420, 665));
    HOST_ITEM hex =
        HOST_PathItem(HOST_FILL, HOST_CosmeticPen(kBlack, 1), HOST_HatchBrush(HS_CROSS, 0xC00000, kWhite));
    const double hx[] = {300, 330, 380, 410, 380, 330}, hy[] = {635, 600, 600, 635, 670, 670};
    HOST_MoveTo(&hex, s(hx[0]), s(hy[0]));
    for (int i = 1; i < 6; i++)
        HOST_LineTo(&hex, s(hx[i]), s(hy[i]));
    HOST_CloseFigure(&hex);
    hex.iClip = HOST_AddClipPath(&p, oval.path, FP_ALTERNATEMODE);
    p.items.push_back(hex);
    return p;
}

HOST_ITEM Blit(const HOST_DOCUMENT &doc, LONG iBitmap, const RECTL &dest, ULONG iHook)
{
    const HOST_BITMAP &b = doc.bitmaps[(size_t)iBitmap];
    return HOST_BitmapItem(iBitmap, dest, RECTL{0, 0, b.cx, b.cy}, iHook);
}

// A bitmap at its own size, its top left at (x, y) points.
HOST_ITEM Copy(const Scale &s, const HOST_DOCUMENT &doc, LONG iBitmap, double x, double y, ULONG iHook)
{
    const HOST_BITMAP &b = doc.bitmaps[(size_t)iBitmap];
    return Blit(doc, iBitmap, RECTL{s(x), s(y), s(x) + b.cx, s(y) + b.cy}, iHook);
}

HOST_PAGE BitmapPage(const Scale &s, const HOST_DOCUMENT &doc, const Bitmaps &bm)
{
    HOST_PAGE p;
    // At their own size: copied, and blitted with a source copy.
    p.items.push_back(Copy(s, doc, bm.mono, 36, 40, INDEX_DrvCopyBits));
    p.items.push_back(Copy(s, doc, bm.grey8, 420, 40, INDEX_DrvCopyBits));
    p.items.push_back(Copy(s, doc, bm.rgb24, 420, 110, INDEX_DrvBitBlt));
    // Stretched, in each format.
    p.items.push_back(Blit(doc, bm.mono, s.Rect(80, 40, 230, 190), INDEX_DrvStretchBlt));
    p.items.push_back(Blit(doc, bm.grey4, s.Rect(250, 40, 400, 190), INDEX_DrvStretchBlt));
    p.items.push_back(Blit(doc, bm.rgb16, s.Rect(36, 220, 236, 320), INDEX_DrvStretchBlt));
    p.items.push_back(Blit(doc, bm.rgb24, s.Rect(256, 220, 406, 370), INDEX_DrvStretchBlt));
    // Mirrored (right to left) and upside down (bottom to top).
    p.items.push_back(Blit(doc, bm.rgb24, s.Rect(536, 220, 416, 370), INDEX_DrvStretchBlt));
    p.items.push_back(Blit(doc, bm.rgb24, s.Rect(206, 550, 356, 400), INDEX_DrvStretchBlt));
    HOST_ITEM rop = Blit(doc, bm.rgb32, s.Rect(36, 400, 186, 550), INDEX_DrvStretchBltROP);
    rop.iStretchMode = HALFTONE;
    p.items.push_back(rop);
    p.items.push_back(Blit(doc, bm.rle8, s.Rect(376, 400, 526, 480), INDEX_DrvStretchBlt));
    HOST_ITEM halftone = Blit(doc, bm.grey8, s.Rect(376, 500, 526, 650), INDEX_DrvStretchBlt);
    halftone.iStretchMode = HALFTONE;
    p.items.push_back(halftone);
    return p;
}

HOST_FONT Font(const Scale &s, const char16_t *file, double pt)
{
    return HOST_TrueTypeFont(std::u16string(u"C:\\WINDOWS\\Fonts\\") + file, s(pt));
}

HOST_ITEM Text(const Scale &s, const HOST_FONT &font, const std::u16string &text, double x, double y,
               ULONG color = kBlack)
{
    HOST_ITEM it = HOST_TextItem(font, text, POINTL{s(x), s(y)}, color);
    it.dwCodePage = 1252;
    return it;
}

HOST_PAGE TextPage(const Scale &s)
{
    HOST_PAGE p;
    const std::u16string pangram = u"The quick brown fox jumps over the lazy dog. 0123456789";
    p.items.push_back(
        Text(s, Font(s, u"DejaVuSans-Bold.ttf", 24), u"ktqprint sample document: text", 36, 60));
    p.items.push_back(Text(s, Font(s, u"DejaVuSans.ttf", 12), pangram, 36, 100));
    p.items.push_back(Text(s, Font(s, u"DejaVuSerif.ttf", 12), pangram, 36, 120));
    p.items.push_back(Text(s, Font(s, u"DejaVuSansMono.ttf", 10), pangram, 36, 140));
    p.items.push_back(
        Text(s, Font(s, u"DejaVuSans.ttf", 14),
             u"Gr\u00FC\u00DFe aus K\u00F6ln \u2013 caf\u00E9, na\u00EFve, \u0153uvre, 25 \u20AC", 36, 170));
    p.items.push_back(Text(s, Font(s, u"DejaVuSans.ttf", 18), u"Blue text", 36, 205, 0xC00000));
    HOST_ITEM opaque = Text(s, Font(s, u"DejaVuSans.ttf", 18), u"Red on yellow", 200, 205, 0x0000C0);
    opaque.fOpaque = TRUE;
    opaque.backColor = 0x00FFFF;
    p.items.push_back(opaque);
    HOST_FONT bold = Font(s, u"DejaVuSerif.ttf", 14), italic = bold;
    bold.flSim = FO_SIM_BOLD;
    italic.flSim = FO_SIM_ITALIC;
    p.items.push_back(Text(s, bold, u"Emboldened by the engine", 36, 240));
    p.items.push_back(Text(s, italic, u"Slanted by the engine", 300, 240));
    HOST_FONT wide = Font(s, u"DejaVuSans.ttf", 14);
    wide.lWidth = s(28);
    p.items.push_back(Text(s, wide, u"Stretched wide", 36, 270));
    p.items.push_back(Text(s, Font(s, u"DejaVuSerif.ttf", 48), u"Aa Bb Cc", 36, 340));
    HOST_FONT up = Font(s, u"DejaVuSans.ttf", 14);
    up.lEscapement = 900;
    p.items.push_back(Text(s, up, u"Rotated a quarter turn", 520, 600));
    return p;
}

} // namespace

HOST_DOCUMENT KTQP_SampleDocument(LONG lDpi, ULONG cPages)
{
    Scale s = {lDpi > 0 ? lDpi : 600};
    HOST_DOCUMENT doc;
    doc.name = u"ktqprint sample document";
    Bitmaps bm = MakeBitmaps(&doc);
    const HOST_PAGE pages[] = {VectorPage(s, bm), BitmapPage(s, doc, bm), TextPage(s)};
    for (ULONG i = 0; i < cPages; i++)
        doc.pages.push_back(pages[i % 3]);
    return doc;
}
