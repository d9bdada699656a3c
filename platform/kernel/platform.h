// Everything the modules call of the machine they run on.
#pragma once
#include "platform/kernel/plat_types.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_file.h"
#include "platform/kernel/plat_string.h"
#include "platform/kernel/plat_network.h"
#include "platform/kernel/plat_profile.h"
#include "platform/kernel/plat_registry.h"
#include "platform/kernel/plat_user.h"
#include "platform/kernel/plat_version.h"
#include "platform/spooler/plat_spool.h"
