// The job-time log: the INI switch, the time shown and logged for a table of durations, the
// document name of a log line, appending, rotation, and a log left whole by every failure.
// The tick count is fixed for each step, so nothing here depends on how long a step takes.
#include "spool/spjobtime.h"
#include "platform/kernel/plat_setup.h"
#include "platform/kernel/plat_test.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"
#include "tests/support/hostfile.h"
#include "tests/support/leakcheck.h"
#include "tests/testmachine.h"

#include <string>
#include <vector>

namespace {

struct Box {
    std::u16string text, caption;
    UINT type;
};

class JobTime : public GlobalBlockTest {
protected:
    void SetUp() override
    {
        GlobalBlockTest::SetUp();
        PLAT_MessageBoxReset();
        WCHAR dir[MAX_PATH + 1];
        UINT cch = GetWindowsDirectoryW(dir, MAX_PATH + 1);
        ASSERT_GT(cch, 0u);
        log_ = HostOf(std::u16string(dir, cch) + JT_LOG_NAME);
        old_ = HostOf(std::u16string(dir, cch) + JT_OLD_NAME);
    }
    void TearDown() override
    {
        PLAT_SetTickCount(FALSE, 0);
        PLAT_SetDiskFree(-1);
        PLAT_MessageBoxReset();
        FreeName();
        GlobalBlockTest::TearDown();
    }

    // "JOBTIME" of [DebugFlags] in the private INI file; NULL leaves it out.
    void Switch(const char16_t *value)
    {
        ASSERT_TRUE(WritePrivateProfileStringW(DRVINI_DEBUGFLAGS, DRVINI_JOBTIME, value, DRVINI_PCLINI));
    }
    // One job of the timer: started at tick start, closed at tick end.
    void Job(DWORD start, DWORD end, HGLOBAL hName)
    {
        JOBTIMER t = {};
        PLAT_SetTickCount(TRUE, start);
        JT_SetStartTime(&t);
        PLAT_SetTickCount(TRUE, end);
        JT_ShowEndTime(&t, hName);
        EXPECT_EQ(t.dwStart, 0u) << "the timer is off after its report";
    }
    // A movable block of UTF-16 units as the spool side keeps a document name.
    HGLOBAL Name(const std::u16string &units)
    {
        FreeName();
        hName_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, units.size() * sizeof(WCHAR));
        EXPECT_NE(hName_, nullptr);
        if (void *p = GlobalLock(hName_)) {
            memcpy(p, units.data(), units.size() * sizeof(WCHAR));
            GlobalUnlock(hName_);
        }
        return hName_;
    }
    HGLOBAL Terminated(const std::u16string &name) { return Name(name + u'\0'); }
    void FreeName()
    {
        if (hName_)
            GlobalFree(hName_);
        hName_ = nullptr;
    }
    std::vector<Box> Boxes() const
    {
        std::vector<Box> v;
        for (LONG i = 0; i < PLAT_MessageBoxCount(); i++) {
            WCHAR text[64], caption[64];
            UINT type = 0;
            EXPECT_TRUE(PLAT_MessageBoxGet(i, text, 64, caption, 64, &type));
            v.push_back({text, caption, type});
        }
        return v;
    }
    std::string Log() const { return HostRead(log_); }

    std::string log_, old_;
    HGLOBAL hName_ = nullptr;
    TestMachine machine_;
};

TEST_F(JobTime, TheSwitchChoosesBoxLineBothOrNothing)
{
    struct Row {
        const char *name;
        const char16_t *value;  // nullptr: no key
        bool box, line;
    };
    const Row rows[] = {
        {"absent", nullptr, false, false},
        {"zero", u"0", false, false},
        {"box only", u"1", true, false},
        {"line only", u"2", false, true},
        {"both", u"3", true, true},
        {"other bits ignored", u"6", false, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        PLAT_MessageBoxReset();
        remove(log_.c_str());
        Switch(r.value);
        Job(1000, 3005, Terminated(u"Quarterly report"));
        std::vector<Box> boxes = Boxes();
        ASSERT_EQ(boxes.size(), r.box ? 1u : 0u);
        if (r.box) {
            EXPECT_EQ(boxes[0].text, u"2.005");
            EXPECT_EQ(boxes[0].caption, u"Elapsed Job Time");
            EXPECT_EQ(boxes[0].type, MB_OK);
        }
        EXPECT_EQ(HostExists(log_), r.line);
        if (r.line) {
            EXPECT_EQ(Log(), "2.005 : Quarterly report\r\n");
        }
    }
}

TEST_F(JobTime, DurationsShowSecondsAndThreeDigitsOfMilliseconds)
{
    struct Row {
        const char *name;
        DWORD start, end;
        const char *shown;
    };
    const Row rows[] = {
        {"nothing elapsed", 5000, 5000, "0.000"},
        {"under a second", 5000, 5999, "0.999"},
        {"one second", 5000, 6000, "1.000"},
        {"milliseconds with a leading zero", 5000, 7005, "2.005"},
        {"milliseconds with a trailing zero", 5000, 7050, "2.050"},
        {"minutes", 100, 3723556, "3723.456"},
        {"across the wrap of the tick count", 0xFFFFFF00u, 0x000000FFu, "0.511"},
        {"the longest time", 1, 0, "4294967.295"},
    };
    Switch(u"3");
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        PLAT_MessageBoxReset();
        remove(log_.c_str());
        Job(r.start, r.end, Terminated(u"Doc"));
        std::vector<Box> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, std::u16string(r.shown, r.shown + strlen(r.shown)));
        EXPECT_EQ(Log(), std::string(r.shown) + " : Doc\r\n");
    }
}

TEST_F(JobTime, TheDocumentNameOfALine)
{
    const std::u16string pair = u"\xD83D\xDE00";  // one character beyond the ANSI code page
    struct Row {
        const char *name;
        bool handle;
        std::u16string units;  // the block, terminator included where it has one
        std::string logged;
    };
    const Row rows[] = {
        {"no name", false, u"", JT_UNKNOWN_NAME},
        {"a name", true, std::u16string(u"Brief.doc") + u'\0', "Brief.doc"},
        {"an empty name", true, std::u16string(1, u'\0'), ""},
        {"Latin-1 letters", true, std::u16string(u"Gr\u00FC\u00DFe") + u'\0', "Gr\xFC\xDF" "e"},
        {"a character the code page lacks", true, std::u16string(u"a\u4E2Db") + u'\0', "a?b"},
        {"line breaks and escapes become spaces", true,
         std::u16string(u"x\r\n9.999 : forged\x1B\x7F") + u'\0', "x  9.999 : forged  "},
        {"a block without its terminator", true, u"Unterminated", "Unterminated"},
        {"the name ends at its terminator", true, std::u16string(u"Head") + u'\0' + u"Tail" + u'\0',
         "Head"},
        {"a long name is cut", true, std::u16string(600, u'n') + u'\0', std::string(JT_NAME_SIZE - 1, 'n')},
        {"a pair at the cut is not split", true,
         std::u16string(JT_NAME_SIZE - 2, u'n') + pair + u"tail" + u'\0',
         std::string(JT_NAME_SIZE - 2, 'n') + "?"},
        {"a pair that would cross the cut is left out", true,
         std::u16string(JT_NAME_SIZE - 1, u'n') + pair + u'\0', std::string(JT_NAME_SIZE - 1, 'n')},
    };
    Switch(u"2");
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        remove(log_.c_str());
        Job(10, 1244, r.handle ? Name(r.units) : nullptr);
        EXPECT_EQ(Log(), "1.234 : " + r.logged + "\r\n");
        if (r.handle) {
            EXPECT_EQ(GlobalFlags(hName_) & GMEM_LOCKCOUNT, 0u) << "the name is unlocked again";
        }
    }
}

TEST_F(JobTime, LinesAreAppendedToTheLogThere)
{
    HostWrite(log_, "0.001 : earlier\r\n");
    Switch(u"2");
    Job(100, 200, Terminated(u"first"));
    Job(100, 1100, nullptr);
    EXPECT_EQ(Log(), "0.001 : earlier\r\n0.100 : first\r\n1.000 : " JT_UNKNOWN_NAME "\r\n");
    EXPECT_FALSE(HostExists(old_));
}

TEST_F(JobTime, TheLogIsRotatedBeforeALineWouldTakeItPastItsLimit)
{
    const std::string line = "0.100 : doc\r\n";
    struct Row {
        const char *name;
        size_t size;  // of the log before the line
        bool rotated;
    };
    const Row rows[] = {
        {"room for the line", JT_LOG_LIMIT - line.size() - 1, false},
        {"the line just fits", JT_LOG_LIMIT - line.size(), false},
        {"one byte too many", JT_LOG_LIMIT - line.size() + 1, true},
        {"a log already past the limit", JT_LOG_LIMIT + 5000, true},
    };
    Switch(u"2");
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        HostWrite(old_, "an older rotation\r\n");
        const std::string before(r.size, 'x');
        HostWrite(log_, before);
        Job(0x100, 0x100 + 100, Terminated(u"doc"));
        if (r.rotated) {
            EXPECT_EQ(Log(), line);
            EXPECT_EQ(HostRead(old_), before) << "the previous log is kept whole";
        } else {
            EXPECT_EQ(Log(), before + line);
            EXPECT_EQ(HostRead(old_), "an older rotation\r\n");
        }
    }
}

TEST_F(JobTime, EveryFailureLeavesTheLogAsItWas)
{
    const std::string before = "0.001 : earlier\r\n";
    JOBTIMER t = {1234, JT_LOG};
    HGLOBAL h = Terminated(u"doc");

    HostWrite(log_, before);
    PLAT_SetDiskFree(4);
    EXPECT_FALSE(LogJobTime(&t, h)) << "a disk without room for the line";
    PLAT_SetDiskFree(-1);
    EXPECT_EQ(Log(), before);

    WCHAR dir[MAX_PATH + 1];
    UINT cch = GetWindowsDirectoryW(dir, MAX_PATH + 1);
    std::u16string path = std::u16string(dir, cch) + JT_LOG_NAME;
    HANDLE other = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(LogJobTime(&t, h)) << "a log another job holds";
    CloseHandle(other);
    EXPECT_EQ(Log(), before);

    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(LogJobTime(&t, h)) << "a log that may not be written";
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(Log(), before);

    EXPECT_TRUE(LogJobTime(&t, h));
    EXPECT_EQ(Log(), before + "1.234 : doc\r\n");
}

TEST_F(JobTime, ARotationThatFailsWritesNothing)
{
    const std::string full(JT_LOG_LIMIT, 'x');
    HostWrite(log_, full);
    HostWrite(old_, "kept\r\n");
    WCHAR dir[MAX_PATH + 1];
    UINT cch = GetWindowsDirectoryW(dir, MAX_PATH + 1);
    std::u16string old = std::u16string(dir, cch) + JT_OLD_NAME;
    ASSERT_TRUE(SetFileAttributesW(old.c_str(), FILE_ATTRIBUTE_READONLY));
    JOBTIMER t = {1, JT_LOG};
    EXPECT_FALSE(LogJobTime(&t, nullptr));
    ASSERT_TRUE(SetFileAttributesW(old.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(Log(), full) << "the log stays at its limit";
    EXPECT_EQ(HostRead(old_), "kept\r\n");
}

TEST_F(JobTime, ARunningTimerIsNotStartedAgain)
{
    Switch(u"3");
    PLAT_SetTickCount(TRUE, 500);
    JOBTIMER t = {200, JT_LOG};
    JT_SetStartTime(&t);
    EXPECT_EQ(t.dwStart, 200u);
    EXPECT_EQ(t.dwFlags, JT_LOG) << "the flags of its start stay";

    JOBTIMER off = {};
    Switch(u"0");
    JT_SetStartTime(&off);
    EXPECT_EQ(off.dwStart, 0u);
    JT_ShowEndTime(&off, nullptr);
    EXPECT_EQ(PLAT_MessageBoxCount(), 0);
    EXPECT_FALSE(HostExists(log_));
}

TEST_F(JobTime, TheBoxLeavesNoMessageWaiting)
{
    DWORD tid = GetCurrentThreadId();
    for (UINT i = 0; i < 3; i++)
        ASSERT_TRUE(PostThreadMessageW(tid, WM_USER + i, i, 0));
    JOBTIMER t = {42, JT_POPUP};
    PopUpJobTime(&t);
    ASSERT_EQ(PLAT_MessageBoxCount(), 1);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

}  // namespace
