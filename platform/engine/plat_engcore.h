// The graphics engine's shared machinery: the registry of live objects, engine handles, the
// call record, the failure switches and the devices (not exported).
#pragma once
#include "platform/engine/plat_ddihook.h"

enum EmuKind : ULONG {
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
void EmuRegister(const void *pObj, EmuKind kind);
void EmuUnregister(const void *pObj);
BOOL EmuIsObject(const void *pObj, EmuKind kind);

// Engine handles (HSURF, HPALETTE, HDEV): values in a reserved address range, never pointers.
HANDLE EmuHandleCreate(void *pObj, EmuKind kind);
void *EmuHandleObject(HANDLE h, EmuKind kind);
void EmuHandleClose(HANDLE h);

// Records one call of a service.
void EmuLog(const char *pszService, ULONG_PTR a0, ULONG_PTR a1, ULONG_PTR a2, ULONG_PTR a3,
            ULONG_PTR ulResult);
// TRUE when the failure switch says this call of the service fails; sets the last error to
// ERROR_NOT_ENOUGH_MEMORY then.
BOOL EmuShouldFail(const char *pszService);

// The driver hook of the device a surface belongs to, or NULL.
PFN EmuDeviceHook(HDEV hdev, ULONG iFunc);
DHPDEV EmuDevicePdev(HDEV hdev);

// Whole-number rounding the engine uses everywhere: nearest, halves away from zero.
LONG EmuRound(double v);
