// The texts and option lists of the keyword interface: the size protocol of DDIGetString for
// every string keyword at its edges, the string setter, and every option list's count,
// default and names, with and without the display-name fallback.
#include "settings/ddiexport.h"
#include "tests/settings/test_ddisupport.h"

namespace {

// A query through the size protocol: the buffer of cch characters (kNoBuffer: a size query
// with that size), its result, the size it leaves, and what the buffer then starts with.
constexpr LONG kNoBuffer = -1000;

struct QueryCase {
    std::string name;
    std::function<BOOL(PrivateDevmode *, LPWSTR, LONG *)> call;
    LONG cch;
    BOOL want;
    LONG wantSize;
    std::u16string text;  // up to and with its zero; "" for an untouched buffer
};

std::function<BOOL(PrivateDevmode *, LPWSTR, LONG *)> Str(LONG kw)
{
    return [kw](PrivateDevmode *d, LPWSTR b, LONG *pc) { return DDIGetString(d, kw, b, pc); };
}

std::function<BOOL(PrivateDevmode *, LPWSTR, LONG *)> Opt(LONG kw, LONG i)
{
    return [kw, i](PrivateDevmode *d, LPWSTR b, LONG *pc) { return DDIGetKeywordOptionString(d, kw, i, b, pc); };
}

std::function<BOOL(PrivateDevmode *, LPWSTR, LONG *)> Disp(LONG kw, LONG i)
{
    return [kw, i](PrivateDevmode *d, LPWSTR b, LONG *pc) { return DDIGetKeywordOptionTranslation(d, kw, i, b, pc); };
}

class DdiQuery : public DdiTest {
protected:
    // Each query gets a buffer of 'x' eight characters longer than it is told: nothing at or
    // past the size may change, nor the DEVMODE.
    void RunQueries(const std::vector<QueryCase> &cases)
    {
        for (const QueryCase &c : cases) {
            PrivateDevmode before;
            memcpy(&before, dm_, sizeof before);
            const bool fBuffer = c.cch != kNoBuffer;
            const size_t cap = fBuffer && c.cch > 0 ? (size_t)c.cch : 0;
            std::u16string buf(cap + 8, u'x');
            LONG size = fBuffer ? c.cch : 5;
            EXPECT_EQ(c.call(dm_, fBuffer ? &buf[0] : nullptr, &size), c.want) << c.name;
            EXPECT_EQ(size, c.wantSize) << c.name;
            for (size_t i = cap; i < buf.size(); i++)
                EXPECT_EQ(buf[i], u'x') << c.name << ": written beyond the size";
            if (c.text.empty())
                EXPECT_EQ(buf, std::u16string(cap + 8, u'x')) << c.name << ": buffer written";
            else
                EXPECT_EQ(DdiNarrow(buf.substr(0, c.text.size())), DdiNarrow(c.text)) << c.name;
            ExpectDevmode(*dm_, before, c.name);
            ExpectReleased(c.name);
        }
    }
};

TEST_F(DdiQuery, EveryStringKeywordAtItsEdges)
{
    dm_->bDrvMajor = 8;
    dm_->bDrvMinor = 1;
    dm_->wDrvBuild = 88;
    const std::u16string path = DRVLIBTEST_DATAFILE;
    const LONG n = (LONG)path.size();
    RunQueries({
        {"caller: always fails", Str(0), 64, FALSE, 0, u""},
        {"caller: size query", Str(0), kNoBuffer, FALSE, 0, u""},
        {"printer: size query", Str(1), kNoBuffer, TRUE, 15, u""},
        {"printer: exactly that size", Str(1), 15, TRUE, 15, DdiZ(u"KTQ Laser 5100")},
        {"printer: cut to five", Str(1), 5, TRUE, 5, DdiZ(u"KTQ ")},
        {"printer: size 0", Str(1), 0, FALSE, 0, u""},
        {"printer: negative size", Str(1), -4, FALSE, -4, u""},
        {"plug-in", Str(2), 64, TRUE, 13, DdiZ(u"KTQLDSa3.DLL")},
        {"configuration's model", Str(3), 64, TRUE, 14, DdiZ(u"KTV Hollis 24")},
        {"DEVMODE's model cut", Str(4), 4, TRUE, 4, DdiZ(u"KTV")},
        {"no job", Str(5), 64, FALSE, 0, u""},
        // The port: its full length, copied only when it fits.
        {"port", Str(6), 6, TRUE, 6, DdiZ(u"KTQ1:")},
        {"port: one short", Str(6), 5, FALSE, 6, u""},
        {"port: size query", Str(6), kNoBuffer, TRUE, 6, u""},
        {"network name of a local port", Str(7), 64, FALSE, 0, u""},
        {"driver version", Str(8), 9, TRUE, 9, DdiZ(u"8.1.0088")},
        {"driver version: one short", Str(8), 8, FALSE, 9, u""},
        {"driver version: size query", Str(8), kNoBuffer, TRUE, 9, u""},
        {"description version", Str(79), 64, TRUE, 5, DdiZ(u"1.04")},
        // The description's name and path: 260 for a size query, the length without the
        // terminator when copied, and nothing copied into a buffer too small.
        {"description name: size query", Str(177), kNoBuffer, TRUE, 260, u""},
        {"description name", Str(177), 10, TRUE, 9, DdiZ(u"MODEL.PDD")},
        {"description name: one short", Str(177), 9, FALSE, 10, u""},
        {"description path", Str(178), n + 1, TRUE, n, DdiZ(path)},
        {"description path: one short", Str(178), n, FALSE, n + 1, u""},
        {"not a string keyword", Str(9), 64, FALSE, 64, u""},
        {"not a string keyword: 176", Str(176), 64, FALSE, 64, u""},
    });
    WCHAR buf[8];
    EXPECT_FALSE(DDIGetString(dm_, 1, buf, nullptr));
    LONG cch = 8;
    EXPECT_FALSE(DDIGetString(nullptr, 1, buf, &cch));
    EXPECT_EQ(cch, 8);
    EXPECT_FALSE(DDISetString(dm_, 1, u"New name", 9));
}

TEST_F(DdiQuery, DescriptionVersionIsAStringOnly)
{
    EXPECT_EQ(DDIGetDWord(dm_, 79), -1);
    RunQueries({{"description version", Str(79), 64, TRUE, 5, DdiZ(u"1.04")}});
}

// Counts and defaults of the sample's lists, by keyword.
TEST_F(DdiQuery, CountAndDefaultOfEveryList)
{
    struct Row {
        LONG kw, count, def;
    } rows[] = {
        {10, 14, 2}, {17, 5, 0}, {18, 4, 0},  {19, 3, 0},  {20, 3, 1},  {47, 2, 0},  {110, 4, 0},
        {114, 3, 0}, {172, 2, 0}, {175, 2, 0}, {179, 2, 0}, {182, 2, 0}, {189, 1, 0},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(DDIGetKeywordNumOptions(dm_, r.kw), r.count) << "keyword " << r.kw;
        EXPECT_EQ(DDIGetKeywordDefaultOption(dm_, r.kw), r.def) << "keyword " << r.kw;
        ExpectReleased("keyword " + std::to_string(r.kw));
    }
    for (LONG kw : {9, 11, 21, 171, 176, 183, 190})
        EXPECT_EQ(DDIGetKeywordNumOptions(dm_, kw), -1) << "keyword " << kw;
    EXPECT_EQ(DDIGetKeywordNumOptions(nullptr, 10), -1);
    EXPECT_EQ(DDIGetKeywordDefaultOption(nullptr, 10), -1);
    dm_->hCfg = nullptr;
    EXPECT_EQ(DDIGetKeywordNumOptions(dm_, 10), -1);
    EXPECT_EQ(DDIGetKeywordDefaultOption(dm_, 10), -1);
}

TEST_F(DdiQuery, OptionNamesOfTheSample)
{
    RunQueries({
        {"paper 0", Opt(10, 0), 64, TRUE, 7, DdiZ(u"Letter")},
        {"paper 0 displayed", Disp(10, 0), 64, TRUE, 19, DdiZ(u"Letter 8.5 x 11 in")},
        {"paper 0 displayed, size query", Disp(10, 0), kNoBuffer, TRUE, 19, u""},
        {"paper 0 displayed, cut", Disp(10, 0), 4, TRUE, 4, DdiZ(u"Let")},
        {"last paper", Opt(10, 13), 64, TRUE, 6, DdiZ(u"Cover")},
        {"paper at the count", Opt(10, 14), 64, FALSE, 0, u""},
        {"paper at the count, displayed", Disp(10, 14), 64, FALSE, 0, u""},
        {"paper before the list", Opt(10, -1), 64, FALSE, 0, u""},
        {"tray 3", Opt(18, 3), 64, TRUE, 6, DdiZ(u"Lower")},
        {"driver halftone 3", Opt(110, 3), 64, TRUE, 7, DdiZ(u"Bayer8")},
        {"font mapping 2 displayed", Disp(114, 2), 64, TRUE, 27, DdiZ(u"Use the Substitution Table")},
        // Printer dithers: the internal name is the display text.
        {"printer dither 1", Opt(181, 1), 64, TRUE, 22, DdiZ(u"Printer Detail Screen")},
        {"printer dither 1 displayed", Disp(179, 1), 64, TRUE, 22, DdiZ(u"Printer Detail Screen")},
        {"colour map 1", Opt(173, 1), 64, TRUE, 8, DdiZ(u"Average")},
        {"colour space", Disp(189, 0), 64, TRUE, 5, DdiZ(u"sRGB")},
        {"not a list", Opt(21, 0), 64, FALSE, 64, u""},
        {"size 0", Opt(10, 0), 0, FALSE, 0, u""},
    });
    dm_->hCfg = nullptr;
    RunQueries({{"without a configuration", Opt(10, 0), 64, FALSE, 64, u""},
                {"displayed without a configuration", Disp(10, 0), kNoBuffer, FALSE, 5, u""}});
}

// A configuration whose display names are empty: papers and printer dithers fall back to
// another name, colour maps do not.
TEST_F(DdiQuery, DisplayNameFallback)
{
    CfgBuilder b;
    b.RequiredLists()
        .Texts(CFGSECT_PAPER_DISPLAY, {u"", u"Letter paper"})
        .Texts(CFGSECT_COLORMAP_NAME, {u"Luminance"})
        .Texts(CFGSECT_COLORMAP_DISPLAY, {u""})
        .Texts(CFGSECT_PRNDITHER_DISPLAY, {u""})
        .Texts(CFGSECT_PRNDITHER_NAME, {u"Smooth"});
    HGLOBAL h = b.Build();
    ASSERT_NE(h, nullptr);
    UseBlock(h);
    RunQueries({
        {"paper with no display name", Disp(10, 0), 64, TRUE, 3, DdiZ(u"A4")},
        {"paper with one", Disp(10, 1), 64, TRUE, 13, DdiZ(u"Letter paper")},
        {"colour map with no display name", Disp(174, 0), 64, FALSE, 0, u""},
        {"colour map's internal name", Opt(174, 0), 64, TRUE, 10, DdiZ(u"Luminance")},
        {"printer dither with no display name", Disp(180, 0), 64, TRUE, 7, DdiZ(u"Smooth")},
        {"printer dither's internal name is its display name", Opt(180, 0), 64, FALSE, 0, u""},
    });
}

} // namespace
