// The origin-table index of a sub-page.
#include "layout/lysubpage.h"
#include "settings/devmode.h"

LONG GetSubPage(const LayoutState *pLayout, const struct _devicemodeW *pDevmode, LONG lSequence,
                LONG n)
{
    // The origin table holds both sides of at most PSI_MAX_ORIGINS / 2 sub-pages.
    if (n <= 0 || n > PSI_MAX_ORIGINS / 2 || lSequence < 0)
        return 0;
    LONG lDuplex = pLayout->lPagesPerSheet < 0 && pDevmode ? pDevmode->dmDuplex
                                                             : pLayout->Psi.lDuplexMode;
    LONGLONG cells = lDuplex == 2 || lDuplex == 3 ? 2 * (LONGLONG)n : n;
    return (LONG)(lSequence % cells);
}
