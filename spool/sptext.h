// Text of the job for the lines this module writes (PJL comments, the job-time log): UTF-16
// converted to the ANSI code page within a byte budget, and control characters made spaces
// so that a text from outside cannot start a line of its own.
#pragma once
#include "platform/kernel/plat_types.h"

// The ANSI bytes of the first cch units of a text, cut to fit cbMax bytes without splitting
// a surrogate pair, then terminated (psz holds cbMax + 1 bytes); their count, 0 for none.
int SPL_WideToAnsi(LPCWSTR pwsz, DWORD cch, CHAR *psz, int cbMax);
// Every byte below 0x20 and 0x7F of the first cb becomes a space.
void SPL_Sanitize(CHAR *psz, int cb);
// The UTF-16 text of a movable block (to its terminator, or its end when it has none) as
// sanitised ANSI of at most cbMax bytes, terminated; its length. 0 with an empty text for a
// NULL or empty block.
int SPL_BlockTextAnsi(HGLOBAL hText, CHAR *psz, int cbMax);
