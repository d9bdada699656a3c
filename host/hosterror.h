// Words for the system error codes the host reports to a person.
#pragma once
#include "platform/kernel/plat_types.h"

#include <string>

// "disk full (error 112)", or "error N" for a code without words.
std::string HOST_ErrorText(DWORD dwError);
