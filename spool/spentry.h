// The spool-side module's process entry point and its process-wide state.
#pragma once
#include "platform/kernel/platform.h"

extern HINSTANCE ghModule;             // this module, as received at process attach
extern HMODULE hCustUIDLL;             // the plug-in while loaded
extern CRITICAL_SECTION UmpdSection;   // initialised at attach, never entered

extern "C" BOOL WINAPI DllEntryPoint(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved);
