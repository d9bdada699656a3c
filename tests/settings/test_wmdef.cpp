// Watermark definitions: values of the INI files field by field, the colour from hue,
// saturation and lightness, which INI file a printer reads, and the plug-in's definitions
// through the bridge (the test plug-ins and the sample printers' plug-in).
#include "settings/wmdef.h"
#include "tests/settings/oemtest.h"

#include <limits.h>

#include <string>
#include <vector>

namespace {

std::u16string U(const char *s)
{
    std::u16string r;
    for (; *s; s++)
        r += (WCHAR)(BYTE)*s;
    return r;
}

// The fields of a definition that a row states (colour is the caller's concern).
struct Fields {
    LONG x, y, hue, sat, light, angle, weight;
    BYTE italic;
    LONG size;
    const char *face;
    const char *text;
};

void ExpectFields(const tagWMDEF &w, const Fields &f, const std::string &name)
{
    EXPECT_EQ(w.lX, f.x) << name;
    EXPECT_EQ(w.lY, f.y) << name;
    EXPECT_EQ(w.lHue, f.hue) << name;
    EXPECT_EQ(w.lSaturation, f.sat) << name;
    EXPECT_EQ(w.lLightness, f.light) << name;
    EXPECT_EQ(w.lAngle, f.angle) << name;
    EXPECT_EQ(w.lWeight, f.weight) << name;
    EXPECT_EQ(w.bItalic, f.italic) << name;
    EXPECT_EQ(w.lSize, f.size) << name;
    EXPECT_EQ(std::u16string(w.szFace), U(f.face)) << name;
    EXPECT_EQ(std::u16string(w.szText), U(f.text)) << name;
}

TEST(WmParse, ValuesFieldByField)
{
    const std::string face32(32, 'F'), face33(33, 'F'), text50(50, 'T'), text51(51, 'T');
    struct Row {
        const char *name;
        std::string value;
        bool valid;
        Fields f;
    } rows[] = {
        {"the example", "100,-200,0,240,50,0,450,700,0,48,Arial,SAMPLE", true,
         {100, -200, 240, 50, 0, 450, 700, 0, 48, "Arial", "SAMPLE"}},
        {"runs of commas count as one", ",,100,,,-200,0,240,50,0,450,700,0,48,,Arial,SAMPLE,", true,
         {100, -200, 240, 50, 0, 450, 700, 0, 48, "Arial", "SAMPLE"}},
        {"face of 32 and text of 50", "0,0,0,0,0,0,0,400,1,12," + face32 + "," + text50, true,
         {0, 0, 0, 0, 0, 0, 400, 1, 12, face32.c_str(), text50.c_str()}},
        {"face of 33", "0,0,0,0,0,0,0,400,1,12," + face33 + ",X", false, {}},
        {"text of 51", "0,0,0,0,0,0,0,400,1,12,Arial," + text51, false, {}},
        {"11 fields", "100,-200,0,240,50,0,450,700,0,48,Arial", false, {}},
        {"empty", "", false, {}},
        {"commas only", ",,,,", false, {}},
        {"fields past the twelfth ignored", "1,2,3,4,5,6,7,8,9,10,Face,Text,13,14", true,
         {1, 2, 4, 5, 6, 7, 8, 9, 10, "Face", "Text"}},
        {"numbers read like _wtoi", " 12x,+7,abc,-0,  -5z,9.9,3600,-1,511,0,F,T", true,
         {12, 7, 0, -5, 9, 3600, -1, 255, 0, "F", "T"}},
        {"numbers beyond int held", "99999999999,-99999999999,0,0,0,0,0,0,0,0,F,T", true,
         {INT_MAX, INT_MIN, 0, 0, 0, 0, 0, 0, 0, "F", "T"}},
        {"blanks kept in names", "0,0,0,0,0,0,0,0,0,0, Arial,two words ", true,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, " Arial", "two words "}},
    };
    for (const Row &r : rows) {
        tagWMDEF w;
        std::u16string v = U(r.value.c_str());
        ASSERT_EQ(ParseWaterMarks(v.c_str(), &w), r.valid) << r.name;
        if (r.valid)
            ExpectFields(w, r.f, r.name);
    }
    tagWMDEF w;
    EXPECT_FALSE(ParseWaterMarks(nullptr, &w));
}

TEST(WmColour, HueSaturationLightness)
{
    struct Row {
        const char *name;
        double h, s, l;
        LONG r, g, b;
    } rows[] = {
        {"blue, the example's", 240, 1.0, 0.5, 0, 0, 255},
        {"red", 0, 1.0, 0.5, 255, 0, 0},
        {"green", 120, 1.0, 0.5, 0, 255, 0},
        {"grey without saturation", 240, 0.0, 0.5, 127, 127, 127},
        {"lightness capped at 0.87", 0, 0.0, 1.0, 221, 221, 221},
        {"capped lightness with colour", 0, 1.0, 1.0, 255, 188, 188},
        {"hue 480 is 120", 480, 1.0, 0.5, 0, 255, 0},
        {"hue -120 is 240", -120, 1.0, 0.5, 0, 0, 255},
        {"hue 360 is 0", 360, 1.0, 0.5, 255, 0, 0},
        {"half saturation", 60, 0.5, 0.5, 191, 191, 63},
        {"largest hue, at once: 2147483647 mod 360 = 127", 2147483647.0, 1.0, 0.5, 0, 255, 29},
    };
    for (const Row &r : rows) {
        LONG red = -1, green = -1, blue = -1;
        hsl_to_rgb(r.h, r.s, r.l, &red, &green, &blue);
        EXPECT_EQ(red, r.r) << r.name;
        EXPECT_EQ(green, r.g) << r.name;
        EXPECT_EQ(blue, r.b) << r.name;
    }
}

// The test printers (their data files FULL.PDD, ..., so their INI files FULL.INI, ...) in a
// machine whose Windows directory takes the watermark INI files.
class WmDef : public OemTest {
protected:
    void SetUp() override
    {
        OemTest::SetUp();
        ASSERT_NE(GetWindowsDirectoryW(winDir_, MAX_PATH), 0u);
    }
    void Ini(const std::u16string &name, const std::string &text)
    {
        HostWrite(HostOf(std::u16string(winDir_) + u"\\" + name), text);
    }
    PrivateDevmode *Dm(TpVariant v, WORD number)
    {
        PrivateDevmode *pdm = OemTest::Dm(v);
        if (pdm)
            pdm->iWatermark = number;
        return pdm;
    }
    WCHAR winDir_[MAX_PATH] = {};
};

const char kThree[] =
    "[Watermarks]\n"
    "First=100,-200,0,240,50,0,450,700,0,48,Arial,SAMPLE\n"
    "Second=0,0,0,0,-50,0,0,400,1,24,Courier,GREY\n"
    "Third=5,5,0,0,0,0,900,400,0,36,Times,THIRD\n";

TEST_F(WmDef, IniFileOfThePrinterElseTheDefaultOne)
{
    tagWMDEF w;
    DWORD flags = 7;
    // No file: no watermark.
    EXPECT_FALSE(GetWaterMarkInfo(Dm(TP_EMPTY, 1), &w, &flags));
    EXPECT_EQ(flags, 0u);

    Ini(u"KTWMARK.INI", kThree);
    ASSERT_TRUE(GetWaterMarkInfo(Dm(TP_EMPTY, 1), &w, &flags));
    EXPECT_EQ(flags, 0u) << "no drawing mode from an INI file";
    ExpectFields(w, {100, -200, 240, 50, 0, 450, 700, 0, 48, "Arial", "SAMPLE"}, "first");
    EXPECT_EQ(w.lRed, 0);
    EXPECT_EQ(w.lGreen, 0);
    EXPECT_EQ(w.lBlue, 255);
    ASSERT_TRUE(GetWaterMarkInfo(Dm(TP_EMPTY, 2), &w, &flags));
    EXPECT_EQ(std::u16string(w.szText), u"GREY");
    EXPECT_EQ(w.lRed, 127);
    EXPECT_EQ(w.lGreen, 127);
    EXPECT_EQ(w.lBlue, 127);
    EXPECT_TRUE(GetWaterMarkInfo(Dm(TP_EMPTY, 3), &w, &flags));
    EXPECT_FALSE(GetWaterMarkInfo(Dm(TP_EMPTY, 4), &w, &flags)) << "beyond the count";
    EXPECT_FALSE(GetWaterMarkInfo(Dm(TP_EMPTY, 0), &w, &flags)) << "watermark 0";

    // The printer's own INI file wins; another printer still reads the default one.
    Ini(u"EMPTY.INI", "[watermarks]\nOnly=0,0,0,0,0,0,0,400,0,12,Face,OWN\n");
    ASSERT_TRUE(GetWaterMarkInfo(Dm(TP_EMPTY, 1), &w, &flags));
    EXPECT_EQ(std::u16string(w.szText), u"OWN");
    EXPECT_FALSE(GetWaterMarkInfo(Dm(TP_EMPTY, 2), &w, &flags));
    ASSERT_TRUE(OLD_GetWaterMarkInfo(Dm(TP_FULL, 2), &w)) << "the INI path alone";
    EXPECT_EQ(std::u16string(w.szText), u"GREY");

    // A DEVMODE naming no printer reads the default file.
    PrivateDevmode *pdm = Dm(TP_EMPTY, 3);
    pdm->dmPublic.dmDeviceName[0] = u'?';
    ASSERT_TRUE(GetWaterMarkInfo(pdm, &w, &flags));
    EXPECT_EQ(std::u16string(w.szText), u"THIRD");
    EXPECT_FALSE(GetWaterMarkInfo(nullptr, &w, &flags));
    EXPECT_FALSE(GetWaterMarkInfo(pdm, nullptr, &flags));
}

TEST_F(WmDef, ReadOnlyIniFileIsRead)
{
    Ini(u"KTWMARK.INI", kThree);
    ASSERT_TRUE(SetFileAttributesW((std::u16string(winDir_) + u"\\KTWMARK.INI").c_str(),
                                   FILE_ATTRIBUTE_READONLY));
    tagWMDEF w;
    DWORD flags;
    EXPECT_TRUE(GetWaterMarkInfo(Dm(TP_EMPTY, 3), &w, &flags));
}

TEST_F(WmDef, DamagedValuesAreSkippedAndNumbersMoveDown)
{
    Ini(u"KTWMARK.INI",
        "[Watermarks]\n"
        "a=1,0,0,0,0,0,0,400,0,12,Face,ONE\n"
        "b=0,0,0,0,0,0,0,400,0,12," + std::string(33, 'F') + ",LONGFACE\n"
        "c=0,0,0,0,0,0,0,400,0,12,Face\n"
        "d=\n"
        "e=0,0,0,0,0,0,0,400,0,12,Face," + std::string(51, 'T') + "\n"
        "f=2,0,0,0,0,0,-3605,400,0,100000,Face,TWO\n"
        "g=3,0,0,0,500,-500,0,400,0,-4,Face,THREE\n"
        "h=4,0,0,240,5000,50,0,400,0,12,Face,FOUR\n");
    struct Row {
        WORD number;
        LONG x, size, angle, r, g, b;
    } rows[] = {
        {1, 1, 12, 0, 191, 63, 63},
        {2, 2, WM_SIZE_MAX, -3605, 191, 63, 63},  // the angle is reduced where it is used
        {3, 3, WM_SIZE_MIN, 0, 0, 255, 255},      // colour out of range held at the ends
        {4, 4, 12, 0, 0, 0, 255},
    };
    tagWMDEF w;
    DWORD flags;
    for (const Row &r : rows) {
        ASSERT_TRUE(GetWaterMarkInfo(Dm(TP_EMPTY, r.number), &w, &flags)) << r.number;
        EXPECT_EQ(w.lX, r.x) << r.number;
        EXPECT_EQ(w.lSize, r.size) << r.number;
        EXPECT_EQ(w.lAngle, r.angle) << r.number;
        EXPECT_EQ(w.lRed, r.r) << r.number;
        EXPECT_EQ(w.lGreen, r.g) << r.number;
        EXPECT_EQ(w.lBlue, r.b) << r.number;
    }
    EXPECT_FALSE(GetWaterMarkInfo(Dm(TP_EMPTY, 5), &w, &flags));
}

// The INI file as outside input: missing, empty, cut short, with lines longer than the value
// buffer (399 characters are read), binary bytes, Windows line ends and ANSI text. Each row's
// valid watermarks, in order.
TEST_F(WmDef, IniFilesAsOutsideInput)
{
    const std::string head = "[Watermarks]\n", one = "a=0,0,0,0,0,0,0,400,0,12,Face,ONE\n";
    const std::string zeros360(360, '0'), zeros395(395, '0');
    struct Row {
        const char *name;
        bool file;
        std::string text;
        std::vector<std::u16string> texts;
    } rows[] = {
        {"no file", false, "", {}},
        {"an empty file", true, "", {}},
        {"no such section", true, "[Other]\n" + one, {}},
        {"cut inside the last value's face", true, head + one + "b=0,0,0,0,0,0,0,400,0,12,Fa", {u"ONE"}},
        {"cut inside the last value's text", true, head + one + "b=0,0,0,0,0,0,0,400,0,12,Face,TW", {u"ONE", u"TW"}},
        {"a value past its 400-character buffer loses its end", true,
         head + "a=1,0," + zeros360 + ",0,0,0,0,400,0,12,Face,ABCDEFGHIJKLMNOPQRST\n" + "b=0,0,0,0,0,0,0,400,0,12,Face,TWO\n",
         {u"ABCDEFGHIJKL", u"TWO"}},
        {"a value cut before its text by the buffer is skipped", true,
         head + "z=1,0," + zeros395 + ",0,0,0,0,400,0,12,Face,LOST\n" + one, {u"ONE"}},
        {"binary bytes and NULs", true,
         head + std::string("\xff\xfe\x00\x01junk\n", 9) + one + std::string("b=0,0,0\x00,0,0,0,0,400,0,12,Face,NUL\n", 35) +
             "\x80\x81=\x82\n" + "c=0,0,0,0,0,0,0,400,0,12,Face,THREE\n",
         {u"ONE", u"THREE"}},
        {"Windows line ends", true, "[Watermarks]\r\na=0,0,0,0,0,0,0,400,0,12,Face,ONE\r\nb=0,0,0,0,0,0,0,400,0,12,Face,TWO\r\n",
         {u"ONE", u"TWO"}},
        {"ANSI text", true, head + "a=0,0,0,0,0,0,0,400,0,12,Face,\xc9PREUVE \x80\n", {u"\u00c9PREUVE \u20ac"}},
    };
    const std::u16string path = std::u16string(winDir_) + u"\\KTWMARK.INI";
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        DeleteFileW(path.c_str());
        if (r.file)
            Ini(u"KTWMARK.INI", r.text);
        WMDEFLIST *pList = ReadWaterMarks(Dm(TP_EMPTY, 1));
        std::vector<std::u16string> texts;
        for (DWORD i = 0; pList && i < pList->cDefs; i++)
            texts.push_back(pList->aDefs[i].szText);
        if (pList)
            DRVLIB_FreeBlock(pList);
        EXPECT_EQ(texts, r.texts);
        tagWMDEF w;
        DWORD flags;
        EXPECT_EQ(GetWaterMarkInfo(Dm(TP_EMPTY, 1), &w, &flags), !r.texts.empty());
        EXPECT_FALSE(GetWaterMarkInfo(Dm(TP_EMPTY, (WORD)(r.texts.size() + 1)), &w, &flags)) << "beyond the count";
    }
}

TEST_F(WmDef, KeyListLongerThanItsFirstBuffer)
{
    // 120 keys of 24 characters need two growths of the key buffer.
    std::string text = "[Watermarks]\n";
    for (int i = 0; i < 120; i++)
        text += "watermark_key_number_" + std::to_string(100 + i) + "=" + std::to_string(i) +
                ",0,0,0,0,0,0,400,0,12,Face,T" + std::to_string(i) + "\n";
    Ini(u"KTWMARK.INI", text);
    WMDEFLIST *pList = ReadWaterMarks(Dm(TP_EMPTY, 1));
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->cDefs, 120u);
    EXPECT_EQ(pList->aDefs[119].lX, 119);
    EXPECT_EQ(std::u16string(pList->aDefs[119].szText), u"T119");
    DRVLIB_FreeBlock(pList);
    tagWMDEF w;
    DWORD flags;
    ASSERT_TRUE(GetWaterMarkInfo(Dm(TP_EMPTY, 101), &w, &flags));
    EXPECT_EQ(w.lX, 100);
}

TEST_F(WmDef, IniFileNames)
{
    WCHAR sz[MAX_PATH];
    ASSERT_TRUE(GetINIFromPDD(TpPrinter(TP_FULL).c_str(), sz, MAX_PATH));
    EXPECT_EQ(std::u16string(sz), u"FULL.INI");
    EXPECT_FALSE(GetINIFromPDD(u"No Such Printer", sz, MAX_PATH));
    EXPECT_FALSE(GetINIFromPDD(TpPrinter(TP_FULL).c_str(), sz, 8)) << "does not fit";

    struct Row {
        std::u16string name, path;
    } rows[] = {
        {u"KTWMARK.INI", std::u16string(winDir_) + u"\\KTWMARK.INI"},
        {u"\\SUB\\A.INI", std::u16string(winDir_) + u"\\SUB\\A.INI"},
        {u"/A.INI", std::u16string(winDir_) + u"/A.INI"},
    };
    for (const Row &r : rows) {
        ASSERT_TRUE(MakeWinFileName(r.name.c_str(), sz, MAX_PATH));
        EXPECT_EQ(std::u16string(sz), r.path);
    }
    EXPECT_FALSE(MakeWinFileName(std::u16string(300, u'n').c_str(), sz, 300)) << "does not fit";
}

TEST_F(WmDef, PlugInDefinitionsAreBroughtIntoRange)
{
    Ini(u"KTWMARK.INI", kThree);
    struct Row {
        const char *name;
        TpVariant variant;
        std::vector<std::pair<const char *, LONG>> answers;
        LONG angle, size, weight, r, g, b;
        BYTE italic;
        const char *text;
        DWORD flags;
    } rows[] = {
        {"as the plug-in gives it", TP_FULL, {}, 450, 48, 600, 10, 20, 30, 0, "FULL Ex", 1},
        {"angle 4000, size 2", TP_FULL, {{"angle", 4000}, {"size", 2}}, 3599, 6, 600, 10, 20, 30, 0, "FULL Ex", 1},
        {"negative angle, size 1000", TP_FULL, {{"angle", -1}, {"size", 1000}}, 0, 999, 600, 10, 20, 30, 0, "FULL Ex", 1},
        {"the last values in range kept", TP_FULL, {{"angle", 3599}, {"size", 999}, {"red", 255}, {"green", 0}},
         3599, 999, 600, 255, 0, 30, 0, "FULL Ex", 1},
        {"the first values in range kept", TP_FULL, {{"angle", 0}, {"size", 6}, {"red", 0}, {"blue", 255}},
         0, 6, 600, 0, 20, 255, 0, "FULL Ex", 1},
        {"one past each end", TP_FULL, {{"angle", 3600}, {"size", 5}, {"red", 256}, {"green", -1}},
         3599, 6, 600, 255, 0, 30, 0, "FULL Ex", 1},
        {"colours beyond 0..255", TP_FULL, {{"red", -5}, {"green", 256}, {"blue", 1 << 30}}, 450, 48, 600, 0, 255, 255, 0, "FULL Ex", 1},
        {"weight -1 and bold", TP_FULL, {{"weight", -1}, {"style", 3}}, 450, 48, 700, 10, 20, 30, 255, "FULL Ex", 1},
        {"weight -1 without bold", TP_FULL, {{"weight", -1}, {"style", 1}}, 450, 48, 400, 10, 20, 30, 255, "FULL Ex", 1},
        {"other weights kept", TP_FULL, {{"weight", 1234}}, 450, 48, 1234, 10, 20, 30, 0, "FULL Ex", 1},
        {"text written past its buffer", TP_FULL, {{"text", 200}}, 450, 48, 600, 10, 20, 30, 0,
         "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 1},
        {"text of 51 without terminator", TP_FULL, {{"text", 51}}, 450, 48, 600, 10, 20, 30, 0,
         "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 1},
        {"the older procedure: no weight, bold style", TP_PARTIAL, {{"style", 2}}, 900, 36, 700, 1, 2, 3, 0, "PARTIAL", 0},
        {"the older procedure, plain", TP_PARTIAL, {{"style", 0}}, 900, 36, 400, 1, 2, 3, 0, "PARTIAL", 0},
    };
    for (const Row &r : rows) {
        TP_Reset();
        const char *proc = r.variant == TP_FULL ? "OEM_GetWmarkParamsEx" : "OEM_GetWmarkParams";
        for (const auto &a : r.answers)
            TP_SetAnswer((std::string(proc) + "." + a.first).c_str(), a.second);
        tagWMDEF w;
        DWORD flags = 99;
        ASSERT_TRUE(GetWaterMarkInfo(Dm(r.variant, 2), &w, &flags)) << r.name;
        EXPECT_EQ(w.lAngle, r.angle) << r.name;
        EXPECT_EQ(w.lSize, r.size) << r.name;
        EXPECT_EQ(w.lWeight, r.weight) << r.name;
        EXPECT_EQ(w.lRed, r.r) << r.name;
        EXPECT_EQ(w.lGreen, r.g) << r.name;
        EXPECT_EQ(w.lBlue, r.b) << r.name;
        EXPECT_EQ(w.bItalic, r.italic) << r.name;
        EXPECT_EQ(std::u16string(w.szText), U(r.text)) << r.name;
        EXPECT_EQ(flags, r.flags) << r.name;
        TP_CALL c;
        ASSERT_TRUE(LastCall(proc, &c)) << r.name;
        EXPECT_EQ(c.adwArg[0], 2u) << r.name << ": the DEVMODE's watermark number";
    }

    // Offsets are the plug-in's, whatever their size.
    struct Offset {
        LONG x, y;
    } offsets[] = {{0, 0}, {-720, 1440}, {INT_MAX, INT_MIN}};
    for (const Offset &o : offsets) {
        TP_Reset();
        TP_SetAnswer("OEM_GetWmarkParamsEx.x", o.x);
        TP_SetAnswer("OEM_GetWmarkParamsEx.y", o.y);
        tagWMDEF w;
        DWORD flags;
        ASSERT_TRUE(GetWaterMarkInfo(Dm(TP_FULL, 1), &w, &flags));
        EXPECT_EQ(w.lX, o.x);
        EXPECT_EQ(w.lY, o.y);
    }

    // A plug-in that knows no such watermark leaves it to the INI file.
    TP_Reset();
    TP_SetAnswer("OEM_GetWmarkParamsEx", 0);
    tagWMDEF w;
    DWORD flags = 99;
    ASSERT_TRUE(GetWaterMarkInfo(Dm(TP_FULL, 2), &w, &flags));
    EXPECT_EQ(std::u16string(w.szText), u"GREY");
    EXPECT_EQ(w.lSize, 24);
    EXPECT_EQ(flags, 0u);
}

// The sample printers' plug-in: three watermarks; the fourth comes from the INI file.
TEST_F(WmDef, SamplePrinterPlugInWatermarks)
{
    machine_.InstallDriverFile(KTQ_EXAMPLES_DIR "/hollis-common.pdd");
    AddPrinterFiles(u"KTV Hollis 24", u"hollis24", KTQ_SAMPLE_PLUGIN, KTQ_EXAMPLES_DIR "/hollis24.pdd");
    Ini(u"hollis24.INI", "[Watermarks]\na=1,1,1,1,1,1,1,1,1,1,a,A\nb=1,1,1,1,1,1,1,1,1,1,b,B\n"
                         "c=1,1,1,1,1,1,1,1,1,1,c,C\nd=0,0,0,0,0,0,0,400,0,12,Face,FROM INI\n");
    struct Row {
        WORD number;
        const char *text, *face;
        LONG weight, size, angle, r, g, b;
        BYTE italic;
    } rows[] = {
        {1, "CONFIDENTIAL", "DejaVu Sans", 700, 72, 450, 192, 0, 0, 0},
        {2, "DRAFT", "DejaVu Serif", 400, 96, 450, 128, 128, 128, 255},
        {3, "COPY", "DejaVu Sans", 400, 120, 0, 0, 0, 160, 0},
        {4, "FROM INI", "Face", 400, 12, 0, 191, 63, 63, 0},
    };
    for (const Row &r : rows) {
        PrivateDevmode *pdm = OemBridgeTest::Dm(u"KTV Hollis 24", 64, "KTV Hollis 24");
        pdm->iWatermark = r.number;
        tagWMDEF w;
        DWORD flags = 99;
        ASSERT_TRUE(GetWaterMarkInfo(pdm, &w, &flags)) << r.number;
        EXPECT_EQ(std::u16string(w.szText), U(r.text)) << r.number;
        EXPECT_EQ(std::u16string(w.szFace), U(r.face)) << r.number;
        EXPECT_EQ(w.lWeight, r.weight) << r.number;
        EXPECT_EQ(w.lSize, r.size) << r.number;
        EXPECT_EQ(w.lAngle, r.angle) << r.number;
        EXPECT_EQ(w.lRed, r.r) << r.number;
        EXPECT_EQ(w.lGreen, r.g) << r.number;
        EXPECT_EQ(w.lBlue, r.b) << r.number;
        EXPECT_EQ(w.bItalic, r.italic) << r.number;
        EXPECT_EQ(flags, 0u) << r.number;
    }
}

}  // namespace
