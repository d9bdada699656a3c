// The spool-side module as the graphics module drives it: a test machine with a duplex
// printer of the spool tests' description and the test plug-in, the real module loaded from
// the driver directory, and jobs fed to it as the record stream the graphics module sends,
// built from the real PDEV and DEVMODE structures. The job's output is read back with the
// stream reader.
#pragma once
#include "graphics/gdpdev.h"
#include "graphics/gdsink.h"
#include "platform/kernel/plat_test.h"
#include "platform/kernel/platform.h"
#include "platform/spooler/plat_spoolhost.h"
#include "platform/spooler/plat_spooltest.h"
#include "settings/devmode.h"
#include "settings/oemabi.h"
#include "spool/spinsert.h"
#include "tests/fixtures/plugin/plugprobe.h"
#include "settings/cfgupdate.h"
#include "tests/support/cfgbuild.h"
#include "tests/support/dmbuild.h"
#include "tests/support/hostfile.h"
#include "tests/support/leakcheck.h"
#include "tests/support/modproc.h"
#include "tests/support/printer.h"
#include "tests/testmachine.h"
#include "tools/pxldump/pxlcheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#define SPLTEST_PRINTER u"Corvan 22D"
#define SPLTEST_MODEL "KTV Corvan 22D"
#define SPLTEST_OUTPUT u"C:\\OUTPUT\\corvan.prn"
#define SPLTEST_DOCNAME u"Quarterly report"

// Indices of the description's lists.
#define SPLTEST_PAPER_LETTER 0
#define SPLTEST_PAPER_A4 1
#define SPLTEST_TRAY_AUTO 0    // select value 1
#define SPLTEST_TRAY_UPPER 2   // 4
#define SPLTEST_TRAY_LOWER 3   // 5
#define SPLTEST_BIN_TOP 0      // 1
#define SPLTEST_BIN_REAR 1     // 2

typedef HANDLE(WINAPI *PFN_SplStartDoc)(HANDLE, DWORD);
typedef BOOL(WINAPI *PFN_SplJob)(HANDLE);
typedef void(WINAPI *PFN_SplClose)(HANDLE);
typedef HANDLE(WINAPI *PFN_SplAbort)(HANDLE);
typedef BOOL(WINAPI *PFN_SplWrite)(HANDLE, LPVOID, DWORD, LPDWORD);
typedef tagIPPINFO *(WINAPI *PFN_ReadInsertPages)(void *, tagPAPERSELINFO *);
typedef tagIPPINFO *(WINAPI *PFN_GetInsertPage)(void *, LONG, tagPAPERSELINFO *);
typedef void(WINAPI *PFN_ClearInsertPages)(void *);

// The exports of the loaded module.
struct SplModule {
    HMODULE h = nullptr;
    PFN_SplStartDoc startDoc = nullptr;
    PFN_SplJob startPage = nullptr, endPage = nullptr, endDoc = nullptr;
    PFN_SplClose close = nullptr;
    PFN_SplAbort abort = nullptr;
    PFN_SplWrite write = nullptr;
    PFN_PDLDeviceWrite devWrite = nullptr;
    PFN_ReadInsertPages readInserts = nullptr;
    PFN_GetInsertPage getInsert = nullptr;
    PFN_ClearInsertPages clearInserts = nullptr;
};

// The settings of a job as the graphics module sends them: the DEVMODE, and the class level
// of its PDEV. The PDEV's layout state is the layout engine's, run here on these settings as
// the graphics module runs it.
struct SplSettings {
    std::vector<BYTE> dm;      // the DEVMODE image; its checksums are set when it is sent
    LONG lClassLevel = 21;
    PrivateDevmode &Dm() { return *DmView(dm); }
};

class SplTest;

// One job through the module, driven as the graphics module drives it.
class SplJob {
public:
    SplJob(SplTest *t, const SplSettings &s);
    ~SplJob();
    SplJob(const SplJob &) = delete;
    SplJob &operator=(const SplJob &) = delete;

    // Document start: the job, records 1, 2 and (with a name) 8. FALSE when any failed.
    bool Start(const std::u16string &docName = SPLTEST_DOCNAME);
    // One page: the direct page start, records 1 and 2, the page's content (a SetPenWidth of
    // the page's number, to the printer while the layout word is 0, else as record 4), the
    // page count raised, records 1 and 2, the direct page end. FALSE when any failed.
    bool Page();
    // End of document and close; the result of the end, and its error in EndError().
    bool End();
    DWORD EndError() const { return dwEndError_; }
    // Start, n pages, end: TRUE when everything succeeded.
    bool Print(int cPages);
    // The layout engine's view of the job, as the graphics module has it.
    LAYDEV Lay();

    BOOL Record(BYTE bType, const void *pv, DWORD cb, DWORD *pcWritten = nullptr);
    BOOL DevInfo();            // record 1
    BOOL Settings();           // record 2, with the checksums set
    HANDLE Handle() const { return job_; }
    PDEV &Pdev() { return *pdev_; }
    SplSettings &Set() { return s_; }
    int Pages() const { return cPages_; }

private:
    SplTest *t_;
    SplSettings s_;
    std::vector<BYTE> pdevImage_;
    PDEV *pdev_;
    HANDLE job_ = nullptr;
    int cPages_ = 0;
    DWORD dwEndError_ = 0;
};

class SplTest : public GlobalBlockTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a printer of the same files and port under another name and prints on it from now.
    void UsePrinter(const std::u16string &name);
    // The same, into the rear bin, which stacks in reverse: the layout word is not 0, and the
    // page bytes come to the spool side as records.
    SplSettings Routed() const;
    // Letter, portrait, 600 dpi, simplex, one copy, PCL XL monochrome, the first tray and bin.
    SplSettings Defaults() const;
    // The bytes the printer has received since the last Output() or ClearOutput().
    std::string Output();
    void ClearOutput();
    // The output decoded and checked as a whole job; a test failure when it does not read.
    PxlJob Read(const std::string &bytes, bool fCheck = true);

    // The pages of a job as framing events: "BeginPage src=4 dst=1 simplex size=0",
    // "Comment <text>", "PushGS", "PopGS", "page 3", "EndPage 1".
    static std::vector<std::string> PageEvents(const PxlJob &job);
    // The PJL lines of a job (without their line feed), in order.
    static std::vector<std::string> PjlLines(const PxlJob &job);
    // Names of the operators, in order.
    static std::vector<std::string> Operators(const PxlJob &job);
    // The calls the plug-in saw, by procedure.
    static int Calls(const char *pszProc) { return TP_CountOf(pszProc); }
    static bool LastCall(const char *pszProc, TP_CALL *pCall);

    friend class SplJob;
    TestMachine machine_;
    CfgMutexScope mutexes_;  // the layout engine of the test's own "graphics module"
    PFNCFGUPDATE oldPaper_ = nullptr;
    SplModule mod_;
    HANDLE hPrinter_ = nullptr;
    size_t outputSeen_ = 0;
};
