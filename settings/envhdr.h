// The section headers of a driver DEVMODE: writing them, and reading one from a DEVMODE that
// may come from outside, within the DEVMODE's own bounds.
#pragma once
#include "platform/kernel/plat_types.h"
#include "settings/devmode.h"

// 688: the offset of the plug-in data and the size of a DEVMODE without it.
DWORD ENV_CustDataOffset(void);
DWORD ENV_DevmodeSize(void);

// Points the plug-in data address (pCustData) at the DEVMODE's own byte 688 when the DEVMODE
// holds plug-in data (dmSize + dmDriverExtra above 688); else NULL.
void ENV_SetCustDataPtr(PrivateDevmode *pdm);

// Writes the headers of sections 0 to 3 and the terminal header (data size 0; its last four
// bytes are left as they are). pdm must be a block of at least 688 bytes; dmSize and
// dmDriverExtra need not be set yet.
void InitializeDMInfoHdrs(PrivateDevmode *pdm);

// The bytes a DEVMODE claims: dmSize + dmDriverExtra.
DWORD ENV_DevmodeTotal(const PrivateDevmode *pdm);

// One section header as read from a DEVMODE, and where it lies.
struct DMSECT {
    LONG offHdr;
    SHORT sId;
    SHORT sDataOffset;
    SHORT sDataSize;
    WORD wSignature;
    DWORD dwChkSum;
};

// Reads the header at offHdr of a DEVMODE of cbTotal bytes. FALSE when the header does not lie
// wholly inside it, or its data size is negative, or its data begin before the header's end
// or end beyond the DEVMODE. A header that passes lies, with its data, inside the DEVMODE, and
// the next one (at data offset + data size) lies at least 16 bytes further on.
BOOL ENV_ReadSectHdr(const PrivateDevmode *pdm, DWORD cbTotal, LONG offHdr, DMSECT *ps);
