// The driver engines: records of optional procedures that the device and job hooks call at
// enable, disable, reset, document start, document end and page start. One engine exists,
// the output-function engine, which builds the PDEV's output-function table.
#pragma once
#include "platform/kernel/plat_types.h"

struct _PDEV;
struct _DRVENGINE;

typedef BOOL (*PFN_ENGINIT)(struct _DRVENGINE *row);
typedef BOOL (*PFN_ENGPDEV)(struct _PDEV *pdev, struct _DRVENGINE *row);
typedef BOOL (*PFN_ENGRESET)(struct _PDEV *pdevNew, struct _PDEV *pdevOld, struct _DRVENGINE *rowNew,
                             struct _DRVENGINE *rowOld);

// One engine; a NULL procedure is skipped.
typedef struct _DRVENGINE {
    PVOID pvData;  // owned by the engine
    PFN_ENGINIT pfnInit;
    PFN_ENGPDEV pfnEnable;
    PFN_ENGPDEV pfnDisable;
    PFN_ENGRESET pfnReset;
    PFN_ENGPDEV pfnStartJob;
    PFN_ENGPDEV pfnEndJob;
    PFN_ENGPDEV pfnFlushPage;
} DRVENGINE;
static_assert(sizeof(DRVENGINE) == 32);

#define DRV_ENGINE_COUNT 5

// A movable copy of the driver engines, each initialised; FALSE at the first failing Init
// (the table stays, with its count) or for NULL arguments.
BOOL DRV_GetEngines(DRVENGINE **ppTable, DWORD *pc);
BOOL DRV_FreeEngines(DRVENGINE *pTable);  // FALSE when there is nothing to free
// The PDL engine list: always empty (NULL, 0); FALSE only for a NULL count.
BOOL PDL_GetEngines(DRVENGINE **ppList, DWORD *pc);
BOOL PDL_FreeEngines(DRVENGINE *pList);

// The engines' calls on a PDEV, driver rows first, then PDL rows, each stopping at the first
// FALSE. Enable answers only for the PDL list: a driver engine that fails to enable leaves
// the drawing hooks without their table, and they refuse.
BOOL DRVENG_Enable(struct _PDEV *pdev);
BOOL DRVENG_Disable(struct _PDEV *pdev);
BOOL DRVENG_Reset(struct _PDEV *pdevNew, struct _PDEV *pdevOld);
BOOL DRVENG_StartJob(struct _PDEV *pdev);
BOOL DRVENG_EndJob(struct _PDEV *pdev);
BOOL DRVENG_FlushPage(struct _PDEV *pdev);  // at page start

// The output-function engine.
BOOL OUTFUNC_InitEng(DRVENGINE *row);
BOOL OUTFUNC_DevEnable(struct _PDEV *pdev, DRVENGINE *row);
BOOL OUTFUNC_DevDisable(struct _PDEV *pdev, DRVENGINE *row);
// Fills the output table by the settings' emulation kind; FALSE for a kind not accepted.
BOOL InitDrvFuncs(struct _PDEV *pdev);
