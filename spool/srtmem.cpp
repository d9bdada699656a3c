// The tree's pieces: size classes of 8 bytes up to 512, each with a list of returned pieces,
// carved from 64 KiB global blocks; larger pieces take a global block each. The blocks go back
// when the last piece is returned.
#include "spool/srtmem.h"
#include "platform/kernel/plat_kernel.h"

#include <string.h>

#include <mutex>

// Under AddressSanitizer every piece takes a block of its own, so an overrun of a node is seen.
#if defined(__SANITIZE_ADDRESS__)
#define SORT_POOL_CLASSES 0
#else
#define SORT_POOL_CLASSES 64
#endif

namespace {

constexpr size_t kAlign = 8;
constexpr size_t kHeader = 8;             // before each piece: its class, or 0 for a block
constexpr size_t kClasses = SORT_POOL_CLASSES;  // pieces of up to 512 bytes
constexpr size_t kChunk = 64 * 1024;

struct Chunk {
    HGLOBAL h;
    Chunk *pNext;
};

struct Pool {
    std::mutex lock;
    void *aFree[kClasses + 1] = {};  // class 0 unused       // returned pieces by class, linked through themselves
    Chunk *pChunks = nullptr;
    BYTE *pCarve = nullptr;               // the unused rest of the newest chunk
    size_t cbCarve = 0;
    size_t cPieces = 0;                   // pieces out of chunks
    size_t cbInUse = 0;
    size_t cbPeak = 0;
};

// A static of the module, not a heap object: a module that is unloaded and loaded again
// leaves no pool behind.
Pool &ThePool()
{
    static Pool pool;
    return pool;
}

BYTE *LockedBlock(size_t cb, HGLOBAL *ph)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cb);
    BYTE *p = h ? (BYTE *)GlobalLock(h) : nullptr;
    if (!p && h)
        GlobalFree(h);
    *ph = p ? h : nullptr;
    return p;
}

// Frees every chunk once no piece lives in them.
void ReleaseChunks(Pool &pool)
{
    for (Chunk *c = pool.pChunks; c;) {
        Chunk *next = c->pNext;
        HGLOBAL h = c->h;
        GlobalUnlock(h);
        GlobalFree(h);
        c = next;
    }
    pool.pChunks = nullptr;
    pool.pCarve = nullptr;
    pool.cbCarve = 0;
    memset(pool.aFree, 0, sizeof pool.aFree);
}

void Count(Pool &pool, ptrdiff_t cb)
{
    pool.cbInUse += cb;
    if (pool.cbInUse > pool.cbPeak)
        pool.cbPeak = pool.cbInUse;
}

}  // namespace

void *SORTAlloc(size_t cb)
{
    if (cb > (size_t)-1 - kHeader - kAlign)
        return nullptr;
    size_t cls = (cb + kAlign - 1) / kAlign;
    if (cls == 0)
        cls = 1;
    Pool &pool = ThePool();
    std::lock_guard<std::mutex> g(pool.lock);
    if (cls > kClasses) {
        HGLOBAL h;
        BYTE *p = LockedBlock(kHeader + cb, &h);
        if (!p)
            return nullptr;
        memcpy(p, &h, sizeof h);  // class 0 is never stored: the handle is
        Count(pool, (ptrdiff_t)(kHeader + cb));
        return p + kHeader;
    }
    size_t cbPiece = kHeader + cls * kAlign;
    BYTE *p = (BYTE *)pool.aFree[cls];
    if (p) {
        memcpy(&pool.aFree[cls], p, sizeof(void *));
        memset(p, 0, cbPiece);
    } else {
        if (pool.cbCarve < cbPiece) {
            HGLOBAL h;
            BYTE *c = LockedBlock(kChunk, &h);
            if (!c)
                return nullptr;
            Chunk *chunk = (Chunk *)c;
            chunk->h = h;
            chunk->pNext = pool.pChunks;
            pool.pChunks = chunk;
            pool.pCarve = c + ((sizeof(Chunk) + kAlign - 1) / kAlign) * kAlign;
            pool.cbCarve = kChunk - (size_t)(pool.pCarve - c);
        }
        p = pool.pCarve;
        pool.pCarve += cbPiece;
        pool.cbCarve -= cbPiece;
    }
    // The class sits in the header's last word, where a block's handle never reaches.
    DWORD dwClass = (DWORD)cls;
    memset(p, 0, kHeader);
    memcpy(p + 4, &dwClass, sizeof dwClass);
    pool.cPieces++;
    Count(pool, (ptrdiff_t)cbPiece);
    return p + kHeader;
}

void SORTFree(void *pv)
{
    if (!pv)
        return;
    BYTE *p = (BYTE *)pv - kHeader;
    DWORD dwClass;
    memcpy(&dwClass, p + 4, sizeof dwClass);
    Pool &pool = ThePool();
    std::lock_guard<std::mutex> g(pool.lock);
    if (dwClass == 0) {
        HGLOBAL h;
        memcpy(&h, p, sizeof h);
        Count(pool, -(ptrdiff_t)GlobalSize(h));
        GlobalUnlock(h);
        GlobalFree(h);
        return;
    }
    memcpy(p, &pool.aFree[dwClass], sizeof(void *));
    pool.aFree[dwClass] = p;
    Count(pool, -(ptrdiff_t)(kHeader + dwClass * kAlign));
    if (--pool.cPieces == 0)
        ReleaseChunks(pool);
}

size_t SORTMemInUse(void)
{
    Pool &pool = ThePool();
    std::lock_guard<std::mutex> g(pool.lock);
    return pool.cbInUse;
}

size_t SORTMemPeak(void)
{
    Pool &pool = ThePool();
    std::lock_guard<std::mutex> g(pool.lock);
    return pool.cbPeak;
}

void SORTMemResetPeak(void)
{
    Pool &pool = ThePool();
    std::lock_guard<std::mutex> g(pool.lock);
    pool.cbPeak = pool.cbInUse;
}
