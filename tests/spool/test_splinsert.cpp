// The insert and cover list through the module's insert-page exports: the records built from
// the front cover and the plug-in's inserts, their order, the look-up cursor, and what the
// exports refuse.
#include "spool/spjob.h"
#include "tests/spool/splfixture.h"

namespace {

struct Insert {
    LONG page, tray, code;
};

class SplInsertTest : public SplTest {
protected:
    // A started job and its device record, as a plug-in is given it in its settings.
    void *Begin(SplJob &job)
    {
        EXPECT_TRUE(job.Start());
        EXPECT_TRUE(mod_.startPage(job.Handle()));
        TP_CALL c;
        EXPECT_TRUE(LastCall("OEM_PDLCustPageHeader", &c));
        const PrivateDevmode *pdm = (const PrivateDevmode *)(UINT_PTR)c.adwArg[2];
        return pdm ? pdm->pDevice : nullptr;
    }
    void Finish(SplJob &job)
    {
        EXPECT_TRUE(job.DevInfo() && job.Settings());
        job.Pdev().cPagesSent = 1;
        EXPECT_TRUE(job.DevInfo() && job.Settings() && mod_.endPage(job.Handle()));
        EXPECT_TRUE(job.End());
    }
    // The plug-in's answers for a list of inserts: each tells how many follow it.
    static void Script(const std::vector<Insert> &ins)
    {
        std::vector<LONG> page, tray, code, after, handle;
        for (size_t i = 0; i < ins.size(); i++) {
            page.push_back(ins[i].page);
            tray.push_back(ins[i].tray);
            code.push_back(ins[i].code);
            after.push_back((LONG)(ins.size() - 1 - i));
            handle.push_back(i + 1 < ins.size() ? (LONG)(i + 1) : 0);
        }
        TP_SetAnswers("OEM_GetIPPInfo.page", page.data(), (int)page.size());
        TP_SetAnswers("OEM_GetIPPInfo.tray", tray.data(), (int)tray.size());
        TP_SetAnswers("OEM_GetIPPInfo.code", code.data(), (int)code.size());
        TP_SetAnswers("OEM_GetIPPInfo.after", after.data(), (int)after.size());
        TP_SetAnswers("OEM_GetIPPInfo", handle.data(), (int)handle.size());
    }
    static std::string Text(const tagIPPINFO &r)
    {
        return "page " + std::to_string(r.lPage) + " tray " + std::to_string(r.lTray) + " method " +
               std::to_string(r.lMethod) + " code " + std::to_string(r.bPaperCode) + " fit " +
               std::to_string(r.lCoverFitMode) + " paper " + std::to_string(r.lCoverPaper);
    }
    // The whole list, from the first record the build returns.
    static std::vector<std::string> List(void *dev, const tagIPPINFO *pFirst)
    {
        std::vector<std::string> v;
        const INSERTLIST &list = ((const _UMPDDATA *)dev)->Inserts;
        for (DWORD i = 0; pFirst && i < list.cItems; i++)
            v.push_back(Text(pFirst[i]));
        return v;
    }
};

TEST_F(SplInsertTest, ListsOfCoversAndInserts)
{
    struct Row {
        const char *name;
        WORD frontCover;         // settings offset 366
        DWORD coverSize;         // 532
        WORD booklet;            // the layout mode
        std::vector<Insert> inserts;
        std::vector<std::string> list;
    } rows[] = {
        {"a front cover alone is a one-record list at page 0", DMCOVER_ON | 0x0100 | 2, 0x0302, 0, {},
         {"page 0 tray 2 method 2 code 9 fit 2 paper 3"}},
        {"no cover and no inserts: no list", 0, 0, 0, {}, {}},
        {"inserts sorted by page, blank ones first", 0, 0, 0,
         {{9, 1, 1}, {5, 2, 1}, {5, 3, 0}, {2, 0, 2}},
         {"page 2 tray 0 method 6 code 15 fit 0 paper 0", "page 5 tray 3 method 1 code 3 fit 0 paper 0",
          "page 5 tray 2 method 2 code 11 fit 0 paper 0", "page 9 tray 1 method 2 code 11 fit 0 paper 0"}},
        {"the cover first, then the inserts", DMCOVER_ON | 1, 0, 0, {{3, 2, 1}},
         {"page 0 tray 1 method 1 code 1 fit 0 paper 0", "page 3 tray 2 method 2 code 11 fit 0 paper 0"}},
        {"layout mode 2 takes methods 19 to 24", 0, 0, 2, {{1, 0, 0}, {2, 0, 1}},
         {"page 1 tray 0 method 19 code 3 fit 0 paper 0", "page 2 tray 0 method 20 code 11 fit 0 paper 0"}},
        {"a booklet's cover code 1 is not remapped", DMCOVER_ON | 0x0100, 0, 4, {},
         {"page 0 tray 0 method 8 code 12 fit 0 paper 0"}},
        {"an unknown code inserts nothing", 0, 0, 0, {{4, 0, 9}},
         {"page 4 tray 0 method 0 code 18 fit 0 paper 0"}},
    };
    for (const Row &r : rows) {
        TP_Reset();
        SplSettings s = Defaults();
        s.Dm().dwFlags |= DMF_SHEET_INSERT;
        s.Dm().wBooklet = r.booklet;
        SplJob job(this, s);
        void *dev = Begin(job);
        ASSERT_NE(dev, nullptr) << r.name;
        // The list is built again for these settings from the plug-in's answers.
        job.Set().Dm().wFrontCover = r.frontCover;
        job.Set().Dm().dwFrontCoverSize = r.coverSize;
        ASSERT_TRUE(job.DevInfo() && job.Settings());
        if (r.inserts.empty())
            TP_SetAnswer("OEM_GetIPPInfo.page", -1);  // the plug-in fills nothing: no insert
        else
            Script(r.inserts);
        tagIPPINFO *pFirst = mod_.readInserts(dev, nullptr);
        EXPECT_EQ(List(dev, pFirst), r.list) << r.name;
        EXPECT_EQ(pFirst == nullptr, r.list.empty()) << r.name;
        Finish(job);
    }
}

// The look-up scans from the cursor: a page it passes is found later, one behind it is not.
TEST_F(SplInsertTest, LookUpCursor)
{
    SplSettings s = Defaults();
    s.Dm().dwFlags |= DMF_SHEET_INSERT;
    SplJob job(this, s);
    void *dev = Begin(job);
    ASSERT_NE(dev, nullptr);
    Script({{4, 0, 1}, {9, 0, 1}});
    ASSERT_NE(mod_.readInserts(dev, nullptr), nullptr);
    const INSERTLIST &list = ((const _UMPDDATA *)dev)->Inserts;
    EXPECT_EQ(mod_.getInsert(dev, 7, nullptr), nullptr);
    EXPECT_EQ(list.iCursor, 1) << "the cursor stops at the record for page 9";
    tagIPPINFO *p9 = mod_.getInsert(dev, 9, nullptr);
    ASSERT_NE(p9, nullptr);
    EXPECT_EQ(p9->lPage, 9);
    EXPECT_EQ(mod_.getInsert(dev, 3, nullptr), nullptr) << "page 3 lies behind the cursor";
    EXPECT_EQ(mod_.getInsert(dev, 10, nullptr), nullptr);
    EXPECT_EQ(list.iCursor, -1) << "the list is exhausted";
    EXPECT_EQ(mod_.getInsert(dev, 9, nullptr), nullptr);
    // Cleared through the export: no records, the cursor exhausted.
    mod_.clearInserts((void *)&list);
    EXPECT_EQ(list.cItems, 0u);
    EXPECT_EQ(list.pItems, nullptr);
    Finish(job);
}

// The plug-in's count and handles are outside input: a huge count is capped, an iteration
// that never ends is ended, fewer inserts than announced give a shorter list.
TEST_F(SplInsertTest, PlugInIterationIsBounded)
{
    struct Row {
        const char *name;
        std::vector<LONG> after, handles;
        DWORD items;
        bool endCall;  // the module ends the iteration with a call without outputs
    } rows[] = {
        {"a count of a billion is capped", {1000000000}, {1}, SPL_MAX_INSERTS, true},
        {"handles that never end stop at the count", {2}, {1}, 3, true},
        {"an iteration that ends early", {5, 4, 3}, {1, 2, 0}, 3, false},
        {"a negative count counts as none after", {-7}, {0}, 1, false},
    };
    for (const Row &r : rows) {
        TP_Reset();
        SplSettings s = Defaults();
        s.Dm().dwFlags |= DMF_SHEET_INSERT;
        SplJob job(this, s);
        void *dev = Begin(job);
        ASSERT_NE(dev, nullptr) << r.name;
        TP_SetAnswers("OEM_GetIPPInfo.after", r.after.data(), (int)r.after.size());
        TP_SetAnswers("OEM_GetIPPInfo", r.handles.data(), (int)r.handles.size());
        TP_SetAnswer("OEM_GetIPPInfo.page", 40000);
        ASSERT_NE(mod_.readInserts(dev, nullptr), nullptr) << r.name;
        EXPECT_EQ(((const _UMPDDATA *)dev)->Inserts.cItems, r.items) << r.name;
        TP_CALL c;
        ASSERT_TRUE(LastCall("OEM_GetIPPInfo", &c)) << r.name;
        EXPECT_EQ(c.adwArg[1] == 0 && c.adwArg[2] == 0 && c.adwArg[3] == 0 && c.adwArg[4] == 0, r.endCall)
            << r.name;
        Finish(job);
    }
}

// The exports take only a live job's device record and list.
TEST_F(SplInsertTest, ExportsRefuseForeignRecords)
{
    DWORD fake[256] = {};
    EXPECT_EQ(mod_.readInserts(nullptr, nullptr), nullptr);
    EXPECT_EQ(mod_.readInserts(fake, nullptr), nullptr);
    EXPECT_EQ(mod_.getInsert(fake, 0, nullptr), nullptr);
    mod_.clearInserts(nullptr);
    mod_.clearInserts(fake);
    EXPECT_EQ(fake[0], 0u);
    SplSettings s = Defaults();
    s.Dm().wFrontCover = DMCOVER_ON;
    SplJob job(this, s);
    void *dev = Begin(job);
    ASSERT_NE(dev, nullptr);
    // The list of a live record, but not at its own address: refused.
    mod_.clearInserts((BYTE *)&((_UMPDDATA *)dev)->Inserts + 4);
    EXPECT_EQ(((const _UMPDDATA *)dev)->Inserts.cItems, 1u);
    Finish(job);
    // A record of a job that is closed is not live any more.
    EXPECT_EQ(mod_.readInserts(dev, nullptr), nullptr);
}

}  // namespace
