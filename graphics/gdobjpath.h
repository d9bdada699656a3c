// Object records of paths and rectangles (formats in gdobjrec.h).
#pragma once
#include "graphics/gdobjrec.h"
#include "platform/engine/plat_ddiobj.h"

// The size of the path's record: its head, 12 bytes a record of the path's enumeration and 8
// a point. 0 when the path has fewer than two points (it gives no record), when a record
// claims points it does not hold, or when the record would pass ADS_RECORD_MAX.
DWORD ADS_PathRecordSize(PATHOBJ *ppo);
// The path's record with dwValue in its head, in a new block.
PVOID GDI2ADS_Path2Path(PATHOBJ *ppo, DWORD dwValue, DWORD *pcb);
// The same into the caller's buffer of cbBuf bytes when one is given (returned); NULL and a
// size of 0 when it does not fit there, with ERROR_INSUFFICIENT_BUFFER.
PVOID GDI2ADS_Path2PathBuf(PATHOBJ *ppo, DWORD dwValue, PVOID pvBuf, DWORD cbBuf, DWORD *pcb);

// The c rectangles as they are, 16 bytes each; nothing for none.
PVOID GDI2ADS_Rects2Rects(const RECTL *prcl, ULONG c, DWORD *pcb);
// One rectangle as a closed four-corner subpath of a rectangle path.
void ADS2ADS_Rect2SubPath(const RECTL *prcl, ADSRECTSUBPATH *pOut);
// The c rectangles (at least one) as a rectangle path, into the caller's buffer as
// GDI2ADS_Path2PathBuf does, or into a new block.
PVOID ADS2ADS_Rects2PathEx(const RECTL *prcl, ULONG c, PVOID pvBuf, DWORD cbBuf, DWORD *pcb);
PVOID GDI2ADS_Rects2Path(const RECTL *prcl, ULONG c, DWORD *pcb);
