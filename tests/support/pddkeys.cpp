// The tests' own description statements.
#include "tests/support/pddkeys.h"
#include "settings/pddparse.h"
#include "settings/pddread.h"
#include "settings/pddread2.h"
#include "settings/pddtoken.h"

#include <gtest/gtest.h>
#include <string.h>

namespace {

int KeyCode(PDDDATA *pdd, const char *)
{
    char *name = PDD_Tok(&pdd->tok, PDD_C);
    char *code = PDD_TokCleanE(&pdd->tok);
    PDDITEM *e = name ? GetOrAddListEntry(name, &pdd->insertTypes.pHead, &pdd->insertTypes.count)
                      : nullptr;
    if (!e || !code)
        return e ? PDDERR_STATEMENT : PDD_AddError();
    txtcpy(&e->value, code);
    return 0;
}

int KeyFail(PDDDATA *, const char *) { return PDDERR_STATEMENT; }

int KeyFlags(PDDDATA *pdd, const char *)
{
    pdd->flags = 0xFFFFFFFFu;
    pdd->numPrinterFonts = 80;
    return 0;
}

int KeyNote(PDDDATA *pdd, const char *kw)
{
    EXPECT_STREQ(kw, "Note:") << "the handler is given its keyword";
    char *v = PDD_Tok(&pdd->tok, PDD_E);
    PddNotes().push_back(v ? v : "(none)");
    return 0;
}

int KeyPaper(PDDDATA *pdd, const char *)
{
    char *name = PDD_Tok(&pdd->tok, PDD_C);
    PDDPAPER *p = name ? GetOrAddPaperEntry(pdd, name, nullptr) : nullptr;
    if (!p)
        return name ? PDD_AddError() : PDDERR_STATEMENT;
    p->width = p->height = 7200;
    const LONG rc[4] = {100, 100, 7100, 7100};
    memcpy(p->rc[PDD_RC_PORT], rc, sizeof rc);
    return 0;
}

}  // namespace

std::vector<std::string> &PddNotes()
{
    static std::vector<std::string> notes;
    return notes;
}

std::vector<PDDKEY> PddTestKeys(BOOL fInclude)
{
    std::vector<PDDKEY> keys = {{1, "Code", KeyCode}, {1, "Fail:", KeyFail}, {1, "Flags:", KeyFlags}};
    if (fInclude)
        keys.push_back({1, "Include:", InterestingKey(PDDKeyTable, PDD_cKeys, "Include:")->pfn});
    keys.push_back({1, "Note:", KeyNote});
    keys.push_back({1, "Paper", KeyPaper});
    return keys;
}
