// ktqprint's property sheets: the printer's document sheet (opened as the printer's defaults)
// or its device sheet, run as the common property-sheet host runs it, with settings given on
// the command line changed on the sheet's pages and the sheet closed with OK.
#pragma once
#include "platform/kernel/plat_types.h"

#include <string>
#include <vector>

struct KTQP_PROPERTIES {
    std::string machine;                // host folder of the machine root
    std::u16string printer;             // the printer's name
    BOOL fDevice = FALSE;               // the device sheet, else the document sheet
    std::vector<std::string> sets;      // NAME=VALUE settings, applied in order
};

// Runs the sheet; *pText tells its title, its pages and the settings changed. The result is
// stored by the driver as the printer's defaults, and read back from them: a setting the
// defaults do not then hold is a failure. A KTQP_SET_* status (ktqprintset.h); the message
// names what went wrong (a usage error names the setting and its legal values, and the sheet
// was cancelled: nothing stored).
int KTQP_Properties(const KTQP_PROPERTIES *pProps, std::string *pText, std::string *pMessage);
