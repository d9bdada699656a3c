// The version words of executables, by system, and the conversion of text to the ANSI code page.
#include "tests/settings/drvlibtest.h"

#include <string.h>

#include <string>

namespace {

#define APP u"C:\\APPS\\APP.EXE"

class ExeVersion : public DrvLibTest {
protected:
    void TearDown() override
    {
        PLAT_RegisterFileVersion(APP, nullptr);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        DrvLibTest::TearDown();
    }
};

PLAT_FILEVERSION Version(DWORD fileMS, DWORD fileLS, DWORD productMS, DWORD productLS)
{
    PLAT_FILEVERSION v = {};
    v.dwFileVersionMS = fileMS;
    v.dwFileVersionLS = fileLS;
    v.dwProductVersionMS = productMS;
    v.dwProductVersionLS = productLS;
    return v;
}

TEST_F(ExeVersion, WordsBySystemAndRecord)
{
    const PLAT_FILEVERSION fileOnly = Version(0x00050001, 0x0A280000, 0, 0);
    const PLAT_FILEVERSION both = Version(0x00050001, 0x0A280000, 0x00060000, 0x17704002);
    const PLAT_FILEVERSION productLowOnly = Version(0x00020003, 0x00040005, 0, 0x00010001);
    const PLAT_FILEVERSION none = Version(0, 7, 0, 9);
    struct Row {
        const char *name;
        WindowsVersionCode code;
        const PLAT_FILEVERSION *record;  // NULL: the file has no version record
        BOOL fOk;
        WORD w[4];
    } rows[] = {
        {"file version when the product's is 0", WVC_WINXP, &fileOnly, TRUE, {5, 1, 2600, 0}},
        {"the product version wins", WVC_WINXP, &both, TRUE, {6, 0, 6000, 16386}},
        {"the product's high words decide", WVC_WINXP, &productLowOnly, TRUE, {2, 3, 4, 5}},
        {"both high words 0", WVC_WINXP, &none, FALSE, {}},
        {"no version record", WVC_WINXP, nullptr, FALSE, {}},
        {"NT 4.0", WVC_NT40, &fileOnly, TRUE, {5, 1, 2600, 0}},
        {"2000", WVC_WIN2000, &both, TRUE, {6, 0, 6000, 16386}},
        {"Vista", WVC_VISTA, &fileOnly, TRUE, {5, 1, 2600, 0}},
        {"95, the ANSI calls", WVC_WIN95, &fileOnly, TRUE, {5, 1, 2600, 0}},
        {"Me, the ANSI calls", WVC_WINME, &both, TRUE, {6, 0, 6000, 16386}},
        {"98 without a record", WVC_WIN98, nullptr, FALSE, {}},
        {"NT 3.51 reads none", WVC_NT351, &fileOnly, FALSE, {}},
        {"Win32s reads none", WVC_WIN32S, &fileOnly, FALSE, {}},
        {"another system reads none", WVC_OTHER, &fileOnly, FALSE, {}},
    };
    for (const Row &r : rows) {
        SetSystemCode(r.code);
        ASSERT_TRUE(PLAT_RegisterFileVersion(APP, r.record)) << r.name;
        WORD w[4] = {0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE};
        EXPECT_EQ(DRVLIB_GetExeVersion(APP, &w[0], &w[1], &w[2], &w[3]), r.fOk) << r.name;
        const WORD untouched[4] = {0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE};
        EXPECT_EQ(memcmp(w, r.fOk ? r.w : untouched, sizeof w), 0)
            << r.name << ": " << w[0] << "." << w[1] << "." << w[2] << "." << w[3];
    }
}

TEST_F(ExeVersion, OutputsMayBeMissing)
{
    const PLAT_FILEVERSION v = Version(0x00050001, 0x0A280000, 0, 0);
    ASSERT_TRUE(PLAT_RegisterFileVersion(APP, &v));
    WORD w3 = 0;
    EXPECT_TRUE(DRVLIB_GetExeVersion(APP, nullptr, nullptr, &w3, nullptr));
    EXPECT_EQ(w3, 2600);
    EXPECT_TRUE(DRVLIB_GetExeVersion(u"c:/apps/app.exe", nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(DRVLIB_GetExeVersion(u"", &w3, nullptr, nullptr, nullptr));
    EXPECT_FALSE(DRVLIB_GetExeVersion(nullptr, &w3, nullptr, nullptr, nullptr));
    PLAT_FailAllocation(1);
    EXPECT_FALSE(DRVLIB_GetExeVersion(APP, &w3, nullptr, nullptr, nullptr)) << "no memory";
}

TEST_F(ExeVersion, The9xCallsHandleTheThreadsMessages)
{
    const PLAT_FILEVERSION v = Version(0x00050001, 0x0A280000, 0, 0);
    ASSERT_TRUE(PLAT_RegisterFileVersion(APP, &v));
    MSG msg;
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER, 1, 2));
    EXPECT_TRUE(DRVLIB_GetExeVersion(APP, nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "NT leaves the queue alone";

    SetSystemCode(WVC_WIN98);
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER, 3, 4));
    EXPECT_TRUE(DRVLIB_GetExeVersion(APP, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "every message handled";
}

// ---- text conversion
TEST(CopyUnicode, CharacterLimit)
{
    const std::u16string forty(40, u'n');
    struct Row {
        const char *name;
        std::u16string text;
        INT limit;
        std::string result;
    } rows[] = {
        {"limit 32 keeps 31", forty, 32, std::string(31, 'n')},
        {"shorter than the limit", u"Laser", 32, "Laser"},
        {"limit exactly the text and terminator", u"Laser", 6, "Laser"},
        {"limit of the text alone", u"Laser", 5, "Lase"},
        {"limit 1", u"Laser", 1, ""},
        {"no limit", forty, 0, std::string(40, 'n')},
        {"negative limit", u"Laser", -1, "Laser"},
        {"Latin-1", u"Caf\u00e9 \u00dcber", 0,
         "Caf\xe9 \xdc"
         "ber"},
        {"Windows-1252 above Latin-1", u"\u20ac\u2122", 0, "\x80\x99"},
        {"not in the code page", u"A\u4e2dB", 0, "A?B"},
    };
    for (const Row &r : rows) {
        char buf[64];
        memset(buf, '#', sizeof buf);
        EXPECT_EQ(CopyUnicode2Str(buf, r.text.c_str(), r.limit), buf) << r.name;
        EXPECT_EQ(std::string(buf), r.result) << r.name;
        if (r.limit > 0) {
            EXPECT_EQ(buf[r.limit], '#') << r.name << ": written past the limit";
        }
    }
}

TEST(CopyUnicode, ByteLimit)
{
    struct Row {
        const char *name;
        std::u16string text;
        INT limit, cbLimit;
        std::string result;
    } rows[] = {
        {"fits both", u"Laser", 0, 16, "Laser"},
        {"character limit cuts", u"Laser", 3, 16, "La"},
        {"byte limit cuts", u"Laser", 0, 4, "Las"},
        {"byte limit exactly the text", u"Laser", 0, 5, "Lase"},
        {"byte limit with the terminator", u"Laser", 0, 6, "Laser"},
        {"both cut, bytes first", u"Laser", 5, 3, "La"},
        {"both cut, characters first", u"Laser", 3, 4, "La"},
        {"one byte", u"Laser", 0, 1, ""},
    };
    for (const Row &r : rows) {
        char buf[32];
        memset(buf, '#', sizeof buf);
        EXPECT_EQ(CopyUnicode2StrEx(buf, r.text.c_str(), r.limit, r.cbLimit), buf) << r.name;
        EXPECT_EQ(std::string(buf), r.result) << r.name;
        EXPECT_EQ(buf[r.cbLimit], '#') << r.name << ": written past the byte limit";
    }
    char buf[4] = {'#', '#', '#', '#'};
    CopyUnicode2StrEx(buf, u"Laser", 0, 0);
    EXPECT_EQ(buf[0], '#') << "no room: nothing written";
    CopyUnicode2StrEx(buf, u"Laser", -5, -1);
    EXPECT_EQ(buf[0], '#') << "no room: nothing written";
}

}  // namespace
