// Object records of clip regions (formats in gdobjrec.h).
#pragma once
#include "graphics/gdobjrec.h"
#include "platform/engine/plat_ddiobj.h"

// The first rectangle of the clip's enumeration; FALSE when it has none.
BOOL GetNTClippingRect(CLIPOBJ *pco, RECTL *prcl);
// The clip's outline as a new path, which the caller deletes with EngDeletePath; or NULL.
PATHOBJ *GetNTClippingPath(CLIPOBJ *pco);
// The clip record: no clip (none or trivial), its rectangle (DC_RECT), or for DC_COMPLEX the
// record followed directly by the clip path's path record. Nothing for another complexity,
// or for a complex clip whose path gives no record.
PVOID GDI2ADS_Clip2Clip(CLIPOBJ *pco, DWORD *pcb);
// The path record of the clip's outline alone.
PVOID GDI2ADS_Clip2Path(CLIPOBJ *pco, DWORD *pcb);
// Always nothing.
PVOID GDI2ADS_Clip2ClipPath(CLIPOBJ *pco, DWORD *pcb);
