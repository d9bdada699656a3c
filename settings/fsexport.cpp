// The font substitution session of the settings interface.
#include "settings/fsexport.h"

#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_string.h"
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "settings/envhdr.h"
#include "settings/fstable.h"

#include <string.h>

namespace {

typedef WCHAR FaceSlot[FS_FACESIZE];

BOOL IsDriverDevmode(const PrivateDevmode *pdm)
{
    return pdm && ENV_DevmodeTotal(pdm) >= DM_CUSTDATA_OFFSET && pdm->wCustDataOffset == DM_CUSTDATA_OFFSET;
}

// A block of at least cb bytes that this process handed out.
BOOL OwnBlock(const void *pv, DWORD cb)
{
    HGLOBAL h = pv ? GlobalHandle(pv) : nullptr;
    return h && GlobalSize(h) >= cb;
}

// The session is open when its flag is set and its three blocks are this process's and hold
// its counts; a flag that came with a stored or copied DEVMODE opens nothing.
BOOL SessionOpen(const PrivateDevmode *pdm)
{
    return pdm->bFontSubOpen && OwnBlock(pdm->pFontSubDevNames, pdm->cFontSubDevFaces * sizeof(FaceSlot)) &&
           OwnBlock(pdm->pFontSubHostNames, pdm->cFontSubHostFaces * sizeof(FaceSlot)) &&
           OwnBlock(pdm->pFontSubIndex, pdm->cFontSubHostFaces * sizeof(LONG));
}

void CloseSession(PrivateDevmode *pdm)
{
    if (OwnBlock(pdm->pFontSubDevNames, 0))
        DRVLIB_FreeBlock(pdm->pFontSubDevNames);
    if (OwnBlock(pdm->pFontSubHostNames, 0))
        DRVLIB_FreeBlock(pdm->pFontSubHostNames);
    if (OwnBlock(pdm->pFontSubIndex, 0))
        DRVLIB_FreeBlock(pdm->pFontSubIndex);
    pdm->pFontSubDevNames = nullptr;
    pdm->pFontSubHostNames = nullptr;
    pdm->pFontSubIndex = nullptr;
    pdm->cFontSubDevFaces = 0;
    pdm->cFontSubHostFaces = 0;
    pdm->bFontSubOpen = 0;
}

FaceSlot *SessionDevices(PrivateDevmode *pdm) { return (FaceSlot *)pdm->pFontSubDevNames; }
FaceSlot *SessionHosts(PrivateDevmode *pdm) { return (FaceSlot *)pdm->pFontSubHostNames; }
LONG *SessionIndexes(PrivateDevmode *pdm) { return (LONG *)pdm->pFontSubIndex; }

LONG MinCount(LONG a, LONG b) { return a < b ? a : b; }

// The list query, for the export and for the opening (whose blocks do not exist yet).
LONG QueryLists(PrivateDevmode *pdm, LONG lType, LPWSTR pszDeviceNames, WORD *pcDevice, LPWSTR pszHostNames,
                WORD *pcHost, LONG *paiIndex)
{
    const BOOL fHostNames = lType == FSL_HOST_NAMES || lType == FSL_ALL_LISTS;
    const BOOL fDevNames = lType == FSL_DEVICE_NAMES || lType == FSL_ALL_LISTS;
    const BOOL fIndexes = lType == FSL_INDEXES || lType == FSL_ALL_LISTS;
    switch (lType) {
    case FSL_HOST_COUNT:
        if (!pcHost)
            return FSR_NO_HOST_COUNT;
        pdm->cFontSubHostFaces = *pcHost = (WORD)GetHostFontList(pdm, nullptr, nullptr);
        return FSR_DONE;
    case FSL_DEVICE_COUNT:
        if (!pcDevice)
            return FSR_NO_DEVICE_COUNT;
        pdm->cFontSubDevFaces = *pcDevice = (WORD)GetDeviceFontList(pdm, nullptr);
        return FSR_DONE;
    case FSL_COUNTS:
        if (!pcDevice)
            return FSR_NO_DEVICE_COUNT;
        if (!pcHost)
            return FSR_NO_HOST_COUNT;
        pdm->cFontSubDevFaces = *pcDevice = (WORD)GetDeviceFontList(pdm, nullptr);
        pdm->cFontSubHostFaces = *pcHost = (WORD)GetHostFontList(pdm, nullptr, nullptr);
        return FSR_DONE;
    case FSL_HOST_NAMES:
    case FSL_DEVICE_NAMES:
    case FSL_INDEXES:
    case FSL_ALL_LISTS:
        break;
    default:
        return FSR_BAD_LIST_TYPE;
    }
    if ((fHostNames && !pszHostNames) || (fDevNames && !pszDeviceNames))
        return FSR_NO_NAMES;
    if (fIndexes && !paiIndex)
        return FSR_NO_INDEXES;
    if (fDevNames) {
        const LONG n = GetDeviceFontList(pdm, (FaceSlot *)pszDeviceNames);
        if (SessionDevices(pdm))
            memcpy(SessionDevices(pdm), pszDeviceNames, MinCount(n, pdm->cFontSubDevFaces) * sizeof(FaceSlot));
    }
    if (fHostNames) {
        const LONG n = GetHostFontList(pdm, (FaceSlot *)pszHostNames, nullptr);
        if (SessionHosts(pdm))
            memcpy(SessionHosts(pdm), pszHostNames, MinCount(n, pdm->cFontSubHostFaces) * sizeof(FaceSlot));
    }
    if (fIndexes) {
        const LONG n = GetHostFontList(pdm, nullptr, paiIndex);
        if (SessionIndexes(pdm))
            memcpy(SessionIndexes(pdm), paiIndex, MinCount(n, pdm->cFontSubHostFaces) * sizeof(LONG));
    }
    return FSR_DONE;
}

// The first session host face the given face names, or -1.
LONG FindHost(PrivateDevmode *pdm, LPCWSTR pszHostFace)
{
    for (LONG i = 0; i < pdm->cFontSubHostFaces; ++i)
        if (FS_NamesMatch(pszHostFace, SessionHosts(pdm)[i]))
            return i;
    return -1;
}

} // namespace

LONG WINAPI DDIOpenFontSubstitutions(PrivateDevmode *pdm)
{
    if (!IsDriverDevmode(pdm))
        return FSR_BAD_DEVMODE;
    if (SessionOpen(pdm))
        return FSR_ALREADY_OPEN;
    CloseSession(pdm);  // a stale flag or stale blocks
    pdm->bFontSubOpen = 1;
    WORD cDev = 0, cHost = 0;
    if (QueryLists(pdm, FSL_COUNTS, nullptr, &cDev, nullptr, &cHost, nullptr) != FSR_DONE) {
        CloseSession(pdm);
        return FSR_LIST_FAILED;
    }
    // No table (no faces, suppressed mapping, no memory) leaves nothing to edit.
    pdm->pFontSubHostNames = cHost ? DRVLIB_AllocBlock(cHost * sizeof(FaceSlot)) : nullptr;
    pdm->pFontSubDevNames = cDev ? DRVLIB_AllocBlock(cDev * sizeof(FaceSlot)) : nullptr;
    if (!pdm->pFontSubHostNames || !pdm->pFontSubDevNames) {
        CloseSession(pdm);
        return FSR_NO_NAMES;
    }
    pdm->pFontSubIndex = DRVLIB_AllocBlock(cHost * sizeof(LONG));
    if (!pdm->pFontSubIndex) {
        CloseSession(pdm);
        return FSR_NO_INDEXES;
    }
    // The session starts from the table, so closing it unchanged stores what was there.
    GetDeviceFontList(pdm, SessionDevices(pdm));
    GetHostFontList(pdm, SessionHosts(pdm), SessionIndexes(pdm));
    return FSR_DONE;
}

LONG WINAPI DDICloseFontSubstitutions(PrivateDevmode *pdm, LONG lMode)
{
    if (!IsDriverDevmode(pdm))
        return FSR_BAD_DEVMODE;
    if (!SessionOpen(pdm))
        return FSR_NOT_OPEN;
    if (lMode == FSC_STORE) {
        if (!SessionIndexes(pdm))
            return FSR_NO_INDEXES;
        UpdateFontSubList(pdm, SessionIndexes(pdm), pdm->cFontSubHostFaces);
    } else if (lMode != FSC_DROP) {
        return FSR_BAD_CLOSE_MODE;
    }
    CloseSession(pdm);
    return FSR_DONE;
}

LONG WINAPI DDIGetSubstitutionFont(PrivateDevmode *pdm, LPCWSTR pszHostFace, LPWSTR pszDeviceFace)
{
    if (!IsDriverDevmode(pdm))
        return FSR_BAD_DEVMODE;
    if (!SessionOpen(pdm))
        return FSR_NOT_OPEN;
    if (!pszHostFace || !pszHostFace[0])
        return FSR_BAD_HOST_FACE;
    if (!pszDeviceFace)
        return FSR_BAD_DEVICE_FACE;
    const LONG h = FindHost(pdm, pszHostFace);
    if (h < 0)
        return FSR_BAD_HOST_FACE;
    const LONG d = SessionIndexes(pdm)[h];
    if (d < 0 || d >= pdm->cFontSubDevFaces) {
        pszDeviceFace[0] = 0;
        return FSR_NOT_SUBSTITUTED;
    }
    lstrcpynW(pszDeviceFace, SessionDevices(pdm)[d], FS_FACESIZE);
    return FSR_DONE;
}

LONG WINAPI DDISetSubstitutionFont(PrivateDevmode *pdm, LPCWSTR pszHostFace, LPCWSTR pszDeviceFace)
{
    if (!IsDriverDevmode(pdm))
        return FSR_BAD_DEVMODE;
    if (!SessionOpen(pdm))
        return FSR_NOT_OPEN;
    if (!pszHostFace || !pszHostFace[0])
        return FSR_BAD_HOST_FACE;
    if (pszDeviceFace && !pszDeviceFace[0])
        return FSR_BAD_DEVICE_FACE;
    LONG d = -1;
    if (pszDeviceFace) {
        for (LONG i = 0; i < pdm->cFontSubDevFaces && d < 0; ++i)
            if (FS_NamesMatch(pszDeviceFace, SessionDevices(pdm)[i]))
                d = i;
        if (d < 0)
            return FSR_BAD_DEVICE_FACE;
    }
    const LONG h = FindHost(pdm, pszHostFace);
    if (h < 0)
        return FSR_BAD_HOST_FACE;
    SessionIndexes(pdm)[h] = d;
    return FSR_DONE;
}

LONG WINAPI DDIGetSubstitutionFontList(PrivateDevmode *pdm, LONG lType, LPWSTR pszDeviceNames, WORD *pcDevice,
                                       LPWSTR pszHostNames, WORD *pcHost, LONG *paiIndex)
{
    if (!IsDriverDevmode(pdm))
        return FSR_BAD_DEVMODE;
    if (!SessionOpen(pdm))
        return FSR_NOT_OPEN;
    return QueryLists(pdm, lType, pszDeviceNames, pcDevice, pszHostNames, pcHost, paiIndex);
}

LONG WINAPI DDISetDefaultFontSubstitution(PrivateDevmode *pdm)
{
    if (!IsDriverDevmode(pdm))
        return FSR_BAD_DEVMODE;
    if (!SessionOpen(pdm))
        return FSR_NOT_OPEN;
    if (!SessionIndexes(pdm))
        return FSR_NO_INDEXES;
    DefaultFontSubList(pdm, SessionIndexes(pdm), pdm->cFontSubHostFaces);
    UpdateFontSubList(pdm, SessionIndexes(pdm), pdm->cFontSubHostFaces);
    return FSR_DONE;
}
