// Included printer description files: found beside the includer, read once along a chain,
// nesting and count bounded, defaults reapplied, papers finished once.
#include "settings/pddparse.h"
#include "tests/settings/test_pddsupport.h"
#include "tests/support/hostfile.h"
#include "tests/support/pddkeys.h"
#include "tests/testmachine.h"

#include <string.h>

namespace {

class PddInclude : public ::testing::Test {
protected:
    void SetUp() override { PddNotes().clear(); }
    // Writes a description file at a Windows path of the machine root.
    void Write(const std::u16string &path, const std::string &body)
    {
        std::string host = HostOf(path);
        HostMakeFolders(host);
        HostWrite(host, PddDoc(body));
    }
    int Parse(PddModel &m, const std::u16string &path) { return m.ParseFile(path.c_str()); }

    TestMachine machine_;
    const std::vector<PDDKEY> keys_ = PddTestKeys(TRUE);
};

TEST_F(PddInclude, FoundBesideTheIncluderNeverTheCurrentDirectory)
{
    Write(u"C:\\drv\\main.pdd", "*Note: main1\r\n*Include: \"sub\\inc.pdd\"\r\n*Note: main2\r\n");
    Write(u"C:\\drv\\sub\\inc.pdd", "*Note: inc\r\n*Include: leaf.pdd\r\n");
    Write(u"C:\\drv\\sub\\leaf.pdd", "*Note: leaf\r\n*Include: \"C:\\other\\abs.pdd\"\r\n");
    Write(u"C:\\other\\abs.pdd", "*Note: absolute\r\n");
    // Decoys where a lookup in the current directory (the root of C:) would find them.
    Write(u"C:\\sub\\inc.pdd", "*Note: decoy\r\n");
    Write(u"C:\\leaf.pdd", "*Note: decoy\r\n");
    PddModel m(keys_.data(), (LONG)keys_.size());
    EXPECT_EQ(Parse(m, u"C:\\drv\\main.pdd"), 0);
    EXPECT_EQ(PddNotes(), (std::vector<std::string>{"main1", "inc", "leaf", "absolute", "main2"}));
    EXPECT_TRUE(PddErrors().empty());
}

TEST_F(PddInclude, SelfIncludeIsRefusedWithAnError)
{
    Write(u"C:\\drv\\self.pdd", "*Note: a\r\n*Include: \"SELF.PDD\"\r\n*Note: b\r\n");
    PddModel m(keys_.data(), (LONG)keys_.size());
    EXPECT_EQ(Parse(m, u"C:\\drv\\self.pdd"), 0);
    EXPECT_EQ(PddNotes(), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(PddErrors().size(), 1u);
    EXPECT_EQ(PddErrors()[0].code, PDDERR_STATEMENT);
    EXPECT_EQ(PddErrors()[0].file, u"C:\\drv\\self.pdd");
    EXPECT_EQ(PddErrors()[0].line, 3);
    EXPECT_EQ(PddErrors()[0].unit, "Include:");
}

TEST_F(PddInclude, CycleEndsWithAnErrorAtTheClosingInclude)
{
    Write(u"C:\\drv\\a.pdd", "*Note: a1\r\n*Include: \"b.pdd\"\r\n*Note: a2\r\n");
    Write(u"C:\\drv\\b.pdd", "*Note: b1\r\n\r\n*Include: \"a.pdd\"\r\n*Note: b2\r\n");
    PddModel m(keys_.data(), (LONG)keys_.size());
    EXPECT_EQ(Parse(m, u"C:\\drv\\a.pdd"), 0);
    EXPECT_EQ(PddNotes(), (std::vector<std::string>{"a1", "b1", "b2", "a2"}));
    ASSERT_EQ(PddErrors().size(), 1u);
    EXPECT_EQ(PddErrors()[0].file, u"C:\\drv\\b.pdd");
    EXPECT_EQ(PddErrors()[0].line, 4);
    EXPECT_EQ(PddErrors()[0].message, "Error in C:\\drv\\b.pdd at line 4\n");
}

TEST_F(PddInclude, NestingStopsAtEightFiles)
{
    for (int i = 0; i < 10; i++) {
        std::string next = "f" + std::to_string(i + 1) + ".pdd";
        Write(u"C:\\deep\\f" + std::u16string(1, (char16_t)(u'0' + i)) + u".pdd",
              "*Note: " + std::to_string(i) + "\r\n*Include: \"" + next + "\"\r\n");
    }
    PddModel m(keys_.data(), (LONG)keys_.size());
    EXPECT_EQ(Parse(m, u"C:\\deep\\f0.pdd"), 0);
    EXPECT_EQ(PddNotes(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));
    ASSERT_EQ(PddErrors().size(), 1u);
    EXPECT_EQ(PddErrors()[0].file, u"C:\\deep\\f7.pdd");
    EXPECT_EQ(PddErrors()[0].line, 3);
}

TEST_F(PddInclude, FilesIncludedInAllAreBounded)
{
    std::string body;
    for (int i = 0; i < 40; i++)
        body += "*Include: \"leaf.pdd\"\r\n";
    Write(u"C:\\wide\\main.pdd", body);
    Write(u"C:\\wide\\leaf.pdd", "*Note: leaf\r\n");
    PddModel m(keys_.data(), (LONG)keys_.size());
    EXPECT_EQ(Parse(m, u"C:\\wide\\main.pdd"), 0);
    EXPECT_EQ(PddNotes().size(), (size_t)PDD_MAXFILES - 1);   // the outermost file counts too
    EXPECT_EQ(PddErrors().size(), 40u - (PDD_MAXFILES - 1));
}

TEST_F(PddInclude, MissingIncludeIsReportedAndTheIncluderGoesOn)
{
    Write(u"C:\\drv\\main.pdd", "*Include: \"gone.pdd\"\r\n*Note: after\r\n");
    Write(u"C:\\drv\\bad.pdd", "");
    PddModel m(keys_.data(), (LONG)keys_.size());
    EXPECT_EQ(Parse(m, u"C:\\drv\\main.pdd"), 0);
    EXPECT_EQ(PddNotes(), (std::vector<std::string>{"after"}));
    ASSERT_EQ(PddErrors().size(), 2u);
    EXPECT_EQ(PddErrors()[0].code, PDDERR_OPEN);
    EXPECT_EQ(PddErrors()[0].file, u"C:\\drv\\gone.pdd");
    EXPECT_EQ(PddErrors()[1].code, PDDERR_STATEMENT);
    EXPECT_EQ(PddErrors()[1].file, u"C:\\drv\\main.pdd");
    EXPECT_EQ(PddErrors()[1].line, 2);
}

TEST_F(PddInclude, DefaultsReappliedAndPapersFinishedOnce)
{
    // Statements before an Include: that set defaults are reset by the included file.
    Write(u"C:\\drv\\main.pdd",
          "*Flags: all\r\n*Paper Main: x\r\n*Include: \"papers.pdd\"\r\n*Paper After: x\r\n");
    Write(u"C:\\drv\\papers.pdd", "*Paper Inc: x\r\n");
    PddModel m(keys_.data(), (LONG)keys_.size());
    EXPECT_EQ(Parse(m, u"C:\\drv\\main.pdd"), 0);
    EXPECT_EQ(m->flags & (0x4000u | 0x1000000u), 0u);
    EXPECT_EQ(PddNames(m->papers.pHead), (std::vector<std::string>{"Main", "Inc", "After"}));
    for (PDDPAPER *p = m->papers.pHead; p; p = p->next) {
        EXPECT_TRUE(p->fFinished) << p->name.text;
        EXPECT_EQ(p->rc[PDD_RC_PORT][2], 7000) << p->name.text;   // converted exactly once
    }
}

TEST_F(PddInclude, IncludedFileWithoutHeaderIsNotRead)
{
    Write(u"C:\\drv\\main.pdd", "*Include: \"nohdr.pdd\"\r\n*Note: after\r\n");
    HostWrite(HostOf(u"C:\\drv\\nohdr.pdd"), "*Note: no header\r\n");
    PddModel m(keys_.data(), (LONG)keys_.size());
    EXPECT_EQ(Parse(m, u"C:\\drv\\main.pdd"), 0);
    EXPECT_EQ(PddNotes(), (std::vector<std::string>{"after"}));
    ASSERT_EQ(PddErrors().size(), 2u);
    EXPECT_EQ(PddErrors()[0].code, PDDERR_HEADER);
    EXPECT_EQ(PddErrors()[0].file, u"C:\\drv\\nohdr.pdd");
}

}  // namespace
