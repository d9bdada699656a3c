// The driver engines and the output-function engine.
#include "graphics/gdengine.h"
#include "graphics/gdoutfn.h"
#include "graphics/gdpdev.h"
#include "settings/drvlib.h"
#include "platform/kernel/platform.h"

#include <string.h>

// Row 0 is the output-function engine; the other rows are empty.
static const DRVENGINE DRV_Engines[DRV_ENGINE_COUNT] = {
    {nullptr, OUTFUNC_InitEng, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// No PDL engines are registered in this system.
static const DRVENGINE *PDL_Engines = nullptr;

BOOL DRV_GetEngines(DRVENGINE **ppTable, DWORD *pc)
{
    if (!ppTable || !pc)
        return FALSE;
    DRVENGINE *t = (DRVENGINE *)DRVLIB_AllocBlock(sizeof DRV_Engines);
    *ppTable = t;
    if (!t)
        return FALSE;
    memcpy(t, DRV_Engines, sizeof DRV_Engines);
    *pc = DRV_ENGINE_COUNT;
    for (DWORD i = 0; i < DRV_ENGINE_COUNT; i++)
        if (t[i].pfnInit && !t[i].pfnInit(&t[i]))
            return FALSE;
    return TRUE;
}

BOOL DRV_FreeEngines(DRVENGINE *pTable)
{
    if (!pTable)
        return FALSE;
    DRVLIB_FreeBlock(pTable);
    return TRUE;
}

BOOL PDL_GetEngines(DRVENGINE **ppList, DWORD *pc)
{
    if (!pc)
        return FALSE;
    *pc = 0;
    if (ppList)
        *ppList = (DRVENGINE *)PDL_Engines;
    return TRUE;
}

BOOL PDL_FreeEngines(DRVENGINE *pList)
{
    if (!pList)
        return FALSE;
    DRVLIB_FreeBlock(pList);
    return TRUE;
}

// Calls one procedure of every row that has it, stopping at the first FALSE. *pbCalled
// tells whether any was called.
static BOOL EachRow(PDEV *pdev, DRVENGINE *rows, DWORD c, size_t offProc, BOOL *pbCalled)
{
    BOOL r = TRUE;
    for (DWORD i = 0; rows && i < c; i++) {
        PFN_ENGPDEV pfn;
        memcpy(&pfn, (BYTE *)&rows[i] + offProc, sizeof pfn);
        if (!pfn)
            continue;
        *pbCalled = TRUE;
        r = pfn(pdev, &rows[i]);
        if (!r)
            return FALSE;
    }
    return r;
}

BOOL DRVENG_Enable(PDEV *pdev)
{
    if (!pdev)
        return FALSE;
    DRVENGINE *t = nullptr;
    DWORD c = 0;
    DRV_GetEngines(&t, &c);
    pdev->pDrvEngines = t;
    pdev->cDrvEngines = t ? c : 0;
    BOOL called = FALSE;
    // Without a table (its allocation failed) there are no driver rows to run.
    EachRow(pdev, t, pdev->cDrvEngines, offsetof(DRVENGINE, pfnEnable), &called);
    DRVENGINE *l = nullptr;
    DWORD cl = 0;
    BOOL r = PDL_GetEngines(&l, &cl);
    pdev->pPdlEngines = l;
    pdev->cPdlEngines = cl;
    if (r)
        EachRow(pdev, l, cl, offsetof(DRVENGINE, pfnEnable), &called);
    return r;
}

BOOL DRVENG_Disable(PDEV *pdev)
{
    if (!pdev)
        return FALSE;
    BOOL called = FALSE;
    EachRow(pdev, (DRVENGINE *)pdev->pDrvEngines, pdev->cDrvEngines, offsetof(DRVENGINE, pfnDisable),
            &called);
    DRV_FreeEngines((DRVENGINE *)pdev->pDrvEngines);
    pdev->pDrvEngines = nullptr;
    pdev->cDrvEngines = 0;
    EachRow(pdev, (DRVENGINE *)pdev->pPdlEngines, pdev->cPdlEngines, offsetof(DRVENGINE, pfnDisable),
            &called);
    BOOL r = PDL_FreeEngines((DRVENGINE *)pdev->pPdlEngines);
    pdev->pPdlEngines = nullptr;
    pdev->cPdlEngines = 0;
    return r;
}

// The Reset of each old row with the new PDEV's row of the same index.
static BOOL ResetRows(PDEV *pdevNew, PDEV *pdevOld, DRVENGINE *rowsNew, DWORD cNew, DRVENGINE *rowsOld,
                      DWORD cOld)
{
    for (DWORD i = 0; rowsOld && i < cOld; i++) {
        if (!rowsOld[i].pfnReset)
            continue;
        DRVENGINE *rowNew = (rowsNew && i < cNew) ? &rowsNew[i] : nullptr;
        if (!rowsOld[i].pfnReset(pdevNew, pdevOld, rowNew, &rowsOld[i]))
            return FALSE;
    }
    return TRUE;
}

BOOL DRVENG_Reset(PDEV *pdevNew, PDEV *pdevOld)
{
    if (!pdevNew || !pdevOld)
        return FALSE;
    return ResetRows(pdevNew, pdevOld, (DRVENGINE *)pdevNew->pDrvEngines, pdevNew->cDrvEngines,
                     (DRVENGINE *)pdevOld->pDrvEngines, pdevOld->cDrvEngines) &&
           ResetRows(pdevNew, pdevOld, (DRVENGINE *)pdevNew->pPdlEngines, pdevNew->cPdlEngines,
                     (DRVENGINE *)pdevOld->pPdlEngines, pdevOld->cPdlEngines);
}

// A job call over the driver rows, then the PDL rows; TRUE when no procedure was called.
static BOOL JobCall(PDEV *pdev, size_t offProc)
{
    if (!pdev)
        return FALSE;
    BOOL called = FALSE;
    if (!EachRow(pdev, (DRVENGINE *)pdev->pDrvEngines, pdev->cDrvEngines, offProc, &called))
        return FALSE;
    return EachRow(pdev, (DRVENGINE *)pdev->pPdlEngines, pdev->cPdlEngines, offProc, &called);
}

BOOL DRVENG_StartJob(PDEV *pdev)
{
    return JobCall(pdev, offsetof(DRVENGINE, pfnStartJob));
}

BOOL DRVENG_EndJob(PDEV *pdev)
{
    return JobCall(pdev, offsetof(DRVENGINE, pfnEndJob));
}

BOOL DRVENG_FlushPage(PDEV *pdev)
{
    return JobCall(pdev, offsetof(DRVENGINE, pfnFlushPage));
}

// ---- the output-function engine

BOOL OUTFUNC_InitEng(DRVENGINE *row)
{
    if (!row)
        return FALSE;
    row->pfnEnable = OUTFUNC_DevEnable;
    row->pfnDisable = OUTFUNC_DevDisable;
    row->pfnReset = nullptr;
    row->pfnStartJob = nullptr;
    row->pfnEndJob = nullptr;
    row->pfnFlushPage = nullptr;
    return TRUE;
}

BOOL OUTFUNC_DevEnable(PDEV *pdev, DRVENGINE *row)
{
    if (!pdev || !row)
        return FALSE;
    row->pvData = DRVLIB_AllocBlock(sizeof(OutputFunctions));
    if (!row->pvData)
        return FALSE;
    pdev->pOutFuncs = row->pvData;
    return InitDrvFuncs(pdev);
}

BOOL InitDrvFuncs(PDEV *pdev)
{
    OutputFunctions *f = (OutputFunctions *)pdev->pOutFuncs;
    if (!f || !pdev->pdm)
        return FALSE;
    // The object-mode bit does not change the language.
    switch (pdev->pdm->wEmulation & ~DMEMU_RENDERER) {
    case DMEMU_PCLXL:
    case DMEMU_PCLXL | DMEMU_COLOR:
        f->pfnCopyBits = PDLCopyBits;
        f->pfnBitBlt = PDLBitBlt;
        f->pfnStretchBlt = PDLStretchBlt;
        f->pfnStrokePath = PDLStrokePath;
        f->pfnFillPath = PDLFillPath;
        f->pfnStrokeAndFillPath = PDLStrokeAndFillPath;
        f->pfnRealizeBrush = PDLRealizeBrush;
        f->pfnTextOut = PDLTextOut;
        f->pfnPatCopy = PDL_PatCopy;
        f->pfnStretchBltROP = PDLStretchBltROP;
        return TRUE;
    case 1:
    case 2:
    case DMEMU_GDI:
    case 1 | DMEMU_COLOR:
    case 2 | DMEMU_COLOR:
    case DMEMU_GDI | DMEMU_COLOR:
        return TRUE;  // accepted; nothing of these languages draws here
    default:
        return FALSE;
    }
}

BOOL OUTFUNC_DevDisable(PDEV *pdev, DRVENGINE *row)
{
    if (!pdev || !row || !row->pvData)
        return FALSE;
    DRVLIB_FreeBlock(row->pvData);
    row->pvData = nullptr;
    pdev->pOutFuncs = nullptr;
    return TRUE;
}
