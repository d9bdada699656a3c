// A module for the driver-library loading tests: the tests tell its copies apart by the path
// each was loaded from.
#include "platform/kernel/platform.h"

extern "C" BOOL WINAPI DrvProbeEntry(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}

KTQ_DLLEXPORT LONG WINAPI ProbeAnswer(void)
{
    return 42;
}
