// The driver version word.
#include "ui/envversion.h"

#include "settings/drvlib.h"

WORD DriverVersion(void)
{
    return DRVLIB_GetWindowsVersion() == WVC_VISTA ? DRIVER_VERSION_VISTA : DRIVER_VERSION;
}
