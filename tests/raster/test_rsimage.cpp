// Image output through the stretchers, read back by the stream reader: every source format
// scaled up, down, mirrored and 1:1 on each flavour of output, against pixels the test works
// out itself from where each destination pixel samples the source.
#include "layout/laymode.h"
#include "raster/rsimage.h"
#include "raster/rsinfo.h"
#include "raster/rsstretch.h"
#include "settings/drvlib.h"
#include "tests/raster/rsmachine.h"

#include <algorithm>
#include <functional>

namespace {

// Colours whose grey through the default weighting is known: 77 + 150 + 28 for the primaries.
struct Known {
    ULONG colour;  // 0x00BBGGRR
    BYTE grey;
};
const Known kColours[] = {
    {0x000000, 0},  {0xFFFFFF, 255}, {0x0000FF, 77},  {0x00FF00, 150},
    {0xFF0000, 28}, {0x808080, 128}, {0x00FFFF, 227}, {0xFF00FF, 105},
};
const int kCount = sizeof kColours / sizeof kColours[0];

// The colour index of source pixel (x, y): a pattern that differs from row to row and column
// to column.
int IndexAt(LONG x, LONG y, int n)
{
    return (int)((x * 3 + y * 5 + (x * y) % 7) % n);
}

struct Stretch {
    const char *name;
    LONG srcX, srcY, srcCx, srcCy;
    LONG dstCx, dstCy;
    BOOL mirrored;  // the recorded flags' row order inverted
    BOOL topDown;   // how the bitmap stores its rows
};

const Stretch kStretches[] = {
    {"1:1", 0, 0, 13, 7, 13, 7, FALSE, FALSE},
    {"1:1 top-down from (3, 2)", 3, 2, 9, 5, 9, 5, FALSE, TRUE},
    {"up 3x", 0, 0, 5, 4, 15, 12, FALSE, TRUE},
    {"up 2.6x", 2, 1, 5, 3, 13, 8, FALSE, FALSE},
    {"down by 2", 0, 0, 16, 10, 8, 5, FALSE, FALSE},
    {"down from (1, 1)", 1, 1, 15, 9, 6, 4, FALSE, TRUE},
    {"mirrored 1:1", 0, 0, 13, 7, 13, 7, TRUE, FALSE},
    {"mirrored up", 0, 0, 4, 4, 11, 9, TRUE, TRUE},
    {"one destination column", 4, 0, 9, 6, 1, 6, FALSE, FALSE},
    {"two source rows six high", 0, 0, 3, 2, 3, 6, FALSE, FALSE},
};

const LONG kBitmapCx = 18, kBitmapCy = 12;

// Where destination pixel i of a stretch samples the source: the first and the last
// destination pixel on the first and the last source pixel.
LONG Sample(LONG i, LONG src, LONG dst)
{
    if (dst == src)
        return i;
    LONG den = dst <= 2 ? 1 : dst - 1;
    return i * (src - 1) / den;
}

struct FormatCase {
    const char *name;
    ULONG format;
    int colours;  // palette entries used (indexed formats)
};

const FormatCase kFormats[] = {
    {"1 bit, two colours", BMF_1BPP, 2},
    {"4 bits", BMF_4BPP, kCount},
    {"8 bits", BMF_8BPP, kCount},
    {"24 bits", BMF_24BPP, 0},
    {"32 bits", BMF_32BPP, 0},
};

class ImageOut : public RsMachine {
protected:
    // Draws the source with the stretch through OutputRaster and returns what was sent.
    std::vector<RsOp> Draw(RsBitmap &bmp, XLATEOBJ *pxlo, const Stretch &s, LONG dstX, LONG dstY,
                           LONG *pResult)
    {
        StretchInfo *si = InitStretchInfo(p());
        EXPECT_NE(si, nullptr);
        si->pso = bmp.get();
        si->fjBitmap = bmp.get()->fjBitmap ^ (s.mirrored ? BMF_TOPDOWN : 0);
        si->pxlo = pxlo;
        *pResult = OutputRaster(p(), nullptr, nullptr, s.srcX, s.srcY, dstX, dstY, s.srcCx,
                                s.srcCy, s.dstCx, s.dstCy, si, TRUE);
        return Sent();
    }
};

// The source: each pixel one of the known colours, stored as its format stores it.
void Fill(RsBitmap &bmp, const FormatCase &f, int colours)
{
    for (LONG y = 0; y < kBitmapCy; y++)
        for (LONG x = 0; x < kBitmapCx; x++) {
            int i = IndexAt(x, y, f.colours ? colours : kCount);
            ULONG c = kColours[i].colour;
            ULONG v = i;
            if (f.format == BMF_24BPP || f.format == BMF_32BPP)  // blue, green, red
                v = (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16;
            bmp.Set(x, y, v);
        }
}

TEST_F(ImageOut, FormatsTimesStretchesOnEachOutput)
{
    const RsFlavour flavours[] = {RS_COLOR, RS_GRAY, RS_HALFTONE};
    const char *flavourNames[] = {"colour", "grey", "halftoned"};
    ULONG table[kCount];
    for (int i = 0; i < kCount; i++)
        table[i] = kColours[i].colour;
    for (int fl = 0; fl < 3; fl++) {
        RsFlavour flavour = flavours[fl];
        Open(flavour);
        for (const FormatCase &f : kFormats)
            for (const Stretch &s : kStretches) {
                SCOPED_TRACE(std::string(flavourNames[fl]) + ", " + f.name + ", " + s.name);
                // A 1-bit source of two colours that are not black and white (red and
                // blue), so that mono output halftones it.
                const int first = f.format == BMF_1BPP ? 2 : 0;
                RsBitmap bmp(f.format, kBitmapCx, kBitmapCy, s.topDown);
                Fill(bmp, f, f.colours);
                XLATEOBJ xlo = {};
                xlo.flXlate = f.colours ? XO_TABLE : 0;
                xlo.cEntries = (ULONG)f.colours;
                xlo.pulXlate = f.colours ? table + first : nullptr;
                auto colourAt = [&](LONG sx, LONG sy) {
                    return kColours[first + IndexAt(sx, sy, f.colours ? f.colours : kCount)];
                };
                const LONG dstX = 37, dstY = 11;
                LONG result = 0;
                std::vector<RsOp> ops = Draw(bmp, &xlo, s, dstX, dstY, &result);
                std::vector<RsImage> images = Images(ops);
                ASSERT_EQ(images.size(), 1u) << ::testing::PrintToString(Names(ops));
                const RsImage &im = images[0];
                ASSERT_TRUE(im.ok);
                BOOL printerScales = flavour != RS_HALFTONE && s.srcCx * s.srcCy < s.dstCx * s.dstCy;
                LONG w = printerScales ? s.srcCx : s.dstCx, h = printerScales ? s.srcCy : s.dstCy;
                ASSERT_EQ(im.width, w);
                ASSERT_EQ(im.height, h);
                EXPECT_EQ(im.destWidth, s.dstCx);
                EXPECT_EQ(im.destHeight, s.dstCy);
                EXPECT_EQ(result, h) << "the stretcher's rows";
                for (LONG y = 0; y < h; y++)
                    for (LONG x = 0; x < w; x++) {
                        LONG sx = s.srcX + Sample(x, s.srcCx, w);
                        LONG sy = s.srcY + Sample(y, s.srcCy, h);
                        if (s.mirrored)
                            sy = kBitmapCy - 1 - sy;
                        Known k = colourAt(sx, sy);
                        ULONG got = im.Pixel(x, y);
                        if (flavour == RS_HALFTONE) {
                            BYTE t = DITHER_HP_Fine256[((dstY + y) % 16) * 16 + (dstX + x) % 16];
                            ASSERT_EQ(got, k.grey < t ? 1u : 0u) << x << "," << y;
                        } else if (im.mapping == 1) {
                            size_t n = im.space == 2 ? 3 : 1;
                            ASSERT_LT(got * n, im.palette.size());
                            ULONG entry = n == 3 ? im.palette[3 * got] | im.palette[3 * got + 1] << 8 |
                                                       im.palette[3 * got + 2] << 16
                                                 : im.palette[got];
                            ASSERT_EQ(entry, n == 3 ? k.colour : k.grey) << x << "," << y;
                        } else {
                            ASSERT_EQ(got, flavour == RS_COLOR ? k.colour : k.grey) << x << "," << y;
                        }
                    }
            }
    }
}

}  // namespace

namespace {

class ImageCases : public ImageOut {
protected:
    // The whole source drawn at (0, 0) with a translation; what was sent.
    std::vector<RsOp> Whole(SURFOBJ *pso, XLATEOBJ *pxlo, LONG dstCx, LONG dstCy, LONG *pResult)
    {
        StretchInfo *si = InitStretchInfo(p());
        si->pso = pso;
        si->fjBitmap = pso->fjBitmap;
        si->pxlo = pxlo;
        *pResult = OutputRaster(p(), nullptr, nullptr, 0, 0, 0, 0, pso->sizlBitmap.cx,
                                pso->sizlBitmap.cy, dstCx, dstCy, si, TRUE);
        return Sent();
    }
};

// 16-bit 5-5-5 pixels: the grey of each field's top value through the weighting.
TEST_F(ImageCases, SixteenBitSources)
{
    const struct {
        WORD v;
        BYTE grey;
    } px[] = {{0x0000, 0}, {0x7C00, 74}, {0x03E0, 146}, {0x001F, 27}, {0x7FFF, 247}};
    for (RsFlavour f : {RS_GRAY, RS_HALFTONE}) {
        Open(f);
        RsBitmap bmp(BMF_16BPP, 5, 2, TRUE);
        for (LONG x = 0; x < 5; x++) {
            bmp.Set(x, 0, px[x].v);
            bmp.Set(x, 1, px[4 - x].v);
        }
        LONG result = 0;
        std::vector<RsImage> im = Images(Whole(bmp.get(), nullptr, 5, 2, &result));
        ASSERT_EQ(im.size(), 1u);
        ASSERT_TRUE(im[0].ok);
        EXPECT_EQ(result, 2);
        for (LONG x = 0; x < 5; x++) {
            if (f == RS_GRAY) {
                EXPECT_EQ(im[0].mapping, 0);
                EXPECT_EQ(im[0].Pixel(x, 0), px[x].grey) << x;
                EXPECT_EQ(im[0].Pixel(x, 1), px[4 - x].grey) << x;
            } else {
                BYTE t = DITHER_HP_Fine256[x];
                EXPECT_EQ(im[0].Pixel(x, 0), px[x].grey < t ? 1u : 0u) << x;
            }
        }
    }
    Open(RS_COLOR);
    RsBitmap bmp(BMF_16BPP, 5, 2, TRUE);
    LONG result = 7;
    EXPECT_EQ(Names(Whole(bmp.get(), nullptr, 5, 2, &result)), std::vector<std::string>{})
        << "16 bits on colour output: refused before anything is written";
    EXPECT_EQ(result, 0);
}

// Two-colour sources onto the white-and-black palette of mono output.
TEST_F(ImageCases, OneBitPalettesOnMonoOutput)
{
    const struct {
        const char *name;
        ULONG e0, e1;
        ULONG cEntries;
        BYTE first;  // the first output byte for the source byte 0xC5
    } cases[] = {
        {"white, black: copied", 0xFFFFFF, 0x000000, 2, 0xC5},
        {"black, white: inverted", 0x000000, 0xFFFFFF, 2, 0x3A},
        {"both black", 0x000000, 0x000000, 2, 0xFF},
        {"both white", 0xFFFFFF, 0xFFFFFF, 2, 0x00},
        {"one entry: the missing one is black", 0xFFFFFF, 0xFFFFFF, 1, 0xC5},
    };
    for (const auto &c : cases) {
        Open(RS_HALFTONE);
        RsBitmap bmp(BMF_1BPP, 16, 3, TRUE);
        for (LONG y = 0; y < 3; y++)
            for (LONG x = 0; x < 8; x++)
                bmp.Set(x, y, (0xC5 >> (7 - x)) & 1);
        ULONG table[2] = {c.e0, c.e1};
        XLATEOBJ xlo = {};
        xlo.flXlate = XO_TABLE;
        xlo.cEntries = c.cEntries;
        xlo.pulXlate = table;
        LONG result = 0;
        std::vector<RsImage> im = Images(Whole(bmp.get(), &xlo, 16, 3, &result));
        ASSERT_EQ(im.size(), 1u) << c.name;
        ASSERT_TRUE(im[0].ok);
        EXPECT_EQ(im[0].palette, (Bytes{255, 0})) << "index 0 white, 1 black";
        for (LONG y = 0; y < 3; y++)
            EXPECT_EQ(im[0].rows[y][0], c.first) << c.name;
    }
}

// 24-bit pixels keep their stored order when the translation is trivial, and go red first
// otherwise.
TEST_F(ImageCases, TwentyFourBitByteOrder)
{
    Open(RS_COLOR);
    RsBitmap bmp(BMF_24BPP, 2, 1, TRUE);
    bmp.Set(0, 0, 0x0000FF);  // stored 0xFF, 0x00, 0x00: blue, green, red of a red pixel
    bmp.Set(1, 0, 0x00FF00);
    XLATEOBJ trivial = {};
    trivial.flXlate = XO_TRIVIAL;
    XLATEOBJ other = {};
    LONG result = 0;
    std::vector<RsImage> a = Images(Whole(bmp.get(), &trivial, 2, 1, &result));
    std::vector<RsImage> b = Images(Whole(bmp.get(), &other, 2, 1, &result));
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].rows[0], (Bytes{0xFF, 0, 0, 0, 0xFF, 0}));
    EXPECT_EQ(b[0].rows[0], (Bytes{0, 0, 0xFF, 0, 0xFF, 0})) << "red first";
}

// Who scales an enlargement, and what the image declares.
TEST_F(ImageCases, PrinterScalesColourEnlargements)
{
    const struct {
        RsFlavour flavour;
        LONG dst;
        int width;
    } cases[] = {{RS_COLOR, 300, 100}, {RS_GRAY, 300, 100}, {RS_HALFTONE, 300, 300},
                 {RS_COLOR, 50, 50},   {RS_HALFTONE, 50, 50}};
    for (const auto &c : cases) {
        Open(c.flavour);
        RsBitmap bmp(BMF_24BPP, 100, 100, FALSE);
        XLATEOBJ xlo = {};
        LONG result = 0;
        std::vector<RsOp> ops = Whole(bmp.get(), &xlo, c.dst, c.dst, &result);
        std::vector<RsImage> im = Images(ops);
        ASSERT_EQ(im.size(), 1u);
        EXPECT_TRUE(im[0].ok);
        EXPECT_EQ(im[0].width, c.width);
        EXPECT_EQ(im[0].height, c.width);
        EXPECT_EQ(im[0].destWidth, c.dst);
        EXPECT_EQ(im[0].destHeight, c.dst);
        EXPECT_EQ(result, c.width);
        // SetCursor at the destination, then BeginImage, the blocks, EndImage.
        std::vector<std::string> names = Names(ops);
        auto begin = std::find(names.begin(), names.end(), "BeginImage");
        ASSERT_NE(begin, names.begin());
        EXPECT_EQ(*(begin - 1), "SetCursor");
        EXPECT_EQ(names.back(), "EndImage");
    }
}

// Halftoned images on an N-up sub-page that the driver scales are scaled to it, inside a page
// scale that undoes the sub-page's (its scales over the scale base), so that the printer does
// not scale them again; other images, and every image while the printer does the scaling or
// N-up is off, keep their size and the page scale.
TEST_F(ImageCases, HalftonedImagesScaledToTheSubPage)
{
    const struct {
        const char *name;
        RsFlavour flavour;
        LONG pages;  // per sheet, -1 for N-up off
        BOOL driverScales;
        LONG base, scaleX, scaleY;
        int destWidth, destHeight;
        double pageScaleX, pageScaleY;  // 0: no page scale around the image
    } rows[] = {
        // Spans from 40 to 340 and 20 to 220.
        {"halved and quartered", RS_HALFTONE, 4, TRUE, 1000, 500, 250, 150, 50, 2.0, 4.0},
        {"enlarged", RS_HALFTONE, 1, TRUE, 1000, 2000, 1000, 600, 200, 0.5, 1.0},
        {"zoomed to half", RS_HALFTONE, 1, TRUE, 100, 50, 50, 150, 100, 2.0, 2.0},
        {"printer scales", RS_HALFTONE, 4, FALSE, 1000, 500, 250, 300, 200, 0, 0},
        {"N-up off", RS_HALFTONE, -1, TRUE, 1000, 500, 250, 300, 200, 0, 0},
        {"colour output", RS_COLOR, 4, TRUE, 1000, 500, 250, 300, 200, 0, 0},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        DmBuilder settings = RsSettings(r.flavour);
        if (r.driverScales)
            settings.Dm().dwFlags |= DMF_DEVICE_SCALING;
        else
            settings.Dm().dwFlags &= ~DMF_DEVICE_SCALING;
        Open(r.flavour, 21, &settings);
        InitLayout(&p()->Layout, r.pages);
        p()->Layout.lScaleBase = r.base;
        p()->Layout.Geometry.lScaleX = r.scaleX;
        p()->Layout.Geometry.lScaleY = r.scaleY;
        RsBitmap bmp(BMF_24BPP, 100, 100, FALSE);
        XLATEOBJ xlo = {};
        LONG result = 0;
        const Stretch whole = {"whole", 0, 0, 100, 100, 300, 200, FALSE, FALSE};
        std::vector<RsOp> ops = Draw(bmp, &xlo, whole, 40, 20, &result);
        std::vector<RsImage> im = Images(ops);
        ASSERT_EQ(im.size(), 1u);
        EXPECT_TRUE(im[0].ok);
        EXPECT_EQ(im[0].destWidth, r.destWidth);
        EXPECT_EQ(im[0].destHeight, r.destHeight);
        std::vector<std::string> names = Names(ops);
        auto begin = std::find(names.begin(), names.end(), "BeginImage");
        ASSERT_NE(begin, names.end());
        auto scale = std::find(names.begin(), begin, "SetPageScale");
        if (r.pageScaleX == 0) {
            EXPECT_EQ(scale, begin) << "no page scale";
            EXPECT_EQ(std::count(names.begin(), names.end(), "PushGS"), 0);
            EXPECT_EQ(names.back(), "EndImage");
            continue;
        }
        ASSERT_NE(scale, begin);
        ASSERT_NE(scale, names.begin());
        EXPECT_EQ(*(scale - 1), "PushGS");
        const RsOp &op = ops[(size_t)(scale - names.begin())];
        EXPECT_DOUBLE_EQ(op.Value(XL_ATTR_PAGESCALE, 0), r.pageScaleX);
        EXPECT_DOUBLE_EQ(op.Value(XL_ATTR_PAGESCALE, 1), r.pageScaleY);
        ASSERT_GE(names.size(), 2u);
        EXPECT_EQ(names[names.size() - 2], "EndImage");
        EXPECT_EQ(names.back(), "PopGS");
    }
}

// A poster's tile cuts off what lies left of or above it: once tiling has started, a negative
// destination starts the image at 0, that much narrower or shorter. Before the first tile, or
// with the layout off, the image goes where it was asked.
TEST_F(ImageCases, PosterTilesClipWhatLiesBeforeThem)
{
    const struct {
        const char *name;
        LONG pages;            // per sheet, -1 for the layout off
        LONG columns, rows;    // of the poster
        LONG column;           // the tile taken, 0 before the first
        LONG dstX, dstY;
        int destWidth, destHeight;
        double cursorX, cursorY;
    } rows[] = {
        {"tiling, left and above", 1, 2, 2, 1, -20, -5, 280, 195, 0, 0},
        {"tiling, inside the tile", 1, 2, 2, 2, 40, 20, 300, 200, 40, 20},
        {"before the first tile", 1, 2, 2, 0, -20, -5, 300, 200, -20, -5},
        {"no poster", 1, 0, 0, 1, -20, -5, 300, 200, -20, -5},
        {"layout off", -1, 2, 2, 1, -20, -5, 300, 200, -20, -5},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        DmBuilder settings = RsSettings(RS_COLOR);
        Open(RS_COLOR, 21, &settings);
        InitLayout(&p()->Layout, r.pages);
        p()->Layout.Poster.lColumns = r.columns;
        p()->Layout.Poster.lRows = r.rows;
        p()->Layout.Poster.lColumn = r.column;
        p()->Layout.Poster.lRow = r.column ? 1 : 0;
        RsBitmap bmp(BMF_24BPP, 100, 100, FALSE);
        XLATEOBJ xlo = {};
        LONG result = 0;
        const Stretch whole = {"whole", 0, 0, 100, 100, 300, 200, FALSE, FALSE};
        std::vector<RsOp> ops = Draw(bmp, &xlo, whole, r.dstX, r.dstY, &result);
        std::vector<RsImage> im = Images(ops);
        ASSERT_EQ(im.size(), 1u);
        EXPECT_TRUE(im[0].ok);
        EXPECT_EQ(im[0].destWidth, r.destWidth);
        EXPECT_EQ(im[0].destHeight, r.destHeight);
        std::vector<std::string> names = Names(ops);
        auto begin = std::find(names.begin(), names.end(), "BeginImage");
        auto cursor = std::find(names.begin(), begin, "SetCursor");
        ASSERT_NE(cursor, begin);
        const RsOp &op = ops[(size_t)(cursor - names.begin())];
        EXPECT_DOUBLE_EQ(op.Value(XL_ATTR_POINT, 0), r.cursorX);
        EXPECT_DOUBLE_EQ(op.Value(XL_ATTR_POINT, 1), r.cursorY);
    }
}

// The same palette twice on a page is written once; the cache keeps the stretcher and its
// buffers for images of the same shape on colour output only.
TEST_F(ImageCases, PaletteAndCacheReuse)
{
    ULONG table[256];
    for (int i = 0; i < 256; i++)
        table[i] = (ULONG)(i * 0x010203) & 0xFFFFFF;
    XLATEOBJ xlo = {};
    xlo.flXlate = XO_TABLE;
    xlo.cEntries = 256;
    xlo.pulXlate = table;
    for (RsFlavour f : {RS_COLOR, RS_HALFTONE}) {
        Open(f);
        RsBitmap bmp(BMF_8BPP, 40, 10, FALSE);
        LONG result = 0;
        std::vector<RsOp> first = Whole(bmp.get(), &xlo, 40, 10, &result);
        DWORD scan = p()->adwScanBuffers[0];
        PVOID stretcher = p()->pStretcher;
        std::vector<RsOp> second = Whole(bmp.get(), &xlo, 40, 10, &result);
        auto palettes = [](const std::vector<RsOp> &ops) {
            int n = 0;
            for (const RsOp &o : ops)
                n += o.tag == XL_OP_SETCOLORSPACE && o.Has(XL_ATTR_PALETTEDATA);
            return n;
        };
        EXPECT_EQ(palettes(first), 1);
        if (f == RS_COLOR) {
            EXPECT_EQ(palettes(second), 0) << "the printer holds the palette";
            EXPECT_EQ(RsCacheKeys(p())->bValid, 1);
            EXPECT_EQ(p()->adwScanBuffers[0], scan) << "the buffers are kept";
            EXPECT_EQ(p()->pStretcher, stretcher);
        } else {
            EXPECT_EQ(palettes(second), 1) << "the grey palette is always written";
            EXPECT_EQ(RsCacheKeys(p())->bValid, 0) << "mono output rebuilds the buffers";
        }
        EXPECT_EQ(Images(second).size(), 1u);
    }
}

// Calls refused before anything is written.
TEST_F(ImageCases, RefusalsWriteNothing)
{
    Open(RS_COLOR);
    RsBitmap bmp(BMF_8BPP, 20, 10, FALSE);
    XLATEOBJ noTable = {};
    noTable.flXlate = XO_TABLE;
    const struct {
        const char *name;
        LONG srcX, srcY, srcCx, srcCy, dstCx, dstCy;
        XLATEOBJ *pxlo;
        BOOL clamp;
    } cases[] = {
        {"a table translation without a table", 0, 0, 20, 10, 20, 10, &noTable, TRUE},
        {"no destination width", 0, 0, 20, 10, 0, 10, nullptr, TRUE},
        {"negative destination height", 0, 0, 20, 10, 20, -4, nullptr, TRUE},
        {"destination wider than an image", 0, 0, 20, 10, 70000, 10, nullptr, TRUE},
        {"source outside the bitmap", 25, 0, 5, 5, 5, 5, nullptr, FALSE},
        {"source before the bitmap", -3, 0, 5, 5, 5, 5, nullptr, FALSE},
        {"source clamped to nothing", 20, 0, 5, 5, 5, 5, nullptr, TRUE},
        {"inverted source", 0, 0, -20, 10, 20, 10, nullptr, FALSE},
    };
    for (const auto &c : cases) {
        StretchInfo *si = InitStretchInfo(p());
        si->pso = bmp.get();
        si->pxlo = c.pxlo;
        LONG r = OutputRaster(p(), nullptr, nullptr, c.srcX, c.srcY, 0, 0, c.srcCx, c.srcCy,
                              c.dstCx, c.dstCy, si, c.clamp);
        EXPECT_EQ(r, 0) << c.name;
        EXPECT_EQ(Names(Sent()), std::vector<std::string>{}) << c.name;
    }
    HBITMAP h = PLAT_EngCreateRleBitmap(SIZEL{4, 2}, BMF_8RLE, (const BYTE *)"\x04\x01\x00\x00", 4);
    SURFOBJ *rle = EngLockSurface((HSURF)h);
    LONG r = 7;
    EXPECT_EQ(Names(Whole(rle, nullptr, 4, 2, &r)), std::vector<std::string>{});
    EXPECT_EQ(r, 0) << "run-length sources are refused";
    EngUnlockSurface(rle);
    EngDeleteSurface((HSURF)h);
    DIBFUNC_FreeTable(p());
    EXPECT_EQ(Names(Whole(bmp.get(), nullptr, 20, 10, &r)), std::vector<std::string>{});
    EXPECT_EQ(r, 0) << "no stretcher table";
}

// Rows compressed with PackBits only below class 2.1, and every block decodes.
TEST_F(ImageCases, ClassTwoZeroSendsRunLengthRows)
{
    Open(RS_COLOR, 20);
    RsBitmap bmp(BMF_24BPP, 64, 30, FALSE);
    for (LONG y = 0; y < 30; y++)
        for (LONG x = 0; x < 64; x++)
            bmp.Set(x, y, (ULONG)(x * 7 + y * 3) * 0x9E3779B1u >> 8);
    XLATEOBJ xlo = {};
    LONG result = 0;
    std::vector<RsImage> im = Images(Whole(bmp.get(), &xlo, 64, 30, &result));
    ASSERT_EQ(im.size(), 1u);
    EXPECT_TRUE(im[0].ok);
    for (int m : im[0].modes)
        EXPECT_EQ(m, 1);
}

}  // namespace

namespace {

// Each way a row can travel, decoded back by the reader: delta rows, PackBits runs and rows
// sent as literal runs because nothing shorter exists.
TEST_F(ImageCases, EveryKindOfBlockDecodesToTheRows)
{
    const struct {
        const char *name;
        LONG classLevel;
        int kind;  // 0 black with a few pixels lit, 1 runs, 2 noise
        int mode;
    } cases[] = {
        {"delta rows", 21, 0, 3},
        {"run-length rows", 20, 1, 1},
        {"literal rows", 20, 2, 1},
        {"noise at class 2.1: delta rows of every byte", 21, 2, 3},
    };
    for (const auto &c : cases) {
        Open(RS_COLOR, c.classLevel);
        const LONG w = 97, h = 40;
        RsBitmap bmp(BMF_24BPP, w, h, TRUE);
        std::vector<Bytes> want;
        uint32_t x32 = 12345;
        for (LONG y = 0; y < h; y++) {
            Bytes row;
            for (LONG x = 0; x < w; x++) {
                x32 = x32 * 1664525u + 1013904223u;
                ULONG v = c.kind == 0 ? (x == y || x == 2 * y ? 0x405060u : 0u)
                          : c.kind == 1 ? (ULONG)((x / 10 + y) * 0x030201)
                                        : (ULONG)(x32 >> 8);
                bmp.Set(x, y, v & 0xFFFFFF);
                row.insert(row.end(), {(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16)});
            }
            want.push_back(row);
        }
        XLATEOBJ trivial = {};
        trivial.flXlate = XO_TRIVIAL;
        LONG result = 0;
        std::vector<RsImage> im = Images(Whole(bmp.get(), &trivial, w, h, &result));
        ASSERT_EQ(im.size(), 1u) << c.name;
        EXPECT_TRUE(im[0].ok) << c.name;
        EXPECT_EQ(im[0].rows, want) << c.name;
        ASSERT_FALSE(im[0].modes.empty());
        for (int m : im[0].modes)
            EXPECT_EQ(m, c.mode) << c.name;
    }
}

}  // namespace
