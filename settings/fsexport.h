// The font substitution session the plug-in's pages run through the settings interface: open
// a session in the DEVMODE, read the lists, read and change a host face's device face, fill
// in the default, and close it storing or dropping the changes. Every one takes a driver
// DEVMODE first (14 for NULL or one without the marker 688) and all but the opening need an
// open session (9). The session's blocks sit in the DEVMODE (316, 318, 320, 632, 636, 640);
// names travel in 64-byte slots, counts as 16-bit values.
#pragma once
#include "platform/kernel/plat_types.h"
#include "settings/ddiexport.h"

struct PrivateDevmode;

enum FontSubResult {
    FSR_DONE = 0,
    FSR_BAD_LIST_TYPE = 1,
    FSR_NO_DEVICE_COUNT = 2,
    FSR_NO_HOST_COUNT = 3,
    FSR_LIST_FAILED = 4,
    FSR_NO_NAMES = 5,
    FSR_NO_INDEXES = 6,
    FSR_NOT_OPEN = 9,
    FSR_ALREADY_OPEN = 10,
    FSR_BAD_CLOSE_MODE = 11,
    FSR_BAD_DEVICE_FACE = 12,
    FSR_BAD_HOST_FACE = 13,
    FSR_BAD_DEVMODE = 14,
    FSR_NOT_SUBSTITUTED = 15,
};

// List types of DDIGetSubstitutionFontList, alone or (28) together.
#define FSL_HOST_COUNT 1
#define FSL_DEVICE_COUNT 2
#define FSL_COUNTS 3
#define FSL_HOST_NAMES 4
#define FSL_DEVICE_NAMES 8
#define FSL_INDEXES 16
#define FSL_ALL_LISTS 28

// Close modes.
#define FSC_STORE 0
#define FSC_DROP 1

DDI_EXPORT LONG WINAPI DDIOpenFontSubstitutions(PrivateDevmode *pdm);
DDI_EXPORT LONG WINAPI DDICloseFontSubstitutions(PrivateDevmode *pdm, LONG lMode);
// The device face of a host face into a buffer of 32 characters (empty, 15, for none).
DDI_EXPORT LONG WINAPI DDIGetSubstitutionFont(PrivateDevmode *pdm, LPCWSTR pszHostFace, LPWSTR pszDeviceFace);
// A NULL device face removes the substitution.
DDI_EXPORT LONG WINAPI DDISetSubstitutionFont(PrivateDevmode *pdm, LPCWSTR pszHostFace, LPCWSTR pszDeviceFace);
// Name buffers hold a slot per face of the current table, the index array a value per host face.
DDI_EXPORT LONG WINAPI DDIGetSubstitutionFontList(PrivateDevmode *pdm, LONG lType, LPWSTR pszDeviceNames,
                                                  WORD *pcDevice, LPWSTR pszHostNames, WORD *pcHost,
                                                  LONG *paiIndex);
DDI_EXPORT LONG WINAPI DDISetDefaultFontSubstitution(PrivateDevmode *pdm);

typedef LONG(WINAPI *PFN_DDIOpenFontSubstitutions)(PrivateDevmode *);
typedef LONG(WINAPI *PFN_DDICloseFontSubstitutions)(PrivateDevmode *, LONG);
typedef LONG(WINAPI *PFN_DDIGetSubstitutionFont)(PrivateDevmode *, LPCWSTR, LPWSTR);
typedef LONG(WINAPI *PFN_DDISetSubstitutionFont)(PrivateDevmode *, LPCWSTR, LPCWSTR);
typedef LONG(WINAPI *PFN_DDIGetSubstitutionFontList)(PrivateDevmode *, LONG, LPWSTR, WORD *, LPWSTR, WORD *,
                                                     LONG *);
typedef LONG(WINAPI *PFN_DDISetDefaultFontSubstitution)(PrivateDevmode *);
