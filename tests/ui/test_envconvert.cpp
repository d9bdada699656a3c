// DEVMODEs copied between layouts: to and from older and smaller public parts, out into an
// application's smaller DEVMODE, and the spooler's three conversions with their sizes. Every
// DEVMODE sits in a buffer of exactly its size, with guard bytes after the outputs.
#include "settings/envhdr.h"
#include "settings/envmem.h"
#include "ui/envconvert.h"
#include "ui/envinput.h"
#include "tests/ui/uioemtest.h"

#include <string.h>

namespace {

// A driver DEVMODE of this model with n bytes of plug-in data, some public fields set.
std::vector<BYTE> Full(size_t n = 16)
{
    DmBuilder b;
    b.Model(OEMTEST_MODEL).DeviceName(u"TP FULL").CustData(n);
    DEVMODEW &d = b.Dm().dmPublic;
    d.dmFields = DM_ORIENTATION | DM_COPIES;
    d.dmOrientation = 2;
    d.dmCopies = 3;
    d.dmPanningWidth = 0x1234;  // the last public field, at 216
    b.Dm().wZoom = 66;
    return b.Image();
}

// A DEVMODE of another layout: a public part of cbPublic bytes (a version of its own), then
// cbExtra bytes of driver data, all of one fill.
std::vector<BYTE> Other(WORD cbPublic, WORD cbExtra, BYTE fill)
{
    std::vector<BYTE> v((size_t)cbPublic + cbExtra, fill);
    DmPut16(v, 64, 0x400);
    DmPut16(v, 66, 0x0777);
    DmPut16(v, 68, cbPublic);
    DmPut16(v, 70, cbExtra);
    return v;
}

const BYTE kGuard = 0xC7;

class EnvConvert : public UiOemTest {};

TEST_F(EnvConvert, PublicPartsOfOtherSizesBothWays)
{
    // An older, shorter DEVMODE into a whole one: its public bytes, the rest the destination's.
    std::vector<BYTE> old = Other(188, 20, 0x11), full = Full();
    DmPut32(old, 72, DM_ORIENTATION);
    const std::vector<BYTE> before = full;
    EXPECT_EQ(ConvertDevmode((DEVMODEW *)old.data(), (DEVMODEW *)full.data()), 484 + 188);
    const DEVMODEW *d = (const DEVMODEW *)full.data();
    EXPECT_EQ(d->dmSpecVersion, 0x401) << "the destination's own version";
    EXPECT_EQ(d->dmDriverVersion, 0x051F);
    EXPECT_EQ(d->dmSize, 220);
    EXPECT_EQ(d->dmDriverExtra, 484);
    EXPECT_EQ(d->dmFields, DM_ORIENTATION);
    EXPECT_EQ(memcmp(full.data() + 72, old.data() + 72, 188 - 72), 0) << "its public bytes";
    EXPECT_EQ(d->dmPanningWidth, 0x1234u) << "beyond 188 the destination's";
    EXPECT_EQ(memcmp(full.data() + 220, before.data() + 220, 200), 0) << "the private part stays";
    EXPECT_EQ(DmStoredChkSums(full), DmComputeChkSums(full)) << "checksums set";

    // A whole DEVMODE into an older one: 188 public bytes, its driver data left, no
    // checksums written into them.
    std::vector<BYTE> into = Other(188, 40, 0x22);
    into.push_back(kGuard);
    const std::vector<BYTE> src = Full();
    EXPECT_EQ(ConvertDevmode((DEVMODEW *)src.data(), (DEVMODEW *)into.data()), 40 + 188);
    d = (const DEVMODEW *)into.data();
    EXPECT_EQ(d->dmSpecVersion, 0x320);
    EXPECT_EQ(d->dmSize, 188);
    EXPECT_EQ(d->dmDriverExtra, 40);
    EXPECT_EQ(d->dmDriverVersion, 0x0777);
    EXPECT_EQ(d->dmOrientation, 2);
    std::vector<BYTE> rest(40, 0x22);
    rest.push_back(kGuard);
    EXPECT_EQ(std::vector<BYTE>(into.begin() + 188, into.end()), rest);

    // 212 and 220 both ways.
    std::vector<BYTE> v212 = Other(212, 0, 0x33), whole = Full();
    EXPECT_EQ(ConvertDevmode((DEVMODEW *)whole.data(), (DEVMODEW *)v212.data()), 212);
    EXPECT_EQ(((DEVMODEW *)v212.data())->dmSpecVersion, 0x400);
    EXPECT_EQ(ConvertDevmode((DEVMODEW *)v212.data(), (DEVMODEW *)whole.data()), 484 + 212);
    EXPECT_EQ(((DEVMODEW *)whole.data())->dmPanningWidth, 0x1234u);

    // Two whole DEVMODEs: the private sections too.
    std::vector<BYTE> a = Full(), b = Full();
    DmView(a)->wZoom = 44;
    DmSetChkSums(a);
    EXPECT_GT(ConvertDevmode((DEVMODEW *)a.data(), (DEVMODEW *)b.data()), 0);
    EXPECT_EQ(DmView(b)->wZoom, 44);

    // No version, or a public part shorter than its own fields.
    std::vector<BYTE> tiny = Other(40, 60, 0);
    EXPECT_EQ(ConvertDevmode(nullptr, (DEVMODEW *)b.data()), -1);
    EXPECT_EQ(ConvertDevmode((DEVMODEW *)tiny.data(), (DEVMODEW *)b.data()), -1);
    EXPECT_EQ(ConvertDevmode((DEVMODEW *)b.data(), (DEVMODEW *)tiny.data()), -1);
}

TEST_F(EnvConvert, CopiedOutIntoAnApplicationsSmallerDevmode)
{
    std::vector<BYTE> work = Full(16);
    const PrivateDevmode *w = DmView(work);
    struct Row {
        const char *name;
        std::vector<BYTE> tmpl;
        BOOL ok;
        WORD size, extra;
    } rows[] = {
        {"a whole one of the same sizes", Full(16), TRUE, 220, 484},
        {"with less plug-in data", Full(8), TRUE, 220, 476},
        {"a public part only", Other(220, 0, 0x44), TRUE, 220, 0},
        {"an older public part only", Other(212, 0, 0x44), TRUE, 212, 0},
        {"an older one with driver data", Other(212, 100, 0x44), TRUE, 212, 100},
        {"no public part", Other(0, 400, 0x44), FALSE, 0, 0},
    };
    for (Row &r : rows) {
        const size_t cb = r.tmpl.size();
        std::vector<BYTE> out(cb + 8, kGuard);
        memcpy(out.data(), r.tmpl.data(), 72);
        EXPECT_EQ(ConvertDevmodeOut(w, (DEVMODEW *)r.tmpl.data(), (DEVMODEW *)out.data()), r.ok) << r.name;
        EXPECT_EQ(std::vector<BYTE>(out.begin() + (ptrdiff_t)cb, out.end()), std::vector<BYTE>(8, kGuard))
            << r.name << ": nothing beyond the template's size";
        if (!r.ok)
            continue;
        const DEVMODEW *o = (const DEVMODEW *)out.data();
        EXPECT_EQ(o->dmSize, r.size) << r.name;
        EXPECT_EQ(o->dmDriverExtra, r.extra) << r.name;
        EXPECT_EQ(o->dmOrientation, 2) << r.name;
        if (r.size == 220 && r.extra >= 468) {
            const PrivateDevmode *p = (const PrivateDevmode *)out.data();
            EXPECT_EQ(p->wZoom, 66) << r.name;
            EXPECT_EQ(p->wCustDataOffset, 688) << r.name;
            std::vector<BYTE> img(out.begin(), out.begin() + (ptrdiff_t)cb);
            EXPECT_EQ(DmStoredChkSums(img).adwSection[0], DmComputeChkSums(img).adwSection[0]) << r.name;
        }
    }
    // Without a template the whole working DEVMODE.
    std::vector<BYTE> whole(work.size(), 0);
    EXPECT_TRUE(ConvertDevmodeOut(w, nullptr, (DEVMODEW *)whole.data()));
    EXPECT_EQ(memcmp(whole.data(), work.data(), 604), 0);
}

TEST_F(EnvConvert, TheSpoolersConversions)
{
    const std::u16string printer = TpPrinter(TP_FULL);
    std::u16string name = printer;
    auto convert = [&](std::vector<BYTE> *in, std::vector<BYTE> *out, LONG *pcb, DWORD mode) {
        SetLastError(0);
        return DrvConvertDevMode(&name[0], in ? (DEVMODEW *)in->data() : nullptr,
                                 out ? (DEVMODEW *)out->data() : nullptr, pcb, mode);
    };
    // The driver's defaults: the size first, then the copy, without this process's references.
    LONG cb = 0;
    EXPECT_FALSE(convert(nullptr, nullptr, &cb, CDM_DRIVER_DEFAULT));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(cb, 688 + 16);
    std::vector<BYTE> out(704 + 8, kGuard);
    cb = 704;
    ASSERT_TRUE(convert(nullptr, &out, &cb, CDM_DRIVER_DEFAULT)) << GetLastError();
    EXPECT_EQ(cb, 704);
    std::vector<BYTE> dm(out.begin(), out.begin() + 704);
    EXPECT_EQ(DmStoredChkSums(dm), DmComputeChkSums(dm));
    EXPECT_STREQ(DmView(dm)->szModelName, OEMTEST_MODEL);
    EXPECT_EQ(std::vector<BYTE>(dm.begin() + 620, dm.begin() + 672), std::vector<BYTE>(52, 0));
    EXPECT_EQ(std::vector<BYTE>(out.begin() + 704, out.end()), std::vector<BYTE>(8, kGuard));

    // The plug-in's second size is not in what the spooler is told first: the copy asks again.
    DiscardDeviceInfo(nullptr, TRUE);
    TP_SetAnswer("OEM_GetCustDataSizeEx", 8);
    AddPrinterFiles(u"TP EXTRA", u"FULL", TpModule(TP_FULL), KTQ_TESTPLUG_DIR "/testplug.pdd");
    std::u16string extra = u"TP EXTRA";
    cb = 704;
    EXPECT_FALSE(DrvConvertDevMode(&extra[0], nullptr, (DEVMODEW *)out.data(), &cb, CDM_DRIVER_DEFAULT));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(cb, 712);
    EXPECT_EQ(std::vector<BYTE>(out.begin() + 704, out.end()), std::vector<BYTE>(8, kGuard)) << "nothing written";
    TP_Reset();

    // Without a plug-in the size is 687 (its answer -1), and there are no defaults.
    std::u16string none = TpPrinter(TP_NONE);
    cb = 0;
    EXPECT_FALSE(DrvConvertDevMode(&none[0], nullptr, nullptr, &cb, CDM_DRIVER_DEFAULT));
    EXPECT_EQ(cb, 687);
    cb = 800;
    EXPECT_FALSE(DrvConvertDevMode(&none[0], nullptr, (DEVMODEW *)out.data(), &cb, CDM_DRIVER_DEFAULT));

    // Converting into an output that fits the size given.
    std::vector<BYTE> in = Other(212, 0, 0x55), whole = Full();
    DmPut32(in, 72, DM_COPIES);
    cb = 703;
    EXPECT_FALSE(convert(&in, &whole, &cb, CDM_CONVERT)) << "the output is larger than the size given";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    cb = 704;
    EXPECT_TRUE(convert(&in, &whole, &cb, CDM_CONVERT));
    EXPECT_EQ(cb, 704);
    EXPECT_EQ(((DEVMODEW *)whole.data())->dmFields, DM_COPIES);
    EXPECT_FALSE(convert(nullptr, &whole, &cb, CDM_CONVERT));

    // For an NT 3.51 client: 32 bytes less public part, the driver's data after it, and not a
    // byte beyond the size it needs.
    std::vector<BYTE> src = Full();
    cb = 0;
    EXPECT_FALSE(convert(&src, nullptr, &cb, CDM_CONVERT351));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(cb, 704 - 32);
    std::vector<BYTE> old(672 + 16, kGuard);
    cb = 672;
    ASSERT_TRUE(convert(&src, &old, &cb, CDM_CONVERT351)) << GetLastError();
    EXPECT_EQ(cb, 672);
    const DEVMODEW *o = (const DEVMODEW *)old.data();
    EXPECT_EQ(o->dmSpecVersion, 0x320);
    EXPECT_EQ(o->dmDriverVersion, 0x350);
    EXPECT_EQ(o->dmSize, 188);
    EXPECT_EQ(o->dmDriverExtra, 484);
    EXPECT_EQ(o->dmCopies, 3);
    EXPECT_EQ(memcmp(old.data() + 188, src.data() + 220, 484), 0) << "the driver's data after the old public part";
    EXPECT_EQ(std::vector<BYTE>(old.begin() + 672, old.end()), std::vector<BYTE>(16, kGuard));

    // Another mode, or no size at all.
    cb = 704;
    EXPECT_FALSE(convert(&src, &whole, &cb, 8));
    EXPECT_FALSE(convert(&src, &whole, nullptr, CDM_CONVERT));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

}  // namespace
