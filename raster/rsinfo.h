// The description of one raster call (StretchInfo): source and destination rectangles, clip
// offsets, scales, and the source bitmap with its translation. One per PDEV, allocated on
// first use and cleared at each call.
#pragma once
#include "graphics/gdpdev.h"

#define RS_SCALE_NONE 1000  // numerator and denominator of a scale that changes nothing

#pragma pack(push, 1)
struct StretchInfo {
    LONG lSrcX;
    LONG lSrcY;
    LONG lSrcCx;
    LONG lSrcCy;
    LONG lDstX;
    LONG lDstY;
    LONG lDstCx;
    LONG lDstCy;
    LONG lReqSrcX;     // the source x the caller asked for
    LONG lClipLeft;    // destination pixels cut away on the left
    LONG lClipTop;     // and at the top
    LONG lXNum;
    LONG lXDen;
    LONG lYNum;
    LONG lYDen;
    SURFOBJ *pso;      // the source bitmap
    DWORD fjBitmap;    // its flags; BMF_TOPDOWN: rows stored top-down
    XLATEOBJ *pxlo;    // its colour translation; with XO_TABLE the source palette
};
#pragma pack(pop)
static_assert(sizeof(StretchInfo) == 72);
static_assert(offsetof(StretchInfo, lReqSrcX) == 32);
static_assert(offsetof(StretchInfo, lXNum) == 44);
static_assert(offsetof(StretchInfo, pso) == 60);
static_assert(offsetof(StretchInfo, pxlo) == 68);

// The PDEV's StretchInfo, allocated zero-filled the first time, else cleared; NULL when no
// memory is left.
StretchInfo *InitStretchInfo(PDEV *pdev);
// The x scale that puts the first and the last destination pixel on the first and the last
// source pixel: numerator sourceWidth - 1, denominator destWidth - 1 (1 for widths of 1 or 2).
void SetScaleX(StretchInfo *psi, LONG sourceWidth, LONG destWidth);
void SetScaleY(StretchInfo *psi, LONG sourceHeight, LONG destHeight);
