// Copy-out of data-file ranges: chunking, short reads, a failing writer, and object mode with
// objects cut by the chunk boundary inside their header and inside their payload.
#include "platform/kernel/platform.h"
#include "spool/srtcopy.h"
#include "spool/srtrec.h"
#include "tests/spool/srtrig.h"

#include <gtest/gtest.h>

namespace {

class SortCopy : public SortRig {
public:
    // Records bytes into the data file.
    void Capture(const std::vector<uint8_t> &bytes)
    {
        ASSERT_TRUE(SORTStartJob(&dev_));
        ASSERT_TRUE(SORTWriteTags(&dev_, TAG_JOB_HEADER));
        ASSERT_TRUE(SORTWriteData(&dev_, bytes.data(), (DWORD)bytes.size()));
        sort_.wFlags = SORT_REPLAY | SORT_ENDED;  // replaying: the writer goes to the printer
    }
    static std::vector<uint8_t> Pattern(size_t n)
    {
        std::vector<uint8_t> v(n);
        for (size_t i = 0; i < n; i++)
            v[i] = (uint8_t)(i * 7 + i / 251);
        return v;
    }
    static std::vector<uint8_t> Object(WORD type, DWORD cbPayload)
    {
        std::vector<uint8_t> o = {(uint8_t)type, (uint8_t)(type >> 8), (uint8_t)cbPayload,
                                  (uint8_t)(cbPayload >> 8), (uint8_t)(cbPayload >> 16),
                                  (uint8_t)(cbPayload >> 24)};
        for (DWORD i = 0; i < cbPayload; i++)
            o.push_back((uint8_t)(type + i));
        return o;
    }
    void UseObjectSink()
    {
        settings_.wEmulation |= DMEMU_RENDERER;
        out_.pfnWriteObjects = [](void *pCtx, LPCVOID pv, DWORD cb) -> DWORD {
            SortCopy *t = static_cast<SortCopy *>(pCtx);
            const uint8_t *p = static_cast<const uint8_t *>(pv);
            DWORD done = 0;
            while (cb - done >= 6) {
                DWORD len = p[done + 2] | p[done + 3] << 8 | p[done + 4] << 16 | (DWORD)p[done + 5] << 24;
                if (len > cb - done - 6)
                    break;
                t->objects_.emplace_back(p + done, p + done + 6 + len);
                done += 6 + len;
            }
            return done;
        };
    }
};

TEST_F(SortCopy, RangesInChunks)
{
    std::vector<uint8_t> data = Pattern(12000);
    Capture(data);
    struct Row {
        DWORD pos, cb;
        int writes;
    } rows[] = {{0, 0, 0}, {3, 1, 1}, {0, 4095, 1}, {1, 4096, 1}, {2, 4097, 2}, {1000, 10000, 3},
                {11999, 1, 1}, {12000, 0, 0}};
    for (const Row &r : rows) {
        printer_.clear();
        printerWrites_ = 0;
        ASSERT_TRUE(WriteBlock(&dev_, sort_.hData, r.pos, r.cb)) << r.pos << "+" << r.cb;
        EXPECT_EQ(printer_, std::vector<uint8_t>(data.begin() + r.pos, data.begin() + r.pos + r.cb));
        EXPECT_EQ(printerWrites_, r.writes) << r.pos << "+" << r.cb;
    }
}

TEST_F(SortCopy, ShortReadsAndRefusedWritesFail)
{
    Capture(Pattern(9000));
    EXPECT_FALSE(WriteBlock(&dev_, sort_.hData, 8000, 1001));
    EXPECT_EQ(GetLastError(), ERROR_HANDLE_EOF);
    EXPECT_FALSE(WriteBlock(&dev_, sort_.hData, 9001, 1));
    failPrinterAt_ = 2;
    printer_.clear();
    EXPECT_FALSE(WriteBlock(&dev_, sort_.hData, 0, 9000));
    EXPECT_EQ(printer_.size(), 4096u);
    // After a failed printer write nothing more goes out.
    EXPECT_FALSE(WriteBlock(&dev_, sort_.hData, 0, 10));
    EXPECT_EQ(printer_.size(), 4096u);
}

TEST_F(SortCopy, ObjectsCutByTheChunkBoundaryArriveWhole)
{
    struct Row {
        const char *name;
        std::vector<DWORD> payloads;
    } rows[] = {
        {"cut in the payload", {4000, 200, 10}},
        {"cut in the header", {4086, 0, 3}},     // the second header starts at 4092
        {"header ends the chunk", {4090, 7}},     // the second header fills 4096 to 4101
        {"one object over three chunks", {9000}},
        {"empty object cut in its header", {4087, 0, 0}},
    };
    for (const Row &r : rows) {
        std::vector<std::vector<uint8_t>> want;
        std::vector<uint8_t> all;
        for (size_t i = 0; i < r.payloads.size(); i++) {
            want.push_back(Object((WORD)(i + 1), r.payloads[i]));
            all.insert(all.end(), want.back().begin(), want.back().end());
        }
        sort_ = tagSORTINFO{};
        Capture(all);
        UseObjectSink();
        objects_.clear();
        EXPECT_TRUE(WriteBlock(&dev_, sort_.hData, 0, (DWORD)all.size())) << r.name;
        EXPECT_EQ(objects_, want) << r.name;
        SORTAbortJob(&dev_);
    }
}

TEST_F(SortCopy, ObjectLengthsPastTheRangeFail)
{
    struct Row {
        const char *name;
        DWORD claimed;   // the second object's payload length
        DWORD present;   // the payload bytes there are
    } rows[] = {
        {"longer than the range", 5000, 100},
        {"length near 4 GiB", 0xFFFFFFFEu, 100},
        {"largest length", 0xFFFFFFFFu, 100},
    };
    for (const Row &r : rows) {
        std::vector<uint8_t> all = Object(1, 4000);
        std::vector<uint8_t> cut = Object(2, r.present);
        for (int i = 0; i < 4; i++)
            cut[2 + i] = (uint8_t)(r.claimed >> (8 * i));
        all.insert(all.end(), cut.begin(), cut.end());
        sort_ = tagSORTINFO{};
        Capture(all);
        UseObjectSink();
        objects_.clear();
        EXPECT_FALSE(WriteBlock(&dev_, sort_.hData, 0, (DWORD)all.size())) << r.name;
        EXPECT_EQ(objects_.size(), 1u) << r.name;
        SORTAbortJob(&dev_);
    }
}

// Object mode needs an object writer: a job without one recorded device bytes, and its
// ranges go to the device writer as they are.
TEST_F(SortCopy, ObjectModeWithoutAWriterCopiesDeviceBytes)
{
    Capture(Object(1, 10));
    settings_.wEmulation |= DMEMU_RENDERER;
    EXPECT_TRUE(WriteBlock(&dev_, sort_.hData, 0, 16));
    EXPECT_EQ(printer_, Object(1, 10));
}

}  // namespace
