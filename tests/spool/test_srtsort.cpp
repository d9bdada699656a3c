// Reordering by layout mode: the translators, the engine's refusal of what is not a
// permutation, the page order of every mode for a table of page counts, the reversal bits,
// the marks that drive creep, the back cover, and the interleave trays; read back from the
// printed job with the stream reader.
#include "platform/kernel/platform.h"
#include "spool/srtend.h"
#include "spool/srtsorter.h"
#include "spool/srtsort.h"
#include "tests/spool/srtrig.h"

#include <gtest/gtest.h>

namespace {

class SortModes : public SortRig {
public:
    // Records the job, ends it and returns the printed sides.
    std::string Replay(const RecJob &job, DWORD word)
    {
        printer_.clear();
        headers_.clear();
        sort_ = tagSORTINFO{};
        layout_.dwLayout = word;
        layout_.lPagesPerSheet = job.lPagesPerSide == 1 ? -1 : job.lPagesPerSide;
        layout_.Psi.lDuplexMode = job.lDuplexMode;
        EXPECT_TRUE(Record(job));
        EXPECT_TRUE(SORTEndJob(&dev_)) << GetLastError();
        EXPECT_EQ(SortFilesLeft(), 0);
        return Sides();
    }
    struct Row {
        int pages;
        const char *sides;
    };
    void Check(const char *mode, RecJob (*job)(int), DWORD word, const std::vector<Row> &rows)
    {
        for (const Row &r : rows)
            EXPECT_EQ(Replay(job(r.pages), word), r.sides) << mode << ", " << r.pages << " pages";
    }
    static RecJob Booklet(int p) { return SequentialJob(p, 2, true); }
    static RecJob TwoUpSimplex(int p) { return SequentialJob(p, 2, false); }
    static RecJob OneUp(int p) { return SequentialJob(p, 1, false); }
    static RecJob OneUpDuplex(int p) { return SequentialJob(p, 1, true); }
};

TEST(SortTranslators, Table)
{
    struct Row {
        const char *name;
        SORTXLT xlt;
        LONG n;
        std::vector<LONG> to;  // empty: not a permutation for n
    } rows[] = {
        {"reverse 1", ReverseXlt, 1, {0}},
        {"reverse 5", ReverseXlt, 5, {4, 3, 2, 1, 0}},
        {"booklet 4", BookletXlt, 4, {0, 2, 3, 1}},
        {"booklet 8", BookletXlt, 8, {0, 2, 4, 6, 7, 5, 3, 1}},
        {"booklet 5", BookletXlt, 5, {}},
        {"booklet 3", BookletXlt, 3, {}},
        {"speed print 8", SpeedPrintXlt, 8, {0, 2, 4, 6, 1, 3, 5, 7}},
        {"speed print 5", SpeedPrintXlt, 5, {}},
        {"front sub-pages 2", SwapFrontSubPagesXlt, 2, {1, 0}},
        {"front sub-pages 4", SwapFrontSubPagesXlt, 4, {1, 0, 2, 3}},
        {"back sub-pages 4", SwapBackSubPagesXlt, 4, {0, 1, 3, 2}},
        {"back sub-pages 3", SwapBackSubPagesXlt, 3, {}},
        {"back sub-pages 5", SwapBackSubPagesXlt, 5, {}},
        {"swap 4", Swap, 4, {1, 0, 3, 2}},
        {"swap 3", Swap, 3, {}},
        {"pairs 8", RevPairsXlt, 8, {1, 0, 3, 2, 5, 4, 7, 6}},
        {"pairs 5", RevPairsXlt, 5, {}},
        {"single shift 6", SingleShift, 6, {1, 2, 3, 4, 5, 0}},
        {"double shift 6", DoubleShift, 6, {2, 3, 4, 5, 0, 1}},
        {"reverse single shift 4", RevSingleShift, 4, {3, 0, 1, 2}},
        {"front cover 4", RedorderFrontCoverXlt, 4, {3, 0, 1, 2}},
        {"front cover 3", RedorderFrontCoverXlt, 3, {0, 1, 2}},
    };
    for (const Row &r : rows) {
        EXPECT_EQ((bool)SORTIsPermutation(r.xlt, r.n), !r.to.empty()) << r.name;
        for (LONG x = 0; x < (LONG)r.to.size(); x++)
            EXPECT_EQ(r.xlt(x, r.n), r.to[(size_t)x]) << r.name << " x=" << x;
    }
    // Past 65536 items the pairs stay pairs.
    EXPECT_EQ(RevPairsXlt(65536 + 5, 70000), 65536 + 4);
    EXPECT_TRUE(SORTIsPermutation(RevPairsXlt, 70000));
}

TEST_F(SortModes, Booklet)
{
    Check("booklet", Booklet, 1,
          {{1, "[B|p1] [B|B]"},
           {2, "[B|p1] [p2|B]"},
           {3, "[B|p1] [p2|p3]"},
           {4, "[p4|p1] [p2|p3]"},
           {5, "[B|p1] [p2|B] [B|p3] [p4|p5]"},
           {7, "[B|p1] [p2|p7] [p6|p3] [p4|p5]"},
           {8, "[p8|p1] [p2|p7] [p6|p3] [p4|p5]"},
           {12, "[p12|p1] [p2|p11] [p10|p3] [p4|p9] [p8|p5] [p6|p7]"},
           {16, "[p16|p1] [p2|p15] [p14|p3] [p4|p13] [p12|p5] [p6|p11] [p10|p7] [p8|p9]"}});
    // The reversed override (booklet mode 5 becomes 1 with it) exchanges every side's halves.
    layout_.lReverseOverride = 1;
    Check("reversed booklet", Booklet, 1,
          {{1, "[p1|B] [B|B]"},
           {4, "[p1|p4] [p3|p2]"},
           {7, "[p1|B] [p7|p2] [p3|p6] [p5|p4]"},
           {8, "[p1|p8] [p7|p2] [p3|p6] [p5|p4]"}});
    layout_.lReverseOverride = 0;
    // Stapling reversal: the two sides' content exchanged, then the sheets reversed too.
    Check("booklet, sides swapped", Booklet, 1 | LAYOUT_SWAP_SIDES,
          {{4, "[p2|p3] [p4|p1]"}, {8, "[p2|p7] [p8|p1] [p4|p5] [p6|p3]"}});
    Check("booklet, sides swapped, sheets reversed", Booklet,
          1 | LAYOUT_SWAP_SIDES | LAYOUT_REVERSE_SHEETS,
          {{8, "[p4|p5] [p6|p3] [p2|p7] [p8|p1]"}});
    // The page headers stay in place: every sheet still starts with its front.
    ASSERT_EQ(headers_.size(), 4u);
    EXPECT_TRUE(headers_[0].fFront);
    EXPECT_FALSE(headers_[1].fFront);
}

TEST_F(SortModes, BookletInBundles)
{
    settings_.bBundleSize = 1;
    Check("bundles of 1", Booklet, 4,
          {{1, "[B|p1] [B|B]"},
           {3, "[B|p1] [p2|p3]"},
           {5, "[p4|p1] [p2|p3] [B|p5] [B|B]"},
           {8, "[p4|p1] [p2|p3] [p8|p5] [p6|p7]"}});
    settings_.bBundleSize = 2;
    Check("bundles of 2", Booklet, 4,
          {{3, "[B|p1] [p2|p3]"},
           {7, "[B|p1] [p2|p7] [p6|p3] [p4|p5]"},
           {16, "[p8|p1] [p2|p7] [p6|p3] [p4|p5] [p16|p9] [p10|p15] [p14|p11] [p12|p13]"}});
    settings_.bBundleSize = 0;  // no bundle size: one sheet a bundle
    Check("bundle size 0", Booklet, 4, {{8, "[p4|p1] [p2|p3] [p8|p5] [p6|p7]"}});
}

TEST_F(SortModes, DuplicateHalves)
{
    Check("simplex", [](int p) { return HalvesJob(p, false); }, 2,
          {{1, "[p1|p1]"}, {2, "[p1|p1] [p2|p2]"}, {3, "[p1|p1] [p2|p2] [p3|p3]"},
           {5, "[p1|p1] [p2|p2] [p3|p3] [p4|p4] [p5|p5]"}});
    Check("duplex", [](int p) { return HalvesJob(p, true); }, 2,
          {{1, "[p1|p1] [B|B]"}, {2, "[p1|p1] [p2|p2]"}, {3, "[p1|p1] [p2|p2] [p3|p3] [B|B]"},
           {8, "[p1|p1] [p2|p2] [p3|p3] [p4|p4] [p5|p5] [p6|p6] [p7|p7] [p8|p8]"}});
}

TEST_F(SortModes, SpeedPrint)
{
    Check("simplex", TwoUpSimplex, 3,
          {{1, "[p1|B]"},
           {2, "[p1|p2]"},
           {3, "[p1|p3] [p2|B]"},
           {4, "[p1|p3] [p2|p4]"},
           {5, "[p1|p4] [p2|p5] [p3|B]"},
           {7, "[p1|p5] [p2|p6] [p3|p7] [p4|B]"},
           {8, "[p1|p5] [p2|p6] [p3|p7] [p4|p8]"},
           {16, "[p1|p9] [p2|p10] [p3|p11] [p4|p12] [p5|p13] [p6|p14] [p7|p15] [p8|p16]"}});
    Check("duplex, long edge", Booklet, 3,
          {{1, "[p1|B] [B|B]"},
           {2, "[p1|B] [p2|B]"},
           {3, "[p1|p3] [p2|B]"},
           {5, "[p1|p5] [p2|B] [p3|B] [p4|B]"},
           {8, "[p1|p5] [p2|p6] [p3|p7] [p4|p8]"}});
    Check("duplex, short edge: each back side's halves exchanged",
          [](int p) {
              RecJob j = SequentialJob(p, 2, true);
              j.lDuplexMode = 3;
              return j;
          },
          3,
          {{2, "[p1|B] [B|p2]"},
           {5, "[p1|p5] [B|p2] [p3|B] [B|p4]"},
           {8, "[p1|p5] [p6|p2] [p3|p7] [p8|p4]"}});
}

TEST_F(SortModes, ReverseStacking)
{
    Check("simplex", OneUp, LAYOUT_REVERSE_SHEETS,
          {{1, "[p1]"}, {2, "[p2] [p1]"}, {3, "[p3] [p2] [p1]"}, {5, "[p5] [p4] [p3] [p2] [p1]"}});
    Check("duplex", OneUpDuplex, LAYOUT_REVERSE_SHEETS,
          {{1, "[p1] [B]"},
           {2, "[p1] [p2]"},
           {3, "[p3] [B] [p1] [p2]"},
           {8, "[p7] [p8] [p5] [p6] [p3] [p4] [p1] [p2]"}});
    Check("duplex, sides swapped", OneUpDuplex, LAYOUT_SWAP_SIDES, {{3, "[p2] [p1] [B] [p3]"}});
    // Modes that only take the reversal bits.
    for (DWORD mode : {5u, 6u, 8u, 10u}) {
        EXPECT_EQ(Replay(OneUp(3), mode), "[p1] [p2] [p3]") << mode;
        EXPECT_EQ(Replay(OneUp(3), mode | LAYOUT_REVERSE_SHEETS), "[p3] [p2] [p1]") << mode;
    }
}

TEST_F(SortModes, Interleave)
{
    // Mode 7 records a placeholder sheet, fed from the interleave tray, before every page.
    auto job = [](int pages) {
        RecJob j = SequentialJob(2 * pages, 1, false);
        for (size_t s = 0; s < j.sheets.size(); s++)
            j.sheets[s].sides[0].subs[0].page = s % 2 ? (int)(s / 2 + 1) : 0;
        return j;
    };
    EXPECT_EQ(Replay(job(2), 7), "[B] [p1] [B] [p2]");
    layout_.lInterleaveOverride = 1;
    EXPECT_EQ(Replay(job(3), 7), "[p1] [p1] [p2] [p2] [p3] [p3]");
    std::vector<LONG> trays;
    for (const Header &h : headers_)
        trays.push_back(h.lMediaSource);
    EXPECT_EQ(trays, (std::vector<LONG>{9, 1, 9, 1, 9, 1}));
    // The interleave word with another mode changes nothing.
    EXPECT_EQ(Replay(job(2), 8), "[B] [p1] [B] [p2]");
}

TEST_F(SortModes, CoversWithShifts)
{
    struct Row {
        const char *name;
        WORD cover;       // front cover settings; 0 none
        LONG reversed;
        WORD binder;
        const char *sides;
    } rows[] = {
        {"no cover", 0, 0, 0, "[p1|p2] [p3|p4] [p5|p6] [p7|p8]"},
        {"one cover page", DMCOVER_ON, 0, 0, "[p8|p1] [p2|p3] [p4|p5] [p6|p7]"},
        {"two cover pages", DMCOVER_ON | (5 << 8), 0, 0, "[p8|p1] [p2|p7] [p3|p4] [p5|p6]"},
        {"one cover page, reversed", DMCOVER_ON, 1, 0, "[p1|p8] [p3|p2] [p4|p5] [p6|p7]"},
        {"cover sheet at the end", DMCOVER_ON, 0, DMBND_COVERLOCATION,
         "[p4|p5] [p6|p7] [p2|p3] [p8|p1]"},
    };
    for (const Row &r : rows) {
        settings_.wFrontCover = r.cover;
        settings_.wBinder = r.binder;
        layout_.lReverseOverride = r.reversed;
        EXPECT_EQ(Replay(Booklet(8), 9), r.sides) << r.name;
    }
}

TEST_F(SortModes, CoversWithoutShifts)
{
    struct Row {
        const char *name;
        WORD cover;
        WORD binder;
        const char *sides;
    } rows[] = {
        {"no cover", 0, 0, "[p1|p2] [p3|p4] [p5|p6] [p7|p8]"},
        {"cover", DMCOVER_ON, 0, "[p1|p2] [p3|p4] [p5|p6] [p7|p8]"},
        {"cover sheet at the end", DMCOVER_ON, DMBND_COVERLOCATION, "[p5|p6] [p7|p8] [p3|p4] [p1|p2]"},
        {"no cover, binder bit alone", 0, DMBND_COVERLOCATION, "[p1|p2] [p3|p4] [p5|p6] [p7|p8]"},
    };
    for (const Row &r : rows) {
        settings_.wFrontCover = r.cover;
        settings_.wBinder = r.binder;
        EXPECT_EQ(Replay(Booklet(8), 11), r.sides) << r.name;
    }
}

// The marks that place sub-pages: with a creep of 1 dot a sheet and no gutter, every origin
// sits its sheet mark away from its cell, toward the spine (left halves -1, right halves +1).
TEST_F(SortModes, CreepMarks)
{
    layout_.Info.lCreep = 1;
    Replay(Booklet(12), 1);
    EXPECT_EQ(OriginsX(), (std::vector<LONG>{-2, 1002, 1998, 3002, -1, 1001, 1999, 3001, 0, 1000,
                                             2000, 3000}));
    // In bundles the marks run over all sheets of the job.
    settings_.bBundleSize = 2;
    Replay(Booklet(16), 4);
    std::vector<LONG> xs = OriginsX();
    ASSERT_EQ(xs.size(), 16u);
    const LONG marks[4] = {3, 2, 1, 0};
    for (int s = 0; s < 4; s++)
        EXPECT_EQ(xs[(size_t)s * 4 + 1], 1000 + marks[s]) << "sheet " << s;
}

TEST_F(SortModes, BackCover)
{
    // Whole sides move (mode 0, comparing paper); the last slot takes a printed page.
    dev_.lBackCoverMethod = 2;
    RecJob six = SequentialJob(5, 1, true);  // p1 ... p5 and a blank last side
    EXPECT_EQ(Replay(six, LAYOUT_BACK_COVER), "[p1] [p2] [p3] [p4] [B] [p5]");
    six.sheets[2].sides[0].lPaperId = 2;     // p5 on another paper: nothing moves
    EXPECT_EQ(Replay(six, LAYOUT_BACK_COVER), "[p1] [p2] [p3] [p4] [p5] [B]");
    // The last two slots: the search goes on below what the first slot used, and the sheet
    // left with nothing but blanks goes.
    dev_.lBackCoverMethod = 6;
    RecJob blanks = SequentialJob(3, 1, true);
    blanks.sheets.push_back(RecSheet{{RecSide{{RecSubPage{}}}, RecSide{{RecSubPage{}}}}});
    EXPECT_EQ(Replay(blanks, LAYOUT_BACK_COVER), "[p1] [B] [p2] [p3]");
    // Without a blank at the end nothing moves.
    EXPECT_EQ(Replay(SequentialJob(4, 1, true), LAYOUT_BACK_COVER), "[p1] [p2] [p3] [p4]");
}

}  // namespace
