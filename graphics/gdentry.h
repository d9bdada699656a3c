// The graphics module's process entry point and its process-wide state.
#pragma once
#include "platform/platform.h"

extern HINSTANCE ghInstance;  // this module, as received at process attach

KTQ_DLLEXPORT BOOL WINAPI DllEntryPoint(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved);
