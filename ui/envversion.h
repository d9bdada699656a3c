// The driver version word: what dmDriverVersion holds in every DEVMODE this driver makes, and
// what decides whether a stored default or an application's DEVMODE is current.
#pragma once
#include "platform/kernel/plat_types.h"

// 0x051F, 0x061F on Windows Vista. A stored default of another word is rebuilt.
#define DRIVER_VERSION 0x051F
#define DRIVER_VERSION_VISTA 0x061F
WORD DriverVersion(void);
