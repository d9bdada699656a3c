// libFuzzer target: driver DEVMODEs from outside, through validity, checksums, section copy,
// duplication and free. Each DEVMODE lies in a buffer exactly as long as its dmSize +
// dmDriverExtra claim, so the sanitizers see any access beyond it; the copy must leave the
// destination's public part, private header, section headers and run-time fields alone.
//
// Input: a flag byte, the 16-bit lengths of the source and of the destination (at most 4096
// each), then the source's bytes and the destination's bytes, each padded with zeros to its
// length.
//   flag 1: the source is that many bytes laid over (XOR) a valid DEVMODE of its length
//   flag 2: the source's checksums are set before the checks
//   flag 4: the destination is a valid DEVMODE of its length whose sections hold its bytes
//   flag 8: the source is also freed from a global block of its own
//
// Built with clang in tests/fuzz/clang and run for a few seconds by the CTest test
// fuzz_devmode; by hand, after building that project into build-fuzz:
//   build-fuzz/fuzz_devmode -max_total_time=60 -max_len=8192 build-fuzz/corpus
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_test.h"
#include "settings/envchk.h"
#include "settings/envcopy.h"
#include "settings/envhdr.h"
#include "settings/envmem.h"
#include "settings/envvalid.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

enum : uint8_t {
    FLAG_SRC_FRAME = 1,
    FLAG_SRC_CHKSUMS = 2,
    FLAG_DST_FRAME = 4,
    FLAG_FREE = 8,
};

// Longest DEVMODE tried: well past a DEVMODE with plug-in data, short enough for speed.
constexpr size_t kMaxDevmode = 4096;
static_assert(kMaxDevmode - DM_CUSTDATA_OFFSET <= 0x7FFF, "the terminal header's size is 16-bit");

void Check(bool ok)
{
    if (!ok)
        abort();
}

// The frame of a valid DEVMODE of cb bytes (at least 688): sizes, versions, marker, header
// end, version word and the section headers; the plug-in data fill the rest.
std::vector<uint8_t> Frame(size_t cb)
{
    std::vector<uint8_t> v(cb, 0);
    PrivateDevmode *pdm = (PrivateDevmode *)v.data();
    const size_t n = cb - DM_CUSTDATA_OFFSET;
    pdm->dmPublic.dmSpecVersion = DM_SPECVERSION;
    pdm->dmPublic.dmDriverVersion = 0x051F;
    pdm->dmPublic.dmSize = DM_PUBLIC_SIZE;
    pdm->dmPublic.dmDriverExtra = (WORD)(cb - DM_PUBLIC_SIZE);
    pdm->wCustDataOffset = DM_CUSTDATA_OFFSET;
    pdm->wHeaderEnd = DM_HEADER_END;
    pdm->cbCustData = (DWORD)n;
    pdm->wPrivVersion = DM_PRIV_VERSION;
    InitializeDMInfoHdrs(pdm);
    pdm->hdrTerminal.sDataSize = (SHORT)n;
    return v;
}

// A DEVMODE in a buffer exactly as long as it claims to be (but never shorter than the
// public fields up to dmDriverExtra, which every DEVMODE has).
std::vector<uint8_t> Fit(std::vector<uint8_t> v)
{
    const size_t kFixed = offsetof(DEVMODEW, dmFields);
    if (v.size() < kFixed)
        v.resize(kFixed, 0);
    PrivateDevmode *pdm = (PrivateDevmode *)v.data();
    const size_t cbMax = v.size();
    if (pdm->dmPublic.dmSize > cbMax)
        pdm->dmPublic.dmSize = (WORD)cbMax;
    if (pdm->dmPublic.dmDriverExtra > cbMax - pdm->dmPublic.dmSize)
        pdm->dmPublic.dmDriverExtra = (WORD)(cbMax - pdm->dmPublic.dmSize);
    v.resize(ENV_DevmodeTotal(pdm) < kFixed ? kFixed : ENV_DevmodeTotal(pdm));
    return v;
}

// Ranges a copy into a valid destination may write: the data of sections 0 to 2 and the
// plug-in data.
bool Writable(size_t i)
{
    return (i >= 316 && i < 512) || (i >= 528 && i < 568) || (i >= 584 && i < 604) || i >= 688;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 5)
        return 0;
    const uint8_t flags = data[0];
    const size_t cbSrc = (size_t)(data[1] | data[2] << 8) % (kMaxDevmode + 1);
    const size_t cbDst = (size_t)(data[3] | data[4] << 8) % (kMaxDevmode + 1);
    data += 5;
    size -= 5;
    const size_t cbSrcIn = cbSrc < size ? cbSrc : size;
    const size_t cbDstIn = cbDst < size - cbSrcIn ? cbDst : size - cbSrcIn;

    std::vector<uint8_t> src(data, data + cbSrcIn);
    src.resize(cbSrc, 0);
    if ((flags & FLAG_SRC_FRAME) && src.size() >= DM_CUSTDATA_OFFSET) {
        std::vector<uint8_t> frame = Frame(src.size());
        for (size_t i = 0; i < src.size(); i++)
            src[i] ^= frame[i];
    }
    src = Fit(std::move(src));
    PrivateDevmode *pSrc = (PrivateDevmode *)src.data();
    if (flags & FLAG_SRC_CHKSUMS)
        ENV_SetChkSums(pSrc);

    std::vector<uint8_t> dst(data + cbSrcIn, data + cbSrcIn + cbDstIn);
    dst.resize(cbDst, 0);
    const bool fDstFrame = (flags & FLAG_DST_FRAME) && dst.size() >= DM_CUSTDATA_OFFSET;
    if (fDstFrame) {
        std::vector<uint8_t> frame = Frame(dst.size());
        for (size_t i = 0; i < dst.size(); i++)
            if (!Writable(i))
                dst[i] = frame[i];
        ENV_SetChkSums((PrivateDevmode *)dst.data());
    }
    dst = Fit(std::move(dst));
    PrivateDevmode *pDst = (PrivateDevmode *)dst.data();

    // The checks, on the source as it came.
    char szModel[DM_MODEL_NAME_SIZE] = "";
    if (ENV_DevmodeTotal(pSrc) >= DM_HEADER_END)
        memcpy(szModel, pSrc->szModelName, strnlen(pSrc->szModelName, sizeof(szModel) - 1));
    if (pSrc->dmPublic.dmDriverExtra >= DM_DRIVER_EXTRA)
        (void)ENV_ValidModelName(pSrc, "Model 9000");
    (void)ENV_ValidDevmode(pSrc, szModel, 0x051F);
    (void)ENV_ValidateChkSums(pSrc);

    // The copy into the destination, and its checksums.
    const std::vector<uint8_t> srcBefore = src, dstBefore = dst;
    Check(ENV_MergeSections(pSrc, pDst) == TRUE);
    Check(src == srcBefore);
    for (size_t i = 0; i < dst.size() && i < DM_HEADER_END; i++)
        Check(dst[i] == dstBefore[i]);
    if (fDstFrame) {
        for (size_t i = 0; i < dst.size(); i++)
            Check(Writable(i) || dst[i] == dstBefore[i]);
        ENV_SetChkSums(pDst);
        Check(ENV_ValidateChkSums(pDst) == TRUE);
    } else {
        ENV_SetChkSums(pDst);
        (void)ENV_ValidateChkSums(pDst);
    }

    // A whole copy of the source.
    std::vector<uint8_t> dup(src.size());
    ENV_DupeDevmode((PrivateDevmode *)dup.data(), pSrc, (DWORD)src.size());
    (void)ENV_ValidateChkSums((PrivateDevmode *)dup.data());

    // Freeing a DEVMODE whose long-name field came from outside frees only the DEVMODE.
    if (flags & FLAG_FREE) {
        const LONG live = PLAT_GlobalLiveBlocks();
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, src.size());
        void *p = h ? GlobalLock(h) : nullptr;
        Check(p != nullptr);
        memcpy(p, src.data(), src.size());
        Check(ENV_FreeDevmode((PrivateDevmode *)p) == nullptr);
        Check(PLAT_GlobalLiveBlocks() == live);
    }
    return 0;
}
