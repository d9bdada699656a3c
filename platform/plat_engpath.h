// Paths inside the engine: making them, copying and flattening them for clip regions (not
// exported).
#pragma once
#include "platform/plat_engcore.h"

#include <vector>

struct EngRun {
    BOOL fBezier;
    std::vector<POINTFIX> pts;  // lines: one point a segment; Béziers: three
};

struct EngSubpath {
    POINTFIX ptStart;
    std::vector<EngRun> runs;
    BOOL fClosed;
};

struct EngRecord {
    FLONG flags;
    std::vector<POINTFIX> pts;
};

struct EngPath {
    PATHOBJ po;
    std::vector<EngSubpath> subs;
    BOOL fOpen;  // the last subpath takes more segments
    POINTFIX ptCur;
    ULONG cMax;  // points a record holds at most, 0 for no limit
    std::vector<EngRecord> recs;
    size_t iNext;
    BOOL fEnumValid;
};

EngPath *EngPathOf(PATHOBJ *ppo);
// A new empty path, registered, or NULL.
EngPath *EngNewPath(void);
void EngFreePath(EngPath *p);
void EngPathAddSubpath(EngPath *p, const EngSubpath &sub);
// Every subpath as a closed polygon, Béziers flattened.
void EngFlattenPath(const EngPath *p, std::vector<std::vector<POINTFIX>> *polys);
