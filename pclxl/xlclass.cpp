// Choosing the protocol class from the configuration's two values.
#include "pclxl/xlclass.h"

LONG XLChooseClassLevel(DWORD cColorMapCodes, LONG lLanguageLevel)
{
    LONG level = XL_CLASS_20;
    if (cColorMapCodes > 0 || (lLanguageLevel & XL_LEVEL_CLASS21))
        level = XL_CLASS_21;
    if (lLanguageLevel & XL_LEVEL_CLASS30)
        level = XL_CLASS_30;
    return level;
}
