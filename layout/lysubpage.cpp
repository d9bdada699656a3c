// The origin-table index of a sub-page.
#include "layout/lysubpage.h"
#include "settings/devmode.h"

LONG GetSubPage(const LayoutState *pLayout, const struct _devicemodeW *pDevmode, LONG lSequence,
                LONG n)
{
    if (n <= 0 || lSequence < 0)
        return 0;
    LONG lDuplex = pLayout->lPagesPerSheet < 0 && pDevmode ? pDevmode->dmDuplex
                                                             : pLayout->Psi.lDuplexMode;
    LONGLONG cells = lDuplex == 2 || lDuplex == 3 ? 2 * (LONGLONG)n : n;
    return (LONG)(lSequence % cells);
}
