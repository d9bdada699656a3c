// Bounded writes of the compiler into the locked section blocks it sized: every write names
// an entry (or a byte range) and is refused when it does not fit the slot's numbers.
#pragma once
#include "settings/cfginfo.h"

// Copies len ANSI bytes into entry i and writes a 16-bit zero at byte 2 x len, so the entry
// holds its UTF-16 form after the name update, which the slot is then marked for. FALSE,
// with nothing written, when the entry is not there or the UTF-16 form would not fit it.
BOOL PDDtoCFGstr(SectInfo *pSect, LONG i, const char *pchText, LONG len);
// Copies len ANSI bytes and a terminator into entry i; FALSE when it does not fit.
BOOL PDD_PutAnsi(SectInfo *pSect, LONG i, const char *pchText, LONG len);
// Stores a signed 16-bit value as entry i; FALSE when there is no such entry.
BOOL PDD_PutWord(SectInfo *pSect, LONG i, SHORT v);
// Copies cb bytes into entry i; FALSE when they do not fit it.
BOOL PDD_PutEntry(SectInfo *pSect, LONG i, const void *pv, LONG cb);
// Copies cb bytes to the byte offset of the section's block; FALSE when they do not fit its
// length.
BOOL PDD_PutBytes(SectInfo *pSect, LONGLONG offset, const void *pv, LONG cb);
