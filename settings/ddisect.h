// Section readers behind the settings accessors: counts, defaults, 16-bit entries and texts of
// the configuration's sections, and the text copy rules every text accessor shares. They use
// the configuration the DEVMODE has attached as it is (nothing is loaded or rebuilt) and
// release what they take on every path.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// Text copy rule: 0 for a negative capacity; with capacity 0, the text's length + 1 (nothing
// is written); else 0 for a NULL buffer, otherwise min(length + 1, capacity) characters are
// copied, the last of them a zero, and that count is returned. GetString gives 0 for a NULL or
// empty UTF-16 text.
LONG GetString(LPCWSTR pszText, LPWSTR pszBuffer, LONG cch);
// The same for an ANSI text converted with the ANSI code page; an empty text gives 1.
LONG GetStringA2W(LPCSTR pszText, LPWSTR pszBuffer, LONG cch);
// The same rules on a text of cchText characters (bytes for ANSI) that need not be terminated
// nor aligned.
LONG GetStringN(const void *pText, size_t cchText, LPWSTR pszBuffer, LONG cch);
LONG GetStringA2WN(const char *pText, size_t cbText, LPWSTR pszBuffer, LONG cch);

// TRUE while the DEVMODE has a configuration attached that can be locked.
BOOL DDI_HasConfig(PrivateDevmode *pdm);
// Count of section k's entries; 0 for a NULL DEVMODE, no configuration or no such section.
LONG SECTINFO_GetEntryCount(PrivateDevmode *pdm, LONG k);
// Count of section k's entries into *pCount; FALSE (nothing stored) for a NULL DEVMODE, no
// usable configuration or no such section. The configuration lock is held for the read only.
BOOL SECTINFO_GetCount(PrivateDevmode *pdm, LONG k, LONG *pCount);
// Default entry of section k; -1 for a NULL DEVMODE, no configuration or no such section.
LONG SECTINFO_GetDefaultEntry(PrivateDevmode *pdm, LONG k);
// Signed 16-bit entry i of section k; 0 when i lies outside the entries, the section has no
// block or there is no configuration.
LONG SECTINFO_GetWord(PrivateDevmode *pdm, LONG i, LONG k);
// GetString on entry i of a UTF-16 section, or GetStringA2W on entry i of an ANSI section,
// never reading past the entry; 0 when i lies outside the entries or there is no block.
LONG SECTINFO_GetString(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i, LONG k);
LONG SECTINFO_GetStringA2W(PrivateDevmode *pdm, LPWSTR pszBuffer, LONG cch, LONG i, LONG k);
// Copies the first cb bytes of entry i of section k (0 to 52) into the buffer; 1 when i lies
// inside the entries and an entry holds at least cb bytes (cb above 0), else 0.
BOOL DDI_GetCfgSectDataByIndex(PrivateDevmode *pdm, LONG k, LONG i, LPVOID pBuffer, LONG cb);
