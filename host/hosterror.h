// Words for the system error codes the host reports to a person, and the failure of a host
// step told both ways.
#pragma once
#include "platform/kernel/plat_types.h"

#include <string>

// "disk full (error 112)", or "error N" for a code without words.
std::string HOST_ErrorText(DWORD dwError);

// Sets the last error to dwError and *pWhy (when not NULL) to why; FALSE.
BOOL HOST_Fail(DWORD dwError, std::string *pWhy, const std::string &why);
