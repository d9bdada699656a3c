// The printer description keywords: the table and the handlers of the scalar, flag, text
// and option-list statements. Papers are in pddpaper, halftones in pdd_ht, statements with
// tables of values in pddopts.
//
// Every handler takes its tokens in the order the statement gives them, finds or adds its
// entry as soon as it has the entry's name (the entry stays when a later step fails), and
// returns 1 for a missing token or a value outside its legal set.
#include "settings/pddparse.h"
#include "settings/drvlib.h"
#include "settings/pdd_ht.h"
#include "settings/pddopts.h"
#include "settings/pddpaper.h"
#include "settings/pddread.h"
#include "settings/pddread2.h"

#include <string.h>

int PDD_NameIndex(const char *pszName, const char *const *ppszNames, int cNames)
{
    if (!pszName)
        return -1;
    for (int i = 0; i < cNames; i++)
        if (!lstrcmpiA(pszName, ppszNames[i]))
            return i;
    return -1;
}

PDDITEM *PDD_AddNamed(char *pszName, PDDLIST *pl, int *pCode)
{
    PDDITEM *e = pszName ? GetOrAddListEntry(pszName, &pl->pHead, &pl->count) : nullptr;
    if (!e)
        *pCode = pszName ? PDD_AddError() : PDDERR_STATEMENT;
    return e;
}

PDDPAPER *PDD_AddPaper(PDDDATA *pdd, char *pszName, int *pOrient, int *pCode)
{
    PDDPAPER *p = pszName ? GetOrAddPaperEntry(pdd, pszName, pOrient) : nullptr;
    if (!p)
        *pCode = pszName ? PDD_AddError() : PDDERR_STATEMENT;
    return p;
}

char *PDD_CleanValue(PDDDATA *pdd)
{
    return PDD_TokCleanE(&pdd->tok);
}

int PDD_SetValue(PDDDATA *pdd, TXT *pt)
{
    char *v = PDD_CleanValue(pdd);
    if (!v)
        return PDDERR_STATEMENT;
    txtcpy(pt, v);
    return 0;
}

// ---- flag switches

static BOOL SameWord(const char *a, const char *b, BOOL fExact)
{
    return fExact ? !strcmp(a, b) : !lstrcmpiA(a, b);
}

// A flag switch: "True" (any case) sets the bit, anything else clears it, and a word other
// than "False" is reported. With fExact: "Driver" (exact case) sets the bit, and a word other
// than "Printer" is reported.
template <DWORD bit, BOOL fExact = FALSE> static int KeySwitch(PDDDATA *pdd, const char *)
{
    char *v = PDD_Next(pdd, PDD_W);
    if (!v)
        return PDDERR_STATEMENT;
    if (SameWord(v, fExact ? "Driver" : "True", fExact)) {
        pdd->flags |= bit;
        return 0;
    }
    pdd->flags &= ~bit;
    return SameWord(v, fExact ? "Printer" : "False", fExact) ? 0 : PDDERR_STATEMENT;
}

// FillTraps:, RasterRotation:, StrokeTraps:: the work done by the driver or by the printer.
template <DWORD bit> static int KeyLoadBalance(PDDDATA *pdd, const char *)
{
    char *v = CleanupArgumentString(PDD_Next(pdd, PDD_W));
    if (v && !lstrcmpiA(v, "Driver"))
        pdd->flags |= bit | PDDF_LOADBALANCE;
    else if (v && !lstrcmpiA(v, "Printer")) {
        pdd->flags |= PDDF_LOADBALANCE;
        pdd->flags &= ~bit;
    } else
        return PDDERR_STATEMENT;
    return 0;
}

static int KeyColorDevice(PDDDATA *pdd, const char *)
{
    char *v = PDD_Next(pdd, PDD_W);
    if (!v)
        return PDDERR_STATEMENT;
    pdd->colorDevice = lstrcmpiA(v, "True") ? 1 : 3;
    return pdd->colorDevice == 3 || !lstrcmpiA(v, "False") ? 0 : PDDERR_STATEMENT;
}

static int KeyLandscapeOrientation(PDDDATA *pdd, const char *)
{
    static const char *const names[] = {"Minus90", "Plus90", "Any"};
    int i = PDD_NameIndex(PDD_Next(pdd, PDD_W), names, 3);
    if (i < 0)
        return PDDERR_STATEMENT;
    if (i == 0)
        pdd->flags |= PDDF_LANDMINUS90;
    else
        pdd->flags &= ~PDDF_LANDMINUS90;
    return 0;
}

// ---- texts and numbers

// A word (t(W)) into a text field.
template <TXT PDDDATA::*field> static int KeyWord(PDDDATA *pdd, const char *)
{
    char *v = PDD_Next(pdd, PDD_W);
    if (!v)
        return PDDERR_STATEMENT;
    txtcpy(&(pdd->*field), v);
    return 0;
}

// A quoted text (t(Q)) into a text field; a quote left open is refused.
template <TXT PDDDATA::*field> static int KeyQuoted(PDDDATA *pdd, const char *)
{
    char *v = PDD_Next(pdd, PDD_Q);
    if (!v || !PDD_TokQuoteClosed(&pdd->tok))
        return PDDERR_STATEMENT;
    txtcpy(&(pdd->*field), v);
    return 0;
}

static int KeyInsertSheetKey(PDDDATA *pdd, const char *) { return PDD_SetValue(pdd, &pdd->insertionKey); }

static int KeyDefaultFontPitch(PDDDATA *pdd, const char *)
{
    LONG v;
    if (!PDD_ParseInt(PDD_Next(pdd, PDD_W), &v) || v < 0 || v > 255)
        return PDDERR_STATEMENT;   // the pitch is one byte
    pdd->fontPitch = (BYTE)v;
    return 0;
}

static int KeyNumPrinterFonts(PDDDATA *pdd, const char *)
{
    LONG v;
    if (PDD_ParseInt(PDD_Next(pdd, PDD_W), &v) &&
        (v == 0 || v == 4 || v == 12 || v == 45 || v == 80)) {
        pdd->numPrinterFonts = v;
        return 0;
    }
    pdd->numPrinterFonts = 45;
    return PDDERR_STATEMENT;
}

static int KeyDefaultWMarkFontType(PDDDATA *pdd, const char *)
{
    LONG v;
    if (PDD_ParseInt(PDD_Next(pdd, PDD_W), &v) && (v == 0 || v == 1)) {
        pdd->wmarkFontType = v;
        return 0;
    }
    pdd->wmarkFontType = -1;
    return PDDERR_STATEMENT;
}

static int KeyThroughput(PDDDATA *pdd, const char *)
{
    LONG v;
    if (!PDD_ParseInt(CleanupArgumentString(PDD_Next(pdd, PDD_W)), &v))
        return PDDERR_STATEMENT;
    pdd->throughput = v;
    return 0;
}

static int KeyOrientation(PDDDATA *pdd, const char *)
{
    char *option = PDD_Next(pdd, PDD_C);
    if (!option || !PDD_Next(pdd, PDD_Q) || !pdd->tok.fClosed)
        return PDDERR_STATEMENT;
    char *text = PDD_Next(pdd, PDD_Q);
    if (!text || !pdd->tok.fClosed)
        return PDDERR_STATEMENT;
    TXT *dst = lstrcmpiA(option, "Portrait") ? &pdd->landscapeText : &pdd->portraitText;
    // The first \n written in the text is a line feed, and the text ends with it.
    char *esc = strstr(text, "\\n");
    if (esc) {
        esc[0] = '\n';
        txtset(dst, text, (int)(esc - text) + 1);
    } else
        txtcpy(dst, text);
    return 0;
}

char *PDD_IncludeName(PDDTOK *pTok)
{
    char *q = PDD_Tok(pTok, PDD_Q);
    if (!q || !PDD_TokQuoteClosed(pTok))
        return nullptr;
    PDDTOK sub;
    PDD_TokInit(&sub, q);
    return PDD_Tok(&sub, PDD_I);
}

static int KeyInclude(PDDDATA *pdd, const char *)
{
    char *name = PDD_IncludeName(&pdd->tok);
    return name ? PDD_IncludeFile(pdd, name) : PDDERR_STATEMENT;
}

// ---- option lists

// The default of a list: "unknown" (any case) is ignored, any other name is found or added.
template <PDDLIST PDDDATA::*list> static int KeyDefaultItem(PDDDATA *pdd, const char *)
{
    char *name = PDD_Next(pdd, PDD_W);
    if (!name)
        return PDDERR_STATEMENT;
    if (!lstrcmpiA(name, "unknown"))
        return 0;
    int code;
    PDDITEM *e = PDD_AddNamed(name, &(pdd->*list), &code);
    if (!e)
        return code;
    (pdd->*list).pDefault = e;
    return 0;
}

// ColorMap, ColorSpace: name and value.
template <PDDLIST PDDDATA::*list> static int KeyNamedValue(PDDDATA *pdd, const char *)
{
    int code;
    PDDITEM *e = PDD_AddNamed(CleanupArgumentString(PDD_Next(pdd, PDD_C)), &(pdd->*list), &code);
    return e ? PDD_SetValue(pdd, &e->value) : code;
}

// DefaultColorMap:, DefaultColorSpace:: the entry found or added becomes the default.
template <PDDLIST PDDDATA::*list> static int KeyDefaultNamed(PDDDATA *pdd, const char *)
{
    int code;
    PDDITEM *e = PDD_AddNamed(CleanupArgumentString(PDD_Next(pdd, PDD_C)), &(pdd->*list), &code);
    if (!e)
        return code;
    (pdd->*list).pDefault = e;
    return 0;
}

static const char *const kFontMappings[] = {"AutoMatchROM", "ForceHost", "ForceROM",
                                            "UserSub",      "Suppress",  "AutoMatchHost"};
static const char *const kDownloadMethods[] = {"Outline", "Bitmap"};

// FontMapping:, DownloadMethod: (fDefault: their Default statements): the entry is found or
// added; a name outside the legal set is reported (the entry stays) and never the default.
template <PDDLIST PDDDATA::*list, const char *const *names, int cNames, BOOL fDefault>
static int KeyLegalItem(PDDDATA *pdd, const char *)
{
    int code;
    PDDITEM *e = PDD_AddNamed(CleanupArgumentString(PDD_Next(pdd, PDD_C)), &(pdd->*list), &code);
    if (!e)
        return code;
    if (PDD_NameIndex(e->name.text, names, cNames) < 0)
        return PDDERR_STATEMENT;
    if (fDefault)
        (pdd->*list).pDefault = e;
    return 0;
}

static int KeyEnvironment(PDDDATA *pdd, const char *)
{
    char *name = PDD_Next(pdd, PDD_C);
    if (!name)
        return PDDERR_STATEMENT;
    PDDENV *e = GetOrAddEnvironmentEntry(name, &pdd->environment.pHead, &pdd->environment.count);
    return e ? PDD_SetValue(pdd, &e->value) : PDD_AddError();
}

static int KeyGrayscaleMap(PDDDATA *pdd, const char *)
{
    char *name = CleanupArgumentString(PDD_Next(pdd, PDD_C));
    PDDITEM *e = name ? FindListEntry(pdd->colorMaps.pHead, name) : nullptr;
    if (!e)
        return PDDERR_STATEMENT;
    if (!e->pExtra) {
        WORD *mark = (WORD *)DRVLIB_AllocBlock(sizeof(WORD));
        if (!mark)
            return PDDERR_MEMORY;
        *mark = 1;
        e->pExtra = mark;
    }
    return 0;
}

static int KeyInputSlot(PDDDATA *pdd, const char *)
{
    int code;
    PDDITEM *e = PDD_AddNamed(PDD_Next(pdd, PDD_C), &pdd->inputSlots, &code);
    if (!e)
        return code;
    char *value = PDD_Next(pdd, PDD_W);
    if (value)
        txtcpy(&e->value, value);
    return 0;
}

static int KeyOutputBin(PDDDATA *pdd, const char *)
{
    int code;
    PDDITEM *e = PDD_AddNamed(PDD_Next(pdd, PDD_C), &pdd->outputBins, &code);
    if (!e)
        return code;
    char *value = PDD_Next(pdd, PDD_W);
    if (!value)
        return PDDERR_STATEMENT;
    txtcpy(&e->value, value);
    return 0;
}

static int KeyMediaType(PDDDATA *pdd, const char *)
{
    int code;
    PDDITEM *e = PDD_AddNamed(PDD_Next(pdd, PDD_C), &pdd->media, &code);
    if (!e)
        return code;
    PDD_Next(pdd, PDD_W);
    char *value = PDD_Next(pdd, PDD_Q);
    // A code that is only the line's end (the quoted code went to the skipped word) is none.
    if (!value || !PDD_TokQuoteClosed(&pdd->tok) || !strcspn(value, "\r\n"))
        return PDDERR_STATEMENT;
    txtcpy(&e->value, value);
    return 0;
}

// The flag word of an output bin, made when first needed; NULL when no memory.
static DWORD *BinFlags(PDDITEM *e)
{
    if (!e->pExtra)
        e->pExtra = DRVLIB_AllocBlock(sizeof(DWORD));
    return (DWORD *)e->pExtra;
}

static int KeyPageStackOrder(PDDDATA *pdd, const char *)
{
    char *name = PDD_Next(pdd, PDD_C);
    int code;
    PDDITEM *e = PDD_AddNamed(name ? StripLeadingSpaces(name) : nullptr, &pdd->outputBins, &code);
    if (!e)
        return code;
    static const char *const names[] = {"Normal", "Reverse"};
    int i = PDD_NameIndex(PDD_Next(pdd, PDD_W), names, 2);
    if (i < 0)
        return PDDERR_STATEMENT;
    if (i == 1) {
        DWORD *pf = BinFlags(e);
        if (!pf)
            return PDDERR_MEMORY;
        *pf |= PDD_BIN_REVERSE;
    }
    return 0;
}

static int KeyStapleDirection(PDDDATA *pdd, const char *)
{
    char *name = PDD_Next(pdd, PDD_C);
    int code;
    PDDITEM *e = PDD_AddNamed(name ? StripLeadingSpaces(name) : nullptr, &pdd->outputBins, &code);
    if (!e)
        return code;
    static const char *const names[] = {"FromTop", "FromBottom"};
    char *dir = PDD_Next(pdd, PDD_W);
    int i = PDD_NameIndex(dir ? StripTrailingSpaces(dir) : nullptr, names, 2);
    if (i < 0)
        return PDDERR_STATEMENT;
    if (i == 1) {
        DWORD *pf = BinFlags(e);
        if (!pf)
            return PDDERR_MEMORY;
        *pf |= PDD_BIN_STAPLEBOTTOM;
    }
    pdd->flags |= PDDF_STAPLE;
    return 0;
}

static int KeyInsertSheetCode(PDDDATA *pdd, const char *)
{
    int code;
    PDDITEM *e = PDD_AddNamed(PDD_Next(pdd, PDD_C), &pdd->insertTypes, &code);
    if (!e)
        return code;
    BOOL known = FALSE;
    for (const auto &t : PDD_InsertTypes)
        known |= !lstrcmpiA(e->name.text, t[0]);
    return known ? PDD_SetValue(pdd, &e->value) : PDDERR_STATEMENT;
}

// The dpi of a resolution name: "600dpi" 600 by 600, "600x1200dpi" 600 by 1200. FALSE when
// the name has no 'd' or 'x' with a number before it (and after an 'x'), or a value is
// outside 1 to 32767 (the range of the DEVMODE's print quality field).
static BOOL ResolutionDpi(const char *pszName, LONG *px, LONG *py)
{
    char name[PDD_LINESIZE];
    lstrcpynA(name, pszName, (int)sizeof name);
    TransString(name);
    char *p = strpbrk(name, "dx");
    if (!p)
        return FALSE;
    char sep = *p;
    *p = 0;
    if (!PDD_ParseInt(name, px))
        return FALSE;
    *py = *px;
    if (sep == 'x' && !PDD_ParseInt(p + 1, py))
        return FALSE;
    return *px >= 1 && *px <= 32767 && *py >= 1 && *py <= 32767;
}

static int KeyResolution(PDDDATA *pdd, const char *)
{
    char *name = PDD_Next(pdd, PDD_C);
    LONG x, y;
    if (!name || !ResolutionDpi(name, &x, &y))
        return PDDERR_STATEMENT;
    PDDITEM *e = GetOrAddResEntry(name, &pdd->resolutions.pHead, &pdd->resolutions.count);
    if (!e)
        return PDD_AddError();
    e->xdpi = x;
    e->ydpi = y;
    if (!PDD_Next(pdd, PDD_Q))
        return 0;
    char *code = PDD_Next(pdd, PDD_Q);
    if (!code)
        return 0;
    if (!pdd->tok.fClosed)
        return PDDERR_STATEMENT;
    txtcpy(&e->value, code);
    return 0;
}

static int KeyDefaultResolution(PDDDATA *pdd, const char *)
{
    char *name = PDD_Next(pdd, PDD_W);
    if (!name)
        return PDDERR_STATEMENT;
    if (!lstrcmpiA(name, "unknown"))
        return 0;
    LONG x, y;
    if (!ResolutionDpi(name, &x, &y))
        return PDDERR_STATEMENT;
    PDDITEM *e = GetOrAddResEntry(name, &pdd->resolutions.pHead, &pdd->resolutions.count);
    if (!e)
        return PDD_AddError();
    e->xdpi = x;
    e->ydpi = y;
    pdd->resolutions.pDefault = e;
    return 0;
}

// ---- the table

// Byte order of two keywords, for the check that the table is sorted.
static constexpr int KeyOrder(const char *a, const char *b)
{
    while (*a && *a == *b) {
        a++;
        b++;
    }
    return (unsigned char)*a - (unsigned char)*b;
}

extern constexpr PDDKEY PDDKeyTable[] = {
    {1, "ADSRenderer:", KeyWord<&PDDDATA::adsRenderer>},
    {1, "ApplyButtonInApps:", KeySwitch<PDDF_APPLYINAPPS>},
    {1, "ApplyButtonInPrinters:", KeySwitch<PDDF_APPLYINPRINTERS>},
    {1, "Collate:", KeySwitch<PDDF_COLLATE>},
    {1, "ColorDevice:", KeyColorDevice},
    {1, "ColorMap", KeyNamedValue<&PDDDATA::colorMaps>},
    {1, "ColorSpace", KeyNamedValue<&PDDDATA::colorSpaces>},
    {1, "CustomCoverMargins:", PDDKey_CustomMargins},
    {1, "CustomCoverSize", PDDKey_CustomSize},
    {1, "CustomDriverDither", PDDKey_CustomDriverDither},
    {1, "CustomPageAlias:", PDDKey_CustomPageAlias},
    {1, "CustomPageMargins:", PDDKey_CustomMargins},
    {1, "CustomPageSize", PDDKey_CustomSize},
    {1, "CustomPrintMargins:", PDDKey_CustomMargins},
    {1, "CustomPrintSize", PDDKey_CustomSize},
    {1, "DefaultColorMap:", KeyDefaultNamed<&PDDDATA::colorMaps>},
    {1, "DefaultColorSpace:", KeyDefaultNamed<&PDDDATA::colorSpaces>},
    {1, "DefaultCustomCoverSize:", PDDKey_DefaultCustomSize},
    {1, "DefaultCustomPageSize:", PDDKey_DefaultCustomSize},
    {1, "DefaultCustomPrintSize:", PDDKey_DefaultCustomSize},
    {1, "DefaultDithering:", PDDKey_DefaultDithering},
    {1, "DefaultDownloadMethod:",
     KeyLegalItem<&PDDDATA::downloadMethods, kDownloadMethods, 2, TRUE>},
    {1, "DefaultDriverDither:", PDDKey_DefaultDriverDither},
    {1, "DefaultFontMapping:", KeyLegalItem<&PDDDATA::fontMappings, kFontMappings, 6, TRUE>},
    {1, "DefaultFontPitch:", KeyDefaultFontPitch},
    {1, "DefaultInputSlot:", KeyDefaultItem<&PDDDATA::inputSlots>},
    {1, "DefaultMediaType:", KeyDefaultItem<&PDDDATA::media>},
    {1, "DefaultOutputBin:", KeyDefaultItem<&PDDDATA::outputBins>},
    {1, "DefaultPageSize:", PDDKey_DefaultPageSize},
    {1, "DefaultPrinterDither:", PDDKey_DefaultPrinterDither},
    {1, "DefaultResolution:", KeyDefaultResolution},
    {1, "DefaultWMarkFontType:", KeyDefaultWMarkFontType},
    {1, "Dithering:", PDDKey_Dithering},
    {1, "DownloadMethod:", KeyLegalItem<&PDDDATA::downloadMethods, kDownloadMethods, 2, FALSE>},
    {1, "DriverDither:", PDDKey_DriverDither},
    {1, "DuplexDevice:", KeySwitch<PDDF_DUPLEX>},
    {1, "EnableTextClipping:", KeySwitch<PDDF_TEXTCLIPPING>},
    {1, "Environment", KeyEnvironment},
    {1, "FileVersion:", KeyQuoted<&PDDDATA::version>},
    {1, "FillTraps:", KeyLoadBalance<PDDF_DRIVERFILLTRAPS>},
    {1, "FontMapping:", KeyLegalItem<&PDDDATA::fontMappings, kFontMappings, 6, FALSE>},
    {1, "FullBleed:", KeySwitch<PDDF_FULLBLEED>},
    {1, "GeneralOptions", PDDKey_GeneralOptions},
    {1, "GrayscaleMap:", KeyGrayscaleMap},
    {1, "HideROMFonts:", KeySwitch<PDDF_HIDEROMFONTS>},
    {1, "ImageableArea", PDDKey_ImageableArea},
    {1, "Include:", KeyInclude},
    {1, "InputSlot", KeyInputSlot},
    {1, "InsertSheetCode", KeyInsertSheetCode},
    {1, "InsertSheetKey:", KeyInsertSheetKey},
    {1, "LandscapeOrientation:", KeyLandscapeOrientation},
    {1, "LanguageLevel:", PDDKey_LanguageLevel},
    {1, "LanguageVersion:", PDDKey_LanguageVersion},
    {1, "LayoutOptions", PDDKey_LayoutOptions},
    {1, "LockPaperBindmrgns:", KeySwitch<PDDF_LOCKBINDMARGINS>},
    {1, "LockPaperBooklet:", KeySwitch<PDDF_LOCKBOOKLET>},
    {1, "LockPaperFittosize:", KeySwitch<PDDF_LOCKFITTOSIZE>},
    {1, "LockPaperNUP:", KeySwitch<PDDF_LOCKNUP>},
    {1, "LockPaperZoom:", KeySwitch<PDDF_LOCKZOOM>},
    {1, "MediaType", KeyMediaType},
    {1, "NumPrinterFonts:", KeyNumPrinterFonts},
    {1, "OneUpBinderOptions", PDDKey_OneUpBinderOptions},
    {1, "Orientation", KeyOrientation},
    {1, "OutputBin", KeyOutputBin},
    {1, "PagePixels", PDDKey_PagePixels},
    {1, "PageSize", PDDKey_PageSize},
    {1, "PageStackOrder", KeyPageStackOrder},
    {1, "PaperDimension", PDDKey_PaperDimension},
    {1, "PaperFeed", PDDKey_PaperFeed},
    {1, "PlugIn:", KeyWord<&PDDDATA::plugIn>},
    {1, "Preview:", KeySwitch<PDDF_PREVIEW>},
    {1, "PrinterDither", PDDKey_PrinterDither},
    {1, "PrinterLanguage:", PDDKey_PrinterLanguage},
    {1, "Product:", KeyQuoted<&PDDDATA::product>},
    {1, "RasterRotation:", KeyLoadBalance<PDDF_DRIVERRASTERROT>},
    {1, "Resolution", KeyResolution},
    {1, "RestrictClientSettings:", KeySwitch<PDDF_RESTRICTCLIENT>},
    {1, "ScalingDevice:", KeySwitch<PDDF_DRIVERSCALING, TRUE>},
    {1, "StapleDevice:", KeySwitch<PDDF_STAPLE>},
    {1, "StapleDirection", KeyStapleDirection},
    {1, "StrokeTraps:", KeyLoadBalance<PDDF_DRIVERSTROKETRAPS>},
    {1, "Throughput:", KeyThroughput},
    {1, "TranslationDevice:", KeySwitch<PDDF_DRIVERTRANSLATION, TRUE>},
};
extern constexpr LONG PDD_cKeys = sizeof PDDKeyTable / sizeof PDDKeyTable[0];

static constexpr bool KeysSorted()
{
    for (LONG i = 1; i < PDD_cKeys; i++)
        if (KeyOrder(PDDKeyTable[i - 1].pszKeyword, PDDKeyTable[i].pszKeyword) >= 0)
            return false;
    return true;
}
static_assert(PDD_cKeys == 83, "the description has 83 keywords");
static_assert(KeysSorted(), "the keyword table must be sorted in byte order");
