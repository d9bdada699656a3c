// The option lists of the keyword interface (DDIGetKeywordNumOptions and its companions,
// settings/ddiexport.h), over the list accessors of the configuration: which keywords choose
// from a list, and where each list's count, default and names come from.
#include "settings/cfginfo.h"
#include "settings/ddicolor.h"
#include "settings/ddiexport.h"
#include "settings/ddifonts.h"
#include "settings/ddilists.h"
#include "settings/ddipaper.h"
#include "settings/ddisect.h"
#include "settings/ddistring.h"
#include "settings/devmode.h"

namespace {

typedef LONG (*PFNCOUNT)(PrivateDevmode *);
typedef LONG (*PFNNAME)(PrivateDevmode *, LPWSTR, LONG, LONG);

// The printer dithers have no list accessors of their own: their names are those of their
// display section (the internal name too), falling back to their option names.
LONG PrnDitherCount(PrivateDevmode *pdm)
{
    return SECTINFO_GetEntryCount(pdm, CFGSECT_PRNDITHER_DISPLAY);
}
LONG PrnDitherDefault(PrivateDevmode *pdm)
{
    return SECTINFO_GetDefaultEntry(pdm, CFGSECT_PRNDITHER_DISPLAY);
}
LONG PrnDitherDisplay(PrivateDevmode *pdm, LPWSTR psz, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, psz, cch, i, CFGSECT_PRNDITHER_DISPLAY);
}
LONG PrnDitherName(PrivateDevmode *pdm, LPWSTR psz, LONG cch, LONG i)
{
    return SECTINFO_GetString(pdm, psz, cch, i, CFGSECT_PRNDITHER_NAME);
}

struct OptionList {
    LONG first, last;  // the keywords that choose from it
    PFNCOUNT count, def;
    PFNNAME internal, display;
    PFNNAME fallback;  // for an empty display name; NULL: none
};

const OptionList kOptionLists[] = {
    {10, 10, DDIGetPaperSizeCount, DDIDefaultPaperSize, DDIGetInternalPaperSizeName, DDIGetPaperSizeName,
     DDIGetInternalPaperSizeName},
    {17, 17, DDIGetMediaTypeCount, DDIDefaultMediaType, DDIGetInternalMediaTypeName, DDIGetMediaTypeName,
     DDIGetInternalMediaTypeName},
    {18, 18, DDIGetPaperSourceCount, DDIDefaultPaperSource, DDIGetInternalPaperSourceName,
     DDIGetPaperSourceName, DDIGetInternalPaperSourceName},
    {19, 19, DDIGetPaperDestCount, DDIDefaultPaperDest, DDIGetInternalPaperDestName, DDIGetPaperDestName,
     DDIGetInternalPaperDestName},
    {20, 20, DDIGetResolutionCount, DDIDefaultResolution, DDIGetInternalResolutionName, DDIGetResolutionName,
     DDIGetInternalResolutionName},
    {47, 47, DDIGetDownloadMethodCount, DDIDefaultDownloadMethod, DDIGetInternalDownloadMethodName,
     DDIGetDownloadMethodName, DDIGetInternalDownloadMethodName},
    {110, 110, DDIGetMonoHTCount, DDIDefaultMonoHT, DDIGetInternalMonoHTName, DDIGetMonoHTName,
     DDIGetInternalMonoHTName},
    {114, 114, DDIGetFontMappingCount, DDIDefaultFontMapping, DDIGetInternalFontMappingName,
     DDIGetFontMappingName, DDIGetInternalFontMappingName},
    {172, 175, DDIGetColorMapCount, DDIDefaultColorMap, DDIGetInternalColorMapName, DDIGetColorMapName, nullptr},
    {179, 182, PrnDitherCount, PrnDitherDefault, PrnDitherDisplay, PrnDitherDisplay, PrnDitherName},
    {189, 189, DDIGetColorSpaceCount, DDIDefaultColorSpace, DDIGetInternalColorSpaceName,
     DDIGetColorSpaceName, nullptr},
};

const OptionList *List(LONG keyword)
{
    for (const OptionList &l : kOptionLists)
        if (keyword >= l.first && keyword <= l.last)
            return &l;
    return nullptr;
}

// The keyword's list when the DEVMODE has a configuration to read it from.
const OptionList *ListOf(PrivateDevmode *pdm, LONG keyword)
{
    const OptionList *l = List(keyword);
    return l && DDI_HasConfig(pdm) ? l : nullptr;
}

BOOL OptionName(PrivateDevmode *pdm, LONG keyword, LONG i, LPWSTR pszBuffer, LONG *pcch, BOOL fDisplay)
{
    const OptionList *l = ListOf(pdm, keyword);
    LONG cch = 0;
    if (!l || !DDI_StringCapacity(pszBuffer, pcch, &cch))
        return FALSE;
    LONG n = (fDisplay ? l->display : l->internal)(pdm, pszBuffer, cch, i);
    if (n <= 0 && fDisplay && l->fallback)
        n = l->fallback(pdm, pszBuffer, cch, i);
    return DDI_StringResult(pszBuffer, cch, n, pcch);
}

} // namespace

LONG WINAPI DDIGetKeywordNumOptions(PrivateDevmode *pdm, LONG keyword)
{
    const OptionList *l = ListOf(pdm, keyword);
    return l ? l->count(pdm) : -1;
}

LONG WINAPI DDIGetKeywordDefaultOption(PrivateDevmode *pdm, LONG keyword)
{
    const OptionList *l = ListOf(pdm, keyword);
    return l ? l->def(pdm) : -1;
}

BOOL WINAPI DDIGetKeywordOptionString(PrivateDevmode *pdm, LONG keyword, LONG i, LPWSTR pszBuffer, LONG *pcch)
{
    return OptionName(pdm, keyword, i, pszBuffer, pcch, FALSE);
}

BOOL WINAPI DDIGetKeywordOptionTranslation(PrivateDevmode *pdm, LONG keyword, LONG i, LPWSTR pszBuffer,
                                           LONG *pcch)
{
    return OptionName(pdm, keyword, i, pszBuffer, pcch, TRUE);
}
