// The resident fonts' records: for each face the PDEV knows, its metric resource and the face
// metrics (IFIMETRICS) the device reports for it, built once when the PDEV is enabled.
#pragma once
#include "fonts/fntpfm.h"
#include "platform/engine/plat_ddifont.h"

struct _PDEV;

// One resident font. The three resource pointers stay valid while the module is loaded.
typedef struct _PCLNTM {
    const BYTE *pPfm;            // the metric resource, checked by FNT_CheckPfm
    IFIMETRICS *pIfi;            // owned: a block of its own
    const PFMEXTENSION *pExt;    // inside the resource
    const EXTTEXTMETRIC *pEtm;   // inside the resource
    PVOID pKernPairs;            // never filled; freed with the record when set
} PCLNTM;

// IFIMETRICS flags of every resident face, and those added for a fixed-pitch face.
#define FNT_FLINFO (FM_INFO_TECH_BITMAP | FM_INFO_ARB_XFORMS | FM_INFO_1BPP | FM_INFO_INTEGER_WIDTH | \
                    FM_INFO_NOT_CONTIGUOUS | FM_INFO_RIGHT_HANDED)
#define FNT_FLINFO_FIXED (FM_INFO_CONSTANT_WIDTH | FM_INFO_OPTICALLY_FIXED_PITCH)

// TRUE when the cb bytes at pv hold a metric resource whose offsets all lie inside it: the
// header, the width table from the first to the last character, the extension, the extended
// text metrics and a terminated face name. Checked once, before any other use.
BOOL FNT_CheckPfm(const void *pv, DWORD cb);

// The record of resident font n (1-based): its resource from the PDEV's module, checked and
// turned into a record. NULL with ERROR_INVALID_PARAMETER for 0 or a number above the PDEV's
// device font count; NULL without an error for a number above its resident count; NULL when
// the resource is missing (its error), damaged (ERROR_INVALID_DATA) or memory runs out.
PCLNTM *GetFont(struct _PDEV *pdev, ULONG n);
// The record of font n over checked resource data, with its IFIMETRICS; NULL on failure.
PCLNTM *PCLBuildNtmFromPfm(struct _PDEV *pdev, const BYTE *pPfm, ULONG n);
// The IFIMETRICS of font n (1 to FNT_RESIDENT_MAX) from its record; NULL on failure.
IFIMETRICS *PCLFillIfimetrics(struct _PDEV *pdev, const PCLNTM *pntm, ULONG n);
// Frees a record, its IFIMETRICS and its kerning pairs; NULL is ignored.
void PCLFreeNtm(PCLNTM *pntm);

// The byte size of a PFM face's family name list: its alias list, each name terminated, and
// two NULs more; or the face alone when it has none. With pifi, writes the list at its
// dpwszFamilyName offset and sets FM_INFO_FAMILY_EQUIV (alias list) or clears it.
ULONG cjGetFamilyAliases(IFIMETRICS *pifi, const CHAR *pszFace);
// wcFirstChar and wcLastChar: the smallest and largest value the ANSI codes 0 to 255 take.
void GetFirstLastChar(IFIMETRICS *pifi);
// The PANOSE weight of a weight class: 100 to 900 in steps of 100, else 0.
BYTE WinwtToPanwt(USHORT usWeight);
// The selection flags: italic, underline, strike-out, and regular (weight 400) or bold
// (above 400).
USHORT fsSelectionFlags(const BYTE *pPfm);

// The advance of code c in font units from the face's width table; FALSE when the code lies
// outside the table's first to last character.
BOOL FNT_PfmWidth(const PCLNTM *pntm, ULONG c, WORD *pw);
