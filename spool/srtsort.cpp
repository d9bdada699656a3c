// Reordering by layout mode, the back cover, and the interleave trays.
#include "spool/srtsort.h"
#include "layout/laymethod.h"
#include "spool/srtfile.h"
#include "spool/srtsorter.h"
#include "spool/srtread.h"
#include "platform/kernel/platform.h"
#include "settings/devmode.h"

#include <string.h>

namespace {

// The page (level 4) that holds a node.
CPage *PageOf(CTag *p)
{
    while (p && p->GetType() != LEVEL_PAGE)
        p = p->GetOwner();
    return static_cast<CPage *>(p);
}

BOOL SamePaper(const tagPAPERDETAIL &a, const tagPAPERDETAIL &b)
{
    return a.lPaperId == b.lPaperId && a.lPaperIndex == b.lPaperIndex && a.lWidth == b.lWidth &&
           a.lLength == b.lLength;
}

}  // namespace

BOOL ComparePages(HANDLE hData, CPSI *pFrom, CPSI *pTo, BOOL fComparePaper)
{
    tagPAPERSELINFO *from = pFrom ? pFrom->Get(hData) : nullptr;
    tagPAPERSELINFO *to = pTo ? pTo->Get(hData) : nullptr;
    if (!from || !to)
        return FALSE;
    if (fComparePaper && (!SamePaper(from->Output, to->Output) || !SamePaper(from->Input, to->Input)))
        return FALSE;
    to->Orient = from->Orient;
    to->aOrigin[0] = from->aOrigin[0];
    return TRUE;
}

void AddBackCoverPagesII(CSortDoc *pDoc, HANDLE hData, LONG lBackCoverMode, int nDepth,
                         LONG lLowest, BOOL fComparePaper)
{
    // By mode: the next mode and whether its slot takes a printed page; mode 3 ends.
    static const struct {
        LONG lNext;
        BOOL fEnabled;
    } walk[3] = {{2, FALSE}, {2, TRUE}, {3, TRUE}};
    SORTITEMS items;
    if (!SORTCollect(pDoc, nDepth, &items))
        return;
    LONG e = items.n - 1, i = items.n - 1;
    LONG mode = lBackCoverMode;
    while (mode >= 0 && mode < 3 && e >= 0) {
        CTag *pSlot = SORTItem(&items, e);
        if (walk[mode].fEnabled && IsBlank(hData, pSlot)) {
            // The search index is shared by both slots: the second searches below the first.
            while (--i >= lLowest) {
                CTag *p = SORTItem(&items, i);
                if (IsBlank(hData, p)) {
                    TagSubPages(hData, p, 1);
                    continue;
                }
                CPage *pFrom = PageOf(p), *pTo = PageOf(pSlot);
                if (ComparePages(hData, pFrom ? pFrom->PaperSelection() : nullptr,
                                 pTo ? pTo->PaperSelection() : nullptr, fComparePaper)) {
                    TagSubPages(hData, p, 0);
                    TagSubPages(hData, pSlot, 1);
                    SwapXfer(&items, i, e);
                } else {
                    mode = 3;
                }
                break;
            }
            if (mode == 3)
                break;
        }
        e--;
        mode = walk[mode].lNext;
    }
    SORTFreeItems(&items);
}

void DeleteEmpties(HANDLE, CSortDoc *pDoc, int nDepth, BOOL fKeepFirst, BOOL fKeepLast)
{
    SORTITEMS items;
    if (!SORTCollect(pDoc, nDepth, &items))
        return;
    // j counts the items kept; the items deleted before it shift every later index down.
    LONG j = fKeepFirst ? 1 : 0, deleted = 0;
    LONG limit = items.n - (fKeepLast ? 1 : 0);
    while (j < limit && j + deleted < items.n) {
        LONG s = j + deleted;
        CTag *p = SORTItem(&items, s);
        if (IsStillUseful(p)) {
            j++;
            continue;
        }
        delete items.ppOwner[s]->SetSlot(items.pnSlot[s], nullptr);
        deleted++;
        limit--;
    }
    SORTFreeItems(&items);
}

BOOL AddBackCover(SORTDEVICE *dev, CSortDoc *pDoc, HANDLE hData)
{
    LONG lMode = (LONG)(dev->pLayout->dwLayout & LAYOUT_MODE_MASK);
    LONG cat = GetSortingCatagory(lMode);
    BOOL fSides = cat == 0 || cat == 3;  // whole sides, comparing paper; else halves
    LONG back = dev->lBackCoverMethod, front = dev->lCoverMethod;
    BOOL fFrontBlank = GetPagesNeeded(front, TRUE) > 0 && GetPagesNeeded(front, FALSE) == 0;
    BOOL fBackBlank = GetPagesNeeded(back, TRUE) > 0 && GetPagesNeeded(back, FALSE) == 0;
    AddBackCoverPagesII(pDoc, hData, GetBackCoverMode(back), fSides ? LEVEL_SIDE_LIST - 1 : LEVEL_SIDE - 1,
                        0, fSides);
    if (fSides)
        DeleteEmpties(hData, pDoc, LEVEL_SHEET - 1, fFrontBlank, fBackBlank);
    return TRUE;
}

LONG CountCoverPages(SORTDEVICE *dev, LONG lMode)
{
    const PrivateDevmode *pdm = dev->pSettings;
    if (!pdm || !(pdm->wFrontCover & DMCOVER_ON))
        return 0;
    const tagPAPERSELINFO *psi = &dev->pLayout->Psi;
    LONG lMethod, lPaperCode;
    CoverPrintMethod(SP_NO_PAPER_CODE, (LONG)((dev->pLayout->dwLayout & LAYOUT_REVERSAL_BITS) >> 10),
                     lMode, (pdm->wFrontCover & DMCOVER_PRINTING) >> 8, &lMethod, &lPaperCode, psi);
    return IsDuplexInsert(lMethod, psi->lDuplexMode != 1) ? 2 : 1;
}

void UpdateInterleavePSI(SORTDEVICE *, CSortDoc *pDoc, HANDLE hData)
{
    SORTITEMS sheets;
    if (!SORTCollect(pDoc, LEVEL_SHEET - 1, &sheets))
        return;
    for (LONG s = 0; s < sheets.n; s += 2) {
        CContainerTag *pSheet = static_cast<CContainerTag *>(SORTItem(&sheets, s));
        for (int k = 0; k < pSheet->Used(); k++) {
            CTag *p = pSheet->GetSlot(k);
            if (!p || p->GetType() != LEVEL_PAGE)
                continue;
            CPSI *pCaptured = static_cast<CPage *>(p)->PaperSelection();
            tagPAPERSELINFO *psi = pCaptured ? pCaptured->Get(hData) : nullptr;
            if (psi)
                psi->lMediaSource = psi->lInsertSource;
        }
    }
    SORTFreeItems(&sheets);
}

// The permutations of each layout mode.
static void ReorderForMode(SORTDEVICE *dev, CSortDoc *pDoc, CSorter &s, HANDLE hData, LONG lMode)
{
    const LayoutState &lay = *dev->pLayout;
    BOOL fReversed = lay.lReverseOverride != 0;
    LONG lDuplex = lay.Psi.lDuplexMode;
    BOOL f = dev->pSettings && (dev->pSettings->wBinder & DMBND_COVERLOCATION);
    switch (lMode) {
    case 1:  // booklet
    case 4:  // booklet in bundles: one booklet a bundle
        s.ReorderByLevel(2, 5, BookletXlt, SwapXfer);
        s.ReorderByLevel(3, 5, SwapFrontSubPagesXlt, SwapXfer);
        if (fReversed)
            s.ReorderByLevel(4, 5, ReverseXlt, SwapXfer);
        s.ReorderByLevel(1, 2, ReverseXlt, Renumber);  // sheet marks over the whole job
        s.ReorderByLevel(4, 5, ReverseXlt, MarkSide);
        break;
    case 2:  // the right half of every side a copy of its left half
        s.ReorderByLevel(4, 5, ReverseXlt, DupXfer);
        break;
    case 3:  // speed print
        s.ReorderByLevel(2, 5, SpeedPrintXlt, SwapXfer);
        if (lDuplex == 3)
            s.ReorderByLevel(3, 5, SwapBackSubPagesXlt, SwapXfer);
        break;
    case 7:  // interleave: page 2k of every bundle a copy of page 2k + 1
        if (lay.lInterleaveOverride) {
            s.ReorderByLevel(2, 3, Swap, RevDupXfer);
            UpdateInterleavePSI(dev, pDoc, hData);
        }
        break;
    case 9: {  // covers with shifts
        LONG k = CountCoverPages(dev, 9);
        if (k == 1)
            s.ReorderByLevel(2, 5, SingleShift, SwapXfer);
        if (k == 2) {
            s.ReorderByLevel(2, 5, DoubleShift, SwapXfer);
            s.Reorder1stLevel(3, 5, RedorderFrontCoverXlt, SwapXfer);
        }
        if (k != 0 && fReversed)
            s.Reorder1stLevel(3, 5, RevPairsXlt, SwapXfer);
        s.ReorderByLevel(1, 2, ReverseXlt, Renumber);
        SORTXFER t = lDuplex == 1 ? (fReversed ? MarkAsNegOne : MarkAsOne)
                                  : (fReversed ? MarkSide : MarkSideRev);
        s.ReorderByLevel(1, 5, ReverseXlt, t);
        if (k != 0) {
            s.Reorder1stLevel(3, 3, ReverseXlt, MarkAsOne);
            s.Reorder1stLevel(3, 5, ReverseXlt, MarkPosition);
            if (f) {
                s.Reorder1stLevel(3, 3, ReverseXlt, SwapXfer);
                s.ReorderByLevel(1, 2, RevSingleShift, SwapXfer);
            }
        }
        break;
    }
    case 11: {  // covers without shifts
        LONG k = CountCoverPages(dev, 11);
        BOOL g = fReversed != (k == 1);
        SORTXFER t = lDuplex == 1 ? (fReversed ? MarkAsNegOne : MarkAsOne)
                                  : (g ? MarkSide : MarkSideRev);
        s.ReorderByLevel(1, 5, ReverseXlt, t);
        s.ReorderByLevel(1, 2, ReverseXlt, Renumber);
        if (dev->pSettings && (dev->pSettings->wFrontCover & DMCOVER_ON)) {
            s.Reorder1stLevel(3, 3, ReverseXlt, MarkAsOne);
            if (f) {
                s.Reorder1stLevel(3, 3, ReverseXlt, SwapXfer);
                s.ReorderByLevel(1, 2, RevSingleShift, SwapXfer);
            }
        }
        break;
    }
    default:  // modes 5, 6, 8, 10 and any other: the back cover and the reversal bits only
        break;
    }
}

// The back cover, the permutations of the mode, then the reversal bits.
static BOOL Reorder(SORTDEVICE *dev, CSortDoc *pDoc, HANDLE hData)
{
    DWORD dwWord = dev->pLayout->dwLayout;
    CSorter s(pDoc, hData);
    if (dwWord & LAYOUT_BACK_COVER)
        AddBackCover(dev, pDoc, hData);
    ReorderForMode(dev, pDoc, s, hData, (LONG)(dwWord & LAYOUT_MODE_MASK));
    if (dwWord & LAYOUT_SWAP_SIDES)
        s.ReorderByLevel(3, 4, ReverseXlt, SwapXfer);  // the content of front and back exchanged
    if (dwWord & LAYOUT_REVERSE_SHEETS)
        s.ReorderByLevel(2, 2, ReverseXlt, SwapXfer);  // the sheets of every bundle reversed
    return TRUE;
}

BOOL SortPrintJob(SORTDEVICE *dev, LPCWSTR, LPCWSTR, LONG lSheets, LONG lPagesPerSheet)
{
    if (!dev || !dev->pSort || !dev->pLayout) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    tagSORTINFO *pSort = dev->pSort;
    LONG lMode = (LONG)(dev->pLayout->dwLayout & LAYOUT_MODE_MASK);
    LONG lPerBundle = lSheets;
    if (lMode == 4)
        lPerBundle = dev->pSettings ? dev->pSettings->bBundleSize : 0;
    if (lPerBundle <= 0)
        lPerBundle = 1;

    DWORD cbData;
    if (!pSort->hData || !pSort->hTag || !SORTFileSize(pSort->hData, &cbData))
        return FALSE;
    BOOL ok = FALSE;
    DWORD err = 0;
    SORTBeginReads(pSort->hData);
    {
        CSortDoc doc(lSheets, lPagesPerSheet, lPerBundle);
        if (!doc.Ready())
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        else if (doc.Read(pSort->hTag, cbData))
            ok = Reorder(dev, &doc, pSort->hData) && doc.Write(dev, pSort->hData);
        err = GetLastError();
    }
    SORTEndReads();
    // Taking the tree down must not lose why the replay failed.
    SetLastError(ok ? 0 : err);
    return ok;
}
