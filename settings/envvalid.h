// The test that a DEVMODE handed in from outside is this driver's DEVMODE for a given model.
#pragma once
#include "platform/kernel/plat_types.h"
#include "settings/devmode.h"

// 1 when the DEVMODE is a valid PrivateDevmode of the model: dmDriverExtra at least 468, the
// low byte of dmDriverVersion that of wDriverVersion, the header end 300, the signature of
// section 0, the header checksum and the model name all right. The marker at 220 and the
// section checksums are not part of the test. 0 for NULL.
BOOL ENV_ValidDevmode(const PrivateDevmode *pdm, LPCSTR pszModel, WORD wDriverVersion);

// 1 when the model name at 232 (at most its 64 bytes) has the length of pszModel and equals it
// without regard to case; 0 when either pointer is NULL. The DEVMODE must hold its private
// header.
BOOL ENV_ValidModelName(const PrivateDevmode *pdm, LPCSTR pszModel);
