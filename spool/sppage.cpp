// The page framing: sheet sides and sub-pages, inserted sheets and blanks, the last sheet.
//
// A sheet has s sides (2 for a duplex selection) of n sub-pages (the pages per sheet; 1
// without N-up). The sub-page counter counts the sub-pages completed on the current sheet:
// the position on the side is counter mod n and the side (counter / n) mod s.
#include "spool/sppage.h"
#include "layout/laygeom.h"
#include "layout/laymethod.h"
#include "layout/laynup.h"
#include "layout/laypaper.h"
#include "layout/laypsi.h"
#include "layout/laysub.h"
#include "platform/kernel/platform.h"
#include "settings/cfgcacheread.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "settings/envhdr.h"
#include "settings/oemhooks.h"
#include "spool/spdev.h"
#include "spool/spframe.h"
#include "spool/spinsert.h"
#include "spool/sppjl.h"
#include "spool/spsort.h"

#include <stdio.h>
#include <string.h>

#define SPL_PSI_MERGE_SIZE 112        // papers, media name, duplex, trays, bin, category
#define SPL_PAGETYPE_BUFFER 495
#define SPL_PAGETYPE_PART 120
#define SPL_PAGETYPE_KEY "KTVPAGESET Insertion = "
#define SPL_PAGETYPE_NORMAL "NormalPage"
#define SPL_CMD_FORCED_EJECT 21       // the end of a back side a forced sheet change needs
#define SPL_CMD_REST_OF_SHEET 12      // the rest of a sheet after a completed side
#define SPL_CMD_BLANK_SIMPLEX 1       // a blank sheet
#define SPL_CMD_BLANK_DUPLEX 3
#define SPL_PAPERCODE_INTERLEAVE 3

static_assert(offsetof(tagPAPERSELINFO, Orient) == SPL_PSI_MERGE_SIZE);

namespace {

BOOL NupOn(const _UMPDDATA *dev)
{
    return dev->Layout.lPagesPerSheet >= 0;
}

// Pages per sheet: 1 without N-up (and for a count that has no grid).
LONG PerSheet(const _UMPDDATA *dev)
{
    return dev->Layout.lPagesPerSheet >= 1 ? dev->Layout.lPagesPerSheet : 1;
}

BOOL Duplex(const tagPAPERSELINFO *psi)
{
    return SPL_DuplexMode(psi->lDuplexMode);
}

LONG Sides(const tagPAPERSELINFO *psi)
{
    return Duplex(psi) ? 2 : 1;
}

LONG Position(const _UMPDDATA *dev)
{
    return dev->cSubPages % PerSheet(dev);
}

LONG SideIndex(const _UMPDDATA *dev, const tagPAPERSELINFO *psi)
{
    return (dev->cSubPages / PerSheet(dev)) % Sides(psi);
}

LONG LayoutMode(const _UMPDDATA *dev)
{
    return (LONG)(dev->Layout.dwLayout & LAYOUT_MODE_MASK);
}

BOOL Recording(const _UMPDDATA *dev)
{
    return SPLSORT_IsRecording(dev);
}

void Tag(_UMPDDATA *dev, DWORD dwType)
{
    if (Recording(dev))
        SPLSORT_Tag(dev, dwType);
}

void NextSubPage(_UMPDDATA *dev)
{
    LAYDEV ld = SPL_LayDev(dev);
    NewSubPage(&ld);
}

void CloseLayoutSubPage(_UMPDDATA *dev)
{
    LAYDEV ld = SPL_LayDev(dev);
    EndSubPage(&ld);
}

// ---- sheet sides

void SendPageHeader(_UMPDDATA *dev, tagPAPERSELINFO *psi, BOOL fSuppress)
{
    if (dev->bSheetState & SPLSS_SIDEOPEN)
        return;
    dev->bSheetState |= SPLSS_SIDEOPEN;
    const BOOL fRec = Recording(dev);
    if (fRec) {
        if (Position(dev) == 0 && (!Duplex(psi) || SideIndex(dev, psi) % 2 == 0))
            SPLSORT_Tag(dev, SPLTAG_SHEET);
        SPLSORT_Tag(dev, SPLTAG_PAGEHEADER);
    }
    if (fSuppress) {
        dev->bSheetState |= SPLSS_SUPPRESSED;
    } else if (fRec) {
        psi->lInsertCategory = dev->fHasInsert ? LookupInsertCatagory(dev->CurInsert.bPaperCode) : 0;
        SPLSORT_Tag(dev, SPLTAG_END);
        SPLSORT_Tag(dev, SPLTAG_PAPERSEL);
        DevWrite(dev, psi, sizeof(tagPAPERSELINFO));
    } else {
        PDL_SendPageHeader(dev, psi);
        WritePageType(dev, GetPageType(dev, psi));
    }
    dev->LastPsi = *psi;
    Tag(dev, SPLTAG_END);
}

void SendPageFooter(_UMPDDATA *dev)
{
    if (!(dev->bSheetState & SPLSS_SIDEOPEN))
        return;
    dev->bSheetState &= (BYTE)~SPLSS_SIDEOPEN;
    Tag(dev, SPLTAG_PAGEFOOTER);
    if (!(dev->bSheetState & SPLSS_SUPPRESSED))
        PDL_SendPageFooter(dev, dev->wCopies);
    dev->bSheetState &= (BYTE)~SPLSS_SUPPRESSED;
    if (Recording(dev)) {
        SPLSORT_Tag(dev, SPLTAG_END);
        const LONG n = PerSheet(dev);
        if (dev->cSubPages % n == 0 && (!Duplex(&dev->LastPsi) || (dev->cSubPages / n) % 2 == 0))
            SPLSORT_Tag(dev, SPLTAG_END);
    }
}

// ---- sub-pages

void WriteSubPageHeader(_UMPDDATA *dev, BOOL fBlank)
{
    if (dev->bSheetState & SPLSS_SUBPAGEOPEN)
        return;
    dev->bSheetState |= SPLSS_SUBPAGEOPEN;
    if (Recording(dev)) {
        SPLSORT_Tag(dev, SPLTAG_SUBPAGE);
        SPLSORT_NextSubPage(dev);
        SPLSORT_Tag(dev, SPLTAG_PAGEPROPS);
        SPLPAGEPROPS props = {};
        props.lInsertCategory = dev->fHasInsert ? LookupInsertCatagory(dev->CurInsert.bPaperCode) : 0;
        props.lPrinted = !fBlank;
        DevWrite(dev, &props, sizeof props);
        SPLSORT_Tag(dev, SPLTAG_END);
    }
    if (!fBlank)
        PDL_WriteSubPageHeader(dev);
}

void WriteSubPageFooter(_UMPDDATA *dev, BOOL fBlank)
{
    if (!(dev->bSheetState & SPLSS_SUBPAGEOPEN))
        return;
    dev->bSheetState &= (BYTE)~SPLSS_SUBPAGEOPEN;
    dev->cSubPages++;
    dev->cTrailing++;
    if (!fBlank)
        PDL_WriteSubPageFooter(dev);
    Tag(dev, SPLTAG_END);
    if (NupOn(dev))
        CloseLayoutSubPage(dev);
}

void WriteBlankSubPages(_UMPDDATA *dev, LONG k)
{
    for (LONG i = 0; i < k; i++) {
        WriteSubPageHeader(dev, TRUE);
        WriteSubPageFooter(dev, TRUE);
    }
}

// ---- the paper selection of a page without N-up

void DeterminePageSelection(_UMPDDATA *dev, tagPAPERSELINFO *psi)
{
    PrivateDevmode *pdm = dev->pSettings;
    const DEVMODEW &dm = pdm->dmPublic;
    psi->Orient.lSheet = psi->Orient.lPage = psi->Orient.lOverride = dm.dmOrientation;
    psi->Orient.lReversal = pdm->bOrientFlags & DMORF_ROTATED180;
    psi->lDuplexMode = dm.dmDuplex;
    psi->lSheetPrintableX = LayMulDiv(dev->PaperFmt.lPrintableLeft, dm.dmPrintQuality, 720);
    psi->lSheetPrintableY = LayMulDiv(dev->PaperFmt.lPrintableTop, dm.dmYResolution, 720);
    psi->lReserved80 = pdm->wPaperFeed;
    pdm->iPaper = (WORD)ValidateCurrPaperIndex(pdm);
    psi->Input.lPaperId = dm.dmPaperSize;
    psi->Input.lPaperIndex = pdm->iPaper;
    psi->Input.lLength = dm.dmPaperLength;
    psi->Input.lWidth = dm.dmPaperWidth;
    memset(psi->szMediaName, 0, sizeof psi->szMediaName);
    if (IsCustomSize(pdm, psi->Input.lPaperIndex, psi->Input.lPaperId)) {
        CHAR szName[sizeof psi->szMediaName + 1] = {};
        GetPaperSelect(pdm, psi->Input.lPaperIndex, szName, sizeof szName);
        memcpy(psi->szMediaName, szName, sizeof psi->szMediaName);
    }
}

void DetermineTraySelections(_UMPDDATA *dev, tagPAPERSELINFO *psi)
{
    PrivateDevmode *pdm = dev->pSettings;
    psi->lMediaSource = pdm ? GetSafeTraySelect(pdm, pdm->iTray) : -1;
    psi->lMediaDest = pdm ? GetSafeDstTraySelect(pdm, pdm->iOutputBin) : -1;
}

// The selection of the page without N-up: the layout's, then the settings' own.
void PageSelection(_UMPDDATA *dev, tagPAPERSELINFO *psi)
{
    memset(psi, 0, sizeof *psi);
    LAYDEV ld = SPL_LayDev(dev);
    InitPSI(&ld, psi, nullptr);
    DeterminePageSelection(dev, psi);
    DetermineTraySelections(dev, psi);
}

// ---- inserted sheets

void MergeInsertPSI(tagPAPERSELINFO *pDest, const tagPAPERSELINFO *pSrc)
{
    memcpy(pDest, pSrc, SPL_PSI_MERGE_SIZE);
}

// Completes the current sheet with blank sub-pages and, for a duplex sheet that ends on its
// front, a blank back side.
void FillSheetWithBlanks(_UMPDDATA *dev, tagPAPERSELINFO *psi)
{
    const LONG n = PerSheet(dev);
    const LONG q = Position(dev);
    LONG side = SideIndex(dev, psi);
    if (q != 0) {
        WriteBlankSubPages(dev, n - q);
        side++;
    }
    SendPageFooter(dev);
    if (side == 1 && Sides(psi) == 2) {
        const BOOL fTemporary = !dev->fHasInsert;
        if (fTemporary) {
            dev->CurInsert = tagIPPINFO{};
            dev->CurInsert.lPage = (LONG)dev->cPagesSent;
            dev->CurInsert.lTray = psi->lPaperSource;
            dev->CurInsert.bPaperCode = SPL_PAPERCODE_BLANK;
            dev->fHasInsert = TRUE;
        }
        SendPageHeader(dev, psi, !Duplex(&dev->LastPsi));
        WriteBlankSubPages(dev, n);
        if (fTemporary)
            dev->fHasInsert = FALSE;
    }
    dev->cSubPages = 0;
    SendPageFooter(dev);
}

void PerformSheetInsertion(_UMPDDATA *dev, tagPAPERSELINFO *psi, const tagIPPINFO *pInsert)
{
    SPLINSERTCMD cmd;
    const BOOL fCmd = pInsert && GetInsertCommand(pInsert->lMethod, &cmd);
    tagPAPERSELINFO l = *psi;
    FillSheetWithBlanks(dev, psi);
    if (!fCmd)
        return;
    dev->CurInsert = *pInsert;
    dev->fHasInsert = TRUE;
    l.lMediaSource = GetSafeTraySelect(dev->pSettings, pInsert->lTray);
    if (cmd.lDuplex == SPLDUP_SIMPLEX || !Duplex(&l))
        l.lDuplexMode = cmd.lDuplex;
    const LONG n = PerSheet(dev);
    switch (cmd.lStart) {
    case SPLACT_BLANKSIDE:
        SendPageHeader(dev, &l, FALSE);
        WriteBlankSubPages(dev, n);
        SendPageFooter(dev);
        break;
    case SPLACT_BLANKSHEET:
        SendPageHeader(dev, &l, FALSE);
        WriteBlankSubPages(dev, n);
        FillSheetWithBlanks(dev, &l);
        dev->fHasInsert = FALSE;
        break;
    case SPLACT_HALFSIDE:
        SendPageHeader(dev, &l, FALSE);
        WriteBlankSubPages(dev, n / 2);
        break;
    default:
        break;
    }
    if (dev->fHasInsert)
        MergeInsertPSI(psi, &l);
    else
        psi->Input = psi->Output;
}

// The end action of the current insert, or of a forced sheet change on a back side.
LONG CheckPrintInsertionEndTask(_UMPDDATA *dev, tagPAPERSELINFO *psi)
{
    SPLINSERTCMD cmd;
    if (dev->fHasInsert) {
        if (!GetInsertCommand(dev->CurInsert.lMethod, &cmd))
            return 0;
    } else if (SideIndex(dev, &dev->LastPsi) != 0 && ForcedPageEject(dev, psi)) {
        GetInsertCommand(SPL_CMD_FORCED_EJECT, &cmd);
    } else {
        return 0;
    }
    const LONG n = PerSheet(dev);
    switch (cmd.lEnd) {
    case SPLACT_BLANKSIDE:
        WriteBlankSubPages(dev, n - Position(dev));
        SendPageFooter(dev);
        if (dev->fHasInsert) {
            dev->CurInsert.lMethod = SPL_CMD_REST_OF_SHEET;
            dev->CurInsert.bPaperCode = SPL_PAPERCODE_BLANK;
        }
        break;
    case SPLACT_BLANKSHEET: {
        tagPAPERSELINFO last = dev->LastPsi;
        FillSheetWithBlanks(dev, &last);
        break;
    }
    default:
        break;
    }
    if (Position(dev) != 0 || SideIndex(dev, &dev->LastPsi) != 0) {
        MergeInsertPSI(psi, &dev->LastPsi);
    } else {
        dev->cSubPages = 0;
        dev->fHasInsert = FALSE;
    }
    return 0;
}

// The first record from j on that pass takes: the front cover (page 0) in pass 0, blank
// inserts (pass 1) or the others (pass 2) for the pages from lFrom to before lTo. The cursor
// moves to it.
const tagIPPINFO *GetNextInsertPageByMethod(_UMPDDATA *dev, LONG j, int pass, LONG lFrom, LONG lTo)
{
    INSERTLIST &list = dev->Inserts;
    if (j < 0)
        return nullptr;
    for (DWORD i = (DWORD)j; i < list.cItems; i++) {
        const tagIPPINFO &rec = list.pItems[i];
        const BOOL fTake = pass == 0 ? rec.lPage == 0
                                     : rec.lPage >= lFrom && rec.lPage < lTo &&
                                           IsBlankInsert(rec.lMethod) == (pass == 1);
        if (fTake) {
            list.iCursor = (LONG)i;
            return &rec;
        }
    }
    return nullptr;
}

// The covers and sheets due before a new side.
void PerformInsertion(_UMPDDATA *dev, tagPAPERSELINFO *psi)
{
    if (!dev->Inserts.fBuilt)
        SPL_ReadInsertPages(dev, psi);
    INSERTLIST &list = dev->Inserts;
    const LONG c0 = list.iCursor;
    const LONG P = (LONG)dev->cPagesSent;
    CheckPrintInsertionEndTask(dev, psi);
    const LONG N = dev->Layout.lPagesPerSheet;
    const LONG lTo = !NupOn(dev) ? P + 2 : LayoutMode(dev) == 2 ? P + N / 2 + 1 : P + N + 1;
    LONG furthest = c0;
    for (int pass = 0; pass < 3 && c0 >= 0; pass++) {
        LONG j = c0;
        while (!dev->fHasInsert) {
            const tagIPPINFO *pFound = GetNextInsertPageByMethod(dev, j, pass, P + 1, lTo);
            if (!pFound)
                break;
            const tagIPPINFO rec = *pFound;
            j = list.iCursor + 1;
            if (j > furthest)
                furthest = j;
            PerformSheetInsertion(dev, psi, &rec);
        }
    }
    if (c0 >= 0)
        list.iCursor = furthest < (LONG)list.cItems ? furthest : -1;
}

// ---- the page header

void WriteJobHeader(_UMPDDATA *dev)
{
    Tag(dev, SPLTAG_JOBHEADER);
    PDL_WriteJobHeader(dev);
    ENV_SetCustDataPtr(dev->pSettings);
    OEMPJLCustJobHeader(dev->pSettings);
}

void WriteDocHeader(_UMPDDATA *dev)
{
    PDL_WriteDocHeader(dev);
    OEMPDLCustJobHeader(dev->pSettings);
    Tag(dev, SPLTAG_END);
}

void WritePageHeader(_UMPDDATA *dev)
{
    tagPAPERSELINFO p;
    LONG q = 0;
    if (NupOn(dev) && dev->cPagesSent == 0) {
        LAYDEV ld = SPL_LayDev(dev);
        InitSubPages(&ld);
        dev->cSubPages = 0;
    }
    if (NupOn(dev)) {
        NextSubPage(dev);
        q = Position(dev);
        p = dev->Layout.Psi;
    } else {
        PageSelection(dev, &p);
    }
    const LONG N = PerSheet(dev);
    if (!dev->fHasInsert && q != 0 && ForcedPageEject(dev, &p)) {
        tagPAPERSELINFO last = dev->LastPsi;
        PerformSheetInsertion(dev, &last, nullptr);
        NextSubPage(dev);
    } else if (q != 0 && LayoutMode(dev) == 2 && q >= N / 2) {
        if (N - q > 0) {
            WriteBlankSubPages(dev, N - q);
            SendPageFooter(dev);
        }
        NextSubPage(dev);
    }
    if (dev->fHasInsert)
        CheckPrintInsertionEndTask(dev, &p);
    if (NupOn(dev))
        q = Position(dev);
    if (!(dev->bSheetState & (SPLSS_SIDEOPEN | SPLSS_SUPPRESSED)) && q == 0) {
        OEMPDLCustPageHeader(dev->pSettings);
        if (SideIndex(dev, &p) != 0 || LayoutMode(dev) != LAYMODE_INTERLEAVE) {
            PerformInsertion(dev, &p);
        } else {
            tagIPPINFO rec = {};
            rec.lMethod = SPL_CMD_BLANK_SIMPLEX;
            rec.lTray = dev->pSettings->iInterleaveTray;
            rec.bPaperCode = SPL_PAPERCODE_INTERLEAVE;
            PerformSheetInsertion(dev, &p, &rec);
        }
        SendPageHeader(dev, &p, SideIndex(dev, &p) == 1 && !Duplex(&dev->LastPsi));
    }
    WriteSubPageHeader(dev, FALSE);
}

// ---- the end of the job

void PerformBackCover(_UMPDDATA *dev, tagPAPERSELINFO *psi, LONG cAdded)
{
    const PrivateDevmode *pdm = dev->pSettings;
    const DWORD word = dev->Layout.dwLayout;
    LONG method = 0, paperCode = 0;
    BackCoverMethod(dev->lCoverMethod, (LONG)(word & LAYOUT_REVERSAL_BITS), LayoutMode(dev),
                    (pdm->wBackCover & DMCOVER_PRINTING) >> 8, &method, &paperCode, psi);
    dev->lBackCoverMethod = method;
    const LONG k = GetSortingCatagory(LayoutMode(dev));
    if ((k == 1 || k == 2) && cAdded >= GetPagesNeeded(method, TRUE))
        return;
    tagIPPINFO rec = {};
    rec.lPage = (LONG)dev->cPagesSent;
    rec.bPaperCode = (BYTE)paperCode;
    if (k == 0 || k == 3) {
        rec.lTray = pdm->wBackCover & DMCOVER_TRAY;
        rec.lMethod = IsDuplexInsert(method, psi->lDuplexMode != DMDUP_SIMPLEX) ? SPL_CMD_BLANK_DUPLEX
                                                                            : SPL_CMD_BLANK_SIMPLEX;
    } else {
        rec.lTray = psi->lPaperSource;
        rec.lMethod = Duplex(psi) ? SPL_CMD_BLANK_DUPLEX : SPL_CMD_BLANK_SIMPLEX;
    }
    PerformSheetInsertion(dev, psi, &rec);
}

// Blank sheets until the recorded sheet count is a whole number of bundles.
void PeformPerfectPadding(_UMPDDATA *dev, tagPAPERSELINFO *psi)
{
    const LONG B = dev->pSettings->bBundleSize;
    if (B <= 1)
        return;
    for (LONG i = 0; i < B - 1 && SPLSORT_Sheets(dev) % B != 0; i++) {
        const LONG before = SPLSORT_Sheets(dev);
        tagIPPINFO rec = {};
        rec.lMethod = Duplex(psi) ? SPL_CMD_BLANK_DUPLEX : SPL_CMD_BLANK_SIMPLEX;
        rec.lPage = (LONG)dev->cPagesSent;
        rec.lTray = psi->lPaperSource;
        rec.bPaperCode = SPL_PAPERCODE_BLANK;
        PerformSheetInsertion(dev, psi, &rec);
        if (SPLSORT_Sheets(dev) <= before)
            break;
    }
}

}  // namespace

LONG GetSafeTraySelect(PrivateDevmode *pdm, LONG iTray)
{
    const LONG v = GetTraySelect(pdm, iTray);
    return v == -1 ? 1 : v;
}

LONG GetSafeDstTraySelect(PrivateDevmode *pdm, LONG iBin)
{
    const LONG v = GetDstTraySelect(pdm, iBin);
    return v == -1 ? 1 : v;
}

BOOL ForcedPageEject(const _UMPDDATA *dev, const tagPAPERSELINFO *psi)
{
    const tagPAPERSELINFO &last = dev->LastPsi;
    if (psi->lMediaSource != last.lMediaSource || psi->lMediaDest != last.lMediaDest ||
        psi->Input.lPaperId != last.Input.lPaperId)
        return TRUE;
    return IsCustomSize(dev->pSettings, psi->Input.lPaperIndex, psi->Input.lPaperId) &&
           (psi->Input.lLength != last.Input.lLength || psi->Input.lWidth != last.Input.lWidth);
}

LONG GetPageType(const _UMPDDATA *dev, const tagPAPERSELINFO *psi)
{
    if (!dev->fHasInsert)
        return 0;
    const tagIPPINFO &ins = dev->CurInsert;
    const LONG t = CreateInsertTypeFromCat(LookupInsertCatagory(ins.bPaperCode),
                                           IsDuplexInsert(ins.lMethod, psi->lDuplexMode != DMDUP_SIMPLEX),
                                           IsCurrentSidePrinted(dev, psi, ins.lMethod));
    return t >= 0 && t <= SPL_PAGETYPE_LAST ? t : SPL_PAGETYPE_NONE;
}

void WritePageType(_UMPDDATA *dev, LONG lType)
{
    if (lType <= 0 || lType > SPL_PAGETYPE_LAST)
        return;
    CHAR szKey[SPL_PAGETYPE_PART + 1] = {};
    CHAR szCode[SPL_PAGETYPE_PART + 1] = {};
    if (!GetInsertionKey(dev->pSettings, szKey, SPL_PAGETYPE_PART) || !szKey[0])
        lstrcpynA(szKey, SPL_PAGETYPE_KEY, sizeof szKey);
    if (!GetInsertionCode(dev->pSettings, lType, szCode, SPL_PAGETYPE_PART) || !szCode[0])
        lstrcpynA(szCode, SPL_PAGETYPE_NORMAL, sizeof szCode);
    CHAR szText[SPL_PAGETYPE_BUFFER] = {};
    int cb = snprintf(szText, sizeof szText, "%s%s", szKey, szCode);
    if (cb > 0)
        PDL_WritePageType(dev, szText, (DWORD)cb);
}

void WriteHeaders(_UMPDDATA *dev)
{
    BYTE *pKept = dev->pTextBuf;
    BYTE *pFresh = (BYTE *)DRVLIB_AllocBlock(SPL_TEXTBUF_SIZE);
    if (pFresh)
        dev->pTextBuf = pFresh;
    if (!(dev->bPageState & SPLPS_PAGEOPEN)) {
        dev->bPageState |= SPLPS_PAGEOPEN;
        if (!(dev->bPageState & SPLPS_HEADERS)) {
            dev->bPageState |= SPLPS_HEADERS;
            WriteJobHeader(dev);
            WriteDocHeader(dev);
        }
    }
    WritePageFooter(dev);
    WritePageHeader(dev);
    dev->bPageState |= SPLPS_PASSDONE;
    dev->pTextBuf = pKept;
    DRVLIB_FreeBlock(pFresh);
}

void WritePageFooter(_UMPDDATA *dev)
{
    if (!(dev->bSheetState & SPLSS_SUBPAGEOPEN))
        return;
    WriteSubPageFooter(dev, FALSE);
    if ((dev->bSheetState & SPLSS_SIDEOPEN) && (!NupOn(dev) || dev->cSubPages % PerSheet(dev) == 0))
        SendPageFooter(dev);
    if (NupOn(dev))
        CloseLayoutSubPage(dev);
}

void FinishLastSheet(_UMPDDATA *dev)
{
    const PrivateDevmode *pdm = dev->pSettings;
    tagPAPERSELINFO p;
    BOOL fBackCover;
    if (!NupOn(dev)) {
        PageSelection(dev, &p);
        fBackCover = (pdm->wBackCover & DMCOVER_ON) != 0;
    } else {
        p = dev->Layout.Psi;
        fBackCover = dev->Layout.Info.lBackCoverAllowed != 0;
    }
    WriteSubPageFooter(dev, FALSE);
    CheckPrintInsertionEndTask(dev, &p);
    const LONG b = dev->cTrailing;
    if (dev->Layout.dwLayout != 0)
        PerformSheetInsertion(dev, &p, nullptr);
    const LONG a = dev->cTrailing - b;
    if (fBackCover)
        PerformBackCover(dev, &p, a);
    if (LayoutMode(dev) == LAYMODE_BOOKLET4 && (pdm->dwFlags & DMF_PERFECT_PAD))
        PeformPerfectPadding(dev, &p);
    SendPageFooter(dev);
}

void WriteDocFooter(_UMPDDATA *dev)
{
    Tag(dev, SPLTAG_JOBFOOTER);
    PDL_WriteDocFooter(dev);
    SPL_ClearInsertPages(&dev->Inserts);
    Tag(dev, SPLTAG_END);
}

void WriteJobFooter(_UMPDDATA *dev)
{
    PDL_WriteJobFooter(dev, OEMPJLCustJobFooter(dev->pSettings));
}
