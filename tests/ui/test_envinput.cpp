// The working DEVMODE of an application's DEVMODE: each public field merged by its rule or
// left, what a DEVMODE of another size or version contributes (nothing), the private sections
// of this model's DEVMODE carried over and another's refused, the private fields that follow
// the merged public ones, and the printer-name test.
#include "settings/envhdr.h"
#include "settings/envmem.h"
#include "ui/envdefault.h"
#include "ui/envinput.h"
#include "tests/support/allocsweep.h"
#include "tests/ui/uioemtest.h"

#include <string.h>

namespace {

// The merge model: the test description with two resolutions, two trays, duplex and collate.
const char kMergeLines[] = "*Resolution 600x1200/600 x 1200 dpi: \"1200\"\n*InputSlot Lower/Tray 2: 5\n"
                           "*DuplexDevice: True\n*Collate: True\n";
const char16_t kMerge[] = u"MERGE PRINTER";

// A current public part of 220 bytes with the fields given, in a buffer of exactly its size.
std::vector<BYTE> Public(DWORD fields)
{
    // The buffer ends exactly where dmSize says, with no private bytes behind it, so code that
    // reads past the public part leaves the allocation. Everything but the three header fields is
    // zero, which is why a row that sets a bit also has to set the value.
    std::vector<BYTE> v(220, 0);
    DEVMODEW *d = (DEVMODEW *)v.data();
    d->dmSpecVersion = DM_SPECVERSION;
    d->dmSize = 220;
    d->dmFields = fields;
    return v;
}

// Fixture for a printer that has an alternative for each merged choice: a second resolution and a
// second tray, as well as duplex and collate. Tests get their working DEVMODEs through Work, which
// records each one in devmodes_, so they don't free them; a test that calls ENV_CreateInputDMExt
// itself has to record or free the result.
class EnvInput : public UiOemTest {
protected:
    void SetUp() override
    {
        UiOemTest::SetUp();
        AddModel(kMerge, u"MERGE", kMergeLines);
    }
    // The working DEVMODE of an application's DEVMODE image on the merge printer.
    PrivateDevmode *Work(std::vector<BYTE> *pApp, LONG kind = INPUTDM_FULL, const std::u16string &name = kMerge)
    {
        // The handle is always the merge printer's; only the name passed beside it varies, which
        // lets a test offer a name that doesn't belong to the handle. A null pApp asks for the
        // printer's defaults alone.
        PrivateDevmode *pdm = ENV_CreateInputDMExt(pApp ? (DEVMODEW *)pApp->data() : nullptr, Open(kMerge),
                                                   name.c_str(), kind, nullptr);
        // Null is a legitimate outcome, for instance for a refused printer name, so it goes back
        // to the caller and is not recorded.
        if (pdm)
            devmodes_.push_back(pdm);
        return pdm;
    }
    // The printer's defaults, as a DEVMODE of this model and driver version that an
    // application saved.
    std::vector<BYTE> Saved()
    {
        PrivateDevmode *pdm = Work(nullptr);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and can't be
        // used in a function that returns one. After a failure the empty vector is what stops the
        // caller, at its check of the size.
        EXPECT_NE(pdm, nullptr);
        return pdm ? DmBytes(pdm) : std::vector<BYTE>();
    }
};

TEST_F(EnvInput, EachPublicFieldByItsRule)
{
    PrivateDevmode *def = Work(nullptr);
    ASSERT_NE(def, nullptr);
    // The rows depend on this mask: a field is merged only if the defaults carry its bit too.
    // DM_SCALE and DM_ICMMETHOD are absent from it, so their rows expect no change although the
    // application sets both bit and value.
    ASSERT_EQ(def->dmPublic.dmFields, 0x4901u | DM_PAPERSIZE | DM_FORMNAME | DM_DEFAULTSOURCE | DM_YRESOLUTION |
                                          DM_NUP | DM_DUPLEX | DM_COLLATE);
    // A copy by value: each row applies its change to a fresh copy of this one, so no expectation
    // carries over from one row to the next.
    const PrivateDevmode d0 = *def;
    struct Row {
        const char *name;
        // Goes into the application's dmFields independently of what set writes, so that a row can
        // give a value without its bit.
        DWORD fields;
        std::function<void(DEVMODEW &)> set;
        std::function<void(PrivateDevmode &)> want;  // the defaults with the change; nullptr: none
    } rows[] = {
        {"landscape", DM_ORIENTATION, [](DEVMODEW &a) { a.dmOrientation = 2; },
         [](PrivateDevmode &w) { w.dmPublic.dmOrientation = 2; }},
        {"orientation 3", DM_ORIENTATION, [](DEVMODEW &a) { a.dmOrientation = 3; }, nullptr},
        {"landscape without its bit", 0, [](DEVMODEW &a) { a.dmOrientation = 2; }, nullptr},
        {"5 copies", DM_COPIES, [](DEVMODEW &a) { a.dmCopies = 5; }, [](PrivateDevmode &w) { w.dmPublic.dmCopies = 5; }},
        {"0 copies is 1", DM_COPIES, [](DEVMODEW &a) { a.dmCopies = 0; }, nullptr},
        {"-3 copies is 1", DM_COPIES, [](DEVMODEW &a) { a.dmCopies = -3; }, nullptr},
        {"scale: the defaults do not carry its bit", DM_SCALE, [](DEVMODEW &a) { a.dmScale = 50; }, nullptr},
        {"600 x 1200, listed", DM_PRINTQUALITY | DM_YRESOLUTION,
         [](DEVMODEW &a) { a.dmPrintQuality = 600; a.dmYResolution = 1200; },
         [](PrivateDevmode &w) { w.dmPublic.dmYResolution = 1200; w.iResolution = 1; }},
        {"600 x 1200 with the y bit alone", DM_YRESOLUTION,
         [](DEVMODEW &a) { a.dmPrintQuality = 600; a.dmYResolution = 1200; },
         [](PrivateDevmode &w) { w.dmPublic.dmYResolution = 1200; w.iResolution = 1; }},
        {"1200 x 600, not listed", DM_PRINTQUALITY | DM_YRESOLUTION,
         [](DEVMODEW &a) { a.dmPrintQuality = 1200; a.dmYResolution = 600; }, nullptr},
        {"a draft quality (negative)", DM_PRINTQUALITY, [](DEVMODEW &a) { a.dmPrintQuality = -2; a.dmYResolution = 600; },
         nullptr},
        {"TrueType substitution", DM_TTOPTION, [](DEVMODEW &a) { a.dmTTOption = 3; },
         [](PrivateDevmode &w) { w.dmPublic.dmTTOption = 3; }},
        {"TrueType option 5", DM_TTOPTION, [](DEVMODEW &a) { a.dmTTOption = 5; }, nullptr},
        {"duplex 2", DM_DUPLEX, [](DEVMODEW &a) { a.dmDuplex = 2; }, [](PrivateDevmode &w) { w.dmPublic.dmDuplex = 2; }},
        {"duplex 7 is simplex", DM_DUPLEX, [](DEVMODEW &a) { a.dmDuplex = 7; }, nullptr},
        {"collate off", DM_COLLATE, [](DEVMODEW &a) { a.dmCollate = 0; }, [](PrivateDevmode &w) { w.dmPublic.dmCollate = 0; }},
        {"collate 2", DM_COLLATE, [](DEVMODEW &a) { a.dmCollate = 2; }, nullptr},
        {"A4", DM_PAPERSIZE, [](DEVMODEW &a) { a.dmPaperSize = 9; },
         [](PrivateDevmode &w) { w.dmPublic.dmPaperSize = 9; w.iPaper = 1; }},
        {"a paper the printer lacks", DM_PAPERSIZE, [](DEVMODEW &a) { a.dmPaperSize = 5; }, nullptr},
        {"the lower tray's bin", DM_DEFAULTSOURCE, [](DEVMODEW &a) { a.dmDefaultSource = 2; },
         [](PrivateDevmode &w) { w.dmPublic.dmDefaultSource = 2; w.iTray = 1; }},
        {"a bin the printer lacks", DM_DEFAULTSOURCE, [](DEVMODEW &a) { a.dmDefaultSource = 7; }, nullptr},
        {"monochrome", DM_COLOR, [](DEVMODEW &a) { a.dmColor = 1; }, [](PrivateDevmode &w) { w.dmPublic.dmColor = 1; }},
        {"colour 3", DM_COLOR, [](DEVMODEW &a) { a.dmColor = 3; }, nullptr},
        {"form A4", DM_FORMNAME, [](DEVMODEW &a) { memcpy(a.dmFormName, u"A4", 6); },
         [](PrivateDevmode &w) { memset(w.dmPublic.dmFormName, 0, 64); memcpy(w.dmPublic.dmFormName, u"A4", 6); }},
        {"form Let, the start of a paper's name", DM_FORMNAME, [](DEVMODEW &a) { memcpy(a.dmFormName, u"Let", 8); },
         [](PrivateDevmode &w) { memset(w.dmPublic.dmFormName, 0, 64); memcpy(w.dmPublic.dmFormName, u"Let", 8); }},
        {"form Legal", DM_FORMNAME, [](DEVMODEW &a) { memcpy(a.dmFormName, u"Legal", 12); }, nullptr},
        {"a form name filling its field without a terminator", DM_FORMNAME,
         [](DEVMODEW &a) { for (int i = 0; i < 32; i++) a.dmFormName[i] = u'A'; }, nullptr},
        {"2 pages per sheet", DM_NUP, [](DEVMODEW &a) { a.dmNup = 2; }, [](PrivateDevmode &w) { w.dmPublic.dmNup = 2; }},
        {"4 pages per sheet", DM_NUP, [](DEVMODEW &a) { a.dmNup = 4; }, nullptr},
        {"ICM: the defaults of a monochrome printer do not carry its bit", DM_ICMMETHOD,
         [](DEVMODEW &a) { a.dmICMMethod = 2; }, nullptr},
    };
    for (const Row &r : rows) {
        std::vector<BYTE> app = Public(r.fields);
        r.set(*(DEVMODEW *)app.data());
        PrivateDevmode *pdm = Work(&app);
        // A value that is refused must not fail the call; the default takes its place and a
        // DEVMODE is still made.
        ASSERT_NE(pdm, nullptr) << r.name;
        PrivateDevmode want = d0;
        if (r.want)
            r.want(want);
        // All 220 bytes count, including dmFields and what follows a name's terminator. That is
        // why the form rows clear the whole 64-byte name before they copy: "A4" writes only 6
        // bytes, two characters and the terminator, and the rest of the default name would
        // otherwise remain in the expectation.
        EXPECT_EQ(memcmp(&pdm->dmPublic, &want.dmPublic, 220), 0) << r.name;
        // The indexes lie outside the public part, so the comparison above doesn't see them. They
        // must move with the public fields: paper 9 gives iPaper 1, bin 2 gives iTray 1, and 600 x
        // 1200 gives iResolution 1.
        EXPECT_EQ(pdm->iResolution, want.iResolution) << r.name;
        EXPECT_EQ(pdm->iPaper, want.iPaper) << r.name;
        EXPECT_EQ(pdm->iTray, want.iTray) << r.name;
        // The merge changes fields after the defaults were made, so the checksums have to be right
        // for the final contents.
        EXPECT_TRUE(ENV_ValidateChkSums(pdm)) << r.name;
    }
    // The copies are mended in the application's own DEVMODE too.
    std::vector<BYTE> app = Public(DM_COPIES);
    // Work passes the vector's own bytes, not a copy, so the 0 copies left by Public can be seen
    // to become 1 here.
    ASSERT_NE(Work(&app), nullptr);
    EXPECT_EQ(((DEVMODEW *)app.data())->dmCopies, 1);
}

TEST_F(EnvInput, ACustomPaperAndThePaperSizeFields)
{
    // A printer whose default is the custom paper: its defaults carry the size bits.
    AddModel(u"CUSTOM PRINTER", u"CUST",
             "*PageSize UserSize/User Size: \"256\"\n*PaperDimension UserSize: \"612 792\"\n"
             "*ImageableArea UserSize: \"12 12 600 780\"\n*CustomPageSize Custom/Custom: \"216 360 612 1008\"\n"
             "*DefaultCustomPageSize: \"612 792\"\n*CustomPageAlias: UserSize\n*DefaultPageSize: Custom\n");
    // Does what Work does, for the custom-paper printer, since Work always opens the merge
    // printer. The buffer comes by reference and is reused, so values set for one call are still
    // there in the next unless they are overwritten.
    auto work = [&](std::vector<BYTE> &app) {
        PrivateDevmode *pdm = ENV_CreateInputDMExt((DEVMODEW *)app.data(), Open(u"CUSTOM PRINTER"),
                                                   u"CUSTOM PRINTER", INPUTDM_FULL, nullptr);
        if (pdm)
            devmodes_.push_back(pdm);
        return pdm;
    };
    // The width bit is set and the length bit is not, so the two dimensions must part ways even
    // though both values are filled in below.
    std::vector<BYTE> app = Public(DM_PAPERSIZE | DM_PAPERWIDTH);
    DEVMODEW *a = (DEVMODEW *)app.data();
    a->dmPaperSize = 5;  // not listed
    a->dmPaperWidth = 1500;
    a->dmPaperLength = 2500;
    PrivateDevmode *pdm = work(app);
    ASSERT_NE(pdm, nullptr);
    EXPECT_EQ(pdm->dmPublic.dmPaperSize, 256) << "the default paper stays";
    EXPECT_EQ(pdm->dmPublic.dmPaperWidth, 1500) << "its width still copied";
    // The default length is 792 points, which is 11 inches or 279.4 mm, and DEVMODE sizes are in
    // tenths of a millimetre: 2794.
    EXPECT_EQ(pdm->dmPublic.dmPaperLength, 2794) << "its length not: no DM_PAPERLENGTH in the application's";

    // Both size bits are dropped while 1500 and 2500 stay in the buffer. Choosing paper 256 must
    // be enough to bring them in.
    a->dmFields = DM_PAPERSIZE;
    a->dmPaperSize = 256;
    pdm = work(app);
    ASSERT_NE(pdm, nullptr);
    EXPECT_EQ(pdm->dmPublic.dmPaperWidth, 1500) << "the custom paper brings both, bits or not";
    EXPECT_EQ(pdm->dmPublic.dmPaperLength, 2500);

    a->dmPaperSize = 1;  // Letter, listed
    pdm = work(app);
    ASSERT_NE(pdm, nullptr);
    EXPECT_EQ(pdm->dmPublic.dmPaperSize, 1);
    EXPECT_EQ(pdm->iPaper, 0);
    // The buffer still holds 1500, but a listed paper doesn't pull the dimensions along as the
    // custom one does. 2159 is the default width: 612 points, 8.5 inches, 215.9 mm.
    EXPECT_EQ(pdm->dmPublic.dmPaperWidth, 2159) << "no size bits: the defaults' size stays";
}

TEST_F(EnvInput, ADevmodeThatIsNotCurrentContributesNothing)
{
    PrivateDevmode *def = Work(nullptr);
    ASSERT_NE(def, nullptr);
    // The run-time section (604 to 687) is this working DEVMODE's own.
    auto lasting = [](const PrivateDevmode *p) {
        // Clears 604 up to but not including 688, where the plug-in data begins, so that two
        // images made by separate calls can be compared byte for byte. The size test keeps the
        // fill inside a shorter image.
        std::vector<BYTE> b = DmBytes(p);
        if (b.size() >= 688)
            std::fill(b.begin() + 604, b.begin() + 688, 0);
        return b;
    };
    const std::vector<BYTE> d0 = lasting(def);
    struct Row {
        const char *name;
        // Size and version must both be the current ones: one row has 220 bytes with the wrong
        // version, another has version 0x401 with the wrong size.
        WORD size, version;
        DWORD extra;
    } rows[] = {
        {"an older public part of 212 bytes", 212, 0x400, 0},
        {"an NT 3.51 one of 188 bytes", 188, 0x320, 40},
        {"220 bytes that say version 0x400", 220, 0x400, 0},
        {"a larger public part", 240, 0x401, 0},
        {"a public part too short for its own fields", 20, 0x401, 100},
    };
    for (const Row &r : rows) {
        // The last row says its public part is 20 bytes, which ends inside the device name. Its
        // 100 extra bytes make the buffer 120 long, so the writes below, up to dmCopies at offset
        // 86, still land inside it.
        std::vector<BYTE> app((size_t)r.size + r.extra, 0);
        DEVMODEW *a = (DEVMODEW *)app.data();
        a->dmSize = r.size;
        a->dmSpecVersion = r.version;
        a->dmDriverExtra = (WORD)r.extra;
        // Landscape would change the result and 0 copies would be mended to 1 if the DEVMODE were
        // current, so either would show that it had been used.
        a->dmFields = DM_ORIENTATION | DM_COPIES;
        a->dmOrientation = 2;
        a->dmCopies = 0;
        PrivateDevmode *pdm = Work(&app);
        ASSERT_NE(pdm, nullptr) << r.name;
        // The whole image is compared, not just the public part, so nothing may leak into the
        // private sections either.
        EXPECT_EQ(lasting(pdm), d0) << r.name;
        EXPECT_EQ(a->dmCopies, 0) << r.name << ": not even mended";
        // The public merge is also called on its own, because the DEVMODE made above shows only
        // that nothing changed; here the refusal itself is reported, as false.
        MergeDependencies deps = {-1, -1};
        EXPECT_FALSE(ENV_MergePublicDM(a, pdm, deps)) << r.name;
    }
}

TEST_F(EnvInput, ThisModelsPrivateSectionsAndPluginDataComeAlong)
{
    std::vector<BYTE> saved = Saved();
    // 688 bytes up to the plug-in data and 16 bytes of it. The offsets used below rest on this
    // size.
    ASSERT_EQ(saved.size(), 704u);
    // A typed view of the bytes in saved, so writing through s edits the image that the rows copy.
    PrivateDevmode *s = DmView(saved);
    s->dmPublic.dmOrientation = 2;
    s->wZoom = 77;              // section 0
    s->bLayout = 0x40;          // section 1
    s->awCustWidth[1] = 1234;   // section 2
    s->hPrinter = (HANDLE)0x1111;  // section 3: never taken
    s->hSession = (HANDLE)0x2222;  // a reference in section 0
    s->dmPublic.dmPaperSize = 9;
    s->iPaper = 0;                 // inconsistent: mended from dmPaperSize
    for (int i = 0; i < 16; i++)
        saved[688 + (size_t)i] = (BYTE)(0xA0 + i);
    // Comes after the last edit, since a section whose checksum doesn't match is refused and the
    // rows would then fail for the wrong reason.
    DmSetChkSums(saved);

    struct Row {
        const char *name;
        std::function<void(std::vector<BYTE> &)> change;
        LONG kind;
        // sections stands for the settings in sections 0 to 2, plugin for the 16 bytes at 688.
        // They are separate because the plug-in data can be refused while the other sections are
        // taken.
        bool sections, plugin;
    } rows[] = {
        {"this model and driver version", nullptr, INPUTDM_FULL, true, true},
        {"the public merge only", nullptr, INPUTDM_PUBLIC, false, false},
        {"another model", [](std::vector<BYTE> &i) { memcpy(DmView(i)->szModelName, "KTV Other 9", 12); DmSetChkSums(i); },
         INPUTDM_FULL, false, false},
        {"another driver version", [](std::vector<BYTE> &i) { DmView(i)->dmPublic.dmDriverVersion = 0x0420; DmSetChkSums(i); },
         INPUTDM_FULL, false, false},
        {"a wrong header checksum", [](std::vector<BYTE> &i) { i[420] ^= 1; }, INPUTDM_FULL, false, false},
        {"a wrong checksum of the plug-in data's section: the other sections without it",
         [](std::vector<BYTE> &i) { i[672 + 8] ^= 1; }, INPUTDM_FULL, true, false},
        {"less plug-in data than the printer's", [](std::vector<BYTE> &i) {
             // Count, section size, total (688 + 8 = 696) and checksums all agree with each other,
             // so the image is refused its plug-in data only because 8 bytes are fewer than the
             // printer's 16.
             DmView(i)->cbCustData = 8;
             DmView(i)->hdrTerminal.sDataSize = 8;
             DmSetTotal(i, 696);
             DmSetChkSums(i);
         }, INPUTDM_FULL, true, false},
    };
    for (const Row &r : rows) {
        // Each row damages its own copy. The rows that flip a bit leave the checksums as they
        // were; the others recompute them, so that only the intended difference is left.
        std::vector<BYTE> app = saved;
        if (r.change)
            r.change(app);
        TP_Reset();
        PrivateDevmode *pdm = Work(&app, r.kind);
        ASSERT_NE(pdm, nullptr) << r.name;
        EXPECT_EQ(pdm->dmPublic.dmOrientation, 2) << r.name << ": public fields always";
        // Compared as truth values, so the check works both ways: 77 must arrive when the sections
        // are accepted and must not when they are refused.
        EXPECT_EQ(pdm->wZoom == 77, r.sections) << r.name;
        EXPECT_EQ(pdm->bLayout == 0x40, r.sections) << r.name;
        EXPECT_EQ(pdm->awCustWidth[1] == 1234, r.sections) << r.name;
        EXPECT_EQ(((BYTE *)pdm)[688] == 0xA0, r.plugin) << r.name;
        EXPECT_EQ(pdm->hSession, nullptr) << r.name << ": the application's references are not ours";
        EXPECT_NE(pdm->hPrinter, (HANDLE)0x1111) << r.name;
        // The pointer must lead into the new DEVMODE itself, not to the application's buffer,
        // which has its own lifetime.
        EXPECT_EQ(pdm->pCustData, (BYTE *)pdm + 688) << r.name;
        // The saved image pairs paper 9 with index 0. A full merge looks the paper up again and
        // gets 1, even where the private sections were refused; INPUTDM_PUBLIC leaves the index at
        // 0.
        EXPECT_EQ(pdm->iPaper, r.kind == INPUTDM_FULL ? 1 : 0) << r.name << ": the paper index follows the merged paper";
        EXPECT_TRUE(ENV_ValidateChkSums(pdm)) << r.name;
        // The size is the printer's own, even for the application image of 696 bytes.
        EXPECT_EQ(ENV_DevmodeTotal(pdm), 704u) << r.name;
    }
}

TEST_F(EnvInput, ThePrinterNameMustBeTheDefaultsOrTheirModels)
{
    std::vector<BYTE> app = Public(DM_ORIENTATION);
    struct Row {
        const char *name;
        std::u16string printer;
        // Whether a DEVMODE is made at all. The printer's name matches in any case, the model's
        // only exactly, and a name that merely begins the same is refused.
        bool made;
    } rows[] = {
        {"the printer's name", kMerge, true},
        {"in other letters", u"merge Printer", true},
        {"the model's name", u"KTV Corvan 16", true},
        {"the model's name in other letters", u"KTV CORVAN 16", false},
        {"a longer name", u"MERGE PRINTER 2", false},
        {"a shorter name", u"MERGE", false},
    };
    for (const Row &r : rows)
        EXPECT_EQ(Work(&app, INPUTDM_FULL, r.printer) != nullptr, r.made) << r.name;
    // With no application DEVMODE the name isn't tested, so even a foreign one succeeds.
    EXPECT_NE(Work(nullptr, INPUTDM_FULL, u"anything"), nullptr) << "without an application DEVMODE: the defaults";

    // A long printer name is the long-name block's.
    const std::u16string longName = u"A printer whose name is longer than a DEVMODE holds";
    AddModel(longName, u"LONG", "");
    // Called directly because Work would open the merge printer. The name has 51 characters, while
    // dmDeviceName has room for 31 and a terminator.
    PrivateDevmode *pdm = ENV_CreateInputDMExt((DEVMODEW *)app.data(), Open(longName), longName.c_str(),
                                               INPUTDM_FULL, nullptr);
    ASSERT_NE(pdm, nullptr);
    devmodes_.push_back(pdm);
    EXPECT_TRUE(ENV_ValidDeviceName(pdm, longName.c_str()));
    // Accepting the first 31 characters would let two printers whose long names start alike pass
    // for each other.
    EXPECT_FALSE(ENV_ValidDeviceName(pdm, longName.substr(0, 31).c_str())) << "not the cut name";
    EXPECT_FALSE(ENV_ValidDeviceName(nullptr, longName.c_str()));
    EXPECT_FALSE(ENV_ValidDeviceName(pdm, nullptr));
}

TEST_F(EnvInput, VersionsOfPublicParts)
{
    struct Row {
        // A known size decides the version whatever dmSpecVersion says: 188 gives 0x320, 212 gives
        // 0x400 and 220 gives 0x401. For another size the stated version is returned, so 100 bytes
        // with 0x377 stay 0x377.
        WORD size, spec, want;
    } rows[] = {{188, 0x401, 0x320}, {212, 0x401, 0x400}, {212, 0x320, 0x400}, {220, 0x123, 0x401},
                {100, 0x377, 0x377}, {240, 0x500, 0x500}};
    for (const Row &r : rows) {
        DEVMODEW d = {};
        d.dmSize = r.size;
        d.dmSpecVersion = r.spec;
        EXPECT_EQ(CheckDevmodeVersion(&d), r.want) << r.size;
    }
    EXPECT_EQ(CheckDevmodeVersion(nullptr), 0);
}

// Each allocation failing in turn while the configuration stays loaded: no working DEVMODE, or
// one with every field asked for; never the defaults' paper, resolution or tray in their place
// because a list to check them against could not be had.
TEST_F(EnvInput, AListThatCannotBeHadFailsTheMerge)
{
    ASSERT_NE(Work(nullptr), nullptr);  // the defaults stored, the configuration loaded
    std::vector<BYTE> app = Public(DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY | DM_YRESOLUTION |
                                   DM_DEFAULTSOURCE);
    DEVMODEW *a = (DEVMODEW *)app.data();
    // Every value here differs from the default, so falling back to a default in silence would
    // show in the checks below.
    a->dmOrientation = DMORIENT_LANDSCAPE;
    a->dmPaperSize = 9;  // A4
    a->dmPrintQuality = 600;
    a->dmYResolution = 1200;
    a->dmDefaultSource = 2;  // the lower tray
    // Opened ahead of the sweep, so that the failing allocations are those of the merge and not of
    // opening the printer.
    HANDLE h = Open(kMerge);
    AllocSweep sweep;
    int cRefused = 0;
    while (sweep.Next()) {
        const LONG live = PLAT_GlobalLiveBlocks();
        // Not through Work, which would keep the DEVMODE in devmodes_; its block would then still
        // be live at the count below.
        PrivateDevmode *pdm = (PrivateDevmode *)sweep.Run(
            [&] { return ENV_CreateInputDMExt(a, h, kMerge, INPUTDM_FULL, nullptr); });
        if (pdm) {
            EXPECT_EQ(pdm->dmPublic.dmOrientation, DMORIENT_LANDSCAPE) << "allocation " << sweep.K();
            EXPECT_EQ(pdm->dmPublic.dmPaperSize, 9) << "allocation " << sweep.K();
            EXPECT_EQ(pdm->dmPublic.dmYResolution, 1200) << "allocation " << sweep.K();
            EXPECT_EQ(pdm->dmPublic.dmDefaultSource, 2) << "allocation " << sweep.K();
            ENV_FreeDevmode(pdm);
        } else {
            // Null is acceptable only in a round where an allocation really failed, and it has to
            // report the lack of memory as its error.
            EXPECT_TRUE(sweep.Failed());
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY) << "allocation " << sweep.K();
            cRefused++;
        }
        // Holds on both paths: a DEVMODE that was made has been freed above, and a refused call
        // must have released all it had allocated before the failure.
        EXPECT_EQ(PLAT_GlobalLiveBlocks(), live) << "allocation " << sweep.K();
    }
    // Keeps the test from passing emptily: the paper, resolution and tray lists must each have
    // caused a refusal when they could not be allocated.
    EXPECT_GE(cRefused, 3) << "the three lists among them";
}

}  // namespace
