// The raster passes on rows of a 600 dpi A4 page (4960 pixels), each as a ratio to a copy of
// the same bytes: stretch (8-bit pixels picked by an enlarging x map), convert (24-bit pixels
// reordered red first), transfer (24-bit pixels to grey through the transfer tables),
// halftone (grey rows through the 16 x 16 screen, pixel by pixel and from runs), and a whole
// page of a 24-bit image through image output, its records taken by a sink that keeps nothing.
#include "bench/benchratio.h"
#include "graphics/gdpdev.h"
#include "graphics/gdumpd.h"
#include "pclxl/xlblock.h"
#include "pclxl/xlpage.h"
#include "raster/rsdither.h"
#include "raster/rshtrow.h"
#include "raster/rsimage.h"
#include "raster/rsrow.h"
#include "raster/rstable.h"
#include "raster/rsxfer.h"
#include "settings/drvlib.h"

#include <random>

namespace {

const LONG kWidth = 4960;     // 8.27 inches at 600 dpi
const LONG kHeight = 7016;    // 11.69 inches
const int kRows = 16;         // distinct rows taken in turn

// Rows of a photograph-like image: a gradient with noise.
std::vector<BenchRow> Photo(size_t bytes)
{
    std::vector<BenchRow> rows;
    std::mt19937 rng(3);
    for (int k = 0; k < kRows; k++) {
        BenchRow r(bytes);
        for (size_t i = 0; i < bytes; i++)
            r[i] = (uint8_t)(i / 40 + k * 9 + rng() % 12);
        rows.push_back(r);
    }
    return rows;
}

void BM_Stretch(benchmark::State &state)
{
    const LONG src = kWidth / 2;
    std::vector<BenchRow> rows = Photo((size_t)src);
    std::vector<LONG> map((size_t)kWidth);
    for (LONG j = 0; j < kWidth; j++)
        map[(size_t)j] = j * (src - 1) / (kWidth - 1);
    BenchRow out((size_t)kWidth);
    size_t k = 0;
    RatioTimer timer;
    for (auto _ : state) {
        RsRowIndex8(rows[k++ % kRows].data(), map.data(), kWidth, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    timer.Report(state, (double)kWidth, std::vector<BenchRow>(kRows, BenchRow((size_t)kWidth)));
}

std::vector<LONG> Identity()
{
    std::vector<LONG> map((size_t)kWidth);
    for (LONG j = 0; j < kWidth; j++)
        map[(size_t)j] = j;
    return map;
}

void BM_Convert(benchmark::State &state)
{
    std::vector<BenchRow> rows = Photo(3 * (size_t)kWidth);
    std::vector<LONG> map = Identity();
    BenchRow out(3 * (size_t)kWidth);
    size_t k = 0;
    RatioTimer timer;
    for (auto _ : state) {
        RsRowRgb(rows[k++ % kRows].data(), map.data(), kWidth, 3, FALSE, TRUE, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    timer.Report(state, 3.0 * kWidth, rows);
}

void BM_Transfer(benchmark::State &state)
{
    std::vector<BenchRow> rows = Photo(3 * (size_t)kWidth);
    std::vector<LONG> map = Identity();
    BYTE r[256], g[256], b[256];
    ComputeGamma(2200, r, g, b);
    BenchRow out((size_t)kWidth);
    size_t k = 0;
    RatioTimer timer;
    for (auto _ : state) {
        RsRowGray(rows[k++ % kRows].data(), map.data(), kWidth, 24, FALSE, r, g, b, nullptr,
                  out.data());
        benchmark::DoNotOptimize(out.data());
    }
    timer.Report(state, 3.0 * kWidth, rows);
}

// A bare PDEV block with the two signatures.
struct BenchPdev {
    HGLOBAL h;
    PDEV *p;
    BenchPdev()
    {
        h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(PDEV));
        p = (PDEV *)GlobalLock(h);
        p->dwSignature = p->dwSignature2 = PDEV_SIGNATURE;
    }
    ~BenchPdev()
    {
        GlobalUnlock(h);
        GlobalFree(h);
    }
};

BOOL NoScan(PXLDEV, const BYTE *row, BYTE *, DWORD length)
{
    benchmark::DoNotOptimize(row);
    return length != 0;
}

void BM_Halftone(benchmark::State &state)
{
    const bool runs = state.range(0) != 0;
    std::vector<BenchRow> rows = Photo((size_t)kWidth);
    if (runs)  // an enlarged image: runs of 8 equal greys
        for (BenchRow &r : rows)
            for (size_t i = 0; i < r.size(); i++)
                r[i] = r[i / 8 * 8];
    DITHER d = DITHER_BuiltIns[0];
    d.Init(&d);
    d.WriteCompressedScan = NoScan;
    BenchPdev pdev;
    AllocateScanBuffers(pdev.p, (DWORD)kWidth);
    BYTE *scan = (BYTE *)(uintptr_t)pdev.p->adwScanBuffers[0];
    std::vector<DWORD> lengths[kRows];
    std::vector<BYTE> values[kRows];
    for (int k = 0; k < kRows; k++)
        for (size_t i = 0; i < rows[k].size(); i++) {
            if (i == 0 || rows[k][i] != rows[k][i - 1]) {
                lengths[k].push_back(0);
                values[k].push_back(rows[k][i]);
            }
            lengths[k].back()++;
        }
    const DWORD rowBytes = (kWidth + 7) / 8;
    BenchRow out(rowBytes + 4);
    LONG y = 0;
    RatioTimer timer;
    for (auto _ : state) {
        int k = y % kRows;
        if (runs) {
            d.WriteRunRender(&d, pdev.p, kWidth, 5, y, rowBytes, out.data(), lengths[k].data(),
                             values[k].data(), (DWORD)lengths[k].size());
        } else {
            d.RenderRow(&d, kWidth, 5, y, rowBytes, rows[k].data(), out.data());
        }
        benchmark::DoNotOptimize(out.data());
        y++;
    }
    timer.Report(state, (double)kWidth, rows);
    (void)scan;
    FreeScanBuffers(pdev.p);
    d.Free(&d);
}

// The records of a page go here and are dropped.
BOOL WINAPI NullRecord(HANDLE, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten)
{
    benchmark::DoNotOptimize(pBuf);
    *pcWritten = cbBuf;
    return TRUE;
}

// A 600 dpi A4 page of a 24-bit image drawn 1:1 on colour output: transparency, palette,
// image, the stretcher's rows and their compression into ReadImage blocks.
void BM_Page(benchmark::State &state)
{
    BenchPdev pdev;
    PDEV *p = pdev.p;
    PrivateDevmode *pdm = (PrivateDevmode *)DRVLIB_AllocBlock(sizeof(PrivateDevmode));
    pdm->wEmulation = DMEMU_COLOR | DMEMU_PCLXL;
    p->pdm = pdm;
    p->pCmdBuf = (BYTE *)DRVLIB_AllocBlock(XL_CMDBLOCK_SIZE);
    ClearJobState(p, FALSE);
    p->XLClassLevel = 21;
    p->Layout.dwLayout = 1;  // every byte goes out as a record
    UMPDfn.pfnWritePrinter = NullRecord;
    DIBFUNC_InitTable(p);
    HBITMAP h = EngCreateBitmap(SIZEL{kWidth, kHeight}, 0, BMF_24BPP, 0, nullptr);
    SURFOBJ *pso = EngLockSurface((HSURF)h);
    std::mt19937 rng(5);
    for (LONG y = 0; y < kHeight; y++) {
        BYTE *row = (BYTE *)pso->pvBits + (size_t)y * (size_t)pso->lDelta * (pso->lDelta < 0 ? -1 : 1);
        for (LONG x = 0; x < 3 * kWidth; x++)
            row[x] = (BYTE)(x / 60 + y / 40 + rng() % 8);
    }
    XLATEOBJ xlo = {};
    const double bytes = 3.0 * kWidth * kHeight;
    double copy = CopySecondsPerByte((const uint8_t *)pso->pvBits, (size_t)bytes);
    RatioTimer timer;
    for (auto _ : state) {
        PCL6InitializePageGS(p);
        StretchInfo *si = InitStretchInfo(p);
        si->pso = pso;
        si->fjBitmap = pso->fjBitmap;
        si->pxlo = &xlo;
        LONG rows = OutputRaster(p, nullptr, nullptr, 0, 0, 0, 0, kWidth, kHeight, kWidth, kHeight,
                                 si, TRUE);
        benchmark::DoNotOptimize(rows);
    }
    timer.Report(state, bytes, copy);
    EngUnlockSurface(pso);
    EngDeleteSurface((HSURF)h);
    FreeStretchBuffers(p);
    DRVLIB_FreeBlock(p->pStretchInfo);
    DIBFUNC_FreeTable(p);
    DRVLIB_FreeBlock(p->pCmdBuf);
    DRVLIB_FreeBlock(pdm);
}

BENCHMARK(BM_Stretch);
BENCHMARK(BM_Convert);
BENCHMARK(BM_Transfer);
BENCHMARK(BM_Halftone)->Arg(0)->Arg(1);
BENCHMARK(BM_Page)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
