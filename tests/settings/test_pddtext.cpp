// Text operations, tokens, numbers and option lists of the printer description model.
#include "tests/settings/test_pddsupport.h"

#include <string.h>

namespace {

struct CleanCase {
    const char *name;
    const char *in;
    const char *out;   // NULL: missing
};

TEST(PddText, CleanupTable)
{
    const CleanCase cases[] = {
        {"plain", "abc", "abc"},
        {"white space both sides", " \t abc \r\n", "abc"},
        {"quoted", " \"a b\" \r\n", "a b"},
        {"open quote only", "\"abc", "abc"},
        {"closing quote only stays", "abc\"", "abc\""},
        {"inner quotes stay", "\"a\"b\"", "a\"b"},
        {"empty quotes", "\"\"", nullptr},
        {"only white space", " \r\n", nullptr},
        {"empty", "", nullptr},
    };
    for (const CleanCase &c : cases) {
        char buf[64];
        strcpy(buf, c.in);
        char *r = CleanupArgumentString(buf);
        if (!c.out) {
            EXPECT_EQ(r, nullptr) << c.name;
        } else {
            EXPECT_STREQ(r ? r : "(null)", c.out) << c.name;
        }
    }
    EXPECT_EQ(CleanupArgumentString(nullptr), nullptr);
}

struct SplitCase {
    const char *name;
    const char *in;
    const char *head;    // the text left before the cut
    const char *rest;    // NULL: none
};

TEST(PddText, TranslationAndSuffixTable)
{
    const SplitCase trans[] = {
        {"translation", "A4/A4 Sheet", "A4", "A4 Sheet"},
        {"cleaned", "A4/ \"A4 Sheet\" \r\n", "A4", "A4 Sheet"},
        {"blank before the slash stays in the name", "A4 /x", "A4 ", "x"},
        {"first slash", "a/b/c", "a", "b/c"},
        {"none", "A4", "A4", nullptr},
        {"nothing after", "A4/  ", "A4", nullptr},
    };
    for (const SplitCase &c : trans) {
        char buf[64];
        strcpy(buf, c.in);
        char *r = TransString(buf);
        EXPECT_STREQ(buf, c.head) << c.name;
        if (c.rest) {
            EXPECT_STREQ(r ? r : "(null)", c.rest) << c.name;
        } else {
            EXPECT_EQ(r, nullptr) << c.name;
        }
    }

    struct OrientCase {
        const char *name;
        const char *in;
        BOOL ok;
        int orient;
        const char *head;
    };
    const OrientCase orients[] = {
        {"none", "A4", TRUE, 0, "A4"},
        {"Landscape", "A4.Landscape", TRUE, 2, "A4"},
        {"PORT", "A4.PORT", TRUE, 1, "A4"},
        {"land", "Letter.land", TRUE, 2, "Letter"},
        {"portrait", "Letter.portrait", TRUE, 1, "Letter"},
        {"short suffix", "A4.Po", FALSE, 0, "A4"},
        {"other suffix", "A4.x", FALSE, 0, "A4"},
        {"empty suffix", "A4.", FALSE, 0, "A4"},
        {"first dot", "A4.land.port", TRUE, 2, "A4"},
        {"empty name", "", FALSE, 0, ""},
        {"suffix only", ".land", FALSE, 0, ""},
    };
    for (const OrientCase &c : orients) {
        char buf[64];
        strcpy(buf, c.in);
        int o = -1;
        EXPECT_EQ(OrientValue(buf, &o), c.ok) << c.name;
        EXPECT_EQ(o, c.orient) << c.name;
        EXPECT_STREQ(buf, c.head) << c.name;
    }
    EXPECT_EQ(GetPaperFeed("LongEdge"), 1);
    EXPECT_EQ(GetPaperFeed("ShortEdge"), 0);
    EXPECT_EQ(GetPaperFeed("longedge"), -1);
    EXPECT_EQ(GetPaperFeed(""), -1);
}

TEST(PddText, TxtHoldsAtMost120AndCutsAtLineEnds)
{
    TXT t;
    txtcpy(&t, "abc\r\ndef");
    EXPECT_STREQ(t.text, "abc");
    EXPECT_EQ(t.len, 3);
    std::string longText(300, 'z');
    txtcpy(&t, longText.c_str());
    EXPECT_EQ(t.len, PDD_TXTMAX);
    EXPECT_EQ(std::string(t.text), std::string(120, 'z'));
    txtset(&t, "x\ny", 3);
    EXPECT_EQ(t.len, 3);
    EXPECT_EQ(txtcmp(&t, "x\ny"), 0);
    txtcpy(&t, nullptr);
    EXPECT_EQ(t.len, 0);
}

// Steps over one text: each step is its set and the token it must yield (NULL: none).
struct TokStep {
    const char *set;
    const char *token;
};

TEST(PddText, TokenStepsTable)
{
    struct TokCase {
        const char *name;
        const char *text;
        std::vector<TokStep> steps;
    };
    const TokCase cases[] = {
        {"option statement", "A4/A4 Sheet: \"2\"\r\n",
         {{PDD_C, "A4/A4 Sheet"}, {PDD_Q, " "}, {PDD_Q, "2"}, {PDD_Q, "\r\n"}, {PDD_W, nullptr}}},
        {"leading set characters skipped", "::a:b", {{PDD_C, "a"}, {PDD_C, "b"}, {PDD_C, nullptr}}},
        {"only set characters", " \t\r\n", {{PDD_W, nullptr}}},
        {"token to the end", "word", {{PDD_W, "word"}, {PDD_W, nullptr}}},
        {"second blank kept by another set", "  x", {{PDD_C, "  x"}}},
        {"line end set", " a b \r\n", {{PDD_E, " a b "}, {PDD_E, nullptr}}},
        {"file name set", "\"my file.pdd\"\r\n", {{PDD_I, "my"}, {PDD_I, "file.pdd"}}},
    };
    for (const TokCase &c : cases) {
        char buf[128];
        strcpy(buf, c.text);
        PDDTOK t;
        PDD_TokInit(&t, buf);
        int i = 0;
        for (const TokStep &s : c.steps) {
            char *tok = PDD_Tok(&t, s.set);
            if (s.token) {
                EXPECT_STREQ(tok ? tok : "(null)", s.token) << c.name << " step " << i;
            } else {
                EXPECT_EQ(tok, nullptr) << c.name << " step " << i;
            }
            i++;
        }
    }

    char buf[64];
    PDDTOK t;
    strcpy(buf, "\"unclosed value\r\n");
    PDD_TokInit(&t, buf);
    EXPECT_STREQ(PDD_Tok(&t, PDD_Q), "unclosed value\r\n");
    EXPECT_FALSE(PDD_TokQuoteClosed(&t));
    strcpy(buf, "\"closed\"\r\n");
    PDD_TokInit(&t, buf);
    EXPECT_STREQ(PDD_Tok(&t, PDD_Q), "closed");
    EXPECT_TRUE(PDD_TokQuoteClosed(&t));
    strcpy(buf, "bare\r\n");
    PDD_TokInit(&t, buf);
    EXPECT_STREQ(PDD_Tok(&t, PDD_Q), "bare\r\n");
    EXPECT_TRUE(PDD_TokQuoteClosed(&t));   // never opened

    // clean(t(E)): a value that opens a quote is cleaned like any other, closed or not.
    const CleanCase values[] = {
        {"quoted", " \"5\" \r\n", "5"},
        {"opening quote only", " \"5 \r\n", "5"},
        {"opening quote, inner quote last", "\"a\"b \r\n", "a\"b"},
        {"a lone quote", " \"\r\n", nullptr},
        {"nothing", " \r\n", nullptr},
    };
    for (const CleanCase &c : values) {
        strcpy(buf, c.in);
        PDD_TokInit(&t, buf);
        char *v = PDD_TokCleanE(&t);
        if (!c.out) {
            EXPECT_EQ(v, nullptr) << c.name;
        } else {
            EXPECT_STREQ(v ? v : "(null)", c.out) << c.name;
        }
    }
}

struct NumberCase {
    const char *name;
    const char *text;
    BOOL ok;
    LONG value;
};

TEST(PddText, NumbersTable)
{
    const NumberCase lengths[] = {
        {"points", "612", TRUE, 6120},
        {"fraction", "12.5", TRUE, 125},
        {"truncated toward zero", "0.05", TRUE, 0},
        {"negative truncated toward zero", "-3.77", TRUE, -37},
        {"leading blanks and a unit", "  7pt", TRUE, 70},
        {"exponent", "1.5e2", TRUE, 1500},
        {"leading zeros", "0000000000000000000000012", TRUE, 120},
        {"many fraction digits", "1.99999999999999999999999", TRUE, 19},
        {"largest", "214748364.7", TRUE, 2147483647},
        {"most negative", "-214748364.8", TRUE, -2147483647 - 1},
        {"just too large", "214748364.8", FALSE, 0},
        {"huge exponent", "1e30", FALSE, 0},
        {"tiny exponent", "1e-300", TRUE, 0},
        {"too many digits", "99999999999", FALSE, 0},
        {"inf", "inf", FALSE, 0},
        {"nan", "nan", FALSE, 0},
        {"word", "abc", FALSE, 0},
        {"sign only", "-", FALSE, 0},
        {"dot only", ".", FALSE, 0},
        {"empty", "", FALSE, 0},
    };
    for (const NumberCase &c : lengths) {
        LONG v = 0;
        EXPECT_EQ(PDD_ParseLength(c.text, &v), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.name;
        }
    }
    const NumberCase ints[] = {
        {"count", "12", TRUE, 12},
        {"negative", "-5", TRUE, -5},
        {"trailing text", "12abc", TRUE, 12},
        {"fraction cut", "1.9", TRUE, 1},
        {"largest", "2147483647", TRUE, 2147483647},
        {"most negative", "-2147483648", TRUE, -2147483647 - 1},
        {"too large", "2147483648", FALSE, 0},
        {"far too long", "123456789012345678901234567890", FALSE, 0},
        {"word", "x1", FALSE, 0},
        {"empty", "", FALSE, 0},
    };
    for (const NumberCase &c : ints) {
        LONG v = 0;
        EXPECT_EQ(PDD_ParseInt(c.text, &v), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.name;
        }
    }
    LONG v;
    EXPECT_TRUE(PDD_ParseDigits("0123", &v));
    EXPECT_EQ(v, 123);
    EXPECT_FALSE(PDD_ParseDigits("12a", &v));
    EXPECT_FALSE(PDD_ParseDigits("-1", &v));
    EXPECT_FALSE(PDD_ParseDigits(" 1", &v));
    EXPECT_FALSE(PDD_ParseDigits("", &v));
    EXPECT_FALSE(PDD_ParseDigits("99999999999", &v));
}

TEST(PddLists, OrderTranslationAndExactNames)
{
    PddModel m;
    PDDLIST &l = m->media;
    PDDITEM *plain = GetOrAddListEntry("Plain", &l.pHead, &l.count);
    PDDITEM *heavy = GetOrAddListEntry("Heavy/Heavy Paper", &l.pHead, &l.count);
    ASSERT_TRUE(plain && heavy);
    EXPECT_EQ(GetOrAddListEntry("Plain/Plain Paper", &l.pHead, &l.count), plain);
    EXPECT_STREQ(plain->trans.text, "Plain Paper");   // given the translation it lacked
    EXPECT_EQ(GetOrAddListEntry("Heavy/Other", &l.pHead, &l.count), heavy);
    EXPECT_STREQ(heavy->trans.text, "Heavy Paper");   // a translation is never replaced
    PDDITEM *lower = GetOrAddListEntry("plain", &l.pHead, &l.count);
    EXPECT_NE(lower, plain);                          // names match in exact case
    EXPECT_EQ(GetOrAddListEntry("/no name", &l.pHead, &l.count), nullptr);
    EXPECT_EQ(PDD_AddError(), PDDERR_STATEMENT);
    EXPECT_EQ(PddNames(l.pHead), (std::vector<std::string>{"Plain", "Heavy", "plain"}));
    EXPECT_EQ(l.count, 3);
    EXPECT_EQ(FindListEntry(l.pHead, "Heavy/x"), heavy);
    EXPECT_EQ(FindListEntry(l.pHead, "Light"), nullptr);
    EXPECT_EQ(l.count, 3);
    // Finding changes nothing: an entry without a translation gets none.
    EXPECT_EQ(FindListEntry(l.pHead, "plain/Lower Plain"), lower);
    EXPECT_EQ(lower->trans.len, 0);
    EXPECT_EQ(FindResEntry(l.pHead, "plain/Lower Plain"), lower);
    EXPECT_EQ(lower->trans.len, 0);

    PDDENV *e = GetOrAddEnvironmentEntry("Memory/Size", &m->environment.pHead, &m->environment.count);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name.text, "Memory/Size");        // environment names are used as written
    EXPECT_EQ(GetPDDEnvironmentEntry(m.Lock(), "Memory/Size"), e);
    EXPECT_EQ(GetPDDEnvironmentEntry(m.Lock(), "Memory"), nullptr);

    for (int i = 3; i < PDD_MAXITEMS; i++) {
        ASSERT_NE(GetOrAddListEntry(("m" + std::to_string(i)).c_str(), &l.pHead, &l.count), nullptr);
        }
    EXPECT_EQ(GetOrAddListEntry("one too many", &l.pHead, &l.count), nullptr);
    EXPECT_EQ(PDD_AddError(), PDDERR_STATEMENT);
    EXPECT_EQ(GetOrAddListEntry("Plain", &l.pHead, &l.count), plain);   // finding still works
}

TEST(PddLists, PaperSuffixAndTranslation)
{
    PddModel m;
    PDDDATA *pdd = m.Lock();
    int o = -1;
    PDDPAPER *a4 = GetOrAddPaperEntry(pdd, "A4.Landscape/A4 Landscape", &o);
    ASSERT_NE(a4, nullptr);
    EXPECT_STREQ(a4->name.text, "A4");
    EXPECT_STREQ(a4->trans.text, "A4 Landscape");
    EXPECT_EQ(o, 2);
    EXPECT_EQ(a4->feed, -1);
    EXPECT_EQ(GetOrAddPaperEntry(pdd, "A4.PORT", &o), a4);
    EXPECT_EQ(o, 1);
    EXPECT_EQ(GetOrAddPaperEntry(pdd, "A4.x", &o), nullptr);
    EXPECT_EQ(GetOrAddPaperEntry(pdd, "", &o), nullptr);
    // The suffix is split off first, at the first dot: the translation before it is the
    // name's, and the suffix still names the orientation.
    PDDPAPER *a5 = GetOrAddPaperEntry(pdd, "A5/A5 Sheet.land", &o);
    ASSERT_NE(a5, nullptr);
    EXPECT_STREQ(a5->name.text, "A5");
    EXPECT_STREQ(a5->trans.text, "A5 Sheet");
    EXPECT_EQ(o, 2);
    // So a dot in the translation is taken for the suffix when an orientation is asked for.
    EXPECT_EQ(GetOrAddPaperEntry(pdd, "Letter/Letter 8.5 x 11 in", &o), nullptr);
    // Without an orientation asked for, the dot is part of the name or its translation.
    PDDPAPER *lt = GetOrAddPaperEntry(pdd, "Letter/Letter 8.5 x 11 in", nullptr);
    ASSERT_NE(lt, nullptr);
    EXPECT_STREQ(lt->trans.text, "Letter 8.5 x 11 in");
    PDDPAPER *dotted = GetOrAddPaperEntry(pdd, "B5.JIS", nullptr);
    ASSERT_NE(dotted, nullptr);
    EXPECT_STREQ(dotted->name.text, "B5.JIS");
    EXPECT_EQ(FindPaperEntry(pdd, "Letter.land", &o), lt);
    EXPECT_EQ(o, 2);
    EXPECT_EQ(FindPaperEntry(pdd, "Legal", &o), nullptr);
    // Finding a paper gives it no translation.
    EXPECT_EQ(FindPaperEntry(pdd, "B5.JIS/JIS B5", nullptr), dotted);
    EXPECT_EQ(dotted->trans.len, 0);
    EXPECT_EQ(pdd->papers.count, 4);
    EXPECT_EQ(PddNames(pdd->papers.pHead),
              (std::vector<std::string>{"A4", "A5", "Letter", "B5.JIS"}));
}

}  // namespace
