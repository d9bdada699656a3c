// Device capabilities, the spooler's check of a job's DEVMODE and the driver's upgrade, through
// the interface module as the spooler and applications load it: every capability of the sample
// printer and its colour model, each list asked as an application asks (the count, then an
// output of that size, never written past); the extents of the spooler's forms; the plug-in's
// say; the check's code for each field; the stored defaults the upgrade keeps or rebuilds.
#include "settings/devmode.h"
#include "tests/support/dmbuild.h"
#include "tests/ui/uimodule.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

typedef DWORD(WINAPI *PFN_DrvDeviceCapabilities)(HANDLE, LPWSTR, WORD, LPVOID, DEVMODEW *);
typedef BOOL(WINAPI *PFN_DevQueryPrintEx)(DEVQUERYPRINT_INFO *);
typedef BOOL(WINAPI *PFN_DrvUpgradePrinter)(DWORD, LPBYTE);

const char16_t kBuiltIn[] = u"Papers of built-in forms";
const char16_t kNoForm[] = u"Papers of no form";

constexpr DWORD kNone = (DWORD)-1;
constexpr BYTE kGuard = 0xCD;

// A description of two papers of standard sizes under the given names.
std::string TwoPapers(const char *letter, const char *a4)
{
    return std::string("*PDD-KTV: 1.0 two papers\n*Product: \"KTV Two Papers\"\n*PrinterLanguage: pclxl\n"
                       "*LanguageLevel: xl21\n*Resolution 600dpi/600 dpi: \"600\"\n") +
           "*PageSize Letter/" + letter + ": \"0\"\n*PaperDimension Letter: \"612 792\"\n" +
           "*ImageableArea Letter: \"12 12 600 780\"\n*PageSize A4/" + a4 + ": \"2\"\n" +
           "*PaperDimension A4: \"595.3 841.9\"\n*ImageableArea A4: \"12 12 583.3 829.9\"\n" +
           "*InputSlot Upper/Tray 1: 4\n";
}

class UiDevCaps : public UiModuleTest {
protected:
    void AddPrinters() override
    {
        // Letter and A4 under the names of the spooler's built-in forms, and under names no
        // form has; the sample plug-in serves both.
        HostWrite(HostOf(KTQ_DRIVER_DIR u"BUILTIN.PDD"), TwoPapers("Letter", "A4"));
        HostWrite(HostOf(KTQ_DRIVER_DIR u"NOFORM.PDD"), TwoPapers("Office Letter", "Office A4"));
        machine_.Install(KTQ_MODULE_DIR "/hollis24.DLL", KTQ_DRIVER_DIR u"BUILTIN.DLL");
        machine_.Install(KTQ_MODULE_DIR "/hollis24.DLL", KTQ_DRIVER_DIR u"NOFORM.DLL");
        ASSERT_TRUE(AddTestPrinter({.name = kBuiltIn, .output = nullptr, .dataFile = KTQ_DRIVER_DIR u"BUILTIN.PDD"}));
        ASSERT_TRUE(AddTestPrinter({.name = kNoForm, .output = nullptr, .dataFile = KTQ_DRIVER_DIR u"NOFORM.PDD"}));
    }
    void SetUp() override
    {
        UiModuleTest::SetUp();
        caps_ = Proc<PFN_DrvDeviceCapabilities>(hModule_, "DrvDeviceCapabilities");
        query_ = Proc<PFN_DevQueryPrintEx>(hModule_, "DevQueryPrintEx");
        upgrade_ = Proc<PFN_DrvUpgradePrinter>(hModule_, "DrvUpgradePrinter");
        ASSERT_TRUE(caps_ && query_ && upgrade_);
    }

    DWORD Caps(const std::u16string &printer, WORD cap, LPVOID out = nullptr, DEVMODEW *dm = nullptr,
               std::u16string device = u"")
    {
        if (device.empty())
            device = printer;
        return caps_(Open(printer), &device[0], cap, out, dm);
    }
    // A list asked as an application asks: the count, then an output of that many entries of
    // cbEntry bytes with guard bytes after it. The entries; a failure when the second answer
    // differs from the first or the output was written past its size.
    std::vector<BYTE> List(const std::u16string &printer, WORD cap, size_t cbEntry, DEVMODEW *dm = nullptr)
    {
        const DWORD n = Caps(printer, cap, nullptr, dm);
        EXPECT_NE(n, kNone) << "capability " << cap;
        if (n == kNone)
            return {};
        std::vector<BYTE> out(n * cbEntry + 64, kGuard);
        EXPECT_EQ(Caps(printer, cap, out.data(), dm), n) << "capability " << cap << ": the answer with an output";
        for (size_t i = n * cbEntry; i < out.size(); i++)
            if (out[i] != kGuard) {
                ADD_FAILURE() << "capability " << cap << " wrote past its " << n << " entries, at byte " << i;
                break;
            }
        out.resize(n * cbEntry);
        return out;
    }
    std::vector<BYTE> Stored(const std::u16string &printer) { return StoredDevmode(printer.c_str()); }
    void Store(const std::u16string &printer, std::vector<BYTE> image)
    {
        ASSERT_TRUE(StoreDevmode(printer.c_str(), image));
    }

    PFN_DrvDeviceCapabilities caps_ = nullptr;
    PFN_DevQueryPrintEx query_ = nullptr;
    PFN_DrvUpgradePrinter upgrade_ = nullptr;
};

// ---- capabilities

struct CapRow {
    const char *name;
    WORD cap;
    DWORD mono, colour;
    size_t cbEntry;  // a list's entry size; 0 for a single answer
};

DWORD Packed(DWORD width, DWORD length)
{
    return length << 16 | width;
}

TEST_F(UiDevCaps, EveryCapabilityOfTheSampleModels)
{
    ASSERT_TRUE(Initialise(kMono));
    ASSERT_TRUE(Initialise(kColour));
    const DWORD kFields = DM_ORIENTATION | DM_PAPERSIZE | DM_NUP | DM_COPIES | DM_DEFAULTSOURCE | DM_COLOR |
                          DM_DUPLEX | DM_YRESOLUTION | DM_TTOPTION | DM_COLLATE | DM_FORMNAME;
    const CapRow rows[] = {
        {"fields of the defaults; ICM for colour", DC_FIELDS, kFields, kFields | DM_ICMMETHOD, 0},
        {"paper numbers", DC_PAPERS, 14, 14, sizeof(WORD)},
        {"paper sizes", DC_PAPERSIZE, 14, 14, 2 * sizeof(LONG)},
        {"smallest form: Envelope Monarch", DC_MINEXTENT, Packed(984, 1905), Packed(984, 1905), 0},
        {"largest form: Legal", DC_MAXEXTENT, Packed(2159, 3556), Packed(2159, 3556), 0},
        {"bin numbers", DC_BINS, 4, 4, sizeof(WORD)},
        {"duplex", DC_DUPLEX, 1, 1, 0},
        {"public size", DC_SIZE, 220, 220, 0},
        {"private size: 468 and the plug-in's 32 bytes", DC_EXTRA, 500, 500, 0},
        {"public version", DC_VERSION, 0x401, 0x401, 0},
        {"driver version", DC_DRIVER, 0x051F, 0x051F, 0},
        {"bin names", DC_BINNAMES, 4, 4, 24 * sizeof(WCHAR)},
        {"resolutions", DC_ENUMRESOLUTIONS, 3, 2, 2 * sizeof(LONG)},
        {"no dependent files", DC_FILEDEPENDENCIES, 0, 0, 64 * sizeof(WCHAR)},
        {"TrueType: download and substitute", DC_TRUETYPE, 6, 6, 0},
        {"paper names", DC_PAPERNAMES, 14, 14, 64 * sizeof(WCHAR)},
        {"landscape turns 90 degrees", DC_ORIENTATION, 90, 90, 0},
        {"copies", DC_COPIES, 9999, 9999, 0},
        {"19", 19, kNone, kNone, 0},
        {"20", 20, kNone, kNone, 0},
        {"21", 21, kNone, kNone, 0},
        {"collate", DC_COLLATE, 1, 1, 0},
        {"23", 23, kNone, kNone, 0},
        {"24", 24, kNone, kNone, 0},
        {"no personality", DC_PERSONALITY, kNone, kNone, 0},
        {"Throughput", DC_PRINTRATE, 24, 22, 0},
        {"pages per minute", DC_PRINTRATEUNIT, 1, 1, 0},
        {"the plug-in's answer, which it did not claim", DC_PRINTERMEM, 0, 0, 0},
        {"papers ready", DC_MEDIAREADY, 14, 14, 64 * sizeof(WCHAR)},
        {"stapler: the plug-in's answer", DC_STAPLE, 1, 1, 0},
        {"Throughput again", DC_PRINTRATEPPM, 24, 22, 0},
        {"colour device: the plug-in's answer", DC_COLORDEVICE, 0, 1, 0},
        {"pages per sheet", DC_NUP, 6, 6, sizeof(DWORD)},
        {"34", 34, kNone, kNone, 0},
        {"far past the table", 999, kNone, kNone, 0},
    };
    for (const CapRow &r : rows) {
        EXPECT_EQ(Caps(kMono, r.cap), r.mono) << r.name << " (monochrome)";
        EXPECT_EQ(Caps(kColour, r.cap), r.colour) << r.name << " (colour)";
        if (r.cbEntry) {
            SCOPED_TRACE(r.name);
            (void)List(kMono, r.cap, r.cbEntry);
            (void)List(kColour, r.cap, r.cbEntry);
        }
    }
}

std::u16string Slot(const std::vector<BYTE> &v, size_t i, size_t cch)
{
    std::u16string s;
    for (size_t k = 0; k < cch; k++) {
        WCHAR c;
        memcpy(&c, v.data() + (i * cch + k) * sizeof c, sizeof c);
        if (!c)
            break;
        s += c;
    }
    return s;
}

template <typename T> std::vector<T> As(const std::vector<BYTE> &v)
{
    std::vector<T> out(v.size() / sizeof(T));
    memcpy(out.data(), v.data(), out.size() * sizeof(T));
    return out;
}

TEST_F(UiDevCaps, ListsHoldTheDescriptionsEntries)
{
    ASSERT_TRUE(Initialise(kMono));
    ASSERT_TRUE(Initialise(kColour));
    const std::vector<LONG> sizes = As<LONG>(List(kMono, DC_PAPERSIZE, 8));
    ASSERT_EQ(sizes.size(), 28u);
    EXPECT_EQ(sizes[0], 2159) << "Letter 6120 x 7920 (1/720 inch) in 0.1 mm";
    EXPECT_EQ(sizes[1], 2794);
    EXPECT_EQ(sizes[4], 2100) << "A4 5953 x 8419";
    EXPECT_EQ(sizes[5], 2970);
    const std::vector<WORD> papers = As<WORD>(List(kMono, DC_PAPERS, 2));
    ASSERT_EQ(papers.size(), 14u);
    EXPECT_EQ(papers[0], 1) << "Letter";
    EXPECT_EQ(papers[2], 9) << "A4";
    EXPECT_EQ(As<WORD>(List(kMono, DC_BINS, 2)), (std::vector<WORD>{7, 4, 1, 2}));
    const std::vector<BYTE> bins = List(kMono, DC_BINNAMES, 48);
    EXPECT_EQ(Slot(bins, 0, 24), u"Automatically Select");
    EXPECT_EQ(Slot(bins, 3, 24), u"Tray 2 (500 sheets, opti") << "cut to its slot";
    const std::vector<BYTE> names = List(kMono, DC_PAPERNAMES, 128);
    EXPECT_EQ(Slot(names, 2, 64), u"A4 210 x 297 mm");
    EXPECT_EQ(Slot(List(kColour, DC_MEDIAREADY, 128), 0, 64), u"Letter 8.5 x 11 in");
    EXPECT_EQ(As<LONG>(List(kMono, DC_ENUMRESOLUTIONS, 8)), (std::vector<LONG>{300, 300, 600, 600, 1200, 1200}));
    EXPECT_EQ(As<LONG>(List(kColour, DC_ENUMRESOLUTIONS, 8)), (std::vector<LONG>{600, 600, 600, 1200}));
    EXPECT_EQ(As<DWORD>(List(kMono, DC_NUP, 4)), (std::vector<DWORD>{1, 2, 4, 6, 9, 16}));
}

// The extents of the spooler's forms whose names are papers of the printer: the smallest width
// and the smallest length may come from different forms.
TEST_F(UiDevCaps, ExtentsOfTheFormsThatArePapers)
{
    const struct {
        const char *name;
        const char16_t *printer;
        DWORD min, max;
    } rows[] = {
        {"built-in forms Letter and A4: A4's width, Letter's length", kBuiltIn, Packed(2100, 2794),
         Packed(2159, 2970)},
        // The forms of its papers' sizes have other names, and it was never initialised, so no
        // form of its own was added.
        {"no form has a paper's name", kNoForm, 0, 0},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(Caps(r.printer, DC_MINEXTENT), r.min) << r.name;
        EXPECT_EQ(Caps(r.printer, DC_MAXEXTENT), r.max) << r.name;
    }
}

TEST_F(UiDevCaps, TheApplicationsDevmodeIsMerged)
{
    std::vector<BYTE> app(220, 0);
    DEVMODEW *d = (DEVMODEW *)app.data();
    d->dmSpecVersion = DM_SPECVERSION;
    d->dmSize = 220;
    d->dmFields = DM_COLLATE;
    d->dmCollate = DMCOLLATE_FALSE;
    EXPECT_EQ(Caps(kMono, DC_COLLATE, nullptr, d), 0u);
    EXPECT_EQ(Caps(kMono, DC_COLLATE), 1u) << "the defaults collate";
    EXPECT_EQ(Caps(kMono, DC_SIZE, nullptr, d), 220u);
}

TEST_F(UiDevCaps, NoDefaultsNoAnswers)
{
    std::vector<BYTE> app(220, 0);
    ((DEVMODEW *)app.data())->dmSize = 220;
    ((DEVMODEW *)app.data())->dmSpecVersion = DM_SPECVERSION;
    for (WORD cap = 1; cap <= 34; cap++) {
        std::vector<BYTE> out(4096, kGuard);
        EXPECT_EQ(Caps(kNoPlugin, cap, out.data()), kNone) << "capability " << cap << " without a plug-in";
        EXPECT_EQ(out, std::vector<BYTE>(4096, kGuard)) << "capability " << cap;
        EXPECT_EQ(Caps(kMono, cap, nullptr, (DEVMODEW *)app.data(), u"Another printer"), kNone)
            << "capability " << cap << " for an application's DEVMODE under a name that is neither the "
            << "printer's nor its model's";
    }
}

TEST_F(UiDevCaps, ThePluginsClaimedAnswerWins)
{
    ASSERT_TRUE(Initialise(kProbe));
    TP_Reset();
    BYTE out[16] = {};
    EXPECT_EQ(Caps(kProbe, DC_COPIES, out), 42u) << "claimed";
    TP_CALL c = {};
    ASSERT_EQ(TP_CountOf("OEM_DevCaps"), 1);
    ASSERT_TRUE(TP_GetCall(TP_CallCount() - 1, &c));
    EXPECT_EQ(std::u16string(c.szText), kProbe) << "the device name";
    EXPECT_EQ(c.adwArg[0], 0u) << "no port";
    EXPECT_EQ(c.adwArg[1], (DWORD)DC_COPIES);
    EXPECT_EQ(c.adwArg[2], (DWORD)(uintptr_t)out) << "the caller's output";
    EXPECT_TRUE(c.fDevmode);

    TP_SetAnswer("OEM_DevCaps.handled", 0);
    TP_SetAnswer("OEM_DevCaps", 77);
    EXPECT_EQ(Caps(kProbe, DC_COPIES), 9999u) << "not claimed";
    EXPECT_EQ(Caps(kProbe, DC_PRINTERMEM), 77u) << "the printer's memory is the plug-in's answer all the same";
}

// ---- the spooler's check of a job

struct QueryRow {
    const char *name;
    void (*change)(std::vector<BYTE> &v);
    LONG code;  // 0: passes
};

DEVMODEW *Pub(std::vector<BYTE> &v)
{
    return (DEVMODEW *)v.data();
}

// A public DEVMODE that passes: portrait, one copy, scale 100, monochrome, simplex, no private part.
std::vector<BYTE> Passing()
{
    std::vector<BYTE> v(220, 0);
    DEVMODEW *d = Pub(v);
    d->dmSpecVersion = DM_SPECVERSION;
    d->dmSize = 220;
    d->dmOrientation = DMORIENT_PORTRAIT;
    d->dmScale = 100;
    d->dmCopies = 1;
    d->dmColor = DMCOLOR_MONOCHROME;
    d->dmDuplex = DMDUP_SIMPLEX;
    d->dmPrintQuality = 600;
    return v;
}

TEST_F(UiDevCaps, TheCheckGivesTheFirstFailingFieldsCode)
{
    ASSERT_TRUE(Initialise(kMono));
    ASSERT_TRUE(Initialise(kColour));
    const QueryRow rows[] = {
        {"passes", [](auto &) {}, 0},
        {"landscape passes", [](auto &v) { Pub(v)->dmOrientation = DMORIENT_LANDSCAPE; }, 0},
        {"orientation 0", [](auto &v) { Pub(v)->dmOrientation = 0; }, 19007},
        {"orientation 3", [](auto &v) { Pub(v)->dmOrientation = 3; }, 19007},
        {"paper width 0 with both size fields",
         [](auto &v) {
             Pub(v)->dmFields = DM_PAPERLENGTH | DM_PAPERWIDTH;
             Pub(v)->dmPaperLength = 2794;
         },
         19010},
        {"paper length 0 with both size fields",
         [](auto &v) {
             Pub(v)->dmFields = DM_PAPERLENGTH | DM_PAPERWIDTH;
             Pub(v)->dmPaperWidth = 2159;
         },
         19010},
        {"paper width 0 with one size field", [](auto &v) { Pub(v)->dmFields = DM_PAPERLENGTH; }, 0},
        {"scale 0", [](auto &v) { Pub(v)->dmScale = 0; }, 19006},
        {"scale 1001", [](auto &v) { Pub(v)->dmScale = 1001; }, 19006},
        {"scale 1000", [](auto &v) { Pub(v)->dmScale = 1000; }, 0},
        {"no copies", [](auto &v) { Pub(v)->dmCopies = 0; }, 19005},
        {"10000 copies", [](auto &v) { Pub(v)->dmCopies = 10000; }, 19005},
        {"9999 copies", [](auto &v) { Pub(v)->dmCopies = 9999; }, 0},
        {"colour 0", [](auto &v) { Pub(v)->dmColor = 0; }, 19003},
        {"colour on the monochrome printer", [](auto &v) { Pub(v)->dmColor = DMCOLOR_COLOR; }, 19000},
        {"duplex 0", [](auto &v) { Pub(v)->dmDuplex = 0; }, 19002},
        {"duplex 4", [](auto &v) { Pub(v)->dmDuplex = 4; }, 19002},
        {"duplex 3", [](auto &v) { Pub(v)->dmDuplex = DMDUP_HORIZONTAL; }, 0},
        {"a private part of another size",
         [](auto &v) {
             v.resize(320);
             Pub(v)->dmDriverExtra = 100;
         },
         19001},
        {"print quality -1", [](auto &v) { Pub(v)->dmPrintQuality = -1; }, 19004},
        {"the first failing test wins: copies before duplex",
         [](auto &v) {
             Pub(v)->dmCopies = 0;
             Pub(v)->dmDuplex = 0;
         },
         19005},
        {"orientation before everything",
         [](auto &v) {
             Pub(v)->dmOrientation = 0;
             Pub(v)->dmScale = 0;
             Pub(v)->dmPrintQuality = -1;
         },
         19007},
        {"a public part too short for the fields tested",
         [](auto &v) {
             v.resize(80);
             Pub(v)->dmSize = 80;
         },
         19001},
    };
    HANDLE h = Open(kMono);
    for (const QueryRow &r : rows) {
        std::vector<BYTE> v = Passing();
        r.change(v);
        WCHAR text[8] = u"kept";
        DEVQUERYPRINT_INFO info = {sizeof info, 1, h, Pub(v), text, 8, 0};
        SetLastError(0);
        const BOOL ok = query_(&info);
        EXPECT_EQ(ok, r.code == 0) << r.name;
        if (r.code) {
            EXPECT_EQ(GetLastError(), (DWORD)r.code) << r.name;
        }
        EXPECT_EQ(std::u16string(text), u"kept") << r.name << ": the error text is not written";
    }
    // The colour test asks the printer of the query.
    std::vector<BYTE> colour = Passing();
    Pub(colour)->dmColor = DMCOLOR_COLOR;
    DEVQUERYPRINT_INFO info = {sizeof info, 1, Open(kColour), Pub(colour), nullptr, 0, 0};
    EXPECT_TRUE(query_(&info)) << "colour on the colour printer";
    info.pDevMode = nullptr;
    EXPECT_TRUE(query_(&info)) << "no DEVMODE, nothing to check";
    SetLastError(0);
    EXPECT_FALSE(query_(nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

// A driver DEVMODE carries the plug-in's data after its private part; it passes when its
// private header counts exactly those bytes.
TEST_F(UiDevCaps, TheCheckTakesAPrivatePartWithThePluginsData)
{
    ASSERT_TRUE(Initialise(kColour));
    HANDLE h = Open(kColour);
    auto Check = [&](std::vector<BYTE> v) {
        DEVQUERYPRINT_INFO info = {sizeof info, 1, h, Pub(v), nullptr, 0, 0};
        SetLastError(0);
        return query_(&info) ? 0L : (LONG)GetLastError();
    };
    const std::vector<BYTE> stored = Stored(kColour);
    ASSERT_EQ(stored.size(), 720u) << "688 and the plug-in's 32 bytes";
    EXPECT_EQ(Check(stored), 0) << "the printer's own defaults";
    std::vector<BYTE> bare = DmBuilder().Image();
    std::vector<BYTE> fixed = Passing();
    fixed.insert(fixed.end(), bare.begin() + 220, bare.end());
    Pub(fixed)->dmDriverExtra = 468;
    EXPECT_EQ(Check(fixed), 0) << "the private part alone";

    std::vector<BYTE> miscounted = stored;
    DmPut32(miscounted, 224, 31);
    EXPECT_EQ(Check(miscounted), 19001) << "the header counts 31 bytes of the 32";
    std::vector<BYTE> unmarked = stored;
    DmPut16(unmarked, 220, 0);
    EXPECT_EQ(Check(unmarked), 19001) << "no private header";
}

// ---- upgrade

TEST_F(UiDevCaps, UpgradeTakesLevelOneOfAPrinterItMayAdminister)
{
    std::u16string name = kMono;
    DRIVER_UPGRADE_INFO_1W info = {&name[0], nullptr};
    std::u16string unknown = u"No such printer";
    DRIVER_UPGRADE_INFO_1W none = {&unknown[0], nullptr};
    DRIVER_UPGRADE_INFO_1W unnamed = {nullptr, nullptr};
    const struct {
        const char *name;
        DWORD level;
        DRIVER_UPGRADE_INFO_1W *info;
    } rows[] = {
        {"level 2", 2, &info},
        {"level 0", 0, &info},
        {"no information", 1, nullptr},
        {"no printer name", 1, &unnamed},
        {"a printer that is not there", 1, &none},
    };
    for (const auto &r : rows) {
        SetLastError(0);
        EXPECT_FALSE(upgrade_(r.level, (LPBYTE)r.info)) << r.name;
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER) << r.name;
    }
    PLAT_SetUser(u"Guest", FALSE);
    SetLastError(0);
    EXPECT_FALSE(upgrade_(1, (LPBYTE)&info)) << "a user who cannot administer the printer";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    PLAT_SetUser(u"Administrator", TRUE);
    EXPECT_TRUE(Stored(kMono).empty()) << "nothing stored by a refused upgrade";

    std::u16string noPlugin = kNoPlugin;
    DRIVER_UPGRADE_INFO_1W without = {&noPlugin[0], nullptr};
    SetLastError(0);
    EXPECT_FALSE(upgrade_(1, (LPBYTE)&without)) << "no plug-in, no defaults";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_GEN_FAILURE);
}

// Stored defaults that are missing, not a whole driver DEVMODE, or another driver version's are
// rebuilt; whole ones of this version are kept as they are.
TEST_F(UiDevCaps, UpgradeRebuildsStoredDefaultsThatAreNotThisDriversOwn)
{
    ASSERT_TRUE(Initialise(kMono));
    const std::vector<BYTE> built = Stored(kMono);
    ASSERT_EQ(built.size(), 720u);
    // The printer's own defaults with a setting changed, checksums set again: a sound default.
    std::vector<BYTE> changed = built;
    DmView(changed)->dmPublic.dmCopies = 7;
    DmSetChkSums(changed);
    const struct {
        const char *name;
        std::vector<BYTE> (*make)(const std::vector<BYTE> &built);
    } rebuilt[] = {
        {"another driver version",
         [](const std::vector<BYTE> &b) {
             std::vector<BYTE> v = b;
             DmView(v)->dmPublic.dmDriverVersion = 0x0410;
             DmSetChkSums(v);
             return v;
         }},
        {"no private header",
         [](const std::vector<BYTE> &b) {
             std::vector<BYTE> v = b;
             DmPut16(v, 220, 0);
             return v;
         }},
        {"plug-in data miscounted",
         [](const std::vector<BYTE> &b) {
             std::vector<BYTE> v = b;
             DmPut32(v, 224, 31);
             return v;
         }},
        {"a public part only",
         [](const std::vector<BYTE> &b) {
             std::vector<BYTE> v(b.begin(), b.begin() + 220);
             DmView(v)->dmPublic.dmDriverExtra = 0;
             return v;
         }},
    };
    std::u16string name = kMono;
    DRIVER_UPGRADE_INFO_1W info = {&name[0], nullptr};
    for (const auto &r : rebuilt) {
        std::vector<BYTE> v = r.make(built);
        Store(kMono, v);
        ASSERT_EQ(Stored(kMono), v) << r.name;
        EXPECT_TRUE(upgrade_(1, (LPBYTE)&info)) << r.name;
        const std::vector<BYTE> now = Stored(kMono);
        ASSERT_EQ(now.size(), 720u) << r.name;
        EXPECT_EQ(((const PrivateDevmode *)now.data())->dmPublic.dmDriverVersion, 0x051F) << r.name;
        EXPECT_STREQ(((const PrivateDevmode *)now.data())->szModelName, "KTV Hollis 24") << r.name;
        EXPECT_EQ(DmStoredChkSums(now), DmComputeChkSums(now)) << r.name;
        EXPECT_EQ(((const PrivateDevmode *)now.data())->dmPublic.dmCopies, 1) << r.name << ": the defaults again";
    }
    Store(kMono, changed);
    EXPECT_TRUE(upgrade_(1, (LPBYTE)&info));
    EXPECT_EQ(((const PrivateDevmode *)Stored(kMono).data())->dmPublic.dmCopies, 7) << "a sound default is kept";

    // A printer that never stored defaults gets them.
    std::u16string colour = kColour;
    DRIVER_UPGRADE_INFO_1W missing = {&colour[0], nullptr};
    ASSERT_TRUE(Stored(kColour).empty());
    EXPECT_TRUE(upgrade_(1, (LPBYTE)&missing));
    const std::vector<BYTE> made = Stored(kColour);
    ASSERT_EQ(made.size(), 720u) << "missing defaults built and stored";
    EXPECT_STREQ(((const PrivateDevmode *)made.data())->szModelName, "KTV Hollis 24C");
}

}  // namespace
