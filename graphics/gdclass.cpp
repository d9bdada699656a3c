// Choosing the protocol class of a job.
#include "graphics/gdclass.h"
#include "pclxl/xlclass.h"
#include "settings/cfgcache.h"
#include "settings/cfglock.h"

BOOL InitXLClassLevel(PDEV *pdev)
{
    if (!pdev || !pdev->pdm || !RetrieveDeviceInfo(pdev->pdm, pdev->pwszDataFile))
        return FALSE;
    LONG level = XL_CLASS_20;
    CfgInfo *p = SecureCFGHandle(pdev->pdm->hCfg);
    if (p) {
        const SectInfo &maps = p->CfgSections[CFGSECT_COLORMAP_CODE];
        level = XLChooseClassLevel(maps.nCount > 0 ? (DWORD)maps.nCount : 0, p->CfgLanguageLevel);
        ReleaseCFGHandle(pdev->pdm->hCfg);
    }
    pdev->XLClassLevel = level;
    return TRUE;
}
