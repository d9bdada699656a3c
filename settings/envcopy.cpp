// Section copy between driver DEVMODEs, and whole copies.
#include "settings/envcopy.h"
#include "settings/envchk.h"
#include "settings/envhdr.h"

#include <string.h>

// The destination header that receives a source section of this id.
static LONG DestHdrOffset(SHORT sId)
{
    switch (sId) {
    case 0:
        return DMHDR_OFFSET_0;
    case 1:
        return DMHDR_OFFSET_1;
    case 2:
        return DMHDR_OFFSET_2;
    case 3:
        return DMHDR_OFFSET_3;
    default:  // 4 and the terminal header
        return DMHDR_OFFSET_TERMINAL;
    }
}

void CopyPrivateDMData(PrivateDevmode *pdmDst, const PrivateDevmode *pdmSrc)
{
    if (!pdmDst || !pdmSrc)
        return;
    const DWORD cbSrc = ENV_DevmodeTotal(pdmSrc);
    const DWORD cbDst = ENV_DevmodeTotal(pdmDst);
    DMSECT s, d;
    for (LONG off = DM_HEADER_END; off < (LONG)cbSrc; off = s.sDataOffset + s.sDataSize) {
        if (!ENV_ReadSectHdr(pdmSrc, cbSrc, off, &s))
            return;
        if (s.sId < 0 || (s.sId > 4 && s.sId != DMHDR_TERMINAL))
            return;
        // The destination's own headers say where its data lie; they are bounded like the
        // source's, since the destination can be a buffer its caller filled.
        if (!ENV_ReadSectHdr(pdmDst, cbDst, DestHdrOffset(s.sId), &d) ||
            d.sDataSize != s.sDataSize || d.wSignature != s.wSignature)
            return;
        // Section 3 holds the source's run-time references: never copied, never followed.
        if (s.sId != 3 && d.sDataSize != 0 && ENV_VerifySection(pdmSrc, &s))
            memmove((BYTE *)pdmDst + d.sDataOffset, (const BYTE *)pdmSrc + s.sDataOffset,
                    (size_t)s.sDataSize);
        if (s.sId == DMHDR_TERMINAL)
            return;
    }
}

BOOL ENV_MergeSections(const PrivateDevmode *pdmSrc, PrivateDevmode *pdmDst)
{
    CopyPrivateDMData(pdmDst, pdmSrc);
    return TRUE;
}

void ENV_DupeDevmode(PrivateDevmode *pdmDst, const PrivateDevmode *pdmSrc, DWORD cb)
{
    if (!pdmDst || !pdmSrc)
        return;
    memmove(pdmDst, pdmSrc, cb);
    ENV_SetChkSums(pdmDst);
}
