// The compile of a parsed printer description: sections first, then the head.
#include "settings/pddcomp.h"
#include "settings/cfgsect.h"
#include "settings/cfgvalid.h"
#include "settings/pddcompopts.h"
#include "settings/pddcompsteps.h"
#include "settings/pddread2.h"

#include "platform/kernel/platform.h"

#include <string.h>

// The head fields the description gives; nothing of an earlier compile survives in them.
static void WriteHead(CfgInfo *pCfg, PDDDATA *pdd)
{
    pCfg->CfgVersion = CFG_VERSION;
    pCfg->CfgPrinterLanguage = pdd->language;
    pCfg->CfgLanguageLevel = pdd->level;
    pCfg->CfgLanguageId = pdd->languageId;
    pCfg->CfgFontPitch = pdd->fontPitch;
    pCfg->CfgThroughput = pdd->throughput;
    pCfg->CfgNumPrinterFonts = pdd->numPrinterFonts;
    pCfg->CfgWMarkFontType = pdd->wmarkFontType;

    LONG layout[CFGLAYOUT_WORDS], binder[CFGBINDER_WORDS], general;
    CopyLayoutOptions(layout, pdd->layout, GetPDDEnvironmentEntry(pdd, "PageLayout"));
    Copy1UPBinderOptions(binder, pdd->binder, GetPDDEnvironmentEntry(pdd, "1UPBinder"));
    CopyGeneralOptions(&general, &pdd->general, GetPDDEnvironmentEntry(pdd, "General"));
    memcpy(pCfg->CfgLayoutOptions, layout, sizeof layout);
    memcpy(pCfg->CfgBinderOptions, binder, sizeof binder);
    pCfg->CfgGeneralOptions = general;

    pCfg->CfgHeaderSize = CFG_HEADER_SIZE;
    pCfg->CfgFlags = PDD_GetCfgFlags(pdd->flags, pdd->colorDevice);
    pCfg->CfgReserved[0] = pCfg->CfgReserved[1] = pCfg->CfgReserved[2] = 0;
    CopyCustPaperInfo(pCfg, pdd);
}

// Sections 0 to 52: sized, allocated and locked, filled, unlocked. NO_ERROR, or why the
// compile failed: a step refused the description or memory ran out.
static DWORD CompileSections(PDDDATA *pdd, CfgInfo *pCfg)
{
    SectInfo *pSlots = pCfg->CfgSections;
    for (const PDDCOMPSTEP &step : PDD_CompSteps)
        if (!step.pfnSize(pdd, pSlots))
            return ERROR_INVALID_DATA;
    LONGLONG total = 0;
    for (LONG k = 0; k < CFG_NUM_SECTIONS; k++)
        total += pSlots[k].nLength;
    if (total > CFG_MAX_SECTION_DATA)
        return ERROR_INVALID_DATA;
    if (!AllocSectionHandles(pSlots, CFG_NUM_SECTIONS) || !LockSectionHandles(pSlots, CFG_NUM_SECTIONS)) {
        UnlockSectionHandles(pSlots, CFG_NUM_SECTIONS);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    for (const PDDCOMPSTEP &step : PDD_CompSteps)
        step.pfnGrab(pdd, pSlots, pCfg);
    UnlockSectionHandles(pSlots, CFG_NUM_SECTIONS);
    return NO_ERROR;
}

BOOL PDD_GetConfig(CfgInfo *pCfg)
{
    if (!pCfg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HGLOBAL hPdd = (HGLOBAL)pCfg->CfgPDDHandle;
    PDDDATA *pdd = hPdd && GlobalSize(hPdd) >= sizeof(PDDDATA) ? (PDDDATA *)GlobalLock(hPdd) : nullptr;
    if (!pdd) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SectInfo *pSlots = pCfg->CfgSections;
    InitSectionInfo(pSlots, CFG_NUM_SECTIONS);
    // No paper index of an earlier compile may survive, even when this one fails before
    // the papers are reached.
    pCfg->CfgCustomPaper.iPaperA = pCfg->CfgCustomPaper.iPaperB = -1;
    pCfg->CfgCustomPrint.iPaperA = pCfg->CfgCustomPrint.iPaperB = -1;
    pCfg->CfgCustomCover.iPaperA = pCfg->CfgCustomCover.iPaperB = -1;

    const DWORD err = CompileSections(pdd, pCfg);
    if (err != NO_ERROR) {
        // Slots that claim data they have no block for would mislead any reader.
        FreeSectionHandles(pSlots, CFG_NUM_SECTIONS);
        InitSectionInfo(pSlots, CFG_NUM_SECTIONS);
    }
    WriteHead(pCfg, pdd);
    GlobalUnlock(hPdd);
    SetLastError(err);
    return err == NO_ERROR;
}
