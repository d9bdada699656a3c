// Settings accessors of the page layout held in the DEVMODE: pages per sheet and its border,
// the sub-page start corner and advance, N-up margins and the centre gutter, sheet insertion,
// the destination and output paper, zoom and its placement, posters, creep, centring, image
// shift, preview, perfect padding and full bleed. They work on the DEVMODE they are given and
// set no checksums; a setter gives 1 when it stored the value and 0 when it refused it
// (leaving the DEVMODE as it was), unless it says otherwise. Getters give 0 for a NULL
// DEVMODE and setters refuse it.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// Which zoom placement: A (horizontal) or B (vertical).
#define DDIZOOM_PLACEMENT_A 1
#define DDIZOOM_PLACEMENT_B 0

// Pages per sheet (1, 2, 4, 6, 8, 9 or 16); the border bit and the bit beside it are kept.
LONG DDIGetPagesPerSheet(PrivateDevmode *pdm);
BOOL DDISetPagesPerSheet(PrivateDevmode *pdm, LONG pages);
// The border around each page of a sheet: any non-zero value turns it on.
LONG DDIGetPageBorder(PrivateDevmode *pdm);
BOOL DDISetPageBorder(PrivateDevmode *pdm, LONG on);
// The corner the first page of a sheet starts in, 0 to 3; the direction the pages advance in,
// 0 or 1.
LONG DDIGetSubP_StartCorner(PrivateDevmode *pdm);
BOOL DDISetSubP_StartCorner(PrivateDevmode *pdm, LONG corner);
LONG DDIGetSubP_Advance(PrivateDevmode *pdm);
BOOL DDISetSubP_Advance(PrivateDevmode *pdm, LONG advance);
// N-up margins and the centre gutter: the low 16 bits of any value are stored.
LONG DDIGetNUP_LMargin(PrivateDevmode *pdm);
LONG DDIGetNUP_RMargin(PrivateDevmode *pdm);
LONG DDIGetNUP_TMargin(PrivateDevmode *pdm);
LONG DDIGetNUP_BMargin(PrivateDevmode *pdm);
LONG DDIGetNUP_CMargin(PrivateDevmode *pdm);
BOOL DDISetNUP_LMargin(PrivateDevmode *pdm, LONG value);
BOOL DDISetNUP_RMargin(PrivateDevmode *pdm, LONG value);
BOOL DDISetNUP_TMargin(PrivateDevmode *pdm, LONG value);
BOOL DDISetNUP_BMargin(PrivateDevmode *pdm, LONG value);
BOOL DDISetNUP_CMargin(PrivateDevmode *pdm, LONG value);
LONG DDIGetCenterGutter(PrivateDevmode *pdm);
BOOL DDISetCenterGutter(PrivateDevmode *pdm, LONG value);
// Sheet insertion: any non-zero value turns it on.
LONG DDIGetSheetInsertion(PrivateDevmode *pdm);
BOOL DDISetSheetInsertion(PrivateDevmode *pdm, LONG on);
// The destination paper, 0 to 3.
LONG DDIGetDestPaper(PrivateDevmode *pdm);
BOOL DDISetDestPaper(PrivateDevmode *pdm, LONG value);
// The output paper size: the low byte of any value is stored.
LONG DDIGetOutputPapersize(PrivateDevmode *pdm);
BOOL DDISetOutputPapersize(PrivateDevmode *pdm, LONG value);

// Zoom: on for any non-zero value; its percentage (low 16 bits stored); its placement A or B,
// 0 to 9 (a stored value of 10 or more reads -1).
LONG DDIGetZoom(PrivateDevmode *pdm);
BOOL DDISetZoom(PrivateDevmode *pdm, LONG on);
LONG DDIGetZoomPercent(PrivateDevmode *pdm);
BOOL DDISetZoomPercent(PrivateDevmode *pdm, LONG percent);
LONG DDIGetZoomPlacement(PrivateDevmode *pdm, LONG which);
BOOL DDISetZoomPlacement(PrivateDevmode *pdm, LONG which, LONG placement);

// Posters: on for any non-zero value; the overlaps (low 16 bits stored; the setters give the
// stored value as a signed 16-bit number) and the tile selections (any value, given back).
LONG DDIGetPoster(PrivateDevmode *pdm);
BOOL DDISetPoster(PrivateDevmode *pdm, LONG on);
LONG DDIGetPosterHorzOverlap(PrivateDevmode *pdm);
LONG DDISetPosterHorzOverlap(PrivateDevmode *pdm, LONG value);
LONG DDIGetPosterVertOverlap(PrivateDevmode *pdm);
LONG DDISetPosterVertOverlap(PrivateDevmode *pdm, LONG value);
LONG DDIGetPosterTileSelections(PrivateDevmode *pdm);
LONG DDISetPosterTileSelections(PrivateDevmode *pdm, LONG value);
// The creep value (low 16 bits stored; the setter gives it back as a signed 16-bit number).
LONG DDIGetCreepValue(PrivateDevmode *pdm);
LONG DDISetCreepValue(PrivateDevmode *pdm, LONG value);
// Centring, 0 or 1; other stored content reads -1.
LONG DDIGetCentering(PrivateDevmode *pdm);
BOOL DDISetCentering(PrivateDevmode *pdm, LONG value);

// Image shift and its alignment: on for any non-zero value.
LONG DDIGetImageShift(PrivateDevmode *pdm);
BOOL DDISetImageShift(PrivateDevmode *pdm, LONG on);
LONG DDIGetImageShiftAlign(PrivateDevmode *pdm);
BOOL DDISetImageShiftAlign(PrivateDevmode *pdm, LONG on);
// The four image shift dimensions, signed; any output may be NULL. 1, 0 for a NULL DEVMODE.
BOOL DDIGetImageShiftDimensions(PrivateDevmode *pdm, LONG *p1, LONG *p2, LONG *p3, LONG *p4);
// Stores the low 16 bits of each dimension given (a NULL pointer leaves that one).
BOOL DDISetImageShiftDimensions(PrivateDevmode *pdm, const LONG *p1, const LONG *p2, const LONG *p3,
                                const LONG *p4);

// Preview, perfect padding and full bleed: on for any non-zero value.
LONG DDIGetPreview(PrivateDevmode *pdm);
BOOL DDISetPreview(PrivateDevmode *pdm, LONG on);
LONG DDIGetPerfectPad(PrivateDevmode *pdm);
BOOL DDISetPerfectPad(PrivateDevmode *pdm, LONG on);
LONG DDIGetFullBleed(PrivateDevmode *pdm);
BOOL DDISetFullBleed(PrivateDevmode *pdm, LONG on);
