// The reordering engine, its translators and its transfers.
#include "spool/srtsorter.h"
#include "platform/kernel/plat_kernel.h"

namespace {

// A zero-filled locked global block of cb bytes, released with FreeBlock.
void *Block(size_t cb)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cb ? cb : 1);
    void *p = h ? GlobalLock(h) : nullptr;
    if (!p && h)
        GlobalFree(h);
    return p;
}

void FreeBlock(void *p)
{
    if (!p)
        return;
    HGLOBAL h = GlobalHandle(p);
    GlobalUnlock(h);
    GlobalFree(h);
}

void Fill(CTag *pNode, int nDepth, SORTITEMS *items, LONG *pn)
{
    CContainerTag *c = static_cast<CContainerTag *>(pNode);
    for (int i = 0; i < c->Used(); i++) {
        CTag *p = c->GetSlot(i);
        if (!p || !p->IsContainer())
            continue;
        if (nDepth == 0) {
            items->ppOwner[*pn] = c;
            items->pnSlot[*pn] = i;
            (*pn)++;
        } else {
            Fill(p, nDepth - 1, items, pn);
        }
    }
}

}  // namespace

BOOL SORTCollect(CTag *pNode, int nDepth, SORTITEMS *items)
{
    items->ppOwner = nullptr;
    items->pnSlot = nullptr;
    items->n = 0;
    if (!pNode || !pNode->IsContainer() || nDepth < 0)
        return TRUE;
    LONG n = pNode->CountItems(nDepth, TRUE);
    if (n == 0)
        return TRUE;
    items->ppOwner = (CContainerTag **)Block((size_t)n * sizeof(CContainerTag *));
    items->pnSlot = (int *)Block((size_t)n * sizeof(int));
    if (!items->ppOwner || !items->pnSlot) {
        SORTFreeItems(items);
        return FALSE;
    }
    Fill(pNode, nDepth, items, &items->n);
    return TRUE;
}

void SORTFreeItems(SORTITEMS *items)
{
    FreeBlock(items->ppOwner);
    FreeBlock(items->pnSlot);
    items->ppOwner = nullptr;
    items->pnSlot = nullptr;
    items->n = 0;
}

// ---- the engine

void CSorter::ReorderByLevel(int a, int b, SORTXLT xlt, SORTXFER xfer)
{
    if (a <= LEVEL_DOC) {
        Reorder(m_pDoc, b - a, xlt, xfer);
        return;
    }
    // The containers of level a stay where they are while those below them move.
    SORTITEMS nodes;
    if (!SORTCollect(m_pDoc, a - 1, &nodes))
        return;
    for (LONG k = 0; k < nodes.n; k++)
        Reorder(SORTItem(&nodes, k), b - a, xlt, xfer);
    SORTFreeItems(&nodes);
}

void CSorter::Reorder1stLevel(int a, int b, SORTXLT xlt, SORTXFER xfer)
{
    CTag *p = a <= LEVEL_DOC ? m_pDoc : m_pDoc->GetItem(a - 1, 0);
    if (p)
        Reorder(p, b - a, xlt, xfer);
}

void CSorter::Reorder(CTag *pNode, int nDepth, SORTXLT xlt, SORTXFER xfer)
{
    SORTITEMS items;
    if (!SORTCollect(pNode, nDepth, &items))
        return;
    items.hData = m_hData;
    LONG n = items.n;
    if (xfer == SwapXfer) {
        // Exchanging along the cycles moves the item at x to xlt(x): done at once on a list of
        // the items, then put back in one pass, so a large permutation does not chase the
        // tree's nodes around memory.
        CTag **pp = n && SORTIsPermutation(xlt, n) ? (CTag **)Block((size_t)n * sizeof(CTag *)) : nullptr;
        if (pp) {
            for (LONG x = 0; x < n; x++)
                pp[xlt(x, n)] = SORTItem(&items, x);
            for (LONG x = 0; x < n; x++)
                items.ppOwner[x]->SetSlot(items.pnSlot[x], pp[x]);
            FreeBlock(pp);
        }
        SORTFreeItems(&items);
        return;
    }
    BYTE *pVisited = n && SORTIsPermutation(xlt, n) ? (BYTE *)Block((size_t)n) : nullptr;
    if (pVisited) {
        for (LONG i = 0; i < n; i++) {
            if (pVisited[i])
                continue;
            LONG p = xlt(i, n);
            if (p == i) {
                xfer(&items, i, i);
            } else {
                while (p != i) {
                    xfer(&items, i, p);
                    pVisited[p] = 1;
                    p = xlt(p, n);
                }
            }
            pVisited[i] = 1;
        }
        FreeBlock(pVisited);
    }
    SORTFreeItems(&items);
}

void CSorter::DelPage(int nIndex)
{
    DelItem(nIndex, LEVEL_PAGE - 1);
}

void CSorter::DelItem(int nIndex, int nDepth)
{
    if (nIndex < 0)
        return;
    delete m_pDoc->SetItem(nDepth, nIndex, nullptr);
}

// ---- translators: integer arithmetic, halves h = n / 2

LONG Swap(LONG x, LONG)
{
    return x % 2 ? x - 1 : x + 1;
}

LONG ReverseXlt(LONG x, LONG n)
{
    return n - 1 - x;
}

LONG RevPairsXlt(LONG x, LONG)
{
    static const LONG pair[4] = {1, 0, 3, 2};
    return 4 * (x / 4) + pair[x % 4];
}

LONG BookletXlt(LONG x, LONG n)
{
    LONG h = n / 2;
    return x < h ? 2 * x : 2 * (n - x) - 1;
}

LONG DoubleShift(LONG x, LONG n)
{
    return (LONG)(((LONGLONG)x + 2) % n);
}

LONG SingleShift(LONG x, LONG n)
{
    return (LONG)(((LONGLONG)x + 1) % n);
}

LONG RevSingleShift(LONG x, LONG n)
{
    return (LONG)(((LONGLONG)x + n - 1) % n);
}

LONG SwapFrontSubPagesXlt(LONG x, LONG n)
{
    LONG h = n / 2;
    if (n == 2)
        return h - x;
    return x < h ? h - 1 - x : x;
}

LONG RedorderFrontCoverXlt(LONG x, LONG n)
{
    static const LONG order[4] = {3, 0, 1, 2};
    return n == 4 ? order[x] : x;
}

LONG SpeedPrintXlt(LONG x, LONG n)
{
    LONG h = n / 2;
    return x < h ? 2 * x : 2 * (x - h) + 1;
}

LONG SwapBackSubPagesXlt(LONG x, LONG n)
{
    LONG h = n / 2;
    return x < h ? x : 3 * h - 1 - x;
}

BOOL SORTIsPermutation(SORTXLT xlt, LONG n)
{
    if (n <= 0)
        return FALSE;
    BYTE *pSeen = (BYTE *)Block((size_t)n);
    if (!pSeen)
        return FALSE;
    BOOL ok = TRUE;
    for (LONG x = 0; ok && x < n; x++) {
        LONG p = xlt(x, n);
        ok = p >= 0 && p < n && !pSeen[p];
        if (ok)
            pSeen[p] = 1;
    }
    FreeBlock(pSeen);
    return ok;
}

// ---- transfers

void SwapXfer(SORTITEMS *items, LONG i, LONG p)
{
    if (i == p)
        return;
    CTag *a = SORTItem(items, i);
    CTag *b = SORTItem(items, p);
    items->ppOwner[i]->SetSlot(items->pnSlot[i], b);
    items->ppOwner[p]->SetSlot(items->pnSlot[p], a);
}

// Replaces the item at `to` by a replica of the item at `from`, made under the owner of the
// item at `to`. When no replica can be made the item at `to` stays.
static void Duplicate(SORTITEMS *items, LONG from, LONG to)
{
    if (from == to)
        return;
    CTag *r = SORTItem(items, from)->Replicate(items->ppOwner[to]);
    if (r)
        delete items->ppOwner[to]->SetSlot(items->pnSlot[to], r);
}

void DupXfer(SORTITEMS *items, LONG i, LONG p)
{
    Duplicate(items, i, p);
}

void RevDupXfer(SORTITEMS *items, LONG i, LONG p)
{
    Duplicate(items, p, i);
}

void Renumber(SORTITEMS *items, LONG i, LONG p)
{
    SORTItem(items, i)->SetCustValue(p);
    SORTItem(items, p)->SetCustValue(i);
}

void MarkAsNegOne(SORTITEMS *items, LONG i, LONG p)
{
    SORTItem(items, i)->SetCustValue(-1);
    SORTItem(items, p)->SetCustValue(-1);
}

void MarkAsOne(SORTITEMS *items, LONG i, LONG p)
{
    SORTItem(items, i)->SetCustValue(1);
    SORTItem(items, p)->SetCustValue(1);
}

void MarkSide(SORTITEMS *items, LONG i, LONG p)
{
    SORTItem(items, i)->SetCustValue(i % 2 ? 1 : -1);
    SORTItem(items, p)->SetCustValue(p % 2 ? 1 : -1);
}

void MarkSideRev(SORTITEMS *items, LONG i, LONG p)
{
    SORTItem(items, i)->SetCustValue(i % 2 ? -1 : 1);
    SORTItem(items, p)->SetCustValue(p % 2 ? -1 : 1);
}

void MarkPosition(SORTITEMS *items, LONG i, LONG p)
{
    static const LONG mark[4] = {-2, 1, -1, 2};
    SORTItem(items, i)->SetCustValue(mark[i % 4]);
    SORTItem(items, p)->SetCustValue(mark[p % 4]);
}
