// The interface module's process entry point (also its exported DllInitialize).
#pragma once
#include "platform/kernel/platform.h"

extern HINSTANCE hMod;          // this module, passed to the plug-in's install and page calls
extern CRITICAL_SECTION hSem;   // serialises building and storing the printer defaults

KTQ_DLLEXPORT BOOL WINAPI DllInitialize(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved);
