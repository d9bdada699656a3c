// What 'ktqprint caps' does: every device capability of an installed printer asked of its
// interface module as an application asks (a call without an output for the count, then one
// with an output of that size), and with --query the spooler's check of the job's settings.
#pragma once
#include "platform/kernel/plat_types.h"

#include <string>
#include <vector>

struct KTQP_CAPS {
    std::string machine;             // host folder of the machine root
    std::u16string printer;          // the printer's name
    std::vector<std::string> sets;   // NAME=VALUE settings of the job, in order
    BOOL fQuery = FALSE;             // the check of the job's settings in place of the capabilities
};

// The capabilities, one a line (a list's entries on the lines after it), or the check's verdict
// with its code, into *pText. A KTQP_SET_* status; *pMessage says what went wrong.
int KTQP_Caps(const KTQP_CAPS *pCaps, std::string *pText, std::string *pMessage);
