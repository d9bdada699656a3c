// The printer description keywords: what each statement stores, the flag switches, the
// language levels, and malformed statements with the error and line each gets.
#include "settings/pddparse.h"
#include "tests/settings/test_pddprobe.h"
#include "tests/support/leakcheck.h"

#include <string.h>

namespace {

class PddKeys : public GlobalBlockTest {};

std::string Names(PDDITEM *e)
{
    std::string s;
    for (; e; e = e->next)
        s += (s.empty() ? "" : ",") + std::string(e->name.text);
    return s;
}

std::string Visible(const TXT &t)
{
    std::string s;
    for (const char *p = t.text; *p; p++)
        s += *p == '\n' ? std::string("<LF>") : std::string(1, *p);
    return "[" + s + "]";
}

std::string Words(const LONG *w, int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += (i ? " " : "") + PStr(w[i]);
    return s;
}

const char kPaperP[] = "*PaperDimension P: \"100 100\"\n*ImageableArea P: \"10 10 90 90\"\n";

TEST_F(PddKeys, StatementTable)
{
    const PddRow rows[] = {
        {"Resolution with code", "*Resolution 300dpi/300 dpi: \"1\"\n",
         [](PDDDATA *p) { return PRes(p, "300dpi"); }, "300dpi/300 dpi=1 300x300", ""},
        {"DefaultResolution adds a resolution", "*DefaultResolution: 600x1200dpi\n",
         [](PDDDATA *p) { return PRes(p, "600x1200dpi"); }, "600x1200dpi/= 600x1200 default", ""},
        {"Resolution without code, later its translation",
         "*Resolution 600dpi\n*Resolution 600dpi/Fine: \"6\"\n",
         [](PDDDATA *p) { return PRes(p, "600dpi") + " " + PStr(p->resolutions.count); },
         "600dpi/Fine=6 600x600 1", ""},
        {"paper statements",
         "*PageSize A4/A4 Sheet: \"2\"\n*PaperDimension A4: \"595.3 841.9\"\n"
         "*ImageableArea A4: \"12 12 583.3 829.9\"\n*PaperFeed A4: ShortEdge\n",
         [](PDDDATA *p) { return PPaperStr(p, "A4"); },
         "A4 Sheet=2 5953 8419 0 | 120 120 5713 8179 | 120 120 5713 8179", ""},
        {".land swaps and leaves the portrait area",
         "*PaperDimension P: \"100 100\"\n*ImageableArea P.port: \"1 2 3 4\"\n"
         "*ImageableArea P.land: \"10 20 30 40\"\n",
         [](PDDDATA *p) { return PPaperStr(p, "P"); },
         "= 1000 1000 -1 | 10 20 20 20 | 200 100 200 200", ""},
        {"a translation before a .land suffix",
         "*PaperDimension P: \"100 100\"\n*ImageableArea P/Sheet.land: \"10 20 30 40\"\n",
         [](PDDDATA *p) { return PPaperStr(p, "P"); },
         "Sheet= 1000 1000 -1 | 200 100 200 200 | 200 100 200 200", ""},
        {"a paper found by name gets no translation",
         "*PaperDimension P: \"100 100\"\n*ImageableArea P: \"10 10 90 90\"\n"
         "*CustomPageAlias: P/Alias\n*Resolution 600dpi\n*PagePixels P/Pixels.port: 600dpi 10 20\n",
         [](PDDDATA *p) { return PPaperStr(p, "P"); },
         "= 1000 1000 -1 | 100 100 800 800 | 100 100 800 800", ""},
        {"a value that opens a quote it never closes is cleaned",
         "*PageSize A4: \"2\n*PaperDimension A4: \"100 100\"\n*ImageableArea A4: \"1 1 99 99\"\n",
         [](PDDDATA *p) { return PPaperStr(p, "A4"); },
         "=2 1000 1000 -1 | 10 10 980 980 | 10 10 980 980", ""},
        {"eight numbers give the second area",
         "*PaperDimension P: \"100 100\"\n*ImageableArea P: \"1 2 99 98 0.5 0.5 99.5 99.5\"\n",
         [](PDDDATA *p) { return PSecond(p, "P"); }, "5 5 990 990 | 5 5 990 990", ""},
        {"DefaultPageSize adds a paper",
         "*DefaultPageSize: Letter\n*PaperDimension Letter: \"612 792\"\n"
         "*ImageableArea Letter: \"12 12 600 780\"\n",
         [](PDDDATA *p) {
             return std::string(p->papers.pDefault ? p->papers.pDefault->name.text : "none") +
                    " " + PStr(p->papers.count);
         },
         "Letter 1", ""},
        {"DefaultPageSize unknown is ignored", "*DefaultPageSize: UNKNOWN\n",
         [](PDDDATA *p) { return PStr(p->papers.count) + (p->papers.pDefault ? " default" : ""); },
         "0", ""},
        {"PagePixels for both orientations",
         "*PaperDimension P: \"100 100\"\n*ImageableArea P: \"10 10 90 90\"\n*Resolution 720dpi\n"
         "*PagePixels P: \"720dpi 11 22\"\n",
         [](PDDDATA *p) {
             const PAGEPIXELS *pp = PDD_FindPagePixels(p, PPaper(p, "P"), p->resolutions.pHead);
             return pp ? PRect(&pp->portX) : "(none)";
         },
         "11 22 22 11", ""},
        {"PagePixels landscape only, portrait filled",
         "*PaperDimension P: \"100 100\"\n*ImageableArea P: \"10 10 90 60\"\n*Resolution 720dpi\n"
         "*PagePixels P.Landscape: \"720dpi 500 800\"\n",
         [](PDDDATA *p) {
             const PAGEPIXELS *pp = PDD_FindPagePixels(p, PPaper(p, "P"), p->resolutions.pHead);
             return pp ? PRect(&pp->portX) : "(none)";
         },
         "800 500 500 800", ""},
        {"custom page size and margins",
         "*CustomPageSize C/Custom: \"100 200 300 400\"\n*CustomPageMargins: \"10 10 10 10\"\n",
         [](PDDDATA *p) { return PCustom(p->customPage) + " | " + PPaperStr(p, "C"); },
         "1000 2000 3000 4000 def 0 0 m 100 100 100 100 b 0 0 0 0 paper C alias - | "
         "Custom= 1000 2000 -1 | 100 100 800 1800 | 100 100 800 1800",
         ""},
        {"a custom size after its default takes the default",
         "*CustomPageSize C: \"100 200 300 400\"\n*DefaultCustomPageSize: \"250 350\"\n"
         "*CustomPageSize C: \"120 220 300 400\"\n*CustomPageMargins: \"10 10 10 10 5 5 5 5\"\n",
         [](PDDDATA *p) {
             return PCustom(p->customPage) + " | " + PPaperStr(p, "C") + " | " + PSecond(p, "C");
         },
         "1200 2200 3000 4000 def 2500 3500 m 100 100 100 100 b 50 50 50 50 paper C alias - | "
         "= 2500 3500 -1 | 100 100 2300 3300 | 100 100 2300 3300 | "
         "50 50 2400 3400 | 50 50 2400 3400",
         ""},
        {"each custom family has its own size and margins",
         "*CustomPageSize C: \"100 100 300 300\"\n*CustomPageMargins: \"10 10 10 10\"\n"
         "*CustomPrintSize P: \"200 200 300 300\"\n*CustomPrintMargins: \"20 20 20 20\"\n"
         "*CustomCoverSize V: \"150 150 300 300\"\n*DefaultCustomCoverSize: \"160 170\"\n"
         "*CustomCoverMargins: \"30 30 30 30\"\n",
         [](PDDDATA *p) { return PPaperStr(p, "P") + " | " + PPaperStr(p, "V"); },
         "= 2000 2000 -1 | 200 200 1600 1600 | 200 200 1600 1600 | "
         "= 1600 1700 -1 | 300 300 1000 1100 | 300 300 1000 1100",
         ""},
        {"CustomPageAlias names an existing paper",
         "*PaperDimension UserSize: \"100 100\"\n*ImageableArea UserSize: \"1 1 99 99\"\n"
         "*CustomPageSize C: \"100 100 300 300\"\n*CustomPageMargins: \"10 10 10 10\"\n"
         "*CustomPageAlias: UserSize  \n",
         [](PDDDATA *p) {
             std::string c = PCustom(p->customPage);
             return c.substr(c.find("paper"));
         },
         "paper C alias UserSize", ""},
        {"InputSlot: a quoted code keeps its quotes, the code is optional",
         "*InputSlot Upper/Tray 1: \"4\"\n*InputSlot Manual\n*DefaultInputSlot: Manual\n",
         [](PDDDATA *p) {
             return PItem(p->inputSlots.pHead, "Upper") + " " + PItem(p->inputSlots.pHead, "Manual") +
                    " " + PItem(p->inputSlots.pDefault);
         },
         "Upper/Tray 1=\"4\" Manual/= Manual/=", ""},
        {"output bin and page stacking",
         "*OutputBin FaceUp/Rear: 2\n*PageStackOrder FaceUp: reverse\n"
         "*PageStackOrder  Top: Normal\n*DefaultOutputBin: FaceUp\n",
         [](PDDDATA *p) {
             return PBinFlags(p, "FaceUp") + "; " + PBinFlags(p, "Top") + "; " +
                    PItem(p->outputBins.pDefault);
         },
         "FaceUp/Rear=2 flags 1; Top/= flags none; FaceUp/Rear=2", ""},
        {"StapleDirection sets the stapling flag",
         "*StapleDevice: False\n*StapleDirection Stapler: FROMBOTTOM\n",
         [](PDDDATA *p) {
             return PBinFlags(p, "Stapler") + ((p->flags & PDDF_STAPLE) ? " staple" : "");
         },
         "Stapler/= flags 2 staple", ""},
        {"MediaType: a word, then the quoted code",
         "*MediaType Plain/Plain Paper: 75gsm \"1\"\n*DefaultMediaType: Plain\n",
         [](PDDDATA *p) { return PItem(p->media.pHead, "Plain") + " " + PItem(p->media.pDefault); },
         "Plain/Plain Paper=1 Plain/Plain Paper=1", ""},
        {"font mappings and download methods",
         "*FontMapping: ForceHost/Download\n*FontMapping: AutoMatchROM\n"
         "*DefaultFontMapping: automatchrom\n*DownloadMethod: Bitmap/Bitmaps\n"
         "*DefaultDownloadMethod: Bitmap\n",
         [](PDDDATA *p) {
             return Names(p->fontMappings.pHead) + " " + PItem(p->fontMappings.pDefault) + " " +
                    PItem(p->downloadMethods.pDefault);
         },
         "ForceHost,AutoMatchROM,automatchrom automatchrom/= Bitmap/Bitmaps=", ""},
        {"DefaultDriverDither adds a built-in halftone",
         "*DriverDither: MS_Fine/Fine\n*DefaultDriverDither: PS_Cluster\n",
         [](PDDDATA *p) { return Names(p->driverHalftones.pHead) + " " + PItem(p->pHalftoneDefault); },
         "MS_Fine,PS_Cluster PS_Cluster/=", ""},
        {"the last default dither statement wins",
         "*DriverDither: KTV_Fine\n*DefaultDriverDither: KTV_Fine\n"
         "*PrinterDither Smooth/Smooth: \"1\"\n*DefaultPrinterDither: Smooth\n",
         [](PDDDATA *p) { return PItem(p->pHalftoneDefault); }, "Smooth/Smooth=1", ""},
        {"CustomDriverDither over three lines, hexadecimal in any case",
         "*CustomDriverDither M/Mine: 2\n 3 1 2\n\n 0x1f 0X1F 255 0\n*FileVersion: \"after\"\n",
         [](PDDDATA *p) { return PMatrix(p, "M") + " " + p->version.text; },
         "M/Mine= 3x2: 1 2 31 31 255 0 after", ""},
        {"a second CustomDriverDither replaces the matrix",
         "*CustomDriverDither H: 1 1 9\n*CustomDriverDither H: 1 2 3 4\n",
         [](PDDDATA *p) { return PMatrix(p, "H"); }, "H/= 2x1: 3 4", ""},
        {"colour maps, default and grayscale mark",
         "*ColorMap Gray/Grayscale: \"3\"\n*ColorMap Vivid: 1\n*DefaultColorMap: Vivid\n"
         "*GrayscaleMap: Gray\n",
         [](PDDDATA *p) {
             PDDITEM *g = PFind(p->colorMaps.pHead, "Gray");
             return PItem(g) + (g && g->pExtra && *(WORD *)g->pExtra == 1 ? " gray " : " ") +
                    PItem(p->colorMaps.pDefault);
         },
         "Gray/Grayscale=3 gray Vivid/=1", ""},
        {"colour spaces", "*ColorSpace sRGB/sRGB: \"0\"\n*DefaultColorSpace: sRGB\n",
         [](PDDDATA *p) { return PItem(p->colorSpaces.pDefault); }, "sRGB/sRGB=0", ""},
        {"ColorDevice", "*ColorDevice: TRUE\n",
         [](PDDDATA *p) { return PStr(p->colorDevice); }, "3", ""},
        {"Environment names are used as written", "*Environment Memory/Size: \" 4096 \"\n",
         [](PDDDATA *p) {
             PDDENV *e = GetPDDEnvironmentEntry(p, "Memory/Size");
             return e ? std::string(e->value.text) : "(none)";
         },
         " 4096 ", ""},
        {"InsertSheetKey keeps its trailing blank", "*InsertSheetKey: \"ABC = \"\n",
         [](PDDDATA *p) { return Visible(p->insertionKey); }, "[ABC = ]", ""},
        {"InsertSheetCode replaces a default code", "*InsertSheetCode Blank: \"99\"\n",
         [](PDDDATA *p) { return PItem(p->insertTypes.pHead, "Blank") + " " + PStr(p->insertTypes.count); },
         "Blank/=99 18", ""},
        {"Orientation texts end at their first \\n",
         "*Orientation portrait: \"@PJL P\\n rest\"\n*Orientation Landscape: \"@PJL L\"\n",
         [](PDDDATA *p) { return Visible(p->portraitText) + Visible(p->landscapeText); },
         "[@PJL P<LF>][@PJL L]", ""},
        {"identity texts",
         "*Product: \"KTV Test 1\"\n*FileVersion: \"2.0\"\n*PlugIn: PLUG.DLL\n*ADSRenderer: REND.DLL\n",
         [](PDDDATA *p) {
             return std::string(p->product.text) + "|" + p->version.text + "|" + p->plugIn.text +
                    "|" + p->adsRenderer.text;
         },
         "KTV Test 1|2.0|PLUG.DLL|REND.DLL", ""},
        {"a second blank after a keyword becomes the value", "*Product:  \"X\"\n",
         [](PDDDATA *p) { return Visible(p->product); }, "[ ]", ""},
        {"numbers",
         "*DefaultFontPitch: 10\n*NumPrinterFonts: 12\n*DefaultWMarkFontType: 0\n*Throughput: \"30\"\n",
         [](PDDDATA *p) {
             return PStr(p->fontPitch) + " " + PStr(p->numPrinterFonts) + " " +
                    PStr(p->wmarkFontType) + " " + PStr(p->throughput);
         },
         "10 12 0 30", ""},
        {"a localised language", "*LanguageVersion: german\n",
         [](PDDDATA *p) {
             return PStr(p->languageId) + " " + PStr(p->localised) + " " + PHex(p->flags & PDDF_LOCALISED);
         },
         "7 1 0x400", ""},
        {"back to English", "*LanguageVersion: Swedish\n*LanguageVersion: English\n",
         [](PDDDATA *p) {
             return PStr(p->languageId) + " " + PStr(p->localised) + " " + PHex(p->flags & PDDF_LOCALISED);
         },
         "9 0 0x0", ""},
        {"option words",
         "*LayoutOptions LayoutOrient/Orientation: land\n*LayoutOptions  AutoRotate: false\n"
         "*OneUpBinderOptions BindingEdge: trailing\n*GeneralOptions PrivateDuplex: \"TRUE\"\n",
         [](PDDDATA *p) {
             return Words(p->layout, 7) + " | " + Words(p->binder, 3) + " | " + PStr(p->general);
         },
         "0 0 0 1 1 0 2 | 0 1 0 | 1", ""},
    };
    PddRunRows(rows);
}

struct FlagRow {
    const char *name;
    const char *text;
    DWORD mask;
    DWORD want;
    const char *errors;
};

TEST_F(PddKeys, FlagSwitchTable)
{
    const FlagRow rows[] = {
        {"ApplyButtonInApps", "*ApplyButtonInApps: True\n", 0x1, 0x1, ""},
        {"ApplyButtonInPrinters, any case", "*ApplyButtonInPrinters: TRUE\n", 0x2, 0x2, ""},
        {"Collate", "*Collate: true\n", 0x20, 0x20, ""},
        {"DuplexDevice", "*DuplexDevice: True\n", 0x10, 0x10, ""},
        {"EnableTextClipping", "*EnableTextClipping: True\n", 0x8, 0x8, ""},
        {"HideROMFonts", "*HideROMFonts: True\n", 0x40, 0x40, ""},
        {"LockPaperBooklet cleared", "*LockPaperBooklet: False\n", 0x800, 0, ""},
        {"LockPaperZoom cleared", "*LockPaperZoom: False\n", 0x1000, 0, ""},
        {"LockPaperFittosize cleared", "*LockPaperFittosize: False\n", 0x2000, 0, ""},
        {"LockPaperBindmrgns", "*LockPaperBindmrgns: True\n", 0x4000, 0x4000, ""},
        {"any other word clears, reported", "*LockPaperNUP: Yes\n", 0x8000, 0, "1@2"},
        {"a missing word changes nothing", "*LockPaperNUP:\n", 0x8000, 0x8000, "1@2"},
        {"RestrictClientSettings cleared", "*RestrictClientSettings: False\n", 0x800000, 0, ""},
        {"FullBleed", "*FullBleed: True\n", 0x1000000, 0x1000000, ""},
        {"Preview", "*Preview: True\n", 0x2000000, 0x2000000, ""},
        {"StapleDevice", "*StapleDevice: True\n", 0x40000, 0x40000, ""},
        {"LandscapeOrientation Minus90", "*LandscapeOrientation: minus90\n", 0x4, 0x4, ""},
        {"plus90 in lower case clears", "*LandscapeOrientation: Minus90\n*LandscapeOrientation: plus90\n",
         0x4, 0, ""},
        {"Any clears", "*LandscapeOrientation: Minus90\n*LandscapeOrientation: Any\n", 0x4, 0, ""},
        {"LandscapeOrientation unknown", "*LandscapeOrientation: Sideways\n", 0x4, 0, "1@2"},
        {"Dithering only sets", "*Dithering: Driver\n*Dithering: printer\n", 0x180, 0x180, ""},
        {"Dithering Both", "*Dithering: Both\n", 0x180, 0x180, ""},
        {"Dithering unknown", "*Dithering: Sometimes\n", 0x180, 0, "1@2"},
        {"DefaultDithering Printer", "*DefaultDithering: printer\n", 0x200, 0x200, ""},
        {"DefaultDithering Driver clears", "*DefaultDithering: Printer\n*DefaultDithering: Driver\n",
         0x200, 0, ""},
        {"FillTraps Driver", "*FillTraps: Driver\n", 0x480000, 0x480000, ""},
        {"FillTraps Printer", "*FillTraps: Driver\n*FillTraps: Printer\n", 0x480000, 0x400000, ""},
        {"RasterRotation quoted", "*RasterRotation: \"driver\"\n", 0x500000, 0x500000, ""},
        {"StrokeTraps Driver", "*StrokeTraps: Driver\n", 0x600000, 0x600000, ""},
        {"FillTraps unknown", "*FillTraps: Both\n", 0x480000, 0, "1@2"},
        {"ScalingDevice Driver", "*ScalingDevice: Printer\n*ScalingDevice: Driver\n", 0x10000,
         0x10000, ""},
        {"ScalingDevice driver in lower case clears", "*ScalingDevice: driver\n", 0x10000, 0, "1@2"},
        {"TranslationDevice Printer", "*TranslationDevice: Printer\n", 0x20000, 0, ""},
        {"a localised language sets 0x400", "*LanguageVersion: Danish\n", 0x400, 0x400, ""},
    };
    for (const FlagRow &r : rows) {
        PddModel m;
        EXPECT_EQ(m.Parse(PddDoc(r.text)), 0) << r.name;
        EXPECT_EQ(PHex(m->flags & r.mask), PHex(r.want)) << r.name;
        EXPECT_EQ(PErrors(), r.errors) << r.name;
        // Nothing outside the mask moved from the defaults.
        EXPECT_EQ(PHex(m->flags & ~r.mask & ~0x400u), PHex(0x83B800u & ~r.mask)) << r.name;
    }
}

TEST_F(PddKeys, LanguageLevelTable)
{
    struct LevelRow {
        const char *language;
        const char *level;
        LONG wantLanguage;
        LONG wantLevel;
        const char *errors;
    };
    const LevelRow rows[] = {
        {"pcl5", "5c", 1, 0x8001, ""},     {"PCL5", "5EC", 1, 0x8002, ""},
        {"pcl5", "5e", 1, 2, "1@3"},       {"pcl6", "6c", 4, 0x8004, ""},
        {"pclxl", "XLC", 4, 0x8004, ""},   {"pclxl", "xlc20", 4, 0x8004, ""},
        {"pclxl", "xlc21", 4, 0xA004, ""}, {"pclxl", "xlc30", 4, 0x9004, ""},
        {"pclxl", "xl21", 4, 0x2004, ""},  {"pcl6", "xl30", 4, 0x1004, ""},
        {"pcl6", "xl", 4, 4, "1@3"},       {"gdi", "1x1", 8, 8, ""},
        {"gdi", "3x8", 8, 0x8008, ""},     {"gdi", "2x2", 8, 0, "1@3"},
        {"ps", "ps3c", 16, 0x8010, ""},    {"ps", "ps3", 16, 16, ""},
        {"ps", "ps2", 16, 0, "1@3"},       {nullptr, "xl21", 0, 0, "1@2"},
        {"pcl7", "xl21", 0, 0, "1@2,1@3"},
    };
    for (const LevelRow &r : rows) {
        std::string text;
        if (r.language)
            text += std::string("*PrinterLanguage: ") + r.language + "\n";
        text += std::string("*LanguageLevel: ") + r.level + "\n";
        PddModel m;
        EXPECT_EQ(m.Parse(PddDoc(text)), 0);
        std::string name = std::string(r.language ? r.language : "none") + " " + r.level;
        EXPECT_EQ(m->language, r.wantLanguage) << name;
        EXPECT_EQ(PHex((DWORD)m->level), PHex((DWORD)r.wantLevel)) << name;
        EXPECT_EQ(PErrors(), r.errors) << name;
    }
}

TEST_F(PddKeys, MalformedStatementTable)
{
    const PddRow rows[] = {
        {"PaperDimension without its height", "*PaperDimension A4: \"595\"\n",
         [](PDDDATA *p) { return PPaperStr(p, "A4"); }, "= 0 0 -1 | 0 0 0 0 | 0 0 0 0", "1@2,1@2"},
        {"PaperDimension not above 0", "*PaperDimension P: \"-100 100\"\n",
         [](PDDDATA *p) { return PPaperStr(p, "P"); }, "= 0 0 -1 | 0 0 0 0 | 0 0 0 0", "1@2,1@2"},
        {"ImageableArea without a blank before the quote",
         "*PaperDimension P: \"100 100\"\n*ImageableArea P:\"10 10 90 90\"\n",
         [](PDDDATA *p) { return PPaperStr(p, "P"); }, "= 1000 1000 -1 | 0 0 0 0 | 0 0 0 0",
         "1@3,1@3"},
        {"ImageableArea with five numbers",
         "*PaperDimension P: \"100 100\"\n*ImageableArea P: \"1 2 3 4 5\"\n",
         [](PDDDATA *p) { return PPaperStr(p, "P"); }, "= 1000 1000 -1 | 0 0 0 0 | 0 0 0 0",
         "1@3,1@3"},
        {"ImageableArea with nine numbers",
         "*PaperDimension P: \"100 100\"\n*ImageableArea P: \"1 2 3 4 5 6 7 8 9\"\n",
         [](PDDDATA *p) { return PPaperStr(p, "P"); }, "= 1000 1000 -1 | 0 0 0 0 | 0 0 0 0",
         "1@3,1@3"},
        {"ImageableArea with a number out of range",
         "*PaperDimension P: \"100 100\"\n*ImageableArea P: \"1e30 2 3 4\"\n",
         [](PDDDATA *p) { return PPaperStr(p, "P"); }, "= 1000 1000 -1 | 0 0 0 0 | 0 0 0 0",
         "1@3,1@3"},
        {"ImageableArea with a word for a number",
         "*PaperDimension P: \"100 100\"\n*ImageableArea P: \"1 2 three 4\"\n",
         [](PDDDATA *p) { return PPaperStr(p, "P"); }, "= 1000 1000 -1 | 0 0 0 0 | 0 0 0 0",
         "1@3,1@3"},
        {"ImageableArea with an unknown suffix", "*ImageableArea P.sideways: \"1 2 3 4\"\n",
         [](PDDDATA *p) { return PStr(p->papers.count); }, "0", "1@2"},
        {"a statement without its colon", "*PageSize A4 \"2\"\n",
         [](PDDDATA *p) { return PStr(p->papers.count) + " " + p->papers.pHead->name.text; },
         "1 A4 \"2\"", "1@2,1@2"},
        {"a missing option name", "*PageSize /Trans: \"2\"\n",
         [](PDDDATA *p) { return PStr(p->papers.count); }, "0", "1@2"},
        {"a quote left open in a text", "*Product: \"KTV\n",
         [](PDDDATA *p) { return Visible(p->product); }, "[]", "1@2"},
        {"DefaultFontPitch beyond a byte", "*DefaultFontPitch: 300\n",
         [](PDDDATA *p) { return PStr(p->fontPitch); }, "12", "1@2"},
        {"NumPrinterFonts 7 stores 45", "*NumPrinterFonts: 80\n*NumPrinterFonts: 7\n",
         [](PDDDATA *p) { return PStr(p->numPrinterFonts); }, "45", "1@3"},
        {"NumPrinterFonts not a number stores 45", "*NumPrinterFonts: many\n",
         [](PDDDATA *p) { return PStr(p->numPrinterFonts); }, "45", "1@2"},
        {"DefaultWMarkFontType 2 stores -1", "*DefaultWMarkFontType: 1\n*DefaultWMarkFontType: 2\n",
         [](PDDDATA *p) { return PStr(p->wmarkFontType); }, "-1", "1@3"},
        {"Throughput not a number", "*Throughput: fast\n",
         [](PDDDATA *p) { return PStr(p->throughput); }, "6", "1@2"},
        {"Throughput too long", "*Throughput: 99999999999\n",
         [](PDDDATA *p) { return PStr(p->throughput); }, "6", "1@2"},
        {"Resolution name without dpi", "*Resolution high/High: \"1\"\n*DefaultResolution: best\n",
         [](PDDDATA *p) { return PStr(p->resolutions.count); }, "0", "1@2,1@3"},
        {"Resolution dpi out of range",
         "*Resolution 0dpi: \"1\"\n*Resolution 40000dpi\n*Resolution 600x\n*Resolution x600dpi\n",
         [](PDDDATA *p) { return PStr(p->resolutions.count); }, "0", "1@2,1@3,1@4,1@5"},
        {"halftone with height 0", "*CustomDriverDither H: 0 4\n",
         [](PDDDATA *p) { return PMatrix(p, "H"); }, "H/= no matrix", "5@2"},
        {"halftone too large", "*CustomDriverDither H: 300 300\n",
         [](PDDDATA *p) { return PMatrix(p, "H"); }, "H/= no matrix", "5@2"},
        {"halftone value beyond a byte", "*CustomDriverDither H: 1 2 7 256\n",
         [](PDDDATA *p) { return PMatrix(p, "H"); }, "H/= 2x1: 7 0", "5@2"},
        {"halftone 0x alone", "*CustomDriverDither H: 1 2 0x 1\n",
         [](PDDDATA *p) { return PMatrix(p, "H"); }, "H/= 2x1: 0 0", "5@2"},
        {"halftone 0x1G", "*CustomDriverDither H: 1 2 0x1G 1\n",
         [](PDDDATA *p) { return PMatrix(p, "H"); }, "H/= 2x1: 0 0", "5@2"},
        {"halftone with nine hexadecimal digits", "*CustomDriverDither H: 1 2 1 0x000000001\n",
         [](PDDDATA *p) { return PMatrix(p, "H"); }, "H/= 2x1: 1 0", "5@2"},
        {"halftone cut by the next statement",
         "*CustomDriverDither H: 1 2\n 5\n*Product: \"Lost\"\n*FileVersion: \"kept\"\n",
         [](PDDDATA *p) { return PMatrix(p, "H") + " " + Visible(p->product) + p->version.text; },
         "H/= 2x1: 5 0 []kept", "5@4"},
        {"halftone cut by the end of the file", "*CustomDriverDither H: 2 2 1 2 3\n",
         [](PDDDATA *p) { return PMatrix(p, "H"); }, "H/= 2x2: 1 2 3 0", "5@2"},
        {"LanguageVersion unknown", "*LanguageVersion: Klingon\n",
         [](PDDDATA *p) { return PStr(p->languageId); }, "9", "1@2"},
        {"option words: unknown sub-option, value, none",
         "*LayoutOptions Sideways: TRUE\n*LayoutOptions AutoRotate: MAYBE\n*LayoutOptions AutoRotate:\n"
         "*OneUpBinderOptions CoverLocation: MIDDLE\n",
         [](PDDDATA *p) { return Words(p->layout, 7) + " | " + Words(p->binder, 3); },
         "0 0 1 1 1 0 0 | 0 0 0", "1@2,1@3,1@4,1@5"},
        {"PagePixels for a paper not defined", "*Resolution 300dpi\n*PagePixels A4: \"300dpi 1 2\"\n",
         [](PDDDATA *p) { return PStr(p->pagePixels.count) + " " + PStr(p->papers.count); }, "0 0",
         "1@3"},
        {"PagePixels: not digits, unknown resolution, missing y",
         "*PaperDimension P: \"100 100\"\n*ImageableArea P: \"10 10 90 90\"\n*Resolution 300dpi\n"
         "*PagePixels P: \"300dpi 12a 20\"\n*PagePixels P: \"300dpi -1 20\"\n"
         "*PagePixels P: \"301dpi 1 2\"\n*PagePixels P: \"300dpi 1\"\n",
         [](PDDDATA *p) {
             // the finishing pass adds none: no record was ever given
             return PStr(p->pagePixels.count);
         },
         "0", "1@5,1@6,1@7,1@8"},
        {"custom margins and default size before the custom size",
         "*CustomPageMargins: \"1 1 1 1\"\n*DefaultCustomPageSize: \"100 100\"\n",
         [](PDDDATA *p) { return PCustom(p->customPage); },
         "0 0 0 0 def 0 0 m 0 0 0 0 b 0 0 0 0 paper - alias -", "1@2,1@3"},
        {"custom size with three numbers", "*CustomPageSize C: \"100 200 300\"\n",
         [](PDDDATA *p) { return PCustom(p->customPage); },
         "0 0 0 0 def 0 0 m 0 0 0 0 b 0 0 0 0 paper C alias -", "1@2,1@2"},
        {"custom margins with six numbers",
         "*CustomPageSize C: \"100 100 300 300\"\n*CustomPageMargins: \"1 1 1 1 1 1\"\n",
         [](PDDDATA *p) { return PCustom(p->customPage); },
         "1000 1000 3000 3000 def 0 0 m 0 0 0 0 b 0 0 0 0 paper C alias -", "1@3,1@3"},
        {"default custom size with one number",
         "*CustomPageSize C: \"100 100 300 300\"\n*DefaultCustomPageSize: \"200\"\n"
         "*CustomPageMargins: \"1 1 1 1\"\n",
         [](PDDDATA *p) { return PCustom(p->customPage).substr(0, 30); },
         "1000 1000 3000 3000 def 0 0 m ", "1@3"},
        {"CustomPageAlias naming no paper", "*CustomPageAlias: Nowhere\n",
         [](PDDDATA *p) { return PStr(p->papers.count); }, "0", "1@2"},
        {"GrayscaleMap naming no map", "*GrayscaleMap: Gray\n",
         [](PDDDATA *p) { return PStr(p->colorMaps.count); }, "0", "1@2"},
        {"InsertSheetCode for an unknown type keeps the entry, no code",
         "*InsertSheetCode Sideways: \"5\"\n",
         [](PDDDATA *p) { return PItem(p->insertTypes.pHead, "Sideways") + " " + PStr(p->insertTypes.count); },
         "Sideways/= 19", "1@2"},
        {"FontMapping outside the legal names", "*FontMapping: Bogus\n*DefaultFontMapping: Bogus\n",
         [](PDDDATA *p) { return Names(p->fontMappings.pHead) + " " + PItem(p->fontMappings.pDefault); },
         "Bogus (none)", "1@2,1@3"},
        {"DownloadMethod outside the legal names", "*DownloadMethod: Vector\n",
         [](PDDDATA *p) { return Names(p->downloadMethods.pHead); }, "Vector", "1@2"},
        {"DriverDither not built in", "*DriverDither: Mine/My Screen\n",
         [](PDDDATA *p) { return PItem(p->driverHalftones.pHead, "Mine"); }, "Mine/My Screen=", "1@2"},
        {"DefaultDriverDither naming nothing clears the default",
         "*DriverDither: KTV_Fine\n*DefaultDriverDither: KTV_Fine\n*DefaultDriverDither: Nope\n",
         [](PDDDATA *p) { return PItem(p->pHalftoneDefault) + " " + Names(p->driverHalftones.pHead); },
         "(none) KTV_Fine", "1@4"},
        {"MediaType with only a quoted code", "*MediaType Plain: \"1\"\n",
         [](PDDDATA *p) { return PItem(p->media.pHead, "Plain"); }, "Plain/=", "1@2"},
        {"OutputBin without its code", "*OutputBin Top:\n",
         [](PDDDATA *p) { return PItem(p->outputBins.pHead, "Top"); }, "Top/=", "1@2"},
        {"StapleDirection unknown", "*StapleDirection Top: Sideways\n",
         [](PDDDATA *p) { return PBinFlags(p, "Top") + ((p->flags & PDDF_STAPLE) ? " staple" : ""); },
         "Top/= flags none", "1@2"},
        {"PageStackOrder unknown", "*PageStackOrder Top: Upward\n",
         [](PDDDATA *p) { return PBinFlags(p, "Top"); }, "Top/= flags none", "1@2"},
        {"PaperFeed unknown, exact case",
         "*PaperDimension P: \"10 10\"\n*ImageableArea P: \"1 1 9 9\"\n*PaperFeed P: longedge\n",
         [](PDDDATA *p) { return PStr(PPaper(p, "P")->feed); }, "-1", "1@4"},
        {"Orientation text left open", "*Orientation Portrait: \"@PJL\n",
         [](PDDDATA *p) { return Visible(p->portraitText); }, "[]", "1@2"},
        {"Environment without its value", "*Environment Memory:\n",
         [](PDDDATA *p) { return PStr(p->environment.count); }, "1", "1@2"},
        {"Include left open", "*Include: \"x.pdd\n",
         [](PDDDATA *p) { return PStr(p->papers.count); }, "0", "1@2"},
        {"a default naming nothing", "*DefaultInputSlot:\n*DefaultMediaType:\n",
         [](PDDDATA *p) { return PStr(p->inputSlots.count + p->media.count); }, "0", "1@2,1@3"},
        {"a keyword in the form of another is ignored", "*PageSize: A4\n*Product \"X\"\n",
         [](PDDDATA *p) { return PStr(p->papers.count) + Visible(p->product); }, "0[]", ""},
    };
    PddRunRows(rows);
}

TEST_F(PddKeys, TableHoldsTheKeywordsInByteOrder)
{
    ASSERT_EQ(PDD_cKeys, 83);
    for (LONG i = 1; i < PDD_cKeys; i++)
        EXPECT_LT(strcmp(PDDKeyTable[i - 1].pszKeyword, PDDKeyTable[i].pszKeyword), 0) << i;
    for (LONG i = 0; i < PDD_cKeys; i++)
        EXPECT_EQ(InterestingKey(PDDKeyTable, PDD_cKeys, PDDKeyTable[i].pszKeyword), &PDDKeyTable[i]);
}

}  // namespace
