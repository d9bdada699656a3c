// Checksums of the driver DEVMODE's private header and sections.
#include "settings/envchk.h"

namespace {

constexpr LONG kHeaderStart = DM_PUBLIC_SIZE;
constexpr DWORD kHeaderSize = DM_HEADER_END - DM_PUBLIC_SIZE;
constexpr LONG kHeaderSumAt = offsetof(PrivateDevmode, dwHeaderChkSum);
// A DEVMODE shorter than this cannot hold the private header and its checksum.
constexpr DWORD kMinTotal = kHeaderSumAt + sizeof(DWORD);

DWORD HeaderHash(const PrivateDevmode *pdm)
{
    return HashName((const BYTE *)pdm + kHeaderStart, kHeaderSize);
}

BOOL InWindow(LONG i, LONG at)
{
    return i >= at && i < at + (LONG)sizeof(DWORD);
}

}  // namespace

DWORD HashName(const void *pv, DWORD cb)
{
    const BYTE *p = (const BYTE *)pv;
    DWORD h = 0;
    for (DWORD i = 0; i < cb; i++)
        h = (h * 9) ^ p[i];
    return h;
}

void ENV_SetChkSums(PrivateDevmode *pdm)
{
    if (!pdm)
        return;
    const DWORD cbTotal = ENV_DevmodeTotal(pdm);
    if (cbTotal < kMinTotal)
        return;
    const DWORD dwHeader = HeaderHash(pdm);
    pdm->dwHeaderChkSum = 0;
    DMSECT s;
    for (LONG off = DM_HEADER_END; off < (LONG)cbTotal && ENV_ReadSectHdr(pdm, cbTotal, off, &s);
         off = s.sDataOffset + s.sDataSize) {
        DMInfoHdr *pHdr = (DMInfoHdr *)((BYTE *)pdm + off);
        pHdr->dwChkSum = 0;
        pHdr->dwChkSum = HashName(pHdr, (DWORD)s.sDataSize);
        if (s.sId == DMHDR_TERMINAL)
            break;
    }
    pdm->dwHeaderChkSum = dwHeader;
}

BOOL ENV_VerifySection(const PrivateDevmode *pdm, const DMSECT *ps)
{
    const BYTE *p = (const BYTE *)pdm;
    const LONG sumAt = ps->offHdr + (LONG)offsetof(DMInfoHdr, dwChkSum);
    DWORD h = 0;
    for (LONG i = ps->offHdr; i < ps->offHdr + ps->sDataSize; i++) {
        BYTE b = p[i];
        if (InWindow(i, sumAt) || (ps->sId == 0 && InWindow(i, kHeaderSumAt)))
            b = 0;
        h = (h * 9) ^ b;
    }
    return h == ps->dwChkSum;
}

BOOL ENV_ValidateChkSums(const PrivateDevmode *pdm)
{
    if (!pdm)
        return FALSE;
    const DWORD cbTotal = ENV_DevmodeTotal(pdm);
    if (cbTotal < kMinTotal || HeaderHash(pdm) != pdm->dwHeaderChkSum)
        return FALSE;
    static const struct {
        LONG off;
        SHORT sId;
    } kPlaces[] = {
        {DMHDR_OFFSET_0, 0},
        {DMHDR_OFFSET_1, 1},
        {DMHDR_OFFSET_2, 2},
        {DMHDR_OFFSET_3, 3},
        {DMHDR_OFFSET_TERMINAL, DMHDR_TERMINAL},
    };
    for (const auto &place : kPlaces) {
        DMSECT s;
        if (!ENV_ReadSectHdr(pdm, cbTotal, place.off, &s) || s.sId != place.sId)
            return FALSE;
        if (s.sId != 3 && !ENV_VerifySection(pdm, &s))
            return FALSE;
    }
    return TRUE;
}
