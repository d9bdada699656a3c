// Paths inside the engine: making them, copying and flattening them for clip regions (not
// exported).
#pragma once
#include "platform/engine/plat_engcore.h"

#include <vector>

struct EmuRun {
    BOOL fBezier;
    std::vector<POINTFIX> pts;  // lines: one point a segment; Béziers: three
};

struct EmuSubpath {
    POINTFIX ptStart;
    std::vector<EmuRun> runs;
    BOOL fClosed;
};

struct EmuRecord {
    FLONG flags;
    std::vector<POINTFIX> pts;
};

struct EmuPath {
    PATHOBJ po;
    std::vector<EmuSubpath> subs;
    BOOL fOpen;  // the last subpath takes more segments
    POINTFIX ptCur;
    ULONG cMax;  // points a record holds at most, 0 for no limit
    std::vector<EmuRecord> recs;
    size_t iNext;
    BOOL fEnumValid;
};

EmuPath *EmuPathOf(PATHOBJ *ppo);
// A new empty path, registered, or NULL.
EmuPath *EmuNewPath(void);
void EmuFreePath(EmuPath *p);
void EmuPathAddSubpath(EmuPath *p, const EmuSubpath &sub);
// Every subpath as a closed polygon, Béziers flattened.
void EmuFlattenPath(const EmuPath *p, std::vector<std::vector<POINTFIX>> *polys);
