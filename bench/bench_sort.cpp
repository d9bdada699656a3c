// Reordering a recorded job: booklets of 1,000, 10,000 and 100,000 small pages (2-up, duplex),
// read into the sort tree, reordered and written out to a sink that only counts. Reports the
// time per page, its ratio to a plain copy of the job's recorded bytes in the same run, and
// the tree's peak memory per page. The time per page stays flat as the job grows.
#include "platform/kernel/plat_path.h"
#include "platform/kernel/platform.h"
#include "settings/devmode.h"
#include "spool/srtfile.h"
#include "spool/srtmem.h"
#include "spool/srtrec.h"
#include "spool/srtsort.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

struct Sink {
    unsigned long long cb = 0;
    unsigned long calls = 0;
};

BOOL CountWrite(void *pCtx, LPCVOID, DWORD cb)
{
    static_cast<Sink *>(pCtx)->cb += cb;
    static_cast<Sink *>(pCtx)->calls++;
    return TRUE;
}

BOOL CountHeader(void *pCtx, const tagPAPERSELINFO *, BOOL)
{
    static_cast<Sink *>(pCtx)->calls++;
    return TRUE;
}

BOOL CountType(void *, LONG)
{
    return TRUE;
}

BOOL CountOrigin(void *pCtx, LONG, LONG)
{
    static_cast<Sink *>(pCtx)->calls++;
    return TRUE;
}

void Forget(void *) {}

// One recorded booklet job, its files kept open for every replay.
struct Recording {
    LayoutState layout = {};
    PrivateDevmode settings = {};
    tagSORTINFO sort = {};
    SORTOUTPUT out = {};
    Sink sink;
    SORTDEVICE dev = {};
    DWORD cbData = 0;

    bool Tag(DWORD type, DWORD value = 0) { return SORTWriteTagsEx(&dev, type, value); }
    bool Data(const void *pv, DWORD cb) { return SORTWriteData(&dev, pv, cb); }

    bool Make(int pages)
    {
        layout.dwLayout = 1;
        layout.lPagesPerSheet = 2;
        layout.Psi.lDuplexMode = 2;
        settings.dmPublic.dmPrintQuality = 600;
        out = {CountWrite, nullptr, CountHeader, CountType, CountOrigin, Forget};
        dev = {&sort, &layout, &settings, 0, 0, &out, &sink};
        if (!SORTStartJob(&dev))
            return false;
        static const char body[] = "a small page: one short drawing.";
        char header[64] = "job header";
        tagPAPERSELINFO psi = {};
        psi.lDuplexMode = 2;
        psi.lPagesPerSheet = 2;
        psi.Orient.lCell = PSI_ORIENT_PORTRAIT;
        for (int e = 0; e < 4; e++)
            psi.aOrigin[e].x = 1000 * e;
        tagSUBPAGEORIGIN origin = {};
        bool ok = Tag(TAG_JOB_HEADER) && Data(header, sizeof header) && Tag(TAG_END_SECTION);
        int sheets = (pages + 3) / 4;
        for (int s = 0, p = 1; ok && s < sheets; s++) {
            ok = Tag(TAG_SHEET);
            for (int side = 0; ok && side < 2; side++) {
                ok = Tag(TAG_PAGE_HEADER) && Tag(TAG_END_SECTION) && Tag(TAG_PAPER_SELECTION) &&
                     Data(&psi, sizeof psi) && Tag(TAG_END_SECTION);
                for (int half = 0; ok && half < 2; half++, p++) {
                    tagPAGEPROPS props = {0, p <= pages, 0};
                    ok = Tag(TAG_SUBPAGE) && Tag(TAG_PAGE_PROPERTIES) &&
                         Data(&props, sizeof props) && Tag(TAG_END_SECTION);
                    if (ok && p <= pages)
                        ok = Data("GS", 2) && Tag(TAG_SUBPAGE_ORIGIN) &&
                             Data(&origin, sizeof origin) && Tag(TAG_END_SECTION) &&
                             Data(body, sizeof body);
                    ok = ok && Tag(TAG_END_SECTION);
                }
                ok = ok && Tag(TAG_PAGE_FOOTER) && Data("EP", 2) && Tag(TAG_END_SECTION);
            }
            ok = ok && Tag(TAG_END_SECTION);
        }
        ok = ok && Tag(TAG_JOB_FOOTER) && Data("CS", 2) && Tag(TAG_END_SECTION) && Data("UEL", 3);
        sort.wFlags = SORT_REPLAY | SORT_ENDED;
        return ok && SORTFileSize(sort.hData, &cbData);
    }
    ~Recording() { SORTAbortJob(&dev); }
};

// A machine root for the files, made once.
bool Machine()
{
    static bool made = [] {
        char tmpl[] = "/tmp/ktqbench.XXXXXX";
        const char *dir = mkdtemp(tmpl);
        return dir && PLAT_MachineCreate(dir);
    }();
    return made;
}

void BM_Reorder(benchmark::State &state)
{
    int pages = (int)state.range(0);
    Recording rec;
    if (!Machine() || !rec.Make(pages)) {
        state.SkipWithError("cannot record the job");
        return;
    }
    // The baseline: copying the job's recorded bytes in memory.
    std::vector<char> a(rec.cbData, 'x'), b(rec.cbData);
    auto t0 = std::chrono::steady_clock::now();
    const int reps = 20;
    for (int i = 0; i < reps; i++) {
        memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    double copyNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / reps;

    size_t base = SORTMemInUse();
    SORTMemResetPeak();
    double sortNs = 0;
    for (auto _ : state) {
        auto s0 = std::chrono::steady_clock::now();
        BOOL ok = SortPrintJob(&rec.dev, nullptr, nullptr, rec.sort.lSheets, 2);
        sortNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - s0).count();
        if (!ok) {
            state.SkipWithError("the replay failed");
            return;
        }
    }
    double perPage = sortNs / (double)state.iterations() / pages;
    state.counters["ns_per_page"] = perPage;
    state.counters["x_memcpy"] = sortNs / (double)state.iterations() / copyNs;
    state.counters["peak_B_per_page"] = (double)(SORTMemPeak() - base) / pages;
    state.counters["data_B_per_page"] = (double)rec.cbData / pages;
}

BENCHMARK(BM_Reorder)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
