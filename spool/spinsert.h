// The insert and cover list of a job: one record for the front cover and one for each sheet
// the plug-in inserts, sorted by the page they go before, and looked up page by page; and the
// insert commands that carry out a print method (layout/laymethod.h).
#pragma once
#include "platform/kernel/plat_types.h"

struct _UMPDDATA;
struct tagPAPERSELINFO;

#pragma pack(push, 1)

// One insert record; the exports hand these out, so the layout is fixed.
struct tagIPPINFO {
    LONG lMethod;         // print method 0 to 24; also the insert command
    LONG lPage;           // the page the sheet goes before; 0 the front cover
    LONG lTray;           // a paper-source index of the settings
    BYTE bPaperCode;      // insert category key 0 to 17 (17 blank)
    BYTE abZero[3];
    LONG lCoverFitMode;   // front cover only
    LONG lCoverPaper;     // front cover only
};
static_assert(sizeof(tagIPPINFO) == 24);
static_assert(offsetof(tagIPPINFO, lPage) == 4);
static_assert(offsetof(tagIPPINFO, lTray) == 8);
static_assert(offsetof(tagIPPINFO, bPaperCode) == 12);
static_assert(offsetof(tagIPPINFO, lCoverFitMode) == 16);
static_assert(offsetof(tagIPPINFO, lCoverPaper) == 20);

#pragma pack(pop)

struct INSERTLIST {
    LONG iCursor;         // -1 when exhausted
    DWORD cItems;
    tagIPPINFO *pItems;
    BOOL fBuilt;          // the list was built for the job (it may be empty)
};

#define SPL_PAPERCODE_BLANK 17
#define SPL_PAGETYPE_LAST 17   // page types 1 to 17 are written as comments
#define SPL_PAGETYPE_NONE 18   // no page-type comment (as is type 0)
#define SPL_MAX_INSERTS 4096   // the most inserts one job takes from the plug-in

// Start and end actions and duplex values of an insert command (the page framing carries
// them out).
#define SPLACT_BLANKSIDE 0     // start: one side of blank sub-pages; end: complete the side
#define SPLACT_BLANKSHEET 1    // start: a whole blank sheet; end: complete the sheet
#define SPLACT_HALFSIDE 2      // start: half a side of blank sub-pages
#define SPLACT_NONE 3
#define SPLDUP_SIMPLEX 1       // the inserted sheet is simplex
#define SPLDUP_DUPLEX 2        // a simplex selection becomes duplex

struct SPLINSERTCMD {
    LONG lStart;
    LONG lEnd;
    LONG lDuplex;
};

// The command of n (1 to 24); FALSE for any other n.
BOOL GetInsertCommand(LONG n, SPLINSERTCMD *pCmd);
// TRUE for the duplex modes that print both sides of a sheet (2 and 3).
BOOL SPL_DuplexMode(LONG lDuplexMode);
// Whether the current side of a sheet inserted with a method carries printed pages: the
// side is (sub-page counter / N) mod (2 for a duplex selection, else 1).
BOOL IsCurrentSidePrinted(const _UMPDDATA *dev, const tagPAPERSELINFO *psi, LONG lMethod);

// Builds the job's list from the front cover of the settings and the plug-in's inserts:
// the first record, or NULL without any. Needs a settings copy.
tagIPPINFO *SPL_ReadInsertPages(_UMPDDATA *dev, const tagPAPERSELINFO *psi);
// The record for the page at or after the cursor (which moves to it), or NULL; the list is
// built on first use.
tagIPPINFO *SPL_GetInsertPage(_UMPDDATA *dev, LONG lPage, const tagPAPERSELINFO *psi);
// Frees the records; cursor -1, count 0. The list counts as built.
void SPL_ClearInsertPages(INSERTLIST *pList);

// The exports, for the plug-in: they take only a device record of a live job of this
// module (and ClearInsertPages only that record's list), and refuse to be called while the
// list is being built. A record returned stays valid until the list is built again or
// cleared; it must not be kept.
extern "C" tagIPPINFO *WINAPI ReadInsertPages(_UMPDDATA *dev, tagPAPERSELINFO *psi);
extern "C" tagIPPINFO *WINAPI GetInsertPage(_UMPDDATA *dev, LONG lPage, tagPAPERSELINFO *psi);
extern "C" void WINAPI ClearInsertPages(INSERTLIST *pList);
