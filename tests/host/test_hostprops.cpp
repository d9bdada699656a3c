// The host's property sheet over the interface module as a print dialog loads it, with the test
// plug-in's pages: each page is created, shown and told of OK or Cancel, and released, all
// while the sheet is open; what the person changed is stored only on OK.
#include "host/hostprops.h"
#include "platform/kernel/platform.h"
#include "settings/ddidialog.h"
#include "settings/ddiexport.h"
#include "settings/devmode.h"
#include "tests/fixtures/plugin/plugprobe.h"
#include "tests/support/leakcheck.h"
#include "tests/support/modproc.h"
#include "tests/support/printer.h"
#include "tests/testmachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char16_t kProbe[] = u"Probe printer";
constexpr LONG kKwCopies = 21;
constexpr UINT_PTR kFirstPage = 0x00C10000;

// The person: sets the copies, or cancels.
struct Person {
    LONG copies;
    BOOL fOk;
};

BOOL Act(void *pv, HMODULE hModule, PrivateDevmode *pdm, std::string *pWhy)
{
    const Person *p = (const Person *)pv;
    PFN_DDISetDWord set = Proc<PFN_DDISetDWord>(hModule, "DDISetDWord");
    if (!set || !pdm || set(pdm, kKwCopies, p->copies) != 1) {
        *pWhy = "not set";
        return FALSE;
    }
    if (!p->fOk)
        *pWhy = "the person cancelled";
    return p->fOk;
}

// A page message as the test plug-in noted it.
struct PageMsg {
    std::string proc;
    UINT msg;
    UINT_PTR window;
    DWORD extra;
};

class HostProps : public GlobalBlockTest {
protected:
    void SetUp() override
    {
        GlobalBlockTest::SetUp();
        TP_Reset();
        machine_.InstallDriverFile(KTQ_MODULE_DIR "/KTQLIFa3.DLL");
        machine_.Install(KTQ_TESTPLUG_DIR "/testplug.pdd", KTQ_DRIVER_DIR u"PROBE.PDD");
        machine_.Install(KTQ_TESTPLUG_DIR "/TPFULL.DLL", KTQ_DRIVER_DIR u"PROBE.DLL");
        machine_.Install(KTQ_TESTPLUG_DIR "/TPWRITE.DLL", KTQ_DRIVER_DIR u"TPWRITE.DLL");
        ASSERT_TRUE(AddTestPrinter({.name = kProbe, .dataFile = KTQ_DRIVER_DIR u"PROBE.PDD"}));
        PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(kProbe, &h_, &all)) << GetLastError();
        hModule_ = LoadLibraryW(KTQ_DRIVER_DIR u"KTQLIFa3.DLL");
        ASSERT_NE(hModule_, nullptr) << GetLastError();
    }
    void TearDown() override
    {
        if (hModule_)
            FreeLibrary(hModule_);
        if (h_)
            ClosePrinter(h_);
        GlobalBlockTest::TearDown();
    }
    // The copies of the stored default.
    LONG StoredCopies()
    {
        DWORD needed = 0;
        GetPrinterW(h_, 2, nullptr, 0, &needed);
        std::vector<BYTE> buf(needed ? needed : 1);
        if (!needed || !GetPrinterW(h_, 2, buf.data(), needed, &needed))
            return -1;
        const PRINTER_INFO_2W *pi = (const PRINTER_INFO_2W *)buf.data();
        return pi->pDevMode ? pi->pDevMode->dmCopies : -1;
    }
    BOOL Run(const Person &person, HOST_SHEETRUN *pRun, BOOL *pfCancelled, std::string *pWhy)
    {
        std::u16string name = kProbe;
        DEVICEPROPERTYHEADER d = {sizeof d, 0, h_, &name[0]};
        return HOST_RunPropertySheet(hModule_, TRUE, (LPARAM)&d, DDIDLG_APPLY, Act, (void *)&person, pRun,
                                     pfCancelled, pWhy);
    }
    // The page messages in order, and whether each came before the sheet's session ended.
    static std::vector<PageMsg> PageMessages(size_t *pcAfterEnd)
    {
        std::vector<PageMsg> v;
        size_t lastEnd = 0, i = 0;
        TP_CALL c;
        for (int k = 0; TP_GetCall(k, &c); k++)
            if (std::string(c.szProc) == "OEM_EndSession")
                lastEnd = (size_t)k;
        *pcAfterEnd = 0;
        for (int k = 0; TP_GetCall(k, &c); k++, i++) {
            std::string proc = c.szProc;
            if (proc != "page callback" && proc != "page proc")
                continue;
            v.push_back({proc, c.adwArg[0], c.adwArg[1], c.adwArg[2]});
            if ((size_t)k > lastEnd)
                (*pcAfterEnd)++;
        }
        return v;
    }

    TestMachine machine_;
    HANDLE h_ = nullptr;
    HMODULE hModule_ = nullptr;
};

TEST_F(HostProps, PagesAreShownAndToldOfOkWhileTheSheetIsOpen)
{
    HOST_SHEETRUN run;
    BOOL fCancelled = TRUE;
    std::string why;
    ASSERT_TRUE(Run({9, TRUE}, &run, &fCancelled, &why)) << why;
    EXPECT_FALSE(fCancelled);
    EXPECT_EQ(run.title, kProbe);
    EXPECT_EQ(run.wHeaderFlags, PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE);
    ASSERT_EQ(run.pages.size(), 2u);
    EXPECT_FALSE(run.fResultSet) << "a device sheet reports no result of its own";
    EXPECT_EQ(StoredCopies(), 9);

    size_t cAfterEnd = 0;
    const std::vector<PageMsg> got = PageMessages(&cAfterEnd);
    const UINT_PTR w0 = kFirstPage, w1 = kFirstPage + 1;
    const std::vector<PageMsg> want = {
        {"page callback", PSPCB_CREATE, 0, 0x5A00},
        {"page proc", WM_INITDIALOG, w0, 0x5A00},
        {"page proc", WM_NOTIFY, w0, PSN_SETACTIVE},
        {"page proc", WM_NOTIFY, w0, PSN_KILLACTIVE},
        {"page callback", PSPCB_CREATE, 0, 0x5A01},
        {"page proc", WM_INITDIALOG, w1, 0x5A01},
        {"page proc", WM_NOTIFY, w1, PSN_SETACTIVE},
        {"page proc", WM_NOTIFY, w1, PSN_KILLACTIVE},
        {"page proc", WM_NOTIFY, w0, PSN_APPLY},
        {"page proc", WM_NOTIFY, w1, PSN_APPLY},
        {"page callback", PSPCB_RELEASE, 0, 0x5A00},
        {"page callback", PSPCB_RELEASE, 0, 0x5A01},
    };
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(got[k].proc, want[k].proc);
        EXPECT_EQ(got[k].msg, want[k].msg);
        EXPECT_EQ(got[k].window, (UINT_PTR)(DWORD)want[k].window);
        EXPECT_EQ(got[k].extra, want[k].extra);
    }
    EXPECT_EQ(cAfterEnd, 0u) << "no page is called once the sheet's session ended";
}

TEST_F(HostProps, CancelResetsThePagesAndStoresNothing)
{
    HOST_SHEETRUN run;
    BOOL fCancelled = FALSE;
    std::string why;
    ASSERT_TRUE(Run({3, TRUE}, &run, &fCancelled, &why)) << why;
    TP_Reset();
    HOST_SHEETRUN again;
    EXPECT_FALSE(Run({12, FALSE}, &again, &fCancelled, &why));
    EXPECT_TRUE(fCancelled);
    EXPECT_EQ(why, "the person cancelled");
    EXPECT_EQ(StoredCopies(), 3);
    size_t cAfterEnd = 0;
    int resets = 0, applies = 0;
    for (const PageMsg &m : PageMessages(&cAfterEnd)) {
        resets += m.msg == WM_NOTIFY && m.extra == PSN_RESET;
        applies += m.msg == WM_NOTIFY && m.extra == PSN_APPLY;
    }
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(applies, 0);
}

TEST_F(HostProps, ASheetThatCannotOpenIsReported)
{
    HOST_SHEETRUN run;
    BOOL fCancelled = FALSE;
    std::string why;
    std::u16string name = kProbe;
    DEVICEPROPERTYHEADER d = {sizeof d, 0, nullptr, &name[0]};
    EXPECT_FALSE(HOST_RunPropertySheet(hModule_, TRUE, (LPARAM)&d, DDIDLG_APPLY, nullptr, nullptr, &run,
                                       &fCancelled, &why));
    EXPECT_FALSE(fCancelled);
    EXPECT_EQ(why.rfind("the driver did not open its sheet", 0), 0u) << why;
    EXPECT_TRUE(run.pages.empty());
}

} // namespace
