// The sub-page frame.
#include "graphics/gdframe.h"
#include "graphics/gdgstate.h"
#include "graphics/gdlayout.h"
#include "layout/layclip.h"
#include "pclxl/xlbuf.h"
#include "pclxl/xlgsop.h"
#include "pclxl/xlpath.h"
#include "pclxl/xlsource.h"

#define GD_FRAME_PEN 2      // pixels
#define GD_ROP2_COPYPEN 13

BOOL GdDrawSubPageFrame(PDEV *pdev)
{
    const LAYDEV dev = GdLayoutDevice(pdev);
    LAYFRAME f;
    if (!OutlineSubPage(&dev, &f))
        return FALSE;
    FlushCmdBuf(pdev);
    SetPDLTransparency(pdev, 0, 0);
    SetLogicalOperator(pdev, GD_ROP2_COPYPEN, TRUE);
    SetHPGLPenWidth(pdev, GD_FRAME_PEN);
    SetHPGLPenStyle(pdev, GS_PENSTYLE_SOLID);
    ClearHPGLClipping(pdev);
    if (f.lRotation)
        PCLSetPageRotation(pdev, (SHORT)f.lRotation);
    const BOOL fScaled = f.lScaleX > 0 && f.lScaleY > 0 && f.lScaleBase > 0;
    if (fScaled)
        PCLSetPageScale(pdev, (FLOAT)f.lScaleBase / (FLOAT)f.lScaleX, (FLOAT)f.lScaleBase / (FLOAT)f.lScaleY);
    SetHPGLPenColor(pdev, 0, 0x000000, 0, FALSE);
    PCLSetNullBrush(pdev);
    PCLRectangle(pdev, f.rcFrame.left, f.rcFrame.top, f.rcFrame.right, f.rcFrame.bottom);
    SetHPGLPenColor(pdev, 0, 0x000000, 0, TRUE);
    PCLSetNullPen(pdev);
    PCLRectangle(pdev, f.rcShadowRight.left, f.rcShadowRight.top, f.rcShadowRight.right,
                 f.rcShadowRight.bottom);
    PCLRectangle(pdev, f.rcShadowBottom.left, f.rcShadowBottom.top, f.rcShadowBottom.right,
                 f.rcShadowBottom.bottom);
    if (f.lRotation)
        PCLSetPageRotation(pdev, (SHORT)-f.lRotation);
    if (fScaled)
        PCLSetPageScale(pdev, (FLOAT)f.lScaleX / (FLOAT)f.lScaleBase, (FLOAT)f.lScaleY / (FLOAT)f.lScaleBase);
    return TRUE;
}
