// The stretchers: one frame for every member, which differ in the source they read, the pixel
// conversion and the way each output row is written.
#include "raster/rsstretch.h"
#include "pclxl/xlblock.h"
#include "pclxl/xlcomp.h"
#include "platform/kernel/plat_bndread.h"
#include "raster/rsdither.h"
#include "raster/rsout.h"
#include "raster/rsrle.h"
#include "raster/rsrow.h"
#include "settings/drvlib.h"

#include <string.h>

namespace {

// What a member makes of each source pixel.
enum Conversion {
    CONV_COPY1,    // 1-bit rows copied byte for byte (same size)
    CONV_BITS1,    // 1-bit pixels picked by the x map
    CONV_DITHER1,  // the grey of one of two palette entries
    CONV_NIBBLE,   // 4-bit indices
    CONV_INDEX8,   // 8-bit indices
    CONV_RGB,      // three bytes red, green, blue
    CONV_GRAY,     // one grey byte
};

// How a member writes each row.
enum Writer {
    WRITE_RASTER,    // the output row as it is
    WRITE_HALFTONE,  // the grey row through the current screen
    WRITE_RUNS,      // the grey row's runs through the current screen
};

struct Member {
    PFN_STRETCHER pfn;
    LONG bpp;        // of the source
    BOOL rle;        // reads 8-bit run-length sources
    Conversion conv;
    Writer write;
};

const Member kMembers[] = {
    {BitSet1, 1, FALSE, CONV_COPY1, WRITE_RASTER},
    {BitStretch1, 1, FALSE, CONV_BITS1, WRITE_RASTER},
    {DitherStretch1, 1, FALSE, CONV_DITHER1, WRITE_RUNS},
    {ColorStretch4, 4, FALSE, CONV_NIBBLE, WRITE_RASTER},
    {ColorStretch8, 8, TRUE, CONV_INDEX8, WRITE_RASTER},
    {ColorStretch24, 24, FALSE, CONV_RGB, WRITE_RASTER},
    {ColorStretch32, 32, FALSE, CONV_RGB, WRITE_RASTER},
    {GrayStretch24, 24, FALSE, CONV_GRAY, WRITE_RASTER},
    {GrayStretch16, 16, FALSE, CONV_GRAY, WRITE_RASTER},
    {MonoStretch4, 4, FALSE, CONV_GRAY, WRITE_HALFTONE},
    {MonoStretch8, 8, FALSE, CONV_GRAY, WRITE_HALFTONE},
    {MonoStretch16, 16, FALSE, CONV_GRAY, WRITE_HALFTONE},
    {MonoStretch24, 24, FALSE, CONV_GRAY, WRITE_HALFTONE},
    {MonoStretch32, 32, FALSE, CONV_GRAY, WRITE_HALFTONE},
    {MonoStretch4Wide, 4, FALSE, CONV_GRAY, WRITE_RUNS},
    {MonoStretch8Wide, 8, FALSE, CONV_GRAY, WRITE_RUNS},
    {MonoStretch24Wide, 24, FALSE, CONV_GRAY, WRITE_RUNS},
    {MonoStretchRLE8, 8, TRUE, CONV_GRAY, WRITE_HALFTONE},
    {MonoStretchRLE8Wide, 8, TRUE, CONV_GRAY, WRITE_RUNS},
};

const Member *MemberOf(PFN_STRETCHER pfn)
{
    for (const Member &m : kMembers)
        if (m.pfn == pfn)
            return &m;
    return NULL;
}

// Bits per pixel of a bitmap format, and whether it is run-length data.
LONG DepthOf(ULONG format)
{
    static const LONG depth[] = {0, 1, 4, 8, 16, 24, 32, 4, 8};
    return format < sizeof depth / sizeof depth[0] ? depth[format] : 0;
}

// The source bitmap as the frame reads it.
struct Source {
    const BYTE *bits;
    DWORD cb;
    DWORD stride;
    LONG cx, cy;
    LONG bpp;
    BOOL rle;
    BOOL topDown;
};

// The source of the call, when its surface describes its pixels soundly: a format the member
// reads, and rows that lie inside the bits.
BOOL SourceOf(const StretchInfo *psi, const Member &m, Source *s)
{
    const SURFOBJ *pso = psi->pso;
    if (!pso || !pso->pvBits || pso->sizlBitmap.cx <= 0 || pso->sizlBitmap.cy <= 0)
        return FALSE;
    s->bits = (const BYTE *)pso->pvBits;
    s->cb = pso->cjBits;
    s->cx = pso->sizlBitmap.cx;
    s->cy = pso->sizlBitmap.cy;
    s->bpp = DepthOf(pso->iBitmapFormat);
    s->rle = pso->iBitmapFormat == BMF_4RLE || pso->iBitmapFormat == BMF_8RLE;
    s->topDown = (psi->fjBitmap & BMF_TOPDOWN) != 0;
    if (s->bpp != m.bpp || (s->rle && (!m.rle || pso->iBitmapFormat != BMF_8RLE)))
        return FALSE;
    if (s->rle) {
        s->stride = 0;
        return s->cx <= 0xFFFF;
    }
    return RsRowsFit(pso, s->bpp, &s->stride);
}

LONG Clamp(LONGLONG v, LONG lo, LONG hi)
{
    return v < lo ? lo : v > hi ? hi : (LONG)v;
}

// Visual row r (0 the top, clamped into the bitmap), read as one bounded frame.
const BYTE *SourceRow(const Source &s, LONG r)
{
    LONG stored = s.topDown ? r : s.cy - r - 1;
    BNDREAD br;
    BR_Init(&br, s.bits, s.cb);
    BR_Skip(&br, (DWORD)stored * s.stride);
    return BR_Take(&br, (DWORD)((s.bpp * (ULONGLONG)s.cx + 7) / 8));
}

// The palette the stretcher was given, with the count its translation holds; entries past it
// read as black.
struct Palette {
    const ULONG *p;
    ULONG n;
    ULONG operator[](ULONG i) const { return i < n ? p[i] & 0xFFFFFF : 0; }
};

Palette PaletteOf(const StretchInfo *psi, const ULONG *pTable)
{
    Palette pal = {pTable, 0};
    if (pTable && psi->pxlo && psi->pxlo->pulXlate == pTable)
        pal.n = psi->pxlo->cEntries;
    return pal;
}

// Red is the first stored byte of a pixel when the translation is trivial or absent, else the
// third.
BOOL RedFirst(const StretchInfo *psi)
{
    return !psi->pxlo || (psi->pxlo->flXlate & XO_TRIVIAL);
}

// Bytes of one output row of a member for a destination width.
DWORD OutputRowBytes(const Member &m, LONG w)
{
    switch (m.conv) {
    case CONV_COPY1:
    case CONV_BITS1: return (DWORD)(w + 7) / 8;
    case CONV_NIBBLE: return (DWORD)(w + 1) / 2;
    case CONV_RGB: return 3 * (DWORD)w;
    default: return (DWORD)w;
    }
}

// The writer a member uses on this job's output: a grey row goes out as it is when the
// printer halftones.
Writer WriterOf(const Member &m, RsOutput out)
{
    return m.write != WRITE_RASTER && out == RS_OUT_GRAY ? WRITE_RASTER : m.write;
}

// The current screen of a halftoning member.
const DITHER *ScreenOf(PDEV *pdev)
{
    const DITHERLIST *list = (const DITHERLIST *)pdev->pDitherSet;
    const DITHER *pd = list ? list->pCurrent : NULL;
    return pd && (pd->flags & DITHER_INITIALIZED) ? pd : NULL;
}

BYTE *ScanRow(PDEV *pdev)
{
    return (BYTE *)(uintptr_t)pdev->adwScanBuffers[0];
}

XLCompBuffers *CompOf(PDEV *pdev)
{
    return (XLCompBuffers *)(uintptr_t)pdev->adwScanBuffers[1];
}

void FreeWork(PDEV *pdev)
{
    DRVLIB_FreeBlock(RsStretchWork(pdev));
    pdev->adwScanBuffers[2] = 0;
}

// Source column of destination column j.
LONG MapColumn(const StretchInfo *psi, LONG j, LONG cx)
{
    LONGLONG v = ((LONGLONG)j + psi->lClipLeft) * psi->lXNum / psi->lXDen + psi->lSrcX;
    return Clamp(v, 0, cx - 1);
}

// The sizes of a call that the frame can run: destination sizes an image can declare and
// scales that divide.
BOOL SizesOk(const StretchInfo *psi)
{
    return psi->lDstCx >= 1 && psi->lDstCx <= 0xFFFF && psi->lDstCy >= 1 &&
           psi->lDstCy <= 0xFFFF && psi->lXDen > 0 && psi->lYDen > 0;
}

}  // namespace

void FreeStretchBuffers(PDEV *pdev)
{
    FreeWork(pdev);
    FreeScanBuffers(pdev);
}

BOOL PrepStretch(PDEV *pdev, StretchInfo *psi, DWORD sourceRowBytes, DWORD outputRowBytes,
                 DWORD halftoneRowBytes, ULONG *pTable, BOOL withMap)
{
    FreeStretchBuffers(pdev);
    LONG w = psi->lDstCx;
    BOOL rleRow = psi->pso && psi->pso->iBitmapFormat == BMF_8RLE;
    ULONGLONG cb = sizeof(StretchWork);
    if (halftoneRowBytes)
        cb += halftoneRowBytes + 4;
    if (withMap)
        cb += (ULONGLONG)w * (sizeof(LONG) + sizeof(DWORD) + 1) + 1;
    if (rleRow)
        cb += sourceRowBytes;
    StretchWork *work = NULL;
    if (w >= 1 && w <= 0xFFFF && outputRowBytes <= 0x7FFFFF && cb < 0x7FFFFFFF &&
        AllocateScanBuffers(pdev, PDL_MaxDeltaRowSize(outputRowBytes)))
        work = (StretchWork *)DRVLIB_AllocBlock((DWORD)cb);
    if (!work) {
        FreeStretchBuffers(pdev);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    pdev->adwScanBuffers[2] = (DWORD)(uintptr_t)work;
    // The 32-bit arrays first, so that they lie on 4-byte boundaries.
    static_assert(sizeof(StretchWork) % 4 == 0);
    BYTE *p = (BYTE *)(work + 1);
    work->dwOutRowBytes = outputRowBytes;
    work->dwHalftoneRowBytes = halftoneRowBytes;
    work->lDstCx = w;
    if (withMap) {
        work->pXMap = (LONG *)p;
        p += (size_t)w * sizeof(LONG);
        work->pRunLengths = (DWORD *)p;
        p += (size_t)w * sizeof(DWORD);
        work->pRunValues = p;
        p += (size_t)w + 1;
    }
    if (halftoneRowBytes) {
        work->pHalftoneRow = p;
        p += halftoneRowBytes + 4;
    }
    if (rleRow) {
        work->pSourceRow = p;
        work->lSrcCx = (LONG)sourceRowBytes;
    }
    InitGrayPalette(pdev, psi, pTable);
    return TRUE;
}

BYTE *InitGrayPalette(PDEV *pdev, StretchInfo *psi, ULONG *pTable)
{
    StretchWork *work = RsStretchWork(pdev);
    if (!work)
        return NULL;
    work->cGrayPalette = 0;
    LONG bpp = psi->pso ? DepthOf(psi->pso->iBitmapFormat) : 0;
    if (RsOutputOf(pdev) == RS_OUT_COLOR || (bpp != 4 && bpp != 8))
        return NULL;
    Palette pal = PaletteOf(psi, pTable);
    work->cGrayPalette = bpp == 4 ? 16 : 256;
    for (ULONG i = 0; i < work->cGrayPalette; i++)
        work->abGrayPalette[i] = RsGrayOf(pdev, pal[i]);
    return work->abGrayPalette;
}

LONG CheckInversion(PDEV *pdev, StretchInfo *psi)
{
    WORD kind = RsPdlKind(pdev);
    BOOL mono = kind == 1 || kind == 2 || (kind == DMEMU_PCLXL && RsOutputOf(pdev) != RS_OUT_GRAY);
    if (!mono || !psi->pxlo || !(psi->pxlo->flXlate & XO_TABLE) || !psi->pxlo->pulXlate)
        return 0;
    Palette pal = PaletteOf(psi, psi->pxlo->pulXlate);
    ULONG e0 = pal[0], e1 = pal[1];
    if (e0 == 0 && e1 == 0)
        return 2;
    if (e0 == 0xFFFFFF && e1 == 0xFFFFFF)
        return 3;
    if (e0 == 0 && e1 == 0xFFFFFF)
        return 1;
    return 0;
}

LONG CountRuns(PDEV *pdev, StretchInfo *psi)
{
    StretchWork *work = RsStretchWork(pdev);
    const BYTE *row = ScanRow(pdev);
    if (!work || !work->pRunLengths || !row)
        return 0;
    LONG w = psi->lDstCx < work->lDstCx ? psi->lDstCx : work->lDstCx;
    LONG n = 0;
    for (LONG j = 0; j < w;) {
        LONG k = j + 1;
        while (k < w && row[k] == row[j])
            k++;
        work->pRunLengths[n] = (DWORD)(k - j);
        work->pRunValues[n] = row[j];
        n++;
        j = k;
    }
    return n;
}

BOOL StretchReady(PDEV *pdev, StretchInfo *psi, ULONG *pTable, PFN_STRETCHER pfn)
{
    const Member *m = MemberOf(pfn);
    Source s;
    if (!pdev || !psi || !m || !SizesOk(psi) || psi->lSrcCx < 1 || psi->lSrcCy < 1 ||
        !SourceOf(psi, *m, &s)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RsOutput out = RsOutputOf(pdev);
    Writer writer = WriterOf(*m, out);
    if (writer != WRITE_RASTER && !ScreenOf(pdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LONG w = psi->lDstCx;
    DWORD outBytes = OutputRowBytes(*m, w);
    DWORD htBytes = writer == WRITE_RASTER ? 0 : (DWORD)(w + 7) / 8;
    BOOL withMap = m->conv != CONV_COPY1;
    DWORD srcBytes = s.rle ? (DWORD)s.cx : (DWORD)((s.bpp * (ULONGLONG)s.cx + 7) / 8);
    StretchWork *work = RsStretchWork(pdev);
    XLCompBuffers *comp = CompOf(pdev);
    BOOL reuse = work && comp && ScanRow(pdev) && work->dwOutRowBytes == outBytes &&
                 work->dwHalftoneRowBytes == htBytes && work->lDstCx == w &&
                 (work->pXMap != NULL) == withMap &&
                 (!s.rle || (work->pSourceRow && work->lSrcCx == (LONG)srcBytes));
    if (reuse) {
        memset(comp->pSeed, 0, comp->cb);
        InitGrayPalette(pdev, psi, pTable);
    } else if (!PrepStretch(pdev, psi, srcBytes, outBytes, htBytes, pTable, withMap)) {
        return FALSE;
    }
    work = RsStretchWork(pdev);
    if (withMap)
        for (LONG j = 0; j < w; j++) {
            LONG x = MapColumn(psi, j, s.cx);
            work->pXMap[j] = x;
            // For 1-bit sources: each column's source byte and bit.
            work->pRunLengths[j] = (DWORD)x / 8;
            work->pRunValues[j] = (BYTE)(0x80 >> (x % 8));
        }
    return TRUE;
}

namespace {

// The frame: for each output row the source row it samples, rebuilt only when that changes,
// then the row written.
LONG RunMember(PDEV *pdev, StretchInfo *psi, ULONG *pTable, PFN_STRETCHER pfn)
{
    const Member *m = MemberOf(pfn);
    Source s;
    if (!StretchReady(pdev, psi, pTable, pfn) || !SourceOf(psi, *m, &s))
        return -1;
    RsOutput outKind = RsOutputOf(pdev);
    Writer writer = WriterOf(*m, outKind);
    StretchWork *work = RsStretchWork(pdev);
    BYTE *row = ScanRow(pdev);
    const DITHER *screen = writer == WRITE_RASTER ? NULL : ScreenOf(pdev);
    const LONG w = psi->lDstCx;
    const DWORD outBytes = work->dwOutRowBytes;
    const LONG phase = screen ? (LONG)((psi->lDstX < 0 ? -(LONGLONG)psi->lDstX : psi->lDstX) %
                                       screen->lWidth)
                              : 0;
    Palette pal = PaletteOf(psi, pTable);
    LONG inversion = m->conv == CONV_COPY1 || m->conv == CONV_BITS1 ? CheckInversion(pdev, psi) : 0;
    BYTE g0 = RsGrayOf(pdev, pal[0]), g1 = RsGrayOf(pdev, pal[1]);
    BOOL contiguous = work->pXMap && work->pXMap[w - 1] - work->pXMap[0] == w - 1;
    const BYTE *R, *G, *B;
    RsGrayTables(pdev, &R, &G, &B);
    RLEAccess *rle = s.rle ? StartRLEAccess(psi) : NULL;
    if (s.rle && !rle)
        return -1;
    LONG runs = 0;
    LONG prev = -1;
    LONG written = 0;
    for (LONG i = 0; i < psi->lDstCy; i++) {
        LONG r = m->conv == CONV_COPY1
                     ? Clamp((LONGLONG)i + psi->lClipTop + psi->lSrcY, 0, s.cy - 1)
                     : Clamp(((LONGLONG)i + psi->lClipTop) * psi->lYNum / psi->lYDen + psi->lSrcY,
                             0, s.cy - 1);
        BOOL changed = r != prev;
        if (changed) {
            const BYTE *src;
            if (rle) {
                memset(work->pSourceRow, 0, (size_t)s.cx);
                GetRLEScanLine8(psi, rle, work->pSourceRow, s.cx, r);
                src = work->pSourceRow;
            } else {
                src = SourceRow(s, r);
            }
            if (!src)
                break;
            const LONG *map = work->pXMap;
            switch (m->conv) {
            case CONV_COPY1:
                RsRowCopy1(src, s.cx, Clamp(psi->lSrcX, 0, s.cx - 1), w, row);
                break;
            case CONV_BITS1: RsRowBits1(src, work->pRunLengths, work->pRunValues, w, row); break;
            case CONV_DITHER1: RsRowDither1(src, map, w, g0, g1, row); break;
            case CONV_NIBBLE: RsRowNibbles(src, map, w, row); break;
            case CONV_INDEX8: RsRowIndex8(src, map, w, row); break;
            case CONV_RGB: RsRowRgb(src, map, w, s.bpp / 8, RedFirst(psi), contiguous, row); break;
            case CONV_GRAY:
                RsRowGray(src, map, w, s.bpp, RedFirst(psi), R, G, B, work->abGrayPalette, row);
                break;
            }
            if (inversion)
                RsRowInvert(row, outBytes, inversion);
            if (writer == WRITE_RUNS)
                runs = CountRuns(pdev, psi);
            prev = r;
        }
        BOOL ok;
        switch (writer) {
        case WRITE_HALFTONE:
            ok = screen->WriteGrayRow(screen, pdev, w, phase, psi->lDstY + i,
                                      work->dwHalftoneRowBytes, work->pHalftoneRow);
            break;
        case WRITE_RUNS:
            ok = screen->WriteRunRender(screen, pdev, w, phase, psi->lDstY + i,
                                        work->dwHalftoneRowBytes, work->pHalftoneRow,
                                        work->pRunLengths, work->pRunValues, (DWORD)runs);
            break;
        default: ok = PDLWriteRasterScan(pdev, row, outBytes, changed, (DWORD)s.bpp); break;
        }
        if (!ok)
            break;
        written++;
    }
    EndRLEAccess(rle);
    return written ? written : -1;
}

}  // namespace

#define MEMBER(name)                                          \
    LONG name(PDEV *pdev, StretchInfo *psi, ULONG *pTable)     \
    {                                                         \
        return RunMember(pdev, psi, pTable, name);            \
    }

MEMBER(BitSet1)
MEMBER(BitStretch1)
MEMBER(DitherStretch1)
MEMBER(ColorStretch4)
MEMBER(ColorStretch8)
MEMBER(ColorStretch24)
MEMBER(ColorStretch32)
MEMBER(GrayStretch24)
MEMBER(GrayStretch16)
MEMBER(MonoStretch4)
MEMBER(MonoStretch8)
MEMBER(MonoStretch16)
MEMBER(MonoStretch24)
MEMBER(MonoStretch32)
MEMBER(MonoStretch4Wide)
MEMBER(MonoStretch8Wide)
MEMBER(MonoStretch24Wide)
MEMBER(MonoStretchRLE8)
MEMBER(MonoStretchRLE8Wide)

LONG NullStretcher(PDEV *, StretchInfo *, ULONG *)
{
    return -1;
}
