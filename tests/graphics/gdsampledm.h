// The default settings of the sample printer (the KTV Hollis 24) as the interface module
// stores them, for the tests that print on it: Letter (paper 0) portrait at 600 dpi (its
// resolution 1), PCL XL, one page a sheet, a 10-point default font, recorded on Windows XP.
#pragma once
#include "settings/devmode.h"
#include "settings/drvlib.h"
#include "tests/support/dmbuild.h"

#include <string>

#define GD_SAMPLE_MODEL "KTV Hollis 24"

inline DmBuilder GdSampleDefaults(const std::u16string &deviceName)
{
    DmBuilder b;
    b.Model(GD_SAMPLE_MODEL).DeviceName(deviceName);
    PrivateDevmode &d = b.Dm();
    d.dmPublic.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_YRESOLUTION;
    d.dmPublic.dmOrientation = DMORIENT_PORTRAIT;
    d.dmPublic.dmPaperSize = 1;
    d.dmPublic.dmCopies = 1;
    d.dmPublic.dmPrintQuality = d.dmPublic.dmYResolution = 600;
    d.iPaper = 0;
    d.iResolution = 1;
    d.wEmulation = DMEMU_PCLXL;
    d.bNup = 0x81;
    d.bDefFontSize = 10;
    d.wWinVersion = WVC_WINXP;
    return b;
}
