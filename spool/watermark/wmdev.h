// What the watermark code takes from the spool-side device record: the PCL XL writer's
// context, the current settings copy, the page's geometry and counter, the current sub-page
// and the sort state, and the writers and layout functions of other parts of the module.
// The page framing fills one for the page whose end it handles; the watermark code touches
// the device record only through it.
#pragma once
#include "pclxl/xlctx.h"
#include "platform/engine/plat_ddi.h"

struct PrivateDevmode;
struct tagWMOBJECT;

// The writers and layout functions; NULL entries stand for N-up off and no sort recording.
struct WMHOOKS {
    // A sort tag record (type, value); TRUE when written.
    BOOL (*pfnWriteTag)(void *pCtx, DWORD dwType, DWORD dwValue);
    // One object record of the object writer; TRUE when taken.
    BOOL (*pfnWriteObject)(void *pCtx, WORD wType, LPCVOID pv, DWORD cb);
    // The layout engine's sub-page clip: 1 and the clip in *prclOut, narrowed by *prcl, when
    // N-up imposes one; 0 when none.
    LONG (*pfnAdjustClip)(void *pCtx, RECTL *prclOut, const RECTL *prcl);
    // The layout engine's N-up scaling of a length (y scale) and of page positions.
    LONG (*pfnScaleNupHt)(void *pCtx, LONG v);
    LONG (*pfnScaleNupPosX)(void *pCtx, LONG v);
    LONG (*pfnScaleNupPosY)(void *pCtx, LONG v);
};

// The sort tag types the watermark writes.
#define WM_TAG_END_SECTION 0
#define WM_TAG_WATERMARK_HEADER 8
#define WM_TAG_WATERMARK_FOOTER 9

typedef struct WMDEV {
    PXLDEV xl;                    // the PCL XL writer's context: the device record
    PrivateDevmode *pdm;          // the current settings copy
    struct tagWMOBJECT *pWm;      // the job's watermark object
    // The page: paper size and printable area (1/720 inch), the device record's page counter.
    LONG lPaperWidth;
    LONG lPaperLength;
    LONG lPrintableLeft;
    LONG lPrintableTop;
    LONG lPrintableWidth;
    LONG lPrintableLength;
    LONG cPagesSent;
    // The current sub-page while N-up is on: scales per scale base, rotation in degrees.
    BOOL fNup;
    LONG lScaleX;
    LONG lScaleY;
    LONG lRotation;
    LONG lScaleBase;
    BOOL fRecording;              // the job is recorded for sorting
    const BYTE *apXfer[3];        // monochrome: the red, green and blue transfer tables (256 each)
    DWORD dwPaletteColor;         // the device record's current palette entry (0x00BBGGRR)
    const WMHOOKS *pHooks;
    void *pCtx;                   // passed to every hook
} WMDEV;

// The PDL kind: the emulation word without its renderer bit.
#define WM_KIND_MASK 0xBFFF
WORD WM_Kind(const WMDEV *dev);
BOOL WM_IsColour(const WMDEV *dev);
// A sort tag; TRUE without a recording.
BOOL WM_WriteTag(WMDEV *dev, DWORD dwType, DWORD dwValue);
