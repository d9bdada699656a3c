// What the job asks of the watermarks: the watermark object's life and the watermark steps
// of a page end and the document end.
#pragma once
#include "platform/kernel/plat_types.h"

struct tagSPLJOB;
struct _UMPDDATA;

// The zeroed watermark object of a job, at document start; FALSE when memory runs out.
BOOL SPLWM_Create(tagSPLJOB *pJob);
void SPLWM_Destroy(tagSPLJOB *pJob);
// Whether the settings ask for watermarks.
BOOL SPLWM_Wanted(const _UMPDDATA *dev);
// At the end of a page while watermarks are on: the watermark drawn on the page.
void SPLWM_PageEnd(_UMPDDATA *dev);
// At document end: the watermark font deleted and the object shut down.
void SPLWM_EndDoc(_UMPDDATA *dev);
