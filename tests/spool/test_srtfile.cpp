// The sort files: job numbers and names, exclusive creation beside files already there, the
// temporary folder that cannot hold the names, and removal with and without "KEEPSORT".
#include "platform/kernel/plat_path.h"
#include "platform/kernel/plat_test.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"
#include "spool/srtfile.h"
#include "spool/srtrec.h"
#include "tests/spool/srtrig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SortFiles : public SortRig {};

TEST_F(SortFiles, NamesByNumber)
{
    struct Row {
        WORD number;
        const char16_t *data;
        const char16_t *tag;
    } rows[] = {
        {0, u"C:\\T\\KTQD0000.SRT", u"C:\\T\\KTQT0000.SRT"},
        {7, u"C:\\T\\KTQD0007.SRT", u"C:\\T\\KTQT0007.SRT"},
        {9999, u"C:\\T\\KTQD9999.SRT", u"C:\\T\\KTQT9999.SRT"},
        {10000, u"C:\\T\\KTQD10000.SRT", u"C:\\T\\KTQT10000.SRT"},
    };
    for (const Row &r : rows) {
        WCHAR sz[SORT_NAME_SIZE];
        ASSERT_TRUE(SORTFormatName(sz, SORT_NAME_SIZE, u"C:\\T", SORT_DATA_PREFIX, r.number));
        EXPECT_EQ(std::u16string(sz), r.data) << r.number;
        ASSERT_TRUE(SORTFormatName(sz, SORT_NAME_SIZE, u"C:\\T", SORT_TAG_PREFIX, r.number));
        EXPECT_EQ(std::u16string(sz), r.tag) << r.number;
    }
    // A name one character too long for its buffer is refused, not cut.
    WCHAR sz[18];
    EXPECT_TRUE(SORTFormatName(sz, 18, u"C:\\T", SORT_DATA_PREFIX, 9999));
    EXPECT_FALSE(SORTFormatName(sz, 18, u"C:\\T", SORT_DATA_PREFIX, 10000));
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(sz[0], 0);
}

TEST_F(SortFiles, JobNumbersRunTo10000ThenStartAgain)
{
    SORTSetNextJobNumber(9999);
    EXPECT_EQ(SORTTakeJobNumber(), 9999);
    EXPECT_EQ(SORTTakeJobNumber(), 10000);
    EXPECT_EQ(SORTTakeJobNumber(), 0);
    EXPECT_EQ(SORTTakeJobNumber(), 1);
}

TEST_F(SortFiles, StartCreatesBothFilesInTheTemporaryFolder)
{
    SORTSetNextJobNumber(10000);
    ASSERT_TRUE(SORTStartJob(&dev_)) << GetLastError();
    EXPECT_EQ(sort_.wJobNumber, 10000);
    EXPECT_EQ(std::u16string(sort_.szDataName), u"C:\\WINDOWS\\Temp\\KTQD10000.SRT");
    EXPECT_EQ(std::u16string(sort_.szTagName), u"C:\\WINDOWS\\Temp\\KTQT10000.SRT");
    EXPECT_TRUE(TempFileExists(u"KTQD10000.SRT"));
    EXPECT_TRUE(TempFileExists(u"KTQT10000.SRT"));
    EXPECT_EQ(sort_.wFlags, SORT_RECORDING);
    // The files are the job's alone while it records.
    HANDLE h = CreateFileW(sort_.szDataName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);

    // The next job takes the number after it.
    tagSORTINFO second = {};
    SORTDEVICE dev2 = dev_;
    dev2.pSort = &second;
    ASSERT_TRUE(SORTStartJob(&dev2));
    EXPECT_EQ(second.wJobNumber, 0);
    EXPECT_EQ(SortFilesLeft(), 4);
    SORTAbortJob(&dev2);
    SORTAbortJob(&dev_);
    EXPECT_EQ(SortFilesLeft(), 0);
    EXPECT_EQ(sort_.hData, nullptr);
    EXPECT_EQ(sort_.szTagName[0], 0);
}

// Files left under a number (a kept recording, another process's job) are never opened or
// truncated: the job passes over that number.
TEST_F(SortFiles, ExistingFilesArePassedOver)
{
    struct Row {
        const char *name;
        const char16_t *existing;
    } rows[] = {
        {"data file there", u"KTQD0000.SRT"},
        {"tag file there", u"KTQT0000.SRT"},
    };
    for (const Row &r : rows) {
        SORTSetNextJobNumber(0);
        std::u16string other = u"C:\\WINDOWS\\Temp\\" + std::u16string(r.existing);
        SetFileBytes(other, {'o', 't', 'h', 'e', 'r'});
        ASSERT_TRUE(SORTStartJob(&dev_)) << r.name;
        EXPECT_EQ(sort_.wJobNumber, 1) << r.name;
        EXPECT_TRUE(TempFileExists(u"KTQD0001.SRT")) << r.name;
        EXPECT_EQ(FileBytes(other), (std::vector<uint8_t>{'o', 't', 'h', 'e', 'r'})) << r.name;
        SORTAbortJob(&dev_);
        EXPECT_EQ(SortFilesLeft(), 1) << r.name;  // only the other file
        remove(HostOf(other).c_str());
    }
}

TEST_F(SortFiles, StartFailsCleanlyWithoutAUsableFolder)
{
    struct Row {
        const char *name;
        std::u16string temp;
        DWORD error;
    } rows[] = {
        {"folder missing", u"C:\\NOSUCH\\", ERROR_PATH_NOT_FOUND},
        {"names do not fit", u"C:\\" + std::u16string(245, u'a') + u"\\", ERROR_FILENAME_EXCED_RANGE},
    };
    for (const Row &r : rows) {
        PLAT_SetTempPath(r.temp.c_str());
        sort_ = tagSORTINFO{};
        EXPECT_FALSE(SORTStartJob(&dev_)) << r.name;
        EXPECT_EQ(GetLastError(), r.error) << r.name;
        EXPECT_EQ(sort_.wFlags, 0) << r.name;
        EXPECT_EQ(sort_.hData, nullptr) << r.name;
        EXPECT_EQ(sort_.hTag, nullptr) << r.name;
        EXPECT_EQ(sort_.szDataName[0], 0) << r.name;
    }
    PLAT_SetTempPath(nullptr);
    EXPECT_EQ(SortFilesLeft(), 0);
}

TEST_F(SortFiles, RemovalKeepsTheFilesOnlyWhenAsked)
{
    struct Row {
        const char16_t *keep;  // the INI value; NULL for none
        bool kept;
    } rows[] = {{nullptr, false}, {u"0", false}, {u"1", true}, {u"2", true}};
    for (const Row &r : rows) {
        ASSERT_TRUE(WritePrivateProfileStringW(DRVINI_DEBUGFLAGS, DRVINI_KEEPSORT, r.keep,
                                               DRVINI_PCLINI));
        ASSERT_TRUE(SORTStartJob(&dev_));
        std::u16string data = sort_.szDataName + 16, tag = sort_.szTagName + 16;
        SORTRemoveFiles(&sort_);
        EXPECT_EQ(sort_.hData, nullptr);
        EXPECT_EQ(sort_.hTag, nullptr);
        EXPECT_EQ(sort_.szDataName[0], 0);
        EXPECT_EQ(TempFileExists(data), r.kept) << (r.keep ? "set" : "unset");
        EXPECT_EQ(TempFileExists(tag), r.kept);
        if (r.kept) {
            // Kept files are closed: another open finds them free.
            std::u16string path = u"C:\\WINDOWS\\Temp\\" + data;
            HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
            EXPECT_NE(h, INVALID_HANDLE_VALUE);
            CloseHandle(h);
        }
    }
}

}  // namespace
