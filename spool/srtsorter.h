// Reordering the job sort tree: one engine that permutes, copies or marks the containers at a
// depth below a node, driven by a translator (old index to new index among n) and a transfer
// (what to do with a pair of positions). The containers are found once per permutation, so a
// permutation costs time in proportion to the nodes it walks.
#pragma once
#include "spool/srttag.h"

typedef LONG (*SORTXLT)(LONG x, LONG n);

// The containers at a depth below a node, in tree order: each by the container that holds it
// and its slot there.
struct SORTITEMS {
    CContainerTag **ppOwner;
    int *pnSlot;
    LONG n;
    HANDLE hData;  // the data file, for the transfers that read recorded properties
};

typedef void (*SORTXFER)(SORTITEMS *items, LONG i, LONG p);

// Lists the containers at a depth below a node; FALSE when memory fails. SORTFreeItems
// releases the lists.
BOOL SORTCollect(CTag *pNode, int nDepth, SORTITEMS *items);
void SORTFreeItems(SORTITEMS *items);
// The container at an index of the list.
inline CTag *SORTItem(const SORTITEMS *items, LONG i)
{
    return items->ppOwner[i]->GetSlot(items->pnSlot[i]);
}

class CSorter {
public:
    explicit CSorter(CSortDoc *pDoc, HANDLE hData) : m_pDoc(pDoc), m_hData(hData) {}

    // For every container of level a, permutes the containers of level b + 1 below it.
    void ReorderByLevel(int a, int b, SORTXLT xlt, SORTXFER xfer);
    // The same for the first container of level a only.
    void Reorder1stLevel(int a, int b, SORTXLT xlt, SORTXFER xfer);
    // Walks the cycles of the translator over the containers at a depth below a node: with
    // SwapXfer the item at every index x moves to xlt(x, n). A translator that is not a
    // permutation of 0 to n - 1 for that count does nothing, as does one whose work lists
    // cannot be had.
    void Reorder(CTag *pNode, int nDepth, SORTXLT xlt, SORTXFER xfer);
    // Deletes the index-th page (level 4) of the document.
    void DelPage(int nIndex);
    // Empties the slot of the index-th container at a depth below the document and deletes
    // what was there; nothing for a negative index.
    void DelItem(int nIndex, int nDepth);

private:
    CSortDoc *m_pDoc;
    HANDLE m_hData;
};

// Translators.
LONG Swap(LONG x, LONG n);
LONG ReverseXlt(LONG x, LONG n);
LONG RevPairsXlt(LONG x, LONG n);
LONG BookletXlt(LONG x, LONG n);
LONG DoubleShift(LONG x, LONG n);
LONG SingleShift(LONG x, LONG n);
LONG RevSingleShift(LONG x, LONG n);
LONG SwapFrontSubPagesXlt(LONG x, LONG n);
LONG RedorderFrontCoverXlt(LONG x, LONG n);
LONG SpeedPrintXlt(LONG x, LONG n);
LONG SwapBackSubPagesXlt(LONG x, LONG n);
// Whether a translator maps 0 to n - 1 one to one onto itself.
BOOL SORTIsPermutation(SORTXLT xlt, LONG n);

// Transfers.
void SwapXfer(SORTITEMS *items, LONG i, LONG p);
void DupXfer(SORTITEMS *items, LONG i, LONG p);
void RevDupXfer(SORTITEMS *items, LONG i, LONG p);
void Renumber(SORTITEMS *items, LONG i, LONG p);
void MarkAsNegOne(SORTITEMS *items, LONG i, LONG p);
void MarkAsOne(SORTITEMS *items, LONG i, LONG p);
void MarkSide(SORTITEMS *items, LONG i, LONG p);
void MarkSideRev(SORTITEMS *items, LONG i, LONG p);
void MarkPosition(SORTITEMS *items, LONG i, LONG p);
