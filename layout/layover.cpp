// Which layout features survive together.
#include "layout/layover.h"

#include "layout/laycover.h"
#include "layout/laydm.h"
#include "layout/laypaper.h"
#include "layout/laypsi.h"
#include "settings/cfgcacheread.h"

#include <string.h>

// Paper locks of the flag word, by the feature that holds the paper.
#define LOCK_BOOKLET DMF_LOCK_BOOKLET
#define LOCK_ZOOM DMF_LOCK_ZOOM
#define LOCK_FIT DMF_LOCK_FITTOSIZE
#define LOCK_MARGINS DMF_LOCK_BINDING
#define LOCK_NUP DMF_LOCK_NUP
// The sub-page start corner of the flag word: bit 4 fills right to left, bit 5 bottom to top.
#define CORNER_RIGHT 0x10u
#define CORNER_BOTTOM 0x20u

void InitOverrides(const LAYDEV *dev, LayoutOverrides *pov)
{
    PrivateDevmode *pdm = dev->pdm;
    memset(pov, 0, sizeof *pov);
    pov->fImageShift = LayFlag(pdm, DMF_IMAGE_SHIFT);
    pov->lZoom = 0;
    pov->cPagesPerSheet = DDIGetPagesPerSheet(pdm);
    pov->lPlaceFront = pdm->bZoomPlaceA;
    pov->lPlaceBack = pdm->bZoomPlaceB;
    pov->fNoPlacement = !pdm->bZoomPlaceA && !pdm->bZoomPlaceB;
    pov->fOrientOverride = !(pdm->bLayout & DMLAY_USE270ROT);
    pov->lOrientation = pdm->dmPublic.dmOrientation;
    pov->lLayoutMode = LayModeCode(pdm);
    pov->fBackCoverAllowed = LayCoverOn(pdm->wBackCover);
    pov->fReversal = (pdm->bOrientFlags & DMORF_ROTATED180) != 0;
    pov->lGap = pdm->wNupCentre;
    pov->lMarginLeft = pdm->wNupLeft;
    pov->lMarginTop = pdm->wNupTop;
    pov->lMarginRight = pdm->wNupRight;
    pov->lMarginBottom = pdm->wNupBottom;
}

// {becomes, reverse order, interleave} of each layout mode.
static const BYTE s_OverrideTable[LAYMODE_COUNT][3] = {
    {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {1, 1, 0},
    {4, 1, 0}, {7, 0, 0}, {8, 0, 1}, {9, 0, 0}, {9, 1, 0}, {11, 0, 0},
};

// The binder modes (9, and 11 with a cover of its own content).
static void BinderOverrides(const LAYDEV *dev, LayoutOverrides *pov, BOOL fOrientForced)
{
    PrivateDevmode *pdm = dev->pdm;
    const LONG coverCode = DDIGetContentInputMode(pdm);
    pov->cPagesPerSheet = 1;
    pov->fKeepGutter = pov->fKeepCentering = pov->fSpineApplies = 1;
    pov->fBackCoverAllowed = coverCode == 0 && LayCoverOn(pdm->wBackCover);
    pov->lLayoutMode = coverCode == 0 ? LAYMODE_BINDER : LAYMODE_BINDERCOVER;
    pov->fKeepOrient = 1;
    pov->lForcedDuplex = LAYDUP_BYFEED;
    if (pdm->wBinder & DMBND_BINDINGEDGE)
        pov->fReversal = !pov->fReversal;
    pov->fKeepSpine = LayCoverOn(pdm->wFrontCover) && coverCode == 0;
    if (!pov->fFrontCover)
        return;
    const LONG reversal = (LONG)((dev->pLayout->dwLayout & LAYOUT_REVERSAL_BITS) >> 10);
    const LONG duplex = CalcDuplexMode(LAYDUP_BYFEED, GetFeed(pdm, ValidateCurrPaperIndex(pdm)));
    if (PrintedCoverPages(dev, pov->lLayoutMode, reversal, duplex, FALSE) == 0 && coverCode != 0)
        return;
    pov->fKeepReversal = 0;
    if (pov->lOrientation != PSI_ORIENT_LANDSCAPE)
        pov->fReversal = !pov->fReversal;
    if (coverCode == 0) {
        pov->cPagesPerSheet = 2;
        pov->fCoverOwnPaper = 1;
        return;
    }
    if (DDIGetDestPaper(pdm) == 1) {
        if (GetFeed(pdm, pdm->iOutputPaper) != 0 && fOrientForced)
            pov->lOrientation = OppositeOrient(pov->lOrientation);
    } else {
        pov->lOrientation = pdm->dmPublic.dmOrientation;
    }
    pov->fKeepOrient = 0;
}

BOOL UpdateOverrides(const LAYDEV *dev, LayoutOverrides *pov)
{
    PrivateDevmode *pdm = dev->pdm;
    const BOOL fZoom = LayFlag(pdm, DMF_ZOOM);
    if (pov->fNoPlacement && fZoom)
        pov->cPagesPerSheet = 0;
    const LONG forced = LayLayoutOrient(pdm);
    const BOOL fOrientForced = forced == PSI_ORIENT_PORTRAIT || forced == PSI_ORIENT_LANDSCAPE;
    if (fOrientForced)
        pov->lOrientation = forced;
    // A mode the table does not know asks for no spool-side layout.
    const LONG mode = pov->lLayoutMode >= 0 && pov->lLayoutMode < LAYMODE_COUNT ? pov->lLayoutMode : 0;
    pov->lLayoutMode = s_OverrideTable[mode][0];
    pov->fReverseOrder = s_OverrideTable[mode][1];
    pov->fInterleave = s_OverrideTable[mode][2];
    const BOOL fSettingsCover = LaySettingsCover(pdm);
    pov->fFrontCover = dev->cPagesSent == 0 && fSettingsCover;

    if (pov->lLayoutMode != LAYMODE_NONE && pov->lLayoutMode != LAYMODE_INTERLEAVE) {
        pov->cPagesPerSheet = 2;
        pov->fKeepOrient = pov->fKeepReversal = 1;
        if (pov->lLayoutMode == LAYMODE_BOOKLET || pov->lLayoutMode == LAYMODE_BOOKLET4) {
            pov->lForcedDuplex = LAYDUP_LONGEDGE;
            pov->fStaplingReversal = pov->lLayoutMode == LAYMODE_BOOKLET;
            pov->fKeepCreep = pov->fKeepGutter = pov->fKeepCentering = 1;
        } else if (pov->lLayoutMode == LAYMODE_BINDER) {
            BinderOverrides(dev, pov, fOrientForced);
        }
        if (fZoom)
            pov->lZoom = -1;
        pov->fFitPrintable = pov->fClearFrame = pov->fForceOrder = 1;
        pov->dwLockB = LOCK_BOOKLET;
    } else if (LayFlag(pdm, DMF_POSTER)) {
        pov->cPagesPerSheet = 1;
        pov->fClearFrame = 1;
        pov->lZoom = -1;
        pov->fPaperFree = 1;
        pov->lForcedDuplex = LAYDUP_SIMPLEX;
        pov->fPoster = 1;
    } else if (pov->cPagesPerSheet < 2) {
        const LAYMARGINS m = {pov->lMarginLeft, pov->lMarginTop, pov->lMarginRight, pov->lMarginBottom};
        if (fZoom) {
            pov->cPagesPerSheet = 1;
            pov->fClearFrame = 1;
            pov->lZoom = -1;
            pov->dwLockA = pov->dwLockB = LOCK_ZOOM;
        } else if (DDIGetDestPaper(pdm) != 0) {
            pov->cPagesPerSheet = 1;
            pov->fClearFrame = 1;
            pov->dwLockB = LOCK_FIT;
        } else if (IsMarginOn(&m)) {
            pov->cPagesPerSheet = 1;
            pov->fClearFrame = 1;
            pov->dwLockA = pov->dwLockB = LOCK_MARGINS;
            if (!LayFlag(pdm, DMF_LOCK_BINDING))
                pov->lZoom = 100;
        } else if (pov->fImageShift) {
            pov->cPagesPerSheet = 1;
            pov->fClearFrame = pov->fPaperFree = pov->fKeepOrient = 1;
            pov->lZoom = 100;
        } else if (pov->fFrontCover) {
            pov->cPagesPerSheet = 2;
            pov->fPaperFree = pov->fKeepOrient = pov->fFitPrintable = pov->fClearFrame = 1;
        } else if (fSettingsCover) {
            pov->lZoom = 100;
            pov->fFitPrintable = pov->fClearFrame = 1;
        } else {
            return FALSE;
        }
    } else {
        if (fZoom)
            pov->lZoom = -1;
        pov->dwLockA = pov->dwLockB = LOCK_NUP;
    }
    if (pov->fFrontCover)
        pov->fPaperFree = 1;
    return TRUE;
}

void InitLayoutInfo(const LAYDEV *dev, LayoutInfo *pInfo)
{
    PrivateDevmode *pdm = dev->pdm;
    memset(pInfo, 0, sizeof *pInfo);
    pInfo->lRowsFirst = !LayFlag(pdm, DMF_SUBPAGE_ADVANCE);
    pInfo->lTopToBottom = !LayFlag(pdm, CORNER_BOTTOM);
    pInfo->lLeftToRight = !LayFlag(pdm, CORNER_RIGHT);
    pInfo->lFrame = (pdm->bNup & DMNUP_BORDER) != 0;
    pInfo->lBestOrientation = (pdm->bLayout & DMLAY_USEBESTFIT) != 0;
    pInfo->lMarginLeft = LayPixX(pdm, pdm->wNupLeft);
    pInfo->lMarginTop = LayPixY(pdm, pdm->wNupTop);
    pInfo->lMarginRight = LayPixX(pdm, pdm->wNupRight);
    pInfo->lMarginBottom = LayPixY(pdm, pdm->wNupBottom);
    pInfo->lNoEnlarge = (pdm->wSubPageOptions & DMSPO_SCALEDOWNTOFIT) != 0;
    pInfo->lZoom = pdm->wZoom;
    pInfo->lCellGap = LayPixX(pdm, pdm->wNupCentre);
    pInfo->lCreep = LayPixX(pdm, pdm->sCreep);
    pInfo->lGutter = LayPixX(pdm, pdm->wCentreGutter);
    pInfo->lSpine = pdm->lSpineWidth;
    pInfo->lCentring = DDIGetCentering(pdm) == 1;
    pInfo->lPosterOverlapX = LayPixX(pdm, pdm->sPosterOverlapX);
    pInfo->lPosterOverlapY = LayPixY(pdm, pdm->sPosterOverlapY);
    pInfo->dwPosterMask = pdm->dwPosterTiles;
    pInfo->lImageShiftOn = LayFlag(pdm, DMF_IMAGE_SHIFT);
    pInfo->lBackCoverAllowed = LayCoverOn(pdm->wBackCover);
    // Vertical shifts in y pixels: the same length on the sheet whatever the resolutions.
    pInfo->aImageShift[LAYSHIFT_FRONT] = {LayPixX(pdm, pdm->asImageShift[0]), LayPixY(pdm, pdm->asImageShift[1])};
    pInfo->aImageShift[LAYSHIFT_BACK] = {LayPixX(pdm, pdm->asImageShift[2]), LayPixY(pdm, pdm->asImageShift[3])};
}

void UpdateLayoutInfo(const LAYDEV *dev, LayoutInfo *pInfo, const LayoutOverrides *pov)
{
    PrivateDevmode *pdm = dev->pdm;
    if (pov->fPaperFree)
        pInfo->lKeepPaper = 0;
    else if (!pov->dwLockA || !pov->dwLockB)
        pInfo->lKeepPaper = 1;
    else
        pInfo->lKeepPaper = (pdm->dwFlags & pov->dwLockA) && (pdm->dwFlags & pov->dwLockB);
    pInfo->lKeepReversal = pov->fKeepReversal;
    pInfo->lFrontCover = pov->fFrontCover;
    pInfo->lImageShiftOn = pov->fImageShift;
    pInfo->lBackCoverAllowed = pov->fBackCoverAllowed;
    pInfo->lSpineApplies = LayCoverOn(pdm->wFrontCover) && pov->fSpineApplies;
    if (pov->fKeepOrient)
        pInfo->lKeepOrientation = 1;
    if (pov->fClearFrame)
        pInfo->lFrame = 0;
    if (pov->fForceOrder)
        pInfo->lRowsFirst = pInfo->lTopToBottom = pInfo->lLeftToRight = 1;
    if (pov->lZoom >= 0)
        pInfo->lZoom = pov->lZoom;
    if (!pov->fKeepCreep)
        pInfo->lCreep = 0;
    if (!pov->fKeepGutter)
        pInfo->lGutter = 0;
    if (!pov->fKeepSpine)
        pInfo->lSpine = 0;
    if (!pov->fKeepCentering)
        pInfo->lCentring = 0;
    if (!pov->fPoster) {
        pInfo->lPosterOverlapX = pInfo->lPosterOverlapY = 0;
        pInfo->dwPosterMask = 0;
    }
    pInfo->lFitPrintable = (pov->cPagesPerSheet == 1 && !pInfo->lFrame) || pov->fFitPrintable;
    if (!pov->fImageShift) {
        pInfo->aImageShift[LAYSHIFT_FRONT] = {0, 0};
        pInfo->aImageShift[LAYSHIFT_BACK] = {0, 0};
    } else if (LayFlag(pdm, DMF_IMAGE_SHIFT_ALIGN)) {
        pInfo->aImageShift[LAYSHIFT_BACK] = pInfo->aImageShift[LAYSHIFT_FRONT];
    }
}

LONG InitMargins(const LayoutInfo *pInfo, LAYMARGINS *pMargins)
{
    *pMargins = {pInfo->lMarginLeft, pInfo->lMarginTop, pInfo->lMarginRight, pInfo->lMarginBottom};
    return pInfo->lCellGap;
}

BOOL IsMarginOn(const LAYMARGINS *pMargins)
{
    return pMargins->lLeft || pMargins->lTop || pMargins->lRight || pMargins->lBottom;
}
