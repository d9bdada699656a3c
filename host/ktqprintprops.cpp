// ktqprint's property sheets: the printer's interface module is loaded as the print dialogs
// load it and its sheet run by the host's sheet; the settings are changed on the sheet's own
// working DEVMODE, through the module's keyword interface, as the plug-in's pages change them.
#include "host/ktqprintprops.h"
#include "host/hostinstall.h"
#include "host/hostprops.h"
#include "host/ktqprintset.h"
#include "host/ktqprintsetup.h"
#include "platform/kernel/platform.h"
#include "settings/ddidialog.h"
#include "settings/oemabi.h"

#include <utility>

namespace {

// The person on the sheet: the settings of the command line, made in order.
struct Person {
    const std::vector<std::string> *sets = nullptr;
    std::vector<std::pair<std::string, LONG>> made;  // each setting and the value it then read
    int status = KTQP_SET_DONE;
};

BOOL Act(void *pv, HMODULE hModule, PrivateDevmode *pdm, std::string *pWhy)
{
    Person *p = (Person *)pv;
    if (p->sets->empty())
        return TRUE;
    KTQP_SETTINGS *s = nullptr;
    if (!pdm || !KTQP_SettingsOf(hModule, pdm, &s, pWhy)) {
        if (!pdm)
            *pWhy = "the sheet has no settings of the driver's to change";
        p->status = KTQP_SET_FAILED;
        return FALSE;
    }
    for (const std::string &a : *p->sets) {
        const size_t eq = a.find('=');
        const std::string name = a.substr(0, eq);
        p->status = KTQP_ApplySetting(s, name, a.substr(eq + 1), pWhy);
        LONG v = 0;
        if (p->status != KTQP_SET_DONE || !KTQP_SettingValue(s, name, &v))
            break;
        p->made.emplace_back(name, v);
    }
    KTQP_CloseSettings(s);
    return p->status == KTQP_SET_DONE;
}

// The sheet as the person sees it: its title, its pages, what was set.
std::string Describe(const HOST_SHEETRUN &run, const Person &person, BOOL fDevice)
{
    std::u16string title = run.title;
    if (run.wHeaderFlags & PSUIHDRF_PROPTITLE)
        title += u" Properties";
    std::string text = "sheet " + KTQP_Quoted(title) +
                       (fDevice ? ": the printer's device settings\n" : ": document settings as the printer's defaults\n");
    for (size_t i = 0; i < run.pages.size(); i++)
        text += "page " + std::to_string(i + 1) + ": " +
                (run.pages[i].title.empty() ? std::string("(no title)") : KTQP_Utf8(run.pages[i].title)) + "\n";
    for (const auto &m : person.made)
        text += "set " + m.first + "=" + std::to_string(m.second) + "\n";
    return text;
}

// The settings the printer's defaults hold now against those the sheet made; FALSE with the
// reason when one is missing.
BOOL CheckStored(const std::u16string &printer, const Person &person, std::string *pWhy)
{
    if (person.made.empty())
        return TRUE;
    KTQP_SETTINGS *s = nullptr;
    if (!KTQP_OpenSettings(printer, &s, pWhy))
        return FALSE;
    BOOL ok = TRUE;
    for (const auto &m : person.made) {
        LONG v = 0;
        if (!KTQP_SettingValue(s, m.first, &v) || v != m.second) {
            *pWhy = "the sheet closed, but the printer's defaults do not hold " + m.first + "=" +
                    std::to_string(m.second) + " (they hold " + std::to_string(v) + ")";
            ok = FALSE;
            break;
        }
    }
    KTQP_CloseSettings(s);
    return ok;
}

} // namespace

int KTQP_Properties(const KTQP_PROPERTIES *pp, std::string *pText, std::string *pMessage)
{
    for (const std::string &a : pp->sets)
        if (a.find('=') == std::string::npos || a.find('=') == 0) {
            *pMessage = "--set takes NAME=VALUE, not \"" + a + "\"";
            return KTQP_SET_USAGE;
        }
    if (!KTQP_UseMachine(pp->machine, pMessage))
        return KTQP_SET_FAILED;
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    if (!OpenPrinterW(pp->printer.c_str(), &h, &all)) {
        *pMessage = "cannot open the printer " + KTQP_Quoted(pp->printer) + ": " + KTQP_ErrorText(GetLastError());
        return KTQP_SET_FAILED;
    }
    std::vector<BYTE> dbuf;
    const DRIVER_INFO_2W *di = HOST_DriverInfo(h, &dbuf);
    HMODULE hModule = di && di->pConfigFile ? LoadLibraryW(di->pConfigFile) : nullptr;
    if (!hModule) {
        *pMessage = "cannot load the printer's interface module: " + KTQP_ErrorText(GetLastError());
        ClosePrinter(h);
        return KTQP_SET_FAILED;
    }
    std::u16string name = pp->printer;
    Person person;
    person.sets = &pp->sets;
    HOST_SHEETRUN run;
    BOOL fCancelled = FALSE, ok = FALSE;
    std::string why;
    std::vector<BYTE> out;
    if (pp->fDevice) {
        DEVICEPROPERTYHEADER d = {sizeof d, 0, h, &name[0]};
        ok = HOST_RunPropertySheet(hModule, TRUE, (LPARAM)&d, DDIDLG_APPLY, Act, &person, &run, &fCancelled, &why);
    } else {
        // The size of the printer's settings first, for the output the sheet copies them into.
        PFN_DrvPropertySheets pfnDoc =
            PLAT_ProcCast<PFN_DrvPropertySheets>(GetProcAddress(hModule, "DrvDocumentPropertySheets"));
        DOCUMENTPROPERTYHEADER q = {sizeof q, 0, h, &name[0], nullptr, nullptr, 0, 0};
        const LONG cb = pfnDoc ? pfnDoc(nullptr, (LPARAM)&q) : -1;
        if (cb > 0) {
            out.assign((size_t)cb, 0);
            DOCUMENTPROPERTYHEADER d = {sizeof d, 0, h, &name[0], nullptr, (DEVMODEW *)out.data(), (DWORD)cb,
                                        DM_USER_DEFAULT | DM_COPY};
            ok = HOST_RunPropertySheet(hModule, FALSE, (LPARAM)&d, DDIDLG_KEEP, Act, &person, &run, &fCancelled,
                                       &why);
        } else {
            why = "the printer has no settings to show (no plug-in or no defaults)";
        }
    }
    FreeLibrary(hModule);
    ClosePrinter(h);
    if (!ok) {
        *pMessage = why;
        return fCancelled && person.status != KTQP_SET_DONE ? person.status : KTQP_SET_FAILED;
    }
    *pText = Describe(run, person, pp->fDevice);
    if (!CheckStored(pp->printer, person, pMessage))
        return KTQP_SET_FAILED;
    *pText += "stored as the printer's defaults\n";
    return KTQP_SET_DONE;
}
