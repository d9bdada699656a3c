// Validity of a driver DEVMODE from outside.
#include "settings/envvalid.h"
#include "settings/envchk.h"

#include "platform/kernel/plat_string.h"

#include <string.h>

BOOL ENV_ValidDevmode(const PrivateDevmode *pdm, LPCSTR pszModel, WORD wDriverVersion)
{
    if (!pdm)
        return FALSE;
    const DEVMODEW &dm = pdm->dmPublic;
    // With 468 bytes of driver data the DEVMODE holds everything read below, whatever dmSize.
    if (dm.dmDriverExtra < DM_DRIVER_EXTRA)
        return FALSE;
    if (LOBYTE(dm.dmDriverVersion) != LOBYTE(wDriverVersion))
        return FALSE;
    if (pdm->wHeaderEnd != DM_HEADER_END || pdm->hdrSection0.wSignature != DMHDR_SIGNATURE)
        return FALSE;
    const BYTE *pHeader = (const BYTE *)pdm + DM_PUBLIC_SIZE;
    if (HashName(pHeader, DM_HEADER_END - DM_PUBLIC_SIZE) != pdm->dwHeaderChkSum)
        return FALSE;
    return ENV_ValidModelName(pdm, pszModel);
}

BOOL ENV_ValidModelName(const PrivateDevmode *pdm, LPCSTR pszModel)
{
    if (!pdm || !pszModel)
        return FALSE;
    // A name from outside need not be terminated inside its field.
    const size_t cch = strnlen(pdm->szModelName, sizeof(pdm->szModelName));
    if (strlen(pszModel) != cch)
        return FALSE;
    for (size_t i = 0; i < cch; i++) {
        if (PLAT_FoldA(pdm->szModelName[i]) != PLAT_FoldA(pszModel[i]))
            return FALSE;
    }
    return TRUE;
}
