// The device record of a job: its creation and release, the process's list of live device
// records (the only ones the exports for the plug-in accept), the job's failure, and the
// device writer through which every byte of spool-side output passes.
#pragma once
#include "spool/spjob.h"

struct LAYDEV;

// At process attach and detach: the lock of the live list.
void SPL_DeviceAttach(void);
void SPL_DeviceDetach(void);

// A zeroed device record for the job, its last paper selection unknown and its insert list
// exhausted, entered in the live list; NULL when memory runs out.
_UMPDDATA *CreateUMPDDev(tagSPLJOB *pJob);
// Takes the record off the live list and frees it; what it holds is released before.
void FreeUMPDDev(_UMPDDATA *dev);
// The device engine hooks, called at creation, page end and document end; they have nothing
// to do on this side and succeed.
BOOL DRVENGUM_EnableDriver(_UMPDDATA *dev);
BOOL DRVENGUM_DisableDriver(_UMPDDATA *dev);
BOOL DRVENGUM_StartJob(_UMPDDATA *dev);
BOOL DRVENGUM_EndJob(_UMPDDATA *dev);
BOOL DRVENGUM_FlushPage(_UMPDDATA *dev);

// TRUE when p is the device record of a live job of this module.
BOOL SPL_IsLiveDevice(const void *p);
// TRUE when pList is the insert list of a live device record.
BOOL SPL_IsLiveInsertList(const void *pList);

// Ends the job with an error: the first error is kept, nothing more is written, and every
// later entry point fails with it. Sets the last error to the job's error; returns FALSE.
BOOL SPL_Fail(_UMPDDATA *dev, DWORD dwError);
// TRUE once the job has failed; then the last error is set to its error.
BOOL SPL_Failed(const _UMPDDATA *dev);

// Writes cb bytes: while a reordered job is captured, to the sort data file, else to the
// printer. A count of 0 succeeds at once. Once the graphics module's output has failed or a
// write here has failed (a short write too), every later write fails; a failed write ends
// the job with its error.
BOOL DevWrite(_UMPDDATA *dev, LPCVOID pv, DWORD cb);

// The layout engine's view of the device record: the settings copy, the layout state, the
// page's paper format, the page counter and the sub-page counter as the page sequence.
LAYDEV SPL_LayDev(_UMPDDATA *dev);

// The consumer of object records in object mode. No job of this system attaches one.
struct ADSSINK {
    DWORD dwUser;
    // TRUE when it took the bytes; *pcWritten is what it took.
    BOOL (*pfnWrite)(ADSSINK *pSink, DWORD dwUser, LPCVOID pv, DWORD cb, LPDWORD pcWritten);
};

// Hands cb bytes of object records to the sink: the count it took, 0 without a sink or
// callback or when it refused them.
DWORD ADSJOB_WriteObjects(ADSSINK *pSink, LPCVOID pv, DWORD cb, LPDWORD pcWritten);
// One object record {16-bit type, 32-bit length, payload} in object mode: to the sort data
// file while capturing, else to the job's object sink. TRUE when all of it was taken; FALSE
// outside object mode, without a job or when memory runs out.
BOOL DevWriteADS(_UMPDDATA *dev, LPCVOID pv, DWORD cb, WORD wType);
// TRUE in object mode: the settings copy asks for it (emulation word bit 0x4000) and the job
// has an object sink to take the objects.
BOOL SPL_ObjectMode(const _UMPDDATA *dev);
