// Section readers of the settings accessors and the text copy rules: counts, defaults, words,
// texts and raw entries of the sample's compiled configuration at each edge of its lists, and
// a damaged block whose slots claim more than their blocks hold.
#include "settings/ddisect.h"
#include "tests/settings/test_ddisupport.h"

namespace {

class DdiSect : public DdiTest {};

TEST_F(DdiSect, TextRulesCopyAtMostTheCapacityEndingWithAZero)
{
    auto w = [](const char16_t *t) {
        return [t](PrivateDevmode *, LPWSTR b, LONG c) { return GetString(t, b, c); };
    };
    auto a = [](const char *t) {
        return [t](PrivateDevmode *, LPWSTR b, LONG c) { return GetStringA2W(t, b, c); };
    };
    RunText({
        {"size query", w(u"Letter"), 0, 7, u""},
        {"cut to three", w(u"Letter"), 3, 3, DdiZ(u"Le")},
        {"room for the terminator only", w(u"Letter"), 1, 1, DdiZ(u"")},
        {"exactly the text", w(u"Letter"), 7, 7, DdiZ(u"Letter")},
        {"one short of the text", w(u"Letter"), 6, 6, DdiZ(u"Lette")},
        {"room to spare", w(u"Letter"), 20, 7, DdiZ(u"Letter")},
        {"negative capacity", w(u"Letter"), -1, 0, u""},
        {"empty text", w(u""), 5, 0, u""},
        {"empty text, size query", w(u""), 0, 0, u""},
        {"no text", w(nullptr), 5, 0, u""},
        {"ANSI size query", a("1.04"), 0, 5, u""},
        {"ANSI cut to three", a("1.04"), 3, 3, DdiZ(u"1.")},
        {"ANSI exactly", a("1.04"), 5, 5, DdiZ(u"1.04")},
        {"ANSI empty text", a(""), 4, 1, DdiZ(u"")},
        {"ANSI empty text, size query", a(""), 0, 1, u""},
        {"ANSI negative capacity", a("1.04"), -1, 0, u""},
        {"ANSI no text", a(nullptr), 4, 0, u""},
        {"ANSI code page", a("Caf\xE9 \x80"), 8, 7, DdiZ(u"Caf\u00E9 \u20AC")},
    });
    Run({
        {"no buffer", [](PrivateDevmode *) { return GetString(u"Letter", nullptr, 5); }, 0},
        {"ANSI no buffer", [](PrivateDevmode *) { return GetStringA2W("1.04", nullptr, 5); }, 0},
        {"ANSI cut, no buffer", [](PrivateDevmode *) { return GetStringA2W("1.04", nullptr, 2); }, 0},
    });
}

TEST_F(DdiSect, CountsDefaultsAndWordsOfTheSample)
{
    auto count = [](LONG k) { return [k](PrivateDevmode *d) { return SECTINFO_GetEntryCount(d, k); }; };
    auto def = [](LONG k) { return [k](PrivateDevmode *d) { return SECTINFO_GetDefaultEntry(d, k); }; };
    auto word = [](LONG i, LONG k) {
        return [i, k](PrivateDevmode *d) { return SECTINFO_GetWord(d, i, k); };
    };
    Run({
        {"papers", count(CFGSECT_PAPER_DISPLAY), 14},
        {"resolution values", count(CFGSECT_RES_VALUE), 3},
        {"trays", count(CFGSECT_TRAY_ID), 4},
        {"section without entries", count(CFGSECT_FONTMAP_CODE), 0},
        {"last section", count(CFGSECT_PRNDITHER_CODE), 2},
        {"one past the sections", count(CFG_NUM_SECTIONS), 0},
        {"before the sections", count(-1), 0},
        {"default paper A4", def(CFGSECT_PAPER_DISPLAY), 2},
        {"default resolution", def(CFGSECT_RES_DISPLAY), 1},
        {"default tray", def(CFGSECT_TRAY_DISPLAY), 0},
        {"default of one past the sections", def(CFG_NUM_SECTIONS), -1},
        {"default before the sections", def(-1), -1},
        {"first paper's number (Letter)", word(0, CFGSECT_PAPER_ID), 1},
        {"third paper's number (A4)", word(2, CFGSECT_PAPER_ID), 9},
        {"custom paper's number", word(11, CFGSECT_PAPER_ID), 256},
        {"alias's number", word(10, CFGSECT_PAPER_ID), 257},
        {"one past the papers", word(14, CFGSECT_PAPER_ID), 0},
        {"before the papers", word(-1, CFGSECT_PAPER_ID), 0},
        {"first tray (Auto)", word(0, CFGSECT_TRAY_ID), 7},
        {"last tray (Lower)", word(3, CFGSECT_TRAY_ID), 2},
        {"custom halftone", word(3, CFGSECT_MONODITHER_ID), 257},
        {"section without a block", word(0, CFGSECT_FONTMAP_CODE), 0},
        {"no such section", word(0, CFG_NUM_SECTIONS), 0},
        {"no configuration", [](PrivateDevmode *d) { return SECTINFO_GetEntryCount(d, 0); }, 0, nullptr,
         [](PrivateDevmode &d) { d.hCfg = nullptr; }},
        {"default without a configuration", def(CFGSECT_PAPER_DISPLAY), -1, nullptr,
         [](PrivateDevmode &d) { d.hCfg = nullptr; }},
        {"NULL DEVMODE", [](PrivateDevmode *) { return SECTINFO_GetEntryCount(nullptr, 0); }, 0},
        {"default of a NULL DEVMODE", [](PrivateDevmode *) { return SECTINFO_GetDefaultEntry(nullptr, 0); }, -1},
    });
}

TEST_F(DdiSect, TextsOfTheSampleAtTheEdgesOfTheirLists)
{
    auto text = [](LONG i, LONG k) {
        return [i, k](PrivateDevmode *d, LPWSTR b, LONG c) { return SECTINFO_GetString(d, b, c, i, k); };
    };
    auto ansi = [](LONG i, LONG k) {
        return [i, k](PrivateDevmode *d, LPWSTR b, LONG c) { return SECTINFO_GetStringA2W(d, b, c, i, k); };
    };
    RunText({
        {"first paper", text(0, CFGSECT_PAPER_DISPLAY), 64, 19, DdiZ(u"Letter 8.5 x 11 in")},
        {"last paper", text(13, CFGSECT_PAPER_DISPLAY), 64, 18, DdiZ(u"Custom Cover Size")},
        {"one past the papers", text(14, CFGSECT_PAPER_DISPLAY), 64, 0, u""},
        {"before the papers", text(-1, CFGSECT_PAPER_DISPLAY), 64, 0, u""},
        {"size of the last paper's name", text(13, CFGSECT_PAPER_NAME), 0, 6, u""},
        {"last resolution's option name", text(2, CFGSECT_RES_NAME), 64, 8, DdiZ(u"1200dpi")},
        {"cut to three", text(0, CFGSECT_PAPER_DISPLAY), 3, 3, DdiZ(u"Le")},
        {"negative capacity", text(0, CFGSECT_PAPER_DISPLAY), -1, 0, u""},
        {"section without a block", text(0, CFGSECT_FONTMAP_CODE), 64, 0, u""},
        {"no such section", text(0, CFG_NUM_SECTIONS), 64, 0, u""},
        {"model", ansi(0, CFGSECT_MODEL), 64, 14, DdiZ(u"KTV Hollis 24")},
        {"model size", ansi(0, CFGSECT_MODEL), 0, 14, u""},
        {"model cut", ansi(0, CFGSECT_MODEL), 4, 4, DdiZ(u"KTV")},
        {"description version", ansi(0, CFGSECT_PDD_VERSION), 64, 5, DdiZ(u"1.04")},
        {"one past the model", ansi(1, CFGSECT_MODEL), 64, 0, u""},
        {"insertion code past the list", ansi(18, CFGSECT_INSERT_CODE), 64, 0, u""},
    });
}

TEST_F(DdiSect, RawEntriesOnlyWhenTheEntryHoldsTheBytesAsked)
{
    struct Row {
        const char *name;
        LONG k, i, cb;
        BOOL want;
        LONG x, y;
    } rows[] = {
        {"last resolution, whole entry", CFGSECT_RES_VALUE, 2, 8, TRUE, 1200, 1200},
        {"first resolution, x only", CFGSECT_RES_VALUE, 0, 4, TRUE, 300, -1},
        {"more than an entry", CFGSECT_RES_VALUE, 2, 9, FALSE, -1, -1},
        {"nothing asked", CFGSECT_RES_VALUE, 0, 0, FALSE, -1, -1},
        {"negative length", CFGSECT_RES_VALUE, 0, -4, FALSE, -1, -1},
        {"one past the resolutions", CFGSECT_RES_VALUE, 3, 8, FALSE, -1, -1},
        {"before the resolutions", CFGSECT_RES_VALUE, -1, 8, FALSE, -1, -1},
        {"section without a block", CFGSECT_FONTMAP_CODE, 0, 1, FALSE, -1, -1},
        {"one past the sections", CFG_NUM_SECTIONS, 0, 1, FALSE, -1, -1},
        {"before the sections", -1, 0, 1, FALSE, -1, -1},
    };
    for (const Row &r : rows) {
        LONG v[3] = {-1, -1, -1};
        EXPECT_EQ(DDI_GetCfgSectDataByIndex(dm_, r.k, r.i, v, r.cb), r.want) << r.name;
        EXPECT_EQ(v[0], r.x) << r.name;
        EXPECT_EQ(v[1], r.y) << r.name;
        EXPECT_EQ(v[2], -1) << r.name << ": written beyond the length";
        ExpectReleased(r.name);
    }
    EXPECT_FALSE(DDI_GetCfgSectDataByIndex(dm_, CFGSECT_RES_VALUE, 0, nullptr, 8));
    EXPECT_FALSE(DDI_GetCfgSectDataByIndex(nullptr, CFGSECT_RES_VALUE, 0, rows, 8));
}

// A block whose slots claim more than their blocks hold, an entry too small for a word, and a
// text entry with no terminator: no entry of a slot longer than its block is read, and no
// reader leaves its entry (the sanitizer sees any read beyond a block).
TEST_F(DdiSect, DamagedSlotsAreNeverReadBeyondTheirBlocks)
{
    CfgBuilder b;
    b.RequiredLists();
    b.Texts(CFGSECT_MEDIA_DISPLAY, {u"Plain"}).Slot(CFGSECT_MEDIA_DISPLAY, 3, 12, 36);
    b.Words(CFGSECT_FONTMAP_ID, {1}).Slot(CFGSECT_FONTMAP_ID, 4, 2, 8);
    b.Words(CFGSECT_TTDL_ID, {1}).Slot(CFGSECT_TTDL_ID, 1, 1, 1);
    b.Texts(CFGSECT_DEST_DISPLAY, {u"Top"});
    std::vector<BYTE> &dest = b.Data(CFGSECT_DEST_DISPLAY);
    for (size_t i = 0; i < dest.size(); i += 2)
        dest[i] = 'T';  // no terminator anywhere in the entry
    HGLOBAL h = b.Build();
    ASSERT_NE(h, nullptr);
    UseBlock(h);
    auto text = [](LONG i, LONG k) {
        return [i, k](PrivateDevmode *d, LPWSTR b, LONG c) { return SECTINFO_GetString(d, b, c, i, k); };
    };
    RunText({
        {"first entry of a slot longer than its block", text(0, CFGSECT_MEDIA_DISPLAY), 16, 0, u""},
        {"entry beyond the block", text(1, CFGSECT_MEDIA_DISPLAY), 16, 0, u""},
        {"unterminated entry", text(0, CFGSECT_DEST_DISPLAY), 16, 5, DdiZ(u"TTTT")},
    });
    Run({
        {"word beyond the block", [](PrivateDevmode *d) { return SECTINFO_GetWord(d, 2, CFGSECT_FONTMAP_ID); }, 0},
        {"word in a one-byte entry", [](PrivateDevmode *d) { return SECTINFO_GetWord(d, 0, CFGSECT_TTDL_ID); }, 0},
        {"count as the slot claims", [](PrivateDevmode *d) { return SECTINFO_GetEntryCount(d, CFGSECT_FONTMAP_ID); }, 4},
    });
}

}  // namespace
