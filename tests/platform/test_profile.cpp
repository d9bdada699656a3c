// Profile files: reading, listing, writing and deleting on real files in the machine root,
// with the real functions' truncation and default rules and damaged files.
#include "platform/kernel/platform.h"
#include "tests/support/hostfile.h"
#include "tests/testmachine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <thread>

namespace {

std::string Narrow(const std::u16string &s)
{
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? (char)c : '?';
    return out;
}

class Profile : public ::testing::Test {
protected:
    TestMachine m;

    std::string HostOf(const std::string &winDirName) { return m.Root() + "/c/WINDOWS/" + winDirName; }
    void Put(const std::string &name, const std::string &bytes) { HostWrite(HostOf(name), bytes); }
    std::string Bytes(const std::string &name) { return HostRead(HostOf(name)); }
    BOOL Exists(const std::string &name) { return HostExists(HostOf(name)); }
    std::u16string Get(LPCWSTR section, LPCWSTR key, LPCWSTR def, LPCWSTR file, DWORD size = 256)
    {
        WCHAR buf[256];
        GetPrivateProfileStringW(section, key, def, buf, size, file);
        return buf;
    }
};

const char kSample[] =
    "; a comment line\r\n"
    "orphan=before any section\r\n"
    "[General]\r\n"
    "Name = Arial  \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "Empty=\r\n"
    "Count=42\r\n"
    "Neg=-7\r\n"
    "Trail=12abc\r\n"
    "NoEquals line\r\n"
    "=no key\r\n"
    "[Broken\r\n"
    "Hidden=1\r\n"
    "[general]\r\n"
    "Name=second\r\n"
    "[Other] text after the bracket\r\n"
    "key=v\r\n"
    "[Dup]\r\n"
    "k=1\r\n"
    "K=2\r\n";

struct ReadCase {
    const char *name;
    const char16_t *section, *key, *def;
    DWORD size;
    const char16_t *expect;
    DWORD result, error;
};

TEST_F(Profile, ReadTable)
{
    Put("SAMPLE.INI", kSample);
    const ReadCase cases[] = {
        {"value trimmed", u"General", u"Name", u"d", 64, u"Arial", 5, ERROR_SUCCESS},
        {"names without regard to case", u"GENERAL", u"nAmE", u"d", 64, u"Arial", 5, 0},
        {"double quotes stripped", u"General", u"Quoted", u"d", 64, u"  spaced  ", 10, 0},
        {"single quotes stripped", u"General", u"Single", u"d", 64, u"x", 1, 0},
        {"unmatched quote kept", u"General", u"Half", u"d", 64, u"\"open", 5, 0},
        {"empty value is no default", u"General", u"Empty", u"d", 64, u"", 0, 0},
        {"value cut to size - 1", u"General", u"Name", u"d", 3, u"Ar", 2, ERROR_MORE_DATA},
        {"value of size 1", u"General", u"Name", u"d", 1, u"", 0, ERROR_MORE_DATA},
        {"missing key: default", u"General", u"Nope", u"Arial", 64, u"Arial", 5,
         ERROR_FILE_NOT_FOUND},
        {"default loses trailing blanks", u"General", u"Nope", u"Arial  ", 64, u"Arial", 5,
         ERROR_FILE_NOT_FOUND},
        {"default cut to size - 1", u"General", u"Nope", u"Arial", 3, u"Ar", 2, ERROR_MORE_DATA},
        {"NULL default is empty", u"General", u"Nope", nullptr, 64, u"", 0, ERROR_FILE_NOT_FOUND},
        {"missing section: default", u"Nowhere", u"Name", u"d", 64, u"d", 1, ERROR_FILE_NOT_FOUND},
        {"lines before any section unreachable", u"", u"orphan", u"d", 64, u"d", 1,
         ERROR_FILE_NOT_FOUND},
        {"line without = is no key", u"General", u"NoEquals line", u"d", 64, u"d", 1,
         ERROR_FILE_NOT_FOUND},
        {"header without ] hides what follows", u"General", u"Hidden", u"d", 64, u"d", 1,
         ERROR_FILE_NOT_FOUND},
        {"first section of a name counts", u"general", u"Name", u"d", 64, u"Arial", 5, 0},
        {"text after ] ignored", u"Other", u"key", u"d", 64, u"v", 1, 0},
        {"first key of a name counts", u"Dup", u"k", u"d", 64, u"1", 1, 0},
    };
    for (const ReadCase &c : cases) {
        WCHAR buf[64];
        for (WCHAR &w : buf)
            w = u'#';
        SetLastError(12345);
        DWORD n = GetPrivateProfileStringW(c.section, c.key, c.def, buf, c.size, u"sample.ini");
        EXPECT_EQ(n, c.result) << c.name;
        EXPECT_EQ(std::u16string(buf), std::u16string(c.expect)) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        if (c.size < 64) {
            EXPECT_EQ(buf[c.size], u'#') << c.name << ": wrote past the size";
        }
    }
    EXPECT_EQ(Get(u"General", u"Name", u"d", u"nofile.ini"), u"d");
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The same file through a full path, in any case.
    EXPECT_EQ(Get(u"General", u"Name", u"d", u"c:/windows/SAMPLE.ini"), u"Arial");
}

TEST_F(Profile, IntTable)
{
    Put("SAMPLE.INI", kSample);
    const struct {
        const char *name;
        const char16_t *key;
        INT def;
        INT expect;
    } cases[] = {
        {"number", u"Count", 5, 42},    {"negative", u"Neg", 5, -7},
        {"leading digits", u"Trail", 5, 12}, {"no digits", u"Name", 5, 0},
        {"empty value: default", u"Empty", 5, 5}, {"missing: default", u"Nope", -1, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ((INT)GetPrivateProfileIntW(u"General", c.key, c.def, u"SAMPLE.INI"), c.expect)
            << c.name;
    EXPECT_EQ((INT)GetPrivateProfileIntW(u"General", u"Count", 9, u"nofile.ini"), 9);
}

const char kLists[] =
    "[Watermarks]\r\n"
    "First=a\r\n"
    "Second=b\r\n"
    "second=same key again\r\n"
    "Third=c\r\n"
    "[Other]\r\n"
    "x=1\r\n";

TEST_F(Profile, ListsAndTheirTruncation)
{
    Put("LISTS.INI", kLists);
    const std::u16string keys(u"First\0Second\0Third\0\0", 20);
    const std::u16string sections(u"Watermarks\0Other\0\0", 18);
    const struct {
        const char *name;
        const char16_t *section;
        DWORD size;
        std::u16string expect;  // the buffer's first size characters
        DWORD result, error;
    } cases[] = {
        {"keys, room to spare", u"watermarks", 40, keys, 19, ERROR_SUCCESS},
        {"keys, exact fit", u"Watermarks", 20, keys, 19, ERROR_SUCCESS},
        {"keys one short: last name cut, two NULs", u"Watermarks", 19,
         std::u16string(u"First\0Second\0Thir\0\0", 19), 17, ERROR_MORE_DATA},
        {"keys cut at a name boundary", u"Watermarks", 8, std::u16string(u"First\0\0\0", 8), 6,
         ERROR_MORE_DATA},
        {"keys, size 2", u"Watermarks", 2, std::u16string(u"\0\0", 2), 0, ERROR_MORE_DATA},
        {"keys, size 1", u"Watermarks", 1, std::u16string(u"\0", 1), 0, ERROR_MORE_DATA},
        {"no such section: empty list", u"Missing", 40, std::u16string(u"\0\0", 2), 0,
         ERROR_FILE_NOT_FOUND},
        {"sections", nullptr, 40, sections, 17, ERROR_SUCCESS},
        {"sections cut", nullptr, 10, std::u16string(u"Watermar\0\0", 10), 8, ERROR_MORE_DATA},
    };
    for (const auto &c : cases) {
        WCHAR buf[48];
        for (WCHAR &w : buf)
            w = u'#';
        SetLastError(12345);
        DWORD n = GetPrivateProfileStringW(c.section, nullptr, u"default", buf, c.size,
                                           u"LISTS.INI");
        EXPECT_EQ(n, c.result) << c.name;
        EXPECT_EQ(std::u16string(buf, c.expect.size()), c.expect) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        EXPECT_EQ(buf[c.size], u'#') << c.name << ": wrote past the size";
    }
    // A reader that grows its buffer while the list fills it ends with the whole list.
    std::u16string all;
    for (DWORD size = 4;; size += 4) {
        std::u16string buf(size, u'#');
        DWORD n = GetPrivateProfileStringW(u"Watermarks", nullptr, u"", buf.data(), size,
                                           u"LISTS.INI");
        if (n != size - 2) {
            all = buf.substr(0, n + 1);
            break;
        }
    }
    EXPECT_EQ(all, keys.substr(0, 20));
}

TEST_F(Profile, WriteCreatesAndKeepsTheRest)
{
    ASSERT_TRUE(WritePrivateProfileStringW(u"SubFontCount", u"Count", u"2", u"MODEL.INI"));
    EXPECT_EQ(Bytes("MODEL.INI"), "[SubFontCount]\r\nCount=2\r\n");

    Put("MODEL.INI",
        "; kept\r\n"
        "[SubFonts]\r\n"
        "Arial=Univers\r\n"
        "\r\n"
        "[SubFontCount]\r\n"
        "count = 2\r\n");
    ASSERT_TRUE(WritePrivateProfileStringW(u"subfonts", u"Times New Roman", u"CG Times", u"model.ini"));
    ASSERT_TRUE(WritePrivateProfileStringW(u"SubFontCount", u"COUNT", u"3", u"MODEL.INI"));
    EXPECT_EQ(Bytes("MODEL.INI"),
              "; kept\r\n"
              "[SubFonts]\r\n"
              "Arial=Univers\r\n"
              "Times New Roman=CG Times\r\n"
              "\r\n"
              "[SubFontCount]\r\n"
              "count=3\r\n");
    EXPECT_EQ((INT)GetPrivateProfileIntW(u"SubFontCount", u"Count", -1, u"MODEL.INI"), 3);

    // Deleting a key, then the section, as storing the substitution table does.
    ASSERT_TRUE(WritePrivateProfileStringW(u"SubFonts", u"arial", nullptr, u"MODEL.INI"));
    EXPECT_EQ(Get(u"SubFonts", nullptr, u"", u"MODEL.INI"), u"Times New Roman");
    ASSERT_TRUE(WritePrivateProfileStringW(u"SubFonts", nullptr, nullptr, u"MODEL.INI"));
    EXPECT_EQ(Bytes("MODEL.INI"), "; kept\r\n[SubFontCount]\r\ncount=3\r\n");
    WCHAR buf[8];
    EXPECT_EQ(GetPrivateProfileStringW(u"SubFonts", nullptr, u"", buf, 8, u"MODEL.INI"), 0u);

    // Deleting what is not there changes nothing and creates no file.
    EXPECT_TRUE(WritePrivateProfileStringW(u"S", nullptr, nullptr, u"ABSENT.INI"));
    EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"k", nullptr, u"ABSENT.INI"));
    EXPECT_FALSE(Exists("ABSENT.INI"));

    // Elsewhere than the Windows directory, and the Windows profile.
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\WINDOWS\\Temp\\other.ini"));
    EXPECT_EQ(Get(u"S", u"k", u"", u"c:/windows/temp/OTHER.INI"), u"v");
    ASSERT_TRUE(WriteProfileStringW(u"devices", u"Printer", u"winspool,Ne00:"));
    WCHAR dev[64];
    EXPECT_EQ(GetProfileStringW(u"Devices", u"printer", u"", dev, 64), 14u);
    EXPECT_EQ(std::u16string(dev), u"winspool,Ne00:");
    EXPECT_EQ(Bytes("win.ini"), "[devices]\r\nPrinter=winspool,Ne00:\r\n");

    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\NoSuchDir\\x.ini"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(WritePrivateProfileStringW(nullptr, u"k", u"v", u"X.INI"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(Profile, EncodingIsKept)
{
    // A UTF-16 file stays UTF-16; text outside the ANSI code page survives in it.
    std::string utf16("\xFF\xFE", 2);
    for (char16_t c : std::u16string(u"[S]\r\nk=\u00E4\r\n")) {
        utf16 += (char)(c & 0xFF);
        utf16 += (char)(c >> 8);
    }
    Put("WIDE.INI", utf16);
    EXPECT_EQ(Get(u"S", u"k", u"", u"WIDE.INI"), u"\u00E4");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"w", u"\u20AC\u0416", u"WIDE.INI"));
    EXPECT_EQ(Get(u"S", u"w", u"", u"WIDE.INI"), u"\u20AC\u0416");
    EXPECT_EQ(Bytes("WIDE.INI").substr(0, 2), std::string("\xFF\xFE", 2));

    // An ANSI file is Windows-1252 both ways.
    Put("ANSI.INI", "[S]\r\nk=caf\xE9\r\n");
    EXPECT_EQ(Get(u"S", u"k", u"", u"ANSI.INI"), u"caf\u00E9");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"e", u"\u20AC", u"ANSI.INI"));
    EXPECT_EQ(Bytes("ANSI.INI"), "[S]\r\nk=caf\xE9\r\ne=\x80\r\n");
}

TEST_F(Profile, RefusedWrites)
{
    Put("SAFE.INI", "[S]\r\nk=v\r\n");
    const struct {
        const char *name;
        const char16_t *section, *key, *value;
    } cases[] = {
        {"line break in a value", u"S", u"k", u"x\r\n[Evil]\r\nk=y"},
        {"line feed in a key", u"S", u"a\nb", u"x"},
        {"= in a key", u"S", u"a=b", u"x"},
        {"key that reads as a section", u"S", u"[Evil", u"x"},
        {"key that reads as a comment", u"S", u";k", u"x"},
        {"empty key", u"S", u"  ", u"x"},
        {"] in a section name", u"S]\r\n[T", u"k", u"x"},
    };
    for (const auto &c : cases) {
        SetLastError(0);
        EXPECT_FALSE(WritePrivateProfileStringW(c.section, c.key, c.value, u"SAFE.INI")) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.name;
    }
    EXPECT_EQ(Bytes("SAFE.INI"), "[S]\r\nk=v\r\n");

    // A read-only file stays as it is.
    ASSERT_EQ(chmod(HostOf("SAFE.INI").c_str(), 0444), 0);
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"w", u"SAFE.INI"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Get(u"S", u"k", u"", u"SAFE.INI"), u"v");
    // A writable one keeps its permissions across the rewrite.
    ASSERT_EQ(chmod(HostOf("SAFE.INI").c_str(), 0640), 0);
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"w", u"SAFE.INI"));
    struct stat st;
    ASSERT_EQ(stat(HostOf("SAFE.INI").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(Profile, DamagedFilesNeverCrashOrHang)
{
    std::string garbage;
    for (int i = 0; i < 4096; i++)
        garbage += (char)((i * 7919 + 13) & 0xFF);
    std::string longLine = "[S]\r\nk=" + std::string(1 << 20, 'x');
    const struct {
        const char *name;
        std::string bytes;
        const char16_t *expectK;  // the value of S/k, or NULL for the default
    } cases[] = {
        {"binary garbage", garbage, nullptr},
        {"NULs in lines", std::string("[S]\r\nk\0x=1\r\n[\0]\r\nk=2\r\n", 22), nullptr},
        {"NUL in a value line", std::string("[S]\r\nk=a\0b\r\n", 12), nullptr},
        {"only brackets and equals", "[\r\n]\r\n=\r\n[]\r\n==\r\n", nullptr},
        {"carriage returns alone end lines", "[S]\rk=v\r", u"v"},
        {"line feeds alone end lines", "[S]\nk=v", u"v"},
        {"odd-length UTF-16", std::string("\xFF\xFE[\0S\0]\0\n\0k\0=\0v\0\n", 17), u"v"},
        {"byte-order mark only", "\xFF\xFE", nullptr},
        {"empty file", "", nullptr},
    };
    for (const auto &c : cases) {
        Put("BAD.INI", c.bytes);
        std::u16string got = Get(u"S", u"k", u"dflt", u"BAD.INI");
        EXPECT_EQ(got, c.expectK ? std::u16string(c.expectK) : std::u16string(u"dflt")) << c.name;
        WCHAR list[64];
        DWORD n = GetPrivateProfileStringW(nullptr, nullptr, u"", list, 64, u"BAD.INI");
        EXPECT_LE(n, 62u) << c.name;
        // A write keeps the damaged lines and adds the key where it can be read back.
        ASSERT_TRUE(WritePrivateProfileStringW(u"New", u"key", u"value", u"BAD.INI")) << c.name;
        EXPECT_EQ(Get(u"New", u"key", u"", u"BAD.INI"), u"value") << c.name;
    }

    // A very long line: the value is cut to the buffer.
    Put("LONG.INI", longLine);
    WCHAR buf[16];
    EXPECT_EQ(GetPrivateProfileStringW(u"S", u"k", u"", buf, 16, u"LONG.INI"), 15u);
    EXPECT_EQ(Narrow(buf), std::string(15, 'x'));

    // Many keys, one key many times over, one section many times over: listing and deleting
    // stay linear.
    std::string keys = "[S]\r\n", dups, tail;
    for (int i = 0; i < 30000; i++) {
        std::string n = std::to_string(i);
        keys.append("k").append(n).append("=1\r\n");
        dups.append("Dup=").append(n).append("\r\n");
        tail += "[T]\r\nx=1\r\n";
    }
    Put("MANY.INI", keys + dups + tail);
    EXPECT_EQ(GetPrivateProfileStringW(u"S", nullptr, u"", buf, 16, u"MANY.INI"), 14u);
    EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, u"", buf, 16, u"MANY.INI"), 4u);
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"dup", nullptr, u"MANY.INI"));
    ASSERT_TRUE(WritePrivateProfileStringW(u"T", nullptr, nullptr, u"MANY.INI"));
    EXPECT_TRUE(Bytes("MANY.INI") == keys);

    // A FIFO or a folder under the name is no profile file; nothing blocks.
    ASSERT_EQ(mkfifo(HostOf("FIFO.INI").c_str(), 0666), 0);
    EXPECT_EQ(Get(u"S", u"k", u"dflt", u"FIFO.INI"), u"dflt");
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", u"FIFO.INI"));
    ASSERT_EQ(mkdir(HostOf("DIR.INI").c_str(), 0777), 0);
    EXPECT_EQ(Get(u"S", u"k", u"dflt", u"DIR.INI"), u"dflt");
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"v", u"DIR.INI"));
    EXPECT_EQ(Get(u"S", u"k", u"dflt", u"C:\\a:b.ini"), u"dflt");
}

TEST_F(Profile, ConcurrentWritersLoseNothingAndReadersSeeWholeFiles)
{
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"anchor", u"here", u"BUSY.INI"));
    const int kKeys = 40;
    auto writer = [](char16_t prefix) {
        for (int i = 0; i < kKeys; i++) {
            std::u16string key(1, prefix);
            key += (char16_t)(u'A' + i % 26);
            key += (char16_t)(u'0' + i / 26);
            WritePrivateProfileStringW(u"S", key.c_str(), u"1", u"BUSY.INI");
        }
    };
    int torn = 0;
    std::thread a(writer, u'a'), b(writer, u'b');
    std::thread reader([&] {
        for (int i = 0; i < 200; i++) {
            WCHAR buf[16];
            GetPrivateProfileStringW(u"S", u"anchor", u"", buf, 16, u"BUSY.INI");
            torn += std::u16string(buf) != u"here";
        }
    });
    a.join();
    b.join();
    reader.join();
    EXPECT_EQ(torn, 0);
    std::u16string keys(4096, u'#');
    DWORD n = GetPrivateProfileStringW(u"S", nullptr, u"", keys.data(), 4096, u"BUSY.INI");
    int count = 0;
    for (DWORD i = 0; i < n; i++)
        count += keys[i] == 0;
    EXPECT_EQ(count, 1 + 2 * kKeys);
}

}  // namespace
