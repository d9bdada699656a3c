// String helpers and code-page conversion.
#include "platform/kernel/platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CmpCase {
    const char *name;
    const char16_t *a;
    const char16_t *b;
    int exact;   // sign of lstrcmpW
    int nocase;  // sign of lstrcmpiW
};

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(String, CompareTable)
{
    const CmpCase cases[] = {
        {"equal", u"KTQLGa3", u"KTQLGa3", 0, 0},
        {"ascii case", u"ktqlga3.dll", u"KTQLGA3.DLL", 1, 0},
        {"latin-1 case", u"\u00e9T\u00c9", u"\u00c9t\u00e9", 1, 0},
        {"multiply sign is no letter", u"\u00d7", u"\u00f7", -1, -1},
        {"prefix sorts first", u"Courier", u"Courier New", -1, -1},
        {"beyond latin-1 not folded", u"\u0160", u"\u0161", -1, -1},
        {"null before text", nullptr, u"", -1, -1},
        {"both null", nullptr, nullptr, 0, 0},
    };
    for (const CmpCase &c : cases) {
        EXPECT_EQ(Sign(lstrcmpW(c.a, c.b)), c.exact) << c.name;
        EXPECT_EQ(Sign(lstrcmpiW(c.a, c.b)), c.nocase) << c.name;
        EXPECT_EQ(Sign(lstrcmpiW(c.b, c.a)), -c.nocase) << c.name << " (reversed)";
    }
    EXPECT_EQ(lstrcmpiA("QUORPCL.INI", "QuorPCL.ini"), 0);
    EXPECT_EQ(lstrcmpiA("\xc9", "\xe9"), 0) << "Windows-1252 E acute";
    EXPECT_LT(lstrcmpA("A", "\xe9"), 0) << "bytes compare unsigned";
    EXPECT_EQ(PLAT_StrCmpNIW(u"KTQLGa3.DLL", u"ktqlgXX", 5), 0);
}

TEST(String, BoundedCopies)
{
    WCHAR buf[6];
    EXPECT_EQ(lstrlenW(lstrcpynW(buf, u"PrinterName", 6)), 5);
    EXPECT_EQ(std::u16string(buf), u"Print");
    EXPECT_EQ(lstrlenW(nullptr), 0);

    EXPECT_EQ(StringCchCopyW(buf, 6, u"Hello"), S_OK);
    EXPECT_EQ(StringCchCatW(buf, 6, u"!"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(buf), u"Hello") << "truncated and terminated";
    EXPECT_EQ(StringCchCopyW(buf, 6, u"Hi"), S_OK);
    EXPECT_EQ(StringCchCatW(buf, 6, u", y"), S_OK) << "exactly fills the buffer";
    EXPECT_EQ(std::u16string(buf), u"Hi, y");
    EXPECT_EQ(StringCchCopyW(buf, 0, u"x"), STRSAFE_E_INVALID_PARAMETER);

    char a[4];
    EXPECT_EQ(StringCchCopyA(a, 4, "INI"), S_OK);
    EXPECT_EQ(StringCchCopyA(a, 4, "QuorPCL"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_STREQ(a, "Quo");

    size_t n = 99;
    EXPECT_EQ(StringCchLengthW(u"abc", 4, &n), S_OK);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(StringCchLengthW(u"abcd", 4, &n), STRSAFE_E_INVALID_PARAMETER) << "no terminator within";
}

struct CpCase {
    const char *name;
    const char *ansi;
    const char16_t *wide;
};

TEST(CodePage, AnsiRoundTripTable)
{
    const CpCase cases[] = {
        {"ascii", "Model HL-5", u"Model HL-5"},
        {"euro and quotes", "\x80 \x93x\x94", u"\u20ac \u201cx\u201d"},
        {"latin-1", "Gr\xfc\xdf \xe9t\xe9", u"Gr\u00fc\u00df \u00e9t\u00e9"},
        {"S caron, OE, Y diaeresis", "\x8a\x8c\x9f", u"\u0160\u0152\u0178"},
        {"unassigned byte keeps its value", "\x81\x9d", u"\u0081\u009d"},
        {"empty", "", u""},
    };
    for (const CpCase &c : cases) {
        WCHAR w[64];
        int n = MultiByteToWideChar(CP_ACP, 0, c.ansi, -1, w, 64);
        EXPECT_EQ(n, lstrlenA(c.ansi) + 1) << c.name;
        EXPECT_EQ(std::u16string(w), std::u16string(c.wide)) << c.name;
        char a[64];
        BOOL usedDefault = TRUE;
        n = WideCharToMultiByte(CP_ACP, 0, c.wide, -1, a, 64, nullptr, &usedDefault);
        EXPECT_EQ(n, lstrlenA(c.ansi) + 1) << c.name;
        EXPECT_STREQ(a, c.ansi) << c.name;
        EXPECT_FALSE(usedDefault) << c.name;
    }
}

TEST(CodePage, SizesUnmappableAndBadInput)
{
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4) << "size query";
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 0), 3) << "no terminator counted";
    WCHAR w[2];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, w, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, w, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MultiByteToWideChar(12345, 0, "a", -1, w, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    char a[16];
    BOOL used = FALSE;
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u4e2d\U0001F600x", -1, a, 16, nullptr, &used), 4);
    EXPECT_STREQ(a, "??x") << "one default per character, a surrogate pair is one";
    EXPECT_TRUE(used);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u0100", -1, a, 16, "#", nullptr), 2);
    EXPECT_STREQ(a, "#");
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abcdef", -1, a, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(CodePage, Utf8)
{
    WCHAR w[16];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xc3\xa9\xf0\x9f\x98\x80", -1, w, 16), 4);
    EXPECT_EQ(std::u16string(w), u"\u00e9\U0001F600");
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xc3", -1, w, 16), 3) << "truncated sequence";
    EXPECT_EQ(w[1], 0xFFFD);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xc0\x80", -1, w, 16), 0)
        << "overlong form";
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    char a[16];
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9\U0001F600", -1, a, 16, nullptr, nullptr), 7);
    EXPECT_STREQ(a, "\xc3\xa9\xf0\x9f\x98\x80");
}

}  // namespace
