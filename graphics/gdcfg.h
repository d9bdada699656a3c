// The graphics module's loading of the stored configuration. The module never compiles the
// printer description and never loads the plug-in: it reads the configuration the interface
// and spool-side modules stored, in printer data ("BDD_Data") or in the cache file beside the
// description, through the same readers and checks they use.
//
// The configuration cache itself (RetrieveDeviceInfo, ghCfg, the two mutexes) is the settings
// library's; this module gives it its own loader and its own paper-number routine at process
// attach, so that every reader in the module, whichever asks, gets the stored configuration.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;
struct _PDEV;

// Sets this module's loader and paper-number routine into the configuration cache; GdCfgDetach
// takes them out again.
void GdCfgAttach(void);
void GdCfgDetach(void);

// Loads one stored form into the process block (ghCfg, stored at settings offset 624), chosen by
// the Windows version code the settings record: NT 4.0, 2000, XP, Server 2003 and Vista read
// printer data, every other code the cache file. 1 or 0; nothing is compiled or stored.
BOOL LoadCfgInfo(PrivateDevmode *pdm, LPCWSTR pszPath);
// "BDD_Data" of the settings' printer, checked, then the load-time update (paper numbers from
// the spooler's forms without adding any). 0, with no section block left, when the value is
// missing, damaged or memory runs out.
BOOL LoadRegistryCfgInfo(PrivateDevmode *pdm, LPCWSTR pszPath);
// The cache file named by the path with "bdd" for its last three characters, checked. 0 when it
// is missing, short or damaged; the process block is then freed and ghCfg and settings offset
// 624 cleared.
BOOL LoadFileCfgInfo(PrivateDevmode *pdm, LPCWSTR pszPath);

// The downloaded-font memory budget: the configuration's environment entry "PrinterMemory" as
// a decimal number (saturated at 0x7FFFFFFF); -1 (no budget) when it is missing or 0.
LONG CfgGetDLPrinterMemory(struct _PDEV *pdev);
