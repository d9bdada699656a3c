// The text settings of the keyword interface (DDIGetString and DDISetString,
// settings/ddiexport.h): the string keywords, the size protocol every text query of the
// interface follows, and the driver version text.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// The string keywords.
#define DDISKW_CALLER 0
#define DDISKW_PRINTER 1
#define DDISKW_PLUGIN 2
#define DDISKW_CFGMODEL 3
#define DDISKW_MODEL 4
#define DDISKW_JOB 5
#define DDISKW_PORT 6
#define DDISKW_UNC 7
#define DDISKW_VERSION 8
#define DDISKW_PDDVERSION 79
#define DDISKW_PDDNAME 177
#define DDISKW_PDDPATH 178

// The size protocol every text query of the interface follows, in two steps around the
// accessor that reports a text. First the capacity: 0 for a NULL buffer (a size query,
// whatever *pcch holds), else *pcch; FALSE for a NULL size pointer, or a buffer with a size of
// 0 or less.
BOOL DDI_StringCapacity(LPCWSTR pszBuffer, const LONG *pcch, LONG *pcchCapacity);
// Then the result: *pcch gets what the accessor reported; 1, or 0 when that is 0 or less or
// more than a given buffer holds.
BOOL DDI_StringResult(LPCWSTR pszBuffer, LONG cchCapacity, LONG cchReported, LONG *pcch);

// The caller name: never known, 0.
LONG DDIGetCallerName(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch);
// "major.minor.build" of the DEVMODE's driver version (the build with at least four digits):
// its length + 1, copied with its terminator only when the capacity holds it.
LONG FillVersionString(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch);
