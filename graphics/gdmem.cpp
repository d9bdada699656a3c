// The module's movable memory.
#include "graphics/gdmem.h"
#include "platform/platform.h"

PVOID GdAllocBlock(DWORD cb)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cb);
    if (!h)
        return nullptr;
    PVOID p = GlobalLock(h);
    if (!p)
        GlobalFree(h);
    return p;
}

void GdFreeBlock(PVOID p)
{
    if (!p)
        return;
    HGLOBAL h = GlobalHandle(p);
    GlobalUnlock(h);
    GlobalFree(h);
}
