// Halftone screens: the threshold rule, the phase and row anchoring, flat greys against each
// screen's coverage, run rendering against pixel rendering, and the screens of a configuration.
#include "pclxl/xlblock.h"
#include "raster/rsdither.h"
#include "raster/rshtrow.h"
#include "settings/cfgrecords.h"
#include "tests/raster/rsfixture.h"
#include "tests/support/allocsweep.h"
#include "tests/support/leakcheck.h"

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// An initialised copy of a built-in screen, freed with the object.
struct Screen {
    DITHER d;
    explicit Screen(const DITHER &from) : d(from) { EXPECT_TRUE(d.Init(&d)); }
    ~Screen() { d.Free(&d); }
};

// The rule written out pixel by pixel from the matrix: 1 (black) when grey < threshold.
Bytes Reference(const DITHER &d, const Bytes &grey, LONG phase, LONG y)
{
    Bytes out((grey.size() + 7) / 8, 0);
    LONG h = d.lHeight, w = d.lWidth;
    LONG row = ((y % h) + h) % h;
    for (size_t j = 0; j < grey.size(); j++)
        if (grey[j] < d.pMatrix[row * w + (phase + (LONG)j) % w])
            out[j / 8] |= (BYTE)(0x80 >> (j % 8));
    return out;
}

Bytes Render(const DITHER &d, const Bytes &grey, LONG phase, LONG y)
{
    Bytes out((grey.size() + 7) / 8 + 4, 0xEE);
    d.RenderRow(&d, (LONG)grey.size(), phase, y, (DWORD)out.size(), grey.data(), out.data());
    EXPECT_EQ(out[(grey.size() + 7) / 8], 0xEE) << "nothing written past the row";
    out.resize((grey.size() + 7) / 8);
    return out;
}

int Blacks(const Bytes &row)
{
    int n = 0;
    for (BYTE b : row)
        n += __builtin_popcount(b);
    return n;
}

class Halftone : public GlobalBlockTest {};

// Black pixels in one whole tile of each screen for flat greys, counted from the thresholds
// the screens are defined with.
TEST_F(Halftone, FlatGreysCoverTheirShare)
{
    const struct {
        const char *name;
        int coverage[8];  // for greys 0, 1, 64, 128, 129, 192, 254, 255
    } screens[DITHER_BUILTINS] = {
        {"KTV_Fine", {256, 240, 159, 98, 98, 50, 0, 0}},
        {"LJ_HighContrast", {256, 248, 188, 124, 124, 60, 0, 0}},
        {"MS_None", {256, 256, 256, 256, 0, 0, 0, 0}},
        {"MS_Coarse", {256, 252, 188, 124, 124, 60, 0, 0}},
        {"MS_Fine", {256, 252, 188, 124, 124, 60, 0, 0}},
        {"MS_LineArt", {256, 256, 64, 0, 0, 0, 0, 0}},
        {"PS_Cluster", {256, 256, 160, 96, 96, 32, 4, 0}},
        {"KTV_Gray64", {64, 63, 47, 31, 30, 15, 0, 0}},
    };
    const int greys[8] = {0, 1, 64, 128, 129, 192, 254, 255};
    for (int id = 0; id < DITHER_BUILTINS; id++) {
        Screen s(DITHER_BuiltIns[id]);
        for (int k = 0; k < 8; k++) {
            int black = 0;
            Bytes flat((size_t)s.d.lWidth, (BYTE)greys[k]);
            for (LONG y = 0; y < s.d.lHeight; y++)
                black += Blacks(Render(s.d, flat, 3, y));
            EXPECT_EQ(black, screens[id].coverage[k]) << screens[id].name << " grey " << greys[k];
        }
    }
}

// Single thresholds of the definitions, read through the phase and the row.
TEST_F(Halftone, PhaseAndRowPickTheThreshold)
{
    const struct {
        const char *name;
        int id;
        LONG phase, y;
        BYTE threshold;  // of the first pixel
    } cases[] = {
        {"fine, phase 5, row 0", 0, 5, 0, 45},
        {"fine, phase 5, row 1", 0, 5, 1, 1},
        {"fine, row 16 is row 0", 0, 0, 16, 112},
        {"fine, row -1 is row 15", 0, 0, -1, 68},
        {"fine, phase 21 is phase 5", 0, 21, 0, 45},
        {"gray64, phase 1, row 6", 7, 1, 6, 1},
        {"gray64, phase 7, row 3", 7, 7, 3, 121},
        {"high contrast, phase 12, row 3", 1, 12, 3, 1},
    };
    for (const auto &c : cases) {
        Screen s(DITHER_BuiltIns[c.id]);
        Bytes below(1, (BYTE)(c.threshold - 1)), at(1, c.threshold);
        EXPECT_EQ(Render(s.d, below, c.phase, c.y)[0], 0x80) << c.name;
        EXPECT_EQ(Render(s.d, at, c.phase, c.y)[0], 0x00) << c.name;
    }
}

TEST_F(Halftone, BlackAndWhiteEnds)
{
    Screen none(DITHER_BuiltIns[2]);
    EXPECT_EQ(Render(none.d, Bytes(8, 128), 0, 0)[0], 0xFF) << "128 prints black";
    EXPECT_EQ(Render(none.d, Bytes(8, 129), 0, 0)[0], 0x00) << "129 prints white";
    for (int id = 0; id < DITHER_BUILTINS; id++) {
        Screen s(DITHER_BuiltIns[id]);
        for (LONG y = 0; y < s.d.lHeight; y++) {
            EXPECT_EQ(Blacks(Render(s.d, Bytes(40, 0), y, y)), 40) << id;
            EXPECT_EQ(Blacks(Render(s.d, Bytes(40, 255), y, y)), 0) << id;
        }
    }
    // 21 pixels: 3 bytes, pixels 16 to 20 in the five high bits of the last.
    Screen g64(DITHER_BuiltIns[7]);
    Bytes row = Render(g64.d, Bytes(21, 0), 0, 0);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[2], 0xF8);
}

// Random rows of every width up to 70, every phase and several rows, against the rule.
TEST_F(Halftone, RenderMatchesTheRule)
{
    std::mt19937 rng(5);
    for (int id = 0; id < DITHER_BUILTINS; id++) {
        Screen s(DITHER_BuiltIns[id]);
        for (LONG width = 1; width <= 70; width += 3)
            for (LONG phase = 0; phase < s.d.lWidth; phase++) {
                Bytes grey((size_t)width);
                for (BYTE &g : grey)
                    g = (BYTE)rng();
                LONG y = (LONG)(rng() % 40) - 8;
                ASSERT_EQ(Render(s.d, grey, phase, y), Reference(s.d, grey, phase, y))
                    << "screen " << id << " width " << width << " phase " << phase;
            }
    }
}

// What a screen's scan writer took.
Bytes g_written;
BOOL Capture(PXLDEV, const BYTE *row, BYTE *, DWORD length)
{
    g_written.assign(row, row + length);
    return TRUE;
}

// Runs of equal grey from the tile cache give the rows the rule gives for the same grey.
TEST_F(Halftone, RunsMatchTheRule)
{
    RsBarePdev pdev;
    const LONG width = 1573;
    const DWORD rowBytes = (width + 7) / 8;
    ASSERT_TRUE(AllocateScanBuffers(pdev.get(), width));
    XLRasterBlock rb = XL_GetRasterBlock(pdev.get());
    BYTE *scan = (BYTE *)(uintptr_t)*rb.pdwScanRow;
    std::mt19937 rng(9);
    for (int id = 0; id < DITHER_BUILTINS; id++) {
        Screen s(DITHER_BuiltIns[id]);
        s.d.WriteCompressedScan = Capture;
        for (int trial = 0; trial < 40; trial++) {
            std::vector<DWORD> lengths;
            Bytes values, grey;
            while (grey.size() < (size_t)width) {
                DWORD n = 1 + rng() % (trial % 3 == 0 ? 5 : trial % 3 == 1 ? 40 : 200);
                BYTE v = (BYTE)rng();
                lengths.push_back(n);
                values.push_back(v);
                grey.insert(grey.end(), n, v);
            }
            grey.resize(width);
            memcpy(scan, grey.data(), width);
            LONG phase = (LONG)(rng() % 40), y = (LONG)(rng() % 50) - 10;
            Bytes out(rowBytes + 4);
            ASSERT_TRUE(s.d.WriteRunRender(&s.d, pdev.get(), width, phase, y, rowBytes, out.data(),
                                           lengths.data(), values.data(), (DWORD)lengths.size()));
            ASSERT_EQ(g_written, Reference(s.d, grey, phase % s.d.lWidth, y))
                << "screen " << id << " trial " << trial;
            ASSERT_TRUE(s.d.WriteGrayRow(&s.d, pdev.get(), width, phase, y, rowBytes, out.data()));
            ASSERT_EQ(g_written, Reference(s.d, grey, phase % s.d.lWidth, y)) << id;
        }
    }
    FreeScanBuffers(pdev.get());
}

TEST_F(Halftone, GrayPatternIsTheFlatTile)
{
    Screen fine(DITHER_BuiltIns[0]);
    EXPECT_EQ(fine.d.lTileRowBytes, 2);
    EXPECT_EQ(fine.d.lTileBytes, 32);
    Bytes tile((size_t)fine.d.lTileBytes);
    ASSERT_TRUE(fine.d.GrayPattern(&fine.d, 100, tile.data()));
    for (LONG y = 0; y < 16; y++) {
        Bytes ref = Reference(fine.d, Bytes(16, 100), 0, y);
        EXPECT_EQ(tile[2 * y], ref[0]);
        EXPECT_EQ(tile[2 * y + 1], ref[1]);
    }
    Screen g64(DITHER_BuiltIns[7]);
    EXPECT_EQ(g64.d.lTileRowBytes, 2) << "rounded up to an even count";
    Bytes t8((size_t)g64.d.lTileBytes);
    ASSERT_TRUE(g64.d.GrayPattern(&g64.d, 128, t8.data()));
    EXPECT_EQ(t8[0], Reference(g64.d, Bytes(8, 128), 0, 0)[0]);
    EXPECT_EQ(t8[1], 0);
}

// ---- the screens of a configuration

// A configuration listing halftones by id, with custom descriptors and their matrices.
CfgBuilder Halftones(std::initializer_list<SHORT> ids, std::vector<LONG> descs = {},
                     Bytes matrices = {})
{
    CfgBuilder b;
    std::vector<std::u16string> names;
    for (size_t i = 0; i < ids.size(); i++)
        names.push_back(u"Screen" + std::u16string(1, (char16_t)(u'A' + i)));
    LONG n = (LONG)ids.size();
    if (n) {
        b.Records(CFGSECT_MONODITHER_DISPLAY, 16, n, Bytes(16 * n, 0x41));
        b.Words(CFGSECT_MONODITHER_ID, ids);
        descs.resize(4 * ids.size(), 0);
        Bytes d;
        for (LONG v : descs)
            for (int k = 0; k < 4; k++)
                d.push_back((BYTE)(v >> (8 * k)));
        b.Records(CFGSECT_MONODITHER_DESC, sizeof(MonoDitherDesc), n, d);
    }
    if (!matrices.empty())
        b.Records(CFGSECT_MONODITHER_MATRIX, (LONG)matrices.size(), 1, matrices);
    return b;
}

// The matrix a screen of the list holds, or the built-in it copies.
struct ListCase {
    const char *name;
    CfgBuilder cfg;
    LONG count;
    LONG select;                     // index selected after creation
    const BYTE *matrix;              // expected matrix of that screen; NULL: a custom one
    LONG width;
    PFN_HTRENDERROW renderer;
};

class DitherList : public GlobalBlockTest {};

TEST_F(DitherList, ScreensOfTheConfiguration)
{
    Bytes custom8(64), custom16(256), custom12x4(48);
    for (size_t i = 0; i < custom8.size(); i++)
        custom8[i] = (BYTE)(4 * i + 1);
    for (size_t i = 0; i < custom16.size(); i++)
        custom16[i] = (BYTE)i;
    for (size_t i = 0; i < custom12x4.size(); i++)
        custom12x4[i] = (BYTE)(5 * i);
    Bytes all = custom8;
    all.insert(all.end(), custom16.begin(), custom16.end());
    all.insert(all.end(), custom12x4.begin(), custom12x4.end());
    std::vector<LONG> descs = {0, 0, 0, 0, 8, 8, 0, 0, 16, 16, 0, 64, 12, 4, 0, 320};

    ListCase cases[] = {
        {"no halftones", Halftones({}), 1, 0, DITHER_HP_Fine256, 16, HT_RenderRow16x16},
        {"built-in id 2", Halftones({0, 2}), 2, 1, DITHER_MSU_None256, 16, HT_RenderRow16x16},
        {"built-in id 7", Halftones({7}), 1, 0, DITHER_KTV_Default64, 8, HT_RenderRow8x8},
        {"custom 8 x 8", Halftones({0, 257, 258, 259}, descs, all), 4, 1, nullptr, 8,
         HT_RenderRow8x8},
        {"custom 16 x 16", Halftones({0, 257, 258, 259}, descs, all), 4, 2, nullptr, 16,
         HT_RenderRow16x16},
        {"custom 12 x 4", Halftones({0, 257, 258, 259}, descs, all), 4, 3, nullptr, 12,
         HT_RenderRowANY},
        {"zero-size custom refused", Halftones({0, 257}), 2, 1, DITHER_HP_Fine256, 16,
         HT_RenderRow16x16},
        {"custom past its section refused", Halftones({0, 257}, {0, 0, 0, 0, 16, 16, 0, 100}, custom16),
         2, 1, DITHER_HP_Fine256, 16, HT_RenderRow16x16},
        {"custom too large refused", Halftones({0, 257}, {0, 0, 0, 0, 300, 1, 0, 0}, Bytes(300)),
         2, 1, DITHER_HP_Fine256, 16, HT_RenderRow16x16},
        {"custom with a negative offset refused",
         Halftones({0, 257}, {0, 0, 0, 0, 8, 8, 0, -8}, custom8), 2, 1, DITHER_HP_Fine256, 16,
         HT_RenderRow16x16},
    };
    const Bytes *expected[] = {nullptr, nullptr, nullptr, &custom8, &custom16, &custom12x4};
    for (size_t k = 0; k < sizeof cases / sizeof cases[0]; k++) {
        ListCase &c = cases[k];
        RsConfig cfg(c.cfg);
        PrivateDevmode *pdm = RsConfig::Settings().Build();
        DITHERLIST *list = DRVHT_CreateDithers(pdm);
        ASSERT_NE(list, nullptr) << c.name;
        EXPECT_EQ(list->cDithers, c.count) << c.name;
        EXPECT_EQ(list->iCurrent, 0) << c.name;
        EXPECT_TRUE(list->pCurrent->flags & DITHER_INITIALIZED) << c.name;
        DITHER *d = DRVHT_SelectDither(nullptr, list, c.select);
        ASSERT_NE(d, nullptr) << c.name;
        EXPECT_EQ(list->pCurrent, d);
        EXPECT_EQ(d->lWidth, c.width) << c.name;
        EXPECT_EQ(d->RenderRow, c.renderer) << c.name;
        if (c.matrix) {
            EXPECT_EQ(d->pMatrix, c.matrix) << c.name;
        } else {
            const Bytes &m = *expected[k];
            EXPECT_EQ(Bytes(d->pMatrix, d->pMatrix + m.size()), m) << c.name;
            EXPECT_TRUE(d->flags & DITHER_OWNMATRIX);
            EXPECT_EQ((d->flags & DITHER_SINGLE) != 0, c.width == 12) << c.name;
        }
        EXPECT_EQ(DRVHT_SelectDither(nullptr, list, c.count), nullptr) << "index = count";
        EXPECT_EQ(DRVHT_SelectDither(nullptr, list, -1), nullptr);
        EXPECT_EQ(list->pCurrent, d) << "a refused index leaves the current screen";
        EXPECT_EQ(DRVHT_DeleteDithers(list), nullptr);
        ENV_FreeDevmode(pdm);
    }
}

TEST_F(DitherList, RefusedConfigurations)
{
    PrivateDevmode *none = DmBuilder().Build();
    EXPECT_EQ(DRVHT_CreateDithers(none), nullptr) << "no configuration";
    ENV_FreeDevmode(none);

    CfgBuilder old = Halftones({0});
    old.Head().CfgVersion = 36;
    RsConfig cfg(old);
    PrivateDevmode *pdm = RsConfig::Settings().Build();
    EXPECT_EQ(DRVHT_CreateDithers(pdm), nullptr) << "configuration version 36";
    ENV_FreeDevmode(pdm);
}

TEST_F(DitherList, AllocationFailuresFailCleanly)
{
    RsConfig cfg(Halftones({0, 7}));
    PrivateDevmode *pdm = RsConfig::Settings().Build();
    AllocSweep s;
    while (s.Next())
        DRVHT_DeleteDithers(s.Run([&] { return DRVHT_CreateDithers(pdm); }));
    ENV_FreeDevmode(pdm);
}

}  // namespace
