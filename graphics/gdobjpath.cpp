// Object records of paths and rectangles.
#include "graphics/gdobjpath.h"
#include "platform/kernel/platform.h"
#include "settings/drvlib.h"

#include <string.h>

static_assert(sizeof(POINTFIX) == sizeof(ADSPOINT), "a path point is copied as it is");

// What the path's enumeration holds: its records, its points and the size of its record.
typedef struct PATHCOUNTS {
    DWORD cRecords;
    DWORD cPoints;
    DWORD cb;
} PATHCOUNTS;

// One walk over the path's enumeration; FALSE for a record that claims points it does not
// hold or a record that would pass the largest size. Sizes are counted in 64 bits, so no
// count can wrap them.
static BOOL MeasurePath(PATHOBJ *ppo, PATHCOUNTS *pc)
{
    ULONGLONG cb = sizeof(ADSPATHHEAD);
    DWORD cRecords = 0, cPoints = 0;
    PATHOBJ_vEnumStart(ppo);
    BOOL more;
    do {
        PATHDATA pd = {};
        more = PATHOBJ_bEnum(ppo, &pd);
        if (pd.count && !pd.pptfx)
            return FALSE;
        cb += sizeof(ADSSUBPATH) + (ULONGLONG)pd.count * sizeof(ADSPOINT);
        // Each record adds at least 12 bytes, so an enumeration without end stops here too.
        if (cb > ADS_RECORD_MAX)
            return FALSE;
        cRecords++;
        cPoints += pd.count;
    } while (more);
    pc->cRecords = cRecords;
    pc->cPoints = cPoints;
    pc->cb = (DWORD)cb;
    return TRUE;
}

// The record into cb bytes at pb; FALSE when a second walk does not give what the first
// counted.
static BOOL WritePath(PATHOBJ *ppo, DWORD dwValue, const PATHCOUNTS &c, BYTE *pb)
{
    ADSPATHHEAD head = {ADS_KIND_PATH, c.cPoints, c.cRecords, 0, dwValue};
    memcpy(pb, &head, sizeof head);
    DWORD at = sizeof head, n = 0;
    PATHOBJ_vEnumStart(ppo);
    BOOL more;
    do {
        PATHDATA pd = {};
        more = PATHOBJ_bEnum(ppo, &pd);
        ULONGLONG cbSub = sizeof(ADSSUBPATH) + (ULONGLONG)pd.count * sizeof(ADSPOINT);
        if ((pd.count && !pd.pptfx) || cbSub > c.cb - at || ++n > c.cRecords)
            return FALSE;
        ADSSUBPATH sub = {pd.count, pd.flags, (DWORD)cbSub};
        memcpy(pb + at, &sub, sizeof sub);
        if (pd.count)
            memcpy(pb + at + sizeof sub, pd.pptfx, pd.count * sizeof(ADSPOINT));
        at += (DWORD)cbSub;
    } while (more);
    return at == c.cb && n == c.cRecords;
}

// Counts the path; FALSE when it gives no record.
static BOOL PathCounts(PATHOBJ *ppo, PATHCOUNTS *pc)
{
    return ppo && MeasurePath(ppo, pc) && pc->cPoints >= 2;
}

DWORD ADS_PathRecordSize(PATHOBJ *ppo)
{
    PATHCOUNTS c;
    return PathCounts(ppo, &c) ? c.cb : 0;
}

// The block a record of cb bytes goes to: the caller's buffer when given and large enough,
// else a new block; NULL when there is none.
static BYTE *RecordBlock(PVOID pvBuf, DWORD cbBuf, DWORD cb)
{
    if (!pvBuf)
        return (BYTE *)DRVLIB_AllocBlock(cb);
    if (cbBuf < cb) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nullptr;
    }
    return (BYTE *)pvBuf;
}

PVOID GDI2ADS_Path2PathBuf(PATHOBJ *ppo, DWORD dwValue, PVOID pvBuf, DWORD cbBuf, DWORD *pcb)
{
    if (!pcb)
        return nullptr;
    *pcb = 0;
    PATHCOUNTS c;
    if (!PathCounts(ppo, &c))
        return nullptr;
    BYTE *pb = RecordBlock(pvBuf, cbBuf, c.cb);
    if (!pb)
        return nullptr;
    if (!WritePath(ppo, dwValue, c, pb)) {
        if (!pvBuf)
            DRVLIB_FreeBlock(pb);
        return nullptr;
    }
    *pcb = c.cb;
    return pb;
}

PVOID GDI2ADS_Path2Path(PATHOBJ *ppo, DWORD dwValue, DWORD *pcb)
{
    return GDI2ADS_Path2PathBuf(ppo, dwValue, nullptr, 0, pcb);
}

PVOID GDI2ADS_Rects2Rects(const RECTL *prcl, ULONG c, DWORD *pcb)
{
    if (!pcb)
        return nullptr;
    *pcb = 0;
    ULONGLONG cb = (ULONGLONG)c * sizeof(RECTL);
    if (!prcl || c == 0 || cb > ADS_RECORD_MAX)
        return nullptr;
    BYTE *pb = (BYTE *)DRVLIB_AllocBlock((DWORD)cb);
    if (!pb)
        return nullptr;
    memcpy(pb, prcl, (size_t)cb);
    *pcb = (DWORD)cb;
    return pb;
}

void ADS2ADS_Rect2SubPath(const RECTL *prcl, ADSRECTSUBPATH *pOut)
{
    pOut->cPoints = 4;
    pOut->flFlags = ADS_RECT_FLAGS;
    pOut->dwReserved = 0;
    pOut->apt[0] = {prcl->left, prcl->top};
    pOut->apt[1] = {prcl->left, prcl->bottom};
    pOut->apt[2] = {prcl->right, prcl->bottom};
    pOut->apt[3] = {prcl->right, prcl->top};
}

PVOID ADS2ADS_Rects2PathEx(const RECTL *prcl, ULONG c, PVOID pvBuf, DWORD cbBuf, DWORD *pcb)
{
    if (!pcb)
        return nullptr;
    *pcb = 0;
    ULONGLONG cb = sizeof(ADSPATHHEAD) + (ULONGLONG)c * sizeof(ADSRECTSUBPATH);
    if (!prcl || c == 0 || cb > ADS_RECORD_MAX)
        return nullptr;
    BYTE *pb = RecordBlock(pvBuf, cbBuf, (DWORD)cb);
    if (!pb)
        return nullptr;
    ADSPATHHEAD head = {ADS_KIND_RECTPATH, 4 * c, c, 0, ADS_PATH_CLIPVALUE};
    memcpy(pb, &head, sizeof head);
    for (ULONG i = 0; i < c; i++) {
        ADSRECTSUBPATH sub;
        ADS2ADS_Rect2SubPath(&prcl[i], &sub);
        memcpy(pb + sizeof head + i * sizeof sub, &sub, sizeof sub);
    }
    *pcb = (DWORD)cb;
    return pb;
}

PVOID GDI2ADS_Rects2Path(const RECTL *prcl, ULONG c, DWORD *pcb)
{
    return ADS2ADS_Rects2PathEx(prcl, c, nullptr, 0, pcb);
}
