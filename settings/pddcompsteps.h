// The compiler's sixteen steps, one per group of sections: a size calculator that gives the
// slots their counts and sizes from the description, and a data grabber that fills the
// locked blocks, run in the same order.
#pragma once
#include "settings/cfginfo.h"
#include "settings/pdddata.h"

// Sizes the step's slots; 0 when a list the configuration needs is empty or a size does
// not fit.
typedef BOOL (*PFNPDDSIZE)(PDDDATA *pdd, SectInfo *pSlots);
// Fills the step's locked section blocks (and the head fields it owns).
typedef void (*PFNPDDGRAB)(PDDDATA *pdd, SectInfo *pSlots, CfgInfo *pCfg);

struct PDDCOMPSTEP {
    PFNPDDSIZE pfnSize;
    PFNPDDGRAB pfnGrab;
};

#define PDD_COMPSTEPS 16
extern const PDDCOMPSTEP PDD_CompSteps[PDD_COMPSTEPS];
