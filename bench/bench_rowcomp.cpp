// Row compression throughput: PackBits and delta row on rows of a 600 dpi A4 page (1-bit,
// 8-bit grey and RGB widths) of several contents, as ratios to a copy of the same rows. Each
// case encodes a set of distinct rows in turn, so that no single row is learnt.
#include "bench/benchratio.h"
#include "pclxl/xlcomp.h"

#include <random>

namespace {

enum Content { BLANK, TEXT, HALFTONE, GRADIENT, RANDOM };

const int kRows = 16;  // distinct rows of each kind

BenchRow MakeRow(Content c, size_t length, unsigned seed)
{
    std::mt19937 rng(seed);
    BenchRow row(length, 0);
    int phase = (int)(rng() % 7);
    for (size_t i = 0; i < length; i++) {
        switch (c) {
        case BLANK: break;
        case TEXT: row[i] = rng() % 16 == 0 ? (uint8_t)(0xF0 >> (rng() % 4)) : 0; break;
        case HALFTONE:
            row[i] = (uint8_t)((i + phase) % 2 ? 0xAA : 0x55) ^ (uint8_t)(((i + phase) / 8) % 2);
            break;
        case GRADIENT: row[i] = (uint8_t)(i / 32 + phase + rng() % 3); break;
        case RANDOM: row[i] = (uint8_t)rng(); break;
        }
    }
    return row;
}

std::vector<BenchRow> MakeRows(Content c, size_t length)
{
    std::vector<BenchRow> rows;
    for (int k = 0; k < kRows; k++)
        rows.push_back(MakeRow(c, length, 100 + (unsigned)k));
    return rows;
}

// The seed of a row: the same row with a share (percent) of its bytes changed.
BenchRow MakeSeed(const BenchRow &row, int percent, unsigned seed)
{
    std::mt19937 rng(seed);
    BenchRow s = row;
    for (uint8_t &b : s)
        if ((int)(rng() % 100) < percent)
            b ^= 0x5A;
    return s;
}

void BM_PackBits(benchmark::State &state)
{
    size_t length = (size_t)state.range(0);
    std::vector<BenchRow> rows = MakeRows((Content)state.range(1), length);
    BenchRow out(PDL_MaxDeltaRowSize((DWORD)length));
    DWORD pad = PDL_RowPad((DWORD)length);
    double encoded = 0, sent = 0;
    size_t k = 0;
    RatioTimer timer;
    for (auto _ : state) {
        const BenchRow &row = rows[k++ % kRows];
        DWORD n = TIFFComp(out.data(), row.data(), (DWORD)length, pad);
        benchmark::DoNotOptimize(n);
        encoded += n == XL_COMP_NONE ? (double)length : (double)n;
        sent += (double)length;
    }
    timer.Report(state, (double)length, rows);
    state.counters["ratio"] = encoded / sent;
}

void BM_DeltaRow(benchmark::State &state)
{
    size_t length = (size_t)state.range(0);
    std::vector<BenchRow> rows = MakeRows((Content)state.range(1), length);
    std::vector<BenchRow> seeds;
    for (int i = 0; i < kRows; i++)
        seeds.push_back(MakeSeed(rows[i], (int)state.range(2), 200 + (unsigned)i));
    const std::vector<BenchRow> pristine = seeds;
    DWORD w = PDL_MaxDeltaRowSize((DWORD)length);
    BenchRow out(w);
    double encoded = 0, sent = 0;
    size_t k = 0;
    RatioTimer timer;
    for (auto _ : state) {
        size_t i = k++ % kRows;
        // The encoder marks the seed's last byte when it equals the row's: put it back, so that
        // every pass sees the share of changes it was made with.
        seeds[i][length - 1] = pristine[i][length - 1];
        DWORD n = DeltaRowComp(out.data(), seeds[i].data(), rows[i].data(), (DWORD)length, w, 21);
        benchmark::DoNotOptimize(n);
        encoded += n == XL_COMP_NONE ? (double)length : (double)n;
        sent += (double)length;
    }
    timer.Report(state, (double)length, rows);
    state.counters["ratio"] = encoded / sent;
}

void RowArgs(benchmark::internal::Benchmark *b)
{
    for (long length : {620L, 4960L, 14880L})
        for (long c : {(long)BLANK, (long)TEXT, (long)HALFTONE, (long)GRADIENT, (long)RANDOM})
            b->Args({length, c});
}

void DeltaArgs(benchmark::internal::Benchmark *b)
{
    for (long length : {620L, 4960L, 14880L})
        for (long c : {(long)TEXT, (long)GRADIENT, (long)RANDOM})
            for (long percent : {0L, 1L, 30L})
                b->Args({length, c, percent});
}

BENCHMARK(BM_PackBits)->Apply(RowArgs);
BENCHMARK(BM_DeltaRow)->Apply(DeltaArgs);

}  // namespace

BENCHMARK_MAIN();
