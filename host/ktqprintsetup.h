// What ktqprint keeps of a machine and its printers: the machine root, the port and output
// file of each printer it installs, the host file a printer's output is copied to, and the
// installation itself.
#pragma once
#include "platform/spooler/plat_spool.h"

#include <string>
#include <vector>

// The printer name and driver name ktqprint uses unless told otherwise.
#define KTQP_DEFAULT_PRINTER "KTQ PCL XL"
#define KTQP_DRIVER_NAME u"KTQ PCL XL"

struct KTQP_INSTALL {
    std::string machine;    // host folder of the machine root
    std::u16string printer; // the printer's name
    std::string modulesDir; // where the three modules are
    std::string driver;     // a graphics module to install in place of the driver's, or empty
    std::string pdd;        // the printer description
    std::string output;     // the host file the printer's output is copied to
    BOOL fNewSpooler = FALSE; // start the spooler afresh when its state file is damaged
};

// UTF-16 and UTF-8 for the person's text; a name in double quotes for messages.
std::string KTQP_Utf8(const std::u16string &s);
BOOL KTQP_Utf16(const std::string &s, std::u16string *pOut);
std::string KTQP_Quoted(const std::u16string &printer);


// Words for a system error code: "the printer name is in use (error 1802)", or "error N".
std::string KTQP_ErrorText(DWORD dwError);
// The same for an error of the spooler, which names its state file when that is damaged and
// tells how to start afresh.
std::string KTQP_SpoolerText(DWORD dwError);

// The port of a printer ktqprint installs, and the file of the machine root it writes to.
// Both are named after the printer (any letter case gives the same ones).
std::u16string KTQP_PortName(const std::u16string &printer);
std::u16string KTQP_PortFile(const std::u16string &printer);

// Makes an existing machine root this process's; FALSE with the reason when there is none.
BOOL KTQP_UseMachine(const std::string &machine, std::string *pWhy);

// The host file a printer's output is copied to; FALSE with the reason when none was kept or
// the record of it is damaged.
BOOL KTQP_ReadOutputPath(const std::u16string &printer, std::string *pPath, std::string *pWhy);

// Creates or reuses the machine root, copies the fonts of the sample document into its fonts
// folder, and installs the printer (or refreshes the files of one installed before with the
// same files) and runs its initialisation (for one installed before, the driver's upgrade);
// all of it or, when any step fails, nothing. A message for the person either way: what was
// done, or why it failed.
BOOL KTQP_Install(const KTQP_INSTALL *pInstall, std::string *pMessage);
