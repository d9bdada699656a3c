// The faces of font substitution: the printer's resident faces by its ROM font count, the
// host's TrueType families, and the name match the substitution uses.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// A face slot: 32 UTF-16 characters. Names held here always end within the slot (31
// characters at most); a name that would not is never taken in.
#define FS_FACESIZE 32

// The resident face group of a printer with this many ROM fonts: 12 gives 1, 45 gives 2,
// 80 gives 3, anything else 0 (none).
LONG FS_BaseFontGroup(LONG cRomFonts);
// The device faces of a group, one per family in family order: their count, and with a
// buffer of cMax slots the names copied. 0 for group 0.
LONG FS_DeviceFaces(LONG group, WCHAR (*paszFaces)[FS_FACESIZE], LONG cMax);
// The host's TrueType families, in the order found, without repeats (ignoring case); names
// that are empty, too long for a slot or hold control characters are left out. Their count,
// with the names in a new block (DRVLIB_FreeBlock) in *ppaszFaces; 0 and NULL when there are
// none or no memory.
LONG FS_HostFaces(WCHAR (**ppaszFaces)[FS_FACESIZE]);
// Whether a candidate face is the named one: it begins with the name ignoring case, and
// either the name fills a whole slot (32 characters) or both are equally long. Both are
// read to at most a slot.
BOOL FS_NamesMatch(LPCWSTR pszName, LPCWSTR pszCandidate);
// The length of a name read to at most a slot.
LONG FS_NameLength(LPCWSTR pszName);
