// The settings the layout reads from the job's DEVMODE as stored (the settings accessors give
// the rest), and the conversion of the settings' lengths (1/720 inch) to device pixels. Used
// by the layout's own files only.
#pragma once
#include "layout/laygeom.h"
#include "settings/ddicover.h"
#include "settings/ddilayout.h"
#include "settings/devmode.h"

// Resolutions in dots per inch (x is dmPrintQuality).
inline LONG LayXRes(const PrivateDevmode *pdm)
{
    return pdm->dmPublic.dmPrintQuality;
}
inline LONG LayYRes(const PrivateDevmode *pdm)
{
    return pdm->dmPublic.dmYResolution;
}
// TRUE when both resolutions are positive, so that lengths can be converted both ways.
inline BOOL LayResolutionsValid(const PrivateDevmode *pdm)
{
    return LayXRes(pdm) > 0 && LayYRes(pdm) > 0;
}
// A length of 1/720 inch in device pixels along x or y.
inline LONG LayPixX(const PrivateDevmode *pdm, LONG v)
{
    return LayMulDiv(v, LayXRes(pdm), 720);
}
inline LONG LayPixY(const PrivateDevmode *pdm, LONG v)
{
    return LayMulDiv(v, LayYRes(pdm), 720);
}
// 1/720 inch in 0.1 mm.
inline LONG LayTenthsMm(LONG v)
{
    return LayMulDiv(v, 254, 720);
}

inline BOOL LayFlag(const PrivateDevmode *pdm, DWORD dwBit)
{
    return (pdm->dwFlags & dwBit) != 0;
}
// The booklet mode code (low byte of the word at 370).
inline LONG LayModeCode(const PrivateDevmode *pdm)
{
    return pdm->wBooklet & 0xFF;
}
// The layout orientation of the layout bits (bits 6 and 7).
inline LONG LayLayoutOrient(const PrivateDevmode *pdm)
{
    return (pdm->bLayout & DMLAY_ORIENT) >> 6;
}
// Covers: on, and the printing code (insert type) of the front or back cover word.
inline BOOL LayCoverOn(WORD wCover)
{
    return (wCover & DMCOVER_ON) != 0;
}
inline LONG LayCoverCode(WORD wCover)
{
    return (wCover & DMCOVER_PRINTING) >> 8;
}
// A front cover comes from the settings: cover on with a cover size mode.
inline BOOL LaySettingsCover(const PrivateDevmode *pdm)
{
    return LayCoverOn(pdm->wFrontCover) && (pdm->dwFrontCoverSize & DMFCS_MODE) != 0;
}
inline LONG LayCoverFitMode(const PrivateDevmode *pdm)
{
    return (LONG)(pdm->dwFrontCoverSize & DMFCS_MODE);
}
inline LONG LayCoverPaper(const PrivateDevmode *pdm)
{
    return (LONG)((pdm->dwFrontCoverSize & DMFCS_PAPER) >> 8);
}
