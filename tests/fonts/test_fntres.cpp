// The 80 metric resources the graphics module carries, each read as bytes from the module
// and held against the printer's face table; the name tables and the family aliases; and the
// widths of the faces whose source fonts are metric-compatible, against those fonts.
#include "fonts/fntfaces.h"
#include "tests/fonts/fntfixture.h"

#include <string.h>

namespace {

struct FaceRow {
    ULONG id;
    const char *pszName;
    const char *pszStyle;
    const char *pszXlName;
    WORD wTypeface;
    const char *pszPfmFace;
    WORD wWeight;
    BYTE bItalic;
    BYTE bPitchFamily;
    BYTE bCharSet;
};

const FaceRow kFaces[FNT_RESIDENT_MAX] = {
    {1, "Courier", "Regular", "Courier         ", 0x1003, "Courier", 400, 0, 0x30, 0},
    {2, "Courier Italic", "Italic", "Courier       It", 0x1003, "Courier", 400, 1, 0x30, 0},
    {3, "Courier Bold", "Bold", "Courier       Bd", 0x1003, "Courier", 700, 0, 0x30, 0},
    {4, "Courier Bold Italic", "Bold Italic", "Courier     BdIt", 0x1003, "Courier", 700, 1, 0x30, 0},
    {5, "CG Times", "Regular", "CG Times        ", 0x1005, "CG Times", 400, 0, 0x11, 0},
    {6, "CG Times Italic", "Italic", "CG Times      It", 0x1005, "CG Times", 400, 1, 0x11, 0},
    {7, "CG Times Bold", "Bold", "CG Times      Bd", 0x1005, "CG Times", 700, 0, 0x11, 0},
    {8, "CG Times Bold Italic", "Bold Italic", "CG Times    BdIt", 0x1005, "CG Times", 700, 1, 0x11, 0},
    {9, "Univers Medium", "Regular", "Univers       Md", 0x1034, "Univers", 400, 0, 0x21, 0},
    {10, "Univers Medium Italic", "Italic", "Univers     MdIt", 0x1034, "Univers", 400, 1, 0x21, 0},
    {11, "Univers Bold", "Bold", "Univers       Bd", 0x1034, "Univers", 700, 0, 0x21, 0},
    {12, "Univers Bold Italic", "Bold Italic", "Univers     BdIt", 0x1034, "Univers", 700, 1, 0x21, 0},
    {13, "Univers Medium Condensed", "Regular", "Univers     CdMd",
     0x1034, "Univers Condensed", 400, 0, 0x21, 0},
    {14, "Univers Medium Condensed Italic", "Italic", "Univers   CdMdIt",
     0x1034, "Univers Condensed", 400, 1, 0x21, 0},
    {15, "Univers Bold Condensed", "Bold", "Univers     CdBd", 0x1034, "Univers Condensed", 700, 0, 0x21, 0},
    {16, "Univers Bold Condensed Italic", "Bold Italic", "Univers   CdBdIt",
     0x1034, "Univers Condensed", 700, 1, 0x21, 0},
    {17, "Antique Olive", "Regular", "AntiqOlive      ", 0x1048, "Antique Olive", 400, 0, 0x21, 0},
    {18, "Antique Olive Italic", "Italic", "AntiqOlive    It", 0x1048, "Antique Olive", 400, 1, 0x21, 0},
    {19, "Antique Olive Bold", "Bold", "AntiqOlive    Bd", 0x1048, "Antique Olive", 700, 0, 0x21, 0},
    {20, "Albertus Medium", "Regular", "Albertus      Md", 0x110A, "Albertus Medium", 400, 0, 0x21, 0},
    {21, "Albertus Extra Bold", "Regular", "Albertus      Xb",
     0x110A, "Albertus Extra Bold", 700, 0, 0x21, 0},
    {22, "Clarendon Condensed", "Regular", "Clarendon   CdBd",
     0x102C, "Clarendon Condensed", 700, 0, 0x11, 0},
    {23, "Coronet", "Regular", "Coronet         ", 0x1014, "Coronet", 400, 1, 0x41, 0},
    {24, "Garamond Antiqua", "Regular", "Garamond Antiqua", 0x1065, "Garamond", 400, 0, 0x11, 0},
    {25, "Garamond Kursiv", "Italic", "Garamond    Krsv", 0x1065, "Garamond", 400, 1, 0x11, 0},
    {26, "Garamond Halbfett", "Bold", "Garamond     Hlb", 0x1065, "Garamond", 700, 0, 0x11, 0},
    {27, "Garamond Kursiv Halbfett", "Bold Italic", "Garamond KrsvHlb", 0x1065, "Garamond", 700, 1, 0x11, 0},
    {28, "Letter Gothic", "Regular", "LetterGothic    ", 0x1006, "Letter Gothic", 400, 0, 0x30, 0},
    {29, "Letter Gothic Italic", "Italic", "LetterGothic  It", 0x1006, "Letter Gothic", 400, 1, 0x30, 0},
    {30, "Letter Gothic Bold", "Bold", "LetterGothic  Bd", 0x1006, "Letter Gothic", 700, 0, 0x30, 0},
    {31, "Marigold", "Regular", "Marigold        ", 0x10C9, "Marigold", 400, 0, 0x41, 0},
    {32, "CG Omega", "Regular", "CG Omega        ", 0x1011, "CG Omega", 400, 0, 0x21, 0},
    {33, "CG Omega Italic", "Italic", "CG Omega      It", 0x1011, "CG Omega", 400, 1, 0x21, 0},
    {34, "CG Omega Bold", "Bold", "CG Omega      Bd", 0x1011, "CG Omega", 700, 0, 0x21, 0},
    {35, "CG Omega Bold Italic", "Bold Italic", "CG Omega    BdIt", 0x1011, "CG Omega", 700, 1, 0x21, 0},
    {36, "Arial", "Regular", "Arial           ", 0x40DA, "Arial", 400, 0, 0x21, 0},
    {37, "Arial Italic", "Italic", "Arial         It", 0x40DA, "Arial", 400, 1, 0x21, 0},
    {38, "Arial Bold", "Bold", "Arial         Bd", 0x40DA, "Arial", 700, 0, 0x21, 0},
    {39, "Arial Bold Italic", "Bold Italic", "Arial       BdIt", 0x40DA, "Arial", 700, 1, 0x21, 0},
    {40, "Symbol", "Regular", "Symbol          ", 0x412E, "Symbol", 400, 0, 0x11, 2},
    {41, "Times New Roman", "Regular", "TimesNewRmn     ", 0x4205, "Times New Roman", 400, 0, 0x11, 0},
    {42, "Times New Roman Italic", "Italic", "TimesNewRmn   It", 0x4205, "Times New Roman", 400, 1, 0x11, 0},
    {43, "Times New Roman Bold", "Bold", "TimesNewRmn   Bd", 0x4205, "Times New Roman", 700, 0, 0x11, 0},
    {44, "Times New Roman Bold Italic", "Bold Italic", "TimesNewRmn BdIt",
     0x4205, "Times New Roman", 700, 1, 0x11, 0},
    {45, "Wingdings", "Regular", "Wingdings       ", 0x7AAA, "Wingdings", 400, 0, 0x21, 2},
    {46, "Helvetica", "Regular", "Helvetica       ", 0x6004, "Helvetica", 400, 0, 0x21, 0},
    {47, "Helvetica Oblique", "Oblique", "Helvetica     Ob", 0x6004, "Helvetica", 400, 1, 0x21, 0},
    {48, "Helvetica Bold", "Bold", "Helvetica     Bd", 0x6004, "Helvetica", 700, 0, 0x21, 0},
    {49, "Helvetica Bold Oblique", "Bold Oblique", "Helvetica   BdOb", 0x6004, "Helvetica", 700, 1, 0x21, 0},
    {50, "Helvetica Narrow", "Regular", "Helvetica     Nr", 0x6004, "Helvetica Narrow", 400, 0, 0x21, 0},
    {51, "Helvetica Narrow Oblique", "Oblique", "Helvetica   NrOb",
     0x6004, "Helvetica Narrow", 400, 1, 0x21, 0},
    {52, "Helvetica Narrow Bold", "Bold", "Helvetica   NrBd", 0x6004, "Helvetica Narrow", 700, 0, 0x21, 0},
    {53, "Helvetica Narrow Bold Oblique", "Bold Oblique", "Helvetica NrBdOb",
     0x6004, "Helvetica Narrow", 700, 1, 0x21, 0},
    {54, "Palatino", "Roman", "Palatino     Rmn", 0x600F, "Palatino", 400, 0, 0x11, 0},
    {55, "Palatino Italic", "Italic", "Palatino      It", 0x600F, "Palatino", 400, 1, 0x11, 0},
    {56, "Palatino Bold", "Bold", "Palatino      Bd", 0x600F, "Palatino", 700, 0, 0x11, 0},
    {57, "Palatino Bold Italic", "Bold Italic", "Palatino    BdIt", 0x600F, "Palatino", 700, 1, 0x11, 0},
    {58, "ITC Avant Garde Gothic Book", "Book", "ITCAvantGard  Bk",
     0x601F, "ITC Avant Garde Gothic", 400, 0, 0x21, 0},
    {59, "ITC Avant Garde Gothic Book Italic", "Book Oblique", "ITCAvantGardBkOb",
     0x601F, "ITC Avant Garde Gothic", 400, 1, 0x21, 0},
    {60, "ITC Avant Garde Gothic Demi", "Regular", "ITCAvantGard  Db",
     0x601F, "ITC Avant Garde Gothic Demi", 600, 0, 0x21, 0},
    {61, "ITC Avant Garde Gothic Demi Italic", "Italic", "ITCAvantGardDbOb",
     0x601F, "ITC Avant Garde Gothic Demi", 600, 1, 0x21, 0},
    {62, "ITC Bookman Light", "Regular", "ITCBookman    Lt", 0x602F, "ITC Bookman Light", 300, 0, 0x11, 0},
    {63, "ITC Bookman Light Italic", "Italic", "ITCBookman  LtIt",
     0x602F, "ITC Bookman Light", 300, 1, 0x11, 0},
    {64, "ITC Bookman Demi", "Regular", "ITCBookman    Db", 0x602F, "ITC Bookman Demi", 600, 0, 0x11, 0},
    {65, "ITC Bookman Demi Italic", "Italic", "ITCBookman  DbIt",
     0x602F, "ITC Bookman Demi", 600, 1, 0x11, 0},
    {66, "New Century Schoolbook", "Regular", "NwCentSchlbk Rmn",
     0x607F, "New Century Schoolbook", 400, 0, 0x11, 0},
    {67, "New Century Schoolbook Italic", "Italic", "NwCentSchlbk  It",
     0x607F, "New Century Schoolbook", 400, 1, 0x11, 0},
    {68, "New Century Schoolbook Bold", "Bold", "NwCentSchlbk  Bd",
     0x607F, "New Century Schoolbook", 700, 0, 0x11, 0},
    {69, "New Century Schoolbook Bold Italic", "Bold Italic", "NwCentSchlbkBdIt",
     0x607F, "New Century Schoolbook", 700, 1, 0x11, 0},
    {70, "Times Roman", "Roman", "Times        Rmn", 0x6205, "Times", 400, 0, 0x11, 0},
    {71, "Times Italic", "Italic", "Times         It", 0x6205, "Times", 400, 1, 0x11, 0},
    {72, "Times Bold", "Bold", "Times         Bd", 0x6205, "Times", 700, 0, 0x11, 0},
    {73, "Times Bold Italic", "Bold Italic", "Times       BdIt", 0x6205, "Times", 700, 1, 0x11, 0},
    {74, "ITC Zapf Chancery Medium Italic", "Medium Italic", "ZapfChanceryMdIt",
     0xB02B, "ITC Zapf Chancery", 400, 1, 0x41, 0},
    {75, "SymbolPS", "Regular", "SymbolPS        ", 0xB12E, "SymbolPS", 400, 0, 0x11, 2},
    {76, "ITC Zapf Dingbats", "Regular", "ZapfDingbats    ", 0xB02D, "ITC Zapf Dingbats", 400, 0, 0x11, 2},
    {77, "CourierPS", "Regular", "CourierPS       ", 0x6003, "CourierPS", 400, 0, 0x30, 0},
    {78, "CourierPS Italic", "Italic", "CourierPS     Ob", 0x6003, "CourierPS", 400, 1, 0x30, 0},
    {79, "CourierPS Bold", "Bold", "CourierPS     Bd", 0x6003, "CourierPS", 700, 0, 0x30, 0},
    {80, "CourierPS Bold Italic", "Bold Italic", "CourierPS   BdOb", 0x6003, "CourierPS", 700, 1, 0x30, 0},
};

// Offsets of the layout every resource shares.
enum : DWORD {
    OFF_TYPE = 66, OFF_POINTS = 68, OFF_VRES = 70, OFF_HRES = 72, OFF_ASCENT = 74, OFF_EXTLEAD = 78,
    OFF_ITALIC = 80, OFF_UNDERLINE = 81, OFF_STRIKE = 82, OFF_WEIGHT = 83, OFF_CHARSET = 85,
    OFF_PITCH = 90, OFF_AVGWIDTH = 91, OFF_MAXWIDTH = 93, OFF_FIRST = 95, OFF_LAST = 96, OFF_DEFAULT = 97,
    OFF_BREAK = 98, OFF_WIDTHBYTES = 99, OFF_DEVICE = 101, OFF_FACE = 105, OFF_BITS = 109,
    OFF_WIDTHS = 117, OFF_EXT = 631, OFF_ETM = 743,
};

TEST(FontResources, EveryFaceAgainstThePrintersTable)
{
    for (const FaceRow &f : kFaces) {
        SCOPED_TRACE("font " + std::to_string(f.id) + " " + f.pszName);
        ULONG i = f.id - 1;
        EXPECT_STREQ(DeviceFaceNames[i], f.pszName);
        EXPECT_STREQ(Styles[i], f.pszStyle);
        EXPECT_STREQ(pcl6fttab[i], f.pszXlName);
        EXPECT_EQ(strlen(pcl6fttab[i]), 16u);
        EXPECT_EQ(DevTypeFace[i], f.wTypeface);

        FontRes r = FontResource(f.id);
        ASSERT_NE(r.p, nullptr) << GetLastError();
        const BYTE *p = r.p;
        EXPECT_EQ(r.cb, 817u) << "no kerning pairs";
        EXPECT_EQ(U16At(p, 0), 0x0100);
        EXPECT_EQ(U32At(p, 2), r.cb);
        BOOL ps = f.id >= 46 && f.id <= 76;
        EXPECT_EQ(U16At(p, OFF_TYPE), ps ? 1 : 128);
        EXPECT_EQ(U16At(p, OFF_POINTS), ps ? 72 : 250);
        EXPECT_EQ(U16At(p, OFF_VRES), 300);
        EXPECT_EQ(U16At(p, OFF_HRES), 300);
        EXPECT_EQ(p[OFF_ITALIC], f.bItalic);
        EXPECT_EQ(p[OFF_UNDERLINE], 0);
        EXPECT_EQ(p[OFF_STRIKE], 0);
        EXPECT_EQ(U16At(p, OFF_WEIGHT), f.wWeight);
        EXPECT_EQ(p[OFF_CHARSET], f.bCharSet);
        EXPECT_EQ(p[OFF_PITCH], f.bPitchFamily);
        EXPECT_EQ(p[OFF_FIRST], 0);
        EXPECT_EQ(p[OFF_LAST], 255);
        EXPECT_EQ(p[OFF_DEFAULT], 127);
        EXPECT_EQ(p[OFF_BREAK], 32);
        EXPECT_EQ(U16At(p, OFF_WIDTHBYTES), 0);
        EXPECT_EQ(U32At(p, OFF_DEVICE), 711u);
        EXPECT_EQ(U32At(p, OFF_FACE), 661u);
        EXPECT_EQ(U32At(p, OFF_BITS), 0u);
        EXPECT_EQ(U32At(p, OFF_BITS + 4), 0u);
        EXPECT_STREQ((const char *)p + 661, f.pszPfmFace);
        EXPECT_NE(memchr(p + 711, 0, 32), nullptr) << "a terminated device name";

        // The extension right after the 257 widths.
        const DWORD ext[] = {743, 117, 0, 0, 0, 795, 0};  // ETM, extents, origins, pairs, tracks, driver
        EXPECT_EQ(U16At(p, OFF_EXT), 30);
        for (int k = 0; k < 7; k++)
            EXPECT_EQ(U32At(p, OFF_EXT + 2 + 4 * k), ext[k]) << "extension field " << k;
        EXPECT_EQ(I16At(p, OFF_ETM), 52) << "etmSize";
        EXPECT_EQ(I16At(p, OFF_ETM + 12), 2048) << "etmMasterUnits";
        EXPECT_EQ(U16At(p, OFF_ETM + 48), 0) << "etmKernPairs";

        // The widths: the maximum is the largest, a fixed-pitch face has one advance.
        WORD wMax = 0;
        for (int c = 0; c < 256; c++)
            wMax = U16At(p, OFF_WIDTHS + 2 * c) > wMax ? U16At(p, OFF_WIDTHS + 2 * c) : wMax;
        EXPECT_EQ(U16At(p, OFF_MAXWIDTH), wMax);
        EXPECT_GT(U16At(p, OFF_AVGWIDTH), 0);
        if ((f.bPitchFamily & 1) == 0) {
            for (int c = 0; c < 256; c++)
                ASSERT_EQ(U16At(p, OFF_WIDTHS + 2 * c), U16At(p, OFF_WIDTHS + 64)) << "code " << c;
        }
        EXPECT_TRUE(FNT_CheckPfm(r.p, r.cb));
    }
    EXPECT_EQ(FontResource(81).p, nullptr) << "80 faces";
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

// Courier carries the printer's own metrics.
TEST(FontResources, CourierIsThePrintersOwn)
{
    for (ULONG id = 1; id <= 4; id++) {
        SCOPED_TRACE(id);
        const BYTE *p = FontResource(id).p;
        ASSERT_NE(p, nullptr);
        for (int c = 0; c < 256; c++)
            ASSERT_EQ(U16At(p, OFF_WIDTHS + 2 * c), 1229) << "code " << c;
        EXPECT_EQ(U16At(p, OFF_ASCENT), 1152);
        EXPECT_EQ(U16At(p, OFF_EXTLEAD), 409);
        EXPECT_EQ(I16At(p, OFF_ETM + 14), 1147) << "cap height";
        EXPECT_EQ(I16At(p, OFF_ETM + 16), 889) << "x height";
        EXPECT_EQ(I16At(p, OFF_ETM + 20), -399) << "lower-case descent";
        EXPECT_EQ(I16At(p, OFF_ETM + 34), 132) << "underline width";
        EXPECT_EQ(I16At(p, OFF_ETM + 44), 444) << "strike-out offset";
    }
}

struct AliasRow {
    const char *pszFace;
    std::vector<std::string> names;
};

const AliasRow kAliases[FNT_ALIAS_TABLES] = {
    {"CG Times",
     {"CG Times", "CG Times (WN)", "CG Times (W1)",
      "CG Times (US)", "CG Times (R8)", "CG Times (E1)"}},
    {"Univers", {"Univers", "Univers (WN)", "Univers (W1)", "Swiss", "MS Sans Serif", "Universe"}},
    {"Univers Condensed",
     {"Univers Condensed", "Univers 57 Condensed",
      "Univers Cd (WN)", "Univers Cd (W1)", "Universe Condensed"}},
    {"Antique Olive", {"Antique Olive", "Antique Olv (WN)", "Antique Olv (W1)"}},
    {"Albertus Medium", {"Albertus Medium", "Albertus", "Albertus (WN)", "Albertus (W1)"}},
    {"Albertus Extra Bold",
     {"Albertus Extra Bold", "Albertus Xb", "Albertus Xb (WN)", "Albertus Xb (W1)"}},
    {"Clarendon Condensed",
     {"Clarendon Condensed", "Clarendon Cd (WN)", "Clarendon Condensed Bold", "Clarendon Cd (W1)"}},
    {"Coronet", {"Coronet", "Coronet (WN)", "Coronet (W1)"}},
    {"Courier", {"Courier", "Courier (WN)", "Courier (W1)"}},
    {"Garamond",
     {"Garamond", "Garmond (WN)", "Garmond (W1)", "ITC Garamond",
      "Garamond (US)", "Garamond (R8)", "Garamond (E1)", "AGaramond"}},
    {"Letter Gothic",
     {"Letter Gothic", "Letter Gothic (WN)", "LetterGothic", "Letter Gothic (W1)"}},
    {"Marigold", {"Marigold", "Marigold (WN)", "Marigold (W1)"}},
    {"CG Omega", {"CG Omega", "CG Omega (WN)", "CG Omega (W1)"}},
    {"Arial", {"Arial", "M Arial (WN)"}},
    {"Symbol", {"Symbol", "M Symbol (UD)"}},
    {"Times New Roman",
     {"Times New Roman", "M Times New (WN)", "Dutch", "MS Serif", "Varitimes", "Times New"}},
    {"Wingdings", {"Wingdings", "Wingdings (UD)"}},
    {"Helvetica", {"Helvetica", "Helv"}},
    {"Helvetica Narrow", {"Helvetica Narrow"}},
    {"Palatino", {"Palatino"}},
    {"ITC Avant Garde Gothic", {"ITC Avant Garde Gothic"}},
    {"ITC Avant Garde Gothic Demi", {"ITC Avant Garde Gothic Demi"}},
    {"ITC Bookman Light", {"ITC Bookman Light"}},
    {"ITC Bookman Demi", {"ITC Bookman Demi"}},
    {"New Century Schoolbook", {"New Century Schoolbook"}},
    {"Times", {"Times", "Tms Roman", "Times Rmn", "TmsRmn", "TimesRoman"}},
    {"ITC Zapf Chancery", {"ITC Zapf Chancery", "ZapfChancery"}},
    {"SymbolPS", {"SymbolPS"}},
    {"ITC Zapf Dingbats", {"ITC Zapf Dingbats", "ZapfDingbats"}},
    {"CourierPS", {"CourierPS"}},
};

TEST(FontResources, FamilyAliases)
{
    for (const AliasRow &a : kAliases) {
        SCOPED_TRACE(a.pszFace);
        const CHAR *const *pp = FNT_FindAliases(a.pszFace);
        ASSERT_NE(pp, nullptr);
        std::vector<std::string> got;
        for (; *pp; pp++)
            got.push_back(*pp);
        EXPECT_EQ(got, a.names);
    }
    EXPECT_EQ(FNT_FindAliases("courier"), nullptr) << "compared exactly";
    EXPECT_EQ(FNT_FindAliases("Swiss"), nullptr) << "by the face, not its aliases";
}

// The faces with metric-compatible public fonts carry those fonts' advances, read here with
// FreeType from the same files; a code the font lacks has the width of the space.
TEST(FontResources, WidthsOfMetricCompatibleFaces)
{
    struct Case {
        ULONG id;
        const char *pszFile;
    } cases[] = {
        {36, "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"},
        {39, "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf"},
        {41, "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf"},
        {48, "/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf"},
        {66, "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf"},
        {77, "/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pszFile);
        int upem = 0;
        std::vector<long> adv = SourceAdvances(c.pszFile, &upem);
        ASSERT_EQ(adv.size(), 256u);
        const BYTE *p = FontResource(c.id).p;
        ASSERT_NE(p, nullptr);
        long space = adv[0x20];
        for (int code = 0; code < 256; code++) {
            long a = adv[code] >= 0 ? adv[code] : space;
            long want = (a * 2048 * 2 + upem) / (2 * upem);  // rounded to 2048 units an em
            EXPECT_EQ(U16At(p, OFF_WIDTHS + 2 * code), want) << "code " << code;
        }
    }
}

}  // namespace
