// Rendering grey rows through a screen, and writing the rendered rows to the image.
#include "raster/rshtrow.h"
#include "pclxl/xlblock.h"

#include <emmintrin.h>
#include <string.h>

#include <array>

namespace {

constexpr std::array<BYTE, 256> MakeReversed()
{
    std::array<BYTE, 256> t{};
    for (int i = 0; i < 256; i++) {
        int r = 0;
        for (int b = 0; b < 8; b++)
            if (i & (1 << b))
                r |= 0x80 >> b;
        t[i] = (BYTE)r;
    }
    return t;
}

// Each byte with its bits in the opposite order: the compare mask has pixel 0 in bit 0, the
// row wants it in bit 0x80.
constexpr std::array<BYTE, 256> kReversed = MakeReversed();

LONG PosMod(LONG v, LONG m)
{
    LONG r = v % m;
    return r < 0 ? r + m : r;
}

// The threshold row of page row y, repeated to W + 16 bytes.
const BYTE *WideRow(const DITHER *pd, LONG y)
{
    return pd->pWide + (size_t)PosMod(y, pd->lHeight) * pd->lWideRowBytes;
}

// The renderer of every screen: 16 pixels at a time against 16 thresholds read from the
// repeated row at the phase of their first pixel.
void Render(const DITHER *pd, LONG width, LONG xPhase, LONG y, const BYTE *grey, BYTE *out)
{
    if (width <= 0)
        return;
    const LONG w = pd->lWidth;
    const BYTE *t = WideRow(pd, y);
    const LONG step = 16 % w;
    LONG o = PosMod(xPhase, w);
    LONG j = 0;
    for (; j + 16 <= width; j += 16) {
        __m128i g = _mm_loadu_si128((const __m128i *)(grey + j));
        __m128i th = _mm_loadu_si128((const __m128i *)(t + o));
        __m128i white = _mm_cmpeq_epi8(_mm_max_epu8(g, th), g);
        unsigned black = ~(unsigned)_mm_movemask_epi8(white) & 0xFFFF;
        out[j / 8] = kReversed[black & 0xFF];
        out[j / 8 + 1] = kReversed[black >> 8];
        o += step;
        if (o >= w)
            o -= w;
    }
    if (j < width) {
        LONG last = (width + 7) / 8;
        for (LONG k = j / 8; k < last; k++)
            out[k] = 0;
        for (LONG k = 0; j + k < width; k++)
            if (grey[j + k] < t[o + k])
                out[(j + k) / 8] |= (BYTE)(0x80 >> ((j + k) % 8));
    }
}

// The scan row (the grey row) and the seed row of the image under way, or FALSE.
BOOL ImageRows(PXLDEV dev, BYTE **ppGrey, BYTE **ppSeed)
{
    XLRasterBlock rb = XL_GetRasterBlock(dev);
    XLCompBuffers *comp = (XLCompBuffers *)(uintptr_t)*rb.pdwCompBuffers;
    *ppGrey = (BYTE *)(uintptr_t)*rb.pdwScanRow;
    *ppSeed = comp ? comp->pSeed : NULL;
    if (!*ppGrey || !*ppSeed) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

// Fills pixels x0 to x1 - 1 of a cleared row with a pattern of one byte (period 8) or two
// bytes (period 16), aligned to the row's bytes.
void FillPattern(BYTE *out, LONG x0, LONG x1, const BYTE pat[2], LONG period)
{
    LONG first = x0 / 8, last = (x1 - 1) / 8;
    for (LONG k = first; k <= last; k++) {
        BYTE mask = 0xFF;
        if (k == first)
            mask &= (BYTE)(0xFF >> (x0 % 8));
        if (k == last)
            mask &= (BYTE)(0xFF << (7 - (x1 - 1) % 8));
        out[k] |= (BYTE)(pat[period == 16 ? k & 1 : 0] & mask);
    }
}

// Runs of equal grey from the tile cache of a square screen of 8 or 16.
void RunsFromCache(const DITHER *pd, LONG width, LONG xPhase, LONG y, DWORD rowBytes, BYTE *out,
                   const DWORD *pRunLengths, const BYTE *pRunValues, DWORD runCount)
{
    const LONG w = pd->lWidth;
    const LONG tileRow = w / 8;
    const LONG p = PosMod(xPhase, w);
    const LONG r = PosMod(y, pd->lHeight);
    memset(out, 0, rowBytes);
    LONG x = 0;
    for (DWORD i = 0; i < runCount && x < width; i++) {
        LONG n = pRunLengths[i] < (DWORD)(width - x) ? (LONG)pRunLengths[i] : width - x;
        const BYTE *c = pd->pTileCache + ((size_t)pRunValues[i] * pd->lHeight + r) * tileRow;
        BYTE pat[2];
        if (w == 16) {
            unsigned word = (unsigned)c[0] << 8 | c[1];
            unsigned rot = ((word << p) | (word >> (16 - p))) & 0xFFFF;
            pat[0] = (BYTE)(rot >> 8);
            pat[1] = (BYTE)rot;
        } else {
            unsigned b = c[0];
            pat[0] = pat[1] = (BYTE)(((b << p) | (b >> (8 - p))) & 0xFF);
        }
        if (n > 0)
            FillPattern(out, x, x + n, pat, w);
        x += n;
    }
}

// A run render when the screen has no tile cache: the grey row rendered whole.
BOOL RenderWhole(const DITHER *pd, PXLDEV dev, LONG width, LONG xPhase, LONG y, DWORD rowBytes,
                 BYTE *out)
{
    return pd->WriteGrayRow(pd, dev, width, xPhase, y, rowBytes, out);
}

// Runs shorter than this on average are faster compared 16 pixels at a time than filled from
// the tile cache; either gives the same row.
#define RUNS_MIN_MEAN 32

BOOL WriteRuns(const DITHER *pd, PXLDEV dev, LONG width, LONG xPhase, LONG y, DWORD rowBytes,
               BYTE *out, const DWORD *pRunLengths, const BYTE *pRunValues, DWORD runCount)
{
    if (!pd->pTileCache || (pd->lWidth != 8 && pd->lWidth != 16) ||
        (DWORD)(width + 7) / 8 > rowBytes || (ULONGLONG)runCount * RUNS_MIN_MEAN > (ULONGLONG)width)
        return RenderWhole(pd, dev, width, xPhase, y, rowBytes, out);
    BYTE *grey, *seed;
    if (!ImageRows(dev, &grey, &seed))
        return FALSE;
    RunsFromCache(pd, width, xPhase, y, rowBytes, out, pRunLengths, pRunValues, runCount);
    return pd->WriteCompressedScan(dev, out, seed, rowBytes);
}

// The tile of one level: each row of the cache, padded to the tile row bytes.
BOOL PatternFromCache(const DITHER *pd, LONG level, BYTE *out)
{
    if (!pd->pTileCache || level < 0 || level > 255)
        return FALSE;
    LONG tileRow = pd->lWidth / 8;
    memset(out, 0, pd->lTileBytes);
    for (LONG r = 0; r < pd->lHeight; r++)
        memcpy(out + r * pd->lTileRowBytes,
               pd->pTileCache + ((size_t)level * pd->lHeight + r) * tileRow, tileRow);
    return TRUE;
}

}  // namespace

void HT_RenderRow16x16(const DITHER *pd, LONG width, LONG xPhase, LONG y, DWORD,
                       const BYTE *grey, BYTE *out)
{
    Render(pd, width, xPhase, y, grey, out);
}

void HT_RenderRow8x8(const DITHER *pd, LONG width, LONG xPhase, LONG y, DWORD, const BYTE *grey,
                     BYTE *out)
{
    Render(pd, width, xPhase, y, grey, out);
}

void HT_RenderRowANY(const DITHER *pd, LONG width, LONG xPhase, LONG y, DWORD, const BYTE *grey,
                     BYTE *out)
{
    Render(pd, width, xPhase, y, grey, out);
}

BOOL HT_WriteGrayRow(const DITHER *pd, PXLDEV dev, LONG width, LONG xPhase, LONG y,
                     DWORD rowBytes, BYTE *out)
{
    BYTE *grey, *seed;
    if (!ImageRows(dev, &grey, &seed))
        return FALSE;
    if ((DWORD)(width + 7) / 8 > rowBytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    pd->RenderRow(pd, width, xPhase, y, rowBytes, grey, out);
    return pd->WriteCompressedScan(dev, out, seed, rowBytes);
}

BOOL HT_WriteRunRender16x16(const DITHER *pd, PXLDEV dev, LONG width, LONG xPhase, LONG y,
                            DWORD rowBytes, BYTE *out, const DWORD *pRunLengths,
                            const BYTE *pRunValues, DWORD runCount)
{
    return WriteRuns(pd, dev, width, xPhase, y, rowBytes, out, pRunLengths, pRunValues, runCount);
}

BOOL HT_WriteRunRender8x8(const DITHER *pd, PXLDEV dev, LONG width, LONG xPhase, LONG y,
                          DWORD rowBytes, BYTE *out, const DWORD *pRunLengths,
                          const BYTE *pRunValues, DWORD runCount)
{
    return WriteRuns(pd, dev, width, xPhase, y, rowBytes, out, pRunLengths, pRunValues, runCount);
}

BOOL HT_WriteRunRenderANY(const DITHER *pd, PXLDEV dev, LONG width, LONG xPhase, LONG y,
                          DWORD rowBytes, BYTE *out, const DWORD *, const BYTE *, DWORD)
{
    return RenderWhole(pd, dev, width, xPhase, y, rowBytes, out);
}

BOOL HT_GrayPattern16x16(const DITHER *pd, LONG level, BYTE *out)
{
    return PatternFromCache(pd, level, out);
}

BOOL HT_GrayPattern8x8(const DITHER *pd, LONG level, BYTE *out)
{
    return PatternFromCache(pd, level, out);
}

BOOL HT_GrayPatternANY(const DITHER *pd, LONG level, BYTE *out)
{
    if (level < 0 || level > 255 || pd->lWidth > DITHER_MAX_SIDE)
        return FALSE;
    BYTE flat[DITHER_MAX_SIDE];
    memset(flat, (int)level, sizeof flat);
    memset(out, 0, pd->lTileBytes);
    for (LONG r = 0; r < pd->lHeight; r++)
        Render(pd, pd->lWidth, 0, r, flat, out + r * pd->lTileRowBytes);
    return TRUE;
}

BOOL HT_WriteNoScan(PXLDEV, const BYTE *, BYTE *, DWORD length)
{
    return (BOOL)length;
}
