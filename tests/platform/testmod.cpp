// A small module for the loader tests: it counts its attach and detach calls and reports
// detach through a callback the test sets.
#include "platform/kernel/platform.h"

typedef void(WINAPI *PFNNOTIFY)(DWORD dwReason);

static LONG gcAttach;
static PFNNOTIFY gpfnNotify;

extern "C" BOOL WINAPI TestModEntry(HINSTANCE, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH)
        gcAttach++;
    if (gpfnNotify)
        gpfnNotify(dwReason);
    return TRUE;
}

// Exported decorated, as a standard-call function of two arguments.
KTQ_DLLEXPORT LONG WINAPI AddNumbers(LONG a, LONG b)
{
    return a + b;
}

KTQ_DLLEXPORT LONG WINAPI GetAttachCount(void)
{
    return gcAttach;
}

KTQ_DLLEXPORT void WINAPI SetNotify(PFNNOTIFY pfn)
{
    gpfnNotify = pfn;
}
