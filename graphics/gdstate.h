// State objects: a small record of a data pointer and a length that either refers to the
// caller's data or owns a private copy of it.
#pragma once
#include "platform/kernel/plat_types.h"

#define STATEOBJ_OWNED 0x2u  // the object owns a private copy of the data and frees it

typedef struct _STATEOBJ {
    PVOID pvData;
    DWORD cbData;
    DWORD fl;
} STATEOBJ;

// A new object; with STATEOBJ_OWNED, data and a length, a private copy. NULL on failure.
STATEOBJ *STATEOBJ_CreateEx(const void *pv, DWORD cb, DWORD fl);
STATEOBJ *STATEOBJ_Create(const void *pv, DWORD cb);  // owned
// Stores data into an object without freeing what it held; FALSE when a copy fails.
BOOL STATEOBJ_StoreObjData(STATEOBJ *pso, const void *pv, DWORD cb, DWORD fl);
// Replaces the data (a NULL object makes a new, owning one). On failure the object is freed
// and NULL returned: callers always take the result as their pointer.
STATEOBJ *STATEOBJ_UpdateEx(STATEOBJ *pso, const void *pv, DWORD cb, DWORD fl);
STATEOBJ *STATEOBJ_Update(STATEOBJ *pso, const void *pv, DWORD cb);
// TRUE when the object's data is not the same as these bytes.
BOOL STATEOBJ_Differs(const STATEOBJ *pso, const void *pv, DWORD cb);
STATEOBJ *STATEOBJ_CopyEx(const STATEOBJ *pso, DWORD fl);
STATEOBJ *STATEOBJ_Copy(const STATEOBJ *pso);  // with the object's own flags
STATEOBJ *STATEOBJ_Delete(STATEOBJ *pso);      // NULL
DWORD STATEOBJ_GetFlags(const STATEOBJ *pso);
BOOL STATEOBJ_SetFlags(STATEOBJ *pso, DWORD fl);
BOOL STATEOBJ_ClrFlags(STATEOBJ *pso, DWORD fl);
