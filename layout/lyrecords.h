// The records of the page layout engine: the layout state that travels inside every PDEV
// snapshot to the spool-side module, the paper selection of a page (also stored in the sort
// data file), the sheet layout options, the paper format, the sub-page geometry and the poster
// settings. Wire and stored formats: packed, little-endian, every field at its fixed offset.
#pragma once
#include "platform/kernel/plat_types.h"

#include <stddef.h>

#pragma pack(push, 1)

// A paper's format: lengths in 1/720 inch for the orientation asked, then the paper in device
// pixels. Also the PDEV's paper format of the job.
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

// The placement of the current sub-page, device pixels; scales per scale base.
struct SubPageGeometry {
    LONG lScaleX;
    LONG lScaleY;
    LONG lImageX;        // offset of the printable-area image
    LONG lImageY;
    LONG lImageWidth;    // scaled printable width
    LONG lImageHeight;
    LONG lFullX;         // offset of the full-page image
    LONG lFullY;
    LONG lFullWidth;
    LONG lFullHeight;
    LONG lCentreX;       // centring of the content
    LONG lCentreY;
    LONG lRotation;      // degrees
};
static_assert(sizeof(SubPageGeometry) == 52);
static_assert(offsetof(SubPageGeometry, lImageX) == 8);
static_assert(offsetof(SubPageGeometry, lImageY) == 12);
static_assert(offsetof(SubPageGeometry, lImageWidth) == 16);
static_assert(offsetof(SubPageGeometry, lFullX) == 24);
static_assert(offsetof(SubPageGeometry, lFullWidth) == 32);
static_assert(offsetof(SubPageGeometry, lCentreX) == 40);
static_assert(offsetof(SubPageGeometry, lCentreY) == 44);
static_assert(offsetof(SubPageGeometry, lRotation) == 48);

struct PosterSettings {
    LONG lColumns;
    LONG lRows;
    LONG lFirstX;
    LONG lSecondXStep;
    LONG lPitchX;
    LONG lFirstY;
    LONG lSecondYStep;
    LONG lPitchY;
    LONG lFirstColumnX;
    LONG lFirstRowY;
    LONG lGeometryX;
    LONG lGeometryPrintableX;
    LONG lRegistrationX;
    LONG lGeometryY;
    LONG lGeometryPrintableY;
    LONG lRegistrationY;
    LONG lColumn;        // 1-based; 0 before the first tile
    LONG lRow;
    LONG lScaledWidth;
    LONG lScaledHeight;
};
static_assert(sizeof(PosterSettings) == 80);
static_assert(offsetof(PosterSettings, lColumn) == 64);
static_assert(offsetof(PosterSettings, lFirstColumnX) == 32);
static_assert(offsetof(PosterSettings, lGeometryX) == 40);
static_assert(offsetof(PosterSettings, lGeometryY) == 52);
static_assert(offsetof(PosterSettings, lScaledWidth) == 72);

// One paper: the sheet printed on, or the application page's.
struct tagPAPERDETAIL {
    LONG lPaperId;       // a DEVMODE paper code
    LONG lPaperIndex;    // in the configuration's paper list
    LONG lLength;        // 0.1 mm
    LONG lWidth;         // 0.1 mm
    LONG lCustomSlot;    // 0 the settings' own custom size, 1 to 5 the table's
};
static_assert(sizeof(tagPAPERDETAIL) == 20);

#define PSI_ORIENT_PORTRAIT 1
#define PSI_ORIENT_LANDSCAPE 2
#define PSI_MAX_ORIGINS 32

// Six orientation fields, kept together in the paper selection and in the layout state.
struct PSIOrientation {
    LONG lSheet;
    LONG lPage;
    LONG lOverride;
    LONG lCell;
    LONG lRotation;      // degrees
    LONG lReversal;
};
static_assert(sizeof(PSIOrientation) == 24);

struct PSIPoint {
    LONG x;
    LONG y;
};
static_assert(sizeof(PSIPoint) == 8);

// The paper selection of a page.
struct tagPAPERSELINFO {
    tagPAPERDETAIL Output;        // the paper the sheet is printed on
    tagPAPERDETAIL Input;         // the application page's paper
    CHAR szMediaName[40];
    LONG lReserved80;
    LONG lDuplexAllowed;
    LONG lDuplexMode;             // 1 simplex, 2 and 3 duplex
    LONG lMediaSource;
    LONG lPaperSource;
    LONG lMediaDest;
    LONG lInsertSource;
    LONG lInsertCategory;         // set only when recorded for sorting
    PSIOrientation Orient;
    PSIPoint aOrigin[PSI_MAX_ORIGINS];  // front sides 0 to N-1, back sides N to 2N-1
    PSIPoint ImageShift;
    LONG lSheetPrintableX;        // pixels
    LONG lSheetPrintableY;
    LONG lPagesPerSheet;
};
static_assert(sizeof(tagPAPERSELINFO) == 412);
static_assert(offsetof(tagPAPERSELINFO, Input) == 20);
static_assert(offsetof(tagPAPERSELINFO, szMediaName) == 40);
static_assert(offsetof(tagPAPERSELINFO, lReserved80) == 80);
static_assert(offsetof(tagPAPERSELINFO, lDuplexAllowed) == 84);
static_assert(offsetof(tagPAPERSELINFO, lDuplexMode) == 88);
static_assert(offsetof(tagPAPERSELINFO, lMediaSource) == 92);
static_assert(offsetof(tagPAPERSELINFO, lPaperSource) == 96);
static_assert(offsetof(tagPAPERSELINFO, lMediaDest) == 100);
static_assert(offsetof(tagPAPERSELINFO, lInsertSource) == 104);
static_assert(offsetof(tagPAPERSELINFO, lInsertCategory) == 108);
static_assert(offsetof(tagPAPERSELINFO, Orient) == 112);
static_assert(offsetof(tagPAPERSELINFO, Orient.lCell) == 124);
static_assert(offsetof(tagPAPERSELINFO, Orient.lRotation) == 128);
static_assert(offsetof(tagPAPERSELINFO, aOrigin) == 136);
static_assert(offsetof(tagPAPERSELINFO, ImageShift) == 392);
static_assert(offsetof(tagPAPERSELINFO, lSheetPrintableX) == 400);
static_assert(offsetof(tagPAPERSELINFO, lSheetPrintableY) == 404);
static_assert(offsetof(tagPAPERSELINFO, lPagesPerSheet) == 408);

// The sheet layout options.
struct LayoutInfo {
    LONG lRowsFirst;
    LONG lTopToBottom;
    LONG lLeftToRight;
    LONG lFrontCover;
    LONG lCoverPrintedPages;
    LONG lCoverOwnPaper;
    LONG lKeepPaper;
    LONG lKeepOrientation;
    LONG lKeepReversal;
    LONG lFrame;
    LONG lFrameMarkedOnly;
    LONG lBestOrientation;
    LONG lMarginLeft;
    LONG lMarginTop;
    LONG lMarginRight;
    LONG lMarginBottom;
    LONG lNoEnlarge;
    LONG lZoom;                   // percent; 0 fit
    LONG lCellGap;
    LONG lCreep;                  // per sheet, dots
    LONG lGutter;                 // centre gutter, dots
    LONG lSpine;                  // packed: units per inch in the high half, thickness low
    LONG lSpineApplies;
    LONG lReserved92;
    LONG lCentring;
    LONG lFitPrintable;
    LONG lPosterOverlapX;
    LONG lPosterOverlapY;
    DWORD dwPosterMask;
    LONG lImageShiftOn;
    LONG lBackCoverAllowed;
    PSIPoint aImageShift[4];      // front, back, front cover, back cover
};
static_assert(sizeof(LayoutInfo) == 156);
static_assert(offsetof(LayoutInfo, lKeepPaper) == 24);
static_assert(offsetof(LayoutInfo, lFrame) == 36);
static_assert(offsetof(LayoutInfo, lFrameMarkedOnly) == 40);
static_assert(offsetof(LayoutInfo, lMarginLeft) == 48);
static_assert(offsetof(LayoutInfo, lZoom) == 68);
static_assert(offsetof(LayoutInfo, lCreep) == 76);
static_assert(offsetof(LayoutInfo, lSpine) == 84);
static_assert(offsetof(LayoutInfo, lSpineApplies) == 88);
static_assert(offsetof(LayoutInfo, lCentring) == 96);
static_assert(offsetof(LayoutInfo, lFitPrintable) == 100);
static_assert(offsetof(LayoutInfo, dwPosterMask) == 112);
static_assert(offsetof(LayoutInfo, lImageShiftOn) == 116);
static_assert(offsetof(LayoutInfo, lBackCoverAllowed) == 120);
static_assert(offsetof(LayoutInfo, aImageShift) == 124);

// The layout word.
#define LAYOUT_MODE_MASK 0x000000FFu     // spool-side layout mode 0 to 11
#define LAYOUT_SWAP_SIDES 0x00000400u    // stapling reversal: the two sides exchanged
#define LAYOUT_REVERSE_SHEETS 0x00000800u
#define LAYOUT_REVERSAL_BITS 0x00000C00u
#define LAYOUT_BACK_COVER 0x00008000u

// The layout state.
struct LayoutState {
    SubPageGeometry Geometry;     // the current sub-page
    SubPageGeometry *pGeometry;   // aimed at Geometry of the same record
    LONG lSubPagesStarted;
    LONG lSubPageOpen;
    LONG lReverseOverride;
    LONG lInterleaveOverride;
    DWORD dwLayout;               // the layout word, LAYOUT_*
    PosterSettings Poster;
    tagPAPERSELINFO Psi;          // the current page's paper selection
    LayoutInfo Info;
    PSIOrientation FirstOrient;   // of the job's first page
    LONG lDefaultScaleX;
    LONG lDefaultScaleY;
    PaperFormat SheetFormat;
    BYTE bReserved788[8];
    LONG lContentWidth;
    LONG lContentHeight;
    LONG lRegistrationX;
    LONG lRegistrationY;
    LONG lPagesPerSheet;          // -1 when N-up is off
    LONG lQuadrant;
    LONG lQuadrantDegrees;
    LONG lTranslationX;
    LONG lTranslationY;
    LONG lScaleBase;
    LONG lCentreX;
    LONG lCentreY;
    LONG lTileX;
    LONG lTileY;
};
#pragma pack(pop)

static_assert(sizeof(LayoutState) == 852);
static_assert(offsetof(LayoutState, pGeometry) == 52);
static_assert(offsetof(LayoutState, lSubPagesStarted) == 56);
static_assert(offsetof(LayoutState, lSubPageOpen) == 60);
static_assert(offsetof(LayoutState, lReverseOverride) == 64);
static_assert(offsetof(LayoutState, lInterleaveOverride) == 68);
static_assert(offsetof(LayoutState, dwLayout) == 72);
static_assert(offsetof(LayoutState, Poster) == 76);
static_assert(offsetof(LayoutState, Psi) == 156);
static_assert(offsetof(LayoutState, Psi.lDuplexMode) == 244);
static_assert(offsetof(LayoutState, Psi.lSheetPrintableX) == 556);
static_assert(offsetof(LayoutState, Psi.lSheetPrintableY) == 560);
static_assert(offsetof(LayoutState, Info) == 568);
static_assert(offsetof(LayoutState, Info.lKeepPaper) == 592);
static_assert(offsetof(LayoutState, Info.lKeepOrientation) == 596);
static_assert(offsetof(LayoutState, Info.lCreep) == 644);
static_assert(offsetof(LayoutState, Info.lGutter) == 648);
static_assert(offsetof(LayoutState, Info.lSpine) == 652);
static_assert(offsetof(LayoutState, Info.lSpineApplies) == 656);
static_assert(offsetof(LayoutState, Info.lCentring) == 664);
static_assert(offsetof(LayoutState, FirstOrient) == 724);
static_assert(offsetof(LayoutState, lDefaultScaleX) == 748);
static_assert(offsetof(LayoutState, lDefaultScaleY) == 752);
static_assert(offsetof(LayoutState, SheetFormat) == 756);
static_assert(offsetof(LayoutState, lContentWidth) == 796);
static_assert(offsetof(LayoutState, lContentHeight) == 800);
static_assert(offsetof(LayoutState, lRegistrationX) == 804);
static_assert(offsetof(LayoutState, lRegistrationY) == 808);
static_assert(offsetof(LayoutState, lPagesPerSheet) == 812);
static_assert(offsetof(LayoutState, lQuadrant) == 816);
static_assert(offsetof(LayoutState, lQuadrantDegrees) == 820);
static_assert(offsetof(LayoutState, lTranslationX) == 824);
static_assert(offsetof(LayoutState, lTranslationY) == 828);
static_assert(offsetof(LayoutState, lScaleBase) == 832);
static_assert(offsetof(LayoutState, lCentreX) == 836);
static_assert(offsetof(LayoutState, lCentreY) == 840);
static_assert(offsetof(LayoutState, lTileX) == 844);
static_assert(offsetof(LayoutState, lTileY) == 848);
