// The kernel object handle table shared by the platform's services (not exported).
#pragma once
#include "platform/kernel/plat_types.h"

enum PLAT_OBJTYPE : DWORD {
    PLAT_OBJ_ANY = 0,
    PLAT_OBJ_MUTEX = 1,
    PLAT_OBJ_FILE = 2,
    PLAT_OBJ_MAPPING = 3,
    PLAT_OBJ_PRINTER = 4,
    PLAT_OBJ_REGKEY = 5,
};

// A kernel object: its type and what closing the last reference does.
struct PLAT_OBJECT {
    PLAT_OBJTYPE type;
    LONG cRef;
    void (*pfnDestroy)(PLAT_OBJECT *);
};

// Enters the object in the table (taking over its one reference); NULL when the table is full.
HANDLE PLAT_HandleCreate(PLAT_OBJECT *pObj);
// The object of a live handle of the given type (PLAT_OBJ_ANY: any), with a reference the
// caller drops with PLAT_ObjectRelease; NULL (last error ERROR_INVALID_HANDLE) otherwise.
PLAT_OBJECT *PLAT_HandleRef(HANDLE h, PLAT_OBJTYPE type);
void PLAT_ObjectRelease(PLAT_OBJECT *pObj);
// Removes the handle and drops the table's reference; FALSE when it is not a live handle.
BOOL PLAT_HandleClose(HANDLE h, PLAT_OBJTYPE type);

// Handle values live in an address range reserved without access, so a handle can never
// be mistaken for a pointer nor dereferenced as one.
struct PLAT_HANDLESPACE;
PLAT_HANDLESPACE *PLAT_HandleSpaceCreate(DWORD cSlots);
UINT_PTR PLAT_HandleSpaceValue(PLAT_HANDLESPACE *pSpace, DWORD iSlot);
BOOL PLAT_HandleSpaceSlot(PLAT_HANDLESPACE *pSpace, UINT_PTR value, DWORD *piSlot);
