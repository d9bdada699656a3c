// Writes to host files for the platform's own stores and for the host (which installs files
// into the machine root): whole writes that a full disk, real or set by the disk test
// switches, fails with ERROR_DISK_FULL.
#pragma once
#include "platform/kernel/plat_types.h"

#include <stddef.h>

// Writes cb bytes at the position of an open host file. NO_ERROR; ERROR_DISK_FULL when the
// disk is full (a write the test switches refuse writes nothing); else the host error's code.
PLATAPI DWORD PLAT_HostWrite(int fd, const void *pv, size_t cb);
