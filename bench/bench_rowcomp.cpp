// Row compression throughput: PackBits and delta row on rows of a 600 dpi letter page (1-bit,
// 8-bit grey and RGB widths) of several contents, against a plain copy of the row.
#include "pclxl/xlcomp.h"

#include <benchmark/benchmark.h>

#include <stdint.h>
#include <string.h>

#include <random>
#include <vector>

namespace {

enum Content { BLANK, TEXT, HALFTONE, GRADIENT, RANDOM };

std::vector<uint8_t> MakeRow(Content c, size_t length, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> row(length, 0);
    for (size_t i = 0; i < length; i++) {
        switch (c) {
        case BLANK: break;
        case TEXT: row[i] = rng() % 16 == 0 ? (uint8_t)(0xF0 >> (rng() % 4)) : 0; break;
        case HALFTONE: row[i] = (uint8_t)(i % 2 ? 0xAA : 0x55) ^ (uint8_t)((i / 8) % 2); break;
        case GRADIENT: row[i] = (uint8_t)(i / 32 + rng() % 3); break;
        case RANDOM: row[i] = (uint8_t)rng(); break;
        }
    }
    return row;
}

// The seed: the same row with a share (percent) of its bytes changed.
std::vector<uint8_t> MakeSeed(const std::vector<uint8_t> &row, int percent)
{
    std::mt19937 rng(77);
    std::vector<uint8_t> seed = row;
    for (uint8_t &b : seed)
        if ((int)(rng() % 100) < percent)
            b ^= 0x5A;
    return seed;
}

void BM_Memcpy(benchmark::State &state)
{
    size_t length = (size_t)state.range(0);
    std::vector<uint8_t> row = MakeRow(RANDOM, length, 1);
    std::vector<uint8_t> out(PDL_MaxDeltaRowSize((DWORD)length));
    for (auto _ : state) {
        memcpy(out.data(), row.data(), length);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)length);
}

void BM_PackBits(benchmark::State &state)
{
    size_t length = (size_t)state.range(0);
    std::vector<uint8_t> row = MakeRow((Content)state.range(1), length, 2);
    std::vector<uint8_t> out(PDL_MaxDeltaRowSize((DWORD)length));
    DWORD n = 0;
    for (auto _ : state) {
        n = TIFFComp(out.data(), row.data(), (DWORD)length, PDL_RowPad((DWORD)length));
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)length);
    state.counters["ratio"] = n == XL_COMP_NONE ? 1.0 : (double)n / (double)length;
}

void BM_DeltaRow(benchmark::State &state)
{
    size_t length = (size_t)state.range(0);
    std::vector<uint8_t> row = MakeRow((Content)state.range(1), length, 3);
    std::vector<uint8_t> seed0 = MakeSeed(row, (int)state.range(2));
    std::vector<uint8_t> seed = seed0;
    DWORD w = PDL_MaxDeltaRowSize((DWORD)length);
    std::vector<uint8_t> out(w);
    DWORD n = 0;
    for (auto _ : state) {
        n = DeltaRowComp(out.data(), seed.data(), row.data(), (DWORD)length, w, 21);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)length);
    state.counters["ratio"] = n == XL_COMP_NONE ? 1.0 : (double)n / (double)length;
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

BENCHMARK(BM_Memcpy)->Arg(620)->Arg(4960)->Arg(14880);
BENCHMARK(BM_PackBits)->Apply(RowArgs);
BENCHMARK(BM_DeltaRow)->Apply(DeltaArgs);

}  // namespace

BENCHMARK_MAIN();
