// The installed-fonts key, made from a fonts folder holding DejaVu fonts, read through the
// registry functions and their size protocol.
#include "platform/kernel/plat_setup.h"
#include "platform/kernel/plat_test.h"
#include "platform/kernel/platform.h"
#include "tests/support/hostfile.h"
#include "tests/testmachine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

namespace {

const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/";
const char16_t kFontsKey[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

typedef std::vector<std::pair<std::u16string, std::u16string>> Values;

class FontsKey : public ::testing::Test {
protected:
    TestMachine m;

    void SetUp() override
    {
        for (const char *f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif-Italic.ttf"}) {
            std::u16string name(f, f + strlen(f));
            m.Install(std::string(kDejaVu) + f, u"C:\\WINDOWS\\Fonts\\" + name);
        }
        // What is no font gives no value: text under a font's name, other files, a folder,
        // and a FIFO, which must not block the scan.
        std::string fonts = m.Root() + "/c/WINDOWS/Fonts/";
        HostWrite(fonts + "broken.ttf", "not a font at all");
        HostWrite(fonts + "desktop.ini", "[.ShellClassInfo]\r\n");
        mkdir((fonts + "sub").c_str(), 0777);
        mkfifo((fonts + "pipe.ttf").c_str(), 0666);
    }

    HKEY Open()
    {
        HKEY h = nullptr;
        EXPECT_EQ((DWORD)RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFontsKey, 0, KEY_READ, &h), ERROR_SUCCESS);
        return h;
    }

    // Every value of an open key, by the enumeration protocol the watermark code uses.
    static Values Enumerate(HKEY h)
    {
        Values out;
        for (DWORD i = 0;; i++) {
            WCHAR name[260];
            BYTE data[600];
            DWORD cch = 260, cb = sizeof data, type = 0;
            LSTATUS r = RegEnumValueW(h, i, name, &cch, nullptr, &type, data, &cb);
            if (r == (LSTATUS)ERROR_NO_MORE_ITEMS)
                break;
            EXPECT_EQ((DWORD)r, ERROR_SUCCESS);
            EXPECT_EQ(type, REG_SZ);
            EXPECT_EQ(cch, (DWORD)std::u16string(name).size());
            out.push_back({name, std::u16string((const WCHAR *)data, cb / 2 - 1)});
        }
        return out;
    }
};

TEST_F(FontsKey, OneValuePerFontFile)
{
    LONG handles = PLAT_LiveHandles();
    HKEY h = Open();
    const Values expect = {
        {u"DejaVu Sans Bold (TrueType)", u"DejaVuSans-Bold.ttf"},
        {u"DejaVu Sans (TrueType)", u"DejaVuSans.ttf"},
        {u"DejaVu Serif Italic (TrueType)", u"DejaVuSerif-Italic.ttf"},
    };
    EXPECT_EQ(Enumerate(h), expect);
    EXPECT_EQ((DWORD)RegCloseKey(h), ERROR_SUCCESS);
    EXPECT_EQ((DWORD)RegCloseKey(h), ERROR_INVALID_HANDLE);
    EXPECT_EQ(PLAT_LiveHandles(), handles);
}

TEST_F(FontsKey, SizeProtocol)
{
    HKEY h = Open();
    const std::u16string file = u"DejaVuSans-Bold.ttf";
    const DWORD need = (DWORD)(file.size() + 1) * 2;
    DWORD type = 0, cb = 0;

    // Query by name (without regard to case): the size first, then the data.
    EXPECT_EQ((DWORD)RegQueryValueExW(h, u"dejavu sans bold (truetype)", nullptr, &type, nullptr, &cb),
              ERROR_SUCCESS);
    EXPECT_EQ(cb, need);
    EXPECT_EQ(type, REG_SZ);
    BYTE data[64];
    memset(data, 0x7E, sizeof data);
    cb = need - 1;
    EXPECT_EQ((DWORD)RegQueryValueExW(h, u"DejaVu Sans Bold (TrueType)", nullptr, &type, data, &cb),
              ERROR_MORE_DATA);
    EXPECT_EQ(cb, need);
    EXPECT_EQ(data[0], 0x7E);
    EXPECT_EQ((DWORD)RegQueryValueExW(h, u"DejaVu Sans Bold (TrueType)", nullptr, &type, data, &cb),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string((const WCHAR *)data), file);
    EXPECT_EQ((DWORD)RegQueryValueExW(h, u"Arial (TrueType)", nullptr, &type, nullptr, &cb),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ((DWORD)RegQueryValueExW(h, nullptr, nullptr, &type, nullptr, &cb), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ((DWORD)RegQueryValueExW(h, u"DejaVu Sans Bold (TrueType)", nullptr, &type, data, nullptr),
              ERROR_INVALID_PARAMETER);

    // Enumeration: a name buffer too small gets nothing and keeps its size.
    WCHAR name[64];
    for (WCHAR &c : name)
        c = u'#';
    DWORD cch = 10;
    cb = sizeof data;
    EXPECT_EQ((DWORD)RegEnumValueW(h, 0, name, &cch, nullptr, &type, data, &cb), ERROR_MORE_DATA);
    EXPECT_EQ(cch, 10u);
    EXPECT_EQ(name[0], u'#');
    // Exactly the name's length is one short: the NUL needs room too.
    cch = (DWORD)std::u16string(u"DejaVu Sans Bold (TrueType)").size();
    EXPECT_EQ((DWORD)RegEnumValueW(h, 0, name, &cch, nullptr, &type, data, &cb), ERROR_MORE_DATA);
    // Data: NULL asks the size; a small buffer gets ERROR_MORE_DATA and the size.
    cch = 64;
    cb = 0;
    EXPECT_EQ((DWORD)RegEnumValueW(h, 0, name, &cch, nullptr, &type, nullptr, &cb), ERROR_SUCCESS);
    EXPECT_EQ(cb, need);
    EXPECT_EQ(std::u16string(name), u"DejaVu Sans Bold (TrueType)");
    cch = 64;
    cb = 4;
    EXPECT_EQ((DWORD)RegEnumValueW(h, 0, name, &cch, nullptr, &type, data, &cb), ERROR_MORE_DATA);
    EXPECT_EQ(cb, need);
    cch = 64;
    EXPECT_EQ((DWORD)RegEnumValueW(h, 3, name, &cch, nullptr, &type, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    DWORD reserved = 0;
    EXPECT_EQ((DWORD)RegEnumValueW(h, 0, name, &cch, &reserved, &type, nullptr, nullptr),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(h);
}

TEST_F(FontsKey, WhichKeysOpen)
{
    LONG handles = PLAT_LiveHandles();
    HKEY h = (HKEY)1;
    // Without regard to case, and step by step.
    EXPECT_EQ((DWORD)RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\MICROSOFT\\windows nt\\currentversion\\fonts",
                            0, KEY_READ, &h),
              ERROR_SUCCESS);
    EXPECT_EQ(Enumerate(h).size(), 3u);
    RegCloseKey(h);
    HKEY ms = nullptr;
    ASSERT_EQ((DWORD)RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft", 0, KEY_READ, &ms),
              ERROR_SUCCESS);
    EXPECT_TRUE(Enumerate(ms).empty());
    ASSERT_EQ((DWORD)RegOpenKeyExW(ms, u"Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ, &h),
              ERROR_SUCCESS);
    EXPECT_EQ(Enumerate(h).size(), 3u);
    HKEY again = nullptr;
    ASSERT_EQ((DWORD)RegOpenKeyExW(h, nullptr, 0, KEY_READ, &again), ERROR_SUCCESS);
    EXPECT_EQ(Enumerate(again).size(), 3u);
    RegCloseKey(again);
    RegCloseKey(h);

    const struct {
        const char *name;
        HKEY root;
        const char16_t *sub;
        DWORD result;
    } cases[] = {
        {"unknown key", HKEY_LOCAL_MACHINE, u"SOFTWARE\\Other", ERROR_FILE_NOT_FOUND},
        {"below the fonts key", HKEY_LOCAL_MACHINE,
         u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts\\More", ERROR_FILE_NOT_FOUND},
        {"a prefix of a name", HKEY_LOCAL_MACHINE, u"SOFT", ERROR_FILE_NOT_FOUND},
        {"another root", HKEY_CURRENT_USER, u"SOFTWARE", ERROR_FILE_NOT_FOUND},
        {"a closed key", h, u"", ERROR_INVALID_HANDLE},
        {"no key at all", (HKEY)0x1234, u"SOFTWARE", ERROR_INVALID_HANDLE},
    };
    for (const auto &c : cases) {
        HKEY out = (HKEY)1;
        EXPECT_EQ((DWORD)RegOpenKeyExW(c.root, c.sub, 0, KEY_READ, &out), c.result) << c.name;
        EXPECT_EQ(out, nullptr) << c.name;
    }
    RegCloseKey(ms);
    EXPECT_EQ(PLAT_LiveHandles(), handles);
}

TEST_F(FontsKey, ValuesTheHostAddsAndNewFiles)
{
    HKEY before = Open();
    ASSERT_TRUE(PLAT_RegSetFontValue(u"Arial (TrueType)", u"DejaVuSans.ttf"));
    ASSERT_TRUE(PLAT_RegSetFontValue(u"dejavu sans (truetype)", u"C:\\Other\\Sans.ttf"));
    m.Install(std::string(kDejaVu) + "DejaVuSansMono.ttf", u"C:\\WINDOWS\\Fonts\\DejaVuSansMono.ttf");

    // A key reads its values when it is opened.
    EXPECT_EQ(Enumerate(before).size(), 3u);
    RegCloseKey(before);

    HKEY h = Open();
    const Values expect = {
        {u"DejaVu Sans Bold (TrueType)", u"DejaVuSans-Bold.ttf"},
        {u"DejaVu Sans (TrueType)", u"C:\\Other\\Sans.ttf"},
        {u"DejaVu Sans Mono (TrueType)", u"DejaVuSansMono.ttf"},
        {u"DejaVu Serif Italic (TrueType)", u"DejaVuSerif-Italic.ttf"},
        {u"Arial (TrueType)", u"DejaVuSans.ttf"},
    };
    EXPECT_EQ(Enumerate(h), expect);
    RegCloseKey(h);

    ASSERT_TRUE(PLAT_RegSetFontValue(u"Arial (TrueType)", nullptr));
    ASSERT_TRUE(PLAT_RegSetFontValue(u"DejaVu Sans (TrueType)", nullptr));
    h = Open();
    EXPECT_EQ(Enumerate(h).size(), 4u);
    DWORD cb = 0;
    EXPECT_EQ((DWORD)RegQueryValueExW(h, u"Arial (TrueType)", nullptr, nullptr, nullptr, &cb),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(h);
}

}  // namespace
