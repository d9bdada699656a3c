// The compiler: the sample printers and the fixtures compile into blocks that hold what
// their descriptions say, read back through the sections' entries, and that pass the
// validator before and after the load-time update.
#include "settings/cfgsect.h"
#include "settings/drvlib.h"
#include "settings/pddcompids.h"
#include "settings/pddread2.h"
#include "tests/settings/test_pddcompsupport.h"
#include "tests/settings/test_pddprobe.h"
#include "tests/testmachine.h"

namespace {

// The lists every test description needs, and nothing else.
const std::string kRequired = "*Resolution 600dpi: \"600\"\r\n"
                              "*PageSize A4: \"2\"\r\n"
                              "*PaperDimension A4: \"595.3 841.9\"\r\n"
                              "*ImageableArea A4: \"12 12 583.3 829.9\"\r\n"
                              "*InputSlot Upper: 4\r\n";

// The description's default flag word as configuration bits.
constexpr DWORD kDefaultFlags = CFGF_LOCKBOOKLET | CFGF_LOCKZOOM | CFGF_LOCKFITTOSIZE | CFGF_LOCKNUP |
                                CFGF_DRIVERSCALING | CFGF_DRIVERTRANSLATION | CFGF_RESTRICTCLIENT;

class PddCompile : public PddCompileTest {
protected:
    std::u16string Install(const char *dir, const char *name)
    {
        return machine_.InstallDriverFile(std::string(dir) + "/" + name);
    }
    std::u16string Sample(const char *name)
    {
        Install(KTQ_EXAMPLES_DIR, "hollis-common.pdd");
        return Install(KTQ_EXAMPLES_DIR, name);
    }

    TestMachine machine_;
};

std::string Str(const CfgRect &r)
{
    return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.cx) + " " +
           std::to_string(r.cy);
}

std::string Str(const PaperRecord &r)
{
    return std::to_string(r.lWidth) + "x" + std::to_string(r.lHeight) + " feed " + std::to_string(r.lFeed) +
           " | " + Str(r.Imageable) + " | " + Str(r.FullBleed);
}

std::string Str(const CustomSizeRecord &r)
{
    auto s = [](LONG v) { return std::to_string(v); };
    return s(r.lMinWidth) + " " + s(r.lMinLength) + " " + s(r.lMaxWidth) + " " + s(r.lMaxLength) + " def " +
           s(r.lDefWidth) + " " + s(r.lDefLength) + " idx " + s(r.iPaperA) + " " + s(r.iPaperB) + " m " +
           s(r.Margins.lLeft) + " " + s(r.Margins.lRight) + " " + s(r.Margins.lTop) + " " +
           s(r.Margins.lBottom) + " b " + s(r.FullBleed.lLeft) + " " + s(r.FullBleed.lRight) + " " +
           s(r.FullBleed.lTop) + " " + s(r.FullBleed.lBottom);
}

// Count, default and pending update of a slot.
std::string Shape(CompiledCfg &c, LONG k)
{
    SectInfo s = c.Slot(k);
    return std::to_string(s.nCount) + "x" + std::to_string(s.nEntrySize) + "=" + std::to_string(s.nLength) +
           " d" + std::to_string(s.nDefault) + " u" + std::to_string(s.nUpdateType);
}

TEST_F(PddCompile, MinimalFixtureHoldsItsListsAndHead)
{
    CompiledCfg c;
    ASSERT_TRUE(c.CompileFile(Install(KTQ_FIXTURES_DIR, "minimal.pdd")));
    EXPECT_EQ(c.Fault(), "") << "as compiled";

    // As compiled: texts in ANSI with their update pending, paper numbers to be resolved.
    EXPECT_EQ(Shape(c, CFGSECT_PAPER_DISPLAY), "2x14=28 d0 u2");  // "Letter" (6 + 1) x 2
    EXPECT_EQ(Shape(c, CFGSECT_PAPER_RECORD), "2x88=176 d0 u0");
    EXPECT_EQ(Shape(c, CFGSECT_PAPER_CODE), "2x4=8 d0 u2");
    EXPECT_EQ(Shape(c, CFGSECT_PAPER_ID), "2x2=4 d0 u1");
    EXPECT_EQ(Shape(c, CFGSECT_TRAY_DISPLAY), "1x14=14 d0 u2");
    EXPECT_EQ(Shape(c, CFGSECT_TRAY_ID), "1x2=2 d0 u0");
    EXPECT_EQ(Shape(c, CFGSECT_RES_DISPLAY), "1x16=16 d0 u2");
    EXPECT_EQ(Shape(c, CFGSECT_RES_VALUE), "1x8=8 d0 u0");
    EXPECT_EQ(Shape(c, CFGSECT_MODEL), "1x25=25 d0 u0");
    EXPECT_EQ(c.Ansi(CFGSECT_PAPER_DISPLAY, 1), "A4");
    EXPECT_EQ(c.Ansi(CFGSECT_MODEL, 0), "KTV Minimal Test Printer");
    // Lists the description does not have give no section.
    for (LONG k : {CFGSECT_DEST_DISPLAY, CFGSECT_MEDIA_NAME, CFGSECT_PLUGIN, CFGSECT_FONTMAP_ID,
                   CFGSECT_MONODITHER_MATRIX, CFGSECT_PAGE_PIXELS, CFGSECT_ENV_NAME, CFGSECT_COLORMAP_GRAY})
        EXPECT_EQ(Shape(c, k), "0x0=0 d0 u0") << "section " << k;

    ASSERT_TRUE(c.Update(nullptr));
    EXPECT_EQ(c.Fault(), "") << "after the update";
    EXPECT_EQ(c.Text(CFGSECT_PAPER_DISPLAY, 0), u"Letter");
    EXPECT_EQ(c.Text(CFGSECT_PAPER_NAME, 1), u"A4");
    EXPECT_EQ(c.Text(CFGSECT_PAPER_CODE, 1), u"2");
    EXPECT_EQ(c.Text(CFGSECT_TRAY_DISPLAY, 0), u"Tray 1");
    EXPECT_EQ(c.Text(CFGSECT_TRAY_NAME, 0), u"Upper");
    EXPECT_EQ(c.Text(CFGSECT_TRAY_CODE, 0), u"4");
    EXPECT_EQ(c.Word(CFGSECT_TRAY_ID, 0), 1) << "upper is bin 1";
    EXPECT_EQ(c.Text(CFGSECT_RES_DISPLAY, 0), u"600 dpi");
    EXPECT_EQ(c.Text(CFGSECT_RES_CODE, 0), u"600");
    CfgResolution r = c.Record<CfgResolution>(CFGSECT_RES_VALUE, 0);
    EXPECT_EQ(r.xdpi, 600);
    EXPECT_EQ(r.ydpi, 600);

    // Portrait records first, then the landscape ones; without a second area the full
    // bleed is the sheet.
    EXPECT_EQ(Str(c.Record<PaperRecord>(CFGSECT_PAPER_RECORD, 0)),
              "6120x7920 feed -1 | 120 120 5880 7680 | 0 0 6120 7920");
    EXPECT_EQ(Str(c.Record<PaperRecord>(CFGSECT_PAPER_RECORD, 1)),
              "5953x8419 feed -1 | 120 120 5713 8179 | 0 0 5953 8419");
    EXPECT_EQ(Str(c.Record<PaperRecord>(CFGSECT_PAPER_RECORD, 3)),
              "5953x8419 feed -1 | 120 120 5713 8179 | 0 0 5953 8419");

    // The insert sheets: the reader's defaults.
    EXPECT_EQ(c.Ansi(CFGSECT_INSERT_KEY, 0), "KTVPAGESET Insertion = ");
    EXPECT_EQ(c.Count(CFGSECT_INSERT_CODE), 18);
    EXPECT_EQ(c.Ansi(CFGSECT_INSERT_CODE, 0), "00");
    EXPECT_EQ(c.Ansi(CFGSECT_INSERT_CODE, 9), "11");
    EXPECT_EQ(c.Ansi(CFGSECT_INSERT_CODE, 17), "E1");

    CfgInfo h = c.Head();
    EXPECT_EQ(CfgVal(h.CfgVersion), 37);
    EXPECT_EQ(CfgVal(h.CfgHeaderSize), 362);
    EXPECT_EQ(CfgVal(h.CfgPrinterLanguage), 4);
    EXPECT_EQ(CfgVal(h.CfgLanguageLevel), 0x2004);
    EXPECT_EQ(CfgVal(h.CfgLanguageId), 9);
    EXPECT_EQ(CfgVal(h.CfgFontPitch), 12);
    EXPECT_EQ(CfgVal(h.CfgThroughput), 6);
    EXPECT_EQ(CfgVal(h.CfgNumPrinterFonts), 45);
    EXPECT_EQ(CfgVal(h.CfgWMarkFontType), -1);
    EXPECT_EQ(CfgVal(h.CfgFlags), kDefaultFlags);
    const std::vector<LONG> layout(h.CfgLayoutOptions, h.CfgLayoutOptions + CFGLAYOUT_WORDS);
    EXPECT_EQ(layout, (std::vector<LONG>{0, 0, 1, 1, 1, 0, 0}));
    // No custom size: all records zero, no paper is one.
    EXPECT_EQ(Str(h.CfgCustomPaper), "0 0 0 0 def 0 0 idx -1 -1 m 0 0 0 0 b 0 0 0 0");
    EXPECT_EQ(Str(h.CfgCustomPrint), "0 0 0 0 def 0 0 idx -1 -1 m 0 0 0 0 b 0 0 0 0");
    EXPECT_EQ(Str(h.CfgCustomCover), "0 0 0 0 def 0 0 idx -1 -1 m 0 0 0 0 b 0 0 0 0");
}

TEST_F(PddCompile, MonochromeSampleHoldsEveryList)
{
    CompiledCfg c;
    ASSERT_TRUE(c.CompileFile(Sample("hollis24.pdd")));
    EXPECT_EQ(c.Fault(), "") << "as compiled";
    ASSERT_TRUE(c.Update(nullptr));
    EXPECT_EQ(c.Fault(), "") << "after the update";

    // Papers: the common file's, then the custom families' own.
    EXPECT_EQ(c.Count(CFGSECT_PAPER_DISPLAY), 14);
    EXPECT_EQ(c.Text(CFGSECT_PAPER_DISPLAY, 2), u"A4 210 x 297 mm");
    EXPECT_EQ(c.Text(CFGSECT_PAPER_NAME, 13), u"Cover");
    EXPECT_EQ(c.Text(CFGSECT_PAPER_CODE, 3), u"16");
    EXPECT_EQ(c.Text(CFGSECT_PAPER_CODE, 11), u"") << "the custom paper has no code";
    for (LONG k : {CFGSECT_PAPER_DISPLAY, CFGSECT_PAPER_NAME, CFGSECT_PAPER_RECORD, CFGSECT_PAPER_CODE,
                   CFGSECT_PAPER_ID})
        EXPECT_EQ(c.Slot(k).nDefault, 2) << "A4 is the default, section " << k;
    EXPECT_EQ(Str(c.Record<PaperRecord>(CFGSECT_PAPER_RECORD, 3)),
              "4195x5953 feed 1 | 120 120 3955 5713 | 0 0 4195 5953");
    EXPECT_EQ(Str(c.Record<PaperRecord>(CFGSECT_PAPER_RECORD, 12)),
              "5760x7560 feed -1 | 120 120 5520 7320 | 60 60 5640 7440")
        << "the print area's second area is its full bleed";
    EXPECT_EQ(Str(c.Record<PaperRecord>(CFGSECT_PAPER_RECORD, 14 + 2)),
              "5953x8419 feed 0 | 120 120 5713 8179 | 0 0 5953 8419")
        << "A4's landscape record";

    EXPECT_EQ(c.Count(CFGSECT_RES_VALUE), 3);
    EXPECT_EQ(c.Slot(CFGSECT_RES_VALUE).nDefault, 1);
    EXPECT_EQ(c.Text(CFGSECT_RES_DISPLAY, 2), u"1200 dpi (ProRes)");
    EXPECT_EQ(c.Record<CfgResolution>(CFGSECT_RES_VALUE, 2).ydpi, 1200);

    EXPECT_EQ(c.Words(CFGSECT_TRAY_ID), "7,4,1,2") << "Auto, Manual, Upper, Lower";
    EXPECT_EQ(c.Text(CFGSECT_TRAY_DISPLAY, 3), u"Tray 2 (500 sheets, optional)");
    EXPECT_EQ(c.Words(CFGSECT_DEST_FLAGS), "0,1,0") << "only the face-up bin stacks in reverse";
    EXPECT_EQ(c.Text(CFGSECT_DEST_CODE, 2), u"3");
    EXPECT_EQ(c.Count(CFGSECT_MEDIA_NAME), 5);
    EXPECT_EQ(c.Text(CFGSECT_MEDIA_CODE, 2), u"1");

    EXPECT_EQ(c.Ansi(CFGSECT_MODEL, 0), "KTV Hollis 24");
    EXPECT_EQ(c.Ansi(CFGSECT_PDD_VERSION, 0), "1.04");
    EXPECT_EQ(c.Text(CFGSECT_PLUGIN, 0), u"KTQLDSa3.DLL");
    EXPECT_EQ(c.Text(CFGSECT_ADS_RENDERER, 0), u"KTVH24RN.DLL");
    EXPECT_EQ(c.Ansi(CFGSECT_ORIENT_PORTRAIT, 0), "@PJL SET ORIENTATION=PORTRAIT\n");
    EXPECT_EQ(c.Ansi(CFGSECT_ORIENT_LANDSCAPE, 0), "@PJL SET ORIENTATION=LANDSCAPE\n");

    EXPECT_EQ(c.Words(CFGSECT_FONTMAP_ID), "0,1,3");
    EXPECT_EQ(c.Words(CFGSECT_TTDL_ID), "1,0");
    for (LONG k : {CFGSECT_TTDL_DISPLAY, CFGSECT_TTDL_NAME, CFGSECT_TTDL_ID})
        EXPECT_EQ(c.Slot(k).nDefault, 0) << "Outline is the default, section " << k;

    // Halftones: three built-in, one custom with its matrix; the shared default is KTV_Fine.
    EXPECT_EQ(c.Words(CFGSECT_MONODITHER_ID), "0,3,7,257");
    EXPECT_EQ(c.Text(CFGSECT_MONODITHER_DISPLAY, 3), u"Ordered 8 x 8");
    MonoDitherDesc d = c.Record<MonoDitherDesc>(CFGSECT_MONODITHER_DESC, 3);
    EXPECT_EQ(d.lWidth, 8);
    EXPECT_EQ(d.lHeight, 8);
    EXPECT_EQ(d.lOffset, 0);
    EXPECT_EQ(c.Record<MonoDitherDesc>(CFGSECT_MONODITHER_DESC, 0).lWidth, 0) << "built in";
    std::vector<BYTE> matrix = CfgSectionBytes(c.Handle(), CFGSECT_MONODITHER_MATRIX);
    ASSERT_EQ(matrix.size(), 64u);
    EXPECT_EQ(matrix[1], 130);
    EXPECT_EQ(matrix[8], 0xC2);
    EXPECT_EQ(matrix[63], 86);
    EXPECT_EQ(c.Slot(CFGSECT_MONODITHER_ID).nDefault, 0);
    EXPECT_EQ(c.Count(CFGSECT_PRNDITHER_NAME), 2);
    EXPECT_EQ(c.Text(CFGSECT_PRNDITHER_DISPLAY, 1), u"Printer Detail Screen");

    EXPECT_EQ(c.Ansi(CFGSECT_INSERT_CODE, 13), "25");
    EXPECT_EQ(c.Ansi(CFGSECT_INSERT_CODE, 14), "26");
    EXPECT_EQ(c.Ansi(CFGSECT_INSERT_CODE, 15), "23");

    // Page pixels: every paper at every resolution, portrait set then landscape set.
    EXPECT_EQ(Shape(c, CFGSECT_PAGE_PIXELS), "42x8=672 d0 u0");
    CfgPagePixels px = c.Record<CfgPagePixels>(CFGSECT_PAGE_PIXELS, 2 * 3 + 1);  // A4 at 600 dpi
    EXPECT_EQ(px.x, 4760);
    EXPECT_EQ(px.y, 6815);
    px = c.Record<CfgPagePixels>(CFGSECT_PAGE_PIXELS, 42 + 2 * 3 + 1);
    EXPECT_EQ(px.x, 6815);
    EXPECT_EQ(px.y, 4760);

    EXPECT_EQ(c.Count(CFGSECT_ENV_NAME), 3);
    EXPECT_EQ(c.Text(CFGSECT_ENV_NAME, 2), u"WMarkThreshhold");
    EXPECT_EQ(c.Text(CFGSECT_ENV_VALUE, 0), u"8388608");
    EXPECT_EQ(c.Words(CFGSECT_COLORMAP_GRAY), "1,1");
    EXPECT_EQ(c.Text(CFGSECT_COLORMAP_DISPLAY, 1), u"Average of Red, Green and Blue");
    EXPECT_EQ(c.Text(CFGSECT_COLORSPACE_CODE, 0), u"0");

    CfgInfo h = c.Head();
    EXPECT_EQ(CfgVal(h.CfgFlags), 0x257AEDBu);
    EXPECT_EQ(CfgVal(h.CfgThroughput), 24);
    EXPECT_EQ(CfgVal(h.CfgNumPrinterFonts), 80);
    EXPECT_EQ(CfgVal(h.CfgFontPitch), 10);
    EXPECT_EQ(CfgVal(h.CfgWMarkFontType), 1);
    EXPECT_EQ(CfgVal(h.CfgBinderOptions[CFGBINDER_COVERALIGNMENT]), 1);
    EXPECT_EQ(CfgVal(h.CfgLayoutOptions[CFGLAYOUT_SCALEDOWNTOFIT]), 1);
    // The custom sizes, their margins reordered to left, right, top, bottom.
    EXPECT_EQ(Str(h.CfgCustomPaper), "2160 3600 6120 10080 def 6120 7920 idx 11 10 m 120 120 120 120 b 0 0 0 0");
    EXPECT_EQ(Str(h.CfgCustomPrint), "1440 1440 6120 10080 def 5760 7560 idx 12 -1 m 120 120 120 120 b 60 60 60 60");
    EXPECT_EQ(Str(h.CfgCustomCover), "3600 5040 6120 10080 def 6120 7920 idx 13 -1 m 180 180 180 180 b 0 0 0 0");
}

TEST_F(PddCompile, ColourSampleThenMonochromeInOneBlock)
{
    CompiledCfg c;
    ASSERT_TRUE(c.CompileFile(Sample("hollis24c.pdd")));
    CfgInfo h = c.Head();
    EXPECT_TRUE(CfgVal(h.CfgFlags) & CFGF_COLOR);
    EXPECT_TRUE(CfgVal(h.CfgFlags) & CFGF_DEFPRINTERDITHER) << "printer dithering, the default";
    EXPECT_EQ(CfgVal(h.CfgLanguageLevel), 0xA004);
    ASSERT_TRUE(c.Update(nullptr));
    EXPECT_EQ(c.Fault(), "");
    EXPECT_EQ(c.Words(CFGSECT_COLORMAP_GRAY), "0,0,0,1");
    EXPECT_EQ(c.Record<CfgResolution>(CFGSECT_RES_VALUE, 1).ydpi, 1200);
    EXPECT_EQ(c.Slot(CFGSECT_PRNDITHER_CODE).nDefault, 0) << "Smooth is the shared default";
    EXPECT_EQ(c.Count(CFGSECT_PAGE_PIXELS), 0);

    // As the cache does before a reload: the old sections freed, the block cleared.
    CfgInfo *p = c.Lock();
    FreeSectionHandles(p->CfgSections, CFG_NUM_SECTIONS);
    InitializeAllCFGSections(p);
    c.Unlock();
    ASSERT_TRUE(c.CompileFile(Install(KTQ_FIXTURES_DIR, "minimal.pdd")));
    h = c.Head();
    EXPECT_EQ(CfgVal(h.CfgFlags), kDefaultFlags) << "no bit of the colour printer is left";
    EXPECT_EQ(CfgVal(h.CfgLanguageLevel), 0x2004);
    EXPECT_EQ(CfgVal(h.CfgThroughput), 6);
    EXPECT_EQ(Str(h.CfgCustomPaper), "0 0 0 0 def 0 0 idx -1 -1 m 0 0 0 0 b 0 0 0 0");
    EXPECT_EQ(c.Count(CFGSECT_COLORMAP_GRAY), 0);
    EXPECT_EQ(c.Count(CFGSECT_PAPER_ID), 2);
    EXPECT_EQ(c.Fault(), "");
}

TEST_F(PddCompile, FlagWordRemap)
{
    struct Row {
        const char *name;
        const char *statements;
        DWORD dwChanged;  // configuration bits that differ from the defaults
    } rows[] = {
        {"apply in apps", "*ApplyButtonInApps: True", CFGF_APPLYINAPPS},
        {"apply in printers", "*ApplyButtonInPrinters: True", CFGF_APPLYINPRINTERS},
        {"hide ROM fonts", "*HideROMFonts: True", CFGF_HIDEROMFONTS},
        {"printer dithering", "*Dithering: Printer", CFGF_PRINTERDITHER},
        {"driver dithering", "*Dithering: Driver", CFGF_DRIVERDITHER},
        {"printer dithering, the default", "*Dithering: Printer\r\n*DefaultDithering: Printer",
         CFGF_PRINTERDITHER | CFGF_DEFPRINTERDITHER},
        {"default printer dithering alone", "*DefaultDithering: Printer", 0},
        {"duplex", "*DuplexDevice: True", CFGF_DUPLEX},
        {"collate", "*Collate: True", CFGF_COLLATE},
        {"localised", "*LanguageVersion: German", CFGF_LOCALISED},
        {"text clipping", "*EnableTextClipping: True", CFGF_TEXTCLIPPING},
        {"minus 90", "*LandscapeOrientation: Minus90", CFGF_LANDMINUS90},
        {"booklet unlocked", "*LockPaperBooklet: False", CFGF_LOCKBOOKLET},
        {"zoom unlocked", "*LockPaperZoom: False", CFGF_LOCKZOOM},
        {"fit unlocked", "*LockPaperFittosize: False", CFGF_LOCKFITTOSIZE},
        {"margins locked", "*LockPaperBindmrgns: True", CFGF_LOCKBINDMARGINS},
        {"N-up unlocked", "*LockPaperNUP: False", CFGF_LOCKNUP},
        {"printer scales", "*ScalingDevice: Printer", CFGF_DRIVERSCALING},
        {"printer translates", "*TranslationDevice: Printer", CFGF_DRIVERTRANSLATION},
        {"staple", "*StapleDevice: True", CFGF_STAPLE},
        {"driver fill traps", "*FillTraps: Driver", CFGF_DRIVERFILLTRAPS | CFGF_LOADBALANCE},
        {"driver raster rotation", "*RasterRotation: Driver", CFGF_DRIVERRASTERROT | CFGF_LOADBALANCE},
        {"driver stroke traps", "*StrokeTraps: Driver", CFGF_DRIVERSTROKETRAPS | CFGF_LOADBALANCE},
        {"printer fill traps", "*FillTraps: Printer", CFGF_LOADBALANCE},
        {"client settings free", "*RestrictClientSettings: False", CFGF_RESTRICTCLIENT},
        {"full bleed", "*FullBleed: True", CFGF_FULLBLEED},
        {"preview", "*Preview: True", CFGF_PREVIEW},
        {"colour", "*ColorDevice: True", CFGF_COLOR},
    };
    for (const Row &r : rows) {
        CompiledCfg c;
        ASSERT_TRUE(c.CompileText(PddDoc(kRequired + r.statements + "\r\n"))) << r.name;
        EXPECT_EQ(CfgVal(c.Head().CfgFlags) ^ kDefaultFlags, r.dwChanged) << r.name;
    }
}

TEST_F(PddCompile, EnvironmentOverridesOptionWords)
{
    CompiledCfg c;
    ASSERT_TRUE(c.CompileFile(Install(KTQ_FIXTURES_DIR, "env-override.pdd")));
    CfgInfo h = c.Head();
    // PageLayout 0: the inverted words 1, the others 0, whatever the statements said.
    EXPECT_EQ(std::vector<LONG>(h.CfgLayoutOptions, h.CfgLayoutOptions + 7),
              (std::vector<LONG>{0, 0, 1, 1, 1, 0, 0}));
    EXPECT_EQ(std::vector<LONG>(h.CfgBinderOptions, h.CfgBinderOptions + 3), (std::vector<LONG>{1, 0, 1}));
    EXPECT_EQ(CfgVal(h.CfgGeneralOptions), 1);

    struct Row {
        const char *name;
        const char *statements;
        std::vector<LONG> layout;
    } rows[] = {
        {"no override: the statements", "*LayoutOptions LayoutOrient: LAND\r\n*LayoutOptions UseBestFit: FALSE",
         {0, 0, 1, 1, 0, 0, 2}},
        {"every bit", "*Environment PageLayout: \"255\"", {1, 1, 0, 0, 0, 1, 3}},
        {"orientation bits", "*Environment PageLayout: \"32\"", {0, 0, 1, 1, 1, 0, 2}},
        {"not a number reads as 0", "*LayoutOptions Use270Rot: TRUE\r\n*Environment PageLayout: \"x\"",
         {0, 0, 1, 1, 1, 0, 0}},
        {"name in another case is no override", "*LayoutOptions Use270Rot: TRUE\r\n*Environment pagelayout: \"0\"",
         {0, 1, 1, 1, 1, 0, 0}},
    };
    for (const Row &r : rows) {
        CompiledCfg e;
        ASSERT_TRUE(e.CompileText(PddDoc(kRequired + r.statements + "\r\n"))) << r.name;
        CfgInfo g = e.Head();
        EXPECT_EQ(std::vector<LONG>(g.CfgLayoutOptions, g.CfgLayoutOptions + 7), r.layout) << r.name;
    }
}

TEST_F(PddCompile, IdentifiersOfNames)
{
    CompiledCfg c;
    ASSERT_TRUE(c.CompileFile(Install(KTQ_FIXTURES_DIR, "trays.pdd")));
    EXPECT_EQ(c.Words(CFGSECT_TRAY_ID), "2,256,1,257") << "lower, tray3, upper, tray4";
    EXPECT_EQ(c.Slot(CFGSECT_TRAY_DISPLAY).nDefault, 2);

    const std::string text = kRequired +
                             "*InputSlot Manual Feed: 2\r\n"
                             "*InputSlot CASETTE: 3\r\n"
                             "*FontMapping: ForceROM\r\n"
                             "*FontMapping: suppress\r\n"
                             "*FontMapping: Whatever\r\n"
                             "*FontMapping: AutoMatchHost\r\n"
                             "*DefaultFontMapping: suppress\r\n"
                             "*DownloadMethod: Bitmap\r\n"
                             "*DownloadMethod: OUTLINE\r\n"
                             "*DefaultDownloadMethod: OUTLINE\r\n"
                             "*CustomDriverDither Dots: 2 2 1 2 3 4\r\n"
                             "*DriverDither: PS_Cluster\r\n"
                             "*CustomDriverDither Lines: 1 3 9 8 7\r\n"
                             "*DriverDither: Unheard\r\n"
                             "*DefaultDriverDither: PS_Cluster\r\n"
                             "*InsertSheetCode SimplexPrinted: \"S1\"\r\n"
                             "*InsertSheetCode NoSuchType: \"99\"\r\n"
                             "*OutputBin Sorter: 7\r\n"
                             "*StapleDirection Sorter: FromBottom\r\n"
                             "*PageStackOrder Sorter: Reverse\r\n";
    CompiledCfg d;
    ASSERT_TRUE(d.CompileText(PddDoc(text)));
    ASSERT_TRUE(d.Update(nullptr));
    EXPECT_EQ(d.Fault(), "");
    EXPECT_EQ(d.Words(CFGSECT_TRAY_ID), "1,4,14") << "names of the bin table in any case";
    EXPECT_EQ(d.Words(CFGSECT_FONTMAP_ID), "2,4,0,5") << "an unknown mapping is 0";
    EXPECT_EQ(d.Slot(CFGSECT_FONTMAP_ID).nDefault, 1);
    EXPECT_EQ(d.Words(CFGSECT_TTDL_ID), "0,1");
    EXPECT_EQ(d.Slot(CFGSECT_TTDL_ID).nDefault, 1) << "the default download method's identifier";
    // Custom halftones numbered from 257 in list order, whether they have a matrix or not;
    // matrices back to back.
    EXPECT_EQ(d.Words(CFGSECT_MONODITHER_ID), "257,6,258,259");
    EXPECT_EQ(d.Slot(CFGSECT_MONODITHER_DESC).nDefault, 1);
    MonoDitherDesc lines = d.Record<MonoDitherDesc>(CFGSECT_MONODITHER_DESC, 2);
    EXPECT_EQ(lines.lWidth, 3);
    EXPECT_EQ(lines.lHeight, 1);
    EXPECT_EQ(lines.lOffset, 4);
    EXPECT_EQ(d.Record<MonoDitherDesc>(CFGSECT_MONODITHER_DESC, 3).lWidth, 0) << "no matrix";
    EXPECT_EQ(CfgSectionBytes(d.Handle(), CFGSECT_MONODITHER_MATRIX), (std::vector<BYTE>{1, 2, 3, 4, 9, 8, 7}));
    // A legal insert type replaces its default code; an unknown one is dropped.
    EXPECT_EQ(d.Count(CFGSECT_INSERT_CODE), 19);
    EXPECT_EQ(d.Ansi(CFGSECT_INSERT_CODE, 11), "S1");
    EXPECT_EQ(d.Ansi(CFGSECT_INSERT_CODE, 18), "");
    EXPECT_EQ(d.Words(CFGSECT_DEST_FLAGS), "3");

    struct Name {
        const char16_t *name;
        SHORT tray, fontmap, ttdl, dither;
    } names[] = {
        {u"upper", 1, 0, 0, -1},       {u"LARGE CAPACITY", 11, 0, 0, -1}, {u"casette", 14, 0, 0, -1},
        {u"tray 9", 256, 0, 0, -1},    {u"UserSub", 256, 3, 0, -1},       {u"bitmap", 256, 0, 0, -1},
        {u"Outline", 256, 0, 1, -1},   {u"ms_lineart", 256, 0, 0, 5},     {u"KTV_Gray64", 256, 0, 0, 7},
        {u"", 256, 0, 0, -1},
    };
    for (const Name &n : names) {
        EXPECT_EQ(PDD_GetWinTray(n.name), n.tray) << Narrow(n.name);
        EXPECT_EQ(GetFontMappingID(n.name), n.fontmap) << Narrow(n.name);
        EXPECT_EQ(GetDownloadMethodID(n.name), n.ttdl) << Narrow(n.name);
        EXPECT_EQ(PDD_GetIntMonoDither(n.name), n.dither) << Narrow(n.name);
    }
    EXPECT_EQ(getInsCodeIndex("normalpage"), 0);
    EXPECT_EQ(getInsCodeIndex("BlankDummy"), 17);
    EXPECT_EQ(getInsCodeIndex("Blank Dummy"), 18);
}

TEST_F(PddCompile, PagePixelsTwoByTwo)
{
    CompiledCfg c;
    PddModel m;
    ASSERT_EQ(m.ParseFile(Install(KTQ_FIXTURES_DIR, "pixels-2x2.pdd").c_str()), 0);
    ASSERT_TRUE(c.Compile(m));
    EXPECT_EQ(Shape(c, CFGSECT_PAGE_PIXELS), "4x8=64 d0 u0");
    EXPECT_EQ(c.Fault(), "");
    // Paper i at resolution j: pair i x R + j, landscape 4 further on.
    struct Pair {
        LONG index, x, y;
    } pairs[] = {{0, 2448, 3196}, {1, 4896, 6392}, {3, 4756, 6810}, {7, 6815, 4760}};
    for (const Pair &p : pairs) {
        CfgPagePixels px = c.Record<CfgPagePixels>(CFGSECT_PAGE_PIXELS, p.index);
        EXPECT_EQ(px.x, p.x) << "pair " << p.index;
        EXPECT_EQ(px.y, p.y) << "pair " << p.index;
    }
    // Paper 1 at resolution 0, which the finishing pass computed: pairs 2 and 6.
    PDDDATA *pdd = m.Lock();
    const PAGEPIXELS *pp = PDD_FindPagePixels(pdd, pdd->papers.pHead->next, pdd->resolutions.pHead);
    ASSERT_NE(pp, nullptr);
    CfgPagePixels port = c.Record<CfgPagePixels>(CFGSECT_PAGE_PIXELS, 2);
    CfgPagePixels land = c.Record<CfgPagePixels>(CFGSECT_PAGE_PIXELS, 6);
    EXPECT_EQ(port.x, pp->portX);
    EXPECT_EQ(port.y, pp->portY);
    EXPECT_EQ(land.x, pp->landX);
    EXPECT_EQ(land.y, pp->landY);
    EXPECT_EQ(port.x, 2380);
}

TEST_F(PddCompile, PaperAndCustomSizeRecords)
{
    const std::string text = kRequired +
                             "*PaperDimension Wide: \"400 300\"\r\n"
                             "*PaperFeed Wide: LongEdge\r\n"
                             "*ImageableArea Wide.Portrait: \"10 20 390 280 1 2 399 298\"\r\n"
                             "*ImageableArea Wide.Landscape: \"30 40 270 360\"\r\n"
                             "*CustomPageSize Own/Own Size: \"100 200 300 400\"\r\n"
                             "*DefaultCustomPageSize: \"250 350\"\r\n"
                             "*CustomPageMargins: \"1 2 3 4 5 6 7 8\"\r\n"
                             "*PageSize Any/Any Size: \"99\"\r\n"
                             "*PaperDimension Any: \"250 350\"\r\n"
                             "*ImageableArea Any: \"1 2 247 346\"\r\n"
                             "*CustomPageAlias: Any\r\n";
    CompiledCfg c;
    ASSERT_TRUE(c.CompileText(PddDoc(text)));
    EXPECT_EQ(c.Fault(), "");
    // Paper 1 has its portrait record at 1 and its landscape record (with its own area, on
    // the sheet unswapped) at P + 1.
    EXPECT_EQ(c.Count(CFGSECT_PAPER_RECORD), 4);
    EXPECT_EQ(Str(c.Record<PaperRecord>(CFGSECT_PAPER_RECORD, 1)),
              "4000x3000 feed 1 | 100 200 3800 2600 | 10 20 3980 2960");
    EXPECT_EQ(Str(c.Record<PaperRecord>(CFGSECT_PAPER_RECORD, 4 + 1)),
              "4000x3000 feed 1 | 400 300 3200 2400 | 0 0 4000 3000");
    CfgInfo h = c.Head();
    EXPECT_EQ(Str(h.CfgCustomPaper), "1000 2000 3000 4000 def 2500 3500 idx 2 3 m 10 30 20 40 b 50 70 60 80");
    // Without their own declarations the print and cover sizes are the custom paper's,
    // without its paper entries.
    EXPECT_EQ(Str(h.CfgCustomPrint), "1000 2000 3000 4000 def 2500 3500 idx -1 -1 m 10 30 20 40 b 50 70 60 80");
    EXPECT_EQ(Str(h.CfgCustomCover), "1000 2000 3000 4000 def 2500 3500 idx -1 -1 m 10 30 20 40 b 50 70 60 80");
}

TEST_F(PddCompile, EmptyCodeAndTextSectionsHaveNoBlock)
{
    // Papers from dimensions alone, a tray and a bin without codes, media under the quirk
    // that loses their code, an empty environment value: those sections get no block and the
    // compiler writes nothing into them.
    const std::string text = "*Resolution 600dpi:\r\n"
                             "*PaperDimension A4: \"595.3 841.9\"\r\n"
                             "*ImageableArea A4: \"12 12 583.3 829.9\"\r\n"
                             "*PaperDimension A5: \"419.5 595.3\"\r\n"
                             "*ImageableArea A5: \"12 12 407.5 583.3\"\r\n"
                             "*InputSlot Upper:\r\n"
                             "*MediaType Plain: \"0\"\r\n"
                             "*Environment Empty: \"\"\r\n";
    CompiledCfg c;
    ASSERT_TRUE(c.CompileText(PddDoc(text)));
    for (LONG k : {CFGSECT_PAPER_CODE, CFGSECT_TRAY_CODE, CFGSECT_RES_CODE, CFGSECT_MEDIA_CODE,
                   CFGSECT_ENV_VALUE, CFGSECT_MODEL})
        EXPECT_EQ(Shape(c, k), "0x0=0 d0 u0") << "section " << k;
    EXPECT_EQ(c.Count(CFGSECT_PAPER_NAME), 2);
    EXPECT_EQ(c.Count(CFGSECT_MEDIA_NAME), 1);
    EXPECT_EQ(c.Count(CFGSECT_ENV_NAME), 1);
    EXPECT_EQ(c.Fault(), "");
    ASSERT_TRUE(c.Update(nullptr));
    EXPECT_EQ(c.Fault(), "");
    EXPECT_EQ(c.Text(CFGSECT_PAPER_DISPLAY, 1), u"A5");
}

TEST_F(PddCompile, InsertCodesFitEveryTypePlaced)
{
    // A list that lost most of the default types (no memory while the defaults were set)
    // and then got a late type from a statement: the code of type 15 still lands in entry
    // 15, inside the section.
    PddModel m;
    ASSERT_EQ(m.Parse(PddDoc(kRequired + "*InsertSheetCode DuplexPrinted: \"D7\"\r\n")), 0);
    PDDDATA *pdd = m.Lock();
    PDDITEM *keep = pdd->insertTypes.pHead;  // NormalPage
    PDDITEM *late = PFind(pdd->insertTypes.pHead, "DuplexPrinted");
    ASSERT_NE(late, nullptr);
    for (PDDITEM *e = keep->next; e;) {
        PDDITEM *next = e->next;
        if (e != late)
            DRVLIB_FreeBlock(e);
        e = next;
    }
    keep->next = late;
    late->next = nullptr;
    pdd->insertTypes.count = 2;

    CompiledCfg c;
    ASSERT_TRUE(c.Compile(m));
    EXPECT_EQ(Shape(c, CFGSECT_INSERT_CODE), "16x3=48 d0 u0");
    EXPECT_EQ(c.Ansi(CFGSECT_INSERT_CODE, 0), "00");
    EXPECT_EQ(c.Ansi(CFGSECT_INSERT_CODE, 1), "");
    EXPECT_EQ(c.Ansi(CFGSECT_INSERT_CODE, 15), "D7");
    EXPECT_EQ(c.Fault(), "");
}

}  // namespace
