// Readers of the configuration for the interface module: each flag reader's own bit, the
// sample's values, the neutral value without a configuration, the lists with their slots and
// the bound on what they hand over, and the option words into the DEVMODE.
#include "settings/cfgrecords.h"
#include "ui/uicfgflags.h"
#include "ui/uicfglists.h"
#include "ui/uicfgopts.h"
#include "ui/uicfgvalues.h"
#include "tests/ui/uitest.h"

namespace {

class UiCfg : public UiCfgTest {};

struct FlagReader {
    const char *name;
    std::function<LONG(PrivateDevmode *)> read;
    DWORD mask;
};

const std::vector<FlagReader> &FlagReaders()
{
    static const std::vector<FlagReader> k = {
        {"hide resident fonts", GetHideROMFontFlag, 0x4},
        {"printer dithering default", GetMonoDitherDefault, 0x20},
        {"duplex", GetDuplexSupport, 0x40},
        {"collate", GetCollateSupport, 0x80},
        {"text clipping", GetDefaultTextClip, 0x200},
        {"landscape reversal", GetLandscapeReversal, 0x400},
        {"booklet lock", [](PrivateDevmode *d) { return GetPaperLockingDefault(d, 0); }, 0x800},
        {"zoom lock", [](PrivateDevmode *d) { return GetPaperLockingDefault(d, 1); }, 0x1000},
        {"fit-to-size lock", [](PrivateDevmode *d) { return GetPaperLockingDefault(d, 2); }, 0x2000},
        {"binding lock", [](PrivateDevmode *d) { return GetPaperLockingDefault(d, 3); }, 0x4000},
        {"N-up lock", [](PrivateDevmode *d) { return GetPaperLockingDefault(d, 4); }, 0x8000},
        {"device scaling", GetDeviceScaling, 0x10000},
        {"device translation", GetDeviceTranslation, 0x20000},
        {"fill traps", GetDriver_FillTraps, 0x80000},
        {"stroke traps (the raster-rotation bit)", GetDriver_StrokeTraps, 0x100000},
        {"raster rotation (the stroke-traps bit)", GetDriver_RastRotate, 0x200000},
        {"load balance", GetDriver_LoadBalance, 0x400000},
        {"full bleed", GetFullBleedDefault, 0x1000000},
        {"preview", GetPreviewDefault, 0x2000000},
        {"stapler", GetStapler, 0x40000},
        {"colour", GetColorSpecified, 0x4000000},
        {"apply button in applications", [](PrivateDevmode *d) { return GetApplyButtonVisibility(d, 0); }, 0x1},
        {"apply button in the printer folder", [](PrivateDevmode *d) { return GetApplyButtonVisibility(d, 2); },
         0x2},
    };
    return k;
}

TEST_F(UiCfg, EachFlagReaderReadsItsOwnBitOnly)
{
    for (const FlagReader &f : FlagReaders()) {
        CfgBuilder own, others;
        Use(own.RequiredLists().Flags(f.mask));
        EXPECT_EQ(f.read(dm_), 1) << f.name << " with its bit alone";
        ExpectReleased(f.name);
        Use(others.RequiredLists().Flags(~f.mask));
        EXPECT_EQ(f.read(dm_), 0) << f.name << " with every other bit";
        ExpectReleased(f.name);
    }
    CfgBuilder all;
    Use(all.RequiredLists().Flags(~0u));
    EXPECT_EQ(GetPaperLockingDefault(dm_, 5), 0) << "no lock beyond N-up";
    EXPECT_EQ(GetPaperLockingDefault(dm_, -1), 0);
    EXPECT_EQ(IsCfgFlagSet(dm_, 0), 0) << "a zero mask";
    EXPECT_EQ(IsCfgFlagSet(nullptr, ~0u), 0) << "no DEVMODE";
}

TEST_F(UiCfg, FlagsOfTheSampleDescription)
{
    struct Row {
        const char *name;
        std::function<LONG(PrivateDevmode *)> read;
        LONG want;
    } rows[] = {
        {"hide resident fonts: False", GetHideROMFontFlag, 0},
        {"default dithering: Driver", GetMonoDitherDefault, 0},
        {"duplex device", GetDuplexSupport, 1},
        {"collate", GetCollateSupport, 1},
        {"text clipping", GetDefaultTextClip, 1},
        {"landscape Minus90", GetLandscapeReversal, 1},
        {"booklet locked", [](PrivateDevmode *d) { return GetPaperLockingDefault(d, 0); }, 1},
        {"zoom not locked", [](PrivateDevmode *d) { return GetPaperLockingDefault(d, 1); }, 0},
        {"fit to size locked", [](PrivateDevmode *d) { return GetPaperLockingDefault(d, 2); }, 1},
        {"binding margins not locked", [](PrivateDevmode *d) { return GetPaperLockingDefault(d, 3); }, 0},
        {"N-up locked", [](PrivateDevmode *d) { return GetPaperLockingDefault(d, 4); }, 1},
        {"scaling by the driver", GetDeviceScaling, 1},
        {"translation by the driver", GetDeviceTranslation, 1},
        {"fill traps by the printer", GetDriver_FillTraps, 0},
        {"raster rotation by the driver, read by the stroke-traps reader", GetDriver_StrokeTraps, 1},
        {"stroke traps by the printer, read by the raster-rotation reader", GetDriver_RastRotate, 0},
        {"load balance: the description states its traps", GetDriver_LoadBalance, 1},
        {"no full bleed", GetFullBleedDefault, 0},
        {"preview", GetPreviewDefault, 1},
        {"stapler", GetStapler, 1},
        {"monochrome", GetColorSpecified, 0},
        {"apply button in applications", [](PrivateDevmode *d) { return GetApplyButtonVisibility(d, 0); }, 1},
        {"apply button in printers", [](PrivateDevmode *d) { return GetApplyButtonVisibility(d, 1); }, 1},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(r.read(dm_), r.want) << r.name;
        ExpectReleased(r.name);
    }
}

TEST_F(UiCfg, NeutralValuesWithoutAConfiguration)
{
    // No configuration can be had: none is cached and no builder makes one.
    DiscardDeviceInfo(dm_, TRUE);
    struct Row {
        const char *name;
        std::function<LONG(PrivateDevmode *)> read;
        LONG want;
    } rows[] = {
        {"apply button in applications", [](PrivateDevmode *d) { return GetApplyButtonVisibility(d, 0); }, 0},
        {"apply button in the printer folder", [](PrivateDevmode *d) { return GetApplyButtonVisibility(d, 1); }, 1},
        {"apply button, another place", [](PrivateDevmode *d) { return GetApplyButtonVisibility(d, 7); }, 7},
        {"stapler", GetStapler, 0},
        {"duplex", GetDuplexSupport, 0},
        {"colour device", IsColorDevice, 0},
        {"emulation", GetDefaultEmulation, 0},
        {"font size", GetDefaultFontSize, 0},
        {"print rate", GetPrintRate, 0},
        {"download method", GetDefaultDownloadMethod, 0},
        {"tray of bin 1", [](PrivateDevmode *d) { return GetTrayIndex(d, 1); }, 0},
        {"paper count", [](PrivateDevmode *d) { return (LONG)GetPaperList(d, nullptr, nullptr, nullptr, nullptr, 0); }, 0},
        {"custom limits", [](PrivateDevmode *d) {
             LONG w = 77;
             return GetCustPaperLimits(d, 0, &w, nullptr, nullptr, nullptr, nullptr, nullptr) * 1000 + w;
         }, 77},
        {"layout options", [](PrivateDevmode *d) { return (LONG)GetCfgLayoutOptions(d); }, 0},
        {"binder options", [](PrivateDevmode *d) { return (LONG)GetCfgOneUpBinderOptions(d); }, 0},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(r.read(dm_), r.want) << r.name;
        ExpectReleased(r.name);
    }
}

TEST_F(UiCfg, LanguageEmulationAndFonts)
{
    struct Row {
        const char *name;
        LONG level;
        bool renderer;
        BYTE pitch;
        LONG color, emulation;
    } rows[] = {
        {"PCL XL 2.1", 0x2004, false, 10, 0, 0x0004},
        {"PCL XL 2.1 colour", 0xA004, false, 12, 0x8000, 0x8004},
        {"PCL XL 3.0 with a renderer", 0x1004, true, 8, 0, 0x4004},
        {"colour GDI with a renderer", 0xB008, true, 255, 0x8000, 0xC008},
    };
    for (const Row &r : rows) {
        CfgBuilder b;
        b.RequiredLists().Head().CfgLanguageLevel = r.level;
        b.Head().CfgFontPitch = r.pitch;
        b.Head().CfgThroughput = 31;
        if (r.renderer)
            b.Texts(CFGSECT_ADS_RENDERER, {u"KTVH24RN.DLL"});
        Use(b);
        EXPECT_EQ(IsColorDevice(dm_), r.color) << r.name;
        EXPECT_EQ(GetDefaultEmulation(dm_), r.emulation) << r.name;
        EXPECT_EQ(GetDefaultFontSize(dm_), r.pitch) << r.name;
        EXPECT_EQ(GetPrintRate(dm_), 31) << r.name;
        ExpectReleased(r.name);
    }
    // The print rate reads the attached configuration as it is: a DEVMODE without one gets 0.
    dm_->hCfg = nullptr;
    EXPECT_EQ(GetPrintRate(dm_), 0);
    EXPECT_EQ(GetDefaultFontSize(dm_), 255) << "the others make it current";
}

TEST_F(UiCfg, DefaultFontMappingAndDownloadMethod)
{
    struct Row {
        const char *name;
        std::vector<SHORT> mappings;  // empty: the section has no block
        LONG mappingDefault;
        WORD emulation;
        LONG want;
    } rows[] = {
        {"no list, GDI", {}, 0, 0x0008, 4},
        {"no list, colour GDI", {}, 0, 0x8008, 4},
        {"no list, GDI with a renderer", {}, 0, 0x4008, 4},
        {"no list, colour GDI with a renderer", {}, 0, 0xC008, 4},
        {"no list, PCL XL", {}, 0, 0x0004, 0},
        {"no list, GDI with another bit", {}, 0, 0x0018, 0},
        {"a list: its default entry", {0, 1, 3}, 2, 0x0008, 3},
        {"a list whose default is no entry", {0, 1, 3}, 5, 0x0004, 0},
    };
    for (const Row &r : rows) {
        CfgBuilder b;
        b.RequiredLists();
        if (!r.mappings.empty()) {
            b.Data(CFGSECT_FONTMAP_ID).clear();
            for (SHORT v : r.mappings)
                b.Data(CFGSECT_FONTMAP_ID).insert(b.Data(CFGSECT_FONTMAP_ID).end(), {(BYTE)v, (BYTE)(v >> 8)});
            b.Slot(CFGSECT_FONTMAP_ID, (LONG)r.mappings.size(), 2, (LONG)r.mappings.size() * 2);
            b.Default(CFGSECT_FONTMAP_ID, r.mappingDefault);
        }
        Use(b);
        dm_->wEmulation = r.emulation;
        EXPECT_EQ(GetDefaultFontMapping(dm_), r.want) << r.name;
        ExpectReleased(r.name);
    }
    CfgBuilder none, two;
    Use(none.RequiredLists());
    EXPECT_EQ(GetDefaultDownloadMethod(dm_), 0) << "no download methods";
    Use(two.RequiredLists().Words(CFGSECT_TTDL_ID, {0, 1}).Default(CFGSECT_TTDL_ID, 1));
    EXPECT_EQ(GetDefaultDownloadMethod(dm_), 1);
}

TEST_F(UiCfg, CustomSizeLimitsByKind)
{
    CfgBuilder b;
    b.RequiredLists();
    auto set = [](CustomSizeRecord &r, LONG base, LONG paper) {
        r = {base, base + 1, base + 2, base + 3, base + 4, base + 5, paper, -1, {}, {}};
    };
    set(b.Head().CfgCustomPaper, 100, 1);
    set(b.Head().CfgCustomPrint, 200, 0);
    set(b.Head().CfgCustomCover, 300, -1);  // declared nowhere
    Use(b);
    struct Row {
        const char *name;
        LONG kind;
        std::vector<LONG> want;
    } rows[] = {
        {"paper", 0, {100, 101, 102, 103, 104, 105}},
        {"another kind is the paper", 7, {100, 101, 102, 103, 104, 105}},
        {"print size", 1, {200, 201, 202, 203, 204, 205}},
        {"a cover size not declared", 2, {0, 0, 0, 0, 0, 0}},
    };
    for (const Row &r : rows) {
        std::vector<LONG> v(6, -7);
        EXPECT_TRUE(GetCustPaperLimits(dm_, r.kind, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5])) << r.name;
        EXPECT_EQ(v, r.want) << r.name;
    }
    LONG defLength = 0;
    EXPECT_TRUE(GetCustPaperLimits(dm_, 1, nullptr, nullptr, nullptr, nullptr, nullptr, &defLength));
    EXPECT_EQ(defLength, 205) << "outputs may be NULL";
    ExpectReleased("custom limits");
}

TEST_F(UiCfg, HalftonePatternSizeAndCustomPaperNumber)
{
    struct Row {
        LONG x, y;
        BOOL reduce;
        LONG want;
    } rows[] = {
        {600, 1200, 0, 7}, {300, 300, 1, 3},   {150, 150, 0, 3},   {2400, 2400, 1, 13},
        {2400, 4800, 0, 15}, {2399, 2400, 0, 13}, {1800, 1800, 0, 13}, {1799, 9999, 0, 11},
        {1200, 1200, 0, 11}, {900, 1200, 0, 9},  {899, 900, 0, 7},   {400, 400, 0, 7},
        {399, 600, 0, 5},    {180, 180, 0, 5},   {179, 600, 0, 3},   {150, 150, 1, 1},
    };
    for (const Row &r : rows)
        EXPECT_EQ(PickDefaultHTPatSize(r.x, r.y, r.reduce), r.want) << r.x << " x " << r.y << " reduce " << r.reduce;
    EXPECT_TRUE(IsCustomPaperID(256));
    EXPECT_TRUE(IsCustomPaperID(0x10100)) << "16 bits";
    EXPECT_FALSE(IsCustomPaperID(257));
    EXPECT_FALSE(IsCustomPaperID(0));
}

TEST_F(UiCfg, PaperTrayAndResolutionListsOfTheSample)
{
    dm_->wCustomWidth = 4321;
    dm_->wCustomLength = 6543;
    const LONG n = GetPaperList(dm_, nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_GT(n, 3);
    std::vector<SHORT> ids((size_t)n + 1, -9);
    std::vector<LONG> sizes(2 * (size_t)n + 2, -9);
    std::u16string names((size_t)(n + 1) * PAPERNAME_SLOT, u'x');
    LONG def = -9;
    EXPECT_EQ(GetPaperList(dm_, ids.data(), sizes.data(), &names[0], &def, n), n);
    ExpectReleased("paper list");
    EXPECT_EQ(ids[0], 1) << "Letter";
    EXPECT_EQ(ids[2], 9) << "A4";
    EXPECT_EQ(def, 2) << "A4 is the default";
    EXPECT_EQ(sizes[0], 6120) << "Letter's width, 1/720 inch";
    EXPECT_EQ(sizes[1], 7920);
    EXPECT_EQ(names.substr(0, 10), DdiZ(u"Letter 8.5 x 11 in").substr(0, 10));
    EXPECT_EQ(names.substr(2 * PAPERNAME_SLOT, 16), std::u16string(u"A4 210 x 297 mm") + u'\0');
    EXPECT_EQ(names[PAPERNAME_SLOT - 1], u'\0') << "a slot is zero-filled";
    // The custom paper (its alias too) has the DEVMODE's size.
    bool custom = false;
    for (LONG i = 0; i < n; i++)
        if (ids[(size_t)i] == 256) {
            custom = true;
            EXPECT_EQ(sizes[2 * (size_t)i], 4321) << i;
            EXPECT_EQ(sizes[2 * (size_t)i + 1], 6543) << i;
        }
    EXPECT_TRUE(custom);
    // Nothing is handed over beyond what the outputs hold.
    EXPECT_EQ(ids[(size_t)n], -9);
    EXPECT_EQ(sizes[2 * (size_t)n], -9);
    EXPECT_EQ(names[(size_t)n * PAPERNAME_SLOT], u'x');
    std::vector<SHORT> two(3, -9);
    EXPECT_EQ(GetPaperList(dm_, two.data(), nullptr, nullptr, nullptr, 2), n) << "the count whatever the bound";
    EXPECT_EQ(two, (std::vector<SHORT>{1, 5, -9}));

    // Trays: Auto, Manual, Upper, Lower.
    std::vector<SHORT> bins(5, -9);
    std::u16string binNames(5 * BINNAME_SLOT, u'x');
    EXPECT_EQ(GetBinList(dm_, bins.data(), &binNames[0], &def, 4), 4);
    EXPECT_EQ(def, 0);
    EXPECT_EQ(bins[4], -9);
    EXPECT_EQ(binNames.substr(0, 22), std::u16string(u"Automatically Select") + u'\0' + u'\0');
    EXPECT_EQ(binNames[4 * BINNAME_SLOT], u'x');
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(GetTrayIndex(dm_, bins[(size_t)i]), i) << "tray of bin " << bins[(size_t)i];
    EXPECT_EQ(GetTrayIndex(dm_, 999), 0) << "a bin no tray has: the first tray";

    // Resolutions: 300, 600 (the default) and 1200 dpi.
    std::vector<LONG> res(8, -9);
    EXPECT_EQ(GetResList(dm_, res.data(), nullptr, &def, 3), 3);
    EXPECT_EQ(res, (std::vector<LONG>{300, 300, 600, 600, 1200, 1200, -9, -9}));
    EXPECT_EQ(def, 1);
    ExpectReleased("lists");
}

TEST_F(UiCfg, NameSlotsAreCutWithoutATerminator)
{
    CfgBuilder b;
    b.RequiredLists().Texts(CFGSECT_TRAY_DISPLAY, {u"123456789012345678901234", u"12345678901234567890123"});
    b.Words(CFGSECT_TRAY_ID, {15, 4});
    Use(b);
    std::u16string slots(3 * BINNAME_SLOT, u'x');
    EXPECT_EQ(GetBinList(dm_, nullptr, &slots[0], nullptr, 2), 2);
    EXPECT_EQ(slots.substr(0, BINNAME_SLOT), u"123456789012345678901234") << "24 characters fill the 48 bytes";
    EXPECT_EQ(slots.substr(BINNAME_SLOT, BINNAME_SLOT), std::u16string(u"12345678901234567890123") + u'\0');
    EXPECT_EQ(slots[2 * BINNAME_SLOT], u'x');

    CfgInfo *p = SecureCFGHandle(ghCfg);
    ASSERT_NE(p, nullptr);
    std::vector<BYTE> cut(2 * 6 + 2, 0xEE);
    EXPECT_TRUE(CopySectionToFixedSzBuf(p, CFGSECT_TRAY_DISPLAY, cut.data(), 6));
    EXPECT_EQ(cut, (std::vector<BYTE>{'1', 0, '2', 0, '3', 0, '1', 0, '2', 0, '3', 0, 0xEE, 0xEE}));
    std::vector<BYTE> whole(p->CfgSections[CFGSECT_TRAY_ID].nLength + 1, 0xEE);
    EXPECT_TRUE(CopySectionToBuf(p, CFGSECT_TRAY_ID, whole.data()));
    EXPECT_EQ(whole, (std::vector<BYTE>{15, 0, 4, 0, 0xEE}));
    EXPECT_FALSE(CopySectionToBuf(p, 53, whole.data())) << "no section 53";
    EXPECT_FALSE(CopySectionToBuf(p, -1, whole.data()));
    EXPECT_FALSE(CopySectionToBuf(p, CFGSECT_TRAY_ID, nullptr));
    EXPECT_FALSE(CopySectionToFixedSzBuf(nullptr, CFGSECT_TRAY_ID, whole.data(), 4));
    ReleaseCFGHandle(ghCfg);

    FORM_INFO_1W form = {};
    form.pName = (LPWSTR)u"Letter";
    EXPECT_EQ(FormSupportedOnPrinter(ghCfg, &form), 1);
    form.pName = (LPWSTR)u"Lette";
    EXPECT_EQ(FormSupportedOnPrinter(ghCfg, &form), -1) << "the whole name";
    form.pName = (LPWSTR)u"letter";
    EXPECT_EQ(FormSupportedOnPrinter(ghCfg, &form), -1) << "exactly";
    EXPECT_EQ(FormSupportedOnPrinter(nullptr, &form), -1);
    ExpectReleased("slots");
}

TEST_F(UiCfg, OptionWordsGoToTheirBitsByName)
{
    CfgBuilder b;
    b.RequiredLists();
    LONG *w = b.Head().CfgLayoutOptions;
    w[CFGLAYOUT_SUBPGBINDING] = 1;
    w[CFGLAYOUT_USE270ROT] = 0;
    w[CFGLAYOUT_AUTOROTATE] = 1;
    w[CFGLAYOUT_LOCKORIENT] = 0;
    w[CFGLAYOUT_USEBESTFIT] = 1;
    w[CFGLAYOUT_SCALEDOWNTOFIT] = 0;
    w[CFGLAYOUT_LAYOUTORIENT] = 2;
    b.Head().CfgBinderOptions[CFGBINDER_COVERLOCATION] = 0;
    b.Head().CfgBinderOptions[CFGBINDER_BINDINGEDGE] = 1;
    b.Head().CfgBinderOptions[CFGBINDER_COVERALIGNMENT] = 1;
    Use(b);
    dm_->bLayout = 0x36;          // use270rot, lockorient and bits 4 and 5 set before
    dm_->wSubPageOptions = 0xAB02;  // scale down set, high bits set
    dm_->wBinder = 0x0009;
    EXPECT_TRUE(GetCfgLayoutOptions(dm_));
    EXPECT_EQ(dm_->bLayout, 0x80 | 0x30 | 0x08 | 0x01) << "orientation 2 in bits 6-7, others kept";
    EXPECT_EQ(dm_->wSubPageOptions, 0x0001) << "binding set, scale down cleared, bits 8-15 cleared";
    EXPECT_TRUE(GetCfgOneUpBinderOptions(dm_));
    EXPECT_EQ(dm_->wBinder, 0x0008 | 0x0004 | 0x0002);
    ExpectReleased("options");
    dm_->hCfg = nullptr;
    dm_->bLayout = 0x55;
    EXPECT_FALSE(GetCfgLayoutOptions(dm_)) << "the attached configuration only";
    EXPECT_EQ(dm_->bLayout, 0x55);
}

}  // namespace
