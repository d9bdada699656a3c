// The recording of a job for reordering, until the job sorter is part of this module: a job
// is never recorded, so a job that asks for reordering prints in the order it was drawn.
#include "spool/spsort.h"
#include "settings/drvlib.h"
#include "spool/spjob.h"

#define SPLSORT_STATE_SIZE 16  // the sort state kept for the job's life

BOOL SPLSORT_Create(_UMPDDATA *dev)
{
    dev->pSort = DRVLIB_AllocBlock(SPLSORT_STATE_SIZE);
    return dev->pSort != nullptr;
}

void SPLSORT_Destroy(_UMPDDATA *dev)
{
    DRVLIB_FreeBlock(dev->pSort);
    dev->pSort = nullptr;
}

BOOL SPLSORT_Start(_UMPDDATA *)
{
    return TRUE;
}

BOOL SPLSORT_End(_UMPDDATA *)
{
    return TRUE;
}

void SPLSORT_Abort(_UMPDDATA *)
{
}

BOOL SPLSORT_IsRecording(const _UMPDDATA *)
{
    return FALSE;
}

BOOL SPLSORT_IsCapturing(const _UMPDDATA *)
{
    return FALSE;
}

BOOL SPLSORT_WriteData(_UMPDDATA *, LPCVOID, DWORD)
{
    return FALSE;
}

BOOL SPLSORT_Tag(_UMPDDATA *, DWORD)
{
    return TRUE;
}

LONG SPLSORT_NextSubPage(_UMPDDATA *)
{
    return 0;
}

LONG SPLSORT_Sheets(const _UMPDDATA *)
{
    return 0;
}

BOOL SPLSORT_StoreOrigin(_UMPDDATA *, LONG, LONG, LONG, LONG)
{
    return TRUE;
}
