// The option lists of the settings accessors: count, default and names of all ten lists on
// the sample at each edge, the lists a description lacks, and choosing a tray, resolution,
// media type or output bin into the DEVMODE.
#include "settings/ddicolor.h"
#include "settings/ddifonts.h"
#include "settings/ddilists.h"
#include "settings/ddipaper.h"
#include "tests/settings/test_ddisupport.h"

namespace {

class DdiLists : public DdiTest {};

typedef LONG (*PFNCOUNT)(PrivateDevmode *);
typedef LONG (*PFNNAME)(PrivateDevmode *, LPWSTR, LONG, LONG);

// One list: its accessors, and on the sample its count, default and first and last names.
struct ListRow {
    const char *name;
    PFNCOUNT count, def;
    PFNNAME display, internal;
    LONG n, iDefault;
    std::u16string firstDisplay, lastDisplay, firstName, lastName;
};

const ListRow kLists[] = {
    {"papers", DDIGetPaperSizeCount, DDIDefaultPaperSize, DDIGetPaperSizeName,
     DDIGetInternalPaperSizeName, 14, 2, u"Letter 8.5 x 11 in", u"Custom Cover Size", u"Letter", u"Cover"},
    {"trays", DDIGetPaperSourceCount, DDIDefaultPaperSource, DDIGetPaperSourceName,
     DDIGetInternalPaperSourceName, 4, 0, u"Automatically Select", u"Tray 2 (500 sheets, optional)",
     u"Auto", u"Lower"},
    {"resolutions", DDIGetResolutionCount, DDIDefaultResolution, DDIGetResolutionName,
     DDIGetInternalResolutionName, 3, 1, u"300 dpi", u"1200 dpi (ProRes)", u"300dpi", u"1200dpi"},
    {"media types", DDIGetMediaTypeCount, DDIDefaultMediaType, DDIGetMediaTypeName,
     DDIGetInternalMediaTypeName, 5, 0, u"Plain Paper", u"Envelope", u"Plain", u"Envelope"},
    {"output bins", DDIGetPaperDestCount, DDIDefaultPaperDest, DDIGetPaperDestName,
     DDIGetInternalPaperDestName, 3, 0, u"Top Bin (face down)", u"Stapler Bin", u"FaceDown", u"Stapler"},
    {"font mappings", DDIGetFontMappingCount, DDIDefaultFontMapping, DDIGetFontMappingName,
     DDIGetInternalFontMappingName, 3, 0, u"Substitute Printer Fonts", u"Use the Substitution Table",
     u"AutoMatchROM", u"UserSub"},
    {"download methods", DDIGetDownloadMethodCount, DDIDefaultDownloadMethod, DDIGetDownloadMethodName,
     DDIGetInternalDownloadMethodName, 2, 0, u"Download as Outlines", u"Download as Bitmaps", u"Outline",
     u"Bitmap"},
    {"driver halftones", DDIGetMonoHTCount, DDIDefaultMonoHT, DDIGetMonoHTName, DDIGetInternalMonoHTName,
     4, 0, u"Fine", u"Ordered 8 x 8", u"KTV_Fine", u"Bayer8"},
    {"colour maps", DDIGetColorMapCount, DDIDefaultColorMap, DDIGetColorMapName,
     DDIGetInternalColorMapName, 2, 0, u"Luminance", u"Average of Red, Green and Blue", u"Luminance",
     u"Average"},
    {"colour spaces", DDIGetColorSpaceCount, DDIDefaultColorSpace, DDIGetColorSpaceName,
     DDIGetInternalColorSpaceName, 1, 0, u"sRGB", u"sRGB", u"sRGB", u"sRGB"},
};

std::function<LONG(PrivateDevmode *, LPWSTR, LONG)> At(PFNNAME f, LONG i)
{
    return [f, i](PrivateDevmode *d, LPWSTR b, LONG c) { return f(d, b, c, i); };
}

std::function<LONG(PrivateDevmode *)> Of(PFNCOUNT f)
{
    return [f](PrivateDevmode *d) { return f(d); };
}

TEST_F(DdiLists, EveryListOfTheSampleAtEachEdge)
{
    for (const ListRow &l : kLists) {
        const std::string n = l.name;
        const LONG last = l.n - 1;
        Run({
            {n + " count", Of(l.count), l.n},
            {n + " default", Of(l.def), l.iDefault},
            {n + " count without a configuration", Of(l.count), 0, nullptr,
             [](PrivateDevmode &d) { d.hCfg = nullptr; }},
            {n + " default without a configuration", Of(l.def), -1, nullptr,
             [](PrivateDevmode &d) { d.hCfg = nullptr; }},
        });
        RunText({
            {n + " first display name", At(l.display, 0), 64, (LONG)l.firstDisplay.size() + 1, DdiZ(l.firstDisplay)},
            {n + " last display name", At(l.display, last), 64, (LONG)l.lastDisplay.size() + 1, DdiZ(l.lastDisplay)},
            {n + " display name past the list", At(l.display, l.n), 64, 0, u""},
            {n + " display name before the list", At(l.display, -1), 64, 0, u""},
            {n + " first option name", At(l.internal, 0), 64, (LONG)l.firstName.size() + 1, DdiZ(l.firstName)},
            {n + " last option name", At(l.internal, last), 64, (LONG)l.lastName.size() + 1, DdiZ(l.lastName)},
            {n + " option name past the list", At(l.internal, l.n), 64, 0, u""},
            {n + " size of the last display name", At(l.display, last), 0, (LONG)l.lastDisplay.size() + 1, u""},
            {n + " first display name cut to three", At(l.display, 0), 3, 3,
             DdiZ(l.firstDisplay.substr(0, 2))},
        });
    }
}

TEST_F(DdiLists, ListsTheDescriptionLacksAreEmpty)
{
    ASSERT_TRUE(Load(DDITEST_MINIMAL));
    for (const ListRow &l : kLists) {
        const std::string n = l.name;
        const bool fRequired = n == "papers" || n == "trays" || n == "resolutions";
        if (fRequired)
            continue;
        Run({{n + " count", Of(l.count), 0}});
        RunText({
            {n + " first display name", At(l.display, 0), 64, 0, u""},
            {n + " first option name", At(l.internal, 0), 64, 0, u""},
        });
    }
    Run({{"papers", Of(DDIGetPaperSizeCount), 2}, {"trays", Of(DDIGetPaperSourceCount), 1}});
}

// A DEVMODE that has chosen nothing yet, with marks in the fields the setters write.
void Marked(PrivateDevmode &d)
{
    d.iTray = 9;
    d.iResolution = 9;
    d.iMediaType = 9;
    d.iOutputBin = 9;
    d.dmPublic.dmDefaultSource = 99;
    d.dmPublic.dmPrintQuality = 99;
    d.dmPublic.dmYResolution = 99;
}

TEST_F(DdiLists, ChoosingTraysResolutionsMediaAndBins)
{
    auto tray = [](LONG i) { return [i](PrivateDevmode *d) { return (LONG)DDISetPaperSource(d, i); }; };
    auto res = [](LONG i) { return [i](PrivateDevmode *d) { return (LONG)DDISetResIndex(d, i); }; };
    auto media = [](LONG v) { return [v](PrivateDevmode *d) { return (LONG)DDISetMediaType(d, v); }; };
    auto bin = [](LONG v) { return [v](PrivateDevmode *d) { return (LONG)DDISetPaperDest(d, v); }; };
    auto noCfg = [](PrivateDevmode &d) {
        Marked(d);
        d.hCfg = nullptr;
    };
    Run({
        {"first tray (Auto)", tray(0), 1, [](PrivateDevmode &d) { d.iTray = 0; d.dmPublic.dmDefaultSource = 7; }, Marked},
        {"last tray (Lower)", tray(3), 1, [](PrivateDevmode &d) { d.iTray = 3; d.dmPublic.dmDefaultSource = 2; }, Marked},
        {"one past the trays", tray(4), 0, nullptr, Marked},
        {"before the trays", tray(-1), 0, nullptr, Marked},
        {"tray without a configuration", tray(0), 0, nullptr, noCfg},
        {"first resolution", res(0), 1,
         [](PrivateDevmode &d) { d.iResolution = 0; d.dmPublic.dmPrintQuality = d.dmPublic.dmYResolution = 300; }, Marked},
        {"last resolution", res(2), 1,
         [](PrivateDevmode &d) { d.iResolution = 2; d.dmPublic.dmPrintQuality = d.dmPublic.dmYResolution = 1200; }, Marked},
        {"one past the resolutions", res(3), 0, nullptr, Marked},
        {"before the resolutions", res(-1), 0, nullptr, Marked},
        {"resolution without a configuration", res(1), 0, nullptr, noCfg},
        {"media type in the list", media(4), 1, [](PrivateDevmode &d) { d.iMediaType = 4; }, Marked},
        {"media type past the list, stored as given", media(7), 1, [](PrivateDevmode &d) { d.iMediaType = 7; }, Marked},
        {"media type's low 16 bits", media(0x12345), 1, [](PrivateDevmode &d) { d.iMediaType = 0x2345; }, Marked},
        {"media type without a configuration", media(1), 0, nullptr, noCfg},
        {"output bin", bin(2), 1, [](PrivateDevmode &d) { d.iOutputBin = 2; }, Marked},
        {"output bin past the list, stored as given", bin(3), 1, [](PrivateDevmode &d) { d.iOutputBin = 3; }, Marked},
        {"output bin without a configuration", bin(1), 0, nullptr, noCfg},
    });
}

TEST_F(DdiLists, CurrentEntriesResolutionValuesAndBinFlags)
{
    auto values = [](LONG i) {
        return [i](PrivateDevmode *d) {
            LONG x = -7, y = -7;
            BOOL ok = DDIGetResolutionValues(d, i, &x, &y);
            return ok ? x * 10000 + y : (x == -7 && y == -7 ? 0 : -99);
        };
    };
    auto bin = [](WORD i) { return [i](PrivateDevmode &d) { d.iOutputBin = i; }; };
    auto noCfg = [](PrivateDevmode &d) {
        Marked(d);
        d.hCfg = nullptr;
    };
    Run({
        {"current tray", DDICurrentPaperSource, 9, nullptr, Marked},
        {"current resolution", DDICurrentResolution, 9, nullptr, Marked},
        {"current media type", DDICurrentMediaType, 9, nullptr, Marked},
        {"current output bin", DDICurrentPaperDest, 9, nullptr, Marked},
        {"current paper", DDICurrentPaperSize, 0x8001, nullptr, [](PrivateDevmode &d) { d.iPaper = 0x8001; }},
        {"current tray needs no configuration", DDICurrentPaperSource, 9, nullptr, noCfg},
        {"current tray of no DEVMODE", [](PrivateDevmode *) { return DDICurrentPaperSource(nullptr); }, -1},
        {"current paper of no DEVMODE", [](PrivateDevmode *) { return DDICurrentPaperSize(nullptr); }, -1},
        {"first resolution's values", values(0), 3000300},
        {"last resolution's values", values(2), 12001200},
        {"one past the resolutions", values(3), 0},
        {"before the resolutions", values(-1), 0},
        {"values without a configuration", values(0), 0, nullptr, noCfg},
        {"face-up bin stacks in reverse", [](PrivateDevmode *d) { return DDIGetPaperDestStacking(d, 0); }, 1, nullptr, bin(1)},
        {"face-down bin stacks normally", [](PrivateDevmode *d) { return DDIGetPaperDestStacking(d, 0); }, 0, nullptr, bin(0)},
        {"stacking past the bins", [](PrivateDevmode *d) { return DDIGetPaperDestStacking(d, 0); }, 0, nullptr, bin(3)},
        {"stapler staples from the top", [](PrivateDevmode *d) { return DDIGetPaperDestStapleDir(d, 0); }, 0, nullptr, bin(2)},
        {"stacking without a configuration", [](PrivateDevmode *d) { return DDIGetPaperDestStacking(d, 0); }, 0, nullptr,
         [](PrivateDevmode &d) { d.iOutputBin = 1; d.hCfg = nullptr; }},
    });
    LONG x = -7;
    EXPECT_TRUE(DDIGetResolutionValues(dm_, 1, &x, nullptr)) << "one output";
    EXPECT_EQ(x, 600);
    ASSERT_TRUE(Load(DDITEST_GERMAN));
    Run({{"stapler of the German model staples from the bottom",
          [](PrivateDevmode *d) { return DDIGetPaperDestStapleDir(d, 0); }, 1, nullptr, bin(0)},
         {"and stacks normally", [](PrivateDevmode *d) { return DDIGetPaperDestStacking(d, 0); }, 0, nullptr, bin(0)}});
}

TEST_F(DdiLists, FirstGrayscaleColourMap)
{
    Run({{"sample: luminance is the first", DDIGetGrayscaleColorMapIndex, 0},
         {"without a configuration", DDIGetGrayscaleColorMapIndex, -1, nullptr,
          [](PrivateDevmode &d) { d.hCfg = nullptr; }}});
    ASSERT_TRUE(Load(DDITEST_GERMAN));
    Run({{"a colour map, none grayscale", DDIGetGrayscaleColorMapIndex, -1}});
    ASSERT_TRUE(Load(DDITEST_MINIMAL));
    Run({{"no colour maps", DDIGetGrayscaleColorMapIndex, -1}});
    CfgBuilder b;
    b.RequiredLists().Texts(CFGSECT_COLORMAP_DISPLAY, {u"A", u"B", u"C"}).Words(CFGSECT_COLORMAP_GRAY, {0, 0, 1});
    HGLOBAL h = b.Build();
    ASSERT_NE(h, nullptr);
    UseBlock(h);
    Run({{"the last of three", DDIGetGrayscaleColorMapIndex, 2}});
}

}  // namespace
