// The blocks the driver library hands out: movable, zero-filled, locked.
#include "settings/drvlib.h"

#include "platform/kernel/plat_kernel.h"

LPVOID DRVLIB_AllocBlock(DWORD cb)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cb);
    if (!h)
        return nullptr;
    LPVOID p = GlobalLock(h);
    if (!p)
        GlobalFree(h);
    return p;
}

void DRVLIB_FreeBlock(LPCVOID pBlock)
{
    if (!pBlock)
        return;
    HGLOBAL h = GlobalHandle(pBlock);
    if (!h)
        return;
    GlobalUnlock(h);
    GlobalFree(h);
}
