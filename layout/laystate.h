// The layout state: where and how each application page lands on a printer sheet (N-up grid,
// paper selection, poster tiles, zoom, image shift, covers). One 852-byte record inside the
// graphics module's PDEV that travels to the spool-side module in every record 1, so every
// record here is a wire format: packed, little-endian, each field at its fixed offset.
// Lengths are device pixels unless a field says otherwise.
#pragma once
#include "platform/engine/plat_ddi.h"
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

#define LAYOUT_STATE_SIZE 852
#define LAY_SCALE_BASE 1000      // the scale base of a fitted page
#define LAY_ZOOM_BASE 100        // the scale base while a zoom percentage is in force
#define LAY_MAX_NUP 16           // the largest grid; the origin table holds two sides of it
#define LAY_ORIGINS (2 * LAY_MAX_NUP)

// Orientations.
#define LAYO_PORTRAIT 1
#define LAYO_LANDSCAPE 2

// The layout word (LayoutState dwLayoutWord).
#define LAYW_MODE 0x000000FFu      // spool-side layout mode 0 to 11; non-zero routes the job
#define LAYW_SWAPSIDES 0x00000400u // reversal code bit 0 (stapling)
#define LAYW_REVERSE 0x00000800u   // reversal code bit 1, or the bin stacks in reverse order
#define LAYW_REVERSAL (LAYW_SWAPSIDES | LAYW_REVERSE)
#define LAYW_BACKCOVER 0x00008000u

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

#pragma pack(push, 1)

// A paper: lengths in 1/720 inch for the orientation asked, then its size in device pixels.
struct PaperFormat {
    LONG lPaperWidth;
    LONG lPaperLength;
    LONG lPrintableWidth;
    LONG lPrintableLength;
    LONG lPrintableLeft;
    LONG lPrintableTop;
    LONG lPaperWidthPixels;
    LONG lPaperLengthPixels;
};
static_assert(sizeof(PaperFormat) == 32);

// Where the current sub-page lands: scales per scale base, the corner and size of the page's
// printable area and of the whole page once scaled, the centring of the content in its cell,
// and the rotation.
struct SubPageGeometry {
    LONG lScaleX;
    LONG lScaleY;
    LONG lOffsetX;       // printable-area image: its corner
    LONG lOffsetY;
    LONG lWidth;         // and its scaled size
    LONG lHeight;
    LONG lWholeX;        // whole-page image: its corner
    LONG lWholeY;
    LONG lWholeWidth;    // and its scaled size
    LONG lWholeHeight;
    LONG lCentringX;
    LONG lCentringY;
    LONG lRotation;      // degrees
};
static_assert(sizeof(SubPageGeometry) == 52);
static_assert(offsetof(SubPageGeometry, lOffsetX) == 8);
static_assert(offsetof(SubPageGeometry, lWidth) == 16);
static_assert(offsetof(SubPageGeometry, lWholeX) == 24);
static_assert(offsetof(SubPageGeometry, lWholeWidth) == 32);
static_assert(offsetof(SubPageGeometry, lCentringX) == 40);
static_assert(offsetof(SubPageGeometry, lRotation) == 48);

// A poster grid, or the one-tile window of a zoomed page. Tile points are page units; the
// centring is added to the geometry in the first column and row.
struct PosterSettings {
    LONG cColumns;
    LONG cRows;
    LONG lFirstX;        // page x of the first tile
    LONG lSecondStepX;   // extra x step to the second column
    LONG lPitchX;        // x pitch of further columns
    LONG lFirstY;
    LONG lSecondStepY;
    LONG lPitchY;
    LONG lCentringX;
    LONG lCentringY;
    LONG lSavedOffsetX;  // the geometry and registration each tile starts from
    LONG lSavedWholeX;
    LONG lSavedRegX;
    LONG lSavedOffsetY;
    LONG lSavedWholeY;
    LONG lSavedRegY;
    LONG iColumn;        // current tile, 1-based; column 0 before the first tile
    LONG iRow;
    LONG lScaledWidth;
    LONG lScaledHeight;
};
static_assert(sizeof(PosterSettings) == 80);
static_assert(offsetof(PosterSettings, lCentringX) == 32);
static_assert(offsetof(PosterSettings, lSavedOffsetX) == 40);
static_assert(offsetof(PosterSettings, lSavedOffsetY) == 52);
static_assert(offsetof(PosterSettings, iColumn) == 64);
static_assert(offsetof(PosterSettings, lScaledWidth) == 72);

// One paper of a selection.
struct tagPAPERDETAIL {
    LONG lPaperId;       // a DEVMODE paper code
    LONG iPaper;         // entry of the configuration's paper list
    LONG lLength;        // 0.1 mm
    LONG lWidth;         // 0.1 mm
    LONG iCustomSlot;    // LAYSLOT_*
};
static_assert(sizeof(tagPAPERDETAIL) == 20);

// The orientations of a page: of the sheet, of the page on it, asked by the settings, of the
// grid's cells; the page's rotation and the orientation reversal.
struct LAYORIENT {
    LONG lSheet;
    LONG lPage;
    LONG lOverride;
    LONG lCell;
    LONG lRotation;      // degrees
    LONG fReversal;
};
static_assert(sizeof(LAYORIENT) == 24);

// The paper selection of a page; also a record of the sort data file.
struct tagPAPERSELINFO {
    tagPAPERDETAIL Output;        // the paper the sheet is printed on
    tagPAPERDETAIL Input;         // the application page's paper
    CHAR szMediaName[40];         // filled when the page header is written
    LONG lPaperFeed;              // 0 here; the spool side's page framing sets it
    LONG fDuplexAllowed;
    LONG lDuplex;                 // duplex mode
    LONG lMediaSource;            // tray select value
    LONG iPaperSource;            // the settings' tray index
    LONG lMediaDest;              // output bin select value
    LONG lInsertSource;           // tray select value of the insert tray
    LONG lInsertCategory;         // set only when recorded for sorting
    LAYORIENT Orient;
    POINTL aOrigins[LAY_ORIGINS]; // sub-page origins: front sides 0 to N-1, back sides N to 2N-1
    POINTL ptShift;               // image shift of the page, while a spool-side mode is set
    LONG lSheetPrintX;            // the sheet's printable offset
    LONG lSheetPrintY;
    LONG cPagesPerSheet;          // copy of the layout state's N
};
static_assert(sizeof(tagPAPERSELINFO) == 412);
static_assert(offsetof(tagPAPERSELINFO, Input) == 20);
static_assert(offsetof(tagPAPERSELINFO, szMediaName) == 40);
static_assert(offsetof(tagPAPERSELINFO, lPaperFeed) == 80);
static_assert(offsetof(tagPAPERSELINFO, fDuplexAllowed) == 84);
static_assert(offsetof(tagPAPERSELINFO, lDuplex) == 88);
static_assert(offsetof(tagPAPERSELINFO, lMediaSource) == 92);
static_assert(offsetof(tagPAPERSELINFO, iPaperSource) == 96);
static_assert(offsetof(tagPAPERSELINFO, lMediaDest) == 100);
static_assert(offsetof(tagPAPERSELINFO, lInsertSource) == 104);
static_assert(offsetof(tagPAPERSELINFO, lInsertCategory) == 108);
static_assert(offsetof(tagPAPERSELINFO, Orient) == 112);
static_assert(offsetof(tagPAPERSELINFO, Orient.lCell) == 124);
static_assert(offsetof(tagPAPERSELINFO, Orient.lRotation) == 128);
static_assert(offsetof(tagPAPERSELINFO, aOrigins) == 136);
static_assert(offsetof(tagPAPERSELINFO, ptShift) == 392);
static_assert(offsetof(tagPAPERSELINFO, lSheetPrintX) == 400);
static_assert(offsetof(tagPAPERSELINFO, cPagesPerSheet) == 408);

// The image shifts of a sheet's sides.
enum LayShift { LAYSHIFT_FRONT, LAYSHIFT_BACK, LAYSHIFT_FRONTCOVER, LAYSHIFT_BACKCOVER, LAYSHIFT_COUNT };

// The sheet layout options of a page.
struct LayoutInfo {
    LONG fRowsFirst;
    LONG fTopToBottom;
    LONG fLeftToRight;
    LONG fFrontCover;        // a front cover on this sheet
    LONG cCoverPages;        // printed pages on the cover sheet
    LONG fCoverOwnPaper;     // the cover on a paper size of its own
    LONG fKeepPaper;         // the sheet's paper, orientation and reversal for every sub-page
    LONG fKeepOrient;
    LONG fKeepReversal;
    LONG fFrame;             // a frame around sub-pages
    LONG fFrameOnMarks;      // 0; non-zero: the frame only on pages with marks
    LONG fBestOrient;
    LONG lMarginLeft;
    LONG lMarginTop;
    LONG lMarginRight;
    LONG lMarginBottom;
    LONG fNoEnlarge;         // a fitted scale is capped at the scale base
    LONG lZoom;              // percent; 0 fits the page
    LONG lGap;               // between cells
    LONG lCreep;             // per sheet
    LONG lGutter;
    LONG lSpine;             // the settings' value, unconverted
    LONG fSpine;
    LONG lReserved92;
    LONG fCentering;         // the settings' centering is 1
    LONG fFitPrintable;      // fit the printable area rather than the whole page
    LONG lOverlapX;          // poster overlaps
    LONG lOverlapY;
    DWORD dwTileMask;        // bit k selects poster tile k (row-major, k mod 32); 0 all
    LONG fImageShift;
    LONG fBackCover;         // a back cover may follow
    POINTL aShift[LAYSHIFT_COUNT];
};
static_assert(sizeof(LayoutInfo) == 156);
static_assert(offsetof(LayoutInfo, fFrame) == 36);
static_assert(offsetof(LayoutInfo, fFrameOnMarks) == 40);
static_assert(offsetof(LayoutInfo, lMarginLeft) == 48);
static_assert(offsetof(LayoutInfo, lZoom) == 68);
static_assert(offsetof(LayoutInfo, lSpine) == 84);
static_assert(offsetof(LayoutInfo, fCentering) == 96);
static_assert(offsetof(LayoutInfo, fFitPrintable) == 100);
static_assert(offsetof(LayoutInfo, dwTileMask) == 112);
static_assert(offsetof(LayoutInfo, fImageShift) == 116);
static_assert(offsetof(LayoutInfo, fBackCover) == 120);
static_assert(offsetof(LayoutInfo, aShift) == 124);

struct LayoutState {
    SubPageGeometry Geometry;     // of the current sub-page
    SubPageGeometry *pGeometry;   // always &Geometry of the same record; never read
    LONG cSubPagesStarted;
    LONG fSubPageOpen;
    LONG fReverseOrder;           // from the overrides
    LONG fInterleave;
    DWORD dwLayoutWord;           // LAYW_*
    PosterSettings Poster;
    tagPAPERSELINFO Psi;          // of the current page
    LayoutInfo Info;
    LAYORIENT FirstOrient;        // of the job's first page
    LONG lDefScaleX;              // LAY_SCALE_BASE
    LONG lDefScaleY;
    PaperFormat SheetFmt;
    BYTE abSheetFmtTail[8];       // travels with SheetFmt, always zero
    LONG lContentWidth;           // of a cell
    LONG lContentHeight;
    LONG lRegX;                   // registration of the current sub-page
    LONG lRegY;
    LONG cNup;                    // pages per sheet; -1 while N-up is off
    LONG iQuadrant;               // rotation quadrant 0 to 3 of the current sub-page
    LONG lQuadrantDegrees;
    LONG lTransX;                 // translation
    LONG lTransY;
    LONG lScaleBase;              // LAY_SCALE_BASE, or LAY_ZOOM_BASE under a zoom percentage
    LONG lCentringX;              // of the content in its cell
    LONG lCentringY;
    LONG lTileX;                  // poster tile point
    LONG lTileY;
};
static_assert(sizeof(LayoutState) == LAYOUT_STATE_SIZE);
static_assert(offsetof(LayoutState, pGeometry) == 52);
static_assert(offsetof(LayoutState, cSubPagesStarted) == 56);
static_assert(offsetof(LayoutState, fSubPageOpen) == 60);
static_assert(offsetof(LayoutState, fReverseOrder) == 64);
static_assert(offsetof(LayoutState, fInterleave) == 68);
static_assert(offsetof(LayoutState, dwLayoutWord) == 72);
static_assert(offsetof(LayoutState, Poster) == 76);
static_assert(offsetof(LayoutState, Psi) == 156);
static_assert(offsetof(LayoutState, Info) == 568);
static_assert(offsetof(LayoutState, FirstOrient) == 724);
static_assert(offsetof(LayoutState, lDefScaleX) == 748);
static_assert(offsetof(LayoutState, lDefScaleY) == 752);
static_assert(offsetof(LayoutState, SheetFmt) == 756);
static_assert(offsetof(LayoutState, lContentWidth) == 796);
static_assert(offsetof(LayoutState, lContentHeight) == 800);
static_assert(offsetof(LayoutState, lRegX) == 804);
static_assert(offsetof(LayoutState, lRegY) == 808);
static_assert(offsetof(LayoutState, cNup) == 812);
static_assert(offsetof(LayoutState, iQuadrant) == 816);
static_assert(offsetof(LayoutState, lQuadrantDegrees) == 820);
static_assert(offsetof(LayoutState, lTransX) == 824);
static_assert(offsetof(LayoutState, lTransY) == 828);
static_assert(offsetof(LayoutState, lScaleBase) == 832);
static_assert(offsetof(LayoutState, lCentringX) == 836);
static_assert(offsetof(LayoutState, lCentringY) == 840);
static_assert(offsetof(LayoutState, lTileX) == 844);
static_assert(offsetof(LayoutState, lTileY) == 848);

#pragma pack(pop)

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
