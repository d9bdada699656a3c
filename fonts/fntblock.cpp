// The character blocks of the job font cache: the ring of 128 blocks (head the least recently
// used, its next the most recently used), a font's blocks, the download of a piece of a
// batch under the memory budget, and the eviction of blocks.
#include "fonts/fntdl.h"
#include "fonts/fntjob.h"
#include "graphics/gdpdev.h"

namespace {

CHARMIX *MostRecent(JOBFONTSINFO *pjfi)
{
    return pjfi->pHead->pNext;
}

// Makes a block most recent. The protected block is the oldest block the piece uses: the
// first one met, and, when it is met again while not the most recent, the block just more
// recent than it (used by the piece too, since everything more recent was met after it).
void Touch(JOBFONTSINFO *pjfi, CHARMIX *pcm, CHARMIX **ppProtected)
{
    if (!*ppProtected)
        *ppProtected = pcm;
    else if (pcm == *ppProtected && pcm != MostRecent(pjfi))
        *ppProtected = pcm->pPrev;
    ActivateCharMix(pjfi, pcm);
}

WORD Slot(const CHARINFO &c)
{
    return c.wCode & (FNT_BLOCK_CHARS - 1);
}

BOOL SlotDownloaded(const CHARINFO &c)
{
    return c.pBlock && (c.pBlock->fDownloaded >> Slot(c) & 1);
}

void Unlink(CHARMIX *pcm)
{
    if (pcm->ppLink)
        *pcm->ppLink = pcm->pNextOfFont;
    if (pcm->pNextOfFont)
        pcm->pNextOfFont->ppLink = pcm->ppLink;
    pcm->ppLink = nullptr;
    pcm->pNextOfFont = nullptr;
    pcm->iOwner = -1;
}

void ClearRecords(CHARINFO *pci, ULONG n, ULONG from, const CHARMIX *pcm)
{
    for (ULONG j = from; j < n; j++)
        if (pci[j].pBlock == pcm)
            pci[j].pBlock = nullptr;
}

}  // namespace

void ActivateCharMix(JOBFONTSINFO *pjfi, CHARMIX *pcm)
{
    CHARMIX *head = pjfi->pHead;
    if (pcm == head->pNext)
        return;
    if (pcm == head) {
        pjfi->pHead = pcm->pPrev;
        return;
    }
    pcm->pPrev->pNext = pcm->pNext;
    pcm->pNext->pPrev = pcm->pPrev;
    pcm->pNext = head->pNext;
    pcm->pPrev = head;
    head->pNext->pPrev = pcm;
    head->pNext = pcm;
}

void DestroyCharMix(PDEV *pdev, CHARMIX *pcm, BOOL bEmpty)
{
    JOBFONTSINFO *pjfi = FNT_JobFonts(pdev);
    if (pcm->iOwner >= 0) {
        if (bEmpty && pjfi)
            PDL_DestroyCharMix(pdev, &pjfi->pFonts[pcm->iOwner], pcm);
        Unlink(pcm);
    }
    FNT_FreeBlockChars(pjfi, pcm);
    pcm->cAssigned = 0;
}

void FNT_FreeBlockChars(JOBFONTSINFO *pjfi, CHARMIX *pcm)
{
    if (pjfi) {
        pjfi->cCharsFreed = (WORD)(pjfi->cCharsFreed + pcm->cDownloaded);
        pjfi->cbFreed += (DWORD)pcm->cbDownloaded;
        pjfi->cCharsIn = (WORD)(pjfi->cCharsIn > pcm->cDownloaded ? pjfi->cCharsIn - pcm->cDownloaded : 0);
        pjfi->cbIn = pjfi->cbIn > (DWORD)pcm->cbDownloaded ? pjfi->cbIn - (DWORD)pcm->cbDownloaded : 0;
    }
    pcm->cDownloaded = 0;
    pcm->fDownloaded = 0;
    pcm->cbDownloaded = 0;
}

void DeactivateCharMix(PDEV *pdev, CHARMIX *pcm, JOBFONTSINFO *pjfi, BOOL bEmpty)
{
    DestroyCharMix(pdev, pcm, bEmpty);
    ActivateCharMix(pjfi, pcm);
    pjfi->pHead = pjfi->pHead->pNext;
}

CHARMIX *LocateCharInFontMap(const FONTMAP *pfm, WORD wKey, WORD *pwSlot)
{
    for (CHARMIX *pcm = pfm->pBlocks; pcm; pcm = pcm->pNextOfFont)
        for (WORD s = 0; s < pcm->cAssigned; s++)
            if (pcm->awChar[s] == wKey) {
                *pwSlot = s;
                return pcm;
            }
    return nullptr;
}

CHARMIX *GetCharMix(PDEV *pdev, JOBFONT *pjf, JOBFONTSINFO *pjfi, CHARINFO *pci, CHARMIX *pProtected)
{
    FONTMAP *pfm = pjf->pMap;
    SHORT me = FNT_JobFontIndex(pdev, pjf);
    WORD slot = 0;
    CHARMIX *pcm = LocateCharInFontMap(pfm, pci->wKey, &slot);
    if (!pcm && pfm->pBlocks && pfm->pBlocks->cAssigned < FNT_BLOCK_CHARS) {
        pcm = pfm->pBlocks;
        slot = pcm->cAssigned++;
        pcm->awChar[slot] = pci->wKey;
    } else if (!pcm) {
        pcm = pjfi->pHead;
        if (pcm->iOwner >= 0) {
            if (pcm->iOwner == me && pcm == pProtected)
                return nullptr;
            DeactivateCharMix(pdev, pcm, pjfi, TRUE);
        }
        pcm->pNextOfFont = pfm->pBlocks;
        if (pfm->pBlocks)
            pfm->pBlocks->ppLink = &pcm->pNextOfFont;
        pfm->pBlocks = pcm;
        pcm->ppLink = &pfm->pBlocks;
        pcm->iOwner = me;
        pcm->cAssigned = 1;
        pcm->awChar[0] = pci->wKey;
        slot = 0;
    }
    pci->pBlock = pcm;
    pci->wCode = (WORD)(pcm->wIndex * FNT_BLOCK_CHARS + slot);
    return pcm;
}

CHARMIX *ReleaseDLMem(PDEV *pdev, JOBFONT *pjf, JOBFONTSINFO *pjfi, CHARMIX *pProtected, LONG lEstimate,
                      CHARINFO *pci, ULONG n)
{
    CHARMIX *pcm = pjfi->pHead;
    // At most once round the ring, whatever its links say.
    for (int steps = 0; steps < FNT_BLOCKS && pProtected &&
                        (ULONGLONG)pjfi->cbIn + (ULONGLONG)(lEstimate > 0 ? lEstimate : 0) > pjfi->cbBudget;
         steps++) {
        CHARMIX *pMoreRecent = pcm->pPrev;
        if (pcm == pProtected) {
            ClearRecords(pci, n, 0, pcm);
            pProtected = pcm == MostRecent(pjfi) ? nullptr : pcm->pPrev;
        }
        DestroyCharMix(pdev, pcm, TRUE);
        pcm = pMoreRecent;
    }
    if (n && !pci[0].pBlock) {
        CHARMIX *pGot = GetCharMix(pdev, pjf, pjfi, &pci[0], pProtected);
        if (pGot)
            Touch(pjfi, pGot, &pProtected);
    }
    return pProtected;
}

void InitializeBlockOfChars(PDEV *, JOBFONT *pjf, CHARINFO *pci, ULONG n)
{
    for (ULONG i = 0; i < n; i++) {
        WORD slot;
        CHARMIX *pcm = pjf && pjf->pMap ? LocateCharInFontMap(pjf->pMap, pci[i].wKey, &slot) : nullptr;
        pci[i].pBlock = pcm;
        pci[i].wCode = pcm ? (WORD)(pcm->wIndex * FNT_BLOCK_CHARS + slot) : 0;
    }
}

LONG EstimateTTOutlineCharSize(const NTFONTINFO *)
{
    return 1024;
}

LONG EstimateTTBitmapCharSize(const NTFONTINFO *pfi)
{
    LONG m = pfi->sMaxWidth;
    return ((m + m / 2) * 4 + 124) / 32 * (LONG)pfi->wPointSize;
}

LONG EstimateCharSize(const JOBFONT *pjf, const NTFONTINFO *pfi)
{
    if (!(pfi->wFontType & (FNT_KIND_RASTER | FNT_KIND_TRUETYPE)))
        return 0;
    return pjf->dwKind == FNT_KIND_OUTLINE ? EstimateTTOutlineCharSize(pfi) : EstimateTTBitmapCharSize(pfi);
}

void DownloadChar(PDEV *pdev, JOBFONT *pjf, NTFONTINFO *pfi, CHARINFO *pci, LONG id)
{
    JOBFONTSINFO *pjfi = FNT_JobFonts(pdev);
    CHARMIX *pcm = pci->pBlock;
    if (!pjfi || !pcm || !(pfi->wFontType & (FNT_KIND_RASTER | FNT_KIND_TRUETYPE)) || SlotDownloaded(*pci))
        return;
    WORD slot = Slot(*pci);
    LONG cb = pjf->dwKind == FNT_KIND_OUTLINE
                  ? DownloadTTOutlineChar(pdev, pfi, pci, pjf, 0, &pcm->awGlyph[slot])
                  : DownloadTTBitmapChar(pdev, pfi, pci, pjf, id);
    cb = cb > 0 ? cb : 0;
    pcm->cbDownloaded += cb;
    pjfi->cbIn += (DWORD)cb;
    pcm->cDownloaded++;
    pcm->fDownloaded |= (WORD)(1u << slot);
    pjfi->cCharsIn++;
}

ULONG PDL_DownloadBlocksOfChars(PDEV *pdev, JOBFONT *pjf, NTFONTINFO *pfi, ULONG, CHARINFO *pci, ULONG n)
{
    JOBFONTSINFO *pjfi = FNT_JobFonts(pdev);
    if (!pjfi || !pjf || !pjf->pMap || !pci || n == 0 || FNT_JobFontIndex(pdev, pjf) < 0)
        return 0;
    // 1. The blocks the piece already uses become most recent, in glyph order.
    CHARMIX *p = nullptr;
    for (ULONG i = 0; i < n; i++)
        if (pci[i].pBlock)
            Touch(pjfi, pci[i].pBlock, &p);
    // 2. Leading records already in the printer print as they are.
    if (pci[0].pBlock && SlotDownloaded(pci[0])) {
        ULONG k = 1;
        while (k < n && SlotDownloaded(pci[k]))
            k++;
        return k;
    }
    // 3. Blocks for the records that have none.
    ULONG nPiece = n;
    for (ULONG i = 0; i < n; i++) {
        if (pci[i].pBlock)
            continue;
        CHARMIX *pcm = GetCharMix(pdev, pjf, pjfi, &pci[i], i == 0 ? nullptr : p);
        if (!pcm) {
            nPiece = i;
            break;
        }
        if (pcm == p && pcm->cAssigned == 1)
            ClearRecords(pci, n, i + 1, pcm);  // reused: what later records held is gone
        Touch(pjfi, pcm, &p);
    }
    // 4. Download in glyph order while the budget allows; the first record always.
    BOOL open = FALSE;
    LONG openId = 0;
    ULONG k = 0;
    for (; k < nPiece && pci[k].pBlock; k++) {
        if (SlotDownloaded(pci[k]))
            continue;
        LONG est = EstimateCharSize(pjf, pfi);
        if ((ULONGLONG)pjfi->cbIn + (ULONGLONG)(est > 0 ? est : 0) > pjfi->cbBudget) {
            if (k > 0)
                break;
            p = ReleaseDLMem(pdev, pjf, pjfi, p, est, pci, n);
            if (!pci[0].pBlock)
                break;
        }
        LONG id = PDL_SelectDLSymSet(pdev, pjfi, pjf, pfi, &pci[k], TRUE);
        if (open && id != openId) {
            PDL_PrepareForCharacterDL(pdev, pjf, pfi, nullptr);
            open = FALSE;
        }
        if (!open) {
            id = PDL_SelectDLSymSet(pdev, pjfi, pjf, pfi, &pci[k], FALSE);
            PDL_PrepareForCharacterDL(pdev, pjf, pfi, pci[k].pBlock);
            open = TRUE;
            openId = id;
        }
        DownloadChar(pdev, pjf, pfi, &pci[k], id);
    }
    // 5.
    if (open)
        PDL_PrepareForCharacterDL(pdev, pjf, pfi, nullptr);
    return k;
}
