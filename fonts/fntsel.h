// Font selection and substitution of text output: the back end of the text hook describes a
// call's font, finds its job font, decides whether a resident font prints it instead, selects
// that font, and hands the glyphs to the glyph runs.
#pragma once
#include "fonts/fntjob.h"
#include "fonts/fntntm.h"
#include "fonts/fntrun.h"

struct _PDEV;

// Font mapping (settings byte 346).
#define FNT_MAP_AUTOMATCHROM 0
#define FNT_MAP_FORCEHOST 1
#define FNT_MAP_FORCEROM 2
#define FNT_MAP_USERSUB 3
#define FNT_MAP_SUPPRESS 4
#define FNT_MAP_AUTOMATCHHOST 5

// Modes of SubstituteIFace: the settings' mappings 2 and 3, and the family match that
// AutoMatchROM scores with (the same number as Suppress, which it also serves).
#define FNT_SUBST_SCORE FNT_MAP_FORCEROM
#define FNT_SUBST_TABLE FNT_MAP_USERSUB
#define FNT_SUBST_MATCH 4

// The parts of a text call's font description that come from the font object and settings;
// the face name and heights are the caller's.
void InitNTFontInfo(struct _PDEV *pdev, IFIMETRICS *pifi, FONTOBJ *pfo, STROBJ *pstro, NTFONTINFO *pfi);
// The job font that would carry the call's text downloaded, its TrueType image taken from
// this call's font object; NULL for device fonts and when memory runs out.
JOBFONT *InitDLJobFont(struct _PDEV *pdev, FONTOBJ *pfo, NTFONTINFO *pfi);
// The resident face that prints the call by the mode, 0 for none.
ULONG SubstituteIFace(struct _PDEV *pdev, FONTOBJ *pfo, STROBJ *pstro, ULONG iMode, const NTFONTINFO *pfi);
// Mismatch scores of a resident face against a TrueType face: lower is better; stops adding
// once past best. The second is (ULONG)-1 when the face does not qualify.
ULONG PCLCompDeviceToTT(const PCLNTM *pntm, const IFIMETRICS *pifi, LPCWSTR pwszFamily, ULONG best);
ULONG PCLMatchDeviceToTT(const PCLNTM *pntm, const IFIMETRICS *pifi, LPCWSTR pwszFamily, ULONG best,
                         DWORD dwCodePage);
BOOL SubStringIsDevice(STROBJ *pstro);
// The resident 8-bit code of a character in the string's code page, or wDefault.
WORD ValidateDeviceChar(STROBJ *pstro, WORD wChar, WORD wDefault);
// Selects a resident (or printer-held) font when the call was substituted; the job font to
// draw with, NULL for a resident face (*pbSelected 1) or on failure.
JOBFONT *SubstituteDLFont(struct _PDEV *pdev, FONTOBJ *pfo, NTFONTINFO *pfi, JOBFONT *pjf, BOOL *pbSelected);
// The symbol set of a resident face: its value (number × 32 + letter - 64) and letter.
WORD PCLGetSymbolSet(ULONG iFace, WORD *pwValue, CHAR *pchLetter);
BOOL PCLSetDeviceFont(struct _PDEV *pdev, LONG lHeight, ULONG iFace, const PCLNTM *pntm);
// The text orientation in degrees, 0 to 360.
LONG GetCharOrient(struct _PDEV *pdev, FONTOBJ *pfo);
