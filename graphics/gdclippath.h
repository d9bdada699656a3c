// The clip-path engine: a driver engine whose data is a state object holding the clip. It is
// not one of the driver engines a PDEV gets.
#pragma once
#include "graphics/gdengine.h"
#include "platform/engine/plat_ddiobj.h"

// Fills the engine record: Enable and Disable delete the state object, Reset copies the old
// record's to the new, and the job calls do nothing. FALSE for a NULL record.
BOOL CLIPPATH_InitEng(DRVENGINE *row);
BOOL CLIPPATH_DevEnable(struct _PDEV *pdev, DRVENGINE *row);
BOOL CLIPPATH_DevDisable(struct _PDEV *pdev, DRVENGINE *row);
// The new record gets a copy of the old record's state object (and drops what it held);
// FALSE when the copy fails or there is no new record.
BOOL CLIPPATH_Reset(struct _PDEV *pdevNew, struct _PDEV *pdevOld, DRVENGINE *rowNew,
                    DRVENGINE *rowOld);
BOOL CLIPPATH_StartJob(struct _PDEV *pdev, DRVENGINE *row);
BOOL CLIPPATH_EndJob(struct _PDEV *pdev, DRVENGINE *row);
BOOL CLIPPATH_FlushPage(struct _PDEV *pdev, DRVENGINE *row);
// Brings the engine's clip up to date with a clip object: nothing to do, TRUE.
BOOL CLIPPATH_UpdateState(struct _PDEV *pdev, DRVENGINE *row, CLIPOBJ *pco);
