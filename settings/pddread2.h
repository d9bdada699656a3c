// Text operations and option lists of the parsed printer description.
#pragma once
#include "settings/pdddata.h"

// ---- TXT
// Cuts a text at its first CR or LF.
void trimcrlf(char *psz);
// Stores a text: at most 120 characters, cut at the first CR or LF.
void txtcpy(TXT *pt, const char *psz);
// Stores exactly n characters (at most 120) with no cut.
void txtset(TXT *pt, const char *pch, int n);
// Compares a stored text with a text exactly (case-sensitive); 0 when equal.
int txtcmp(const TXT *pt, const char *psz);

// ---- text operations (in place)
// Skips, or cuts, blanks, TABs, CRs and LFs.
char *StripLeadingSpaces(char *psz);
char *StripTrailingSpaces(char *psz);
// Drops an opening double quote, and the last one when it ends the text (before white space).
char *StripQuotes(char *psz);
// Leading strip, trailing strip, quote strip; NULL for a missing or empty result.
char *CleanupArgumentString(char *psz);
// Cuts the text at its first '/' and returns the rest cleaned; NULL when there is none.
char *TransString(char *psz);
// Cuts the text at its first '.' and returns what follows; NULL when there is none.
char *OrientString(char *psz);
// Splits an orientation suffix off a name: none 0 (both), "port" 1, "land" 2 (first four
// characters, any case). FALSE for any other suffix or an empty name.
BOOL OrientValue(char *psz, int *pOrient);
// "LongEdge" 1, "ShortEdge" 0, anything else -1.
LONG GetPaperFeed(const char *psz);

// ---- lists (exact, non-empty names; the translation after a '/' is split off, and the
// GetOrAdd operations give it to an entry found without one, while the Find operations change
// nothing). An add that fails returns NULL with the last error ERROR_NOT_ENOUGH_MEMORY, or
// ERROR_INVALID_DATA when the list is full.
PDDITEM *GetOrAddListEntry(const char *pszName, PDDITEM **ppHead, LONG *pCount);
PDDITEM *GetOrAddResEntry(const char *pszName, PDDITEM **ppHead, LONG *pCount);
PDDENV *GetOrAddEnvironmentEntry(const char *pszName, PDDENV **ppHead, LONG *pCount);
// With pOrient, the name's orientation suffix is split off at its first '.' before the
// translation; an unknown suffix gives NULL.
PDDPAPER *GetOrAddPaperEntry(PDDDATA *pdd, const char *pszName, int *pOrient);
PDDITEM *FindListEntry(PDDITEM *pHead, const char *pszName);
PDDITEM *FindResEntry(PDDITEM *pHead, const char *pszName);
PDDPAPER *FindPaperEntry(PDDDATA *pdd, const char *pszName, int *pOrient);
PDDENV *GetPDDEnvironmentEntry(PDDDATA *pdd, const char *pszName);
// Appends an entry without looking for one of that name (no translation split).
PDDITEM *PDD_AppendItem(const char *pszName, PDDITEM **ppHead, LONG *pCount);
// The PDDError code for an add that returned NULL.
int PDD_AddError(void);
