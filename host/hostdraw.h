// The host's drawing: one page item becomes engine objects (path, clip, brush, pen, bitmap,
// font, string) and the call of the drawing hook the engine would make for it.
#pragma once
#include "host/hostpage.h"
#include "platform/engine/plat_ddihook.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

// One hook call the host made, or a drawing it left out because the module did not hook it.
struct HOST_HOOKCALL {
    ULONG iFunc;
    ULONG_PTR ulResult;
    BOOL fSkipped;
};

// The name of a hook ("DrvStartPage"), or "hook N".
std::string HOST_HookName(ULONG iFunc);

struct HOST_BITMAPOBJ {
    SURFOBJ *pso;
    HPALETTE hpal;
    XLATEOBJ *pxlo; // to the device's colours
};

// What drawing on one surface needs; the objects it caches live until HOST_DrawReset.
struct HOST_DRAW {
    const PFN *pHooks; // the module's hooks by index (INDEX_LAST of them)
    FLONG flHooks;     // what the surface hooked
    SURFOBJ *pso;      // the device surface
    HDEV hdev;
    HPALETTE hpalDevice;
    const HOST_DOCUMENT *pDoc;
    std::vector<HOST_HOOKCALL> *pCalls;
    std::string *pFailure; // the first failure, for the caller's message
    POINTL ptlBand;        // drawing is moved by minus this (the band's origin)
    std::map<LONG, HOST_BITMAPOBJ> bitmaps;
    std::map<std::tuple<ULONG, ULONG, ULONG, ULONG, LONG>, BRUSHOBJ *> brushes;
    std::map<std::tuple<std::u16string, ULONG, BOOL, ULONG, LONG, LONG, LONG, FLONG>, FONTOBJ *> fonts;
    std::map<LONG, CLIPOBJ *> clips; // this band's regions of the page's clips
    CLIPOBJ *pcoTrivial;
    CLIPOBJ *pcoSurface;
};

// Draws one item of a page; FALSE when the hook failed or the item's objects could not be
// made. An item the module did not hook is recorded as skipped and is no failure.
BOOL HOST_DrawItem(HOST_DRAW *pDraw, const HOST_PAGE &page, const HOST_ITEM &item);
// Frees the clips of a band (before the next band or page).
void HOST_DrawEndBand(HOST_DRAW *pDraw);
// Frees every object the drawing made.
void HOST_DrawReset(HOST_DRAW *pDraw);
