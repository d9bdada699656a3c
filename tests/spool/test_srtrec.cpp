// Recording: the tag records as bytes, the capture that starts with the job header, the
// sheet count, tags without files, and a full disk at every byte of a recording.
#include "platform/kernel/plat_path.h"
#include "platform/kernel/plat_test.h"
#include "platform/kernel/platform.h"
#include "spool/srtend.h"
#include "spool/srtrec.h"
#include "tests/spool/srtrig.h"

#include <gtest/gtest.h>


namespace {

class SortRecord : public SortRig {};

TEST_F(SortRecord, TagRecordsAndTheCapture)
{
    ASSERT_TRUE(SORTStartJob(&dev_));
    // Bytes before the job header tag still go to the printer.
    ASSERT_TRUE(Dev({'a', 'b'}));
    ASSERT_TRUE(SORTWriteTags(&dev_, TAG_JOB_HEADER));
    EXPECT_TRUE(SORTIsCapturing(&dev_));
    ASSERT_TRUE(Dev({1, 2, 3, 4, 5}));
    ASSERT_TRUE(SORTWriteTags(&dev_, TAG_SUBPAGE));
    ASSERT_TRUE(SORTWriteTagsEx(&dev_, TAG_WATERMARK_HEADER, 0x01020304));
    ASSERT_TRUE(SORTWriteTags(&dev_, TAG_SHEET));
    ASSERT_TRUE(SORTWriteTags(&dev_, TAG_SHEET));
    EXPECT_EQ(sort_.lSheets, 2);
    EXPECT_EQ(printer_, (std::vector<uint8_t>{'a', 'b'}));
    EXPECT_EQ(FileBytes(sort_.szDataName), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    std::vector<uint8_t> tags = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 6, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0,
                                 8, 0, 0, 0, 4, 3, 2, 1, 5, 0, 0, 0,
                                 3, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0,
                                 3, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0};
    EXPECT_EQ(FileBytes(sort_.szTagName), tags);

    // The origin record lands in the data file: the offsets given, then the geometry's.
    layout_.Geometry.lImageX = 11;
    layout_.Geometry.lImageY = -12;
    layout_.Geometry.lCentreX = 13;
    layout_.Geometry.lCentreY = 14;
    ASSERT_TRUE(SORTStoreOriginData(&dev_, -1, 2, 300, 400));
    std::vector<uint8_t> data = FileBytes(sort_.szDataName);
    ASSERT_EQ(data.size(), 5u + sizeof(tagSUBPAGEORIGIN));
    tagSUBPAGEORIGIN rec;
    memcpy(&rec, data.data() + 5, sizeof rec);
    EXPECT_EQ(rec.lCellX, -1);
    EXPECT_EQ(rec.lCellY, 2);
    EXPECT_EQ(rec.lPageOriginX, 300);
    EXPECT_EQ(rec.lPageOriginY, 400);
    EXPECT_EQ(rec.lOffsetX, 11);
    EXPECT_EQ(rec.lOffsetY, -12);
    EXPECT_EQ(rec.lCentreX, 13);
    EXPECT_EQ(rec.lCentreY, 14);

    // A zero layout word writes to the printer whatever the flags say.
    layout_.dwLayout = 0;
    EXPECT_FALSE(SORTIsCapturing(&dev_));
}

TEST_F(SortRecord, TagsWithoutARecordingWriteNothing)
{
    EXPECT_TRUE(SORTWriteTags(&dev_, TAG_SHEET));
    EXPECT_EQ(sort_.lSheets, 0);
    EXPECT_TRUE(SORTWriteTags(nullptr, TAG_SHEET));
    EXPECT_FALSE(SORTStartJob(nullptr));
    EXPECT_FALSE(SORTWriteData(&dev_, "x", 1));
}

// A disk that fills at any byte of the recording: the write that does not fit fails, both
// files go at once, and every later write fails with the same error.
TEST_F(SortRecord, FullDiskAtEveryByteLosesTheRecordingCleanly)
{
    RecJob job = SequentialJob(3, 2, true);
    job.sheets[0].sides[0].subs[0].watermark = 4;
    ASSERT_TRUE(Record(job));
    ULONGLONG cbAll = FileBytes(sort_.szDataName).size() + FileBytes(sort_.szTagName).size();
    SORTAbortJob(&dev_);
    int failures = 0;
    for (ULONGLONG cb = 0; cb <= cbAll; cb++) {
        sort_ = tagSORTINFO{};
        printer_.clear();
        PLAT_SetDiskFree((LONGLONG)cb);
        bool ok = Record(job);
        PLAT_SetDiskFree(-1);
        if (cb == cbAll) {
            EXPECT_TRUE(ok) << "the recording fits exactly";
            break;
        }
        ASSERT_FALSE(ok) << cb;
        failures++;
        EXPECT_TRUE(sort_.wFlags & SORT_DAMAGED) << cb;
        EXPECT_EQ(sort_.dwError, ERROR_DISK_FULL) << cb;
        EXPECT_EQ(SortFilesLeft(), 0) << cb;
        EXPECT_EQ(sort_.hData, nullptr) << cb;
        EXPECT_FALSE(SORTWriteTags(&dev_, TAG_SHEET)) << cb;
        EXPECT_EQ(GetLastError(), ERROR_DISK_FULL) << cb;
        EXPECT_FALSE(Dev({1})) << cb;
        EXPECT_TRUE(printer_.empty()) << cb;
    }
    EXPECT_EQ((ULONGLONG)failures, cbAll);
}

// The k-th write of the recording failing, for every k: the same clean loss, and the job's
// end reports it.
TEST_F(SortRecord, FailedWriteAtEveryStepLosesTheRecordingCleanly)
{
    RecJob job = SequentialJob(3, 2, true);
    int k = 1;
    for (; k < 5000; k++) {
        sort_ = tagSORTINFO{};
        PLAT_FailWrite(k);
        bool ok = Record(job);
        PLAT_FailWrite(0);
        if (ok)
            break;
        EXPECT_TRUE(sort_.wFlags & SORT_DAMAGED) << k;
        EXPECT_EQ(sort_.dwError, ERROR_DISK_FULL) << k;
        EXPECT_EQ(SortFilesLeft(), 0) << k;
        EXPECT_FALSE(SORTEndJob(&dev_)) << k;
        EXPECT_EQ(GetLastError(), ERROR_DISK_FULL) << k;
        EXPECT_TRUE(printer_.empty()) << k;
    }
    EXPECT_GT(k, 50) << "every write of the recording was failed once";
    EXPECT_LT(k, 5000);
    EXPECT_TRUE(SORTEndJob(&dev_));
    EXPECT_EQ(Sides(), "[B|p1] [p2|p3]");
}

}  // namespace
