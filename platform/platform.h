// Everything the modules call of the machine they run on.
#pragma once
#include "platform/plat_types.h"
#include "platform/plat_kernel.h"
#include "platform/plat_file.h"
#include "platform/plat_string.h"
#include "platform/plat_network.h"
#include "platform/plat_profile.h"
#include "platform/plat_registry.h"
#include "platform/plat_user.h"
#include "platform/plat_version.h"
#include "platform/plat_spool.h"
