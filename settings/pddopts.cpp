// Printer description statements with tables of values.
#include "settings/pddopts.h"
#include "settings/pddparse.h"
#include "settings/pddread2.h"

#include <string.h>

int PDDKey_PrinterLanguage(PDDDATA *pdd, const char *)
{
    static const char *const names[] = {"pcl5", "pcl6", "pclxl", "gdi", "ps"};
    static const LONG codes[] = {PDD_LANG_PCL5, PDD_LANG_PCL6, PDD_LANG_PCL6, PDD_LANG_GDI,
                                 PDD_LANG_PS};
    int i = PDD_NameIndex(PDD_Next(pdd, PDD_W), names, 5);
    if (i < 0)
        return PDDERR_STATEMENT;
    pdd->language = codes[i];
    return 0;
}

struct LEVEL {
    const char *pszName;
    LONG code;
};

// The level names of one printer language, and the code any other name gives (-1: the
// level stays as it was).
struct LEVELS {
    LONG language;
    const LEVEL *pLevels;
    int cLevels;
    LONG otherCode;
};

static const LEVEL kPcl5[] = {{"5c", 0x8001}, {"5ec", 0x8002}};
static const LEVEL kPcl6[] = {{"6c", 0x8004},    {"xlc", 0x8004},   {"xlc20", 0x8004},
                              {"xlc21", 0xA004}, {"xlc30", 0x9004}, {"xl21", 0x2004},
                              {"xl30", 0x1004}};
static const LEVEL kGdi[] = {{"1x1", 8}, {"3x1", 0x8008}, {"1x8", 0x8008}, {"3x8", 0x8008},
                             {"1x24", 0x8008}};
static const LEVEL kPs[] = {{"ps3c", 0x8010}, {"ps3", 16}};
static const LEVELS kLevels[] = {
    {PDD_LANG_PCL5, kPcl5, 2, 2},
    {PDD_LANG_PCL6, kPcl6, 7, 4},
    {PDD_LANG_GDI, kGdi, 5, -1},
    {PDD_LANG_PS, kPs, 2, -1},
};

int PDDKey_LanguageLevel(PDDDATA *pdd, const char *)
{
    char *name = PDD_Next(pdd, PDD_W);
    if (!name)
        return PDDERR_STATEMENT;
    for (const LEVELS &l : kLevels) {
        if (l.language != pdd->language)
            continue;
        for (int i = 0; i < l.cLevels; i++)
            if (!lstrcmpiA(name, l.pLevels[i].pszName)) {
                pdd->level = l.pLevels[i].code;
                return 0;
            }
        // An unknown level name still takes the language's plain level where it has one,
        // and is reported.
        if (l.otherCode >= 0)
            pdd->level = l.otherCode;
        return PDDERR_STATEMENT;
    }
    return PDDERR_STATEMENT;   // no printer language given before
}

// LangTable: name, localised, Windows primary language id; sorted for a binary search.
struct LANGROW {
    const char *pszName;
    BYTE localised;
    BYTE id;
};

static const LANGROW LangTable[13] = {
    {"Czech", 1, 5},      {"Danish", 1, 6},   {"Dutch", 1, 19},     {"English", 0, 9},
    {"Finnish", 1, 11},   {"French", 1, 12},  {"German", 1, 7},     {"Italian", 1, 16},
    {"Norwegian", 1, 20}, {"Portuguese", 1, 22}, {"Russian", 1, 25}, {"Spanish", 1, 10},
    {"Swedish", 1, 29},
};

int PDDKey_LanguageVersion(PDDDATA *pdd, const char *)
{
    char *name = PDD_Next(pdd, PDD_W);
    if (!name)
        return PDDERR_STATEMENT;
    int lo = 0, hi = 12;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = lstrcmpiA(name, LangTable[mid].pszName);
        if (!c) {
            pdd->languageId = LangTable[mid].id;
            pdd->localised = LangTable[mid].localised;
            if (pdd->localised)
                pdd->flags |= PDDF_LOCALISED;
            else
                pdd->flags &= ~PDDF_LOCALISED;
            return 0;
        }
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return PDDERR_STATEMENT;
}

// A sub-option's name, its values and the word it sets.
struct SUBOPTION {
    const char *pszName;
    const char *const *ppszValues;   // value i stands for i
    int cValues;
    int iWord;
};

static const char *const kFalseTrue[] = {"FALSE", "TRUE"};
static const char *const kOrient[] = {"DOC", "PORT", "LAND"};
static const char *const kFirstLast[] = {"FIRST", "LAST"};
static const char *const kEdge[] = {"LEADING", "TRAILING"};

static const SUBOPTION kLayout[] = {
    {"SubpgBinding", kFalseTrue, 2, 0},   {"Use270Rot", kFalseTrue, 2, 1},
    {"AutoRotate", kFalseTrue, 2, 2},     {"LockOrient", kFalseTrue, 2, 3},
    {"UseBestFit", kFalseTrue, 2, 4},     {"ScaleDownToFit", kFalseTrue, 2, 5},
    {"LayoutOrient", kOrient, 3, 6},
};
static const SUBOPTION kBinder[] = {
    {"CoverLocation", kFirstLast, 2, 0},
    {"BindingEdge", kEdge, 2, 1},
    {"CoverAlignment", kEdge, 2, 2},
};
static const SUBOPTION kGeneral[] = {{"PrivateDuplex", kFalseTrue, 2, 0}};

// SetLegalValue: the sub-option (translation cut off) and its value (SetINT) into a word.
static int SetLegalValue(PDDDATA *pdd, const SUBOPTION *pOpts, int cOpts, LONG *pWords)
{
    char *sub = PDD_Next(pdd, PDD_C);
    if (!sub)
        return PDDERR_STATEMENT;
    sub = StripLeadingSpaces(sub);
    TransString(sub);
    char *value = PDD_CleanValue(pdd);
    if (!value)
        return PDDERR_STATEMENT;
    for (int i = 0; i < cOpts; i++) {
        if (lstrcmpiA(sub, pOpts[i].pszName))
            continue;
        int v = PDD_NameIndex(value, pOpts[i].ppszValues, pOpts[i].cValues);
        if (v < 0)
            return PDDERR_STATEMENT;
        pWords[pOpts[i].iWord] = v;
        return 0;
    }
    return PDDERR_STATEMENT;
}

int PDDKey_LayoutOptions(PDDDATA *pdd, const char *)
{
    return SetLegalValue(pdd, kLayout, 7, pdd->layout);
}

int PDDKey_OneUpBinderOptions(PDDDATA *pdd, const char *)
{
    return SetLegalValue(pdd, kBinder, 3, pdd->binder);
}

int PDDKey_GeneralOptions(PDDDATA *pdd, const char *)
{
    return SetLegalValue(pdd, kGeneral, 1, &pdd->general);
}
