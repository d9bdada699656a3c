// The blank and tag tests over the sub-pages below a node.
#include "spool/srttag.h"

namespace {

// Calls visit for every sub-page at or below a node, in tree order, while it returns TRUE;
// FALSE when a visit stopped the walk.
template <class F> BOOL EachSubPage(CTag *pNode, F &visit)
{
    if (!pNode)
        return TRUE;
    if (pNode->GetType() == LEVEL_SUBPAGE)
        return visit(static_cast<CSubPage *>(pNode));
    if (!pNode->IsContainer())
        return TRUE;
    CContainerTag *c = static_cast<CContainerTag *>(pNode);
    for (int i = 0; i < c->Used(); i++)
        if (!EachSubPage(c->GetSlot(i), visit))
            return FALSE;
    return TRUE;
}

}  // namespace

BOOL IsBlank(HANDLE hData, CTag *pNode)
{
    // Reading does not keep the properties: only tagging does, and the usefulness test asks
    // for tagged ones alone.
    auto blank = [hData](CSubPage *s) -> BOOL {
        tagPAGEPROPS scratch;
        const tagPAGEPROPS *p = s->Properties() ? s->Properties()->Peek(hData, &scratch) : nullptr;
        return p && !p->lPrinted;
    };
    return EachSubPage(pNode, blank);
}

void TagSubPages(HANDLE hData, CTag *pNode, LONG lValue)
{
    auto tag = [hData, lValue](CSubPage *s) -> BOOL {
        tagPAGEPROPS *p = s->Properties() ? s->Properties()->Get(hData) : nullptr;
        if (p)
            p->lTagged = lValue;
        return TRUE;
    };
    EachSubPage(pNode, tag);
}

BOOL IsStillUseful(CTag *pNode)
{
    auto tagged = [](CSubPage *s) -> BOOL {
        CProperties *p = s->Properties();
        return p && p->Loaded() && p->Get(nullptr)->lTagged;
    };
    return !EachSubPage(pNode, tagged);
}
