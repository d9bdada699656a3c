// Copies of driver DEVMODEs: the private sections of one into another, and whole copies.
#pragma once
#include "platform/kernel/plat_types.h"
#include "settings/devmode.h"

// Copies every verified private section except section 3 from pdmSrc into pdmDst, which must
// already carry its section headers: each section goes into the destination's section of the
// same id (ids 4 and 256 into the terminal section) when that has the same data size and
// signature. A section that does not verify is skipped; a header that does not fit its
// DEVMODE, or a destination section that does not match, ends the copy. Both DEVMODEs are
// read and written only inside their own dmSize + dmDriverExtra. The public part and the
// destination's checksums are left as they are. Nothing when either pointer is NULL.
void CopyPrivateDMData(PrivateDevmode *pdmDst, const PrivateDevmode *pdmSrc);

// CopyPrivateDMData(pdmDst, pdmSrc): note the order of the arguments. 1.
BOOL ENV_MergeSections(const PrivateDevmode *pdmSrc, PrivateDevmode *pdmDst);

// Copies cb bytes from pdmSrc to pdmDst, then sets the destination's checksums; nothing when
// either pointer is NULL. The copy's run-time references name the source's blocks: it must
// not be freed with ENV_FreeDevmode while the source lives.
void ENV_DupeDevmode(PrivateDevmode *pdmDst, const PrivateDevmode *pdmSrc, DWORD cb);
