// Tokens and numbers of a printer description statement.
#include "settings/pddtoken.h"
#include "settings/pddread2.h"

#include <string.h>

static BOOL InSet(char c, const char *pszSet) { return c && strchr(pszSet, c) != nullptr; }

void PDD_TokInit(PDDTOK *pt, char *pszText)
{
    pt->p = pszText;
    pt->cSkipped = 0;
    pt->fClosed = FALSE;
}

char *PDD_Tok(PDDTOK *pt, const char *pszSet)
{
    char *p = pt->p;
    pt->cSkipped = 0;
    pt->fClosed = FALSE;
    if (!p)
        return nullptr;
    while (InSet(*p, pszSet)) {
        p++;
        pt->cSkipped++;
    }
    if (!*p) {
        pt->p = p;
        return nullptr;
    }
    char *start = p;
    while (*p && !InSet(*p, pszSet))
        p++;
    if (*p) {
        *p++ = 0;
        pt->fClosed = TRUE;
    }
    pt->p = p;
    return start;
}

BOOL PDD_TokQuoteClosed(const PDDTOK *pt) { return pt->cSkipped == 0 || pt->fClosed; }

char *PDD_TokCleanE(PDDTOK *pt)
{
    return CleanupArgumentString(PDD_Tok(pt, PDD_E));
}

// The leading number of a text as digits with a decimal exponent: sign, up to 18 significant
// digits in *pm and the power of ten they are scaled by. FALSE when no digit leads.
static BOOL LeadingNumber(const char *p, BOOL fFraction, BOOL *pfNeg, ULONGLONG *pm, LONG *pe)
{
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f')
        p++;
    *pfNeg = *p == '-';
    if (*p == '+' || *p == '-')
        p++;
    ULONGLONG m = 0;
    LONG e = 0, digits = 0, sig = 0;
    for (; *p >= '0' && *p <= '9'; p++, digits++) {
        if (sig < 18) {
            m = m * 10 + (ULONGLONG)(*p - '0');
            sig += m != 0;
        } else
            e++;
    }
    if (fFraction && *p == '.') {
        for (p++; *p >= '0' && *p <= '9'; p++, digits++) {
            if (sig < 18) {
                m = m * 10 + (ULONGLONG)(*p - '0');
                sig += m != 0;
                e--;
            }
        }
    }
    if (!digits)
        return FALSE;
    if (fFraction && (*p == 'e' || *p == 'E')) {
        const char *q = p + 1;
        BOOL neg = *q == '-';
        if (*q == '+' || *q == '-')
            q++;
        if (*q >= '0' && *q <= '9') {
            LONG x = 0;
            for (; *q >= '0' && *q <= '9'; q++)
                if (x < 100000)
                    x = x * 10 + (*q - '0');
            e += neg ? -x : x;
        }
    }
    *pm = m;
    *pe = e;
    return TRUE;
}

// m * 10^e truncated toward zero, with its sign; FALSE when it leaves 32 bits.
static BOOL ScaleToLong(BOOL fNeg, ULONGLONG m, LONG e, LONG *pl)
{
    const ULONGLONG limit = fNeg ? 0x80000000ull : 0x7FFFFFFFull;
    if (m == 0)
        e = 0;
    for (; e > 0; e--) {
        if (m > limit / 10)
            return FALSE;
        m *= 10;
    }
    for (; e < 0 && m; e++)
        m /= 10;
    if (m > limit)
        return FALSE;
    *pl = fNeg ? (LONG)(0 - m) : (LONG)m;
    return TRUE;
}

BOOL PDD_ParseLength(const char *psz, LONG *pl)
{
    BOOL neg;
    ULONGLONG m;
    LONG e;
    if (!psz || !LeadingNumber(psz, TRUE, &neg, &m, &e))
        return FALSE;
    return ScaleToLong(neg, m, e + 1, pl);
}

BOOL PDD_ParseInt(const char *psz, LONG *pl)
{
    BOOL neg;
    ULONGLONG m;
    LONG e;
    if (!psz || !LeadingNumber(psz, FALSE, &neg, &m, &e))
        return FALSE;
    return e == 0 && ScaleToLong(neg, m, 0, pl);
}

BOOL PDD_ParseDigits(const char *psz, LONG *pl)
{
    if (!psz || !*psz)
        return FALSE;
    for (const char *p = psz; *p; p++)
        if (*p < '0' || *p > '9')
            return FALSE;
    return PDD_ParseInt(psz, pl);
}
