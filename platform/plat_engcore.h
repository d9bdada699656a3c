// The graphics engine's shared machinery: the registry of live objects, engine handles, the
// call record, the failure switches and the devices (not exported).
#pragma once
#include "platform/plat_ddihook.h"

enum EngKind : ULONG {
    ENG_SURFACE = 1,
    ENG_PALETTE,
    ENG_PATH,
    ENG_CLIP,
    ENG_BRUSH,
    ENG_XLATE,
    ENG_XFORM,
    ENG_FONT,
    ENG_STRING,
    ENG_DEVICE,
};

// Objects by the address of their public part: a service checks that an object it is given
// is one the engine made, and of the right kind, before it looks past the public part.
void EngRegister(const void *pObj, EngKind kind);
void EngUnregister(const void *pObj);
BOOL EngIsObject(const void *pObj, EngKind kind);

// Engine handles (HSURF, HPALETTE, HDEV): values in a reserved address range, never pointers.
HANDLE EngHandleCreate(void *pObj, EngKind kind);
void *EngHandleObject(HANDLE h, EngKind kind);
void EngHandleClose(HANDLE h);

// Records one call of a service.
void EngLog(const char *pszService, ULONG_PTR a0, ULONG_PTR a1, ULONG_PTR a2, ULONG_PTR a3,
            ULONG_PTR ulResult);
// TRUE when the failure switch says this call of the service fails; sets the last error to
// ERROR_NOT_ENOUGH_MEMORY then.
BOOL EngShouldFail(const char *pszService);

// The driver hook of the device a surface belongs to, or NULL.
PFN EngDeviceHook(HDEV hdev, ULONG iFunc);
DHPDEV EngDevicePdev(HDEV hdev);

// Whole-number rounding the engine uses everywhere: nearest, halves away from zero.
LONG EngRound(double v);
