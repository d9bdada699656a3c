// Small helpers over the watermark's view of the device record.
#include "spool/watermark/wmdev.h"
#include "spool/watermark/wmdl.h"

#include "settings/devmode.h"

#include <string.h>

WORD WM_Kind(const WMDEV *dev)
{
    return (WORD)(dev->pdm->wEmulation & WM_KIND_MASK);
}

BOOL WM_IsColour(const WMDEV *dev)
{
    return (dev->pdm->wEmulation & DMEMU_COLOR) != 0;
}

BOOL WM_WriteTag(WMDEV *dev, DWORD dwType, DWORD dwValue)
{
    if (!dev->fRecording || !dev->pHooks || !dev->pHooks->pfnWriteTag)
        return TRUE;
    return dev->pHooks->pfnWriteTag(dev->pCtx, dwType, dwValue);
}

void GetWMFontName(WMDEV *dev, const CHAR *pszName)
{
    CHAR *buf = XL_GetFontNameBuffer(dev->xl);
    size_t n = strlen(pszName);
    if (n > XL_FONTNAME_LEN)
        n = XL_FONTNAME_LEN;
    memcpy(buf, pszName, n);
    for (; n < XL_FONTNAME_LEN; n++)
        buf[n] = '0';
    buf[XL_FONTNAME_LEN] = 0;
}
