// The watermarks, until their drawing is part of this module: the object is kept for the
// job's life and no page gets a watermark.
#include "spool/spwmark.h"
#include "settings/drvlib.h"
#include "spool/spjob.h"

#define SPLWM_OBJECT_SIZE 16

BOOL SPLWM_Create(tagSPLJOB *pJob)
{
    pJob->pWatermark = DRVLIB_AllocBlock(SPLWM_OBJECT_SIZE);
    return pJob->pWatermark != nullptr;
}

void SPLWM_Destroy(tagSPLJOB *pJob)
{
    DRVLIB_FreeBlock(pJob->pWatermark);
    pJob->pWatermark = nullptr;
}

void SPLWM_PageEnd(_UMPDDATA *)
{
}

void SPLWM_EndDoc(_UMPDDATA *)
{
}
