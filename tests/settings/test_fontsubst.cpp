// The font substitution table: the device faces of each resident font group, the table built
// on first use (default matching stored when nothing is stored yet, stored pairs otherwise),
// the editing session of the settings interface, what is stored in the INI file and the
// printer data (read back by a second process and by the reader the graphics module uses),
// and stored entries that come damaged from outside.
#include "settings/cfginfo.h"
#include "settings/drvlib.h"
#include "settings/fsexport.h"
#include "settings/fstable.h"
#include "platform/kernel/plat_profile.h"
#include "platform/kernel/plat_setup.h"
#include "tests/platform/spooltest.h"
#include "tests/settings/test_ddisupport.h"
#include "tests/support/allocsweep.h"

#include <string>
#include <vector>

namespace {

typedef WCHAR Slot[FS_FACESIZE];

class FontSubst : public DdiTest {
protected:
    void SetUp() override
    {
        DdiTest::SetUp();
        hFontSubs = nullptr;
        SetRomFonts(45);
        for (const char16_t *v : {u"Arial (TrueType)", u"Times New Roman (TrueType)",
                                  u"Verdana (TrueType)", u"Courier New & Courier (TrueType)",
                                  u"Some Sans (OpenType)"})
            AddFont(v);
    }
    void TearDown() override
    {
        if (dm_ && dm_->bFontSubOpen)
            DDICloseFontSubstitutions(dm_, FSC_DROP);
        FreeFontSubTable(dm_);
        for (const std::u16string &v : fonts_)
            PLAT_RegSetFontValue(v.c_str(), nullptr);
        DdiTest::TearDown();
    }
    void AddFont(const std::u16string &value)
    {
        ASSERT_TRUE(PLAT_RegSetFontValue(value.c_str(), u"x.ttf"));
        fonts_.push_back(value);
    }
    void SetRomFonts(LONG n)
    {
        // The loaded configuration describes the DEVMODE's model, so it stays current.
        CfgInfo *p = SecureCFGHandle(ghCfg);
        ASSERT_NE(p, nullptr);
        p->CfgNumPrinterFonts = n;
        EXPECT_TRUE(SetCfgModel(p));
        ReleaseCFGHandle(ghCfg);
    }
    // The INI file's value of a key of "SubFonts", "" when missing.
    std::u16string IniPair(const char16_t *host)
    {
        WCHAR buf[64];
        DRVINI_GetDevProfileString(&dm_->dmPublic, u"SubFonts", host, u"", buf, 64);
        return buf;
    }
    LONG IniCount() { return DRVINI_GetDevProfileInt(&dm_->dmPublic, u"SubFontCount", u"Count", -1); }
    // The host faces of the session with their device faces ("" for none), "host=device;".
    std::u16string SessionPairs()
    {
        std::u16string s;
        for (LONG i = 0; i < dm_->cFontSubHostFaces; ++i) {
            WCHAR out[FS_FACESIZE] = u"?";
            const Slot *hosts = (const Slot *)dm_->pFontSubHostNames;
            DDIGetSubstitutionFont(dm_, hosts[i], out);
            s += std::u16string(hosts[i]) + u"=" + out + u";";
        }
        return s;
    }
    std::vector<std::u16string> fonts_;
};

TEST_F(FontSubst, DeviceFacesOfEachGroup)
{
    struct Row {
        const char *name;
        LONG romFonts, group, count;
        const char16_t *first, *last;
    } rows[] = {
        {"12 fonts: group 1", 12, 1, 3, u"Courier", u"Univers"},
        {"45 fonts: group 2", 45, 2, 17, u"Courier", u"Wingdings"},
        {"80 fonts: group 3", 80, 3, 30, u"Courier", u"CourierPS"},
        {"4 fonts: no group", 4, 0, 0, nullptr, nullptr},
        {"44 fonts: no group", 44, 0, 0, nullptr, nullptr},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(FS_BaseFontGroup(r.romFonts), r.group) << r.name;
        Slot faces[40] = {};
        EXPECT_EQ(FS_DeviceFaces(r.group, faces, 40), r.count) << r.name;
        if (r.count) {
            EXPECT_EQ(std::u16string(faces[0]), r.first) << r.name;
            EXPECT_EQ(std::u16string(faces[r.count - 1]), r.last) << r.name;
        }
    }
}

TEST_F(FontSubst, NameMatch)
{
    const std::u16string k32(32, u'A');
    const std::u16string k32Longer = k32 + u"BC";
    struct Row {
        const char *name;
        std::u16string face, candidate;
        BOOL want;
    } rows[] = {
        {"equal", u"Arial", u"Arial", TRUE},
        {"case ignored", u"arial", u"ARIAL", TRUE},
        {"longer candidate", u"Arial", u"Arial Narrow", FALSE},
        {"shorter candidate", u"Arial Narrow", u"Arial", FALSE},
        {"32 characters begin a longer candidate", k32, k32Longer, TRUE},
        {"empty face", u"", u"Arial", FALSE},
    };
    for (const Row &r : rows)
        EXPECT_EQ(FS_NamesMatch(r.face.c_str(), r.candidate.c_str()), r.want) << r.name;
}

TEST_F(FontSubst, FirstUseMatchesByNameAndStoresThePairs)
{
    ASSERT_NE(LoadFontSubTable(dm_), nullptr);
    EXPECT_EQ(dm_->hFontSubTable, hFontSubs);
    // Host faces sorted, OpenType left out, a collection's names each a face.
    Slot hosts[8] = {};
    LONG idx[8] = {};
    ASSERT_EQ(GetHostFontList(dm_, hosts, idx), 5);
    const char16_t *want[] = {u"Arial", u"Courier", u"Courier New", u"Times New Roman", u"Verdana"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(std::u16string(hosts[i]), want[i]) << i;
    EXPECT_EQ(IniCount(), 3);
    EXPECT_EQ(IniPair(u"Arial"), u"Arial");
    EXPECT_EQ(IniPair(u"Times New Roman"), u"Times New Roman");
    EXPECT_EQ(IniPair(u"Courier"), u"Courier");
    EXPECT_EQ(IniPair(u"Verdana"), u"");

    DWORD type = 0, cb = 0;
    BYTE *pv = (BYTE *)DRVLIB_GetPrinterData(hPrinter_, u"TTSubstTable", &type, &cb);
    ASSERT_NE(pv, nullptr);
    EXPECT_EQ(type, REG_BINARY);
    ASSERT_EQ(cb, 3u * 128);
    const FSSubstRecord *rec = (const FSSubstRecord *)pv;
    EXPECT_EQ(std::u16string(rec[0].szHost), u"Arial");
    EXPECT_EQ(std::u16string(rec[1].szDevice), u"Courier");
    EXPECT_EQ(std::u16string(rec[2].szHost), u"Times New Roman");
    // Zero-padded to the end of each slot.
    for (int i = 5; i < FS_FACESIZE; ++i)
        EXPECT_EQ(rec[0].szHost[i], 0) << i;
    DRVLIB_FreeBlock(pv);
}

TEST_F(FontSubst, StoredPairsOfTheIniFile)
{
    struct Row {
        const char *name;
        const char16_t *count;
        std::vector<std::pair<const char16_t *, const char16_t *>> pairs;
        std::u16string want;
    } rows[] = {
        {"count 0: nothing substituted, no default matching", u"0", {{u"Arial", u"Arial"}},
         u"Arial=;Courier=;Courier New=;Times New Roman=;Verdana=;"},
        {"stored pairs, case ignored", u"2", {{u"verdana", u"UNIVERS"}, {u"Arial", u"CG Omega"}},
         u"Arial=CG Omega;Courier=;Courier New=;Times New Roman=;Verdana=Univers;"},
        {"only the first Count keys", u"1", {{u"Arial", u"Coronet"}, {u"Verdana", u"Univers"}},
         u"Arial=Coronet;Courier=;Courier New=;Times New Roman=;Verdana=;"},
        {"a device face the printer lacks, an uninstalled host face", u"2",
         {{u"Arial", u"Helvetica"}, {u"Gone Face", u"Courier"}},
         u"Arial=;Courier=;Courier New=;Times New Roman=;Verdana=;"},
        {"a key too long for a face", u"2",
         {{u"Verdana With A Name Longer Than Any Slot", u"Courier"}, {u"Arial", u"Arial"}},
         u"Arial=Arial;Courier=;Courier New=;Times New Roman=;Verdana=;"},
        {"a damaged count", u"2000000000", {{u"Arial", u"Symbol"}},
         u"Arial=Symbol;Courier=;Courier New=;Times New Roman=;Verdana=;"},
    };
    for (const Row &r : rows) {
        FreeFontSubTable(dm_);
        DRVINI_PutDevProfileString(&dm_->dmPublic, u"SubFonts", nullptr, nullptr);
        DRVINI_PutDevProfileString(&dm_->dmPublic, u"SubFontCount", u"Count", r.count);
        for (auto &p : r.pairs)
            DRVINI_PutDevProfileString(&dm_->dmPublic, u"SubFonts", p.first, p.second);
        ASSERT_EQ(DDIOpenFontSubstitutions(dm_), FSR_DONE) << r.name;
        EXPECT_EQ(SessionPairs(), r.want) << r.name;
        EXPECT_EQ(DDICloseFontSubstitutions(dm_, FSC_DROP), FSR_DONE) << r.name;
    }
}

TEST_F(FontSubst, NoTable)
{
    struct Row {
        const char *name;
        LONG romFonts;
        BYTE mapping;
        bool fonts;
    } rows[] = {
        {"no resident group", 4, 0, true},
        {"font mapping suppress", 45, 4, true},
        {"no TrueType face", 45, 0, false},
    };
    for (const Row &r : rows) {
        FreeFontSubTable(dm_);
        SetRomFonts(r.romFonts);
        dm_->bFontMapping = r.mapping;
        if (!r.fonts)
            for (const std::u16string &v : fonts_)
                PLAT_RegSetFontValue(v.c_str(), nullptr);
        EXPECT_EQ(LoadFontSubTable(dm_), nullptr) << r.name;
        EXPECT_EQ(dm_->hFontSubTable, nullptr) << r.name;
        EXPECT_EQ(DDIOpenFontSubstitutions(dm_), FSR_NO_NAMES) << r.name;
        EXPECT_EQ(dm_->bFontSubOpen, 0) << r.name;
        EXPECT_EQ(dm_->pFontSubIndex, nullptr) << r.name;
    }
}

TEST_F(FontSubst, SessionResults)
{
    PrivateDevmode *none = nullptr;
    std::vector<BYTE> shortDm(200);
    EXPECT_EQ(DDIOpenFontSubstitutions(none), FSR_BAD_DEVMODE);
    EXPECT_EQ(DDIOpenFontSubstitutions((PrivateDevmode *)shortDm.data()), FSR_BAD_DEVMODE);
    EXPECT_EQ(DDISetDefaultFontSubstitution(none), FSR_BAD_DEVMODE);
    WCHAR out[FS_FACESIZE];
    EXPECT_EQ(DDIGetSubstitutionFont(dm_, u"Arial", out), FSR_NOT_OPEN);
    EXPECT_EQ(DDICloseFontSubstitutions(dm_, FSC_DROP), FSR_NOT_OPEN);
    ASSERT_EQ(DDIOpenFontSubstitutions(dm_), FSR_DONE);
    EXPECT_EQ(DDIOpenFontSubstitutions(dm_), FSR_ALREADY_OPEN);
    EXPECT_EQ(dm_->cFontSubDevFaces, 17);
    EXPECT_EQ(dm_->cFontSubHostFaces, 5);

    const std::u16string k40(40, u'x');
    struct Row {
        const char *name;
        std::function<LONG()> call;
        LONG want;
        const char16_t *arialAfter;
    } rows[] = {
        {"get a substituted face", [&] { return DDIGetSubstitutionFont(dm_, u"arial", out); }, FSR_DONE, u"Arial"},
        {"get without output", [&] { return DDIGetSubstitutionFont(dm_, u"Arial", nullptr); },
         FSR_BAD_DEVICE_FACE, u"Arial"},
        {"get an empty host face", [&] { return DDIGetSubstitutionFont(dm_, u"", out); }, FSR_BAD_HOST_FACE,
         u"Arial"},
        {"get an unknown host face", [&] { return DDIGetSubstitutionFont(dm_, u"Arial Narrow", out); },
         FSR_BAD_HOST_FACE, u"Arial"},
        {"set a device face", [&] { return DDISetSubstitutionFont(dm_, u"Arial", u"univers"); }, FSR_DONE,
         u"Univers"},
        {"set an empty device face", [&] { return DDISetSubstitutionFont(dm_, u"Arial", u""); },
         FSR_BAD_DEVICE_FACE, u"Univers"},
        {"set a device face the printer lacks", [&] { return DDISetSubstitutionFont(dm_, u"Arial", u"Helvetica"); },
         FSR_BAD_DEVICE_FACE, u"Univers"},
        {"set an unknown host face", [&] { return DDISetSubstitutionFont(dm_, u"Gone", u"Courier"); },
         FSR_BAD_HOST_FACE, u"Univers"},
        {"set a host face too long for a slot", [&] { return DDISetSubstitutionFont(dm_, k40.c_str(), u"Courier"); },
         FSR_BAD_HOST_FACE, u"Univers"},
        {"remove the substitution", [&] { return DDISetSubstitutionFont(dm_, u"Arial", nullptr); }, FSR_DONE, u""},
        {"get an unsubstituted face", [&] { return DDIGetSubstitutionFont(dm_, u"Arial", out); },
         FSR_NOT_SUBSTITUTED, u""},
        {"unknown list type", [&] { return DDIGetSubstitutionFontList(dm_, 5, nullptr, nullptr, nullptr, nullptr, nullptr); },
         FSR_BAD_LIST_TYPE, u""},
        {"host count without output", [&] { return DDIGetSubstitutionFontList(dm_, 1, nullptr, nullptr, nullptr, nullptr, nullptr); },
         FSR_NO_HOST_COUNT, u""},
        {"device count without output", [&] { return DDIGetSubstitutionFontList(dm_, 2, nullptr, nullptr, nullptr, nullptr, nullptr); },
         FSR_NO_DEVICE_COUNT, u""},
        {"lists without name buffers", [&] { LONG i[8]; return DDIGetSubstitutionFontList(dm_, 28, nullptr, nullptr, nullptr, nullptr, i); },
         FSR_NO_NAMES, u""},
        {"indexes without an array", [&] { return DDIGetSubstitutionFontList(dm_, 16, nullptr, nullptr, nullptr, nullptr, nullptr); },
         FSR_NO_INDEXES, u""},
        {"close with an unknown mode", [&] { return DDICloseFontSubstitutions(dm_, 2); }, FSR_BAD_CLOSE_MODE, u""},
    };
    for (const Row &r : rows) {
        out[0] = u'?';
        EXPECT_EQ(r.call(), r.want) << r.name;
        ASSERT_EQ(dm_->bFontSubOpen, 1) << r.name;
        WCHAR arial[FS_FACESIZE] = u"?";
        DDIGetSubstitutionFont(dm_, u"Arial", arial);
        EXPECT_EQ(std::u16string(arial), r.arialAfter) << r.name;
    }
    EXPECT_EQ(DDIGetSubstitutionFont(dm_, u"Arial", out), FSR_NOT_SUBSTITUTED);
    EXPECT_EQ(out[0], 0);
}

TEST_F(FontSubst, ListsOfTheSession)
{
    ASSERT_EQ(DDIOpenFontSubstitutions(dm_), FSR_DONE);
    Slot dev[20] = {}, host[8] = {};
    WORD cDev = 0, cHost = 0;
    LONG idx[8];
    for (LONG &i : idx)
        i = 99;
    ASSERT_EQ(DDIGetSubstitutionFontList(dm_, FSL_COUNTS, nullptr, &cDev, nullptr, &cHost, nullptr), FSR_DONE);
    EXPECT_EQ(cDev, 17);
    EXPECT_EQ(cHost, 5);
    ASSERT_EQ(DDIGetSubstitutionFontList(dm_, FSL_ALL_LISTS, dev[0], nullptr, host[0], nullptr, idx), FSR_DONE);
    EXPECT_EQ(std::u16string(dev[0]), u"Albertus Extra Bold");  // sorted ignoring case
    EXPECT_EQ(std::u16string(host[0]), u"Arial");
    EXPECT_EQ(std::u16string(dev[idx[0]]), u"Arial");
    EXPECT_EQ(idx[4], -1);  // Verdana
    EXPECT_EQ(idx[5], 99);  // nothing past the host count
}

TEST_F(FontSubst, CloseStoresOrDropsAndDefaultRestores)
{
    ASSERT_EQ(DDIOpenFontSubstitutions(dm_), FSR_DONE);
    ASSERT_EQ(DDISetSubstitutionFont(dm_, u"Verdana", u"Univers"), FSR_DONE);
    ASSERT_EQ(DDISetSubstitutionFont(dm_, u"Arial", nullptr), FSR_DONE);
    ASSERT_EQ(DDICloseFontSubstitutions(dm_, FSC_DROP), FSR_DONE);
    EXPECT_EQ(IniPair(u"Verdana"), u"");
    EXPECT_EQ(IniPair(u"Arial"), u"Arial");

    ASSERT_EQ(DDIOpenFontSubstitutions(dm_), FSR_DONE);
    ASSERT_EQ(DDISetSubstitutionFont(dm_, u"Verdana", u"Univers"), FSR_DONE);
    ASSERT_EQ(DDISetSubstitutionFont(dm_, u"Arial", nullptr), FSR_DONE);
    ASSERT_EQ(DDICloseFontSubstitutions(dm_, FSC_STORE), FSR_DONE);
    EXPECT_EQ(dm_->bFontSubOpen, 0);
    EXPECT_EQ(dm_->pFontSubHostNames, nullptr);
    EXPECT_EQ(IniCount(), 3);
    EXPECT_EQ(IniPair(u"Verdana"), u"Univers");
    EXPECT_EQ(IniPair(u"Arial"), u"");

    // The table is reloaded from the INI file once the process has none.
    FreeFontSubTable(dm_);
    ASSERT_EQ(DDIOpenFontSubstitutions(dm_), FSR_DONE);
    EXPECT_EQ(SessionPairs(), u"Arial=;Courier=Courier;Courier New=;Times New Roman=Times New Roman;Verdana=Univers;");
    ASSERT_EQ(DDISetDefaultFontSubstitution(dm_), FSR_DONE);
    EXPECT_EQ(SessionPairs(), u"Arial=Arial;Courier=Courier;Courier New=;Times New Roman=Times New Roman;Verdana=;");
    EXPECT_EQ(IniPair(u"Arial"), u"Arial");
    EXPECT_EQ(IniPair(u"Verdana"), u"");
    EXPECT_EQ(DDICloseFontSubstitutions(dm_, FSC_DROP), FSR_DONE);

    // Nothing substituted: count 0 and an empty value.
    ASSERT_EQ(DDIOpenFontSubstitutions(dm_), FSR_DONE);
    for (const char16_t *f : {u"Arial", u"Courier", u"Times New Roman"})
        ASSERT_EQ(DDISetSubstitutionFont(dm_, f, nullptr), FSR_DONE);
    ASSERT_EQ(DDICloseFontSubstitutions(dm_, FSC_STORE), FSR_DONE);
    EXPECT_EQ(IniCount(), 0);
    DWORD type = 0, cb = 99;
    DRVLIB_FreeBlock(DRVLIB_GetPrinterData(hPrinter_, u"TTSubstTable", &type, &cb));
    EXPECT_EQ(cb, 0u);
}

TEST_F(FontSubst, StaleSessionFlagOpensNothing)
{
    // A DEVMODE from storage may carry the open flag with addresses of another process.
    BYTE junk[64];
    dm_->bFontSubOpen = 1;
    dm_->cFontSubHostFaces = 5;
    dm_->cFontSubDevFaces = 17;
    dm_->pFontSubHostNames = junk;
    dm_->pFontSubDevNames = junk;
    dm_->pFontSubIndex = junk;
    WCHAR out[FS_FACESIZE];
    EXPECT_EQ(DDIGetSubstitutionFont(dm_, u"Arial", out), FSR_NOT_OPEN);
    EXPECT_EQ(DDICloseFontSubstitutions(dm_, FSC_STORE), FSR_NOT_OPEN);
    EXPECT_EQ(DDIOpenFontSubstitutions(dm_), FSR_DONE);
    EXPECT_EQ(DDIGetSubstitutionFont(dm_, u"Arial", out), FSR_DONE);
}

TEST_F(FontSubst, HostFacesFromOutside)
{
    // Face names come from the installed-fonts key: empty, too long and control-character names
    // are left out and can never reach the INI file.
    for (const char16_t *v : {u" (TrueType)", u"A Face Name Far Too Long For Any Slot (TrueType)",
                              u"Bad\tFace (TrueType)", u"arial (TrueType)" /* a repeat */,
                              u"Good &  (TrueType)" /* an empty second name */})
        AddFont(v);
    Slot hosts[16] = {};
    ASSERT_NE(LoadFontSubTable(dm_), nullptr);
    EXPECT_EQ(GetHostFontList(dm_, hosts, nullptr), 6);
    EXPECT_EQ(std::u16string(hosts[3]), u"Good");
}

TEST_F(FontSubst, StoredTableReadForPrinting)
{
    auto Rec = [](const std::u16string &host, const std::u16string &dev) {
        std::vector<BYTE> b(128);
        for (size_t i = 0; i < host.size() && i < 32; ++i)
            b[2 * i] = (BYTE)host[i], b[2 * i + 1] = (BYTE)(host[i] >> 8);
        for (size_t i = 0; i < dev.size() && i < 32; ++i)
            b[64 + 2 * i] = (BYTE)dev[i], b[64 + 2 * i + 1] = (BYTE)(dev[i] >> 8);
        return b;
    };
    struct Row {
        const char *name;
        std::vector<std::vector<BYTE>> records;
        size_t extra;  // bytes after the records
        std::vector<std::u16string> want;  // "host=device"
    } rows[] = {
        {"two pairs", {Rec(u"Arial", u"Arial"), Rec(u"Verdana", u"Univers")}, 0, {u"Arial=Arial", u"Verdana=Univers"}},
        {"an empty face", {Rec(u"", u"Arial"), Rec(u"Verdana", u"")}, 0, {}},
        {"a face filling its slot", {Rec(std::u16string(32, u'A'), u"Courier"), Rec(u"Arial", u"Arial")}, 0,
         {u"Arial=Arial"}},
        {"a line break", {Rec(u"Bad\r\nFace", u"Courier")}, 0, {}},
        {"a short tail", {Rec(u"Arial", u"Arial")}, 70, {u"Arial=Arial"}},
        {"shorter than a record", {}, 100, {}},
    };
    for (const Row &r : rows) {
        std::vector<BYTE> data;
        for (auto &rec : r.records)
            data.insert(data.end(), rec.begin(), rec.end());
        data.resize(data.size() + r.extra, 'x');
        ASSERT_EQ(DRVLIB_SetPrinterData(hAdmin_, u"TTSubstTable", REG_BINARY, data.data(), (DWORD)data.size()), 0u)
            << r.name;
        FSSubstRecord *p = nullptr;
        const LONG n = FS_ReadSubstTable(hPrinter_, &p);
        std::vector<std::u16string> got;
        for (LONG i = 0; i < n; ++i)
            got.push_back(std::u16string(p[i].szHost) + u"=" + p[i].szDevice);
        EXPECT_EQ(got, r.want) << r.name;
        EXPECT_EQ(p == nullptr, n == 0) << r.name;
        DRVLIB_FreeBlock(p);
    }
}

TEST_F(FontSubst, StoredTableSeenByASecondProcess)
{
    ASSERT_EQ(DDIOpenFontSubstitutions(dm_), FSR_DONE);
    ASSERT_EQ(DDISetSubstitutionFont(dm_, u"Courier", nullptr), FSR_DONE);
    ASSERT_EQ(DDICloseFontSubstitutions(dm_, FSC_STORE), FSR_DONE);
    ChildResult r = RunSpoolChild({"Guest", "0", "0", "KTQ Laser 5100", "get:TTSubstTable"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<BYTE> want(256);
    const char16_t *faces[] = {u"Arial", u"Arial", u"Times New Roman", u"Times New Roman"};
    for (int f = 0; f < 4; ++f)
        for (size_t i = 0; faces[f][i]; ++i)
            want[f * 64 + 2 * i] = (BYTE)faces[f][i];
    EXPECT_EQ(r.out, "3 " + Hex(want.data(), want.size()) + "\n");
}

TEST_F(FontSubst, NoMemoryLeavesNoTableAndNoSession)
{
    DRVINI_PutDevProfileString(&dm_->dmPublic, u"SubFontCount", u"Count", u"1");
    DRVINI_PutDevProfileString(&dm_->dmPublic, u"SubFonts", u"Verdana", u"Univers");
    AllocSweep s;
    while (s.Next()) {
        FreeFontSubTable(dm_);
        const LONG r = s.Run([&] { return DDIOpenFontSubstitutions(dm_); });
        if (s.Failed()) {
            EXPECT_NE(r, FSR_DONE) << "allocation " << s.K();
            EXPECT_EQ(dm_->bFontSubOpen, 0) << "allocation " << s.K();
            EXPECT_EQ(dm_->pFontSubHostNames, nullptr) << "allocation " << s.K();
            EXPECT_EQ(dm_->hFontSubTable, hFontSubs) << "allocation " << s.K();
            DDICloseFontSubstitutions(dm_, FSC_DROP);
        } else {
            ASSERT_EQ(r, FSR_DONE);
            EXPECT_EQ(SessionPairs(), u"Arial=;Courier=;Courier New=;Times New Roman=;Verdana=Univers;");
            EXPECT_EQ(DDICloseFontSubstitutions(dm_, FSC_DROP), FSR_DONE);
        }
    }
    EXPECT_GE(s.Allocations(), 8);
}

} // namespace
