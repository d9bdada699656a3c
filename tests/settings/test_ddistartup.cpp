// The start-up call: the module's block with its five chain headers and cleared chain data,
// the sections of the configuration it held freed (run twice, no block is left over), the
// stored forms of a configuration compiled after it loading again, and the handle a DEVMODE
// carries reported without change.
#include "settings/cfgblock.h"
#include "settings/cfgsect.h"
#include "settings/ddistartup.h"
#include "tests/settings/test_ddisupport.h"

#include <sys/stat.h>
#include <utime.h>

namespace {

class DdiStartup : public DdiTest {
protected:
    // The five chain headers as the format places them: type, data offset, data length.
    static std::string Chain(HGLOBAL h)
    {
        CfgInfo *p = (CfgInfo *)GlobalLock(h);
        if (!p)
            return "unlockable";
        std::string s;
        for (const CFGInfoHdr *c : {&p->CfgHdr0, &p->CfgHdr1, &p->CfgHdr2, &p->CfgHdr3, &p->CfgHdrEnd}) {
            CFGInfoHdr hdr;
            memcpy(&hdr, c, sizeof hdr);
            s += std::to_string(hdr.sType) + "@" + std::to_string(hdr.sOffset) + "+" +
                 std::to_string(hdr.sLength) + (hdr.wMagic == CFGHDR_MAGIC ? "" : "!magic") + " ";
            for (BYTE b : hdr.bReserved)
                if (b)
                    s += "!reserved ";
        }
        GlobalUnlock(h);
        return s;
    }
    static DWORD CfgInfoFlags()
    {
        CfgInfo *p = (CfgInfo *)GlobalLock(ghCfg);
        DWORD dw = p ? p->CfgFlags : 0;
        GlobalUnlock(ghCfg);
        return dw;
    }
    // Sections that hold a block or any count.
    static LONG UsedSlots(HGLOBAL h)
    {
        LONG n = 0;
        for (LONG k = 0; k < CFG_NUM_SECTIONS; k++) {
            SectInfo s = CfgSlot(h, k);
            n += s.hData || s.nCount || s.nLength;
        }
        return n;
    }
    // Makes the description unreadable while keeping its time: a load that still succeeds
    // came from a stored form.
    void BreakDescription()
    {
        const std::string host = HostOf(DRVLIBTEST_DATAFILE);
        struct stat st;
        ASSERT_EQ(stat(host.c_str(), &st), 0);
        HostWrite(host, "x\n");
        struct utimbuf t;
        t.actime = t.modtime = st.st_mtime;
        ASSERT_EQ(utime(host.c_str(), &t), 0);
    }
    // The description made older than now, so a stored form of it is current.
    void AgeDescription()
    {
        struct utimbuf t;
        t.actime = t.modtime = time(nullptr) - 1000;
        ASSERT_EQ(utime(HostOf(DRVLIBTEST_DATAFILE).c_str(), &t), 0);
    }
};

const char *const kChain = "0@170+32 1@218+128 2@362+1537 3@1915+8 256@0+0 ";

TEST_F(DdiStartup, RunTwiceFreesTheSectionsItHeldAndLeavesNoBlockOver)
{
    DiscardDeviceInfo(nullptr, TRUE);
    const LONG live = PLAT_GlobalLiveBlocks();
    HGLOBAL h = DDIStartup();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h, ghCfg);
    EXPECT_EQ(Chain(h), kChain);
    EXPECT_EQ(UsedSlots(h), 0);
    EXPECT_EQ(PLAT_GlobalLiveBlocks(), live + 1) << "the block alone";
    ExpectReleased("first start-up");

    ASSERT_TRUE(Load(DDITEST_SAMPLE));
    EXPECT_GT(PLAT_GlobalLiveBlocks(), live + 20) << "the sample's sections";
    const DWORD dwFlags = CfgInfoFlags();
    EXPECT_NE(dwFlags, 0u);

    EXPECT_EQ(DDIStartup(), h) << "the same block";
    EXPECT_EQ(PLAT_GlobalLiveBlocks(), live + 1) << "the sections held are freed";
    EXPECT_EQ(Chain(h), kChain);
    EXPECT_EQ(UsedSlots(h), 0);
    EXPECT_EQ(CfgInfoFlags(), dwFlags) << "the head before the chain is not touched";
    ExpectReleased("second start-up");

    // A chain damaged since is written again.
    CfgInfo *p = (CfgInfo *)GlobalLock(h);
    p->CfgHdr2.sLength = 7;
    p->CfgHdr0.sType = -3;
    memset(p->CfgBlock0, 0xAA, sizeof p->CfgBlock0);
    GlobalUnlock(h);
    EXPECT_EQ(DDIStartup(), h);
    EXPECT_EQ(Chain(h), kChain);
    EXPECT_EQ(CfgSectionBytes(h, 0).size(), 0u);
    p = (CfgInfo *)GlobalLock(h);
    EXPECT_EQ(std::vector<BYTE>(p->CfgBlock0, p->CfgBlock0 + 32), std::vector<BYTE>(32, 0));
    GlobalUnlock(h);
    DiscardDeviceInfo(nullptr, TRUE);
    EXPECT_EQ(PLAT_GlobalLiveBlocks(), live);
}

TEST_F(DdiStartup, NoMemoryGivesNoHandle)
{
    DiscardDeviceInfo(nullptr, TRUE);
    const LONG live = PLAT_GlobalLiveBlocks();
    PLAT_FailAllocation(1);
    EXPECT_EQ(DDIStartup(), nullptr);
    PLAT_FailAllocation(0);
    EXPECT_EQ(ghCfg, nullptr);
    EXPECT_EQ(PLAT_GlobalLiveBlocks(), live);
    ExpectReleased("start-up without memory");
    // A block that cannot be locked is no configuration to prepare.
    ghCfg = GlobalAlloc(GMEM_MOVEABLE, 0);
    EXPECT_EQ(DDIStartup(), nullptr);
    ExpectReleased("start-up of an unlockable block");
    GlobalFree(ghCfg);
    ghCfg = nullptr;
}

// Both stored forms are checked against the chain headers: a configuration compiled after the
// start-up call loads from them again while the description is unchanged.
TEST_F(DdiStartup, StoredFormsOfAConfigurationCompiledAfterItLoadAgain)
{
    AgeDescription();
    struct Form {
        const char *name;
        BOOL (*read)(HGLOBAL, HANDLE, PrivateDevmode *, BYTE *);
    } forms[] = {{"printer data", DDIReadCfgFile}, {"cache file", BDD_ReadFile}};
    for (const Form &f : forms) {
        machine_.Install(KTQ_EXAMPLES_DIR "/hollis24.pdd", DRVLIBTEST_DATAFILE);
        AgeDescription();
        BYTE flags = 0;
        HGLOBAL h = DDIStartup();
        ASSERT_TRUE(f.read(h, hAdmin_, dm_, &flags)) << f.name << ": compiled and stored";
        const std::vector<BYTE> papers = CfgSectionBytes(h, CFGSECT_PAPER_DISPLAY);
        BreakDescription();
        h = DDIStartup();
        ASSERT_TRUE(f.read(h, hAdmin_, dm_, &flags)) << f.name << ": loaded from the stored form";
        EXPECT_EQ(CfgSectionBytes(h, CFGSECT_PAPER_DISPLAY), papers) << f.name;
        EXPECT_EQ(Chain(h), kChain) << f.name;
        ExpectReleased(f.name);
    }
}

TEST_F(DdiStartup, SetCfgHandleReportsTheDevmodesHandleUnchanged)
{
    HGLOBAL hOther = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CfgInfo));
    ASSERT_NE(hOther, nullptr);
    HGLOBAL hMine = ghCfg;
    Run({
        {"the module's handle", [=](PrivateDevmode *d) { return (LONG)(DDISetCfgHandle(d, hOther) == hMine); }, 1},
        {"no handle yet", [=](PrivateDevmode *d) { return (LONG)(DDISetCfgHandle(d, hMine) == nullptr); }, 1,
         nullptr, [](PrivateDevmode &d) { d.hCfg = nullptr; }},
        {"no DEVMODE", [=](PrivateDevmode *) { return (LONG)(DDISetCfgHandle(nullptr, hMine) == nullptr); }, 1},
    });
    GlobalFree(hOther);
}

}  // namespace
