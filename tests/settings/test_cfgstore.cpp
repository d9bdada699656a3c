// The stored forms of the configuration: stored then loaded from printer data and from the
// cache file, stale once the description file is newer, damaged stored blocks refused and
// recompiled, and memory running out at every step without a block left behind.
#include "platform/kernel/plat_test.h"
#include "settings/cfgblock.h"
#include "settings/cfgglobals.h"
#include "settings/cfgsect.h"
#include "settings/cfgstore.h"
#include "settings/cfgupdate.h"
#include "settings/paperid.h"
#include "tests/settings/drvlibtest.h"
#include "tests/support/allocsweep.h"
#include "tests/support/cfgbuild.h"
#include "tests/support/cfgdamage.h"

#include <dirent.h>
#include <string.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <vector>

namespace {

#define CFGTEST_BINARY PLAT_DRIVER_DIR u"\\3\\MODEL.bdd"

class CfgStore : public DrvLibPrinterTest {
protected:
    void SetUp() override
    {
        DrvLibPrinterTest::SetUp();
        old_ = CfgSetPaperIDUpdate(UpdatePaperIDs);
        machine_.InstallDriverFile(KTQ_EXAMPLES_DIR "/hollis-common.pdd");
        machine_.Install(KTQ_EXAMPLES_DIR "/hollis24.pdd", DRVLIBTEST_DATAFILE);
        SetAge(DRVLIBTEST_DATAFILE, 1000);
        h_ = CfgNewBlock();
        ASSERT_NE(h_, nullptr);
    }
    void TearDown() override
    {
        CfgFreeBlock(h_);
        CfgSetPaperIDUpdate(old_);
        DrvLibPrinterTest::TearDown();
    }

    // Sets a file's modification time to secondsAgo before now.
    void SetAge(const std::u16string &win, long secondsAgo)
    {
        struct utimbuf t;
        t.actime = t.modtime = time(nullptr) - secondsAgo;
        ASSERT_EQ(utime(HostOf(win).c_str(), &t), 0);
    }
    std::vector<BYTE> HostBytes(const std::u16string &win)
    {
        std::string b = HostRead(HostOf(win));
        return std::vector<BYTE>(b.begin(), b.end());
    }
    void PutHostBytes(const std::u16string &win, const std::vector<BYTE> &b)
    {
        HostWrite(HostOf(win), std::string(b.begin(), b.end()));
    }
    // Makes the description unreadable while keeping its time: a load that still succeeds
    // came from a stored form.
    void BreakDescription()
    {
        struct stat st;
        ASSERT_EQ(stat(HostOf(DRVLIBTEST_DATAFILE).c_str(), &st), 0);
        PutHostBytes(DRVLIBTEST_DATAFILE, std::vector<BYTE>{'x', '\n'});
        struct utimbuf t;
        t.actime = t.modtime = st.st_mtime;
        ASSERT_EQ(utime(HostOf(DRVLIBTEST_DATAFILE).c_str(), &t), 0);
    }
    std::vector<BYTE> RegData(const char16_t *name) { return CfgPrinterData(hAdmin_, name); }
    void PutRegData(const std::vector<BYTE> &b)
    {
        ASSERT_EQ(DRVLIB_SetPrinterData(hAdmin_, CFGVAL_BDDDATA, REG_BINARY, b.data(),
                                        (DWORD)b.size()),
                  0u);
    }
    // Every section of the block, count and bytes, as one text for comparing loads.
    std::string Content(HGLOBAL h, LONG skip = -1) { return CfgContent(h, skip); }
    BOOL Load(BYTE *pbFlags = nullptr)
    {
        BYTE flags = 0;
        return DDIReadCfgFile(h_, hAdmin_, nullptr, pbFlags ? pbFlags : &flags);
    }
    // The cache-file form. The test spooler knows the driver for this machine's (NT)
    // environment only, so the description path is found while the system is XP.
    BOOL LoadFile(BYTE *pbFlags)
    {
        return BDD_ReadFile(h_, hAdmin_, nullptr, pbFlags);
    }
    // Frees the sections so the block can be loaded afresh.
    void Empty()
    {
        CfgInfo *p = (CfgInfo *)GlobalLock(h_);
        FreeSectionHandles(p->CfgSections, CFG_NUM_SECTIONS);
        GlobalUnlock(h_);
    }

    // Loads once with each allocation a load makes failing, then with every allocation
    // granted. A load that fails leaves no section block and no other block; one that works
    // is handed to loaded, and the last one works. The number of loads that failed.
    int SweepAllocations(const std::function<BOOL()> &load, const std::function<void(LONG)> &loaded)
    {
        int failed = 0;
        AllocSweep sweep;
        while (sweep.Next()) {
            const LONG k = sweep.K();
            Empty();
            LONG live = PLAT_GlobalLiveBlocks();
            BOOL ok = sweep.Run(load);
            if (ok) {
                loaded(k);
                continue;
            }
            EXPECT_TRUE(sweep.Failed()) << "every allocation was granted";
            failed++;
            for (LONG s = 0; s < CFG_NUM_SECTIONS; s++)
                EXPECT_EQ(+(CfgSlot(h_, s).hData), nullptr) << "k " << k;
            EXPECT_EQ(PLAT_GlobalLiveBlocks(), live) << "k " << k;
        }
        Empty();
        return failed;
    }

    CfgMutexScope mutexes_;
    PFNCFGUPDATE old_ = nullptr;
    HGLOBAL h_ = nullptr;
};

TEST_F(CfgStore, CacheFileNameAndDescriptionPath)
{
    WCHAR path[CFG_PATH_SIZE], bin[CFG_PATH_SIZE];
    ASSERT_TRUE(GetCfgFileName(hAdmin_, nullptr, path, CFG_PATH_SIZE));
    EXPECT_EQ(std::u16string(path), DRVLIBTEST_DATAFILE);
    EXPECT_FALSE(GetCfgFileName(nullptr, nullptr, path, CFG_PATH_SIZE));
    EXPECT_FALSE(GetCfgFileName(hAdmin_, nullptr, path, 0));
    ASSERT_TRUE(MakeCfgBinaryName(path, bin, CFG_PATH_SIZE));
    EXPECT_EQ(std::u16string(bin), CFGTEST_BINARY);
    EXPECT_FALSE(MakeCfgBinaryName(u"ab", bin, CFG_PATH_SIZE));
    EXPECT_FALSE(MakeCfgBinaryName(u"abcd", bin, 4));
}

TEST_F(CfgStore, PrinterDataStoredThenLoadedWithPaperNumbersResolvedAfresh)
{
    ASSERT_TRUE(Load());
    const std::string compiled = Content(h_);
    std::vector<BYTE> blob = RegData(CFGVAL_BDDDATA);
    ASSERT_GT(blob.size(), (size_t)CFG_REGBLOB_HEAD);
    EXPECT_EQ(RegData(CFGVAL_BDDTIME).size(), 4u);
    ASSERT_EQ(RegData(CFGVAL_PDDTIME).size(), 4u);
    // Stored before the load-time update: the paper numbers are still pending.
    SectInfo paper;
    memcpy(&paper, blob.data() + CFG_HEADER_SIZE + CFGSECT_PAPER_ID * CFG_SLOTHEAD_SIZE, 20);
    EXPECT_EQ(+(paper.nUpdateType), CFGUPD_PAPERIDS);
    EXPECT_TRUE(CfgRegistryCurrent(hAdmin_, DRVLIBTEST_DATAFILE));

    BreakDescription();
    Empty();
    ASSERT_TRUE(Load()) << "loaded from printer data";
    EXPECT_EQ(Content(h_), compiled);
    EXPECT_TRUE(RegData(CFGVAL_BDDDATA) == blob);
}

TEST_F(CfgStore, PrinterDataStaleWhenTheDescriptionChanges)
{
    ASSERT_TRUE(Load());
    std::vector<BYTE> pddTime = RegData(CFGVAL_PDDTIME);
    SetAge(DRVLIBTEST_DATAFILE, 10);  // touched: same content, new time
    EXPECT_FALSE(CfgRegistryCurrent(hAdmin_, DRVLIBTEST_DATAFILE));
    Empty();
    ASSERT_TRUE(Load());
    EXPECT_TRUE(RegData(CFGVAL_PDDTIME) != pddTime) << "compiled and stored again";
    EXPECT_TRUE(CfgRegistryCurrent(hAdmin_, DRVLIBTEST_DATAFILE));
    // A changed, broken description is compiled, fails, and stores nothing.
    BreakDescription();
    SetAge(DRVLIBTEST_DATAFILE, 5);
    Empty();
    EXPECT_FALSE(Load());
    EXPECT_EQ(+(CfgSlot(h_, CFGSECT_PAPER_ID).hData), nullptr);
}

TEST_F(CfgStore, CacheFileStoredThenLoadedOnlyWithTheFlag)
{
    BYTE flags = 0;
    ASSERT_TRUE(LoadFile(&flags));
    EXPECT_EQ(flags & CFG_FLAG_CACHEFILE, CFG_FLAG_CACHEFILE);
    const std::string compiled = Content(h_);
    std::vector<BYTE> file = HostBytes(CFGTEST_BINARY);
    ASSERT_GT(file.size(), sizeof(CfgInfo));
    CfgInfo head;
    memcpy(&head, file.data(), sizeof head);
    EXPECT_EQ(head.CfgVersion, CFG_VERSION);
    EXPECT_EQ(+(head.CfgPDDHandle), nullptr);
    EXPECT_EQ(+(head.CfgSections[CFGSECT_PAPER_ID].nUpdateType), CFGUPD_NONE);
    EXPECT_EQ(+(head.CfgSections[CFGSECT_PAPER_ID].hData), nullptr);
    EXPECT_TRUE(CfgBinaryCurrent(DRVLIBTEST_DATAFILE, CFGTEST_BINARY));

    BreakDescription();
    Empty();
    BYTE none = 0;
    EXPECT_FALSE(LoadFile(&none)) << "without the flag the cache file is not read";
    Empty();
    ASSERT_TRUE(LoadFile(&flags)) << "loaded from the cache file";
    EXPECT_EQ(Content(h_), compiled);
    EXPECT_TRUE(HostBytes(CFGTEST_BINARY) == file);
    // Touched after the cache file was written: stale.
    SetAge(DRVLIBTEST_DATAFILE, 0);
    SetAge(CFGTEST_BINARY, 10);
    EXPECT_FALSE(CfgBinaryCurrent(DRVLIBTEST_DATAFILE, CFGTEST_BINARY));
    PutHostBytes(CFGTEST_BINARY, {});
    EXPECT_FALSE(CfgBinaryCurrent(DRVLIBTEST_DATAFILE, CFGTEST_BINARY)) << "empty";
}

// The printer data are used on the NT family only; elsewhere the cache file (the test
// spooler gives no description path on Windows Me, so the load fails there).
TEST_F(CfgStore, FormChosenBySystem)
{
    struct Row {
        WindowsVersionCode code;
        bool registry;
    } rows[] = {{WVC_WIN98, false}, {WVC_WINME, false}, {WVC_WIN95, false},
                {WVC_NT40, true},   {WVC_WIN2000, true}, {WVC_WINXP, true},
                {WVC_WIN2003, true}, {WVC_VISTA, true},  {WVC_OTHER, false}};
    for (const Row &r : rows) {
        SetSystemCode(r.code);
        DeleteFileW(CFGTEST_BINARY);
        PutRegData({1});
        Empty();
        BYTE flags = 0;
        BOOL ok = Load(&flags);
        EXPECT_TRUE(ok || !r.registry) << r.code;
        EXPECT_EQ(RegData(CFGVAL_BDDDATA).size() > 1, r.registry) << r.code;
        EXPECT_EQ(GetFileAttributesW(CFGTEST_BINARY) != INVALID_FILE_ATTRIBUTES,
                  !r.registry && ok)
            << r.code;
    }
}

// Each damage in each stored form: the reader refuses it and leaves no section block, and
// the next load compiles afresh and stores the good form again.
TEST_F(CfgStore, DamagedStoredFormsRefusedAndRecompiled)
{
    struct Form {
        const char *name;
        size_t slots, stride;  // where the slot heads are in the stored bytes
        std::function<BOOL()> load;
        std::function<std::vector<BYTE>()> get;
        std::function<void(const std::vector<BYTE> &)> put;
        std::function<BOOL(CfgInfo *)> read;
    };
    BYTE flags = 0;  // the cache-file load sets its flag, and reads the file while it is set
    const Form forms[] = {
        {"printer data", CFG_HEADER_SIZE, CFG_SLOTHEAD_SIZE, [&] { return Load(); },
         [&] { return RegData(CFGVAL_BDDDATA); }, [&](const std::vector<BYTE> &b) { PutRegData(b); },
         [&](CfgInfo *p) { return ReadCfgRegistry(hAdmin_, p); }},
        {"cache file", offsetof(CfgInfo, CfgSections), sizeof(SectInfo),
         [&] { return LoadFile(&flags); },
         [&] { return HostBytes(CFGTEST_BINARY); },
         [&](const std::vector<BYTE> &b) {
             PutHostBytes(CFGTEST_BINARY, b);
             SetAge(CFGTEST_BINARY, 0);
         },
         [&](CfgInfo *p) { return ReadCfgBinary(p, CFGTEST_BINARY); }},
    };
    for (const Form &f : forms) {
        Empty();
        ASSERT_TRUE(f.load()) << f.name;
        const std::string compiled = Content(h_);
        const std::vector<BYTE> good = f.get();
        for (const CfgDamage &d : kCfgDamage) {
            SCOPED_TRACE(std::string(f.name) + ", " + d.name);
            std::vector<BYTE> bad = good;
            d.apply(bad, f.slots, f.stride);
            f.put(bad);
            Empty();
            CfgInfo *p = (CfgInfo *)GlobalLock(h_);
            EXPECT_FALSE(f.read(p));
            for (LONG k = 0; k < CFG_NUM_SECTIONS; k++)
                EXPECT_EQ(+(p->CfgSections[k].hData), nullptr) << "slot " << k;
            GlobalUnlock(h_);
            ASSERT_TRUE(f.load());
            EXPECT_EQ(Content(h_), compiled);
            EXPECT_TRUE(f.get() == good) << "stored again";
        }
    }
}

TEST_F(CfgStore, UnresolvedPaperNumbersAreNotStored)
{
    // Without the paper-number routine the numbers stay pending: stored in printer data.
    // A resolved list holding a 0 is stored in neither form.
    BYTE flags = 0;
    ASSERT_TRUE(LoadFile(&flags));
    CfgInfo *p = (CfgInfo *)GlobalLock(h_);
    ASSERT_TRUE(LockSectionHandles(p->CfgSections, CFG_NUM_SECTIONS));
    memset(p->CfgSections[CFGSECT_PAPER_ID].pData, 0, 2);
    UnlockSectionHandles(p->CfgSections, CFG_NUM_SECTIONS);
    DeleteFileW(CFGTEST_BINARY);
    EXPECT_FALSE(WriteCfgBinary(p, CFGTEST_BINARY));
    EXPECT_EQ(GetFileAttributesW(CFGTEST_BINARY), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(WriteRegBinary(hAdmin_, p, DRVLIBTEST_DATAFILE));
    GlobalUnlock(h_);
    EXPECT_TRUE(RegData(CFGVAL_BDDDATA).empty());
}

TEST_F(CfgStore, MemoryRunsOutWhileLoadingEitherForm)
{
    for (int code : {0, 1}) {
        BYTE flags = 0;
        auto load = [&] { return code ? LoadFile(&flags) : Load(&flags); };
        ASSERT_TRUE(load());
        // An allocation failing inside the forms query leaves the paper numbers 0.
        const std::string compiled = Content(h_, CFGSECT_PAPER_ID);
        SCOPED_TRACE(code);
        EXPECT_GT(SweepAllocations(load, [&](LONG k) {
                      EXPECT_EQ(Content(h_, CFGSECT_PAPER_ID), compiled) << "k " << k;
                  }),
                  0);
    }
}

// A paper display name over 63 characters makes the display entries longer than the name
// update's own 128-byte buffer, so the update takes a scratch block. Whichever allocation fails,
// a load either fails, leaving no section block, or gives a block whose names are all UTF-16:
// never a block with the names still ANSI and the paper numbers resolved from nothing.
TEST_F(CfgStore, FailedNameUpdateFailsTheLoad)
{
    const std::string longName(70, 'W');
    const std::string text = "*PDD-KTV: 1.0 a paper with a long display name\r\n"
                             "*Product: \"KTV Long Name Printer\"\r\n"
                             "*PrinterLanguage: pclxl\r\n"
                             "*Resolution 600dpi/600 dpi: \"600\"\r\n"
                             "*PageSize Letter/Letter: \"0\"\r\n"
                             "*PaperDimension Letter: \"612 792\"\r\n"
                             "*ImageableArea Letter: \"12 12 600 780\"\r\n"
                             "*PageSize A4/" + longName + ": \"2\"\r\n"
                             "*PaperDimension A4: \"595.3 841.9\"\r\n"
                             "*ImageableArea A4: \"12 12 583.3 829.9\"\r\n"
                             "*InputSlot Upper/Tray 1: 4\r\n";
    PutHostBytes(DRVLIBTEST_DATAFILE, std::vector<BYTE>(text.begin(), text.end()));
    SetAge(DRVLIBTEST_DATAFILE, 1000);
    const std::u16string wide(longName.begin(), longName.end());
    for (int code : {0, 1}) {
        // Printer data are read back with their name update pending; without the flag the
        // cache file is never read, so the description is compiled and updated each time.
        BYTE flags = 0;
        auto load = [&] {
            flags = 0;
            return code ? LoadFile(&flags) : Load(&flags);
        };
        ASSERT_TRUE(load());
        ASSERT_GT(CfgSlot(h_, CFGSECT_PAPER_DISPLAY).nEntrySize, 128);
        ASSERT_EQ(CfgEntryText(h_, CFGSECT_PAPER_DISPLAY, 1), wide);
        SCOPED_TRACE(code);
        EXPECT_GT(SweepAllocations(load, [&](LONG k) {
                      EXPECT_EQ(CfgSlot(h_, CFGSECT_PAPER_DISPLAY).nUpdateType, CFGUPD_NONE)
                          << "k " << k;
                      EXPECT_EQ(CfgEntryText(h_, CFGSECT_PAPER_DISPLAY, 1), wide) << "k " << k;
                  }),
                  0);
    }
}

// The stored forms from memory, cut at every length: each cut is refused, with no section
// block and no other block left behind; the whole form loads.
class CfgStoredForm : public GlobalBlockTest {
protected:
    void SetUp() override
    {
        GlobalBlockTest::SetUp();
        h_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CfgInfo));
        ASSERT_NE(h_, nullptr);
        p_ = (CfgInfo *)GlobalLock(h_);
        InitializeCFGInfoHdrs(p_);
        InitializeAllCFGSections(p_);
    }
    void TearDown() override
    {
        GlobalUnlock(h_);
        CfgFreeBlock(h_);
        GlobalBlockTest::TearDown();
    }
    // A block with the required lists, an environment and a halftone matrix, in the form a
    // store keeps it: pending as compiled, or updated.
    static CfgBuilder Stored(BOOL fPending)
    {
        CfgBuilder b;
        b.RequiredLists(fPending);
        b.Head().CfgCustomCover = {1, 2, 3, 4, 5, 6, 7, -1, {9, 10, 11, 12}, {13, 14, 15, 16}};
        b.AnsiTexts(CFGSECT_INSERT_KEY, {"KTVPAGESET Insertion = "});
        b.Records(CFGSECT_MONODITHER_MATRIX, 1, 16, std::vector<BYTE>(16, 0x80));
        return b;
    }
    void Sweep(CfgBuilder b, BOOL fRegistry)
    {
        BOOL (*load)(CfgInfo *, const BYTE *, DWORD) = fRegistry ? CfgLoadRegBlob : CfgLoadBinary;
        const std::vector<BYTE> good = fRegistry ? b.RegImage() : b.Image();
        ASSERT_TRUE(load(p_, good.data(), (DWORD)good.size()));
        for (LONG k = 0; k < CFG_NUM_SECTIONS; k++) {
            const SectInfo &want = b.Head().CfgSections[k], &got = p_->CfgSections[k];
            EXPECT_EQ(memcmp(&got, &want, CFG_SLOTHEAD_SIZE), 0) << "slot " << k;
            EXPECT_TRUE(CfgSectionBytes(h_, k) == b.Data(k)) << "section " << k;
        }
        EXPECT_EQ(CfgVal(p_->CfgCustomCover.lMinWidth), 1);
        EXPECT_EQ(CfgVal(p_->CfgCustomCover.FullBleed.lBottom), 16);
        FreeSectionHandles(p_->CfgSections, CFG_NUM_SECTIONS);
        std::vector<BYTE> longer = good;
        longer.push_back(0);
        const LONG live = PLAT_GlobalLiveBlocks();
        EXPECT_FALSE(load(p_, longer.data(), (DWORD)longer.size())) << "one byte more";
        for (size_t len = 0; len < good.size(); len++) {
            // Each cut in a buffer of its own length, so the sanitizer sees a read past it.
            std::vector<BYTE> cut(good.begin(), good.begin() + (ptrdiff_t)len);
            ASSERT_FALSE(load(p_, cut.data(), (DWORD)cut.size())) << len;
            for (LONG k = 0; k < CFG_NUM_SECTIONS; k++)
                ASSERT_EQ(+(p_->CfgSections[k].hData), nullptr) << len << " slot " << k;
            ASSERT_EQ(PLAT_GlobalLiveBlocks(), live) << len;
        }
    }
    HGLOBAL h_ = nullptr;
    CfgInfo *p_ = nullptr;
};

TEST_F(CfgStoredForm, PrinterDataCutAtEveryLength)
{
    Sweep(Stored(TRUE), TRUE);
}

TEST_F(CfgStoredForm, CacheFileCutAtEveryLength)
{
    Sweep(Stored(FALSE), FALSE);
}

// The files of the driver folder, by name.
std::vector<std::string> DriverFolder(const std::string &root)
{
    std::vector<std::string> names;
    std::string dir = root + "/c/WINDOWS/system32/spool/drivers/w32x86/3";
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A description whose name ends in "bdd", in any case, is its own cache file's name: it is
// compiled each time and never replaced by the compiled block.
TEST_F(CfgStore, DescriptionNamedLikeItsCacheIsNeverOverwritten)
{
    const std::u16string own = PLAT_DRIVER_DIR u"\\3\\Hollis.BDD";
    machine_.Install(KTQ_EXAMPLES_DIR "/hollis24.pdd", own);
    const std::vector<BYTE> text = HostBytes(own);
    ASSERT_TRUE(AddTestPrinter({.name = u"Own Cache", .output = nullptr, .dataFile = own.c_str()}));
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(u"Own Cache", &h, &all));
    const std::vector<std::string> files = DriverFolder(machine_.Root());
    for (int load = 0; load < 2; load++) {
        BYTE flags = CFG_FLAG_CACHEFILE;
        Empty();
        EXPECT_TRUE(BDD_ReadFile(h_, h, nullptr, &flags)) << "load " << load << ": compiled";
        EXPECT_TRUE(HostBytes(own) == text) << "load " << load << ": the description is untouched";
        EXPECT_EQ(DriverFolder(machine_.Root()), files) << "load " << load << ": no file written";
    }
    ClosePrinter(h);
}

// The cache file is written beside and renamed into place: a write that fails keeps the old
// file whole and leaves nothing beside it.
TEST_F(CfgStore, CacheFileIsReplacedWholeOrNotAtAll)
{
    BYTE flags = 0;
    ASSERT_TRUE(LoadFile(&flags));
    const std::vector<BYTE> good = HostBytes(CFGTEST_BINARY);
    const std::vector<std::string> files = DriverFolder(machine_.Root());
    CfgInfo *p = (CfgInfo *)GlobalLock(h_);
    for (LONG k = 1; k <= 3; k++) {
        PLAT_FailWrite(k);
        EXPECT_FALSE(WriteCfgBinary(p, CFGTEST_BINARY)) << "write " << k;
        PLAT_FailWrite(0);
        EXPECT_TRUE(HostBytes(CFGTEST_BINARY) == good) << "write " << k;
        EXPECT_EQ(DriverFolder(machine_.Root()), files) << "write " << k;
    }
    EXPECT_TRUE(WriteCfgBinary(p, CFGTEST_BINARY));
    GlobalUnlock(h_);
    EXPECT_TRUE(HostBytes(CFGTEST_BINARY) == good);
    EXPECT_EQ(DriverFolder(machine_.Root()), files);
}

}  // namespace
