// libFuzzer target: the readers of the stored configuration, the printer data ("BDD_Data")
// and the cache file, on any bytes. Whatever a reader accepts must pass the validator, before
// and after the load-time update; whatever it refuses leaves no section block; no input leaves
// a global block behind. Each input lies in a buffer exactly as long as it is, so the
// sanitizers see any read beyond it.
//
// Input: a flag byte, a 16-bit length, then the bytes, padded with zeros to that length (at
// most 8192).
//   flag 1: the bytes are printer data; otherwise a cache file
//   flag 2: the bytes are laid over (XOR) a valid stored form, and the length is signed and
//           counts from the form's own: 0 is the form whole, below 0 cut, above 0 longer with
//           the extra bytes as given
//   flag 4: the load-time update runs on what was loaded
//
// Built with clang in tests/fuzz/clang and run for a few seconds by the CTest test
// fuzz_cfgstore; by hand, after building that project into build-fuzz:
//   build-fuzz/fuzz_cfgstore -max_total_time=60 -max_len=8192 build-fuzz/corpus
#include "platform/kernel/plat_test.h"
#include "settings/cfgblock.h"
#include "settings/cfgsect.h"
#include "settings/cfgstore.h"
#include "settings/cfgupdate.h"
#include "settings/cfgvalid.h"
#include "tests/support/cfgbuild.h"

#include <stdint.h>
#include <stdlib.h>

#include <vector>

namespace {

enum : uint8_t {
    FLAG_REGISTRY = 1,
    FLAG_FRAME = 2,
    FLAG_UPDATE = 4,
};

constexpr size_t kMaxInput = 8192;

void Check(bool ok)
{
    if (!ok)
        abort();
}

// A block with the required lists, a long pending display name (its update takes a scratch
// block), an insertion key, a halftone matrix and custom cover sizes.
CfgBuilder Stored(BOOL fPending)
{
    CfgBuilder b;
    b.RequiredLists(fPending);
    if (fPending)
        b.PendingTexts(CFGSECT_MEDIA_DISPLAY, {std::string(70, 'M'), "Plain"});
    else
        b.Texts(CFGSECT_MEDIA_DISPLAY, {std::u16string(70, u'M'), u"Plain"});
    b.Head().CfgCustomCover = {1, 2, 3, 4, 5, 6, 7, -1, {9, 10, 11, 12}, {13, 14, 15, 16}};
    b.AnsiTexts(CFGSECT_INSERT_KEY, {"KTVPAGESET Insertion = "});
    b.Records(CFGSECT_MONODITHER_MATRIX, 1, 16, std::vector<BYTE>(16, 0x80));
    return b;
}

std::vector<uint8_t> g_reg, g_file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    g_reg = Stored(TRUE).RegImage();
    g_file = Stored(FALSE).Image();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const uint8_t flags = data[0];
    const WORD length = (WORD)(data[1] | data[2] << 8);
    const std::vector<uint8_t> &frame = (flags & FLAG_REGISTRY) ? g_reg : g_file;
    LONG want = (flags & FLAG_FRAME) ? (LONG)frame.size() + (SHORT)length : (LONG)length;
    const size_t cb = want < 0 ? 0 : want > (LONG)kMaxInput ? kMaxInput : (size_t)want;
    data += 3;
    size -= 3;
    std::vector<uint8_t> bytes(data, data + (cb < size ? cb : size));
    bytes.resize(cb, 0);
    if (flags & FLAG_FRAME)
        for (size_t i = 0; i < bytes.size() && i < frame.size(); i++)
            bytes[i] ^= frame[i];

    const LONG live = PLAT_GlobalLiveBlocks();
    HGLOBAL h = CfgNewBlock();
    CfgInfo *p = h ? (CfgInfo *)GlobalLock(h) : nullptr;
    Check(p != nullptr);
    const BOOL ok = (flags & FLAG_REGISTRY) ? CfgLoadRegBlob(p, bytes.data(), (DWORD)bytes.size())
                                            : CfgLoadBinary(p, bytes.data(), (DWORD)bytes.size());
    if (ok) {
        Check(CfgValidateBlock(p, nullptr));
        if ((flags & FLAG_UPDATE) && UpdateCfgInfo(p, nullptr))
            Check(CfgValidateBlock(p, nullptr));
    } else {
        for (const SectInfo &s : p->CfgSections)
            Check(s.hData == nullptr);
    }
    GlobalUnlock(h);
    CfgFreeBlock(h);
    Check(PLAT_GlobalLiveBlocks() == live);
    return 0;
}
