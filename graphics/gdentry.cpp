// The module's process entry point, its driver enable, query and disable, and its hook table.
#include "graphics/gdentry.h"
#include "graphics/gdcfg.h"
#include "fonts/fntglyph.h"
#include "graphics/gdhooks.h"
#include "graphics/gdumpd.h"
#include "settings/cfgcache.h"
#include "settings/cfgglobals.h"

HINSTANCE ghInstance;

#define GD_DRIVER_VERSION DDI_DRIVER_VERSION_NT4
#define GD_MIN_ENGINE_VERSION DDI_DRIVER_VERSION_NT4

DRVFN gadrvfn[GD_HOOK_COUNT] = {
    {INDEX_DrvEnablePDEV, PLAT_HookPfn(DrvEnablePDEV)},
    {INDEX_DrvResetPDEV, PLAT_HookPfn(DrvResetPDEV)},
    {INDEX_DrvCompletePDEV, PLAT_HookPfn(DrvCompletePDEV)},
    {INDEX_DrvDisablePDEV, PLAT_HookPfn(DrvDisablePDEV)},
    {INDEX_DrvEnableSurface, PLAT_HookPfn(DrvEnableSurface)},
    {INDEX_DrvDisableSurface, PLAT_HookPfn(DrvDisableSurface)},
    {INDEX_DrvDisableDriver, PLAT_HookPfn(DrvDisableDriver)},
    {INDEX_DrvStartDoc, PLAT_HookPfn(DrvStartDoc)},
    {INDEX_DrvEndDoc, PLAT_HookPfn(DrvEndDoc)},
    {INDEX_DrvStartPage, PLAT_HookPfn(DrvStartPage)},
    {INDEX_DrvSendPage, PLAT_HookPfn(DrvSendPage)},
    {INDEX_DrvStartBanding, PLAT_HookPfn(DrvStartBanding)},
    {INDEX_DrvNextBand, PLAT_HookPfn(DrvNextBand)},
    {INDEX_DrvBitBlt, PLAT_HookPfn(DrvBitBlt)},
    {INDEX_DrvStretchBltROP, PLAT_HookPfn(DrvStretchBltROP)},
    {INDEX_DrvStretchBlt, PLAT_HookPfn(DrvStretchBlt)},
    {INDEX_DrvCopyBits, PLAT_HookPfn(DrvCopyBits)},
    {INDEX_DrvTextOut, PLAT_HookPfn(DrvTextOut)},
    {INDEX_DrvGetGlyphMode, PLAT_HookPfn(DrvGetGlyphMode)},
    {INDEX_DrvQueryFont, PLAT_HookPfn(DrvQueryFont)},
    {INDEX_DrvQueryFontTree, PLAT_HookPfn(DrvQueryFontTree)},
    {INDEX_DrvQueryFontData, PLAT_HookPfn(DrvQueryFontData)},
    {INDEX_DrvFontManagement, PLAT_HookPfn(DrvFontManagement)},
    {INDEX_DrvQueryAdvanceWidths, PLAT_HookPfn(DrvQueryAdvanceWidths)},
    {INDEX_DrvStrokePath, PLAT_HookPfn(DrvStrokePath)},
    {INDEX_DrvFillPath, PLAT_HookPfn(DrvFillPath)},
    {INDEX_DrvStrokeAndFillPath, PLAT_HookPfn(DrvStrokeAndFillPath)},
    {INDEX_DrvRealizeBrush, PLAT_HookPfn(DrvRealizeBrush)},
    {INDEX_DrvEscape, PLAT_HookPfn(DrvEscape)},
};

// Attach creates the configuration mutexes; without them the module cannot guard its
// configuration, so attach fails rather than run unguarded. Detach also unloads the spool-side
// module and frees the glyph set, whether or not the driver was disabled first.
BOOL WINAPI DllEntryPoint(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    switch (dwReason) {
    case DLL_PROCESS_ATTACH:
        ghCfg = nullptr;
        if (!CreateCfgMutexes())
            return FALSE;
        ghInstance = hInstance;
        // The configuration comes from the stored forms; paper numbers never add forms.
        GdCfgAttach();
        break;
    case DLL_PROCESS_DETACH:
        UnbindUMPDMod();
        FreePCLGlyphSet();
        // The configuration goes before the mutexes that guard it.
        DiscardDeviceInfo(nullptr, TRUE);
        GdCfgDetach();
        CloseCfgMutexes();
        ghInstance = nullptr;
        break;
    default:
        break;
    }
    return TRUE;
}

BOOL WINAPI DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA *pded)
{
    if (iEngineVersion < GD_MIN_ENGINE_VERSION || cj < sizeof(DRVENABLEDATA)) {
        SetLastError(ERROR_BAD_DRIVER_LEVEL);
        return FALSE;
    }
    if (!pded) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BindUMPDMod();
    pded->iDriverVersion = GD_DRIVER_VERSION;
    pded->c = GD_HOOK_COUNT;
    pded->pdrvfn = gadrvfn;
    // The next PDEV loads the configuration afresh.
    DiscardDeviceInfo(nullptr, TRUE);
    return ComputePCLGlyphSet();
}

BOOL WINAPI DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded)
{
    if (dwMode != DRVQUERY_USERMODE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (pcbNeeded)
        *pcbNeeded = sizeof(DWORD);
    if (!pBuffer || cbBuf < sizeof(DWORD)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    *(DWORD *)pBuffer = 1;
    return TRUE;
}

void WINAPI DrvDisableDriver(void)
{
    UnbindUMPDMod();
    FreePCLGlyphSet();
    DiscardDeviceInfo(nullptr, TRUE);
}
