// Message boxes that record themselves and answer what the host set, and the thread's
// message queue that callers drain.
#include "platform/kernel/plat_setup.h"
#include "platform/kernel/platform.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override { PLAT_MessageBoxReset(); }
    void TearDown() override { PLAT_MessageBoxReset(); }
};

TEST_F(MessageBoxes, RecordsAndAnswers)
{
    EXPECT_EQ(MessageBoxW(nullptr, u"2.005", u"Elapsed Job Time", MB_OK), IDOK);
    PLAT_MessageBoxSetAnswer(IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, u"Replace?", nullptr, MB_OKCANCEL | MB_ICONQUESTION), IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, nullptr, u"", MB_YESNO), IDCANCEL);
    ASSERT_EQ(PLAT_MessageBoxCount(), 3);

    const struct {
        LONG i;
        const char16_t *text, *caption;
        UINT type;
    } expect[] = {
        {0, u"2.005", u"Elapsed Job Time", MB_OK},
        {1, u"Replace?", u"Error", MB_OKCANCEL | MB_ICONQUESTION},
        {2, u"", u"", MB_YESNO},
    };
    for (const auto &e : expect) {
        WCHAR text[64], caption[64];
        UINT type = 99;
        ASSERT_TRUE(PLAT_MessageBoxGet(e.i, text, 64, caption, 64, &type)) << e.i;
        EXPECT_EQ(std::u16string(text), e.text) << e.i;
        EXPECT_EQ(std::u16string(caption), e.caption) << e.i;
        EXPECT_EQ(type, e.type) << e.i;
    }
    WCHAR small[4];
    ASSERT_TRUE(PLAT_MessageBoxGet(0, small, 4, nullptr, 0, nullptr));
    EXPECT_EQ(std::u16string(small), u"2.0");
    EXPECT_FALSE(PLAT_MessageBoxGet(3, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_FALSE(PLAT_MessageBoxGet(-1, nullptr, 0, nullptr, 0, nullptr));

    PLAT_MessageBoxReset();
    EXPECT_EQ(PLAT_MessageBoxCount(), 0);
    EXPECT_EQ(MessageBoxW(nullptr, u"x", u"y", MB_OK), IDOK);
}

TEST_F(MessageBoxes, KeepsTheLastBoxesOnly)
{
    for (int i = 0; i < 300; i++) {
        std::u16string text = u"box " + std::u16string(1, (char16_t)(u'0' + i % 10));
        MessageBoxW(nullptr, text.c_str(), u"c", MB_OK);
    }
    EXPECT_EQ(PLAT_MessageBoxCount(), 300);
    WCHAR text[16];
    EXPECT_FALSE(PLAT_MessageBoxGet(43, text, 16, nullptr, 0, nullptr));
    ASSERT_TRUE(PLAT_MessageBoxGet(44, text, 16, nullptr, 0, nullptr));
    EXPECT_EQ(std::u16string(text), u"box 4");
    ASSERT_TRUE(PLAT_MessageBoxGet(299, text, 16, nullptr, 0, nullptr));
    EXPECT_EQ(std::u16string(text), u"box 9");
}

// Drains the calling thread's queue the way the modules do after a message box.
int Drain()
{
    int n = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        n++;
    }
    return n;
}

TEST(MessageQueue, PostPeekAndDrain)
{
    DWORD self = GetCurrentThreadId();
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PostThreadMessageW(self, WM_USER + 1, 11, 12));
    ASSERT_TRUE(PostThreadMessageW(self, WM_USER + 5, 51, 52));
    ASSERT_TRUE(PostThreadMessageW(self, WM_USER + 1, 13, 14));

    // A filter picks the first message in its range; without PM_REMOVE it stays.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 5, WM_USER + 5, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 5);
    EXPECT_EQ(msg.wParam, 51u);
    EXPECT_EQ(msg.lParam, 52);
    EXPECT_EQ(msg.hwnd, nullptr);
    // No window exists, so a window handle selects nothing.
    EXPECT_FALSE(PeekMessageW(&msg, (HWND)0x1000, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, (HWND)(LONG_PTR)-1, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 11u);

    // Messages for another thread stay there.
    std::thread other([] {
        MSG m;
        EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    });
    other.join();
    EXPECT_EQ(Drain(), 2);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_FALSE(PostThreadMessageW(0, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST(MessageQueue, HasALimit)
{
    DWORD self = GetCurrentThreadId();
    int posted = 0;
    while (posted < 20000 && PostThreadMessageW(self, WM_USER, (WPARAM)posted, 0))
        posted++;
    EXPECT_EQ(posted, 10000);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
    EXPECT_EQ(Drain(), 10000);
}

}  // namespace
