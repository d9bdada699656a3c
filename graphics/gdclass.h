// The PCL XL protocol class of a job, set at document start from the configuration.
#pragma once
#include "graphics/gdpdev.h"

// Makes sure the configuration of the PDEV's settings is loaded; 0 when it cannot be, with
// XLClassLevel kept. Otherwise stores XL_CLASS_20 when the configuration cannot be secured, else
// the class its colour-map codes and language-level word choose (XLChooseClassLevel); 1.
BOOL InitXLClassLevel(PDEV *pdev);
