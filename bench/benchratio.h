// Throughput of a pass as a ratio to a plain memory copy of the same bytes in the same run:
// each benchmark times its own loop and then copies the same rows as often, and reports
// x_memcpy = (pass time per byte) / (copy time per byte). 1 is as fast as a copy; the aim is
// at most 10.
#pragma once
#include <benchmark/benchmark.h>

#include <stdint.h>
#include <string.h>

#include <chrono>
#include <vector>

using BenchRow = std::vector<uint8_t>;

// Seconds per byte of copying the rows in turn, timed for at least 50 ms.
inline double CopySecondsPerByte(const std::vector<BenchRow> &rows)
{
    size_t longest = 0;
    for (const BenchRow &r : rows)
        longest = r.size() > longest ? r.size() : longest;
    BenchRow dst(longest);
    using Clock = std::chrono::steady_clock;
    double bytes = 0;
    auto t0 = Clock::now();
    double elapsed = 0;
    do {
        for (int k = 0; k < 64; k++)
            for (const BenchRow &r : rows) {
                memcpy(dst.data(), r.data(), r.size());
                benchmark::DoNotOptimize(dst.data());
                benchmark::ClobberMemory();
                bytes += (double)r.size();
            }
        elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    } while (elapsed < 0.05);
    return elapsed / bytes;
}

// The same for one block of n bytes copied whole (a page that does not fit the caches).
inline double CopySecondsPerByte(const uint8_t *p, size_t n)
{
    BenchRow dst(n);
    using Clock = std::chrono::steady_clock;
    double bytes = 0, elapsed = 0;
    auto t0 = Clock::now();
    do {
        memcpy(dst.data(), p, n);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
        bytes += (double)n;
        elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    } while (elapsed < 0.05);
    return elapsed / bytes;
}

// Times the benchmark's loop: construct before the loop, call Report after it with the bytes
// each iteration handled and the rows a copy is compared with.
class RatioTimer {
public:
    RatioTimer() : t0_(std::chrono::steady_clock::now()) {}
    void Report(benchmark::State &state, double bytesPerIteration, const std::vector<BenchRow> &rows)
    {
        Report(state, bytesPerIteration, CopySecondsPerByte(rows));
    }
    void Report(benchmark::State &state, double bytesPerIteration, double copySecondsPerByte)
    {
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count();
        double perByte = elapsed / ((double)state.iterations() * bytesPerIteration);
        state.SetBytesProcessed((int64_t)((double)state.iterations() * bytesPerIteration));
        state.counters["x_memcpy"] = perByte / copySecondsPerByte;
    }

private:
    std::chrono::steady_clock::time_point t0_;
};
