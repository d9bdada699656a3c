// The end of a sorted job: the replay with the bytes after the last tag, and every way it
// ends without one: a lost recording, no settings, damaged files, a printer that fails at
// any write; two jobs recorded at once; the files kept for debugging.
#include "platform/kernel/plat_path.h"
#include "platform/kernel/plat_test.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"
#include "spool/srtend.h"
#include "spool/srtrec.h"
#include "tests/spool/srtrig.h"

#include <gtest/gtest.h>


namespace {

class SortEnd : public SortRig {};

TEST_F(SortEnd, TheJobFooterFollowsTheTree)
{
    layout_.dwLayout = LAYOUT_REVERSE_SHEETS;
    layout_.lPagesPerSheet = -1;
    layout_.Psi.lDuplexMode = 1;
    ASSERT_TRUE(Record(SequentialJob(2, 1, false)));
    pagesPerSide_ = 1;
    std::vector<uint8_t> extra = {'\x1b', '%', '-', '1', '2', '3', '4', '5', 'X'};
    ASSERT_TRUE(Dev(extra));  // written after the job footer, as the plug-in may
    ASSERT_TRUE(SORTEndJob(&dev_)) << GetLastError();
    EXPECT_EQ(forgotPaper_, 1);
    EXPECT_EQ(Sides(), "[p2] [p1]");
    std::vector<uint8_t> header = JobHeaderBytes();
    ASSERT_GT(printer_.size(), header.size() + 18);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), printer_.begin()));
    std::vector<uint8_t> tail(printer_.end() - 18, printer_.end());
    std::vector<uint8_t> want = extra;
    want.insert(want.begin(), extra.begin(), extra.end());
    EXPECT_EQ(tail, want);  // the job footer's exit, then the bytes after it
    EXPECT_EQ(SortFilesLeft(), 0);
    EXPECT_EQ(sort_.hData, nullptr);
    // A second end finds nothing to do.
    EXPECT_TRUE(SORTEndJob(&dev_));
}

TEST_F(SortEnd, WithoutARecordingTheFilesJustGo)
{
    ASSERT_TRUE(SORTStartJob(&dev_));
    sort_.wFlags = 0;
    EXPECT_TRUE(SORTEndJob(&dev_));
    EXPECT_EQ(SortFilesLeft(), 0);
    EXPECT_TRUE(printer_.empty());
    EXPECT_FALSE(SORTEndJob(nullptr));
}

TEST_F(SortEnd, KeptFilesForDebugging)
{
    ASSERT_TRUE(WritePrivateProfileStringW(DRVINI_DEBUGFLAGS, DRVINI_KEEPSORT, u"1", DRVINI_PCLINI));
    ASSERT_TRUE(Record(SequentialJob(4, 2, true)));
    ASSERT_TRUE(SORTEndJob(&dev_));
    EXPECT_EQ(SortFilesLeft(), 2);
    EXPECT_EQ(Sides(), "[p4|p1] [p2|p3]");
    // The next job passes over the number whose files are kept.
    sort_ = tagSORTINFO{};
    ASSERT_TRUE(SORTStartJob(&dev_));
    EXPECT_EQ(sort_.wJobNumber, 1);
}

// Every way the replay can go wrong ends the job with an error, prints nothing of the tree
// when it cannot be read, and removes both files.
TEST_F(SortEnd, FailedEnds)
{
    struct Row {
        const char *name;
        void (*damage)(SortEnd *);
        DWORD error;
    } rows[] = {
        {"disk full while recording",
         [](SortEnd *t) { SORTFailRecording(&t->sort_, ERROR_DISK_FULL); }, ERROR_DISK_FULL},
        {"no settings", [](SortEnd *t) { t->dev_.pSettings = nullptr; }, ERROR_INVALID_PARAMETER},
        {"data file cut short",
         [](SortEnd *t) {
             std::vector<uint8_t> d = t->FileBytes(t->sort_.szDataName);
             d.resize(d.size() / 2);
             t->SetFileBytes(t->sort_.szDataName, d);
         },
         ERROR_INVALID_DATA},
        {"tag file cut inside a record",
         [](SortEnd *t) {
             std::vector<uint8_t> d = t->FileBytes(t->sort_.szTagName);
             d.resize(d.size() - 5);
             t->SetFileBytes(t->sort_.szTagName, d);
         },
         ERROR_INVALID_DATA},
        {"tag file emptied of its start",
         [](SortEnd *t) {
             std::vector<uint8_t> d = t->FileBytes(t->sort_.szTagName);
             t->SetFileBytes(t->sort_.szTagName, std::vector<uint8_t>(d.begin() + 12, d.end()));
         },
         ERROR_INVALID_DATA},
        {"a tag type out of range",
         [](SortEnd *t) {
             std::vector<uint8_t> d = t->FileBytes(t->sort_.szTagName);
             d[12 * 4] = 0xFF;
             t->SetFileBytes(t->sort_.szTagName, d);
         },
         ERROR_INVALID_DATA},
    };
    for (const Row &r : rows) {
        printer_.clear();
        sort_ = tagSORTINFO{};
        dev_.pSettings = &settings_;
        ASSERT_TRUE(Record(SequentialJob(4, 2, true))) << r.name;
        r.damage(this);
        EXPECT_FALSE(SORTEndJob(&dev_)) << r.name;
        EXPECT_EQ(GetLastError(), r.error) << r.name;
        EXPECT_EQ(SortFilesLeft(), 0) << r.name;
        EXPECT_EQ(sort_.hData, nullptr) << r.name;
        EXPECT_TRUE(printer_.empty()) << r.name;
    }
    dev_.pSettings = &settings_;
}

TEST_F(SortEnd, PrinterFailureAtEveryWrite)
{
    RecJob job = SequentialJob(6, 2, true);
    job.sheets[1].sides[0].subs[0].watermark = 2;
    ASSERT_TRUE(Record(job));
    ASSERT_TRUE(SORTEndJob(&dev_));
    std::vector<uint8_t> whole = printer_;
    int writes = printerWrites_;
    ASSERT_GT(writes, 20);
    for (int k = 1; k <= writes; k++) {
        printer_.clear();
        printerWrites_ = 0;
        sticky_ = false;
        sort_ = tagSORTINFO{};
        ASSERT_TRUE(Record(job)) << k;
        failPrinterAt_ = k;
        EXPECT_FALSE(SORTEndJob(&dev_)) << k;
        EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT) << k;
        EXPECT_EQ(SortFilesLeft(), 0) << k;
        // What went out is the start of the whole job, and nothing after the failure.
        EXPECT_LT(printer_.size(), whole.size()) << k;
        EXPECT_TRUE(std::equal(printer_.begin(), printer_.end(), whole.begin())) << k;
        EXPECT_EQ(printerWrites_, k) << k;
        failPrinterAt_ = 0;
    }
}

TEST_F(SortEnd, TwoJobsAtOnceUseTheirOwnFiles)
{
    ASSERT_TRUE(Record(SequentialJob(4, 2, true)));
    tagSORTINFO first = sort_;
    sort_ = tagSORTINFO{};
    RecJob other = SequentialJob(8, 2, true);
    ASSERT_TRUE(Record(other));
    EXPECT_NE(std::u16string(first.szDataName), std::u16string(sort_.szDataName));
    EXPECT_EQ(SortFilesLeft(), 4);
    ASSERT_TRUE(SORTEndJob(&dev_));
    EXPECT_EQ(Sides(), "[p8|p1] [p2|p7] [p6|p3] [p4|p5]");
    printer_.clear();
    sort_ = first;
    ASSERT_TRUE(SORTEndJob(&dev_));
    EXPECT_EQ(Sides(), "[p4|p1] [p2|p3]");
    EXPECT_EQ(SortFilesLeft(), 0);
}

}  // namespace
