// The printer description keywords: the table the reader looks statements up in, and the
// helpers the keyword handlers share.
#pragma once
#include "settings/pdddata.h"

// The 83 keyword rows, sorted in byte order of the keyword.
extern const PDDKEY PDDKeyTable[];
extern const LONG PDD_cKeys;

// The index of a name in a list of names, compared without regard to case; -1 when absent.
int PDD_NameIndex(const char *pszName, const char *const *ppszNames, int cNames);
// The first token of the rest of the statement by set, NULL when missing.
inline char *PDD_Next(PDDDATA *pdd, const char *pszSet) { return PDD_Tok(&pdd->tok, pszSet); }
// The entry of a name token in a list, found or added; NULL with *pCode set when the token
// is missing (1) or the add fails (PDD_AddError).
PDDITEM *PDD_AddNamed(char *pszName, PDDLIST *pl, int *pCode);
// The same for a paper (pOrient as for GetOrAddPaperEntry).
PDDPAPER *PDD_AddPaper(PDDDATA *pdd, char *pszName, int *pOrient, int *pCode);
// clean(t(E)): the rest of the line as a value; NULL when nothing remains.
char *PDD_CleanValue(PDDDATA *pdd);
// Stores clean(t(E)) in a text field: 0, or 1 when the value is missing.
int PDD_SetValue(PDDDATA *pdd, TXT *pt);
// The built-in halftone names, in identifier order.
extern const char *const PDD_BuiltInHalftones[8];
// The file name of an Include statement's value (in place), as the statement reads it; NULL
// when the value names none.
char *PDD_IncludeName(PDDTOK *pTok);
