// Tokens and numbers of a printer description statement.
//
// A step t(S) skips characters of the set S, returns the text up to the next character of S
// (which it consumes, writing a terminator there) or to the end of the text, and yields
// NULL when only characters of S remain. It works in place on the statement line, which the
// reader owns and always terminates.
#pragma once
#include "platform/kernel/plat_types.h"

// The token sets.
#define PDD_W " \t\r\n"        // white space
#define PDD_C ":"              // colon
#define PDD_Q "\""             // double quote
#define PDD_E "\r\n"           // line end
#define PDD_I "\r\n\" \t"      // a file name's end

struct PDDTOK {
    char *p;          // the rest of the text
    int cSkipped;     // set characters the last step skipped before its token
    BOOL fClosed;     // the last token ended at a set character, not at the end of the text
};

void PDD_TokInit(PDDTOK *pt, char *pszText);
// One step t(S).
char *PDD_Tok(PDDTOK *pt, const char *pszSet);
// clean(t(E)): the rest of the line, stripped of white space, of an opening quote and of a
// closing one. NULL when nothing remains.
char *PDD_TokCleanE(PDDTOK *pt);
// t(Q) for a value written in quotes: TRUE unless the step skipped an opening quote and ran
// to the end of the line without its closing one.
BOOL PDD_TokQuoteClosed(const PDDTOK *pt);

// A length in points: the leading decimal number of the text, times 10, truncated toward
// zero (1/720 inch). FALSE when the text holds no number or the result leaves 32 bits.
BOOL PDD_ParseLength(const char *psz, LONG *pl);
// A count or code: the leading decimal integer (optional sign) of the text. FALSE when the
// text holds no number or it leaves 32 bits.
BOOL PDD_ParseInt(const char *psz, LONG *pl);
// A text made of decimal digits only, within 32 bits.
BOOL PDD_ParseDigits(const char *psz, LONG *pl);
