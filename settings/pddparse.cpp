// The printer description keywords and their handlers.
#include "settings/pddparse.h"
#include "settings/pddread.h"
#include "settings/pddread2.h"

#include <string.h>

// Include: "name" parses the named file into the same model.
static int KeyInclude(PDDDATA *pdd, const char *)
{
    char *q = PDD_Tok(&pdd->tok, PDD_Q);
    if (!q || !PDD_TokQuoteClosed(&pdd->tok))
        return PDDERR_STATEMENT;
    PDDTOK sub;
    PDD_TokInit(&sub, q);
    char *name = PDD_Tok(&sub, PDD_I);
    if (!name)
        return PDDERR_STATEMENT;
    return PDD_IncludeFile(pdd, name);
}

// Byte order of two keywords, for the check that the table is sorted.
static constexpr int KeyOrder(const char *a, const char *b)
{
    while (*a && *a == *b) {
        a++;
        b++;
    }
    return (unsigned char)*a - (unsigned char)*b;
}

extern constexpr PDDKEY PDDKeyTable[] = {
    {1, "Include:", KeyInclude},
};
extern constexpr LONG PDD_cKeys = sizeof PDDKeyTable / sizeof PDDKeyTable[0];

static constexpr bool KeysSorted()
{
    for (LONG i = 1; i < PDD_cKeys; i++)
        if (KeyOrder(PDDKeyTable[i - 1].pszKeyword, PDDKeyTable[i].pszKeyword) >= 0)
            return false;
    return true;
}
static_assert(KeysSorted(), "the keyword table must be sorted in byte order");
