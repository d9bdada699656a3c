// The printer description reader: header, statement dispatch, errors with file and line,
// defaults, and what a parse leaves when memory runs out.
#include "settings/pddfinish.h"
#include "tests/settings/test_pddsupport.h"
#include "tests/support/pddkeys.h"

#include "platform/kernel/plat_test.h"
#include "tests/support/allocsweep.h"

#include <string.h>

namespace {

const std::vector<PDDKEY> kKeyTable = PddTestKeys();
const PDDKEY *const kKeys = kKeyTable.data();
const LONG kcKeys = (LONG)kKeyTable.size();

struct HeaderCase {
    const char *name;
    std::string text;
    int code;
    LONG line;   // of the error
};

TEST(PddRead, HeaderTable)
{
    const HeaderCase cases[] = {
        {"KTV tag", "*PDD-KTV: 1.0 anything\r\n", 0, 0},
        {"Tolvanex tag", "*PDD-Tolvanex:x\n", 0, 0},
        {"tag alone, no line end", "*PDD-KTV:", 0, 0},
        {"leading line end skipped", "\n*PDD-KTV:\n", 0, 0},
        {"blank after the asterisk", "* PDD-KTV: 1.0\r\n", PDDERR_HEADER, 1},
        {"lower case", "*pdd-ktv: 1.0\r\n", PDDERR_HEADER, 1},
        {"no colon", "*PDD-KTV 1.0\r\n", PDDERR_HEADER, 1},
        {"byte-order mark", "\xEF\xBB\xBF*PDD-KTV: 1.0\r\n", PDDERR_HEADER, 1},
        {"tag on the second line", "junk\r\n*PDD-KTV:\r\n", PDDERR_HEADER, 1},
        {"empty file", "", PDDERR_HEADER, 0},
        {"binary", std::string("\x01\x02\xFF\x00*PDD-KTV:", 13), PDDERR_HEADER, 1},
    };
    for (const HeaderCase &c : cases) {
        PddModel m(kKeys, kcKeys);
        EXPECT_EQ(m.Parse(c.text), c.code) << c.name;
        if (!c.code) {
            EXPECT_TRUE(PddErrors().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(PddErrors().size(), 1u) << c.name;
        EXPECT_EQ(PddErrors()[0].code, c.code) << c.name;
        EXPECT_EQ(PddErrors()[0].line, c.line) << c.name;
        EXPECT_EQ(PddErrors()[0].file, u"C:\\pdd\\test.pdd") << c.name;
    }
    PddModel m(kKeys, kcKeys);
    m.Parse("* PDD-KTV:\r\n", u"c:/pdd/./x/../Bad.pdd");
    ASSERT_EQ(PddErrors().size(), 1u);
    EXPECT_EQ(PddErrors()[0].message, "Invalid PDD File (C:\\pdd\\Bad.pdd at line 1).\n");
}

TEST(PddRead, MissingFileIsError4)
{
    PddModel m(kKeys, kcKeys);
    EXPECT_EQ(m.ParseFile(u"C:\\pdd\\none.pdd"), PDDERR_OPEN);
    ASSERT_EQ(PddErrors().size(), 1u);
    EXPECT_EQ(PddErrors()[0].message, "Unable to open PDD File (C:\\pdd\\none.pdd).\n");
    EXPECT_EQ(PddErrors()[0].file, u"C:\\pdd\\none.pdd");
    EXPECT_EQ(PDD_ParseFile(nullptr, u"C:\\x.pdd"), PDDERR_MEMORY);
}

TEST(PddRead, StatementsDispatchAndErrorsNameTheLine)
{
    PddModel m(kKeys, kcKeys);
    PddNotes().clear();
    std::string text = PddDoc(
        "*% a comment: *Note: no\r\n"        // 2
        "*\r\n"                              // 3
        "*note: differs in case\r\n"         // 4
        "*Unknown: ignored\r\n"              // 5
        "not a statement *Note: no\r\n"      // 6
        "*Note: one\r\n"                     // 7
        "* Note: leading blanks skipped\n"   // 8
        "*Note:\ttab\r"                      // 9
        "\r\n"                               // 10 (empty line)
        "*Fail: bad statement\r\n"           // 11
        "*Note: " + std::string(1100, 'x') + "\r\n"   // 12: too long
        "*Note:\r\n"                         // 13
        "*Note: last, no line end");         // 14
    EXPECT_EQ(m.Parse(text), 0);
    const std::vector<std::string> want = {"one", "leading blanks skipped", "tab", "(none)",
                                           "last, no line end"};
    EXPECT_EQ(PddNotes(), want);
    ASSERT_EQ(PddErrors().size(), 2u);
    EXPECT_EQ(PddErrors()[0].code, PDDERR_STATEMENT);
    EXPECT_EQ(PddErrors()[0].line, 11);
    EXPECT_EQ(PddErrors()[0].unit, "Fail:");
    EXPECT_EQ(PddErrors()[0].message, "Error in C:\\pdd\\test.pdd at line 11\n");
    EXPECT_EQ(PddErrors()[1].line, 12);
    EXPECT_EQ(m->cErrors, 2);
}

TEST(PddRead, DefaultsApplyAtTheStartOfEveryFile)
{
    PddModel m(kKeys, kcKeys);
    ASSERT_EQ(m.Parse(PddDoc("")), 0);
    EXPECT_EQ(m->flags, 0x800u | 0x1000 | 0x2000 | 0x8000 | 0x10000 | 0x20000 | 0x800000);
    EXPECT_EQ(m->languageId, 9);
    EXPECT_EQ(m->localised, 0);
    EXPECT_EQ(m->fontPitch, 12);
    EXPECT_EQ(m->throughput, 6);
    EXPECT_EQ(m->numPrinterFonts, 45);
    EXPECT_EQ(m->wmarkFontType, -1);
    const LONG layout[7] = {0, 0, 1, 1, 1, 0, 0};
    EXPECT_EQ(memcmp(m->layout, layout, sizeof layout), 0);
    EXPECT_STREQ(m->insertionKey.text, "KTVPAGESET Insertion = ");
    const char *names[18] = {"NormalPage", "BlankFrontCover", "BlankBackCover", "Blank",
        "BlankFrontMagSort", "DblBlankFrontCover", "DblBlankBackCover", "DblBlank",
        "DblBlankFrontMagSort", "SimplexFrontCover", "SimplexBackCover", "SimplexPrinted",
        "SimplexFrontMagSort", "DuplexFrontCover", "DuplexBackCover", "DuplexPrinted",
        "DuplexFrontMagSort", "BlankDummy"};
    const char *codes[18] = {"00", "01", "02", "03", "04", "01", "02", "03", "04", "11", "12",
                             "13", "14", "21", "22", "23", "24", "E1"};
    ASSERT_EQ(m->insertTypes.count, 18);
    int i = 0;
    for (PDDITEM *e = m->insertTypes.pHead; e; e = e->next, i++) {
        EXPECT_STREQ(e->name.text, names[i]);
        EXPECT_STREQ(e->value.text, codes[i]);
    }

    // A second file starts from the defaults again; statements after its header stay.
    ASSERT_EQ(m.Parse(PddDoc("*Flags: all\r\n*Code Blank: \"77\"\r\n*Code Extra: \"5\"\r\n")), 0);
    EXPECT_EQ(m->flags, 0xFFFFFFFFu);
    ASSERT_EQ(m.Parse(PddDoc("")), 0);
    EXPECT_EQ(m->flags, 0xFFFFFFFFu & ~0x4000u & ~0x1000000u);
    EXPECT_EQ(m->numPrinterFonts, 45);
    EXPECT_STREQ(FindListEntry(m->insertTypes.pHead, "Blank")->value.text, "03");
    EXPECT_EQ(m->insertTypes.count, 19);   // the extra type stays
}

TEST(PddRead, KeywordLookupIsExactBinarySearch)
{
    for (LONG i = 0; i < kcKeys; i++) {
        EXPECT_EQ(InterestingKey(kKeys, kcKeys, kKeys[i].pszKeyword), &kKeys[i]);
    }
    EXPECT_EQ(InterestingKey(kKeys, kcKeys, "note:"), nullptr);
    EXPECT_EQ(InterestingKey(kKeys, kcKeys, "Note"), nullptr);
    EXPECT_EQ(InterestingKey(kKeys, kcKeys, ""), nullptr);
    EXPECT_EQ(InterestingKey(kKeys, 0, "Note:"), nullptr);
}

// Every allocation of a parse may fail: the parse then reports error 3 (or, when only a
// paper's finishing record was lost, still completes), nothing crashes and nothing leaks.
TEST(PddRead, AllocationFailuresAreReportedAndLeakNothing)
{
    std::string text = PddDoc("*Paper A4: x\r\n*Paper Letter: x\r\n*Code Extra: \"1\"\r\n");
    LONG base = PLAT_GlobalLiveBlocks();
    AllocSweep s;
    while (s.Next()) {
        HGLOBAL h = nullptr;
        int code = s.Run([&] {
            h = PDD_Startup(nullptr);
            if (!h)
                return -1;
            PDD_SetKeyTable(h, kKeys, kcKeys);
            return PDD_ParseBuffer(h, u"C:\\m.pdd", (const BYTE *)text.data(), (DWORD)text.size());
        });
        if (s.Failed()) {
            EXPECT_TRUE(code == 0 || code == PDDERR_MEMORY || (code == -1 && !h)) << "k=" << s.K();
        } else {
            EXPECT_EQ(code, 0) << "every allocation succeeded";
        }
        if (h)
            PDD_Shutdown(h);
        EXPECT_EQ(PLAT_GlobalLiveBlocks(), base) << "k=" << s.K();
    }
    EXPECT_GT(s.Allocations(), 20);
}

}  // namespace
