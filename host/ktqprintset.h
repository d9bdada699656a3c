// ktqprint's settings by name: the settings of the driver's keyword interface under the names
// its keyword table gives them, their legal values on a printer, and settings given on the
// command line applied through the printer's interface module (its exported keyword interface)
// to the settings a job is printed with.
#pragma once
#include "platform/kernel/plat_types.h"

#include <string>
#include <vector>

// Exit statuses of the settings steps: done, failed, a setting the command line got wrong.
#define KTQP_SET_DONE 0
#define KTQP_SET_FAILED 1
#define KTQP_SET_USAGE 2

// A printer's settings while they are changed: its interface module loaded, a driver DEVMODE
// of the printer with the module's configuration attached.
struct KTQP_SETTINGS;

// Loads the printer's interface module and makes the DEVMODE: the printer's stored default
// when it has a driver DEVMODE, else a blank one of the printer; then the module's
// configuration request attaches the printer's configuration (a printer without a plug-in has
// none, and its settings that need one cannot be set). The machine must be in use. FALSE with
// the reason.
BOOL KTQP_OpenSettings(const std::u16string &printer, KTQP_SETTINGS **ppSettings, std::string *pWhy);
// The settings of a driver DEVMODE the module itself holds (a property sheet's working
// DEVMODE), changed in place through the module's keyword interface; nothing is loaded, and
// closing them leaves the module and the DEVMODE as they are. FALSE with the reason.
struct PrivateDevmode;
BOOL KTQP_SettingsOf(HMODULE hModule, PrivateDevmode *pdm, KTQP_SETTINGS **ppSettings, std::string *pWhy);
// Unloads the module and frees what the settings hold; nothing for NULL.
void KTQP_CloseSettings(KTQP_SETTINGS *pSettings);

// Sets a setting by name (any letter case) to a value (a decimal or 0x hexadecimal number)
// through the module's keyword interface: KTQP_SET_DONE when the interface took the value and
// the setting now reads it back; else KTQP_SET_USAGE with a message that names the setting and
// its legal values, and the DEVMODE byte for byte as it was.
int KTQP_ApplySetting(KTQP_SETTINGS *pSettings, const std::string &name, const std::string &value,
                      std::string *pWhy);
// The value a setting (by name, any letter case) reads now; FALSE for an unknown name.
BOOL KTQP_SettingValue(KTQP_SETTINGS *pSettings, const std::string &name, LONG *pValue);
// A copy of the DEVMODE as it stands.
std::vector<BYTE> KTQP_SettingsBytes(KTQP_SETTINGS *pSettings);
// The settings a job is printed with: the DEVMODE without the references of this process
// (section 3 cleared), its checksums set; FALSE with the reason when it is not a valid driver
// DEVMODE of the printer's model, and then nothing is given.
BOOL KTQP_FinishSettings(KTQP_SETTINGS *pSettings, std::vector<BYTE> *pDevmode, std::string *pWhy);

// One line a setting: its name, its keyword number, its value now and its legal values on this
// printer ("none: ..." when it has none now), in keyword order.
std::string KTQP_ListSettings(KTQP_SETTINGS *pSettings);

// What 'ktqprint print --set NAME=VALUE ...' does before printing: the settings of the job,
// the printer's with each setting applied in order, into *pDevmode. A KTQP_SET_* status; the
// message names what went wrong (for a usage error, the setting and its legal values).
int KTQP_JobSettings(const std::string &machine, const std::u16string &printer,
                     const std::vector<std::string> &assignments, std::vector<BYTE> *pDevmode,
                     std::string *pMessage);
// What 'ktqprint settings' does: the list of the printer's settings into *pText.
int KTQP_SettingsList(const std::string &machine, const std::u16string &printer, std::string *pText,
                      std::string *pMessage);
