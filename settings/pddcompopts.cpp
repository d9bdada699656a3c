// Head fields of the compiled configuration that the description's scalars give.
#include "settings/pddcompopts.h"
#include "settings/cfgrecords.h"
#include "settings/dwflag.h"
#include "settings/pddtoken.h"

#include <string.h>

namespace {

// Description bits and the configuration bits they become.
struct FlagPair {
    DWORD dwPdd;
    DWORD dwCfg;
};
const FlagPair s_FlagMap[] = {
    {PDDF_APPLYINAPPS, CFGF_APPLYINAPPS},
    {PDDF_APPLYINPRINTERS, CFGF_APPLYINPRINTERS},
    {PDDF_HIDEROMFONTS, CFGF_HIDEROMFONTS},
    {PDDF_PRINTERDITHER, CFGF_PRINTERDITHER},
    {PDDF_DRIVERDITHER, CFGF_DRIVERDITHER},
    {PDDF_DUPLEX, CFGF_DUPLEX},
    {PDDF_COLLATE, CFGF_COLLATE},
    {PDDF_TEXTCLIPPING, CFGF_TEXTCLIPPING},
    {PDDF_LANDMINUS90, CFGF_LANDMINUS90},
    {PDDF_LOCALISED, CFGF_LOCALISED},
    {PDDF_LOCKBOOKLET, CFGF_LOCKBOOKLET},
    {PDDF_LOCKZOOM, CFGF_LOCKZOOM},
    {PDDF_LOCKFITTOSIZE, CFGF_LOCKFITTOSIZE},
    {PDDF_LOCKBINDMARGINS, CFGF_LOCKBINDMARGINS},
    {PDDF_LOCKNUP, CFGF_LOCKNUP},
    {PDDF_DRIVERSCALING, CFGF_DRIVERSCALING},
    {PDDF_DRIVERTRANSLATION, CFGF_DRIVERTRANSLATION},
    {PDDF_STAPLE, CFGF_STAPLE},
    {PDDF_DRIVERFILLTRAPS, CFGF_DRIVERFILLTRAPS},
    {PDDF_DRIVERRASTERROT, CFGF_DRIVERRASTERROT},
    {PDDF_DRIVERSTROKETRAPS, CFGF_DRIVERSTROKETRAPS},
    {PDDF_LOADBALANCE, CFGF_LOADBALANCE},
    {PDDF_RESTRICTCLIENT, CFGF_RESTRICTCLIENT},
    {PDDF_FULLBLEED, CFGF_FULLBLEED},
    {PDDF_PREVIEW, CFGF_PREVIEW},
};
static_assert(sizeof s_FlagMap / sizeof s_FlagMap[0] == 25);

// The value of an override entry as atol reads it: a text that holds no number, or one that
// leaves 32 bits, is 0.
DWORD EnvValue(const PDDENV *pEnv)
{
    LONG v = 0;
    if (!PDD_ParseInt(pEnv->value.text, &v))
        v = 0;
    return (DWORD)v;
}

// A description's custom size into a record: the margins go from left, top, right, bottom
// to left, right, top, bottom.
void CopyCustomRecord(CustomSizeRecord *pRec, const PDDCUSTOM &c)
{
    pRec->lMinWidth = c.minWidth;
    pRec->lMinLength = c.minHeight;
    pRec->lMaxWidth = c.maxWidth;
    pRec->lMaxLength = c.maxHeight;
    pRec->lDefWidth = c.defWidth;
    pRec->lDefLength = c.defHeight;
    pRec->Margins = {c.margins[PDD_MG_LEFT], c.margins[PDD_MG_RIGHT], c.margins[PDD_MG_TOP],
                     c.margins[PDD_MG_BOTTOM]};
    pRec->FullBleed = {c.bleed[PDD_MG_LEFT], c.bleed[PDD_MG_RIGHT], c.bleed[PDD_MG_TOP],
                       c.bleed[PDD_MG_BOTTOM]};
}

// Sizes and margins of one record into another; the paper indices stay.
void CopySizes(CustomSizeRecord *pTo, const CustomSizeRecord &from)
{
    LONG a = pTo->iPaperA, b = pTo->iPaperB;
    *pTo = from;
    pTo->iPaperA = a;
    pTo->iPaperB = b;
}

}  // namespace

DWORD PDD_GetCfgFlags(DWORD dwPddFlags, LONG colorDevice)
{
    DWORD dw = 0;
    for (const FlagPair &f : s_FlagMap)
        if (dwPddFlags & f.dwPdd)
            dw |= f.dwCfg;
    if (colorDevice == 3)
        dw |= CFGF_COLOR;
    // Printer dithering is the default only where it is available.
    if ((dwPddFlags & PDDF_PRINTERDITHER) && (dwPddFlags & PDDF_DEFPRINTERDITHER))
        dw |= CFGF_DEFPRINTERDITHER;
    return dw;
}

void CopyLayoutOptions(LONG *plCfg, const LONG *plPdd, const PDDENV *pEnv)
{
    memcpy(plCfg, plPdd, sizeof(LONG) * CFGLAYOUT_WORDS);
    if (!pEnv)
        return;
    DWORD v = EnvValue(pEnv);
    plCfg[CFGLAYOUT_SUBPGBINDING] = (LONG)GetDWORDFlag(v, 0x40);
    plCfg[CFGLAYOUT_USE270ROT] = (LONG)GetDWORDFlag(v, 0x2);
    plCfg[CFGLAYOUT_AUTOROTATE] = 1 - (LONG)GetDWORDFlag(v, 0x4);
    plCfg[CFGLAYOUT_LOCKORIENT] = 1 - (LONG)GetDWORDFlag(v, 0x8);
    plCfg[CFGLAYOUT_USEBESTFIT] = 1 - (LONG)GetDWORDFlag(v, 0x1);
    plCfg[CFGLAYOUT_SCALEDOWNTOFIT] = (LONG)GetDWORDFlag(v, 0x80);
    plCfg[CFGLAYOUT_LAYOUTORIENT] = (LONG)GetDWORDFlag(v, 0x30);
}

void Copy1UPBinderOptions(LONG *plCfg, const LONG *plPdd, const PDDENV *pEnv)
{
    memcpy(plCfg, plPdd, sizeof(LONG) * CFGBINDER_WORDS);
    if (!pEnv)
        return;
    DWORD v = EnvValue(pEnv);
    plCfg[CFGBINDER_COVERLOCATION] = (LONG)GetDWORDFlag(v, 0x1);
    plCfg[CFGBINDER_BINDINGEDGE] = (LONG)GetDWORDFlag(v, 0x2);
    plCfg[CFGBINDER_COVERALIGNMENT] = (LONG)GetDWORDFlag(v, 0x4);
}

void CopyGeneralOptions(LONG *plCfg, const LONG *plPdd, const PDDENV *pEnv)
{
    *plCfg = *plPdd;
    if (pEnv)
        *plCfg = (LONG)GetDWORDFlag(EnvValue(pEnv), 0x1);
}

void CopyCustPaperInfo(CfgInfo *pCfg, const PDDDATA *pdd)
{
    CustomSizeRecord paper = {};
    if (pdd->customPage.pPaper)
        CopyCustomRecord(&paper, pdd->customPage);
    CopySizes(&pCfg->CfgCustomPaper, paper);

    CustomSizeRecord rec = {};
    if (pdd->customPrint.pPaper)
        CopyCustomRecord(&rec, pdd->customPrint);
    CopySizes(&pCfg->CfgCustomPrint, pdd->customPrint.pPaper ? rec : paper);

    rec = {};
    if (pdd->customCover.pPaper)
        CopyCustomRecord(&rec, pdd->customCover);
    CopySizes(&pCfg->CfgCustomCover, pdd->customCover.pPaper ? rec : paper);
}
