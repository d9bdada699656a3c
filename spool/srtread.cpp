// Windows of the data file for a replay.
#include "spool/srtread.h"
#include "spool/srtfile.h"
#include "platform/kernel/plat_kernel.h"

#include <string.h>

namespace {

constexpr DWORD kWindow = 64 * 1024;
constexpr int kWindows = 4;

struct Window {
    HGLOBAL h;
    BYTE *p;
    DWORD dwStart;   // file position of p[0]
    DWORD cb;        // bytes held
    DWORD dwUsed;    // the read count when last used
};

struct Reads {
    HANDLE hFile;
    DWORD cbFile;
    DWORD dwClock;
    Window w[kWindows];
};

thread_local Reads *t_pReads = nullptr;

// The window that holds the byte at a position, loaded into the least recently used one when
// none does; NULL when it cannot be read.
Window *WindowAt(Reads *r, DWORD dwPos)
{
    Window *pOld = &r->w[0];
    for (Window &w : r->w) {
        if (w.cb && dwPos >= w.dwStart && dwPos - w.dwStart < w.cb)
            return &w;
        if (w.dwUsed < pOld->dwUsed)
            pOld = &w;
    }
    if (dwPos >= r->cbFile) {
        SetLastError(ERROR_HANDLE_EOF);
        return nullptr;
    }
    DWORD dwStart = dwPos - dwPos % 4096;
    DWORD cb = r->cbFile - dwStart < kWindow ? r->cbFile - dwStart : kWindow;
    pOld->cb = 0;
    if (!SORTSeek(r->hFile, dwStart) || !SORTRead(r->hFile, pOld->p, cb))
        return nullptr;
    pOld->dwStart = dwStart;
    pOld->cb = cb;
    return pOld;
}

void FreeWindows(Reads *r)
{
    for (Window &w : r->w)
        if (w.h) {
            GlobalUnlock(w.h);
            GlobalFree(w.h);
        }
    GlobalUnlock(GlobalHandle(r));
    GlobalFree(GlobalHandle(r));
}

}  // namespace

void SORTBeginReads(HANDLE hFile)
{
    SORTEndReads();
    DWORD cbFile;
    if (!SORTFileSize(hFile, &cbFile))
        return;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(Reads));
    Reads *r = h ? (Reads *)GlobalLock(h) : nullptr;
    if (!r) {
        if (h)
            GlobalFree(h);
        return;
    }
    r->hFile = hFile;
    r->cbFile = cbFile;
    for (Window &w : r->w) {
        w.h = GlobalAlloc(GMEM_MOVEABLE, kWindow);
        w.p = w.h ? (BYTE *)GlobalLock(w.h) : nullptr;
        if (!w.p) {
            FreeWindows(r);
            return;
        }
    }
    t_pReads = r;
}

void SORTEndReads(void)
{
    if (t_pReads)
        FreeWindows(t_pReads);
    t_pReads = nullptr;
}

BOOL SORTReadAt(HANDLE hFile, DWORD dwPosition, LPVOID pv, DWORD cb)
{
    Reads *r = t_pReads;
    if (!r || r->hFile != hFile)
        return SORTSeek(hFile, dwPosition) && SORTRead(hFile, pv, cb);
    if (cb > r->cbFile || dwPosition > r->cbFile - cb) {
        SetLastError(ERROR_HANDLE_EOF);
        return FALSE;
    }
    BYTE *pDst = (BYTE *)pv;
    while (cb) {
        Window *w = WindowAt(r, dwPosition);
        if (!w)
            return FALSE;
        w->dwUsed = ++r->dwClock;
        DWORD off = dwPosition - w->dwStart;
        DWORD n = w->cb - off < cb ? w->cb - off : cb;
        memcpy(pDst, w->p + off, n);
        pDst += n;
        dwPosition += n;
        cb -= n;
    }
    return TRUE;
}
