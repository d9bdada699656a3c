// The recording of a job for reordering, as the page framing asks for it: the job sorter
// (srtdev.h) works on a view of the device record, and its writers are this module's.
#include "spool/spsort.h"
#include "layout/laypsi.h"
#include "settings/drvlib.h"
#include "spool/spdev.h"
#include "spool/spframe.h"
#include "spool/sppage.h"
#include "spool/srtend.h"
#include "spool/srtrec.h"

namespace {

_UMPDDATA *Dev(void *pCtx)
{
    return static_cast<_UMPDDATA *>(pCtx);
}

BOOL OutDevWrite(void *pCtx, LPCVOID pv, DWORD cb)
{
    return DevWrite(Dev(pCtx), pv, cb);
}

DWORD OutWriteObjects(void *pCtx, LPCVOID pv, DWORD cb)
{
    DWORD written = 0;
    return ADSJOB_WriteObjects((ADSSINK *)Dev(pCtx)->pJob->pObjectSink, pv, cb, &written);
}

// The recorded selection is the sorter's; the media writer keeps the name it looks up.
BOOL OutResendPageHeader(void *pCtx, const tagPAPERSELINFO *psi, BOOL)
{
    tagPAPERSELINFO p = *psi;
    PDL_ResendPageHeader(Dev(pCtx), &p);
    return !SPL_Failed(Dev(pCtx));
}

BOOL OutWritePageType(void *pCtx, LONG lType)
{
    WritePageType(Dev(pCtx), lType);
    return !SPL_Failed(Dev(pCtx));
}

BOOL OutNupOffsetRegist(void *pCtx, LONG x, LONG y)
{
    PDL_NupOffsetRegist(Dev(pCtx), x, y);
    return !SPL_Failed(Dev(pCtx));
}

void OutForgetLastPaper(void *pCtx)
{
    SetPaperInfoToUnknown(&Dev(pCtx)->LastPsi);
}

// The writers of a job in object mode, and of any other job: without an object sink there is
// no object writer, and the recording is replayed as device bytes.
const SORTOUTPUT kObjectOutput = {OutDevWrite,      OutWriteObjects,    OutResendPageHeader,
                                  OutWritePageType, OutNupOffsetRegist, OutForgetLastPaper};
const SORTOUTPUT kOutput = {OutDevWrite,      nullptr,            OutResendPageHeader,
                            OutWritePageType, OutNupOffsetRegist, OutForgetLastPaper};

SORTDEVICE View(const _UMPDDATA *dev)
{
    _UMPDDATA *d = const_cast<_UMPDDATA *>(dev);
    const SORTOUTPUT *pOut = SPL_ObjectMode(d) ? &kObjectOutput : &kOutput;
    return SORTDEVICE{(tagSORTINFO *)d->pSort, &d->Layout,         d->pSettings, d->lCoverMethod,
                      d->lBackCoverMethod,     pOut, d};
}

tagSORTINFO *State(const _UMPDDATA *dev)
{
    return (tagSORTINFO *)dev->pSort;
}

}  // namespace

BOOL SPLSORT_Create(_UMPDDATA *dev)
{
    dev->pSort = DRVLIB_AllocBlock(sizeof(tagSORTINFO));
    return dev->pSort != nullptr;
}

void SPLSORT_Destroy(_UMPDDATA *dev)
{
    DRVLIB_FreeBlock(dev->pSort);
    dev->pSort = nullptr;
}

BOOL SPLSORT_Start(_UMPDDATA *dev)
{
    SORTDEVICE d = View(dev);
    return SORTStartJob(&d);
}

BOOL SPLSORT_End(_UMPDDATA *dev)
{
    SORTDEVICE d = View(dev);
    return SORTEndJob(&d);
}

void SPLSORT_Abort(_UMPDDATA *dev)
{
    SORTDEVICE d = View(dev);
    SORTAbortJob(&d);
}

BOOL SPLSORT_IsRecording(const _UMPDDATA *dev)
{
    return State(dev) && (State(dev)->wFlags & SORT_RECORDING) && dev->Layout.dwLayout != 0;
}

BOOL SPLSORT_IsCapturing(const _UMPDDATA *dev)
{
    SORTDEVICE d = View(dev);
    return State(dev) && SORTIsCapturing(&d);
}

BOOL SPLSORT_WriteData(_UMPDDATA *dev, LPCVOID pv, DWORD cb)
{
    SORTDEVICE d = View(dev);
    return SORTWriteData(&d, pv, cb);
}

BOOL SPLSORT_Tag(_UMPDDATA *dev, DWORD dwType)
{
    return SPLSORT_TagValue(dev, dwType, 0);
}

BOOL SPLSORT_TagValue(_UMPDDATA *dev, DWORD dwType, DWORD dwValue)
{
    SORTDEVICE d = View(dev);
    if (SORTWriteTagsEx(&d, dwType, dwValue))
        return TRUE;
    // A recording that is lost ends the job with the error of its write.
    return SPL_Fail(dev, GetLastError());
}

LONG SPLSORT_NextSubPage(_UMPDDATA *dev)
{
    return State(dev) ? ++State(dev)->lSubPages : 0;
}

LONG SPLSORT_Sheets(const _UMPDDATA *dev)
{
    return State(dev) ? State(dev)->lSheets : 0;
}

BOOL SPLSORT_StoreOrigin(_UMPDDATA *dev, LONG dx, LONG dy, LONG ox, LONG oy)
{
    SORTDEVICE d = View(dev);
    return SORTStoreOriginData(&d, dx, dy, ox, oy);
}
