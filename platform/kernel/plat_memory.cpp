// Global memory: fixed and movable blocks with lock counts, a live-block count and an
// injectable allocation failure for tests.
//
// A movable block's handle is a value in a reserved address range, never a pointer; a fixed
// block's handle is its pointer. The block's bytes are a separate heap allocation, so the
// sanitizers see every overrun of a block.
#include "platform/kernel/plat_handle.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_test.h"

#include <stdlib.h>
#include <string.h>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

struct Block {
    BYTE *pData;
    SIZE_T cb;
    UINT cLock;
    BOOL fMovable;
};

constexpr DWORD kSlots = 1u << 20;

struct Heap {
    std::mutex lock;
    PLAT_HANDLESPACE *space = PLAT_HandleSpaceCreate(kSlots);
    std::vector<Block *> slots = std::vector<Block *>(kSlots, nullptr);
    DWORD next = 1;
    std::unordered_map<const void *, Block *> byPointer;   // data pointer -> block
    std::unordered_map<Block *, HGLOBAL> handleOf;
    LONG live = 0;
    LONG failAt = 0;
};

Heap &TheHeap()
{
    static Heap *h = new Heap;  // never destroyed: blocks may be freed during exit
    return *h;
}

// Counts one allocation against the failure switch; TRUE when this one must fail.
BOOL ShouldFail(Heap &h)
{
    if (h.failAt > 0 && --h.failAt == 0)
        return TRUE;
    return FALSE;
}

// The block a handle (movable) or pointer (fixed) names; NULL, with ERROR_INVALID_HANDLE,
// when there is none.
Block *Find(Heap &h, HGLOBAL hMem)
{
    DWORD i;
    Block *b = nullptr;
    if (h.space && PLAT_HandleSpaceSlot(h.space, (UINT_PTR)hMem, &i)) {
        b = h.slots[i];
    } else {
        auto it = h.byPointer.find(hMem);
        if (it != h.byPointer.end() && !it->second->fMovable)
            b = it->second;
    }
    if (!b)
        SetLastError(ERROR_INVALID_HANDLE);
    return b;
}

BYTE *AllocData(SIZE_T cb, BOOL fZero)
{
    if (cb == 0)
        return nullptr;
    return (BYTE *)(fZero ? calloc(1, cb) : malloc(cb));
}

}  // namespace

PLATAPI HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes)
{
    Heap &h = TheHeap();
    std::lock_guard<std::mutex> g(h.lock);
    BOOL fMovable = (uFlags & GMEM_MOVEABLE) != 0;
    if (ShouldFail(h) || dwBytes > 0x7FFFFFFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A fixed block always has storage, so its handle (the pointer) is never NULL.
    BYTE *pData = AllocData(fMovable ? dwBytes : (dwBytes ? dwBytes : 1), uFlags & GMEM_ZEROINIT);
    if (!pData && (dwBytes || !fMovable)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Block *b = new Block{pData, dwBytes, 0, fMovable};
    HGLOBAL hMem = pData;
    if (fMovable) {
        hMem = nullptr;
        for (DWORD n = 0; h.space && n < kSlots - 1 && !hMem; n++) {
            DWORD i = h.next;
            h.next = h.next + 1 < kSlots ? h.next + 1 : 1;
            if (!h.slots[i]) {
                h.slots[i] = b;
                hMem = (HGLOBAL)PLAT_HandleSpaceValue(h.space, i);
            }
        }
        if (!hMem) {
            free(pData);
            delete b;
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    if (pData)
        h.byPointer[pData] = b;
    h.handleOf[b] = hMem;
    h.live++;
    return hMem;
}

PLATAPI LPVOID WINAPI GlobalLock(HGLOBAL hMem)
{
    Heap &h = TheHeap();
    std::lock_guard<std::mutex> g(h.lock);
    Block *b = Find(h, hMem);
    if (!b)
        return nullptr;
    if (!b->fMovable)
        return b->pData;
    if (!b->pData) {  // a zero-sized (discarded) block has nothing to lock
        SetLastError(ERROR_DISCARDED);
        return nullptr;
    }
    if (b->cLock < GMEM_LOCKCOUNT)
        b->cLock++;
    return b->pData;
}

PLATAPI BOOL WINAPI GlobalUnlock(HGLOBAL hMem)
{
    Heap &h = TheHeap();
    std::lock_guard<std::mutex> g(h.lock);
    Block *b = Find(h, hMem);
    if (!b)
        return FALSE;
    if (!b->fMovable) {
        SetLastError(NO_ERROR);
        return FALSE;
    }
    if (b->cLock == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    if (--b->cLock > 0)
        return TRUE;
    SetLastError(NO_ERROR);
    return FALSE;
}

PLATAPI HGLOBAL WINAPI GlobalFree(HGLOBAL hMem)
{
    if (!hMem)
        return nullptr;
    Heap &h = TheHeap();
    std::lock_guard<std::mutex> g(h.lock);
    Block *b = Find(h, hMem);
    if (!b)
        return hMem;
    DWORD i;
    if (b->fMovable && PLAT_HandleSpaceSlot(h.space, (UINT_PTR)hMem, &i))
        h.slots[i] = nullptr;
    if (b->pData)
        h.byPointer.erase(b->pData);
    h.handleOf.erase(b);
    free(b->pData);
    delete b;
    h.live--;
    return nullptr;
}

PLATAPI HGLOBAL WINAPI GlobalHandle(LPCVOID pMem)
{
    Heap &h = TheHeap();
    std::lock_guard<std::mutex> g(h.lock);
    auto it = h.byPointer.find(pMem);
    if (it == h.byPointer.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return h.handleOf[it->second];
}

PLATAPI SIZE_T WINAPI GlobalSize(HGLOBAL hMem)
{
    Heap &h = TheHeap();
    std::lock_guard<std::mutex> g(h.lock);
    Block *b = Find(h, hMem);
    if (!b)
        return 0;
    return b->cb;
}

PLATAPI UINT WINAPI GlobalFlags(HGLOBAL hMem)
{
    Heap &h = TheHeap();
    std::lock_guard<std::mutex> g(h.lock);
    Block *b = Find(h, hMem);
    if (!b)
        return GMEM_INVALID_HANDLE;
    return b->cLock | (b->fMovable && !b->pData ? GMEM_DISCARDED : 0);
}

// Resizes a block. A movable block keeps its handle; its bytes move unless it is locked and
// GMEM_MOVEABLE is not given, in which case only a shrink in place succeeds. A fixed block
// moves only with GMEM_MOVEABLE, and its new pointer is returned.
PLATAPI HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags)
{
    Heap &h = TheHeap();
    std::lock_guard<std::mutex> g(h.lock);
    Block *b = Find(h, hMem);
    if (!b)
        return nullptr;
    if (uFlags & GMEM_MODIFY)
        return hMem;
    if (dwBytes > 0x7FFFFFFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    BOOL fMayMove = (uFlags & GMEM_MOVEABLE) || (b->fMovable && b->cLock == 0);
    if (!fMayMove) {
        if (dwBytes > b->cb || dwBytes == 0) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        b->cb = dwBytes;  // shrink in place
        return hMem;
    }
    if (ShouldFail(h)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A movable block resized to zero becomes discarded; a fixed one keeps a byte of storage.
    SIZE_T cbAlloc = dwBytes ? dwBytes : (b->fMovable ? 0 : 1);
    BYTE *pNew = AllocData(cbAlloc, FALSE);
    if (!pNew && cbAlloc) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    SIZE_T cbKeep = b->cb < dwBytes ? b->cb : dwBytes;
    if (cbKeep)
        memcpy(pNew, b->pData, cbKeep);
    if (cbAlloc > cbKeep)
        memset(pNew + cbKeep, 0, cbAlloc - cbKeep);  // new bytes are zero whatever the flags
    if (b->pData)
        h.byPointer.erase(b->pData);
    free(b->pData);
    b->pData = pNew;
    b->cb = dwBytes;
    if (!pNew)
        b->cLock = 0;
    else
        h.byPointer[pNew] = b;
    if (b->fMovable)
        return hMem;
    h.handleOf[b] = pNew;
    return pNew;
}

PLATAPI LONG PLAT_GlobalLiveBlocks(void)
{
    Heap &h = TheHeap();
    std::lock_guard<std::mutex> g(h.lock);
    return h.live;
}

PLATAPI void PLAT_FailAllocation(LONG k)
{
    Heap &h = TheHeap();
    std::lock_guard<std::mutex> g(h.lock);
    h.failAt = k > 0 ? k : 0;
}
