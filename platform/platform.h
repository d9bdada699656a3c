// Everything the modules call of the machine they run on.
#pragma once
#include "platform/plat_types.h"
#include "platform/plat_kernel.h"
#include "platform/plat_file.h"
#include "platform/plat_string.h"
