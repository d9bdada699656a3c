// State objects.
#include "graphics/gdstate.h"
#include "settings/drvlib.h"
#include "platform/kernel/platform.h"

#include <string.h>

// Frees the private copy an object owns.
static void DropData(STATEOBJ *pso)
{
    if (pso->fl & STATEOBJ_OWNED)
        DRVLIB_FreeBlock(pso->pvData);
    pso->pvData = nullptr;
    pso->cbData = 0;
}

BOOL STATEOBJ_StoreObjData(STATEOBJ *pso, const void *pv, DWORD cb, DWORD fl)
{
    pso->cbData = cb;
    // An owning object needs something to own: without data it only refers.
    if ((fl & STATEOBJ_OWNED) && pv && cb) {
        pso->pvData = DRVLIB_AllocBlock(cb);
        if (!pso->pvData) {
            pso->cbData = 0;
            pso->fl = fl & ~STATEOBJ_OWNED;
            return FALSE;
        }
        memcpy(pso->pvData, pv, cb);
        pso->fl = fl;
    } else {
        pso->pvData = (PVOID)pv;
        pso->fl = fl & ~STATEOBJ_OWNED;
    }
    return TRUE;
}

STATEOBJ *STATEOBJ_CreateEx(const void *pv, DWORD cb, DWORD fl)
{
    STATEOBJ *pso = (STATEOBJ *)DRVLIB_AllocBlock(sizeof(STATEOBJ));
    if (!pso)
        return nullptr;
    if (!STATEOBJ_StoreObjData(pso, pv, cb, fl)) {
        DRVLIB_FreeBlock(pso);
        return nullptr;
    }
    return pso;
}

STATEOBJ *STATEOBJ_Create(const void *pv, DWORD cb)
{
    return STATEOBJ_CreateEx(pv, cb, STATEOBJ_OWNED);
}

STATEOBJ *STATEOBJ_UpdateEx(STATEOBJ *pso, const void *pv, DWORD cb, DWORD fl)
{
    if (!pso)
        return STATEOBJ_CreateEx(pv, cb, STATEOBJ_OWNED);
    DropData(pso);
    if (!STATEOBJ_StoreObjData(pso, pv, cb, fl)) {
        DRVLIB_FreeBlock(pso);
        return nullptr;
    }
    return pso;
}

STATEOBJ *STATEOBJ_Update(STATEOBJ *pso, const void *pv, DWORD cb)
{
    return STATEOBJ_UpdateEx(pso, pv, cb, STATEOBJ_OWNED);
}

BOOL STATEOBJ_Differs(const STATEOBJ *pso, const void *pv, DWORD cb)
{
    if (!pso || pso->cbData != cb || (!pso->pvData) != (!pv))
        return TRUE;
    if (!pv)
        return FALSE;
    return memcmp(pso->pvData, pv, cb) != 0;
}

STATEOBJ *STATEOBJ_CopyEx(const STATEOBJ *pso, DWORD fl)
{
    return pso ? STATEOBJ_CreateEx(pso->pvData, pso->cbData, fl) : nullptr;
}

STATEOBJ *STATEOBJ_Copy(const STATEOBJ *pso)
{
    return pso ? STATEOBJ_CopyEx(pso, pso->fl) : nullptr;
}

STATEOBJ *STATEOBJ_Delete(STATEOBJ *pso)
{
    if (pso) {
        DropData(pso);
        DRVLIB_FreeBlock(pso);
    }
    return nullptr;
}

DWORD STATEOBJ_GetFlags(const STATEOBJ *pso)
{
    return pso ? pso->fl : 0;
}

BOOL STATEOBJ_SetFlags(STATEOBJ *pso, DWORD fl)
{
    if (!pso)
        return FALSE;
    pso->fl |= fl;
    return TRUE;
}

BOOL STATEOBJ_ClrFlags(STATEOBJ *pso, DWORD fl)
{
    if (!pso)
        return FALSE;
    pso->fl &= ~fl;
    return TRUE;
}
