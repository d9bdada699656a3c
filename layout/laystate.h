// What the layout engine works with beyond its records (layout/lyrecords.h): its constants,
// the overrides it builds for each page, and the layout device it works on. Lengths are
// device pixels unless a field says otherwise.
#pragma once
#include "layout/lyrecords.h"
#include "platform/engine/plat_ddi.h"
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

#define LAY_SCALE_BASE 1000      // the scale base of a fitted page
#define LAY_ZOOM_BASE 100        // the scale base while a zoom percentage is in force
#define LAY_MAX_NUP (PSI_MAX_ORIGINS / 2)  // the largest grid: the origins hold both sides

// Spool-side layout modes (after the override table).
#define LAYMODE_NONE 0
#define LAYMODE_BOOKLET 1
#define LAYMODE_BOOKLET4 4
#define LAYMODE_INTERLEAVE 7
#define LAYMODE_BINDER 9
#define LAYMODE_BINDERCOVER 11
#define LAYMODE_COUNT 12

// Forced duplex of the overrides.
#define LAYDUP_NONE 0
#define LAYDUP_SIMPLEX 1
#define LAYDUP_LONGEDGE 2
#define LAYDUP_BYFEED 4

// Custom-size slots of a paper detail: 0 the settings' own custom size, else an entry of the
// settings' table of custom sizes.
#define LAYSLOT_CUSTOM 0
#define LAYSLOT_PRINT 1         // the size given for a fit-to-paper page
#define LAYSLOT_COVER 2         // the cover paper
#define LAYSLOT_OPENCOVER 3     // the opened cover the layout computes
#define LAYSLOT_COUNT 5

// The image shifts of a sheet's sides (LayoutInfo aImageShift).
enum LayShift { LAYSHIFT_FRONT, LAYSHIFT_BACK, LAYSHIFT_FRONTCOVER, LAYSHIFT_BACKCOVER, LAYSHIFT_COUNT };

// Which features of the settings survive together; built for each page, kept nowhere.
struct LayoutOverrides {
    LONG fPaperFree;         // sub-pages may change paper
    LONG fForceOrder;        // all three order flags 1
    LONG fClearFrame;
    LONG fStaplingReversal;
    LONG fReverseOrder;
    LONG fKeepCreep;
    LONG fKeepGutter;
    LONG fKeepSpine;
    LONG fSpineApplies;
    LONG fKeepCentering;
    LONG fPoster;
    LONG fImageShift;
    LONG fFitPrintable;
    LONG lReserved13;
    LONG fKeepOrient;
    LONG fKeepReversal;
    DWORD dwLockA;
    DWORD dwLockB;
    LONG lForcedDuplex;      // LAYDUP_*
    LONG lZoom;              // -1 keeps the settings' zoom
    LONG cPagesPerSheet;
    LONG lPlaceFront;
    LONG lPlaceBack;
    LONG fNoPlacement;
    LONG fOrientOverride;    // the orientation may be overridden
    LONG fInterleave;
    LONG lOrientation;
    LONG lLayoutMode;
    LONG fCoverOwnPaper;
    LONG fFrontCover;        // a front cover is wanted
    LONG lReserved30;
    LONG fBackCoverAllowed;
    LONG fReversal;
    LONG lGap;               // 1/720 inch, as in the settings
    LONG lMarginLeft;
    LONG lMarginTop;
    LONG lMarginRight;
    LONG lMarginBottom;
};

// What the layout engine works on: the job's settings (and through them the configuration),
// the layout state it writes, the page counters of the module that runs it, and its page
// flags. The graphics module makes one from its PDEV, the spool-side module from its device
// record.
struct LAYDEV {
    PrivateDevmode *pdm;
    LayoutState *pLayout;
    const PaperFormat *pPageFormat;  // the application page's format, for the sub-page clip
    LONG cPagesSent;                 // pages of the job so far
    LONG lSequence;                  // page sequence that picks the sub-page position
    BYTE *pbPageFlags;               // LAYPF_*; NULL when the module keeps none
};

// Page flags the layout reads and writes.
#define LAYPF_MARKS 0x04         // the page has marks
#define LAYPF_FRAMEDONE 0x08     // the frame is drawn for this sub-page
#define LAYPF_DOCPAGE 0x10       // a page has been started in the document
