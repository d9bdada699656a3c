// The replay of a sorted job: the job sort tree is read from the tag file, the printed pages
// are moved to the back cover, the tree is reordered for the layout mode and the reversal
// bits of the layout word, and written out.
#pragma once
#include "spool/srttag.h"

// Builds, reorders and writes the tree of the recorded job; the file names are not used, the
// sort state's open files are. pagesPerSheet is the layout's N-up count (-1 when off). FALSE
// when the tree cannot be read (nothing is written) or its writing fails.
BOOL SortPrintJob(SORTDEVICE *dev, LPCWSTR pszTagFile, LPCWSTR pszDataFile, LONG lSheets,
                  LONG lPagesPerSheet);

// Moves the last printed pages to the back cover's slots and deletes sheets left empty.
BOOL AddBackCover(SORTDEVICE *dev, CSortDoc *pDoc, HANDLE hData);
// The back-cover walk over the items at a depth below the document, from the last item down
// to the lowest index, comparing the papers of the pages moved when asked.
void AddBackCoverPagesII(CSortDoc *pDoc, HANDLE hData, LONG lBackCoverMode, int nDepth,
                         LONG lLowest, BOOL fComparePaper);
// Deletes the items at a depth that hold nothing still useful, keeping the first and the last
// when asked.
void DeleteEmpties(HANDLE hData, CSortDoc *pDoc, int nDepth, BOOL fKeepFirst, BOOL fKeepLast);
// The cover pages of the layout mode: 0 without a front cover, 2 for a duplex cover method,
// else 1.
LONG CountCoverPages(SORTDEVICE *dev, LONG lMode);
// Feeds every sheet of even index from the interleave tray.
void UpdateInterleavePSI(SORTDEVICE *dev, CSortDoc *pDoc, HANDLE hData);
// Whether a page may move onto another's place: both selections readable and, with
// fComparePaper, the same output and input papers. Then the orientation and the first cell of
// `from` are copied into `to`.
BOOL ComparePages(HANDLE hData, CPSI *pFrom, CPSI *pTo, BOOL fComparePaper);
