// Paper numbers: compiled papers matched to the spooler's forms by name and size in the
// exact and loose passes, printer forms added once for papers no form matches, private
// numbers for the rest, and what happens without a forms list or the right to add forms.
#include "platform/spooler/plat_spooltest.h"
#include "platform/kernel/plat_test.h"
#include "settings/cfgglobals.h"
#include "settings/cfglock.h"
#include "settings/cfgsect.h"
#include "settings/paperid.h"
#include "tests/settings/drvlibtest.h"
#include "tests/settings/test_pddcompsupport.h"
#include "tests/support/allocsweep.h"

#include <thread>

namespace {

// Six papers: A4 by name, a second paper shown as "A4", the custom paper, Letter's size
// under another name, a size no form has, and the custom paper's alias.
const std::string kPapers = "*Resolution 600dpi: \"600\"\r\n"
                            "*InputSlot Upper: 4\r\n"
                            "*PageSize A4/A4: \"2\"\r\n"
                            "*PaperDimension A4: \"595.3 841.9\"\r\n"
                            "*ImageableArea A4: \"12 12 583.3 829.9\"\r\n"
                            "*PageSize A4Copy/A4: \"2\"\r\n"
                            "*PaperDimension A4Copy: \"595 842\"\r\n"
                            "*ImageableArea A4Copy: \"12 12 583 830\"\r\n"
                            "*CustomPageSize Custom/Custom Size: \"144 144 612 1008\"\r\n"
                            "*DefaultCustomPageSize: \"500 700\"\r\n"
                            "*PageSize MyLetter/My Letter: \"0\"\r\n"
                            "*PaperDimension MyLetter: \"612 792\"\r\n"
                            "*ImageableArea MyLetter: \"12 12 600 780\"\r\n"
                            "*PageSize Banner/Banner: \"9\"\r\n"
                            "*PaperDimension Banner: \"612 2160\"\r\n"
                            "*ImageableArea Banner: \"12 12 600 2148\"\r\n"
                            "*PageSize UserSize/User Size: \"256\"\r\n"
                            "*PaperDimension UserSize: \"612 792\"\r\n"
                            "*ImageableArea UserSize: \"12 12 600 780\"\r\n"
                            "*CustomPageAlias: UserSize\r\n";

// The spooler's built-in forms.
constexpr DWORD kBuiltinForms = 41;

class PaperIds : public DrvLibPrinterTest {
protected:
    void SetUp() override
    {
        DrvLibPrinterTest::SetUp();
        old_ = CfgSetPaperIDUpdate(UpdatePaperIDs);
        cAddedBefore_ = Adds();
    }
    void TearDown() override
    {
        CfgSetPaperIDUpdate(old_);
        DrvLibPrinterTest::TearDown();
    }

    // Compiles a description and runs the load-time update with a printer handle; the
    // paper numbers, comma-separated.
    std::string Numbers(const std::string &body, HANDLE hPrinter)
    {
        CompiledCfg c;
        EXPECT_TRUE(c.CompileText(PddDoc(body)));
        EXPECT_TRUE(c.Update(hPrinter));
        EXPECT_EQ(c.Fault(), "");
        EXPECT_EQ(c.Slot(CFGSECT_PAPER_ID).nUpdateType, CFGUPD_NONE);
        return c.Words(CFGSECT_PAPER_ID);
    }
    // The spooler's forms list as GetDatabaseForms reads it.
    std::vector<FORM_INFO_1W> Forms()
    {
        DWORD c = 0;
        FORM_INFO_1W *p = GetDatabaseForms(hAdmin_, &c);
        EXPECT_NE(p, nullptr);
        std::vector<FORM_INFO_1W> v(p, p + c);
        names_.clear();
        for (const FORM_INFO_1W &f : v)
            names_.push_back(f.pName ? f.pName : u"");
        DRVLIB_FreeBlock(p);
        for (size_t i = 0; i < v.size(); i++)
            v[i].pName = (LPWSTR)names_[i].c_str();
        return v;
    }
    // Forms this test added (the spooler counts for the whole process).
    LONG AddedForms() { return Adds() - cAddedBefore_; }
    static LONG Adds()
    {
        PLAT_SPOOLCOUNTS c = {};
        PLAT_GetSpoolCounts(&c);
        return c.cAddForm;
    }

    PFNCFGUPDATE old_ = nullptr;
    std::vector<std::u16string> names_;
    LONG cAddedBefore_ = 0;
};

TEST_F(PaperIds, FindWindowsPaperInTheBuiltInForms)
{
    std::vector<FORM_INFO_1W> forms = Forms();
    ASSERT_EQ(forms.size(), kBuiltinForms);
    struct Row {
        const char *name;
        const char16_t *paper;
        LONG w, h;
        BOOL fExact;
        SHORT want;
    } rows[] = {
        {"name and size", u"A4", 5953, 8419, TRUE, 9},
        {"9/720 inch off", u"A4", 5961, 8409, TRUE, 9},
        {"10/720 inch off", u"A4", 5962, 8419, TRUE, 256},
        {"10/720 inch off, loose", u"A4", 5942, 8419, FALSE, 256},
        {"size without the name", u"Sheet", 5953, 8419, TRUE, 256},
        {"size without the name, loose: the first form of that size", u"Sheet", 5953, 8419, FALSE, 9},
        {"a later form of the same size by name", u"A4 Small", 5953, 8419, TRUE, 10},
        {"names compare in exact case", u"a4", 5953, 8419, TRUE, 256},
        {"Letter's size, loose", u"My Letter", 6120, 7920, FALSE, 1},
        {"the last built-in form", u"German Legal Fanfold", 6120, 9360, TRUE, 41},
        {"no such size", u"A4", 1000, 1000, FALSE, 256},
    };
    for (const Row &r : rows)
        EXPECT_EQ(FindWindowsPaper(r.paper, forms.data(), (DWORD)forms.size(), r.w, r.h, r.fExact), r.want)
            << r.name;
    EXPECT_EQ(FindWindowsPaper(u"A4", nullptr, 0, 5953, 8419, FALSE), 256) << "no forms";

    // A printer form counts in the loose pass only, after the built-in forms.
    FORM_INFO_1W f = {FORM_PRINTER, (LPWSTR)u"Poster", {500000, 700000}, {0, 0, 500000, 700000}};
    ASSERT_TRUE(AddFormW(hAdmin_, 1, (const BYTE *)&f)) << GetLastError();
    forms = Forms();
    EXPECT_EQ(FindWindowsPaper(u"Poster", forms.data(), (DWORD)forms.size(), 14173, 19842, TRUE), 256);
    EXPECT_EQ(FindWindowsPaper(u"Poster", forms.data(), (DWORD)forms.size(), 14173, 19842, FALSE), 42);
    EXPECT_EQ(FindWindowsPaper(u"Big", forms.data(), (DWORD)forms.size(), 14173, 19842, FALSE), 42);

    // Numbers from 256 up are the custom and private ones: a form that far down the list
    // cannot be given as a number.
    std::vector<FORM_INFO_1W> many(300, FORM_INFO_1W{FORM_PRINTER, (LPWSTR)u"Other", {1000, 1000}, {}});
    many[299].Size = {500000, 700000};
    EXPECT_EQ(FindWindowsPaper(u"Big", many.data(), 300, 14173, 19842, FALSE), 256);
    many[254].Size = {500000, 700000};
    EXPECT_EQ(FindWindowsPaper(u"Big", many.data(), 300, 14173, 19842, FALSE), 255);

    const SHORT ids[] = {9, 256, 1};
    EXPECT_FALSE(CheckForUniqueID(1, ids, 3));
    EXPECT_TRUE(CheckForUniqueID(1, ids, 2));
    EXPECT_TRUE(CheckForUniqueID(5, ids, 3));
}

TEST_F(PaperIds, PassesNumberEveryPaperAndAddFormsOnce)
{
    // A4 by name; the second "A4" loses to it in both passes and cannot add a form of a
    // name in use; the custom paper 256 and its alias 257; My Letter by size; Banner
    // through the form added for it.
    EXPECT_EQ(Numbers(kPapers, hAdmin_), "9,258,256,1,42,257");
    EXPECT_EQ(AddedForms(), 1);
    std::vector<FORM_INFO_1W> forms = Forms();
    ASSERT_EQ(forms.size(), kBuiltinForms + 1);
    const FORM_INFO_1W &f = forms.back();
    EXPECT_EQ(names_.back(), u"Banner");
    EXPECT_EQ(f.Flags, FORM_PRINTER);
    EXPECT_EQ(f.Size.cx, 215900);
    EXPECT_EQ(f.Size.cy, 762000);
    EXPECT_EQ(f.ImageableArea.left, 4233);
    EXPECT_EQ(f.ImageableArea.top, 4233);
    EXPECT_EQ(f.ImageableArea.right, 211666);
    EXPECT_EQ(f.ImageableArea.bottom, 757766);

    // Another load of the same description finds the form and adds nothing.
    EXPECT_EQ(Numbers(kPapers, hAdmin_), "9,258,256,1,42,257");
    EXPECT_EQ(AddedForms(), 1);
    EXPECT_EQ(Forms().size(), kBuiltinForms + 1);
}

TEST_F(PaperIds, WithoutTheRightToAddFormsPapersGetPrivateNumbers)
{
    // Unmatched papers are numbered from 258 in paper order, past the custom paper and
    // its alias.
    EXPECT_EQ(Numbers(kPapers, hPrinter_), "9,258,256,1,259,257");
    EXPECT_EQ(AddedForms(), 0);
}

TEST_F(PaperIds, WithoutAFormsListNoPaperGetsANumber)
{
    EXPECT_EQ(Numbers(kPapers, nullptr), "0,0,0,0,0,0");
    EXPECT_EQ(AddedForms(), 0);
}

TEST_F(PaperIds, LoosePassKeepsToNumbersNoPaperHas)
{
    // Letter's size under another name comes first, Letter itself after it: the exact pass
    // gives Letter 1, so the loose pass cannot, and the form added for "Letter 2" loses to
    // the built-in form of its size.
    const std::string body = "*Resolution 600dpi: \"600\"\r\n*InputSlot Upper: 4\r\n"
                             "*PaperDimension Letter2/Letter 2: \"612 792\"\r\n"
                             "*ImageableArea Letter2: \"12 12 600 780\"\r\n"
                             "*PaperDimension Letter: \"612 792\"\r\n"
                             "*ImageableArea Letter: \"12 12 600 780\"\r\n";
    EXPECT_EQ(Numbers(body, hAdmin_), "258,1");
    EXPECT_EQ(AddedForms(), 1);
    EXPECT_EQ(Numbers(body, hAdmin_), "258,1");
    EXPECT_EQ(AddedForms(), 1);

    // A printer form added earlier matches a paper of its size in the loose pass.
    FORM_INFO_1W f = {FORM_PRINTER, (LPWSTR)u"Poster", {500000, 700000}, {0, 0, 500000, 700000}};
    ASSERT_TRUE(AddFormW(hAdmin_, 1, (const BYTE *)&f)) << GetLastError();
    const std::string poster = "*Resolution 600dpi: \"600\"\r\n*InputSlot Upper: 4\r\n"
                               "*PaperDimension Big/Big Poster: \"1417.3 1984.2\"\r\n"
                               "*ImageableArea Big: \"12 12 1400 1970\"\r\n";
    EXPECT_EQ(Numbers(poster, hAdmin_), "43");
    EXPECT_EQ(AddedForms(), 2);
}

TEST_F(PaperIds, NamesNotYetUTF16AddNoForm)
{
    // The paper identifiers resolved before the names were converted: nothing is matched
    // or added under ANSI names read as UTF-16.
    CompiledCfg c;
    ASSERT_TRUE(c.CompileText(PddDoc(kPapers)));
    CfgInfo *p = c.Lock();
    ASSERT_TRUE(LockSectionHandles(p->CfgSections, CFG_NUM_SECTIONS));
    EXPECT_TRUE(UpdatePaperIDs(&p->CfgSections[CFGSECT_PAPER_ID], p, hAdmin_));
    UnlockSectionHandles(p->CfgSections, CFG_NUM_SECTIONS);
    c.Unlock();
    EXPECT_EQ(c.Words(CFGSECT_PAPER_ID), "0,0,0,0,0,0");
    EXPECT_EQ(AddedForms(), 0);
}

TEST_F(PaperIds, SampleGetsTheStandardNumbers)
{
    machine_.InstallDriverFile(KTQ_EXAMPLES_DIR "/hollis-common.pdd");
    std::u16string path = machine_.InstallDriverFile(KTQ_EXAMPLES_DIR "/hollis24.pdd");
    // Letter, Legal, A4, A5, Executive, B5, Env10, EnvDL, EnvC5, EnvMonarch by size under
    // their display names; UserSize the alias, Custom the custom paper; the custom print
    // area gets a form of its own; the cover has Letter's size, which Letter has.
    const std::string want = "1,5,9,11,7,13,20,27,28,37,257,256,42,258";
    for (int run = 0; run < 2; run++) {
        CompiledCfg c;
        ASSERT_TRUE(c.CompileFile(path));
        ASSERT_TRUE(c.Update(hAdmin_));
        EXPECT_EQ(c.Fault(), "");
        EXPECT_EQ(c.Words(CFGSECT_PAPER_ID), want) << "run " << run;
        EXPECT_EQ(c.Text(CFGSECT_PAPER_DISPLAY, 12), u"Custom Print Area");
    }
    std::vector<FORM_INFO_1W> forms = Forms();
    ASSERT_EQ(forms.size(), kBuiltinForms + 2) << "added on the first load only";
    EXPECT_EQ(names_[41], u"Custom Print Area");
    EXPECT_EQ(names_[42], u"Custom Cover Size");
    EXPECT_EQ(AddedForms(), 2);
}

TEST_F(PaperIds, MemoryRunsOutDuringTheUpdate)
{
    PddModel m;
    ASSERT_EQ(m.Parse(PddDoc(kPapers)), 0);
    AllocSweep s;
    while (s.Next()) {
        CompiledCfg c;
        ASSERT_TRUE(c.Compile(m));
        const LONG live = PLAT_GlobalLiveBlocks();
        BOOL ok = s.Run([&] { return c.Update(hAdmin_); });
        EXPECT_EQ(PLAT_GlobalLiveBlocks(), live) << "allocation " << s.K();
        EXPECT_EQ(c.Fault(), "") << "allocation " << s.K();
        if (!s.Failed()) {
            EXPECT_TRUE(ok) << "every allocation succeeded";
            EXPECT_EQ(c.Words(CFGSECT_PAPER_ID), "9,258,256,1,42,257");
        }
    }
    EXPECT_EQ(Forms().size(), kBuiltinForms + 1) << "the form is added once";
}

TEST_F(PaperIds, ConfigurationMutexIsFreeAfterTheUpdate)
{
    CfgMutexScope mutexes;
    CompiledCfg c;
    ASSERT_TRUE(c.CompileText(PddDoc(kPapers)));
    LockCFGMutex();
    EXPECT_TRUE(c.Update(hAdmin_));
    UnLockCFGMutex();
    DWORD wait = WAIT_FAILED;
    std::thread other([&] {
        wait = WaitForSingleObject(ghCFGMutex, 0);
        if (wait == WAIT_OBJECT_0)
            ReleaseMutex(ghCFGMutex);
    });
    other.join();
    EXPECT_EQ(wait, (DWORD)WAIT_OBJECT_0);
}

}  // namespace
