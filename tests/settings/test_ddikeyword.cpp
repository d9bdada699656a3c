// The numeric settings through the keyword interface, on the sample printer: one table of
// keyword, value, result and the exact DEVMODE change for every group of keywords at its
// edges, one table of what the getters read, and the DEVMODEs and keywords the interface
// refuses.
#include "settings/ddiccorr.h"
#include "settings/ddicover.h"
#include "settings/ddidevrec.h"
#include "settings/ddiexport.h"
#include "settings/ddifonts.h"
#include "settings/ddilayout.h"
#include "settings/ddioutput.h"
#include "settings/ddipublic.h"
#include "tests/settings/test_ddisupport.h"

namespace {

class DdiKeyword : public DdiTest {};

std::function<LONG(PrivateDevmode *)> Set(LONG kw, LONG v)
{
    return [kw, v](PrivateDevmode *d) { return DDISetDWord(d, kw, v); };
}

std::function<LONG(PrivateDevmode *)> Get(LONG kw)
{
    return [kw](PrivateDevmode *d) { return DDIGetDWord(d, kw); };
}

void NoConfig(PrivateDevmode &d)
{
    d.hCfg = nullptr;
}

DMColorRec &Rec(PrivateDevmode &d, int slot)
{
    return d.aColorRec[slot];
}

// Slots of the colour-correction records: all objects, text, graphics, images.
enum { kAll = 0, kText = 1, kGraphics = 2, kImages = 3 };

TEST_F(DdiKeyword, PublicFieldsAndTheirConversions)
{
    Run({
        // Copies pass only the low 16 bits, and must be above 0 as a 16-bit number.
        {"copies: 0x10005 is 5", Set(21, 0x10005), 1, [](PrivateDevmode &d) { d.dmPublic.dmCopies = 5; }},
        {"copies: the largest", Set(21, 32767), 1, [](PrivateDevmode &d) { d.dmPublic.dmCopies = 32767; }},
        {"copies: 0x8000 refused", Set(21, 0x8000), 0},
        {"copies: 0 refused", Set(21, 0x10000), 0},
        // Orientation: dmOrientation and the rotation flags; a bad value stores portrait.
        {"orientation: landscape rotated", Set(22, 3), 1,
         [](PrivateDevmode &d) { d.dmPublic.dmOrientation = DMORIENT_LANDSCAPE; d.bOrientFlags = 3; }},
        {"orientation: portrait rotated", Set(22, 2), 1,
         [](PrivateDevmode &d) { d.dmPublic.dmOrientation = DMORIENT_PORTRAIT; d.bOrientFlags = 1; }},
        {"orientation: 7 stores portrait", Set(22, 7), 0,
         [](PrivateDevmode &d) { d.dmPublic.dmOrientation = DMORIENT_PORTRAIT; d.bOrientFlags = 0; },
         [](PrivateDevmode &d) { d.dmPublic.dmOrientation = DMORIENT_LANDSCAPE; d.bOrientFlags = 2; }},
        // Duplex: interface 2 and 3 trade places with the stored values; 0 clears the field bit.
        {"duplex: horizontal", Set(49, 2), 2,
         [](PrivateDevmode &d) { d.dmPublic.dmDuplex = DMDUP_HORIZONTAL; d.dmPublic.dmFields |= DM_DUPLEX; }},
        {"duplex: vertical", Set(49, 3), 3,
         [](PrivateDevmode &d) { d.dmPublic.dmDuplex = DMDUP_VERTICAL; d.dmPublic.dmFields |= DM_DUPLEX; }},
        {"duplex: off", Set(49, 0), 0,
         [](PrivateDevmode &d) { d.dmPublic.dmDuplex = 0; d.dmPublic.dmFields &= ~DM_DUPLEX; },
         [](PrivateDevmode &d) { d.dmPublic.dmDuplex = 2; d.dmPublic.dmFields = DM_DUPLEX | DM_COPIES; }},
        {"duplex: 4 refused", Set(49, 4), -1},
        // Collation only while the DEVMODE has the field.
        {"collate: on", Set(50, 1), 1, [](PrivateDevmode &d) { d.dmPublic.dmCollate = 1; },
         [](PrivateDevmode &d) { d.dmPublic.dmFields = DM_COLLATE; }},
        {"collate: 2 refused", Set(50, 2), -1, nullptr, [](PrivateDevmode &d) { d.dmPublic.dmFields = DM_COLLATE; }},
        {"collate: without the field", Set(50, 1), 0},
        {"ICM method: 2", Set(53, 2), 1, [](PrivateDevmode &d) { d.dmPublic.dmICMMethod = 2; }},
        {"ICM method: 3 refused", Set(53, 3), 0},
        {"ICM intent: 4", Set(54, 4), 1, [](PrivateDevmode &d) { d.dmPublic.dmICMIntent = 4; }},
        {"ICM intent: 5 refused", Set(54, 5), 0},
    });
}

TEST_F(DdiKeyword, LayoutKeepsTheBitsBesideIt)
{
    Run({
        {"pages per sheet: 9 keeps the border", Set(43, 9), 1, [](PrivateDevmode &d) { d.bNup = 0xC9; },
         [](PrivateDevmode &d) { d.bNup = 0xC1; }},
        {"pages per sheet: 3 refused", Set(43, 3), 0},
        // Not one of the 16-bit keywords: the high bits are not dropped.
        {"pages per sheet: 0x10004 refused", Set(43, 0x10004), 0},
        {"page border: any non-zero", Set(44, 5), 1, [](PrivateDevmode &d) { d.bNup = 0x82; },
         [](PrivateDevmode &d) { d.bNup = 0x02; }},
        {"start corner: 3", Set(91, 3), 1, [](PrivateDevmode &d) { d.dwFlags = 0x31; },
         [](PrivateDevmode &d) { d.dwFlags = 0x01; }},
        {"start corner: 4 refused", Set(91, 4), 0},
        {"advance: 1", Set(92, 1), 1, [](PrivateDevmode &d) { d.dwFlags = DMF_SUBPAGE_ADVANCE; }},
        {"advance: 2 refused", Set(92, 2), 0},
        {"left N-up margin: low 16 bits", Set(86, 0x12345), 1, [](PrivateDevmode &d) { d.wNupLeft = 0x2345; }},
        {"centre N-up margin", Set(90, 77), 1, [](PrivateDevmode &d) { d.wNupCentre = 77; }},
        {"destination paper 1 is bit 7", Set(93, 1), 1, [](PrivateDevmode &d) { d.dwFlags = 0x80; }},
        {"destination paper 2 is bit 6", Set(93, 2), 1, [](PrivateDevmode &d) { d.dwFlags = 0x40; },
         [](PrivateDevmode &d) { d.dwFlags = 0xC0; }},
        {"destination paper: 4 refused", Set(93, 4), 0},
        {"output paper size: low byte", Set(94, 0x1FF), 1, [](PrivateDevmode &d) { d.iOutputPaper = 0xFF; }},
        {"zoom on", Set(95, 9), 1, [](PrivateDevmode &d) { d.dwFlags = DMF_ZOOM; }},
        {"zoom percent: low 16 bits", Set(96, 0x10064), 1, [](PrivateDevmode &d) { d.wZoom = 100; }},
        {"zoom placement A: 9", Set(209, 9), 1, [](PrivateDevmode &d) { d.bZoomPlaceA = 9; }},
        {"zoom placement B: 3", Set(210, 3), 1, [](PrivateDevmode &d) { d.bZoomPlaceB = 3; }},
        {"zoom placement: 10 refused", Set(209, 10), 0},
        {"sheet insertion", Set(103, 1), 1, [](PrivateDevmode &d) { d.dwFlags = DMF_SHEET_INSERT; }},
        {"poster", Set(184, 1), 1, [](PrivateDevmode &d) { d.dwFlags = DMF_POSTER; }},
        {"poster off", Set(184, 0), 1, [](PrivateDevmode &d) { d.dwFlags = 0; },
         [](PrivateDevmode &d) { d.dwFlags = DMF_POSTER; }},
        // Overlaps and creep give the stored value back as a signed 16-bit number.
        {"horizontal overlap: 0xFFFF is -1", Set(203, 0xFFFF), -1, [](PrivateDevmode &d) { d.sPosterOverlapX = -1; }},
        {"vertical overlap", Set(204, 40), 40, [](PrivateDevmode &d) { d.sPosterOverlapY = 40; }},
        {"tile selections: any value back", Set(205, 0x12345678), 0x12345678,
         [](PrivateDevmode &d) { d.dwPosterTiles = 0x12345678; }},
        {"creep: 0x18000", Set(206, 0x18000), -32768, [](PrivateDevmode &d) { d.sCreep = -32768; }},
        {"centring: 1", Set(207, 1), 1, [](PrivateDevmode &d) { d.sCentering = 1; }},
        {"centring: 2 refused", Set(207, 2), 0},
        {"full bleed", Set(201, 1), 1, [](PrivateDevmode &d) { d.dwFlags = DMF_FULL_BLEED; }},
        {"preview", Set(202, 1), 1, [](PrivateDevmode &d) { d.dwFlags = DMF_PREVIEW; }},
        {"perfect pad", Set(208, 1), 1, [](PrivateDevmode &d) { d.dwFlags = DMF_PERFECT_PAD; }},
        {"centre gutter", Set(212, 300), 1, [](PrivateDevmode &d) { d.wCentreGutter = 300; }},
        {"image shift", Set(213, 1), 1, [](PrivateDevmode &d) { d.dwFlags = DMF_IMAGE_SHIFT; }},
        {"image shift alignment", Set(214, 1), 1, [](PrivateDevmode &d) { d.dwFlags = DMF_IMAGE_SHIFT_ALIGN; }},
        {"image shift dimension 1", Set(215, -5), 1, [](PrivateDevmode &d) { d.asImageShift[0] = -5; }},
        {"image shift dimension 4", Set(218, 0x10007), 1, [](PrivateDevmode &d) { d.asImageShift[3] = 7; }},
        // Layout bits give the new byte or word; a value is merged into its field, the bits
        // that do not fit dropped.
        {"auto rotate", Set(220, 1), 0x41, [](PrivateDevmode &d) { d.bLayout = 0x41; },
         [](PrivateDevmode &d) { d.bLayout = 0x40; }},
        {"best fit: 3 sets the bit", Set(223, 3), 0x08, [](PrivateDevmode &d) { d.bLayout = 0x08; }},
        {"best fit: 2 clears it", Set(223, 2), 0x00, [](PrivateDevmode &d) { d.bLayout = 0; },
         [](PrivateDevmode &d) { d.bLayout = 0x08; }},
        {"layout orientation", Set(224, 3), 0xC1, [](PrivateDevmode &d) { d.bLayout = 0xC1; },
         [](PrivateDevmode &d) { d.bLayout = 0x01; }},
        {"sub-page binding", Set(225, 1), 3, [](PrivateDevmode &d) { d.wSubPageOptions = 3; },
         [](PrivateDevmode &d) { d.wSubPageOptions = 2; }},
        {"scale down to fit", Set(258, 1), 2, [](PrivateDevmode &d) { d.wSubPageOptions = 2; }},
    });
}

TEST_F(DdiKeyword, BookletsCoversAndBinding)
{
    Run({
        {"booklet mode 10 keeps the high byte", Set(45, 10), 1, [](PrivateDevmode &d) { d.wBooklet = 0x3F0A; },
         [](PrivateDevmode &d) { d.wBooklet = 0x3F00; }},
        {"booklet mode 11 refused", Set(45, 11), 0},
        {"booklet paper: low 16 bits", Set(46, 0x1FFFF), 1, [](PrivateDevmode &d) { d.sBookletPaperId = -1; }},
        {"front cover on", Set(97, 1), 1, [](PrivateDevmode &d) { d.wFrontCover = 0x1000; }},
        {"front cover: 2 refused", Set(97, 2), 0},
        // Four trays: the source keeps the printing and cover bits.
        {"front cover source: last tray", Set(98, 3), 1, [](PrivateDevmode &d) { d.wFrontCover = 0xFF03; },
         [](PrivateDevmode &d) { d.wFrontCover = 0xFF00; }},
        {"front cover source: past the trays", Set(98, 4), 0},
        {"front cover source: negative", Set(98, -1), 0},
        {"front cover source: no configuration", Set(98, 0), 0, nullptr, NoConfig},
        {"front cover printing 5 keeps the rest", Set(99, 5), 1, [](PrivateDevmode &d) { d.wFrontCover = 0xFDFF; },
         [](PrivateDevmode &d) { d.wFrontCover = 0xF8FF; }},
        {"front cover printing 6 refused", Set(99, 6), 0, nullptr, [](PrivateDevmode &d) { d.wFrontCover = 0xF8FF; }},
        {"back cover on", Set(100, 1), 1, [](PrivateDevmode &d) { d.wBackCover = 0x1000; }},
        {"back cover source", Set(101, 2), 1, [](PrivateDevmode &d) { d.wBackCover = 2; }},
        {"back cover printing", Set(102, 1), 1, [](PrivateDevmode &d) { d.wBackCover = 0x0100; }},
        // The size mode's middle values trade places.
        {"cover size mode 1 is code 2", Set(226, 1), 1, [](PrivateDevmode &d) { d.dwFrontCoverSize = 0xAB02; },
         [](PrivateDevmode &d) { d.dwFrontCoverSize = 0xAB07; }},
        {"cover size mode 2 is code 1", Set(226, 2), 1, [](PrivateDevmode &d) { d.dwFrontCoverSize = 1; }},
        {"cover size mode 4 refused", Set(226, 4), 0},
        {"cover size selection merged", Set(227, 0x1AB), 1, [](PrivateDevmode &d) { d.dwFrontCoverSize = 0xAB02; },
         [](PrivateDevmode &d) { d.dwFrontCoverSize = 0x0002; }},
        {"content input mode 1", Set(252, 1), 1, [](PrivateDevmode &d) { d.wContentInput = 0x0003; },
         [](PrivateDevmode &d) { d.wContentInput = 0x0001; }},
        {"content input mode 2 refused", Set(252, 2), 0},
        {"spine width", Set(253, -7), 1, [](PrivateDevmode &d) { d.lSpineWidth = -7; }},
        {"binder cover location: 3 sets it", Set(254, 3), 1, [](PrivateDevmode &d) { d.wBinder = 1; }},
        {"binding edge: 2 clears it", Set(255, 2), 1, [](PrivateDevmode &d) { d.wBinder = 0x4; },
         [](PrivateDevmode &d) { d.wBinder = 0x6; }},
        {"cover alignment", Set(256, 1), 1, [](PrivateDevmode &d) { d.wBinder = 4; }},
        {"private duplex", Set(257, 1), 1, [](PrivateDevmode &d) { d.wPrivDuplex = 1; }},
        {"interleave tray: last", Set(211, 3), 1, [](PrivateDevmode &d) { d.iInterleaveTray = 3; }},
        {"interleave tray: past the trays", Set(211, 4), 0},
        {"first sheet: last tray", Set(76, 3), 1, [](PrivateDevmode &d) { d.iFirstSheetTray = 3; }},
        {"first sheet: past the trays", Set(76, 4), 0},
        {"first sheet: negative", Set(76, -1), 0},
        {"first sheet: no configuration", Set(76, 0), 0, nullptr, NoConfig},
        {"paper source control 1", Set(77, 1), 1, [](PrivateDevmode &d) { d.bPaperSourceCtl = 1; }},
        {"paper source control 2 refused", Set(77, 2), 0},
        {"bundle size: low byte", Set(199, 0x1FF), 1, [](PrivateDevmode &d) { d.bBundleSize = 0xFF; }},
        {"watermark first page: the byte back", Set(73, 0x102), 2, [](PrivateDevmode &d) { d.bWatermarkFirstOnly = 2; }},
        {"watermark: low 16 bits back", Set(74, 0x10003), 3, [](PrivateDevmode &d) { d.iWatermark = 3; }},
        {"no watermark clears the large bit", Set(74, 0), 0,
         [](PrivateDevmode &d) { d.iWatermark = 0; d.dwFlags = 0; },
         [](PrivateDevmode &d) { d.iWatermark = 4; d.dwFlags = DMF_LARGE_WATERMARK; }},
    });
}

void Colour(PrivateDevmode &d)
{
    d.wEmulation = 0x8004;
}

TEST_F(DdiKeyword, OutputEmulationAndHalftoning)
{
    Run({
        {"emulation 6 keeps the renderer bit", Set(48, 6), 1, [](PrivateDevmode &d) { d.wEmulation = 0xC004; },
         [](PrivateDevmode &d) { d.wEmulation = 0x4000; }},
        {"emulation 10", Set(48, 10), 1, [](PrivateDevmode &d) { d.wEmulation = 0x8010; }},
        {"emulation 11 refused", Set(48, 11), 0},
        {"emulation 0 refused", Set(48, 0), 0},
        {"output caps 1 keeps text clipping", Set(52, 1), 1, [](PrivateDevmode &d) { d.bOutputFlags = 0x06; },
         [](PrivateDevmode &d) { d.bOutputFlags = 0x05; }},
        {"output caps 3", Set(52, 3), 1, [](PrivateDevmode &d) { d.bOutputFlags = 0x01; }},
        {"output caps 4: nothing, still 1", Set(52, 4), 1, nullptr, [](PrivateDevmode &d) { d.bOutputFlags = 0x03; }},
        {"text clipping", Set(71, 1), 1, [](PrivateDevmode &d) { d.bOutputFlags = DMOUT_TEXT_CLIPPING; }},
        {"halftone pattern 18", Set(23, 18), 1, [](PrivateDevmode &d) { d.lHTPatternSize = 18; }},
        {"halftone pattern 19 refused", Set(23, 19), 0},
        // The sample offers printer and driver halftoning.
        {"printer halftoning on", Set(106, 1), 1, [](PrivateDevmode &d) { d.dwFlags = DMF_MONODITHER_CUR; }},
        {"printer halftoning off", Set(106, 0), 1, [](PrivateDevmode &d) { d.dwFlags = 0; },
         [](PrivateDevmode &d) { d.dwFlags = DMF_MONODITHER_CUR; }},
        {"halftoning 2 refused", Set(106, 2), 0},
        {"halftoning without a configuration", Set(106, 1), 0, nullptr, NoConfig},
        {"job status cannot be set", Set(51, 1), 0},
        {"hide resident fonts: 2 refused", Set(85, 2), 0},
    });
}

TEST_F(DdiKeyword, ColourCorrectionByClass)
{
    Run({
        {"preset: any value", Set(40, -3), 1, [](PrivateDevmode &d) { d.lColorPreset = -3; }},
        {"gamma 4000", Set(41, 4000), 1, [](PrivateDevmode &d) { d.sGamma = 4000; }},
        {"gamma 4001 refused", Set(41, 4001), 0},
        {"gamma -1 refused", Set(41, -1), 0},
        {"mode 1", Set(165, 1), 1, [](PrivateDevmode &d) { d.sCCMode = 1; }},
        {"mode 2 refused", Set(165, 2), 0},
        // The sample lists colour maps: the correction type is refused with -1.
        {"type while colour maps are listed", Set(24, 1), -1},
        {"type without colour maps: class 0", Set(24, 7), 1, [](PrivateDevmode &d) { Rec(d, kText).bColorMap = 7; },
         NoConfig},
        {"type without colour maps: class 3", Set(166, 2), 1, [](PrivateDevmode &d) { Rec(d, kAll).bColorMap = 2; },
         NoConfig},
        {"type 8 refused", Set(26, 8), 0, nullptr, NoConfig},
        // Colour output: a rendering algorithm 0 to 4, kind 10, the kind's high bits kept.
        {"colour rendering, class 0", Set(28, 4), 1,
         [](PrivateDevmode &d) { Rec(d, kText).bRendering = 4; Rec(d, kText).wRenderKind = 0xFFFA; },
         [](PrivateDevmode &d) { Colour(d); Rec(d, kText).wRenderKind = 0xFFF5; }},
        {"colour rendering 5 refused", Set(29, 5), 0, nullptr, Colour},
        {"colour rendering, class 2 (again at 109)", Set(109, 1), 1,
         [](PrivateDevmode &d) { Rec(d, kImages).bRendering = 1; Rec(d, kImages).wRenderKind = 10; }, Colour},
        {"colour rendering, class 3 (167)", Set(167, 2), 1,
         [](PrivateDevmode &d) { Rec(d, kAll).bRendering = 2; Rec(d, kAll).wRenderKind = 10; }, Colour},
        // Monochrome output: a driver halftone of the four, kind 5.
        {"mono rendering: last halftone", Set(30, 3), 1,
         [](PrivateDevmode &d) { Rec(d, kImages).bRendering = 3; Rec(d, kImages).wRenderKind = 5; }},
        {"mono rendering: past the halftones", Set(30, 4), 0},
        {"mono rendering: no configuration", Set(30, 0), 0, nullptr, NoConfig},
        // Printer dithers by index, classes 3, 0, 1, 2; kind 6.
        {"printer dither, class 3", Set(179, 1), 1,
         [](PrivateDevmode &d) { Rec(d, kAll).bRendering = 1; Rec(d, kAll).wRenderKind = 6; }},
        {"printer dither, class 2", Set(182, 0), 1, [](PrivateDevmode &d) { Rec(d, kImages).wRenderKind = 6; }},
        {"printer dither: past the two", Set(180, 2), 0},
        {"lightness -100, class 0", Set(31, -100), 1, [](PrivateDevmode &d) { Rec(d, kText).bLightness = 0; },
         [](PrivateDevmode &d) { Rec(d, kText).bLightness = 50; }},
        {"lightness 101 refused", Set(31, 101), 0},
        {"lightness, class 3", Set(168, 100), 1, [](PrivateDevmode &d) { Rec(d, kAll).bLightness = 200; }},
        {"saturation, class 1", Set(35, 100), 1, [](PrivateDevmode &d) { Rec(d, kGraphics).bSaturation = 200; }},
        {"saturation -101 refused", Set(36, -101), 0},
        {"saturation, class 3", Set(169, 0), 1, [](PrivateDevmode &d) { Rec(d, kAll).bSaturation = 100; }},
        // Colour maps by index, classes 3, 0, 1, 2.
        {"colour map, class 3", Set(172, 1), 1, [](PrivateDevmode &d) { Rec(d, kAll).bColorMap = 1; }},
        {"colour map, class 0", Set(173, 1), 1, [](PrivateDevmode &d) { Rec(d, kText).bColorMap = 1; }},
        {"colour map, class 2", Set(175, 1), 1, [](PrivateDevmode &d) { Rec(d, kImages).bColorMap = 1; }},
        {"colour map: past the two", Set(174, 2), 0},
        {"colour map: no configuration", Set(174, 0), 0, nullptr, NoConfig},
        {"colour space into every record", Set(189, 0), 1,
         [](PrivateDevmode &d) { for (DMColorRec &r : d.aColorRec) r.bColorSpace = 0; },
         [](PrivateDevmode &d) { for (DMColorRec &r : d.aColorRec) r.bColorSpace = 9; }},
        {"colour space: past the one", Set(189, 1), 0},
    });
}

// Paper width of the custom paper in 0.1 mm for a width in 1/720 inch.
SHORT Tenths(LONG v)
{
    return (SHORT)(v * 254 / 720);
}

TEST_F(DdiKeyword, ListsAndSizesOfTheConfiguration)
{
    Run({
        {"paper A4", Set(10, 2), 1,
         [](PrivateDevmode &d) { d.dmPublic.dmPaperSize = 9; d.iPaper = 2; d.wPaperFeed = 0; },
         [](PrivateDevmode &d) { d.iPaper = 7; d.wPaperFeed = 9; }},
        {"paper past the list", Set(10, 14), 0},
        {"media type: any value", Set(17, 77), 1, [](PrivateDevmode &d) { d.iMediaType = 77; }},
        {"media type: no configuration", Set(17, 1), 0, nullptr, NoConfig},
        {"tray: last", Set(18, 3), 1, [](PrivateDevmode &d) { d.iTray = 3; d.dmPublic.dmDefaultSource = 2; }},
        {"tray: past the list", Set(18, 4), 0},
        {"output bin: any value", Set(19, 9), 1, [](PrivateDevmode &d) { d.iOutputBin = 9; }},
        {"resolution: last", Set(20, 2), 1,
         [](PrivateDevmode &d) { d.iResolution = 2; d.dmPublic.dmPrintQuality = d.dmPublic.dmYResolution = 1200; }},
        {"resolution: past the list", Set(20, 3), 0},
        // Font mappings the sample lists: 0, 1 and 3.
        {"font mapping listed", Set(42, 3), 1, [](PrivateDevmode &d) { d.bFontMapping = 3; }},
        {"font mapping not listed", Set(42, 2), 0},
        {"font mapping 5 refused", Set(42, 5), 0},
        {"font mapping by index", Set(114, 2), 1, [](PrivateDevmode &d) { d.bFontMapping = 3; }},
        {"font mapping index past the list", Set(114, 3), 0},
        {"download method", Set(47, 1), 1, [](PrivateDevmode &d) { d.bTTDownload = 1; }},
        {"download method 2", Set(47, 2), -1},
        // Custom sizes: low 16 bits, clamped to the limits, the public size following.
        {"custom width: 0x10BB8 is 3000", Set(67, 0x10BB8), 1,
         [](PrivateDevmode &d) { d.wCustomWidth = 3000; d.dmPublic.dmPaperWidth = Tenths(3000); }},
        {"custom length above the maximum", Set(68, 10081), 1,
         [](PrivateDevmode &d) { d.wCustomLength = 10080; d.dmPublic.dmPaperLength = Tenths(10080); }},
        {"custom width: no configuration", Set(67, 3000), 0, nullptr, NoConfig},
        {"print width below the minimum", Set(238, 0x10000 + 1439), 1,
         [](PrivateDevmode &d) { d.awCustWidth[1] = 1440; }},
        {"print length", Set(239, 5000), 1, [](PrivateDevmode &d) { d.awCustLength[1] = 5000; }},
        {"cover width", Set(250, 4000), 1, [](PrivateDevmode &d) { d.awCustWidth[2] = 4000; }},
        {"cover length above the maximum", Set(251, 10081), 1, [](PrivateDevmode &d) { d.awCustLength[2] = 10080; }},
    });
}

TEST_F(DdiKeyword, TrapsOnlyWithLoadBalancing)
{
    auto balanced = [](PrivateDevmode &d) { d.dwFlags = DMF_LOAD_BALANCING; };
    Run({
        {"fill traps refused without load balancing", Set(185, 1), 0},
        {"fill traps", Set(185, 1), 1, [](PrivateDevmode &d) { d.dwFlags |= DMF_FILL_TRAPS; }, balanced},
        {"raster rotation", Set(186, 1), 1, [](PrivateDevmode &d) { d.dwFlags |= DMF_RASTER_ROTATION; }, balanced},
        {"stroke traps off", Set(187, 0), 1, [](PrivateDevmode &d) { d.dwFlags = DMF_LOAD_BALANCING; },
         [](PrivateDevmode &d) { d.dwFlags = DMF_LOAD_BALANCING | DMF_STROKE_TRAPS; }},
        {"traps: 2 refused", Set(185, 2), 0, nullptr, balanced},
        {"fill traps read 0 without load balancing", Get(185), 0, nullptr,
         [](PrivateDevmode &d) { d.dwFlags = DMF_FILL_TRAPS; }},
        {"fill traps read with load balancing", Get(185), 1, nullptr,
         [](PrivateDevmode &d) { d.dwFlags = DMF_FILL_TRAPS | DMF_LOAD_BALANCING; }},
        {"load balancing", Get(188), 1, nullptr, balanced},
    });
}

// A device record for the job getters: page 7, sheet landscape, layout duplex horizontal.
BYTE gRecord;
LONG gNupMode;
BOOL ReadRecord(const void *p, DDIDEVREC *r)
{
    if (p != &gRecord)
        return FALSE;
    *r = DDIDEVREC{7, gNupMode, DMORIENT_LANDSCAPE, DMDUP_HORIZONTAL};
    return TRUE;
}

TEST_F(DdiKeyword, WhatTheGettersRead)
{
    PFNDDIDEVREC old = DDISetDeviceRecordReader(ReadRecord);
    auto record = [](LONG nup) {
        return [nup](PrivateDevmode &d) {
            gNupMode = nup;
            d.pDevice = &gRecord;
            d.dmPublic.dmOrientation = DMORIENT_PORTRAIT;
            d.dmPublic.dmDuplex = DMDUP_VERTICAL;
        };
    };
    Run({
        {"fixed 27", Get(27), 1},
        {"fixed 171", Get(171), 0x20007},
        {"session", Get(9), 0x1234, nullptr, [](PrivateDevmode &d) { d.hSession = (HANDLE)0x1234; }},
        {"paper index", Get(10), 3, nullptr, [](PrivateDevmode &d) { d.iPaper = 3; }},
        // The current paper (A4, portrait); a configuration getter fails without one.
        {"paper width", Get(11), 5953, nullptr, [](PrivateDevmode &d) { d.iPaper = 2; d.dmPublic.dmOrientation = 1; }},
        {"printable length", Get(14), 8179, nullptr, [](PrivateDevmode &d) { d.iPaper = 2; d.dmPublic.dmOrientation = 1; }},
        {"top offset", Get(16), 120, nullptr, [](PrivateDevmode &d) { d.iPaper = 2; d.dmPublic.dmOrientation = 1; }},
        {"paper width without a configuration", Get(11), -1, nullptr, NoConfig},
        {"copies", Get(21), 3, nullptr, [](PrivateDevmode &d) { d.dmPublic.dmCopies = 3; }},
        {"orientation", Get(22), 3, nullptr,
         [](PrivateDevmode &d) { d.dmPublic.dmOrientation = 2; d.bOrientFlags = 1; }},
        {"type while colour maps are listed", Get(25), -1},
        {"type without a configuration", Get(25), 6, nullptr,
         [](PrivateDevmode &d) { NoConfig(d); Rec(d, kGraphics).bColorMap = 6; }},
        {"rendering, class 1", Get(29), 4, nullptr, [](PrivateDevmode &d) { Rec(d, kGraphics).bRendering = 4; }},
        {"lightness", Get(32), -100, nullptr, [](PrivateDevmode &d) { Rec(d, kGraphics).bLightness = 0; }},
        {"font mapping 5 reads 0", Get(42), 0, nullptr, [](PrivateDevmode &d) { d.bFontMapping = 5; }},
        {"booklet code 11 reads 9", Get(45), 9, nullptr, [](PrivateDevmode &d) { d.wBooklet = 0x0B; }},
        {"booklet code 12 reads 0", Get(45), 0, nullptr, [](PrivateDevmode &d) { d.wBooklet = 0x0C; }},
        {"booklet paper unsigned", Get(46), 0xFFFF, nullptr, [](PrivateDevmode &d) { d.sBookletPaperId = -1; }},
        {"emulation ignores the renderer bit", Get(48), 6, nullptr, [](PrivateDevmode &d) { d.wEmulation = 0xC004; }},
        {"unknown emulation reads 11", Get(48), 11, nullptr, [](PrivateDevmode &d) { d.wEmulation = 0x0003; }},
        {"stored duplex 9 reads 0", Get(49), 0, nullptr, [](PrivateDevmode &d) { d.dmPublic.dmDuplex = 9; }},
        {"stored duplex 2 reads 3", Get(49), 3, nullptr, [](PrivateDevmode &d) { d.dmPublic.dmDuplex = 2; }},
        {"output caps of bit 0", Get(52), 3, nullptr, [](PrivateDevmode &d) { d.bOutputFlags = 0x05; }},
        {"ICM method 3 reads 0", Get(53), 0, nullptr, [](PrivateDevmode &d) { d.dmPublic.dmICMMethod = 3; }},
        {"current page without a record", Get(55), 1},
        {"custom paper selected", Get(56), 1, nullptr, [](PrivateDevmode &d) { d.dmPublic.dmPaperSize = 256; }},
        {"minimum custom width", Get(57), 2160},
        {"bottom margin", Get(66), 120},
        {"bottom margin with full bleed", Get(66), 0, nullptr, [](PrivateDevmode &d) { d.dwFlags = DMF_FULL_BLEED; }},
        {"custom limits without a configuration", Get(57), -1, nullptr, NoConfig},
        {"language without a configuration", Get(69), 9, nullptr, NoConfig},
        {"measurement units without a configuration", Get(70), -1, nullptr, NoConfig},
        {"printer handle", Get(72), 0x4321, nullptr, [](PrivateDevmode &d) { d.hPrinter = (HANDLE)0x4321; }},
        {"paper source control 7 reads -1", Get(77), -1, nullptr, [](PrivateDevmode &d) { d.bPaperSourceCtl = 7; }},
        {"custom paper index", Get(78), 11},
        {"driver build", Get(82), 2088, nullptr, [](PrivateDevmode &d) { d.wDrvBuild = 2088; }},
        {"Apply in the printer folder", Get(84), 1, nullptr, [](PrivateDevmode &d) { d.dwFlags = DMF_APPLY_FOLDER; }},
        {"Apply in applications", Get(83), 0, nullptr, [](PrivateDevmode &d) { d.dwFlags = DMF_APPLY_FOLDER; }},
        {"hide fonts without a configuration", Get(85), -1, nullptr, NoConfig},
        {"cover printing without the cover bit", Get(99), 3, nullptr, [](PrivateDevmode &d) { d.wFrontCover = 0x1300; }},
        {"cover printing with bit 11 reads 0", Get(102), 0, nullptr, [](PrivateDevmode &d) { d.wBackCover = 0x0900; }},
        {"dither options: printer and driver", Get(104), 2},
        {"dither default: the driver's", Get(105), 0},
        {"resolution y of the current", Get(113), 600, nullptr, [](PrivateDevmode &d) { d.iResolution = 1; }},
        {"font mapping as its index", Get(114), 2, nullptr, [](PrivateDevmode &d) { d.bFontMapping = 3; }},
        {"reverse stacking of the rear bin", Get(115), 1, nullptr, [](PrivateDevmode &d) { d.iOutputBin = 1; }},
        {"job duplex without a record", Get(117), -1},
        {"job orientation without a record", Get(118), -1},
        {"job orientation, N-up off", Get(118), 0, nullptr, record(-1)},
        {"job orientation, N-up on", Get(118), 1, nullptr, record(4)},
        {"job duplex, N-up off", Get(117), 3, nullptr, record(-1)},
        {"job duplex, N-up on", Get(117), 2, nullptr, record(4)},
        {"current page of the record", Get(55), 7, nullptr, record(4)},
        {"a record the reader does not know", Get(117), -1, nullptr,
         [](PrivateDevmode &d) { d.pDevice = &d; }},
        {"colour map, class 0 (173)", Get(173), 1, nullptr, [](PrivateDevmode &d) { Rec(d, kText).bColorMap = 1; }},
        {"colour map without a configuration", Get(172), -1, nullptr, NoConfig},
        {"first grayscale map", Get(176), 0},
        {"printer dither, class 3 (179)", Get(179), 1, nullptr, [](PrivateDevmode &d) { Rec(d, kAll).bRendering = 1; }},
        {"colour space of class 3", Get(189), 0, nullptr, [](PrivateDevmode &d) { Rec(d, kText).bColorSpace = 5; }},
        {"watermark opaque", Get(190), 1},
        {"reserved", Get(198), 0},
        {"overlap signed", Get(203), -2, nullptr, [](PrivateDevmode &d) { d.sPosterOverlapX = -2; }},
        {"centring 3 reads -1", Get(207), -1, nullptr, [](PrivateDevmode &d) { d.sCentering = 3; }},
        {"zoom placement 10 reads -1", Get(210), -1, nullptr, [](PrivateDevmode &d) { d.bZoomPlaceB = 10; }},
        {"image shift dimension 3", Get(217), -9, nullptr, [](PrivateDevmode &d) { d.asImageShift[2] = -9; }},
        {"layout orientation", Get(224), 2, nullptr, [](PrivateDevmode &d) { d.bLayout = 0x80; }},
        {"cover size code 5 reads 0", Get(226), 0, nullptr, [](PrivateDevmode &d) { d.dwFrontCoverSize = 5; }},
        {"cover size code 1 reads 2", Get(226), 2, nullptr, [](PrivateDevmode &d) { d.dwFrontCoverSize = 1; }},
        {"minimum print width", Get(228), 1440},
        {"cover bottom margin", Get(249), 180},
        {"print width", Get(238), 5760, nullptr, [](PrivateDevmode &d) { d.awCustWidth[1] = 5760; }},
        {"content input", Get(252), 1, nullptr, [](PrivateDevmode &d) { d.wContentInput = 2; }},
        {"scale down to fit", Get(258), 1, nullptr, [](PrivateDevmode &d) { d.wSubPageOptions = 2; }},
    });
    DDISetDeviceRecordReader(old);
}

TEST_F(DdiKeyword, KeywordsWithoutAGetterOrSetter)
{
    // Unlisted numbers, string keywords and the list of driver halftones.
    for (LONG kw : {-1, 0, 8, 37, 38, 39, 75, 79, 110, 119, 164, 177, 178, 183, 200, 219, 259, 0x10015}) {
        const std::string n = "keyword " + std::to_string(kw);
        Run({{n + " get", Get(kw), -1}, {n + " set", Set(kw, 1), 0}});
    }
    // Read-only keywords have no setter.
    for (LONG kw : {9, 11, 27, 55, 56, 57, 69, 72, 80, 104, 117, 171, 176, 188, 228, 249})
        Run({{"set read-only keyword " + std::to_string(kw), Set(kw, 1), 0}});
    EXPECT_EQ(DDIGetKeywordNumOptions(dm_, 110), 4);
}

TEST_F(DdiKeyword, TheMarkerIsCheckedOnGetOnly)
{
    auto other = [](PrivateDevmode &d) { d.wCustDataOffset = 600; };
    Run({
        {"27 with another marker", Get(27), -1, nullptr, other},
        {"171 with another marker", Get(171), -1, nullptr, other},
        {"copies with another marker", Get(21), -1, nullptr, other},
        {"set with another marker", Set(21, 4), 1, [](PrivateDevmode &d) { d.dmPublic.dmCopies = 4; }, other},
    });
    EXPECT_EQ(DDIGetDWord(nullptr, 27), -1);
    EXPECT_EQ(DDISetDWord(nullptr, 21, 1), 0);
}

// A public DEVMODE without the driver's part, exactly as long as it claims: nothing past it
// may be read or written.
TEST_F(DdiKeyword, DevmodesShorterThanTheDriversAreRefused)
{
    for (size_t cb : {(size_t)220, (size_t)300, (size_t)687}) {
        std::vector<BYTE> image = DmBuilder().Image();
        DmSetTotal(image, cb);
        std::vector<BYTE> before = image;
        PrivateDevmode *d = DmView(image);
        const std::string n = std::to_string(cb) + " bytes";
        for (LONG kw : {21, 27, 253, 258})
            EXPECT_EQ(DDIGetDWord(d, kw), -1) << n << ", keyword " << kw;
        for (LONG kw : {21, 253, 258})
            EXPECT_EQ(DDISetDWord(d, kw, 1), 0) << n << ", keyword " << kw;
        WCHAR buf[64];
        LONG cch = 64;
        EXPECT_FALSE(DDIGetString(d, 4, buf, &cch)) << n;
        EXPECT_FALSE(DDISetDialogResult(d, 0)) << n;
        EXPECT_EQ(image, before) << n;
    }
}

// Called directly, the accessors refuse a NULL DEVMODE: setters 0 (-1 for duplex and the
// download method), getters a neutral value, and the job getters -1.
TEST_F(DdiKeyword, AccessorsOfNoDevmode)
{
    const struct {
        const char *name;
        LONG got, want;
    } rows[] = {
        {"copies", DDISetCopies(nullptr, 1), 0},
        {"orientation", DDISetPageOrient(nullptr, 0), 0},
        {"duplex", DDISetDuplexMode(nullptr, 1), -1},
        {"collate", DDISetCollateMode(nullptr, 1), 0},
        {"download method", DDISetTTDownloadMethod(nullptr, 1), -1},
        {"pages per sheet", DDISetPagesPerSheet(nullptr, 2), 0},
        {"overlap", DDISetPosterHorzOverlap(nullptr, 5), 0},
        {"tiles", DDISetPosterTileSelections(nullptr, 5), 0},
        {"cover source", DDISetFrontCoverSource(nullptr, 0), 0},
        {"lightness", DDISetCCLightness(nullptr, 0, 0), 0},
        {"correction type", DDISetCCType(nullptr, 0, 0), 0},
        {"emulation", DDISetEmulation(nullptr, 1), 0},
        {"output caps", DDISetOutputCaps(nullptr, 1), 0},
        {"get copies", DDIGetCopies(nullptr), 0},
        {"get emulation", DDIGetEmulation(nullptr), 0},
        {"get rendering", DDIGetCCRendAlg(nullptr, 0), -1},
        {"get lightness", DDIGetCCLightness(nullptr, 0), 0},
        {"get job orientation", DDIGetJobOrient(nullptr), -1},
        {"get current page", DDIGetCurrentPage(nullptr), 1},
    };
    for (const auto &r : rows)
        EXPECT_EQ(r.got, r.want) << r.name;
}

} // namespace
