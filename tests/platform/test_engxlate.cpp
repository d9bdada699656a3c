// Colour translations between palettes, and transforms: complexity, application, inverse,
// rounding.
#include "tests/platform/engfixture.h"

#include <vector>

namespace {

// Describes a palette for the table below: colors holds the entries of an indexed palette and
// stays empty for the other kinds, while r, g and b are the channel masks that only the bit-field
// palettes set.
struct Pal {
    ULONG iMode;
    std::vector<ULONG> colors;
    FLONG r, g, b;
};

// Passes a null pointer when there are no colours, so an empty list arrives as count 0 and no
// table. The caller owns the returned handle and gives it to EngDeletePalette.
HPALETTE Make(const Pal &p)
{
    return EngCreatePalette(p.iMode, (ULONG)p.colors.size(),
                            p.colors.empty() ? nullptr : const_cast<ULONG *>(p.colors.data()), p.r, p.g,
                            p.b);
}

TEST(EngineXlate, TranslationsByPaletteKind)
{
    const Pal rgb = {PAL_RGB, {}, 0, 0, 0};
    const Pal bgr = {PAL_BGR, {}, 0, 0, 0};
    const Pal mono = {PAL_INDEXED, {0x000000, 0xFFFFFF}, 0, 0, 0};
    const Pal b565 = {PAL_BITFIELDS, {}, 0xF800, 0x07E0, 0x001F};
    const Pal b555 = {PAL_BITFIELDS, {}, 0x7C00, 0x03E0, 0x001F};
    // Red sits in the low byte of these values, so 0x0000FF is red. The colour 0x1010F0 differs
    // from it by 15, 16 and 16 per channel and lies far from black and white, hence index 2.
    const Pal three = {PAL_INDEXED, {0x000000, 0xFFFFFF, 0x0000FF}, 0, 0, 0};
    struct Case {
        const char *name;
        Pal src, dst;
        FLONG flXlate;
        ULONG in, out;
    };
    // Channels narrower than 8 bits must widen to the full range: the five red bits 0xF800 become
    // 0xFF, not 0xF8. An index past the two-entry table gives 0xFFFFFFFF instead of reading beyond
    // it.
    const Case cases[] = {
        {"indexed to RGB by table", mono, rgb, XO_TABLE, 1, 0xFFFFFF},
        {"index beyond the table", mono, rgb, XO_TABLE, 5, 0xFFFFFFFF},
        {"RGB to RGB is trivial", rgb, rgb, XO_TRIVIAL, 0x123456, 0x123456},
        {"BGR to RGB swaps red and blue", bgr, rgb, 0, 0x112233, 0x332211},
        {"5-6-5 red", b565, rgb, 0, 0xF800, 0x0000FF},
        {"5-6-5 green", b565, rgb, 0, 0x07E0, 0x00FF00},
        {"5-6-5 blue", b565, rgb, 0, 0x001F, 0xFF0000},
        {"5-5-5 red", b555, rgb, 0, 0x7C00, 0x0000FF},
        {"RGB to the nearest index", rgb, three, 0, 0x1010F0, 2},
        {"RGB to 5-6-5", rgb, b565, 0, 0x00FF00, 0x07E0},
    };
    for (const Case &c : cases) {
        HPALETTE s = Make(c.src), d = Make(c.dst);
        ASSERT_TRUE(s && d) << c.name;
        XLATEOBJ *pxlo = PLAT_EngCreateXlate(s, d);
        ASSERT_NE(pxlo, nullptr) << c.name;
        // Both flags are kept in the mask, so a case that lists 0 demands that neither is set.
        // Other flag bits are ignored.
        EXPECT_EQ(pxlo->flXlate & (XO_TRIVIAL | XO_TABLE), c.flXlate) << c.name;
        EXPECT_EQ(pxlo->iSrcType, c.src.iMode) << c.name;
        EXPECT_EQ(XLATEOBJ_iXlate(pxlo, c.in), c.out) << c.name;
        // Only a table translation has a vector to look at. It has one entry for each source
        // colour, and the accessor must return the object's own array rather than a copy.
        if (c.flXlate == XO_TABLE) {
            EXPECT_EQ(pxlo->cEntries, c.src.colors.size()) << c.name;
            EXPECT_EQ(XLATEOBJ_piVector(pxlo), pxlo->pulXlate) << c.name;
        }
        // The translation goes before the two palettes it was made from, so it never outlives
        // them.
        EXPECT_TRUE(PLAT_EngDeleteXlate(pxlo));
        EngDeletePalette(s);
        EngDeletePalette(d);
    }
}

TEST(EngineXlate, PalettesAndNoTranslation)
{
    EXPECT_EQ(XLATEOBJ_iXlate(nullptr, 0x345678), 0x345678u) << "none is the identity";
    ULONG colors[] = {0x0000FF, 0x00FF00, 0xFF0000};
    HPALETTE s = EngCreatePalette(PAL_INDEXED, 3, colors, 0, 0, 0);
    RgbPalette d;
    XLATEOBJ *pxlo = PLAT_EngCreateXlate(s, d.get());
    // With no buffer the call only reports how many entries there are.
    EXPECT_EQ(XLATEOBJ_cGetPalette(pxlo, XO_SRCPALETTE, 0, nullptr), 3u);
    ULONG got[2] = {};
    // The palette has three colours but the buffer holds two, so the count passed in must limit
    // what is written.
    EXPECT_EQ(XLATEOBJ_cGetPalette(pxlo, XO_SRCPALETTE, 2, got), 2u);
    EXPECT_EQ(got[1], 0x00FF00u);
    EXPECT_EQ(XLATEOBJ_cGetPalette(pxlo, XO_DESTPALETTE, 2, got), 0u) << "an RGB palette has no entries";
    PLAT_EngDeleteXlate(pxlo);
    EngDeletePalette(s);

    // Three refusals: an indexed palette without colours, bit fields with an empty green mask, and
    // an unknown mode. An RGB palette without colours is valid, as the calls below show.
    EXPECT_EQ(EngCreatePalette(PAL_INDEXED, 0, nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0xF800, 0, 0x1F), nullptr);
    EXPECT_EQ(EngCreatePalette(0x40, 0, nullptr, 0, 0, 0), nullptr);
    PLAT_EngFailService("EngCreatePalette", 1);
    EXPECT_EQ(EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0), nullptr) << "a failure the test asks for";
    HPALETTE h = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    EXPECT_NE(h, nullptr) << "the switch fails one call only";
    EXPECT_TRUE(EngDeletePalette(h));
    // The second delete of the same handle must be noticed and must set the last error.
    EXPECT_FALSE(EngDeletePalette(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(EngineXform, Complexity)
{
    struct Case {
        const char *name;
        XFORML m;
        ULONG want;
    };
    // The matrix is listed as eM11, eM12, eM21, eM22, eDx, eDy. Scaling outranks an offset, so a
    // matrix with both is GX_SCALE, and a negative factor is still a scale. Nonzero off-diagonal
    // terms make it GX_GENERAL.
    const Case cases[] = {
        {"identity", {1, 0, 0, 1, 0, 0}, GX_IDENTITY},
        {"offset", {1, 0, 0, 1, 5, 0}, GX_OFFSET},
        {"scale", {2, 0, 0, -3, 0, 0}, GX_SCALE},
        {"scale with offset", {2, 0, 0, 1, 1, 1}, GX_SCALE},
        {"rotation", {0, 1, -1, 0, 0, 0}, GX_GENERAL},
    };
    for (const Case &c : cases) {
        XFORMOBJ *pxo = PLAT_EngCreateXform(&c.m);
        XFORML got = {};
        EXPECT_EQ(XFORMOBJ_iGetXform(pxo, &got), c.want) << c.name;
        EXPECT_EQ(got.eM22, c.m.eM22) << c.name;
        EXPECT_EQ(XFORMOBJ_iGetXform(pxo, nullptr), c.want) << c.name << ": without a matrix";
        PLAT_EngDeleteXform(pxo);
    }
    // An object that PLAT_EngCreateXform did not make is refused instead of being read as a
    // matrix.
    XFORMOBJ foreign = {};
    EXPECT_EQ(XFORMOBJ_iGetXform(&foreign, nullptr), DDI_ERROR);
}

TEST(EngineXform, ApplyRoundsHalvesAwayFromZero)
{
    struct Case {
        const char *name;
        XFORML m;
        ULONG iMode;
        LONG in[2];
        LONG out[2];
    };
    // Forward, x' = x*eM11 + y*eM21 + eDx and y' = x*eM12 + y*eM22 + eDy: the rotation takes (2,
    // 3) to (-3+10, 2+20) = (7, 22). The FX modes count sixteenths, so 3 * 0.5 = 1.5 is 24, and
    // going back 16 is 1.0, halved to 0.5 and rounded to 1.
    const Case cases[] = {
        {"scale 2.5 up", {2.5f, 0, 0, 2.5f, 0, 0}, XF_LTOL, {1, -1}, {3, -3}},
        {"scale to 28.4", {0.5f, 0, 0, 0.5f, 0, 0}, XF_LTOFX, {3, -1}, {24, -8}},
        {"rotation and offset", {0, 1, -1, 0, 10, 20}, XF_LTOL, {2, 3}, {7, 22}},
        {"inverse", {2, 0, 0, 2, 0, 0}, XF_INV_LTOL, {5, -5}, {3, -3}},
        {"inverse from 28.4", {2, 0, 0, 2, 0, 0}, XF_INV_FXTOL, {32, 16}, {1, 1}},
        {"inverse with offset", {1, 0, 0, 1, 10, 0}, XF_INV_LTOL, {10, 4}, {0, 4}},
    };
    for (const Case &c : cases) {
        XFORMOBJ *pxo = PLAT_EngCreateXform(&c.m);
        // One array serves as input and output, so both coordinates must be read before either is
        // written; the rotation case would show a mistake.
        LONG io[2] = {c.in[0], c.in[1]};
        ASSERT_TRUE(XFORMOBJ_bApplyXform(pxo, c.iMode, 1, io, io)) << c.name;
        EXPECT_EQ(io[0], c.out[0]) << c.name;
        EXPECT_EQ(io[1], c.out[1]) << c.name;
        PLAT_EngDeleteXform(pxo);
    }
    // The determinant is 1*4 - 2*2 = 0, so the matrix can be created but not inverted.
    XFORML singular = {1, 2, 2, 4, 0, 0};
    XFORMOBJ *pxo = PLAT_EngCreateXform(&singular);
    LONG pt[2] = {1, 1};
    EXPECT_FALSE(XFORMOBJ_bApplyXform(pxo, XF_INV_LTOL, 1, pt, pt)) << "no inverse";
    EXPECT_FALSE(XFORMOBJ_bApplyXform(pxo, 7, 1, pt, pt)) << "no such mode";
    PLAT_EngDeleteXform(pxo);
}

}  // namespace
