// The Hollis plug-in's watermarks and inserted sheets.
#include "plugin/hldata.h"
#include "plugin/hlplug.h"

#include "settings/oemabi.h"

#define HL_WMSTYLE_ITALIC 0x1
#define HL_WMSTYLE_BOLD 0x2

namespace {

struct Watermark {
    const WCHAR *pszText;
    const WCHAR *pszFace;
    LONG style, weight, size, angle, red, green, blue;
};

const Watermark kWatermarks[] = {
    {u"CONFIDENTIAL", u"DejaVu Sans", HL_WMSTYLE_BOLD, 700, 72, 450, 192, 0, 0},
    {u"DRAFT", u"DejaVu Serif", HL_WMSTYLE_ITALIC, 400, 96, 450, 128, 128, 128},
    {u"COPY", u"DejaVu Sans", 0, 400, 120, 0, 0, 0, 160},
};

void CopyText(LPWSTR pszTo, const WCHAR *pszFrom, int cch)
{
    if (!pszTo)
        return;
    int i = 0;
    for (; pszFrom[i] && i < cch - 1; i++)
        pszTo[i] = pszFrom[i];
    pszTo[i] = 0;
}

void Set(LONG *p, LONG v)
{
    if (p)
        *p = v;
}

}  // namespace

// Watermarks 1 to 3, centred on the page, drawn in the normal way (mode 0).
HL_PROC LONG WINAPI OEM_GetWmarkParamsEx(PrivateDevmode *, DWORD iWatermark, LPWSTR pszText,
                                         LPWSTR pszFace, LONG *plStyle, LONG *plWeight,
                                         LONG *plSize, LONG *plAngle, LONG *plRed, LONG *plGreen,
                                         LONG *plBlue, LONG *plX, LONG *plY, LONG *plMode)
{
    if (iWatermark < 1 || iWatermark > sizeof kWatermarks / sizeof kWatermarks[0])
        return 0;
    const Watermark &w = kWatermarks[iWatermark - 1];
    CopyText(pszText, w.pszText, OEM_WMARK_TEXT_SIZE);
    CopyText(pszFace, w.pszFace, OEM_WMARK_FACE_SIZE);
    Set(plStyle, w.style);
    Set(plWeight, w.weight);
    Set(plSize, w.size);
    Set(plAngle, w.angle);
    Set(plRed, w.red);
    Set(plGreen, w.green);
    Set(plBlue, w.blue);
    Set(plX, 0);
    Set(plY, 0);
    Set(plMode, 0);
    return 1;
}

// One insert: the separator sheet before the job's first page, from the first tray, printed
// blank (code 0). It is the only one, so the next handle is 0.
HL_PROC HANDLE WINAPI OEM_GetIPPInfo(PrivateDevmode *, HANDLE, LONG *plPage, LONG *plTray,
                                     LONG *plCode, LONG *plCountAfter)
{
    Set(plPage, 0);
    Set(plTray, 0);
    Set(plCode, 0);
    Set(plCountAfter, 0);
    return nullptr;
}
