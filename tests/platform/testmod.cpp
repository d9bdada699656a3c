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

// Resources: two of type 258 and one of type 10 with the same name as the first.
#include "platform/kernel/plat_moduleabi.h"

static const BYTE gabFirst[] = {'o', 'n', 'e'};
static const BYTE gabSecond[] = {'s', 'e', 'c', 'o', 'n', 'd'};
static const BYTE gabOther[] = {'x'};
static const KTQ_RESOURCE gaResources[] = {
    {258, 1, 1033, 0, gabFirst, sizeof gabFirst},
    {258, 2, 1033, 0, gabSecond, sizeof gabSecond},
    {10, 1, 1033, 0, gabOther, sizeof gabOther},
};

extern "C" __attribute__((visibility("default"))) const KTQ_RESOURCETABLE KTQ_ResourceTable = {
    KTQ_RESOURCETABLE_MAGIC, 3, gaResources};
