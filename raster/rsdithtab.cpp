// The built-in threshold matrices and the records of the eight built-in screens.
#include "raster/rsdither.h"
#include "raster/rshtrow.h"
#include "pclxl/xlblock.h"

#include <array>

namespace {

using Matrix16 = std::array<BYTE, 256>;
using Tile8 = std::array<BYTE, 64>;

// A 16 x 16 matrix that repeats one 8 x 8 tile twice across and twice down.
constexpr Matrix16 Repeat(const Tile8 &t)
{
    Matrix16 m{};
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            m[y * 16 + x] = t[(y % 8) * 8 + x % 8];
    return m;
}

constexpr Matrix16 Flat(BYTE v)
{
    Matrix16 m{};
    for (BYTE &b : m)
        b = v;
    return m;
}

constexpr Matrix16 kHpFine = {
    112, 170, 158, 99,  71,  45,  51,  78,  109, 166, 155, 98,  70,  44,  49,  76,
    180, 242, 228, 136, 38,  1,   2,   61,  177, 238, 225, 134, 37,  1,   2,   59,
    190, 254, 218, 147, 31,  1,   4,   56,  187, 254, 216, 144, 29,  1,   4,   55,
    124, 209, 199, 92,  66,  14,  23,  84,  121, 206, 197, 90,  65,  10,  21,  83,
    73,  47,  52,  79,  118, 175, 163, 105, 74,  48,  53,  81,  115, 172, 161, 102,
    40,  1,   3,   62,  185, 251, 235, 142, 42,  1,   3,   64,  182, 247, 231, 139,
    33,  1,   5,   57,  195, 254, 223, 153, 35,  1,   5,   58,  192, 254, 221, 150,
    68,  16,  25,  87,  131, 213, 204, 96,  69,  19,  27,  89,  128, 211, 202, 94,
    107, 164, 154, 97,  70,  43,  49,  75,  110, 167, 157, 99,  71,  45,  50,  77,
    176, 236, 224, 132, 36,  1,   2,   59,  179, 240, 226, 135, 38,  1,   2,   60,
    186, 254, 215, 143, 28,  1,   4,   54,  189, 254, 217, 146, 30,  1,   4,   55,
    119, 205, 196, 89,  64,  8,   20,  82,  122, 207, 198, 91,  66,  12,  22,  83,
    74,  47,  53,  80,  113, 171, 159, 100, 72,  46,  51,  79,  116, 174, 162, 104,
    41,  1,   3,   63,  181, 244, 230, 138, 39,  1,   3,   61,  184, 249, 233, 140,
    34,  1,   5,   58,  191, 254, 219, 148, 32,  1,   4,   56,  193, 254, 222, 151,
    68,  18,  26,  88,  127, 210, 200, 93,  67,  15,  24,  85,  130, 212, 203, 95,
};

constexpr Matrix16 kHpHighCont = Repeat({
    244, 216, 184, 140, 136, 180, 212, 240, 220, 144, 104, 72,  68,  100, 132, 208,
    188, 108, 52,  24,  20,  48,  96,  176, 148, 76,  28,  4,   1,   1,   64,  128,
    152, 80,  32,  8,   12,  44,  92,  172, 192, 112, 56,  36,  40,  60,  124, 204,
    224, 156, 116, 84,  88,  120, 168, 236, 248, 228, 196, 160, 164, 200, 232, 252,
});

constexpr Matrix16 kMsNone = Flat(129);

constexpr Matrix16 kMsCoarse = Repeat({
    104, 88,  96,  120, 148, 164, 156, 132, 32,  24,  16,  72,  220, 228, 236, 180,
    40,  1,   8,   80,  212, 252, 244, 172, 64,  48,  56,  112, 188, 204, 196, 140,
    144, 160, 152, 128, 108, 92,  100, 124, 216, 224, 232, 176, 36,  28,  20,  76,
    208, 248, 240, 168, 44,  4,   12,  84,  184, 200, 192, 136, 68,  52,  60,  116,
});

constexpr Matrix16 kMsFine = Repeat({
    64,  128, 96,  160, 72,  136, 104, 168, 192, 1,   224, 32,  200, 8,   232, 40,
    112, 176, 80,  144, 120, 184, 88,  152, 240, 48,  208, 16,  248, 56,  216, 24,
    76,  140, 108, 172, 68,  132, 100, 164, 204, 12,  236, 44,  196, 4,   228, 36,
    124, 188, 92,  156, 116, 180, 84,  148, 252, 60,  220, 28,  244, 52,  212, 20,
});

constexpr Matrix16 kMsLineArt = Repeat({
    88,  112, 64,  64,  96,  112, 64,  64,  24,  16,  32,  56,  24,  32,  8,   32,
    120, 112, 64,  64,  128, 112, 64,  64,  48,  24,  40,  24,  48,  16,  40,  32,
    120, 112, 64,  64,  88,  112, 64,  64,  24,  16,  8,   32,  24,  32,  24,  48,
    120, 112, 64,  64,  120, 112, 64,  64,  32,  24,  32,  24,  32,  16,  32,  40,
});

constexpr Matrix16 kPsDefault = Repeat({
    3,   131, 35,  163, 11,  139, 43,  171, 195, 67,  63,  99,  203, 75,  63,  107,
    51,  179, 19,  147, 59,  187, 27,  155, 243, 115, 63,  83,  251, 123, 63,  91,
    15,  143, 47,  175, 7,   135, 39,  167, 207, 79,  63,  111, 199, 71,  63,  103,
    63,  191, 31,  159, 55,  183, 23,  151, 255, 127, 63,  95,  247, 119, 63,  87,
});

constexpr Tile8 kKtvDefault64 = {
    161, 177, 169, 129, 89,  73,  81,  113, 193, 249, 233, 145, 57,  9,   17,  105,
    201, 241, 225, 153, 49,  5,   25,  97,  185, 217, 209, 137, 65,  33,  41,  121,
    85,  69,  77,  109, 157, 173, 165, 125, 53,  5,   13,  101, 189, 237, 229, 141,
    45,  1,   21,  93,  197, 245, 221, 149, 61,  29,  37,  117, 181, 213, 205, 133,
};

// A built-in record: flags 0, the renderers of its size.
constexpr DITHER Square16(const Matrix16 &m)
{
    return DITHER{0, 16, 16, 0, m.data(), HT_InitDither, HT_FreeDither, HT_RenderRow16x16,
                  HT_WriteGrayRow, HT_WriteRunRender16x16, PDLWriteCompressedScan,
                  HT_GrayPattern16x16, 0, 0, nullptr, nullptr, nullptr, {nullptr, nullptr},
                  nullptr, 0, nullptr};
}

}  // namespace

const BYTE *const DITHER_HP_Fine256 = kHpFine.data();
const BYTE *const DITHER_HP_HighCont256 = kHpHighCont.data();
const BYTE *const DITHER_MSU_None256 = kMsNone.data();
const BYTE *const DITHER_MSU_Coarse256 = kMsCoarse.data();
const BYTE *const DITHER_MSU_Fine256 = kMsFine.data();
const BYTE *const DITHER_MSU_LineArt256 = kMsLineArt.data();
const BYTE *const DITHER_PS_Default256 = kPsDefault.data();
const BYTE *const DITHER_KTV_Default64 = kKtvDefault64.data();

const DITHER DITHER_BuiltIns[DITHER_BUILTINS] = {
    Square16(kHpFine),     // 0 KTV_Fine
    Square16(kHpHighCont), // 1 LJ_HighContrast
    Square16(kMsNone),     // 2 MS_None
    Square16(kMsCoarse),   // 3 MS_Coarse
    Square16(kMsFine),     // 4 MS_Fine
    Square16(kMsLineArt),  // 5 MS_LineArt
    Square16(kPsDefault),  // 6 PS_Cluster
    DITHER{0, 8, 8, 0, kKtvDefault64.data(), HT_InitDither, HT_FreeDither, HT_RenderRow8x8,
           HT_WriteGrayRow, HT_WriteRunRender8x8, PDLWriteCompressedScan, HT_GrayPattern8x8, 0,
           0, nullptr, nullptr, nullptr, {nullptr, nullptr}, nullptr, 0, nullptr},  // 7 KTV_Gray64
};

const DITHER DRVHT_Single = Square16(kHpFine);
