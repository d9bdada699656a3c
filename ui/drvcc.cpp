// The colour-correction defaults of a new driver DEVMODE.
#include "ui/drvcc.h"

#include "settings/cfgcache.h"
#include "settings/ddiexport.h"
#include "settings/devmode.h"

#include <string.h>

namespace {

// The colour-correction keywords of one object class.
struct CCKeywords {
    LONG objectClass;
    LONG type, colourMap, lightness, saturation, algorithm, printerDither;
    LONG colourAlgorithm;  // a value: the rendering algorithm for colour without printer dithers
};

const CCKeywords settings[] = {
    {3, 166, 172, 168, 169, 170, 179, 1},
    {0, 24, 173, 31, 34, 107, 180, 1},
    {1, 25, 174, 32, 35, 108, 181, 1},
    {2, 26, 175, 33, 36, 109, 182, 1},
};

constexpr LONG kKwMode = 165;
constexpr LONG kKwColourMaps = 172;
constexpr LONG kKwPrinterDithers = 179;
constexpr LONG kKwDriverHalftones = 110;
constexpr LONG kKwColourSpaces = 189;
constexpr size_t kBlockSize = 40;

}  // namespace

BOOL DRVCC_SetDefaultCorrection(PrivateDevmode *pdm, void *pBlock)
{
    if (!pBlock || !pdm)
        return FALSE;
    (void)RetrieveDeviceInfo(pdm, nullptr);
    memset(pBlock, 0, kBlockSize);

    if (DDIGetKeywordNumOptions(pdm, kKwColourMaps) > 0) {
        const LONG map = DDIGetKeywordDefaultOption(pdm, kKwColourMaps);
        for (const CCKeywords &k : settings)
            (void)DDISetDWord(pdm, k.colourMap, map);
        (void)DDISetDWord(pdm, kKwMode, 0);
    } else {
        for (const CCKeywords &k : settings)
            (void)DDISetDWord(pdm, k.type, 0);
        (void)DDISetDWord(pdm, kKwMode, 1);
    }
    for (const CCKeywords &k : settings) {
        (void)DDISetDWord(pdm, k.lightness, 0);
        (void)DDISetDWord(pdm, k.saturation, 0);
    }

    const LONG cDithers = DDIGetKeywordNumOptions(pdm, kKwPrinterDithers);
    const BOOL fColour = (pdm->wEmulation & DMEMU_COLOR) != 0;
    if (fColour && cDithers <= 0) {
        for (const CCKeywords &k : settings)
            (void)DDISetDWord(pdm, k.algorithm, k.colourAlgorithm);
    } else if (cDithers > 0 && (fColour || (pdm->dwFlags & DMF_MONODITHER_CUR))) {
        const LONG dither = DDIGetKeywordDefaultOption(pdm, kKwPrinterDithers);
        for (const CCKeywords &k : settings)
            (void)DDISetDWord(pdm, k.printerDither, dither);
    } else {
        const LONG halftone = DDIGetKeywordDefaultOption(pdm, kKwDriverHalftones);
        for (const CCKeywords &k : settings)
            (void)DDISetDWord(pdm, k.algorithm, halftone);
    }
    if (DDIGetKeywordNumOptions(pdm, kKwColourSpaces) > 0)
        (void)DDISetDWord(pdm, kKwColourSpaces, DDIGetKeywordDefaultOption(pdm, kKwColourSpaces));
    return TRUE;
}
