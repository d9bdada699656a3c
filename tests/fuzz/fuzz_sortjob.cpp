// libFuzzer target: the replay of a sorted job from a tag file and a data file of any bytes,
// in every layout mode, with the reversal and back-cover bits: the tree is read, reordered and
// written to a sink that only counts. No input may read past a file or a record, loop, or
// leave a global block or a piece of the tree's memory behind.
//
// Input: a mode byte (layout mode in bits 0 to 3; bit 4 swap sides, bit 5 reverse sheets,
// bit 6 back cover, bit 7 the reversed override), an N-up byte, a 16-bit tag file length,
// the tag file, then the data file.
//
// Built with clang in tests/fuzz/clang and run for a few seconds by the CTest test
// fuzz_sortjob; by hand, after building that project into build-fuzz:
//   build-fuzz/fuzz_sortjob -max_total_time=60 -max_len=8192 build-fuzz/corpus
#include "platform/kernel/plat_path.h"
#include "platform/kernel/plat_test.h"
#include "platform/kernel/platform.h"
#include "settings/devmode.h"
#include "spool/srtfile.h"
#include "spool/srtmem.h"
#include "spool/srtsort.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

char gRoot[] = "/tmp/ktqfuzz.XXXXXX";

void RemoveRoot(void)
{
    char cmd[sizeof gRoot + 16];
    snprintf(cmd, sizeof cmd, "rm -rf '%s'", gRoot);
    (void)!system(cmd);
}

BOOL Take(void *, LPCVOID, DWORD) { return TRUE; }
DWORD TakeObjects(void *, LPCVOID, DWORD cb) { return cb / 2; }
BOOL TakeHeader(void *, const tagPAPERSELINFO *, BOOL) { return TRUE; }
BOOL TakeType(void *, LONG) { return TRUE; }
BOOL TakeOrigin(void *, LONG, LONG) { return TRUE; }
void Forget(void *) {}

// A file of the machine holding bytes, open for reading and writing.
HANDLE FileOf(LPCWSTR name, const uint8_t *p, size_t cb)
{
    HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        abort();
    if (cb && !SORTWrite(h, p, (DWORD)cb))
        abort();
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (!mkdtemp(gRoot) || !PLAT_MachineCreate(gRoot))
        abort();
    atexit(RemoveRoot);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    LONG live = PLAT_GlobalLiveBlocks();
    uint8_t flags = data[0], nup = data[1];
    size_t cbTags = data[2] | (size_t)data[3] << 8;
    if (cbTags > size - 4)
        cbTags = size - 4;

    LayoutState layout = {};
    layout.dwLayout = (flags & 0x0F) | (flags & 0x10 ? LAYOUT_SWAP_SIDES : 0) |
                      (flags & 0x20 ? LAYOUT_REVERSE_SHEETS : 0) | (flags & 0x40 ? LAYOUT_BACK_COVER : 0);
    layout.lReverseOverride = flags >> 7;
    layout.lInterleaveOverride = 1;
    layout.lPagesPerSheet = (LONG)(nup & 0x1F) - 1;
    layout.Psi.lDuplexMode = 1 + (nup >> 6);
    layout.Info.lCreep = 3;
    layout.Info.lGutter = 5;
    layout.Info.lSpine = 0x0000FFF6;
    PrivateDevmode settings = {};
    settings.dmPublic.dmPrintQuality = 600;
    settings.bBundleSize = nup >> 5;
    settings.wFrontCover = nup & 0x20 ? (WORD)(DMCOVER_ON | (nup & 0x07) << 8) : 0;
    settings.wBinder = nup & 1;
    settings.wEmulation = nup & 0x80 ? DMEMU_RENDERER : 0;
    SORTOUTPUT out = {Take, TakeObjects, TakeHeader, TakeType, TakeOrigin, Forget};
    tagSORTINFO sort = {};
    sort.hTag = FileOf(u"C:\\WINDOWS\\Temp\\KTQT0000.SRT", data + 4, cbTags);
    sort.hData = FileOf(u"C:\\WINDOWS\\Temp\\KTQD0000.SRT", data + 4 + cbTags, size - 4 - cbTags);
    sort.wFlags = SORT_REPLAY | SORT_ENDED;
    sort.lSheets = (LONG)(cbTags / 12);
    SORTDEVICE dev = {&sort, &layout, &settings, (LONG)(nup & 0x0F), (LONG)(flags % 25), &out, nullptr};
    SortPrintJob(&dev, nullptr, nullptr, sort.lSheets, layout.lPagesPerSheet);
    CloseHandle(sort.hTag);
    CloseHandle(sort.hData);
    if (SORTMemInUse() != 0)
        abort();  // a piece of the tree was left behind
    if (PLAT_GlobalLiveBlocks() != live)
        abort();
    return 0;
}
