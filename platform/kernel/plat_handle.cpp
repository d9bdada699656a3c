// Kernel object handles: a fixed table of slots whose values are addresses in a reserved range.
#include "platform/kernel/plat_handle.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_test.h"

#include <sys/mman.h>

#include <atomic>
#include <mutex>
#include <vector>

struct PLAT_HANDLESPACE {
    UINT_PTR base;
    DWORD cSlots;
};

PLAT_HANDLESPACE *PLAT_HandleSpaceCreate(DWORD cSlots)
{
    void *p = mmap(nullptr, (size_t)cSlots * 4, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                   -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    return new PLAT_HANDLESPACE{(UINT_PTR)p, cSlots};
}

UINT_PTR PLAT_HandleSpaceValue(PLAT_HANDLESPACE *pSpace, DWORD iSlot)
{
    return pSpace->base + (UINT_PTR)iSlot * 4;
}

BOOL PLAT_HandleSpaceSlot(PLAT_HANDLESPACE *pSpace, UINT_PTR value, DWORD *piSlot)
{
    if (value < pSpace->base || (value - pSpace->base) % 4 != 0)
        return FALSE;
    UINT_PTR i = (value - pSpace->base) / 4;
    if (i >= pSpace->cSlots)
        return FALSE;
    *piSlot = (DWORD)i;
    return TRUE;
}

namespace {

constexpr DWORD kSlots = 65536;

struct HandleTable {
    std::mutex lock;
    PLAT_HANDLESPACE *space = PLAT_HandleSpaceCreate(kSlots);
    std::vector<PLAT_OBJECT *> slots = std::vector<PLAT_OBJECT *>(kSlots, nullptr);
    DWORD next = 1;  // slot 0 stays unused so no handle is the range's first address
    LONG live = 0;
};

HandleTable &Table()
{
    static HandleTable *t = new HandleTable;  // never destroyed: modules may close at exit
    return *t;
}

}  // namespace

HANDLE PLAT_HandleCreate(PLAT_OBJECT *pObj)
{
    HandleTable &t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    if (!t.space)
        return nullptr;
    for (DWORD n = 0; n < kSlots - 1; n++) {
        DWORD i = t.next;
        t.next = t.next + 1 < kSlots ? t.next + 1 : 1;
        if (!t.slots[i]) {
            t.slots[i] = pObj;
            t.live++;
            return (HANDLE)PLAT_HandleSpaceValue(t.space, i);
        }
    }
    return nullptr;
}

PLAT_OBJECT *PLAT_HandleRef(HANDLE h, PLAT_OBJTYPE type)
{
    HandleTable &t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    DWORD i;
    if (t.space && PLAT_HandleSpaceSlot(t.space, (UINT_PTR)h, &i) && t.slots[i] &&
        (type == PLAT_OBJ_ANY || t.slots[i]->type == type)) {
        __atomic_add_fetch(&t.slots[i]->cRef, 1, __ATOMIC_ACQ_REL);
        return t.slots[i];
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

void PLAT_ObjectRelease(PLAT_OBJECT *pObj)
{
    if (pObj && __atomic_sub_fetch(&pObj->cRef, 1, __ATOMIC_ACQ_REL) == 0)
        pObj->pfnDestroy(pObj);
}

BOOL PLAT_HandleClose(HANDLE h, PLAT_OBJTYPE type)
{
    PLAT_OBJECT *pObj = nullptr;
    {
        HandleTable &t = Table();
        std::lock_guard<std::mutex> g(t.lock);
        DWORD i;
        if (t.space && PLAT_HandleSpaceSlot(t.space, (UINT_PTR)h, &i) && t.slots[i] &&
            (type == PLAT_OBJ_ANY || t.slots[i]->type == type)) {
            pObj = t.slots[i];
            t.slots[i] = nullptr;
            t.live--;
        }
    }
    if (!pObj) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    PLAT_ObjectRelease(pObj);
    return TRUE;
}

// Closes any kernel object handle.
PLATAPI BOOL WINAPI CloseHandle(HANDLE hObject)
{
    return PLAT_HandleClose(hObject, PLAT_OBJ_ANY);
}

PLATAPI LONG PLAT_LiveHandles(void)
{
    HandleTable &t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    return t.live;
}
