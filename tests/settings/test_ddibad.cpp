// Every settings accessor that needs the configuration, given none it can use: no DEVMODE, a
// handle of 0, another live configuration block that is not the module's, and the module's
// block unlockable, too small or freed. Each gives its failure value, leaves the DEVMODE and
// any buffer untouched, and releases every lock it took.
#include "settings/ddicolor.h"
#include "settings/ddicustom.h"
#include "settings/ddiflags.h"
#include "settings/ddifonts.h"
#include "settings/ddilists.h"
#include "settings/ddinames.h"
#include "settings/ddipaper.h"
#include "settings/ddisect.h"
#include "tests/settings/test_ddisupport.h"

namespace {

class DdiBadInput : public DdiTest {};

typedef LONG (*PFNTEXT)(PrivateDevmode *, LPWSTR, LONG);
typedef LONG (*PFNNAME)(PrivateDevmode *, LPWSTR, LONG, LONG);
typedef LONG (*PFNONE)(PrivateDevmode *);

struct Accessor {
    std::string name;
    std::function<LONG(PrivateDevmode *)> call;
    LONG fail;
};

// A text accessor called with a buffer of its own: -999 when it wrote into it.
std::function<LONG(PrivateDevmode *)> Txt(std::function<LONG(PrivateDevmode *, LPWSTR, LONG)> f)
{
    return [f](PrivateDevmode *d) {
        WCHAR b[16];
        for (WCHAR &c : b)
            c = u'x';
        LONG n = f(d, b, 16);
        for (WCHAR c : b)
            if (c != u'x')
                return (LONG)-999;
        return n;
    };
}

std::function<LONG(PrivateDevmode *)> Nm(PFNNAME f)
{
    return Txt([f](PrivateDevmode *d, LPWSTR b, LONG c) { return f(d, b, c, 0); });
}

// Outputs that must stay untouched: -999 when one was written.
template <size_t N> LONG Untouched(const LONG (&v)[N], LONG result)
{
    for (LONG x : v)
        if (x != -7)
            return -999;
    return result;
}

std::vector<Accessor> Accessors()
{
    std::vector<Accessor> a = {
        {"entry count", [](PrivateDevmode *d) { return SECTINFO_GetEntryCount(d, 0); }, 0},
        {"default entry", [](PrivateDevmode *d) { return SECTINFO_GetDefaultEntry(d, 0); }, -1},
        {"word", [](PrivateDevmode *d) { return SECTINFO_GetWord(d, 0, CFGSECT_PAPER_ID); }, 0},
        {"text", Txt([](PrivateDevmode *d, LPWSTR b, LONG c) { return SECTINFO_GetString(d, b, c, 0, 0); }), 0},
        {"ANSI text",
         Txt([](PrivateDevmode *d, LPWSTR b, LONG c) { return SECTINFO_GetStringA2W(d, b, c, 0, CFGSECT_MODEL); }), 0},
        {"raw entry",
         [](PrivateDevmode *d) {
             LONG v[2] = {-7, -7};
             return Untouched(v, DDI_GetCfgSectDataByIndex(d, CFGSECT_RES_VALUE, 0, v, 8));
         },
         0},
        {"paper dimensions",
         [](PrivateDevmode *d) {
             LONG v[7] = {-7, -7, -7, -7, -7, -7, -7};
             return Untouched(v, DDIGetPaperDimensions(d, 0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]));
         },
         0},
        {"choose a paper", [](PrivateDevmode *d) { return (LONG)DDISetPaperSize(d, 0); }, 0},
        {"resolution values",
         [](PrivateDevmode *d) {
             LONG v[2] = {-7, -7};
             return Untouched(v, DDIGetResolutionValues(d, 0, &v[0], &v[1]));
         },
         0},
        {"bin stacking", [](PrivateDevmode *d) { return DDIGetPaperDestStacking(d, 0); }, 0},
        {"bin staple direction", [](PrivateDevmode *d) { return DDIGetPaperDestStapleDir(d, 0); }, 0},
        {"choose a tray", [](PrivateDevmode *d) { return (LONG)DDISetPaperSource(d, 0); }, 0},
        {"choose a resolution", [](PrivateDevmode *d) { return (LONG)DDISetResIndex(d, 0); }, 0},
        {"store a media type", [](PrivateDevmode *d) { return (LONG)DDISetMediaType(d, 1); }, 0},
        {"store an output bin", [](PrivateDevmode *d) { return (LONG)DDISetPaperDest(d, 1); }, 0},
        {"font mapping index", DDIGetFontMappingIndex, -1},
        {"set a font mapping", [](PrivateDevmode *d) { return (LONG)DDISetFontMapping(d, 0); }, 0},
        {"set a font mapping entry", [](PrivateDevmode *d) { return (LONG)DDISetFontMappingByIndex(d, 0); }, 0},
        {"first grayscale map", DDIGetGrayscaleColorMapIndex, -1},
        {"custom limits",
         [](PrivateDevmode *d) {
             LONG v[10] = {-7, -7, -7, -7, -7, -7, -7, -7, -7, -7};
             return Untouched(v, DDIGetCustomPageLimits(d, 0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                                                        &v[6], &v[7], &v[8], &v[9]));
         },
         0},
        {"custom paper entry", DDIGetCustomPaperIdx, -1},
        {"set the custom size", [](PrivateDevmode *d) { return (LONG)DDISetCustomPageSize(d, 3000, 4000); }, 0},
        {"set a print size", [](PrivateDevmode *d) { return (LONG)DDISetCustomPrintSize(d, 1, 3000, 4000); }, 0},
        {"set a cover size", [](PrivateDevmode *d) { return (LONG)DDISetCustomCoverSize(d, 2, 3000, 4000); }, 0},
        {"measurement units", DDIGetMeasUnits, 0},
        {"hidden fonts", DDIGetHideROMFontsFlag, 0},
        {"hide the fonts", [](PrivateDevmode *d) { return (LONG)DDISetHideROMFontsFlag(d, 1); }, 0},
        {"halftoning default", DDIGetMonoDitherDefault, 0},
        {"halftoning options", DDIGetMonoDitherOptions, 0},
        {"language", DDIGetLangVersion, 9},
        {"plug-in name", Txt(DDIGetPlugInName), 0},
        {"configuration's model", Txt(DDIGetCfgModelName), 0},
        {"description version", Txt(DDIGetPDDVersion), 0},
    };
    const struct {
        const char *name;
        PFNONE count, def;
        PFNNAME display, internal;
    } lists[] = {
        {"papers", DDIGetPaperSizeCount, DDIDefaultPaperSize, DDIGetPaperSizeName, DDIGetInternalPaperSizeName},
        {"trays", DDIGetPaperSourceCount, DDIDefaultPaperSource, DDIGetPaperSourceName, DDIGetInternalPaperSourceName},
        {"resolutions", DDIGetResolutionCount, DDIDefaultResolution, DDIGetResolutionName,
         DDIGetInternalResolutionName},
        {"media", DDIGetMediaTypeCount, DDIDefaultMediaType, DDIGetMediaTypeName, DDIGetInternalMediaTypeName},
        {"bins", DDIGetPaperDestCount, DDIDefaultPaperDest, DDIGetPaperDestName, DDIGetInternalPaperDestName},
        {"font mappings", DDIGetFontMappingCount, DDIDefaultFontMapping, DDIGetFontMappingName,
         DDIGetInternalFontMappingName},
        {"download methods", DDIGetDownloadMethodCount, DDIDefaultDownloadMethod, DDIGetDownloadMethodName,
         DDIGetInternalDownloadMethodName},
        {"halftones", DDIGetMonoHTCount, DDIDefaultMonoHT, DDIGetMonoHTName, DDIGetInternalMonoHTName},
        {"colour maps", DDIGetColorMapCount, DDIDefaultColorMap, DDIGetColorMapName, DDIGetInternalColorMapName},
        {"colour spaces", DDIGetColorSpaceCount, DDIDefaultColorSpace, DDIGetColorSpaceName,
         DDIGetInternalColorSpaceName},
    };
    for (const auto &l : lists) {
        a.push_back({std::string(l.name) + " count", l.count, 0});
        a.push_back({std::string(l.name) + " default", l.def, -1});
        a.push_back({std::string(l.name) + " display name", Nm(l.display), 0});
        a.push_back({std::string(l.name) + " option name", Nm(l.internal), 0});
    }
    return a;
}

// A DEVMODE with marks in the fields the setters write.
void Marked(PrivateDevmode &d)
{
    d.iTray = d.iPaper = d.iResolution = d.iMediaType = d.iOutputBin = 9;
    d.bFontMapping = d.bTTDownload = 9;
    d.wCustomWidth = d.wCustomLength = 9;
    d.dmPublic.dmPaperSize = 9;
}

TEST_F(DdiBadInput, NoUsableConfigurationGivesEachFailureValue)
{
    CfgBuilder b;
    HGLOBAL hForeign = b.RequiredLists().Build();  // a whole configuration, not the module's
    ASSERT_NE(hForeign, nullptr);
    HGLOBAL hFreed = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CfgInfo));
    GlobalFree(hFreed);
    HGLOBAL hUnlockable = GlobalAlloc(GMEM_MOVEABLE, 0);
    HGLOBAL hSmall = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
    ASSERT_NE(hUnlockable, nullptr);
    ASSERT_NE(hSmall, nullptr);
    const HGLOBAL hMine = ghCfg;
    struct Condition {
        const char *name;
        HGLOBAL hModule, hDevmode;  // ghCfg and the DEVMODE's handle
        bool fNoDevmode;
    } conditions[] = {
        {"no DEVMODE", hMine, hMine, true},
        {"a handle of 0", hMine, nullptr, false},
        {"another configuration's block", hMine, hForeign, false},
        {"a freed handle", hMine, hFreed, false},
        {"the module's block unlockable", hUnlockable, hUnlockable, false},
        {"the module's block too small", hSmall, hSmall, false},
        {"the module's block freed", hFreed, hFreed, false},
    };
    const std::vector<Accessor> accessors = Accessors();
    for (const Condition &c : conditions) {
        ghCfg = c.hModule;
        std::vector<DdiCase> cases;
        for (const Accessor &a : accessors) {
            auto call = a.call;
            const bool fNone = c.fNoDevmode;
            const HGLOBAL h = c.hDevmode;
            cases.push_back({a.name + ", " + c.name,
                             [call, fNone](PrivateDevmode *d) { return call(fNone ? nullptr : d); }, a.fail, nullptr,
                             [h](PrivateDevmode &d) {
                                 Marked(d);
                                 d.hCfg = h;
                             }});
        }
        Run(cases);
    }
    ghCfg = hMine;
    CfgFreeBlock(hForeign);
    GlobalFree(hUnlockable);
    GlobalFree(hSmall);
}

}  // namespace
