// Compiles that fail: descriptions that lack a list the configuration needs, no description,
// and memory running out at every allocation of a compile. A failed compile holds no block,
// leaves no slot claiming data and still writes the head.
#include "platform/kernel/plat_test.h"
#include "settings/cfgsect.h"
#include "tests/settings/test_pddcompsupport.h"
#include "tests/support/allocsweep.h"
#include "tests/testmachine.h"

namespace {

const std::string kRes = "*Resolution 600dpi: \"600\"\r\n";
const std::string kPaper = "*PageSize A4: \"2\"\r\n"
                           "*PaperDimension A4: \"595.3 841.9\"\r\n"
                           "*ImageableArea A4: \"12 12 583.3 829.9\"\r\n";
const std::string kTray = "*InputSlot Upper: 4\r\n";

class PddCompileFail : public PddCompileTest {};

// No slot of the block has numbers or a block.
std::string HeldSections(CompiledCfg &c)
{
    std::string held;
    for (LONG k = 0; k < CFG_NUM_SECTIONS; k++) {
        SectInfo s = c.Slot(k);
        if (s.nCount || s.nEntrySize || s.nLength || s.hData || s.pData)
            held += " " + std::to_string(k);
    }
    return held;
}

TEST_F(PddCompileFail, DescriptionsWithoutARequiredList)
{
    struct Row {
        const char *name;
        std::string body;
    } rows[] = {
        {"no resolution", kPaper + kTray},
        {"only an unknown default resolution", "*DefaultResolution: unknown\r\n" + kPaper + kTray},
        {"no paper", kRes + kTray},
        {"no tray", kRes + kPaper},
        {"only an unknown default tray", kRes + kPaper + "*DefaultInputSlot: Unknown\r\n"},
        {"header only", ""},
    };
    for (const Row &r : rows) {
        CompiledCfg c;
        EXPECT_FALSE(c.CompileText(PddDoc(r.body + "*ColorDevice: True\r\n*Throughput: 17\r\n"))) << r.name;
        EXPECT_EQ(c.Error(), (DWORD)ERROR_INVALID_DATA) << r.name;
        EXPECT_EQ(HeldSections(c), "") << r.name;
        // The head is written all the same, from the description alone.
        CfgInfo h = c.Head();
        EXPECT_EQ(CfgVal(h.CfgVersion), 37) << r.name;
        EXPECT_EQ(CfgVal(h.CfgHeaderSize), 362) << r.name;
        EXPECT_EQ(CfgVal(h.CfgThroughput), 17) << r.name;
        EXPECT_TRUE(CfgVal(h.CfgFlags) & CFGF_COLOR) << r.name;
        EXPECT_EQ(CfgVal(h.CfgCustomPaper.iPaperA), -1) << r.name;
    }

    // The fixture without its tray, from its file.
    TestMachine machine;
    CompiledCfg c;
    EXPECT_FALSE(c.CompileFile(machine.InstallDriverFile(KTQ_FIXTURES_DIR "/notray.pdd")));
    EXPECT_EQ(HeldSections(c), "");
}

TEST_F(PddCompileFail, NoDescription)
{
    CompiledCfg c;
    CfgInfo *p = c.Lock();
    SetLastError(0);
    EXPECT_FALSE(PDD_GetConfig(p));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    // A handle that is not a description is refused without reading past it.
    HGLOBAL hSmall = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    p->CfgPDDHandle = hSmall;
    EXPECT_FALSE(PDD_GetConfig(p));
    p->CfgPDDHandle = nullptr;
    c.Unlock();
    GlobalFree(hSmall);
    EXPECT_FALSE(PDD_GetConfig(nullptr));
}

TEST_F(PddCompileFail, FailureLeavesNothingOfAnEarlierCompile)
{
    const std::string custom = "*CustomPageSize Own: \"100 200 300 400\"\r\n"
                               "*PageSize Any: \"9\"\r\n*PaperDimension Any: \"100 200\"\r\n"
                               "*ImageableArea Any: \"1 1 99 199\"\r\n*CustomPageAlias: Any\r\n";
    CompiledCfg c;
    ASSERT_TRUE(c.CompileText(PddDoc(kRes + kPaper + kTray + custom + "*Collate: True\r\n")));
    EXPECT_EQ(CfgVal(c.Head().CfgCustomPaper.iPaperB), 2);
    CfgInfo *p = c.Lock();
    FreeSectionHandles(p->CfgSections, CFG_NUM_SECTIONS);
    InitializeAllCFGSections(p);
    c.Unlock();

    EXPECT_FALSE(c.CompileText(PddDoc(kRes + kPaper)));
    CfgInfo h = c.Head();
    EXPECT_FALSE(CfgVal(h.CfgFlags) & CFGF_COLLATE);
    EXPECT_EQ(CfgVal(h.CfgCustomPaper.iPaperA), -1);
    EXPECT_EQ(CfgVal(h.CfgCustomPaper.iPaperB), -1) << "no paper index outlives its compile";
    EXPECT_EQ(CfgVal(h.CfgCustomPaper.lMaxWidth), 0);
    EXPECT_EQ(HeldSections(c), "");
}

TEST_F(PddCompileFail, MemoryRunsOutAtEveryAllocation)
{
    TestMachine machine;
    machine.InstallDriverFile(KTQ_EXAMPLES_DIR "/hollis-common.pdd");
    std::u16string path = machine.InstallDriverFile(KTQ_EXAMPLES_DIR "/hollis24.pdd");
    PddModel m;
    ASSERT_EQ(m.ParseFile(path.c_str()), 0);

    // The identifiers a compile with all the memory it wants gives.
    const LONG kIds[] = {CFGSECT_TRAY_ID, CFGSECT_FONTMAP_ID, CFGSECT_TTDL_ID, CFGSECT_MONODITHER_ID};
    std::vector<std::string> clean;
    {
        CompiledCfg c;
        ASSERT_TRUE(c.Compile(m));
        for (LONG k : kIds)
            clean.push_back(c.Words(k));
    }

    AllocSweep s;
    int cFailed = 0;
    while (s.Next()) {
        SCOPED_TRACE(s.Failed() ? "allocation " + std::to_string(s.K()) + " fails" : "every allocation succeeds");
        CompiledCfg c;
        const LONG live = PLAT_GlobalLiveBlocks();
        BOOL ok = s.Run([&] { return c.Compile(m); });
        if (!ok) {
            cFailed++;
            EXPECT_TRUE(s.Failed());
            EXPECT_EQ(c.Error(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
            EXPECT_EQ(HeldSections(c), "");
            EXPECT_EQ(PLAT_GlobalLiveBlocks(), live);
            continue;
        }
        // A compile that lost only a converted name copy succeeds with those identifiers 0.
        EXPECT_EQ(c.Fault(), "");
        for (size_t i = 0; i < clean.size(); i++) {
            std::string ids = c.Words(kIds[i]);
            if (!s.Failed()) {
                EXPECT_EQ(ids, clean[i]);
            } else if (ids != clean[i]) {
                EXPECT_EQ(ids.find_first_not_of("0,"), std::string::npos);
            }
        }
    }
    EXPECT_GT(cFailed, 30) << "every section block is an allocation";
}

}  // namespace
