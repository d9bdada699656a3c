// Checksums of the driver DEVMODE: the header checksum at 420 over the private header, and
// one checksum per section in its header.
#pragma once
#include "platform/kernel/plat_types.h"
#include "settings/devmode.h"
#include "settings/envhdr.h"

// The checksum of the header and sections: h starts at 0, and for each byte b, h = h x 9 XOR b.
DWORD HashName(const void *pv, DWORD cb);

// Sets the header checksum and the checksum of every section, walking the section headers
// from 300. Nothing for NULL or for a DEVMODE too short to hold the header checksum; the walk
// stops at the terminal header or at the first header that does not lie inside the DEVMODE.
void ENV_SetChkSums(PrivateDevmode *pdm);

// 1 when the header checksum and the checksums of sections 0, 1, 2 and the terminal section,
// each at its fixed place with its id, are all right; section 3 is not verified.
BOOL ENV_ValidateChkSums(const PrivateDevmode *pdm);

// TRUE when a section read by ENV_ReadSectHdr carries the checksum of its range: data size
// bytes from its header, taken with its checksum field (and, for section 0, the header
// checksum at 420) as zero. The DEVMODE is not written.
BOOL ENV_VerifySection(const PrivateDevmode *pdm, const DMSECT *ps);
