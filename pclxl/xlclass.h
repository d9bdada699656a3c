// The PCL XL protocol class of a job (XLClassLevel).
//
// InitXLClassLevel, which sets the class at document start, lives with the graphics module's
// loading of the configuration (graphics/gdclass.h) and takes its decision from
// XLChooseClassLevel below.
#pragma once
#include "platform/kernel/platform.h"

#define XL_CLASS_20 20
#define XL_CLASS_21 21
#define XL_CLASS_30 30

// Language-level bits of the configuration that raise the class.
#define XL_LEVEL_CLASS21 0x2000
#define XL_LEVEL_CLASS30 0x1000

// The class for a configuration with cColorMapCodes colour-map codes and the language-level
// word lLanguageLevel: 2.1 with colour maps or bit 0x2000, 3.0 with bit 0x1000 (which wins),
// else 2.0.
LONG XLChooseClassLevel(DWORD cColorMapCodes, LONG lLanguageLevel);
