// The end of a plug-in's property-sheet session: the dialog states each result leaves, the
// copy-back into a registered target (and none into a target that is not registered or too
// small), the printer's default read back by a second process, the plug-in data address, and
// the settings interface through both modules' export tables.
#include "tests/settings/oemtest.h"

#include "settings/ddidialog.h"
#include "settings/ddiexport.h"
#include "settings/envchk.h"
#include "tests/platform/spooltest.h"
#include "tests/support/modproc.h"

#include <set>

namespace {

class DdiDialog : public OemTest {
protected:
    // The dmCopies of the printer's stored default, read through the spooler; 0 for none.
    SHORT StoredCopies(HANDLE h)
    {
        DWORD cb = 0;
        GetPrinterW(h, 2, nullptr, 0, &cb);
        std::vector<BYTE> buf(cb ? cb : 1);
        if (!GetPrinterW(h, 2, buf.data(), cb, &cb))
            return 0;
        const PRINTER_INFO_2W *pi = (const PRINTER_INFO_2W *)buf.data();
        return pi->pDevMode ? pi->pDevMode->dmCopies : 0;
    }
};

enum TargetKind { kNone, kRegistered, kUnregistered, kTooSmall };

TEST_F(DdiDialog, StatesCopiesAndStoresOfEachResult)
{
    struct Row {
        const char *name;
        LONG result;
        DWORD stateBefore;
        TargetKind target;
        BOOL storeWorks;
        BOOL want;
        DWORD stateAfter;
        bool copied, stored;
    } rows[] = {
        {"cancel, nothing applied", 0, 0x8001, kRegistered, TRUE, TRUE, 0, false, false},
        {"cancel after an apply", 0, 0x8003, kRegistered, TRUE, TRUE, 2, false, false},
        {"apply without a target", 1, 0x8000, kNone, TRUE, TRUE, 1, false, false},
        {"apply with a target", 1, 0x8000, kRegistered, TRUE, TRUE, 1, true, false},
        {"apply, target not registered", 1, 0, kUnregistered, TRUE, TRUE, 1, false, false},
        {"apply, target too small", 1, 0, kTooSmall, TRUE, TRUE, 1, false, false},
        {"keep with a target, no store asked", 2, 0, kRegistered, TRUE, TRUE, 1, true, false},
        {"keep with a target, store asked", 2, 0x8000, kRegistered, TRUE, TRUE, 1, true, true},
        {"keep with a target, store fails", 2, 0x8002, kRegistered, FALSE, FALSE, 2, true, false},
        {"keep without a target, store asked", 2, 0x8000, kNone, TRUE, TRUE, 3, false, true},
        {"keep without a target, no store asked", 2, 0x0002, kNone, TRUE, TRUE, 1, false, true},
        {"keep without a target, store fails", 2, 0x8000, kNone, FALSE, FALSE, 0x8000, false, false},
        {"another result", 3, 0x8001, kRegistered, TRUE, FALSE, 0x8001, false, false},
    };
    SHORT copies = 1;
    for (const Row &r : rows) {
        PrivateDevmode *pdm = Dm(TP_FULL);
        PrivateDevmode *target = Dm(TP_FULL);
        HANDLE h = pdm->hPrinter;
        pdm->dmPublic.dmCopies = ++copies;  // tells this row's store from earlier ones
        pdm->dwDialogState = r.stateBefore;
        target->wChangeCount = 70;
        const DWORD cb = ENV_DevmodeTotal(pdm);
        if (r.target == kRegistered || r.target == kTooSmall)
            ASSERT_TRUE(DDIAttachCopyBack(pdm, target, r.target == kTooSmall ? cb - 1 : cb)) << r.name;
        else if (r.target == kUnregistered)
            pdm->pCopyBack = target;
        if (!r.storeWorks)
            pdm->hPrinter = nullptr;
        const std::vector<BYTE> before((BYTE *)target, (BYTE *)target + cb);

        EXPECT_EQ(DDISetDialogResult(pdm, r.result), r.want) << r.name;
        EXPECT_EQ(pdm->dwDialogState, r.stateAfter) << r.name;
        const bool copied = target->dmPublic.dmCopies == copies;
        EXPECT_EQ(copied, r.copied) << r.name;
        if (!r.copied) {
            EXPECT_EQ(std::vector<BYTE>((BYTE *)target, (BYTE *)target + cb), before) << r.name << ": target written";
        }
        EXPECT_EQ(StoredCopies(h) == copies, r.stored) << r.name;
        DDIDetachCopyBack(pdm);
        pdm->hPrinter = h;
        DiscardDeviceInfo(nullptr, TRUE);
    }
    EXPECT_FALSE(DDISetDialogResult(nullptr, 0));
}

TEST_F(DdiDialog, CopyBackMakesTheTargetADevmodeOfItsOwn)
{
    PrivateDevmode *pdm = Dm(TP_FULL);
    PrivateDevmode *target = Dm(TP_FULL);
    pdm->dmPublic.dmCopies = 4;
    pdm->wChangeCount = 41;
    pdm->pFuncTable = (void *)pdm;
    pdm->hCfg = ghCfg;
    for (int i = 0; i < 16; i++)
        ((BYTE *)pdm)[DM_CUSTDATA_OFFSET + i] = (BYTE)(0xA0 + i);
    ASSERT_TRUE(DDIAttachCopyBack(pdm, target, ENV_DevmodeTotal(pdm)));
    std::vector<BYTE> source((BYTE *)pdm, (BYTE *)pdm + ENV_DevmodeTotal(pdm));

    ASSERT_TRUE(DDISetDialogResult(pdm, 1));
    // The source keeps its own pointers; only its state changes.
    DmView(source)->dwDialogState = DDIDLG_STATE_APPLIED;
    EXPECT_EQ(Hex((BYTE *)pdm, source.size()), Hex(source.data(), source.size())) << "source changed";
    DmView(source)->dwDialogState = 0;

    // The target: the source's bytes but for its counter, its references and its checksums.
    std::vector<BYTE> want = source;
    PrivateDevmode *w = DmView(want);
    w->wChangeCount = 42;
    w->pCopyBack = nullptr;
    w->pFuncTable = nullptr;
    w->pCustData = (BYTE *)target + DM_CUSTDATA_OFFSET;
    DmSetChkSums(want);
    EXPECT_EQ(Hex((BYTE *)target, want.size()), Hex(want.data(), want.size()));
    EXPECT_TRUE(ENV_ValidateChkSums(target));
    DDIDetachCopyBack(pdm);
    EXPECT_EQ(pdm->pCopyBack, nullptr);
}

TEST_F(DdiDialog, TheRegistryOfTargets)
{
    PrivateDevmode *pdm = Dm(TP_FULL);
    PrivateDevmode *target = Dm(TP_FULL);
    PrivateDevmode *other = Dm(TP_FULL);
    EXPECT_FALSE(DDIAttachCopyBack(nullptr, target, 704));
    EXPECT_FALSE(DDIAttachCopyBack(pdm, nullptr, 704));
    EXPECT_EQ(pdm->pCopyBack, nullptr);
    // A target registered for another DEVMODE is not this one's.
    ASSERT_TRUE(DDIAttachCopyBack(other, target, 704));
    pdm->pCopyBack = target;
    pdm->dmPublic.dmCopies = 9;
    ASSERT_TRUE(DDISetDialogResult(pdm, 1));
    EXPECT_NE(target->dmPublic.dmCopies, 9);
    // Registering again replaces the target.
    ASSERT_TRUE(DDIAttachCopyBack(pdm, other, 704));
    ASSERT_TRUE(DDIAttachCopyBack(pdm, target, 704));
    ASSERT_TRUE(DDISetDialogResult(pdm, 1));
    EXPECT_EQ(target->dmPublic.dmCopies, 9);
    DDIDetachCopyBack(pdm);
    DDIDetachCopyBack(other);
    // The table holds a fixed number of targets.
    std::vector<PrivateDevmode *> owners;
    for (int i = 0; i < DDI_COPYBACK_MAX; i++) {
        owners.push_back(Dm(TP_NONE, 0));
        EXPECT_TRUE(DDIAttachCopyBack(owners.back(), target, 688)) << i;
    }
    EXPECT_FALSE(DDIAttachCopyBack(pdm, target, 704));
    EXPECT_EQ(pdm->pCopyBack, nullptr);
    for (PrivateDevmode *o : owners)
        DDIDetachCopyBack(o);
    EXPECT_TRUE(DDIAttachCopyBack(pdm, target, 704));
    DDIDetachCopyBack(pdm);
}

TEST_F(DdiDialog, KeptResultIsReadByASecondProcess)
{
    PrivateDevmode *pdm = Dm(TP_FULL);
    PrivateDevmode *target = Dm(TP_FULL);
    pdm->dmPublic.dmCopies = 3;
    pdm->dmPublic.dmOrientation = DMORIENT_LANDSCAPE;
    pdm->dwDialogState = DDIDLG_STORE;
    ASSERT_TRUE(DDIAttachCopyBack(pdm, target, ENV_DevmodeTotal(pdm)));
    ASSERT_TRUE(DDISetDialogResult(pdm, 2));
    EXPECT_EQ(pdm->dwDialogState, (DWORD)DDIDLG_STATE_APPLIED);
    // Stored as the source stood once the store bit was cleared, with its checksums set.
    std::vector<BYTE> want((BYTE *)pdm, (BYTE *)pdm + ENV_DevmodeTotal(pdm));
    DmView(want)->dwDialogState = 0;
    DmSetChkSums(want);
    DDIDetachCopyBack(pdm);
    ChildResult r = RunSpoolChild({"Guest", "0", "0", "TP FULL", "dm"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, Hex(want.data(), want.size()) + "\n");
    EXPECT_EQ(target->dmPublic.dmCopies, 3);
}

// A DEVMODE the interface may not write: nothing is copied, stored or changed.
TEST_F(DdiDialog, DevmodesThatAreNotTheDriversAreNotWritten)
{
    struct Row {
        const char *name;
        void (*damage)(PrivateDevmode &);
    } rows[] = {
        {"another marker", [](PrivateDevmode &d) { d.wCustDataOffset = 600; }},
        {"another header end", [](PrivateDevmode &d) { d.wHeaderEnd = 280; }},
        {"another public size", [](PrivateDevmode &d) { d.dmPublic.dmSize = 156; }},
        {"claims less than the driver's part", [](PrivateDevmode &d) { d.dmPublic.dmDriverExtra = 400; }},
    };
    for (const Row &r : rows) {
        PrivateDevmode *pdm = Dm(TP_FULL);
        PrivateDevmode *target = Dm(TP_FULL);
        ASSERT_TRUE(DDIAttachCopyBack(pdm, target, 704));
        pdm->dwDialogState = DDIDLG_STORE;
        pdm->dmPublic.dmCopies = 77;
        r.damage(*pdm);
        std::vector<BYTE> src((BYTE *)pdm, (BYTE *)pdm + 704), dst((BYTE *)target, (BYTE *)target + 704);
        for (LONG result : {0, 1, 2})
            EXPECT_FALSE(DDISetDialogResult(pdm, result)) << r.name << ", result " << result;
        EXPECT_EQ(std::vector<BYTE>((BYTE *)pdm, (BYTE *)pdm + 704), src) << r.name;
        EXPECT_EQ(std::vector<BYTE>((BYTE *)target, (BYTE *)target + 704), dst) << r.name;
        EXPECT_NE(StoredCopies(pdm->hPrinter), 77) << r.name;
        DDIDetachCopyBack(pdm);
    }
}

TEST_F(DdiDialog, PluginDataAddress)
{
    PrivateDevmode *pdm = Dm(TP_FULL);
    PrivateDevmode *bare = Dm(TP_FULL, 0);
    LPVOID p = (LPVOID)1;
    DDIGetCustDataPtr(pdm, &p);
    EXPECT_EQ(p, (BYTE *)pdm + DM_CUSTDATA_OFFSET);
    // A copy's recorded address names another DEVMODE's data: its own is handed out.
    for (BYTE *recorded : {(BYTE *)bare + DM_CUSTDATA_OFFSET, (BYTE *)nullptr}) {
        pdm->pCustData = recorded;
        p = nullptr;
        DDIGetCustDataPtr(pdm, &p);
        EXPECT_EQ(p, (BYTE *)pdm + DM_CUSTDATA_OFFSET);
    }
    p = (LPVOID)1;
    DDIGetCustDataPtr(bare, &p);
    EXPECT_EQ(p, nullptr) << "no plug-in data";
    p = (LPVOID)1;
    DDIGetCustDataPtr(nullptr, &p);
    EXPECT_EQ(p, nullptr);
    DDIGetCustDataPtr(pdm, nullptr);
}

TEST_F(DdiDialog, BothModulesExportTheSettingsInterface)
{
    const std::set<std::string> names = {
        "DDIGetDWord", "DDISetDWord", "DDIGetString", "DDISetString", "DDIGetKeywordNumOptions",
        "DDIGetKeywordDefaultOption", "DDIGetKeywordOptionString", "DDIGetKeywordOptionTranslation",
        "DDISetDialogResult", "DDIGetCustDataPtr", "DDIOpenFontSubstitutions", "DDICloseFontSubstitutions",
        "DDIGetSubstitutionFont", "DDISetSubstitutionFont", "DDIGetSubstitutionFontList",
        "DDISetDefaultFontSubstitution"};
    for (const char *module : {"KTQLDSa3", "KTQLIFa3"}) {
        EXPECT_EQ(DefNames(std::string(KTQ_MODULES_DEF_DIR "/") + module + ".def", "DDI"), names) << module;
        std::u16string path = machine_.InstallDriverFile(std::string(KTQ_MODULE_DIR "/") + module + ".DLL");
        HMODULE h = LoadLibraryW(path.c_str());
        ASSERT_NE(h, nullptr) << module << ": " << GetLastError();
        for (const std::string &n : names)
            EXPECT_NE(GetProcAddress(h, n.c_str()), nullptr) << module << " " << n;
        // A DEVMODE handed to the module: settings of its own fields, and none that need a
        // configuration the module has not attached.
        PrivateDevmode *pdm = Dm(TP_FULL);
        auto set = Proc<PFN_DDISetDWord>(h, "DDISetDWord");
        auto get = Proc<PFN_DDIGetDWord>(h, "DDIGetDWord");
        auto str = Proc<PFN_DDIGetString>(h, "DDIGetString");
        auto num = Proc<PFN_DDIGetKeywordNumOptions>(h, "DDIGetKeywordNumOptions");
        ASSERT_TRUE(set && get && str && num);
        EXPECT_EQ(set(pdm, 21, 0x10006), 1) << module;
        EXPECT_EQ(pdm->dmPublic.dmCopies, 6) << module;
        EXPECT_EQ(get(pdm, 171), 0x20007) << module;
        EXPECT_EQ(get(pdm, 57), -1) << module;
        EXPECT_EQ(num(pdm, 10), -1) << module;
        EXPECT_EQ(set(pdm, 191, 5), 1) << module;
        LONG cch = 0;
        EXPECT_TRUE(str(pdm, 4, nullptr, &cch)) << module;
        EXPECT_EQ(cch, (LONG)sizeof OEMTEST_MODEL) << module;
        EXPECT_TRUE(FreeLibrary(h));
    }
}

} // namespace
