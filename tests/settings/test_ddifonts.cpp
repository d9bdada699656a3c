// Font mappings and TrueType download methods of the settings accessors: the DEVMODE's values
// read back, and set by value or by list entry against the sample's lists, the German model's
// (AutoMatchHost listed, outlines only) and a description without either list.
#include "settings/ddifonts.h"
#include "tests/settings/test_ddisupport.h"

namespace {

class DdiFonts : public DdiTest {};

std::function<LONG(PrivateDevmode *)> Map(LONG v)
{
    return [v](PrivateDevmode *d) { return (LONG)DDISetFontMapping(d, v); };
}

std::function<LONG(PrivateDevmode *)> MapAt(LONG i)
{
    return [i](PrivateDevmode *d) { return (LONG)DDISetFontMappingByIndex(d, i); };
}

std::function<LONG(PrivateDevmode *)> Method(LONG v)
{
    return [v](PrivateDevmode *d) { return DDISetTTDownloadMethod(d, v); };
}

std::function<void(PrivateDevmode &)> Mapping(BYTE b)
{
    return [b](PrivateDevmode &d) { d.bFontMapping = b; };
}

std::function<void(PrivateDevmode &)> Download(BYTE b)
{
    return [b](PrivateDevmode &d) { d.bTTDownload = b; };
}

// A DEVMODE holding a font mapping and a download method no list offers.
void Marked(PrivateDevmode &d)
{
    d.bFontMapping = 9;
    d.bTTDownload = 9;
}

void NoCfg(PrivateDevmode &d)
{
    Marked(d);
    d.hCfg = nullptr;
}

TEST_F(DdiFonts, SampleListsAutoMatchRomForceHostAndUserSub)
{
    Run({
        {"AutoMatchROM, listed first", Map(0), 1, Mapping(0), Marked},
        {"UserSub, listed last", Map(3), 1, Mapping(3), Marked},
        {"ForceROM, not listed", Map(2), 0, nullptr, Marked},
        {"Suppress, not listed", Map(4), 0, nullptr, Marked},
        {"AutoMatchHost is never set by value", Map(5), 0, nullptr, Marked},
        {"negative", Map(-1), 0, nullptr, Marked},
        {"without a configuration", Map(0), 0, nullptr, NoCfg},
        {"first entry", MapAt(0), 1, Mapping(0), Marked},
        {"last entry", MapAt(2), 1, Mapping(3), Marked},
        {"one past the entries", MapAt(3), 0, nullptr, Marked},
        {"before the entries", MapAt(-1), 0, nullptr, Marked},
        {"entry without a configuration", MapAt(0), 0, nullptr, NoCfg},
        {"index of UserSub", DDIGetFontMappingIndex, 2, nullptr, Mapping(3)},
        {"index of a mapping not listed", DDIGetFontMappingIndex, -1, nullptr, Mapping(2)},
        {"index without a configuration", DDIGetFontMappingIndex, -1, nullptr, NoCfg},
        {"mapping read back", DDIGetFontMapping, 4, nullptr, Mapping(4)},
        {"AutoMatchHost reads as 0", DDIGetFontMapping, 0, nullptr, Mapping(5)},
        {"a stored 200 reads as 0", DDIGetFontMapping, 0, nullptr, Mapping(200)},
        {"mapping needs no configuration", DDIGetFontMapping, 3, nullptr,
         [](PrivateDevmode &d) { d.bFontMapping = 3; d.hCfg = nullptr; }},
        {"outline, listed", Method(1), 1, Download(1), Marked},
        {"bitmap, listed", Method(0), 1, Download(0), Marked},
        {"a method of 2", Method(2), -1, nullptr, Marked},
        {"a method of -1", Method(-1), -1, nullptr, Marked},
        {"method without a configuration", Method(1), 0, nullptr, NoCfg},
        {"method read back", DDIGetTTDownloadMethod, 9, nullptr, Marked},
        {"mapping of no DEVMODE", [](PrivateDevmode *) { return DDIGetFontMapping(nullptr); }, -1},
        {"index of no DEVMODE", [](PrivateDevmode *) { return DDIGetFontMappingIndex(nullptr); }, -1},
        {"method of no DEVMODE", [](PrivateDevmode *) { return DDIGetTTDownloadMethod(nullptr); }, -1},
        {"method set on no DEVMODE", [](PrivateDevmode *) { return DDISetTTDownloadMethod(nullptr, 1); }, -1},
    });
}

TEST_F(DdiFonts, GermanModelListsAutoMatchHostAndOutlinesOnly)
{
    ASSERT_TRUE(Load(DDITEST_GERMAN));
    Run({
        {"Suppress, listed", Map(4), 1, Mapping(4), Marked},
        {"AutoMatchHost listed, still refused by value", Map(5), 0, nullptr, Marked},
        {"ForceHost, not listed", Map(1), 0, nullptr, Marked},
        {"AutoMatchHost by its entry", MapAt(2), 1, Mapping(5), Marked},
        {"index of AutoMatchHost", DDIGetFontMappingIndex, 2, nullptr, Mapping(5)},
        {"bitmap, not listed", Method(0), 0, nullptr, Marked},
        {"outline, listed", Method(1), 1, Download(1), Marked},
    });
}

TEST_F(DdiFonts, WithoutListsAnyMappingUpToSuppressAndEitherMethod)
{
    ASSERT_TRUE(Load(DDITEST_MINIMAL));
    Run({
        {"ForceROM", Map(2), 1, Mapping(2), Marked},
        {"Suppress", Map(4), 1, Mapping(4), Marked},
        {"AutoMatchHost", Map(5), 0, nullptr, Marked},
        {"no entry to choose", MapAt(0), 0, nullptr, Marked},
        {"no index", DDIGetFontMappingIndex, -1, nullptr, Mapping(0)},
        {"bitmap", Method(0), 1, Download(0), Marked},
        {"outline", Method(1), 1, Download(1), Marked},
        {"a method of 2", Method(2), -1, nullptr, Marked},
    });
}

}  // namespace
