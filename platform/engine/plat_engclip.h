// Clip regions inside the engine: membership for its own rendering (not exported).
#pragma once
#include "platform/engine/plat_engcore.h"

#include <utility>
#include <vector>

// Whether the pixel lies in the clip: always for no clip or a trivial one; within the bounds
// for a rectangle or for a complex clip the engine did not make.
BOOL EmuClipHas(const CLIPOBJ *pco, LONG x, LONG y);

// One row of a region: its spans [first, second) in x, sorted and disjoint.
struct EmuRow {
    LONG y;
    std::vector<std::pair<LONG, LONG>> spans;
};
// The pixels whose centres the polygons enclose under the fill rule (winding or alternate),
// row by row from yMin to before yMax; rows without a span are left out.
void EmuRasterise(const std::vector<std::vector<POINTFIX>> &polys, BOOL fWinding, LONG yMin, LONG yMax,
                  std::vector<EmuRow> *rows);
