// The property sheets as a sheet host drives them: the plug-in's pages added or inserted, the
// working DEVMODE edited through the settings interface and its result copied back, out or
// stored as the defaults by system, caller and dialog state; size queries; and calls without
// their arguments.
#include "settings/ddidialog.h"
#include "settings/ddiexport.h"
#include "settings/devmode.h"
#include "settings/envmem.h"
#include "ui/envdefault.h"
#include "ui/uidevsheet.h"
#include "ui/uipropsheet.h"
#include "tests/ui/uioemtest.h"

#include <string.h>

namespace {

// Copies of what the driver handed the sheet host, taken at the call.
struct SheetCall {
    UINT fn;
    LPARAM l1, l2;
    PROPSHEETPAGEW page;
    INSERTPSUIPAGE_INFO ins;
};
struct SheetLog {
    std::vector<SheetCall> calls;
    LONG_PTR next = 0x100;
};

LONG_PTR CALLBACK RecordSheet(HANDLE hSheet, UINT fn, LPARAM l1, LPARAM l2)
{
    SheetLog *log = (SheetLog *)hSheet;
    SheetCall c = {fn, l1, l2, {}, {}};
    if (fn == CPSFUNC_ADD_PROPSHEETPAGEW && l1)
        c.page = *(const PROPSHEETPAGEW *)l1;
    if (fn == CPSFUNC_INSERT_PSUIPAGEW && l2) {
        c.ins = *(const INSERTPSUIPAGE_INFO *)l2;
        if (c.ins.dwData1)
            c.page = *(const PROPSHEETPAGEW *)c.ins.dwData1;
    }
    log->calls.push_back(c);
    return log->next++;
}

constexpr LONG kKwCopies = 21;
constexpr BYTE kCanary = 0xCD;
// What a DEVMODE of the full test plug-in takes: 688 and its 16 bytes of data.
constexpr DWORD kTotal = 704;
const WCHAR kApp[] = u"C:\\Program Files\\Editor\\edit.exe";

class UiPropSheet : public UiOemTest {
protected:
    void SetUp() override
    {
        UiOemTest::SetUp();
        name_ = TpPrinter(TP_FULL);
        h_ = Open(name_);
        PLAT_SetProcessPath(kApp);
    }
    void TearDown() override
    {
        PLAT_SetProcessPath(nullptr);
        UiOemTest::TearDown();
    }

    PROPSHEETUI_INFO Info(LPARAM lHeader)
    {
        PROPSHEETUI_INFO i = {};
        i.cbSize = sizeof i;
        i.hComPropSheet = (HANDLE)&log_;
        i.pfnComPropSheet = (LPVOID)&RecordSheet;
        i.lParamInit = lHeader;
        return i;
    }
    DOCUMENTPROPERTYHEADER DocHeader(DWORD fMode, std::vector<BYTE> *pOut, DWORD cbOut)
    {
        DOCUMENTPROPERTYHEADER d = {sizeof d, 0, h_, callerName_, nullptr, nullptr, cbOut, fMode};
        if (pOut)
            d.pdmOut = (DEVMODEW *)pOut->data();
        return d;
    }
    LONG Doc(PROPSHEETUI_INFO *pInfo, WORD wReason, LPARAM lParam = 0)
    {
        pInfo->Reason = wReason;
        return DrvDocumentPropertySheets(pInfo, lParam);
    }
    LONG Dev(PROPSHEETUI_INFO *pInfo, WORD wReason, LPARAM lParam = 0)
    {
        pInfo->Reason = wReason;
        return DrvDevicePropertySheets(pInfo, lParam);
    }
    LONG SetResult(PROPSHEETUI_INFO *pInfo, PFN_DrvPropertySheets pfn, LRESULT result)
    {
        SETRESULT_INFO r = {sizeof r, 0, (HANDLE)0x77, result};
        pInfo->Reason = PROPSHEETUI_REASON_SET_RESULT;
        return pfn(pInfo, (LPARAM)&r);
    }
    static PrivateDevmode *Working(const PROPSHEETUI_INFO &i) { return (PrivateDevmode *)i.UserData; }
    std::vector<SheetCall> Calls(UINT fn) const
    {
        std::vector<SheetCall> v;
        for (const SheetCall &c : log_.calls)
            if (c.fn == fn)
                v.push_back(c);
        return v;
    }
    // The session reason the plug-in's pages were asked for in.
    static DWORD PageSessionReason()
    {
        TP_CALL c = {};
        EXPECT_TRUE(LastCall("OEM_BeginSession", &c));
        return c.adwArg[2];
    }
    std::vector<BYTE> StoredNow() { return Stored(name_); }
    static WORD Copies(const std::vector<BYTE> &dm) { return ((const DEVMODEW *)dm.data())->dmCopies; }

    SheetLog log_;
    std::u16string name_;
    HANDLE h_ = nullptr;
    WCHAR callerName_[16] = u"caller's";
};

struct EntryRow {
    const char *name;
    WindowsVersionCode code;
    DWORD fMode;
    const WCHAR *process;
    DWORD entry;
};

TEST_F(UiPropSheet, EntryTypeFollowsTheSystemTheModeAndTheProcess)
{
    const EntryRow rows[] = {
        {"shell on XP", WVC_WINXP, 0, u"C:\\WINDOWS\\explorer.EXE", OEMSESS_PRINTERDEFAULTS},
        {"application on XP", WVC_WINXP, 0, kApp, OEMSESS_DOCPROPERTIES},
        {"user default on XP", WVC_WINXP, DM_USER_DEFAULT, kApp, OEMSESS_PRINTERDEFAULTS},
        {"user default on 2000 is not enough", WVC_WIN2000, DM_USER_DEFAULT, kApp, OEMSESS_DOCPROPERTIES},
        {"shell on 2000", WVC_WIN2000, 0, u"C:\\WINNT\\Explorer.exe", OEMSESS_PRINTERDEFAULTS},
        {"user default on NT 4.0", WVC_NT40, DM_USER_DEFAULT, kApp, OEMSESS_PRINTERDEFAULTS},
        {"shell on NT 4.0 is unguarded", WVC_NT40, 0, u"C:\\WINNT\\Explorer.exe", OEMSESS_DOCPROPERTIES},
        {"shell named with slashes", WVC_VISTA, 0, u"C:/Windows/Explorer.exe", OEMSESS_PRINTERDEFAULTS},
        {"a name that only begins like the shell's", WVC_WINXP, 0, u"C:\\WINDOWS\\Explorer.exe.old",
         OEMSESS_DOCPROPERTIES},
    };
    for (const EntryRow &r : rows) {
        SCOPED_TRACE(r.name);
        SetSystemCode(r.code);
        PLAT_SetProcessPath(r.process);
        DOCUMENTPROPERTYHEADER d = DocHeader(r.fMode, nullptr, 0);
        EXPECT_EQ(GetEntryType(&d), r.entry);
        TP_Reset();
        PROPSHEETUI_INFO i = Info((LPARAM)&d);
        ASSERT_EQ(Doc(&i, PROPSHEETUI_REASON_INIT), 1);
        EXPECT_EQ(PageSessionReason(), r.entry);
        EXPECT_EQ((Working(i)->dwDialogState & DDIDLG_STORE) != 0, r.entry == OEMSESS_PRINTERDEFAULTS);
        EXPECT_EQ(Doc(&i, PROPSHEETUI_REASON_DESTROY), 1);
        EXPECT_EQ(d.pszPrinterName, callerName_) << "the caller's name pointer is put back";
    }
}

TEST_F(UiPropSheet, SizeQueryGivesTheDevmodeSizeOrFailsWithoutPlugIn)
{
    DOCUMENTPROPERTYHEADER d = DocHeader(0, nullptr, 0);
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, (LPARAM)&d), (LONG)kTotal);
    EXPECT_EQ(d.cbOut, kTotal);
    EXPECT_EQ(d.pszPrinterName, callerName_);

    DOCUMENTPROPERTYHEADER none = DocHeader(0, nullptr, 0);
    none.hPrinter = Open(TpPrinter(TP_NONE));
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, (LPARAM)&none), -1);
    EXPECT_EQ(none.cbOut, 0u);
    PROPSHEETUI_INFO i = Info((LPARAM)&none);
    EXPECT_EQ(Doc(&i, PROPSHEETUI_REASON_INIT), -1) << "no plug-in, no sheet";
}

TEST_F(UiPropSheet, AcceptedDocumentSheetCopiesTheEditBackAndReportsOk)
{
    std::vector<BYTE> out(kTotal + 32, kCanary);
    DOCUMENTPROPERTYHEADER d = DocHeader(DM_COPY | DM_MODIFY, &out, kTotal);
    PROPSHEETUI_INFO i = Info((LPARAM)&d);
    ASSERT_EQ(Doc(&i, PROPSHEETUI_REASON_INIT), 1);
    PrivateDevmode *w = Working(i);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(i.Result, 0u);
    EXPECT_EQ(w->pCopyBack, (PrivateDevmode *)out.data());
    EXPECT_EQ(PageSessionReason(), (DWORD)OEMSESS_DOCPROPERTIES);
    const std::vector<SheetCall> pages = Calls(CPSFUNC_ADD_PROPSHEETPAGEW);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].page.lParam, 0x5A00);
    EXPECT_EQ(pages[1].page.lParam, 0x5A01);
    EXPECT_EQ(pages[0].l2, 0);
    EXPECT_EQ(d.pszPrinterName, callerName_);

    PROPSHEETUI_INFO_HEADER hdr = {sizeof hdr, 0, nullptr, nullptr, nullptr, 0};
    ASSERT_EQ(Doc(&i, PROPSHEETUI_REASON_GET_INFO_HEADER, (LPARAM)&hdr), 1);
    EXPECT_EQ(hdr.Flags, 6);
    ASSERT_NE(hdr.pTitle, nullptr);
    EXPECT_EQ(std::u16string(hdr.pTitle), name_);
    EXPECT_EQ(hdr.hInst, hMod);

    // The pages: one setting changed, then OK.
    const WORD counter = w->wChangeCount;
    ASSERT_EQ(DDISetDWord(w, kKwCopies, 7), 1);
    ASSERT_TRUE(DDISetDialogResult(w, DDIDLG_APPLY));
    const PrivateDevmode *o = (const PrivateDevmode *)out.data();
    EXPECT_EQ(o->dmPublic.dmCopies, 7);
    EXPECT_EQ(o->wChangeCount, counter + 1);
    EXPECT_TRUE(ENV_ValidateChkSums(o));
    EXPECT_EQ(out[kTotal], kCanary);

    EXPECT_EQ(SetResult(&i, DrvDocumentPropertySheets, CPSUI_OK), 1);
    EXPECT_EQ(i.Result, (ULONG_PTR)CPSUI_OK);
    const int ended = TP_CountOf("OEM_EndSession");
    ASSERT_EQ(Doc(&i, PROPSHEETUI_REASON_DESTROY), 1);
    EXPECT_EQ(i.UserData, 0u);
    EXPECT_GT(TP_CountOf("OEM_EndSession"), ended) << "the pages' session ends";
    ASSERT_FALSE(log_.calls.empty());
    const SheetCall &last = log_.calls.back();
    EXPECT_EQ(last.fn, (UINT)CPSFUNC_SET_RESULT);
    EXPECT_EQ(last.l1, (LPARAM)&log_);
    EXPECT_EQ(last.l2, CPSUI_OK);
    EXPECT_EQ(out[kTotal], kCanary);
}

struct OutputRow {
    const char *name;
    DWORD cbOut;          // kTotal stands for the whole DEVMODE
    size_t cbBuffer;      // the output's bytes (a canary follows)
    BOOL fPublicInput;    // the application gave a public-only DEVMODE as input
    BOOL fTarget;         // becomes the copy-back target
    size_t cbWritten;     // bytes OK writes (0: none)
};

TEST_F(UiPropSheet, AnOutputIsTheTargetOnlyWhenItHoldsTheWholeDevmode)
{
    const OutputRow rows[] = {
        {"whole output", kTotal, kTotal, FALSE, TRUE, kTotal},
        {"output one byte short", kTotal - 1, kTotal - 1, FALSE, FALSE, 0},
        {"public-only output for a public-only input", 220, 220, TRUE, FALSE, 220},
        {"size 0 reads the output's own sizes", 0, kTotal, FALSE, TRUE, kTotal},
    };
    for (const OutputRow &r : rows) {
        SCOPED_TRACE(r.name);
        log_ = SheetLog();
        std::vector<BYTE> out(r.cbBuffer + 16, kCanary), in(220, 0);
        DEVMODEW *pin = (DEVMODEW *)in.data();
        pin->dmSpecVersion = DM_SPECVERSION;
        pin->dmSize = 220;
        if (r.cbOut == 0) {
            DEVMODEW *po = (DEVMODEW *)out.data();
            po->dmSize = 220;
            po->dmDriverExtra = (WORD)(r.cbBuffer - 220);
        }
        DOCUMENTPROPERTYHEADER d = DocHeader(DM_COPY, &out, r.cbOut);
        if (r.fPublicInput)
            d.pdmIn = pin;
        PROPSHEETUI_INFO i = Info((LPARAM)&d);
        ASSERT_EQ(Doc(&i, PROPSHEETUI_REASON_INIT), 1);
        PrivateDevmode *w = Working(i);
        EXPECT_EQ(w->pCopyBack != nullptr, r.fTarget);
        ASSERT_EQ(DDISetDWord(w, kKwCopies, 3), 1);
        ASSERT_TRUE(DDISetDialogResult(w, DDIDLG_APPLY));
        EXPECT_EQ(SetResult(&i, DrvDocumentPropertySheets, CPSUI_OK), 1);
        if (r.cbWritten) {
            const DEVMODEW *o = (const DEVMODEW *)out.data();
            EXPECT_EQ(o->dmCopies, 3);
            EXPECT_EQ((size_t)o->dmSize + o->dmDriverExtra, r.cbWritten);
        } else {
            EXPECT_EQ(out[0], kCanary) << "nothing written";
        }
        for (size_t k = r.cbBuffer; k < out.size(); k++)
            ASSERT_EQ(out[k], kCanary) << "written past the output at " << k;
        EXPECT_EQ(Doc(&i, PROPSHEETUI_REASON_DESTROY), 1);
    }
}

TEST_F(UiPropSheet, OnNt4TheResultIsCopiedOutOnlyAtDestroy)
{
    SetSystemCode(WVC_NT40);
    std::vector<BYTE> out(kTotal, kCanary);
    DOCUMENTPROPERTYHEADER d = DocHeader(DM_COPY | DM_MODIFY, &out, kTotal);
    PROPSHEETUI_INFO i = Info((LPARAM)&d);
    ASSERT_EQ(Doc(&i, PROPSHEETUI_REASON_INIT), 1);
    PrivateDevmode *w = Working(i);
    EXPECT_EQ(w->pCopyBack, nullptr);
    ASSERT_EQ(DDISetDWord(w, kKwCopies, 4), 1);
    ASSERT_TRUE(DDISetDialogResult(w, DDIDLG_APPLY));
    EXPECT_EQ(out[0], kCanary) << "no copy-back target";
    ASSERT_EQ(Doc(&i, PROPSHEETUI_REASON_DESTROY), 1);
    EXPECT_EQ(((const DEVMODEW *)out.data())->dmCopies, 4);
    EXPECT_TRUE(ENV_ValidateChkSums((const PrivateDevmode *)out.data()));
    ASSERT_FALSE(log_.calls.empty());
    EXPECT_EQ(log_.calls.back().fn, (UINT)CPSFUNC_SET_RESULT);
    EXPECT_EQ(log_.calls.back().l2, CPSUI_OK) << "accepted";
}

struct DefaultRow {
    const char *name;
    WindowsVersionCode code;
    LONG lResult;  // what the pages report
    BOOL fStored;
};

TEST_F(UiPropSheet, PrinterDefaultSheetStoresWhatWasAccepted)
{
    const DefaultRow rows[] = {
        {"XP: apply and keep stores at once", WVC_WINXP, DDIDLG_KEEP, TRUE},
        {"XP: apply alone stores nothing", WVC_WINXP, DDIDLG_APPLY, FALSE},
        {"NT 4.0: stored when the sheet closes", WVC_NT40, DDIDLG_APPLY, TRUE},
        {"NT 4.0: cancelled", WVC_NT40, DDIDLG_CANCEL, FALSE},
    };
    WORD copies = 10;
    for (const DefaultRow &r : rows) {
        SCOPED_TRACE(r.name);
        SetSystemCode(r.code);
        DOCUMENTPROPERTYHEADER d = DocHeader(DM_USER_DEFAULT, nullptr, 0);
        PROPSHEETUI_INFO i = Info((LPARAM)&d);
        ASSERT_EQ(Doc(&i, PROPSHEETUI_REASON_INIT), 1);
        const WORD before = Copies(StoredNow());
        copies++;
        ASSERT_EQ(DDISetDWord(Working(i), kKwCopies, copies), 1);
        ASSERT_TRUE(DDISetDialogResult(Working(i), r.lResult));
        ASSERT_EQ(Doc(&i, PROPSHEETUI_REASON_DESTROY), 1);
        const std::vector<BYTE> stored = StoredNow();
        ASSERT_GE(stored.size(), (size_t)kTotal);
        EXPECT_EQ(Copies(stored), r.fStored ? copies : before);
    }
}

TEST_F(UiPropSheet, AcceptedDeviceSheetStoresTheEditAndThePort)
{
    DEVICEPROPERTYHEADER d = {sizeof d, 0, h_, &name_[0]};
    PROPSHEETUI_INFO i = Info((LPARAM)&d);
    ASSERT_EQ(Dev(&i, PROPSHEETUI_REASON_INIT), 1);
    PrivateDevmode *w = Working(i);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(PageSessionReason(), (DWORD)OEMSESS_DEVPROPERTIES);
    const std::vector<SheetCall> pages = Calls(CPSFUNC_INSERT_PSUIPAGEW);
    ASSERT_EQ(pages.size(), 2u);
    for (size_t k = 0; k < pages.size(); k++) {
        EXPECT_EQ(pages[k].l1, 0);
        EXPECT_EQ(pages[k].ins.cbSize, 16);
        EXPECT_EQ(pages[k].ins.Type, PSUIPAGEINSERT_PROPSHEETPAGE);
        EXPECT_EQ(pages[k].ins.Mode, INSPSUIPAGE_MODE_LAST_CHILD);
        EXPECT_EQ(pages[k].ins.dwData2, 0u);
        EXPECT_EQ(pages[k].ins.dwData3, 0u);
        EXPECT_EQ(pages[k].page.lParam, (LPARAM)(0x5A00 + k));
    }
    EXPECT_TRUE(Calls(CPSFUNC_ADD_PROPSHEETPAGEW).empty());
    EXPECT_EQ(w->pCustData, (BYTE *)w + DM_CUSTDATA_OFFSET);

    ASSERT_EQ(DDISetDWord(w, kKwCopies, 5), 1);
    ASSERT_TRUE(DDISetDialogResult(w, DDIDLG_APPLY));
    EXPECT_EQ(SetResult(&i, DrvDevicePropertySheets, CPSUI_OK), 1);
    EXPECT_EQ(i.Result, (ULONG_PTR)CPSUI_OK);
    ASSERT_EQ(Dev(&i, PROPSHEETUI_REASON_DESTROY), 1);
    EXPECT_EQ(i.UserData, 0u);
    const std::vector<BYTE> stored = StoredNow();
    ASSERT_GE(stored.size(), (size_t)kTotal);
    EXPECT_EQ(Copies(stored), 5) << "the accepted edit is stored";
    EXPECT_TRUE(ENV_ValidateChkSums((const PrivateDevmode *)stored.data()));

    DWORD type = 0, cb = 0;
    LPVOID port = DRVLIB_GetPrinterData(h_, u"OldPort", &type, &cb);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(std::u16string((const WCHAR *)port, cb / sizeof(WCHAR)), u"TP1:") << "without terminator";
    DRVLIB_FreeBlock(port);
}

TEST_F(UiPropSheet, DeviceSheetNotAcceptedStoresNothing)
{
    const struct {
        const char *name;
        DWORD state;
    } rows[] = {{"cancelled", 0}, {"applied before a cancel", 2}, {"kept by the pages", 3}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        DEVICEPROPERTYHEADER d = {sizeof d, 0, h_, &name_[0]};
        PROPSHEETUI_INFO i = Info((LPARAM)&d);
        ASSERT_EQ(Dev(&i, PROPSHEETUI_REASON_INIT), 1);
        const std::vector<BYTE> before = StoredNow();
        ASSERT_EQ(DDISetDWord(Working(i), kKwCopies, 6), 1);
        Working(i)->dwDialogState = r.state;
        ASSERT_EQ(Dev(&i, PROPSHEETUI_REASON_DESTROY), 1);
        EXPECT_EQ(StoredNow(), before);
    }
}

TEST_F(UiPropSheet, DeviceSheetMergesOnlyItsChangesIntoTheDefaultsStoredMeanwhile)
{
    DEVICEPROPERTYHEADER d = {sizeof d, 0, h_, &name_[0]};
    PROPSHEETUI_INFO i = Info((LPARAM)&d);
    ASSERT_EQ(Dev(&i, PROPSHEETUI_REASON_INIT), 1);
    ASSERT_EQ(DDISetDWord(Working(i), kKwCopies, 8), 1);
    ASSERT_TRUE(DDISetDialogResult(Working(i), DDIDLG_APPLY));

    // Another caller changes the orientation of the stored defaults while the sheet is open.
    std::vector<BYTE> other = StoredNow();
    ASSERT_GE(other.size(), (size_t)kTotal);
    PrivateDevmode *po = (PrivateDevmode *)other.data();
    ASSERT_NE(po->dmPublic.dmOrientation, 2);
    po->dmPublic.dmOrientation = 2;
    ENV_SetChkSums(po);
    Store(name_, other);

    ASSERT_EQ(Dev(&i, PROPSHEETUI_REASON_DESTROY), 1);
    const std::vector<BYTE> stored = StoredNow();
    ASSERT_GE(stored.size(), (size_t)kTotal);
    const PrivateDevmode *ps = (const PrivateDevmode *)stored.data();
    EXPECT_EQ(ps->dmPublic.dmCopies, 8) << "the sheet's change";
    EXPECT_EQ(ps->dmPublic.dmOrientation, 2) << "the other caller's change is kept";
    EXPECT_TRUE(ENV_ValidateChkSums(ps));
}

// The sheet's own acceptance decides the store, whatever dialog state the defaults another
// caller stored meanwhile carry: the sheet opened on defaults already in state 1, so the
// byte merge leaves the other caller's state in place.
TEST_F(UiPropSheet, DeviceSheetAcceptedIsStoredWhateverStateTheDefaultsStoredMeanwhileCarry)
{
    const struct {
        const char *name;
        DWORD state;
        WORD copies;
    } rows[] = {{"never in a dialog", 0, 7}, {"kept by a document sheet", 3, 8}, {"kept and to be stored", 0x8001, 9}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        ENV_FreeDevmode(ENV_GetPrinterDefaults(h_, nullptr, name_.c_str()));
        std::vector<BYTE> opened = StoredNow();
        ASSERT_GE(opened.size(), (size_t)kTotal);
        ((PrivateDevmode *)opened.data())->dwDialogState = DDIDLG_STATE_APPLIED;
        ENV_SetChkSums((PrivateDevmode *)opened.data());
        Store(name_, opened);

        DEVICEPROPERTYHEADER d = {sizeof d, 0, h_, &name_[0]};
        PROPSHEETUI_INFO i = Info((LPARAM)&d);
        ASSERT_EQ(Dev(&i, PROPSHEETUI_REASON_INIT), 1);
        ASSERT_EQ(DDISetDWord(Working(i), kKwCopies, r.copies), 1);
        ASSERT_TRUE(DDISetDialogResult(Working(i), DDIDLG_APPLY));

        std::vector<BYTE> other = StoredNow();
        PrivateDevmode *po = (PrivateDevmode *)other.data();
        po->dwDialogState = r.state;
        ENV_SetChkSums(po);
        Store(name_, other);

        ASSERT_EQ(Dev(&i, PROPSHEETUI_REASON_DESTROY), 1);
        EXPECT_EQ(Copies(StoredNow()), r.copies) << "the accepted edit is stored";
    }
}

TEST_F(UiPropSheet, LegacyPlugInGetsTheWholeSheet)
{
    DOCUMENTPROPERTYHEADER d = DocHeader(0, nullptr, 0);
    d.hPrinter = Open(TpPrinter(TP_LEGACY));
    PROPSHEETUI_INFO i = Info((LPARAM)&d);
    TP_SetAnswer("DrvDocumentPropertySheets", 5);
    EXPECT_EQ(Doc(&i, PROPSHEETUI_REASON_INIT), 5);
    EXPECT_EQ(Doc(&i, PROPSHEETUI_REASON_DESTROY), 5);
    EXPECT_EQ(TP_CountOf("DrvDocumentPropertySheets"), 2);
    EXPECT_EQ(d.pszPrinterName, callerName_);
    std::u16string legacy = TpPrinter(TP_LEGACY);
    DEVICEPROPERTYHEADER v = {sizeof v, 0, d.hPrinter, &legacy[0]};
    PROPSHEETUI_INFO j = Info((LPARAM)&v);
    EXPECT_EQ(Dev(&j, PROPSHEETUI_REASON_INIT), 1);
    EXPECT_EQ(Dev(&j, PROPSHEETUI_REASON_DESTROY), 1);
    EXPECT_EQ(TP_CountOf("DrvDevicePropertySheets"), 2);
    EXPECT_TRUE(log_.calls.empty()) << "the plug-in's own sheet adds its pages itself";
}

TEST_F(UiPropSheet, DocumentPropertiesWithoutSheetCopyOnlyIntoRoom)
{
    const struct {
        const char *name;
        DWORD fMode, cbOut;
        LONG result;
        BOOL fWritten;
    } rows[] = {
        {"copy into a whole output", DM_COPY, kTotal, 1, TRUE},
        {"update into a whole output", DM_UPDATE, kTotal, 1, TRUE},
        {"output one byte short", DM_COPY, kTotal - 1, -1, FALSE},
        {"input only: nothing copied", DM_MODIFY, kTotal, 1, FALSE},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<BYTE> out(kTotal + 8, kCanary);
        DOCUMENTPROPERTYHEADER d = DocHeader(r.fMode, &out, r.cbOut);
        SetLastError(0);
        EXPECT_EQ(DrvDocumentPropertySheets(nullptr, (LPARAM)&d), r.result);
        if (r.result < 0) {
            EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        }
        if (r.fWritten) {
            EXPECT_TRUE(ENV_ValidateChkSums((const PrivateDevmode *)out.data()));
            EXPECT_EQ(((const DEVMODEW *)out.data())->dmDriverExtra, kTotal - 220);
        } else {
            EXPECT_EQ(out[0], kCanary);
        }
        EXPECT_EQ(out[kTotal], kCanary);
    }
}

TEST_F(UiPropSheet, CallsWithoutTheirArgumentsFail)
{
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, 0), -1);
    EXPECT_EQ(DrvDevicePropertySheets(nullptr, 0), -1);
    PROPSHEETUI_INFO none = Info(0);
    EXPECT_EQ(Doc(&none, PROPSHEETUI_REASON_INIT), -1);
    EXPECT_EQ(Dev(&none, PROPSHEETUI_REASON_INIT), -1);

    // A printer handle that names no printer.
    DOCUMENTPROPERTYHEADER bad = DocHeader(0, nullptr, 0);
    bad.hPrinter = nullptr;
    PROPSHEETUI_INFO i = Info((LPARAM)&bad);
    EXPECT_EQ(Doc(&i, PROPSHEETUI_REASON_INIT), -1);
    EXPECT_EQ(bad.pszPrinterName, callerName_);
    DEVICEPROPERTYHEADER badDev = {sizeof badDev, 0, nullptr, callerName_};
    PROPSHEETUI_INFO j = Info((LPARAM)&badDev);
    EXPECT_EQ(Dev(&j, PROPSHEETUI_REASON_INIT), -1);

    // A document sheet's later calls need the working DEVMODE of its INIT.
    DOCUMENTPROPERTYHEADER d = DocHeader(0, nullptr, 0);
    PROPSHEETUI_INFO k = Info((LPARAM)&d);
    PROPSHEETUI_INFO_HEADER hdr = {};
    EXPECT_EQ(Doc(&k, PROPSHEETUI_REASON_GET_INFO_HEADER, (LPARAM)&hdr), -1);
    EXPECT_EQ(Doc(&k, PROPSHEETUI_REASON_DESTROY), -1);
    // A device sheet that was never opened has nothing to close.
    DEVICEPROPERTYHEADER v = {sizeof v, 0, h_, &name_[0]};
    PROPSHEETUI_INFO m = Info((LPARAM)&v);
    EXPECT_EQ(Dev(&m, PROPSHEETUI_REASON_DESTROY), 1);

    // Open sheets: missing outputs and unknown reasons fail, and the sheet still closes.
    for (PFN_DrvPropertySheets pfn : {&DrvDocumentPropertySheets, &DrvDevicePropertySheets}) {
        PROPSHEETUI_INFO s = Info(pfn == &DrvDocumentPropertySheets ? (LPARAM)&d : (LPARAM)&v);
        s.Reason = PROPSHEETUI_REASON_INIT;
        ASSERT_EQ(pfn(&s, 0), 1);
        s.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
        EXPECT_EQ(pfn(&s, 0), -1);
        s.Reason = PROPSHEETUI_REASON_SET_RESULT;
        EXPECT_EQ(pfn(&s, 0), -1);
        s.Reason = 9;
        EXPECT_EQ(pfn(&s, 0), -1);
        s.Reason = PROPSHEETUI_REASON_DESTROY;
        EXPECT_EQ(pfn(&s, 0), 1);
    }
}

} // namespace
