// The spool-side job: the job context whose address is the job handle the graphics module
// holds, and the device record on which this module's copies of the PCL XL writer and the
// layout engine run, kept in step with the graphics module by the record stream.
#pragma once
#include "layout/laystate.h"
#include "pclxl/xlctx.h"
#include "pclxl/xlgscache.h"
#include "spool/spinsert.h"
#include "spool/spjobtime.h"

struct PrivateDevmode;
struct DITHERLIST;
struct _UMPDDATA;

// "QLNT" as a multi-character constant: the bytes 'T', 'N', 'L', 'Q' in memory.
#define SPLJOB_SIGNATURE 0x514C4E54u

// Job flags.
#define SPLJF_CREATED 0x01
#define SPLJF_ENDED 0x02       // the end of document has run
#define SPLJF_ABORTED 0x04
#define SPLJF_STARTED 0x08     // the first page has started (the plug-in's document too)

// Page-state bits.
#define SPLPS_PAGEOPEN 0x01
#define SPLPS_HEADERS 0x02     // job and document headers written
#define SPLPS_PASSDONE 0x10    // a header pass has run

// Sheet-state bits.
#define SPLSS_SIDEOPEN 0x01    // a sheet side is open (its BeginPage sent or suppressed)
#define SPLSS_SUPPRESSED 0x02  // the open side's BeginPage was suppressed
#define SPLSS_SUBPAGEOPEN 0x04

#define SPL_TEXTBUF_SIZE 1024  // the text buffer, also the writer's command block

// The state of an image under way, as the raster writer keeps it.
struct SPLRASTERBLOCK {
    WORD wRows;
    WORD wFirstRow;
    WORD wRowsWritten;
    DWORD dwImageBytes;
    DWORD dwCursor;
    DWORD dwBuffer;
    DWORD dwFill;
    DWORD dwMode;
    DWORD dwWorstRow;
    DWORD dwCapacity;
    DWORD dwCompBuffers;
    DWORD dwScanRow;
};

// The job context (tagSPLJOB), one per document. In memory only.
struct tagSPLJOB {
    DWORD dwSignature;         // SPLJOB_SIGNATURE, written at creation
    HANDLE hPrinter;
    HGLOBAL hDocName;          // the UTF-16 document name with its terminator, or NULL
    _UMPDDATA *pDev;
    DWORD dwJobId;             // kept only
    DWORD dwFlags;             // SPLJF_*
    DWORD dwReserved24;
    SHORT asReserved28[3];     // -1 at creation
    BYTE bPageState;           // persistent copy of the device record's page-state byte
    LONG cNup;                 // persistent copy of the layout's pages per sheet; 0 at first
    DWORD dwReserved40;
    JOBTIMER Timer;
    void *pObjectSink;         // never set in this system
    HANDLE hSession;           // the plug-in's fields of the settings (388, 392, 660), which
    HANDLE hSavedSession;      // every settings record replaces
    void *pFuncTable;
    void *pWatermark;          // the watermark object
};
static_assert(sizeof(tagSPLJOB) == 72);
static_assert(offsetof(tagSPLJOB, bPageState) == 34);
static_assert(offsetof(tagSPLJOB, cNup) == 36);
static_assert(offsetof(tagSPLJOB, Timer) == 44);
static_assert(offsetof(tagSPLJOB, pWatermark) == 68);

// The device record (_UMPDDATA), one per job: the spool-side twin of the graphics module's
// PDEV. In memory only.
struct _UMPDDATA {
    PrivateDevmode *pSettings;  // the current settings copy; NULL from a record 1 to its record 2
    LayoutState Layout;         // the graphics module's, replaced by every record 1
    BYTE *pTextBuf;             // SPL_TEXTBUF_SIZE bytes: PJL lines and the writer's operators

    // The snapshot of every record 1.
    LONG XLClassLevel;
    XLCharCache Char;
    DWORD flState;              // the graphics module's state flags (bit 1: output failed)
    HANDLE hPrinter;
    PaperFormat PaperFmt;       // the application page's paper format
    DWORD cPagesSent;           // pages the graphics module has ended
    BYTE bKept516;
    SHORT sKept556;             // kept for the watermark colour
    BYTE bObjectType;
    DWORD flGState;
    BYTE bKept232;
    LONG lCharAngle;
    XLColorCache Color;         // its colour-space, source and colour fields from record 1
    BYTE abKept272[4];
    BYTE abKept536[12];
    XLPatternCache Pattern;     // the current pattern id from record 1

    // The writer's own state.
    BYTE cbCmdBuf;              // bytes pending in the command block
    XLFillClipCache FillClip;
    CHAR szFontName[XL_FONTNAME_SIZE];
    SPLRASTERBLOCK Raster;      // of an image under way

    LONG cSubPages;             // sub-pages completed on the current sheet
    BYTE *apXfer[3];            // grey transfer tables of monochrome output
    WORD wCopies;               // written with every EndPage
    tagSPLJOB *pJob;
    void *pSort;                // the sort state (spsort.h)
    tagPAPERSELINFO LastPsi;    // of the last sheet header sent
    BYTE bPageState;            // SPLPS_*
    INSERTLIST Inserts;
    LONG cPushGS;               // sub-page graphics states open
    tagIPPINFO CurInsert;       // the insert being carried out, while fHasInsert
    BOOL fHasInsert;
    DITHERLIST *pDithers;
    BOOL fDithersTried;
    BYTE bSheetState;           // SPLSS_*
    LONG cTrailing;             // sub-pages completed since the first page
    LONG lCoverMethod;
    LONG lBackCoverMethod;

    // The job's failure: once set, nothing more is written and every entry point reports it.
    DWORD dwError;
    BOOL fWriteFailed;          // a device write failed; no record 1 clears this
    BOOL fSettingsDue;          // a record 1 came; its record 2 is due next
    BOOL fListBuilding;         // the insert list is being built (the plug-in is asked)

    _UMPDDATA *pNextLive;       // the process's list of live device records
};
