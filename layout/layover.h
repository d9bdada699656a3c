// Which layout features survive together: the overrides built from the settings for each
// page, the sheet layout options they shape, and the margins.
#pragma once
#include "layout/laystate.h"

// Margins of a sheet, left, top, right, bottom.
struct LAYMARGINS {
    LONG lLeft;
    LONG lTop;
    LONG lRight;
    LONG lBottom;
};

// The overrides as the settings give them.
void InitOverrides(const LAYDEV *dev, LayoutOverrides *pov);
// The override rules: the layout mode after the override table and what each mode, poster,
// zoom, fit, margins, image shift and covers force. FALSE when nothing asks for a layout of
// the page (then it prints as it is).
BOOL UpdateOverrides(const LAYDEV *dev, LayoutOverrides *pov);
// The sheet layout options as the settings give them, lengths in device pixels.
void InitLayoutInfo(const LAYDEV *dev, LayoutInfo *pInfo);
// The options with the overrides applied.
void UpdateLayoutInfo(const LAYDEV *dev, LayoutInfo *pInfo, const LayoutOverrides *pov);

// The four margins of the options; returns the gap between cells.
LONG InitMargins(const LayoutInfo *pInfo, LAYMARGINS *pMargins);
BOOL IsMarginOn(const LAYMARGINS *pMargins);
