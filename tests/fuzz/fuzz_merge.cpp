// libFuzzer target: an application's DEVMODE merged into the printer's defaults, converted
// between layouts and checked as the spooler checks a job's. Each application DEVMODE lies in a buffer exactly as long as its dmSize +
// dmDriverExtra claim, so the sanitizers see any access beyond it; every output has guard
// bytes after the size it was given. The working DEVMODE keeps its sizes, its marker, valid
// checksums and values its rules allow, and owns no reference of the application's.
//
// Input: a flag byte, the 16-bit length of the application's DEVMODE (at most 4096), then its
// bytes, padded with zeros to its length.
//   flag 1: the bytes are laid over (XOR) a valid DEVMODE of the printer's model of that length
//   flag 2: the DEVMODE's checksums are set before the merge
//   flag 4: the public merge only
//
// Built with clang in tests/fuzz/clang and run for a few seconds by the CTest test fuzz_merge;
// by hand, after building that project into build-fuzz:
//   build-fuzz/fuzz_merge -max_total_time=60 -max_len=8192 build-fuzz/corpus
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_test.h"
#include "platform/spooler/plat_spool.h"
#include "settings/cfgcache.h"
#include "settings/cfgglobals.h"
#include "settings/cfglock.h"
#include "settings/envchk.h"
#include "settings/envhdr.h"
#include "settings/envmem.h"
#include "ui/envconvert.h"
#include "ui/envinput.h"
#include "ui/uientry.h"
#include "ui/uiqueryprint.h"
#include "tests/support/cfgbuild.h"
#include "tests/support/dmbuild.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

enum : uint8_t {
    FLAG_FRAME = 1,
    FLAG_CHKSUMS = 2,
    FLAG_PUBLIC = 4,
};

constexpr size_t kMaxDevmode = 4096;
constexpr size_t kGuard = 16;
constexpr uint8_t kGuardByte = 0xC7;
// The model of the builder's configuration.
const char kModel[] = "KTQ LaserJet 4200";

void Check(bool ok)
{
    if (!ok)
        abort();
}

// The module's configuration: the builder's lists with two resolutions and two trays, cached
// for the model so that every reader finds it current.
void Configure()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Check(CreateCfgMutexes());
    // The defaults section the check's colour test tries.
    InitializeCriticalSection(&hSem);
    CfgBuilder b;
    b.RequiredLists().Words(CFGSECT_TRAY_ID, {1, 2}).Records(CFGSECT_RES_VALUE, 8, 2, CfgLongBytes({600, 600, 600, 1200}));
    b.Head().CfgFlags = 0x40 | 0x80;
    ghCfg = b.Build();
    Check(ghCfg != nullptr);
    CfgInfo *p = SecureCFGHandle(ghCfg);
    Check(p && SetCfgModel(p));
    ReleaseCFGHandle(ghCfg);
}

// The printer's defaults as the merge meets them: a DEVMODE of the model with 16 bytes of
// plug-in data, the defaults' public fields, attached to the configuration.
std::vector<uint8_t> Defaults()
{
    DmBuilder b;
    b.Model(kModel).DeviceName(u"Fuzz").CustData(16);
    DEVMODEW &d = b.Dm().dmPublic;
    d.dmFields = 0x4901 | DM_PAPERSIZE | DM_FORMNAME | DM_DEFAULTSOURCE | DM_YRESOLUTION | DM_NUP | DM_DUPLEX |
                 DM_COLLATE;
    d.dmOrientation = 1;
    d.dmCopies = 1;
    d.dmPaperSize = 1;
    d.dmDefaultSource = 1;
    d.dmPrintQuality = d.dmYResolution = 600;
    d.dmColor = 2;
    d.dmDuplex = 1;
    d.dmTTOption = 2;
    d.dmNup = 1;
    memcpy(d.dmFormName, u"Letter", 14);
    return b.Image();
}

// The bytes laid into a buffer as long as the DEVMODE they make claims to be.
std::vector<uint8_t> Fit(std::vector<uint8_t> v)
{
    const size_t kFixed = offsetof(DEVMODEW, dmFields);
    if (v.size() < kFixed)
        v.resize(kFixed, 0);
    DEVMODEW *d = (DEVMODEW *)v.data();
    if (d->dmSize > v.size())
        d->dmSize = (WORD)v.size();
    if ((size_t)d->dmSize + d->dmDriverExtra > v.size())
        d->dmDriverExtra = (WORD)(v.size() - d->dmSize);
    v.resize((size_t)d->dmSize + d->dmDriverExtra);
    if (v.size() < kFixed)
        v.resize(kFixed, 0);
    return v;
}

bool Guarded(const std::vector<uint8_t> &v, size_t cb)
{
    for (size_t i = cb; i < v.size(); i++)
        if (v[i] != kGuardByte)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    Configure();
    const uint8_t flags = data[0];
    size_t cb = (size_t)(data[1] | data[2] << 8);
    if (cb > kMaxDevmode)
        cb = kMaxDevmode;
    data += 3;
    size -= 3;
    std::vector<uint8_t> app(data, data + (cb < size ? cb : size));
    app.resize(cb, 0);
    if (flags & FLAG_FRAME) {
        DmBuilder b;
        b.Model(kModel).CustData(cb > DM_CUSTDATA_OFFSET ? cb - DM_CUSTDATA_OFFSET : 0);
        std::vector<uint8_t> frame = b.Image();
        for (size_t i = 0; i < app.size() && i < frame.size(); i++)
            app[i] ^= frame[i];
    }
    if ((flags & FLAG_CHKSUMS) && app.size() >= DM_CUSTDATA_OFFSET)
        DmSetChkSums(app);
    app = Fit(app);
    const LONG live = PLAT_GlobalLiveBlocks();

    // The merge.
    std::vector<uint8_t> base = Defaults();
    PrivateDevmode *work = DmView(base);
    work->hCfg = ghCfg;
    work->pCustData = (BYTE *)work + DM_CUSTDATA_OFFSET;
    std::vector<uint8_t> mine = app;
    MergeDependencies deps;
    InitPrivateDMSettings(deps);
    (void)ENV_MergePublicDM((DEVMODEW *)mine.data(), work, deps);
    ENV_MergePrivateDM((DEVMODEW *)mine.data(), work, (flags & FLAG_PUBLIC) ? INPUTDM_PUBLIC : INPUTDM_FULL, deps);
    Check(base.size() == 704 && work->dmPublic.dmSize == 220 && work->dmPublic.dmDriverExtra == 484);
    Check(work->wCustDataOffset == DM_CUSTDATA_OFFSET && ENV_ValidateChkSums(work));
    Check(strcmp(work->szModelName, kModel) == 0);
    const DEVMODEW &w = work->dmPublic;
    Check(w.dmOrientation == 1 || w.dmOrientation == 2);
    Check(w.dmCopies >= 1 && w.dmDuplex >= 1 && w.dmDuplex <= 3 && (w.dmNup == 1 || w.dmNup == 2));
    Check(w.dmTTOption >= 1 && w.dmTTOption <= 4 && (w.dmColor == 1 || w.dmColor == 2));
    Check(w.dmPaperSize == 1 || w.dmPaperSize == 9);
    Check(w.dmDefaultSource == 1 || w.dmDefaultSource == 2);
    Check(w.dmPrintQuality == 600 && (w.dmYResolution == 600 || w.dmYResolution == 1200));
    Check(work->hSession == nullptr && work->hSavedSession == nullptr && work->hCfg == ghCfg);
    Check(work->pCustData == (BYTE *)work + DM_CUSTDATA_OFFSET);
    Check(work->iPaper < 2 && work->iTray < 2 && work->iResolution < 2);

    // Converted both ways, and out into the application's layout.
    std::vector<uint8_t> dst = base;
    (void)ConvertDevmode((DEVMODEW *)app.data(), (DEVMODEW *)dst.data());
    Check(((DEVMODEW *)dst.data())->dmSize == 220 && ((DEVMODEW *)dst.data())->dmDriverExtra == 484);
    std::vector<uint8_t> into = app;
    into.resize(app.size() + kGuard, kGuardByte);
    (void)ConvertDevmode(&w, (DEVMODEW *)into.data());
    Check(Guarded(into, app.size()));
    std::vector<uint8_t> out = app;
    out.resize(app.size() + kGuard, kGuardByte);
    (void)ConvertDevmodeOut(work, (DEVMODEW *)app.data(), (DEVMODEW *)out.data());
    Check(Guarded(out, app.size()));
    LONG cbNeeded = (LONG)app.size();
    std::vector<uint8_t> old(app.size() + kGuard, kGuardByte);
    (void)CommonDrvConvertDevmode(u"Fuzz", (DEVMODEW *)app.data(), (DEVMODEW *)old.data(), &cbNeeded, CDM_CONVERT351);
    Check(Guarded(old, app.size()));

    // The spooler's check of it as a job's DEVMODE, on no printer: a code of its table.
    const LONG code = CheckDevModeFields((DEVMODEW *)app.data(), nullptr);
    Check(code == QUERYPRINT_OK || (code >= QUERYPRINT_NOT_COLOR_DEVICE && code <= QUERYPRINT_BAD_PAPER_SIZE));
    Check(PLAT_GlobalLiveBlocks() == live);
    return 0;
}
