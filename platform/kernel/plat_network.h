// Network services: the network names of redirected local devices.
#pragma once
#include "platform/kernel/plat_types.h"

// The network name a local device ("LPT1:") is redirected to, from the machine's table of
// connections (see plat_setup.h). Returns NO_ERROR, ERROR_NOT_CONNECTED when the device is
// not redirected, ERROR_BAD_DEVICE for an empty name, or ERROR_MORE_DATA with *lpnLength set
// to the characters needed (with the NUL) when the buffer is NULL or too small.
PLATAPI DWORD WINAPI WNetGetConnectionW(LPCWSTR lpLocalName, LPWSTR lpRemoteName,
                                        LPDWORD lpnLength);
