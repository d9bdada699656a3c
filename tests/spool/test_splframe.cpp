// The PJL and PCL XL framing of a job: the identification lines and their order, the language
// switch, the stream header and session, each sheet side's BeginPage with its orientation,
// duplex mode and media, the page transform, the copies and the footers.
#include "platform/kernel/plat_setup.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlops.h"
#include "tests/spool/splfixture.h"

#include <functional>

namespace {

class SplFrameTest : public SplTest {
protected:
    void TearDown() override
    {
        if (!self_.empty())
            PLAT_RegisterFileVersion(self_.c_str(), nullptr);
        SplTest::TearDown();
    }
    // This program as the calling application, at version 7.8.
    void RegisterApp()
    {
        WCHAR path[1024];
        DWORD cch = GetModuleFileNameW(nullptr, path, 1024);
        ASSERT_TRUE(cch > 0 && cch < 1024);
        self_.assign(path, cch);
        PLAT_FILEVERSION v = {};
        v.dwFileVersionMS = 0x00030004;
        v.dwProductVersionMS = 0x00070008;
        v.dwProductVersionLS = 0x0009000A;
        ASSERT_TRUE(PLAT_RegisterFileVersion(self_.c_str(), &v));
    }
    // The output of a job of n pages with the settings, read and checked.
    PxlJob Job(const SplSettings &s, int cPages = 1)
    {
        SplJob job(this, s);
        EXPECT_TRUE(job.Print(cPages)) << GetLastError();
        return Read(Output());
    }
    static const PxlItem *First(const PxlJob &job, unsigned op)
    {
        for (const PxlItem &it : job.items)
            if (it.kind == PXL_OPERATOR && it.tag == op)
                return &it;
        return nullptr;
    }
    static double Value(const PxlItem *it, unsigned id, size_t i = 0)
    {
        const PxlAttr *a = it ? it->Find(id) : nullptr;
        return a && i < a->values.size() ? a->values[i] : -1;
    }
    std::u16string self_;
};

TEST_F(SplFrameTest, JobStartAndEnd)
{
    RegisterApp();
    PxlJob job = Job(Defaults(), 2);
    EXPECT_EQ(PjlLines(job), (std::vector<std::string>{
                                 "@PJL",
                                 "@PJL COMMENT Quorlane PCL6 Driver Version 8.1.2088 on WinXP",
                                 "@PJL COMMENT for Corvan 22D at 600 by 600 DPI",
                                 "@PJL COMMENT PDD Version: 2.31",
                                 "@PJL COMMENT Driver Release: 040308",
                                 "@PJL COMMENT App Vers: test_spljob 7.8 ",
                                 "@PJL COMMENT Job Name: Quarterly report",
                                 "@PJL SET ORIENTATION=PORTRAIT",
                                 "@PJL SET RESOLUTION=600",
                                 "@PJL ENTER LANGUAGE=PCLXL",
                             }));
    // The exit starts the job; the session and data source open once and close once, then
    // the exit again (and once more, since the plug-in's job footer asks for it).
    EXPECT_EQ(job.items.front().kind, PXL_UEL);
    EXPECT_EQ(job.protocolClass, 2);
    EXPECT_EQ(job.protocolRevision, 1);
    std::vector<std::string> ops = Operators(job);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "BeginSession"), 1);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "EndSession"), 1);
    EXPECT_EQ(ops.front(), "UEL");
    EXPECT_EQ(std::vector<std::string>(ops.end() - 4, ops.end()),
              (std::vector<std::string>{"CloseDataSource", "EndSession", "UEL", "UEL"}));
    const PxlItem *session = First(job, XL_OP_BEGINSESSION);
    EXPECT_EQ(Value(session, XL_ATTR_UNITSPERMEASURE, 0), 600);
    EXPECT_EQ(Value(session, XL_ATTR_UNITSPERMEASURE, 1), 600);
    EXPECT_EQ(Value(session, XL_ATTR_MEASURE), 0);
    EXPECT_EQ(Value(session, XL_ATTR_ERRORREPORT), 3);
    const PxlItem *source = First(job, XL_OP_OPENDATASOURCE);
    EXPECT_EQ(Value(source, XL_ATTR_SOURCETYPE), 0);
    EXPECT_EQ(Value(source, XL_ATTR_DATAORG), 1);
    // Without N-up every page starts at the printable corner, unscaled and unturned.
    EXPECT_EQ(Value(First(job, XL_OP_SETPAGEORIGIN), XL_ATTR_PAGEORIGIN, 0), 150);
    EXPECT_EQ(Value(First(job, XL_OP_SETPAGEORIGIN), XL_ATTR_PAGEORIGIN, 1), 150);
    EXPECT_EQ(Value(First(job, XL_OP_SETPAGESCALE), XL_ATTR_PAGESCALE, 0), 1.0);
    EXPECT_EQ(Value(First(job, XL_OP_SETPAGESCALE), XL_ATTR_PAGESCALE, 1), 1.0);
    EXPECT_EQ(Value(First(job, XL_OP_SETPAGEROTATION), XL_ATTR_PAGEANGLE), 0);
}

TEST_F(SplFrameTest, JobFooterExitOnlyWhenThePlugInAsks)
{
    TP_SetAnswer("OEM_PJLCustJobFooter", 0);
    std::vector<std::string> ops = Operators(Job(Defaults()));
    EXPECT_EQ(std::vector<std::string>(ops.end() - 3, ops.end()),
              (std::vector<std::string>{"CloseDataSource", "EndSession", "UEL"}));
}

TEST_F(SplFrameTest, StreamHeaderOfTheClassLevel)
{
    struct Row {
        LONG level;
        int cls, rev;
    } rows[] = {{20, 2, 0}, {21, 2, 1}, {30, 3, 0}};
    for (const Row &r : rows) {
        SplSettings s = Defaults();
        s.lClassLevel = r.level;
        PxlJob job = Job(s);
        EXPECT_EQ(job.protocolClass, r.cls) << r.level;
        EXPECT_EQ(job.protocolRevision, r.rev) << r.level;
    }
}

// The emulation names the first identification line and the language of the switch; the
// grey render mode is asked for only by a colour emulation with every object grey.
TEST_F(SplFrameTest, EmulationLines)
{
    struct Row {
        WORD emulation;
        BYTE colorMap;  // of the all-objects colour record
        const char *name;
        const char *language;  // NULL: no ENTER LANGUAGE line
        bool grey;
    } rows[] = {
        {0x0001, 0, "PCL5", "PCL", false},      {0x0002, 0, "PCL5e", "PCL", false},
        {0x0004, 0, "PCL6", "PCLXL", false},    {0x0008, 0, "GDI", nullptr, false},
        {0x0010, 0, "PS", nullptr, false},      {0x8001, 0, "PCL5C", "PCL", false},
        {0x8002, 0, "PCL5eC", "PCL", false},    {0x8004, 0, "PCL6C", "PCLXL", false},
        {0x8008, 0, "GDIC", nullptr, false},    {0x8010, 0, "PSC", nullptr, false},
        {0x4004, 0, "PCL6", "PCLXL", false},    {0xC004, 0, "PCL6C", "PCLXL", false},
        {0x0000, 0, "????", nullptr, false},    {0x0003, 0, "????", nullptr, false},
        {0x8004, 4, "PCL6C", "PCLXL", true},    {0x0004, 4, "PCL6", "PCLXL", false},
    };
    for (const Row &r : rows) {
        SplSettings s = Defaults();
        s.Dm().wEmulation = r.emulation;
        s.Dm().aColorRec[DMCC_SLOT(3)].bColorMap = r.colorMap;
        std::vector<std::string> pjl = PjlLines(Job(s));
        const std::string id = "emulation " + std::to_string(r.emulation);
        ASSERT_GE(pjl.size(), 2u) << id;
        EXPECT_EQ(pjl[1], std::string("@PJL COMMENT Quorlane ") + r.name + " Driver Version 8.1.2088 on WinXP") << id;
        EXPECT_EQ(pjl.back(), r.language ? std::string("@PJL ENTER LANGUAGE=") + r.language
                                         : std::string("@PJL SET RESOLUTION=600")) << id;
        EXPECT_EQ(std::count(pjl.begin(), pjl.end(), "@PJL SET RENDERMODE = GRAYSCALE"), r.grey ? 1 : 0) << id;
    }
}

// Lines whose text is missing are left out; texts from outside cannot start lines of their
// own, and are cut to their line.
TEST_F(SplFrameTest, IdentificationTextsFromOutside)
{
    struct Row {
        const char *name;
        std::u16string docName;
        const char *line;  // the job-name line; NULL: none
    } rows[] = {
        {"a line feed", u"a\n@PJL SET DUPLEX=ON", "@PJL COMMENT Job Name: a @PJL SET DUPLEX=ON"},
        {"an exit", u"\x1b%-12345X@PJL", "@PJL COMMENT Job Name:  %-12345X@PJL"},
        {"carriage return and form feed", u"x\r\fy", "@PJL COMMENT Job Name: x  y"},
        {"a character outside the code page", u"\u4e00z", "@PJL COMMENT Job Name: ?z"},
        {"no name", u"", nullptr},
    };
    for (const Row &r : rows) {
        SplJob job(this, Defaults());
        ASSERT_TRUE(job.Start(r.docName) && job.Page() && job.End()) << r.name;
        std::string out = Output();
        EXPECT_EQ(std::count(out.begin(), out.end(), '\x1b'), 3) << r.name << ": the job's own exits only";
        std::vector<std::string> pjl = PjlLines(Read(out));
        std::string found;
        for (const std::string &l : pjl) {
            EXPECT_EQ(l.rfind("@PJL", 0), 0u) << r.name << ": " << l;
            if (l.rfind("@PJL COMMENT Job Name:", 0) == 0)
                found = l;
        }
        EXPECT_EQ(found, r.line ? r.line : "") << r.name;
    }
    // A long name is cut to 99 bytes.
    SplJob job(this, Defaults());
    ASSERT_TRUE(job.Start(std::u16string(300, u'n')) && job.Page() && job.End());
    for (const std::string &l : PjlLines(Read(Output()))) {
        if (l.rfind("@PJL COMMENT Job Name: ", 0) == 0) {
            EXPECT_EQ(l, "@PJL COMMENT Job Name: " + std::string(99, 'n'));
        }
    }
}

// The orientation of BeginPage from the page's orientation, its reversal and the printer's
// way of turning landscape pages; the duplex attribute from the duplex mode and whether the
// page lies landscape.
TEST_F(SplFrameTest, BeginPageOrientationAndDuplex)
{
    struct Row {
        SHORT orientation;
        BYTE reversed;
        BYTE minus90;
        int pcl;                    // Orientation
        const char *dup[3];         // for duplex modes 1, 2, 3
    } rows[] = {
        {1, 0, 0, 0, {"simplex", "duplex=1", "duplex=0"}},
        {1, 1, 0, 2, {"simplex", "duplex=1", "duplex=0"}},
        {2, 0, 0, 1, {"simplex", "duplex=0", "duplex=1"}},
        {2, 1, 0, 3, {"simplex", "duplex=0", "duplex=1"}},
        {1, 0, 1, 0, {"simplex", "duplex=1", "duplex=0"}},
        {1, 1, 1, 2, {"simplex", "duplex=1", "duplex=0"}},
        {2, 0, 1, 3, {"simplex", "duplex=0", "duplex=1"}},
        {2, 1, 1, 1, {"simplex", "duplex=0", "duplex=1"}},
    };
    for (const Row &r : rows) {
        for (SHORT duplex = 1; duplex <= 3; duplex++) {
            SplSettings s = Defaults();
            s.Dm().dmPublic.dmOrientation = r.orientation;
            s.Dm().bOrientFlags = r.reversed ? DMORF_ROTATED180 : 0;
            s.Dm().bOutputFlags = r.minus90 ? DMOUT_LANDSCAPE_MINUS90 : 0;
            s.Dm().dmPublic.dmDuplex = duplex;
            PxlJob job = Job(s);
            const std::string id = "orientation " + std::to_string(r.orientation) + " reversed " +
                                   std::to_string(r.reversed) + " minus 90 " + std::to_string(r.minus90) +
                                   " duplex " + std::to_string(duplex);
            const PxlItem *page = First(job, XL_OP_BEGINPAGE);
            EXPECT_EQ(Value(page, XL_ATTR_ORIENTATION), r.pcl) << id;
            std::vector<std::string> ev = PageEvents(job);
            ASSERT_FALSE(ev.empty()) << id;
            EXPECT_NE(ev[0].find(r.dup[duplex - 1]), std::string::npos) << id << ": " << ev[0];
        }
    }
}

// The media of each side: the paper's size as the protocol's number or name or a custom
// size, the tray only when it changes, the output bin always.
TEST_F(SplFrameTest, BeginPageMedia)
{
    struct Row {
        const char *name;
        std::function<void(PrivateDevmode &)> first, later;  // settings of page 1 and of pages 2, 3
        std::vector<std::string> events;
    } rows[] = {
        {"the same tray is named once", [](PrivateDevmode &) {}, [](PrivateDevmode &) {},
         {"BeginPage src=1 dst=1 simplex size=0", "BeginPage dst=1 simplex size=0",
          "BeginPage dst=1 simplex size=0"}},
        {"a new tray is named",
         [](PrivateDevmode &) {}, [](PrivateDevmode &d) { d.iTray = SPLTEST_TRAY_LOWER; },
         {"BeginPage src=1 dst=1 simplex size=0", "BeginPage src=5 dst=1 simplex size=0",
          "BeginPage dst=1 simplex size=0"}},
        {"the output bin",
         [](PrivateDevmode &d) { d.iOutputBin = SPLTEST_BIN_REAR; },
         [](PrivateDevmode &d) { d.iOutputBin = SPLTEST_BIN_REAR; },
         {"BeginPage src=1 dst=2 simplex size=0", "BeginPage dst=2 simplex size=0",
          "BeginPage dst=2 simplex size=0"}},
        {"A4 and a size with a name",
         [](PrivateDevmode &d) {
             d.dmPublic.dmPaperSize = 9;
             d.iPaper = SPLTEST_PAPER_A4;
         },
         [](PrivateDevmode &d) {
             d.dmPublic.dmPaperSize = 3;  // Tabloid
             d.iPaper = 3;
         },
         {"BeginPage src=1 dst=1 simplex size=2", "BeginPage dst=1 simplex size=\"LEDGER\"",
          "BeginPage dst=1 simplex size=\"LEDGER\""}},
        {"a custom size in tenths of a millimetre",
         [](PrivateDevmode &d) {
             d.dmPublic.dmPaperSize = DMPAPER_USER;
             d.dmPublic.dmPaperWidth = 1800;
             d.dmPublic.dmPaperLength = 2500;
             d.wCustomWidth = 5102;
             d.wCustomLength = 7087;
         },
         [](PrivateDevmode &) {},
         {"BeginPage src=1 dst=1 simplex custom=1800,2500",
          "BeginPage dst=1 simplex custom=1800,2500", "BeginPage dst=1 simplex custom=1800,2500"}},
    };
    for (const Row &r : rows) {
        SplSettings s = Defaults();
        r.first(s.Dm());
        SplJob job(this, s);
        // Settings sent at a page's end reach the next page's header.
        ASSERT_TRUE(job.Start()) << r.name;
        r.later(job.Set().Dm());
        for (int i = 0; i < 3; i++)
            ASSERT_TRUE(job.Page()) << r.name;
        ASSERT_TRUE(job.End()) << r.name;
        std::vector<std::string> ev, all = PageEvents(Read(Output()));
        for (const std::string &e : all)
            if (e.rfind("BeginPage", 0) == 0)
                ev.push_back(e);
        EXPECT_EQ(ev, r.events) << r.name;
    }
}

// Every EndPage carries the copies: one when collated, else the count asked, never below one.
TEST_F(SplFrameTest, PageCopies)
{
    struct Row {
        SHORT collate, copies;
        int pageCopies;
    } rows[] = {{DMCOLLATE_TRUE, 5, 1}, {DMCOLLATE_FALSE, 3, 3}, {DMCOLLATE_FALSE, 0, 1},
                {DMCOLLATE_FALSE, -4, 1}, {DMCOLLATE_FALSE, 1, 1}};
    for (const Row &r : rows) {
        SplSettings s = Defaults();
        s.Dm().dmPublic.dmCollate = r.collate;
        s.Dm().dmPublic.dmCopies = r.copies;
        std::vector<std::string> ev = PageEvents(Job(s, 2));
        EXPECT_EQ(std::count(ev.begin(), ev.end(), "EndPage " + std::to_string(r.pageCopies)), 2)
            << "collate " << r.collate << ", copies " << r.copies;
    }
}

}  // namespace
