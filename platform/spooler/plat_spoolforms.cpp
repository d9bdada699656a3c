// The forms database: the built-in paper sizes in paper-number order, then the forms added.
#include "platform/kernel/plat_kernel.h"
#include "platform/spooler/plat_spool.h"
#include "platform/spooler/plat_spoolhandle.h"
#include "platform/spooler/plat_spoolpack.h"
#include "platform/spooler/plat_spoolstore.h"
#include "platform/kernel/plat_string.h"

namespace {

// Longest form name, in characters.
constexpr size_t kMaxFormName = 64;

struct BuiltinForm {
    const char16_t *name;
    LONG cx, cy;  // thousandths of a millimetre
};

// Position + 1 is the published DEVMODE paper number (1 Letter ... 41 German Legal Fanfold).
const BuiltinForm kBuiltin[] = {
    {u"Letter", 215900, 279400},
    {u"Letter Small", 215900, 279400},
    {u"Tabloid", 279400, 431800},
    {u"Ledger", 431800, 279400},
    {u"Legal", 215900, 355600},
    {u"Statement", 139700, 215900},
    {u"Executive", 184150, 266700},
    {u"A3", 297000, 420000},
    {u"A4", 210000, 297000},
    {u"A4 Small", 210000, 297000},
    {u"A5", 148000, 210000},
    {u"B4 (JIS)", 257000, 364000},
    {u"B5 (JIS)", 182000, 257000},
    {u"Folio", 215900, 330200},
    {u"Quarto", 215000, 275000},
    {u"10x14", 254000, 355600},
    {u"11x17", 279400, 431800},
    {u"Note", 215900, 279400},
    {u"Envelope #9", 98425, 225425},
    {u"Envelope #10", 104775, 241300},
    {u"Envelope #11", 114300, 263525},
    {u"Envelope #12", 120650, 279400},
    {u"Envelope #14", 127000, 292100},
    {u"C size sheet", 431800, 558800},
    {u"D size sheet", 558800, 863600},
    {u"E size sheet", 863600, 1117600},
    {u"Envelope DL", 110000, 220000},
    {u"Envelope C5", 162000, 229000},
    {u"Envelope C3", 324000, 458000},
    {u"Envelope C4", 229000, 324000},
    {u"Envelope C6", 114000, 162000},
    {u"Envelope C65", 114000, 229000},
    {u"Envelope B4", 250000, 353000},
    {u"Envelope B5", 176000, 250000},
    {u"Envelope B6", 176000, 125000},
    {u"Envelope", 110000, 230000},
    {u"Envelope Monarch", 98425, 190500},
    {u"6 3/4 Envelope", 92075, 165100},
    {u"US Std Fanfold", 377825, 279400},
    {u"German Std Fanfold", 215900, 304800},
    {u"German Legal Fanfold", 215900, 330200},
};
constexpr DWORD kBuiltinCount = sizeof kBuiltin / sizeof kBuiltin[0];

// Every form of the database, in order.
std::vector<SPL_FORM> AllForms(const SPL_STATE &s)
{
    std::vector<SPL_FORM> forms;
    for (const BuiltinForm &b : kBuiltin)
        forms.push_back({b.name, FORM_BUILTIN, b.cx, b.cy, 0, 0, b.cx, b.cy});
    forms.insert(forms.end(), s.forms.begin(), s.forms.end());
    return forms;
}

BOOL NameInUse(const SPL_STATE &s, const std::u16string &name)
{
    for (const BuiltinForm &b : kBuiltin)
        if (lstrcmpiW(b.name, name.c_str()) == 0)
            return TRUE;
    for (const SPL_FORM &f : s.forms)
        if (lstrcmpiW(f.name.c_str(), name.c_str()) == 0)
            return TRUE;
    return FALSE;
}

}  // namespace

PLATAPI BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf,
                               LPDWORD pcbNeeded, LPDWORD pcReturned)
{
    SPL_HANDLE *h = SPL_HandleRef(hPrinter, SPL_NEED_READ);
    if (!h)
        return FALSE;
    SPL_HandleRelease(h);
    if (!pcbNeeded || !pcReturned) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *pcReturned = 0;
    if (Level != 1) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    SPL_STATE state;
    if (!SPL_StateRead(&state))
        return FALSE;
    std::vector<SPL_FORM> forms = AllForms(state);
    DWORD cbFixed = (DWORD)(forms.size() * sizeof(FORM_INFO_1W));
    BOOL ok = SPL_PackResult(pForm, cbBuf, pcbNeeded, cbFixed, [&](SPL_PACKER &pk) {
        for (size_t i = 0; i < forms.size(); i++) {
            const SPL_FORM &f = forms[i];
            FORM_INFO_1W info = {};
            info.Flags = f.flags;
            info.pName = SPL_PackStr(pk, f.name);
            info.Size.cx = f.cx;
            info.Size.cy = f.cy;
            info.ImageableArea.left = f.left;
            info.ImageableArea.top = f.top;
            info.ImageableArea.right = f.right;
            info.ImageableArea.bottom = f.bottom;
            SPL_PackFixed(pk, (DWORD)(i * sizeof info), &info, sizeof info);
        }
    });
    if (ok)
        *pcReturned = (DWORD)forms.size();
    return ok;
}

PLATAPI BOOL WINAPI AddFormW(HANDLE hPrinter, DWORD Level, const BYTE *pForm)
{
    SPL_HANDLE *h = SPL_HandleRef(hPrinter, PRINTER_ACCESS_ADMINISTER);
    if (!h)
        return FALSE;
    SPL_HandleRelease(h);
    if (Level != 1) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    if (!pForm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    FORM_INFO_1W info;
    memcpy(&info, pForm, sizeof info);
    SPL_FORM f;
    DWORD err = NO_ERROR;
    if (!SPL_CopyName(info.pName, &f.name) || f.name.empty() || f.name.size() > kMaxFormName)
        err = ERROR_INVALID_FORM_NAME;
    else if (info.Flags != FORM_USER && info.Flags != FORM_PRINTER)
        err = ERROR_INVALID_PARAMETER;
    // The imageable area lies on the sheet.
    else if (info.Size.cx <= 0 || info.Size.cy <= 0 || info.ImageableArea.left < 0 ||
             info.ImageableArea.top < 0 || info.ImageableArea.left > info.ImageableArea.right ||
             info.ImageableArea.top > info.ImageableArea.bottom ||
             info.ImageableArea.right > info.Size.cx || info.ImageableArea.bottom > info.Size.cy)
        err = ERROR_INVALID_FORM_SIZE;
    else {
        f.flags = info.Flags;
        f.cx = info.Size.cx;
        f.cy = info.Size.cy;
        f.left = info.ImageableArea.left;
        f.top = info.ImageableArea.top;
        f.right = info.ImageableArea.right;
        f.bottom = info.ImageableArea.bottom;
        err = SPL_StateChange([&](SPL_STATE &s) -> DWORD {
            if (NameInUse(s, f.name))
                return ERROR_FILE_EXISTS;
            s.forms.push_back(f);
            return NO_ERROR;
        });
    }
    if (err != NO_ERROR) {
        SetLastError(err);
        return FALSE;
    }
    SPL_Count(&PLAT_SPOOLCOUNTS::cAddForm);
    return TRUE;
}
