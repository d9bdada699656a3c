// The resident faces' names, indexed by id - 1: the full face name and style that the device
// reports, the 16-character PCL XL font name that selects the face in the printer, and its
// typeface number; and the family alias lists, the other names under which applications know
// each family.
#pragma once
#include "fonts/fntpfm.h"

#define FNT_XLNAME_LEN 16
#define FNT_ALIAS_TABLES 30

extern const CHAR *const DeviceFaceNames[FNT_RESIDENT_MAX];
extern const CHAR *const Styles[FNT_RESIDENT_MAX];
extern const CHAR *const pcl6fttab[FNT_RESIDENT_MAX];  // space-padded to FNT_XLNAME_LEN
extern const WORD DevTypeFace[FNT_RESIDENT_MAX];

// A family: its PFM face name and its names, the first the face itself, NULL-terminated.
typedef struct _FNTALIAS {
    const CHAR *pszFace;
    const CHAR *const *ppszNames;
} FNTALIAS;

// In the order the PFM face is looked up.
extern const FNTALIAS gaFamilyAliases[FNT_ALIAS_TABLES];

// The alias list of a PFM face (compared exactly), or NULL when it has none.
const CHAR *const *FNT_FindAliases(const CHAR *pszFace);
