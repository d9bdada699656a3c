// The spool-side module's test machine and the jobs fed to it.
#include "tests/spool/splfixture.h"
#include "layout/laymode.h"
#include "layout/laynup.h"
#include "layout/laypaper.h"
#include "layout/layscale.h"
#include "layout/laysub.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlops.h"
#include "settings/cfgcache.h"
#include "settings/cfgglobals.h"
#include "settings/envchk.h"
#include "settings/envhdr.h"
#include "settings/oemstate.h"
#include "settings/paperid.h"

#include <string.h>

#include <sstream>

namespace {

const std::u16string kDriverDir = PLAT_DRIVER_DIR u"\\3\\";

template <typename T> T Bind(HMODULE h, const char *name)
{
    return Proc<T>(h, name);
}

}  // namespace

// ---- the machine

void SplTest::SetUp()
{
    GlobalBlockTest::SetUp();
    TP_Reset();
    oldPaper_ = CfgSetPaperIDUpdate(UpdatePaperIDs);
    OEM_ProcessAttach();
    machine_.Install(KTQ_SPOOL_MODULE, kDriverDir + u"KTQLDSa3.DLL");
    machine_.Install(KTQ_FIXTURES_DIR "/spool-laser.pdd", kDriverDir + u"CORVAN.PDD");
    machine_.Install(KTQ_TESTPLUG_DIR "/TPFULL.DLL", kDriverDir + u"CORVAN.DLL");
    HostMakeFolders(HostOf(SPLTEST_OUTPUT));
    ASSERT_TRUE(PLAT_SpoolAddPort(u"SPL1:", SPLTEST_OUTPUT)) << GetLastError();
    UsePrinter(SPLTEST_PRINTER);
    ASSERT_NE(hPrinter_, nullptr);

    const std::u16string module = kDriverDir + u"KTQLDSa3.DLL";
    mod_.h = LoadLibraryW(module.c_str());
    ASSERT_NE(mod_.h, nullptr) << GetLastError();
    mod_.startDoc = Bind<PFN_SplStartDoc>(mod_.h, "DrvSplStartDoc");
    mod_.startPage = Bind<PFN_SplJob>(mod_.h, "DrvSplStartPage");
    mod_.endPage = Bind<PFN_SplJob>(mod_.h, "DrvSplEndPage");
    mod_.endDoc = Bind<PFN_SplJob>(mod_.h, "DrvSplEndDoc");
    mod_.close = Bind<PFN_SplClose>(mod_.h, "DrvSplClose");
    mod_.abort = Bind<PFN_SplAbort>(mod_.h, "DrvSplAbort");
    mod_.write = Bind<PFN_SplWrite>(mod_.h, "DrvSplWritePrinter");
    mod_.devWrite = Bind<PFN_PDLDeviceWrite>(mod_.h, "PDLDeviceWrite");
    mod_.readInserts = Bind<PFN_ReadInsertPages>(mod_.h, "_ReadInsertPages@8");
    mod_.getInsert = Bind<PFN_GetInsertPage>(mod_.h, "_GetInsertPage@12");
    mod_.clearInserts = Bind<PFN_ClearInsertPages>(mod_.h, "_ClearInsertPages@4");
}

void SplTest::UsePrinter(const std::u16string &name)
{
    const std::u16string data = kDriverDir + u"CORVAN.PDD";
    ASSERT_TRUE(AddTestPrinter(
        {.name = name.c_str(), .port = u"SPL1:", .output = nullptr, .dataFile = data.c_str()}));
    if (hPrinter_)
        ClosePrinter(hPrinter_);
    hPrinter_ = nullptr;
    PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(name.c_str(), &hPrinter_, &all)) << GetLastError();
}

void SplTest::TearDown()
{
    PLAT_SetWritePrinterFault(PLAT_WRITE_NORMAL, 0);
    PLAT_FailWrite(0);
    if (hPrinter_)
        ClosePrinter(hPrinter_);
    if (mod_.h)
        FreeLibrary(mod_.h);
    DiscardDeviceInfo(nullptr, TRUE);
    OEM_ProcessDetach();
    CfgSetPaperIDUpdate(oldPaper_);
    EXPECT_EQ(TP_Attached("FULL"), 0) << "the plug-in stayed loaded";
    GlobalBlockTest::TearDown();
}

SplSettings SplTest::Defaults() const
{
    SplSettings s;
    s.dm = DmBuilder().DeviceName(SPLTEST_PRINTER).Model(SPLTEST_MODEL).CustData(16).Image();
    PrivateDevmode &dm = s.Dm();
    DEVMODEW &p = dm.dmPublic;
    p.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION |
                 DM_DUPLEX | DM_COLLATE | DM_DEFAULTSOURCE;
    p.dmOrientation = DMORIENT_PORTRAIT;
    p.dmPaperSize = 1;  // Letter
    p.dmPaperLength = 2794;
    p.dmPaperWidth = 2159;
    p.dmCopies = 1;
    p.dmPrintQuality = 600;
    p.dmYResolution = 600;
    p.dmDuplex = DMDUP_SIMPLEX;
    p.dmCollate = DMCOLLATE_FALSE;
    dm.iTray = SPLTEST_TRAY_AUTO;
    dm.iPaper = SPLTEST_PAPER_LETTER;
    dm.iOutputBin = SPLTEST_BIN_TOP;
    dm.wEmulation = DMEMU_PCLXL;
    dm.bNup = 1;
    dm.bDrvMajor = 8;
    dm.bDrvMinor = 1;
    dm.wDrvBuild = 2088;
    return s;
}

SplSettings SplTest::Routed() const
{
    SplSettings s = Defaults();
    s.Dm().iOutputBin = SPLTEST_BIN_REAR;
    return s;
}

std::string SplTest::Output()
{
    std::string all = HostRead(HostOf(SPLTEST_OUTPUT));
    std::string fresh = all.size() > outputSeen_ ? all.substr(outputSeen_) : std::string();
    outputSeen_ = all.size();
    return fresh;
}

void SplTest::ClearOutput()
{
    outputSeen_ = HostRead(HostOf(SPLTEST_OUTPUT)).size();
}

PxlJob SplTest::Read(const std::string &bytes, bool fCheck)
{
    PxlJob job;
    bool ok = fCheck ? PxlReadChecked((const uint8_t *)bytes.data(), bytes.size(), &job, PXL_SCOPE_JOB)
                     : PxlRead((const uint8_t *)bytes.data(), bytes.size(), &job);
    EXPECT_TRUE(ok) << job.message << "\n" << PxlListing(job);
    return job;
}

static std::string AttrValue(const PxlItem &it, unsigned id)
{
    const PxlAttr *a = it.Find(id);
    if (!a)
        return "-";
    if (a->type == 0xC8) {
        std::string s;
        for (double v : a->values)
            s += (char)(int)v;
        return "\"" + s + "\"";
    }
    std::ostringstream o;
    for (size_t i = 0; i < a->values.size(); i++)
        o << (i ? "," : "") << a->values[i];
    return o.str();
}

std::vector<std::string> SplTest::PageEvents(const PxlJob &job)
{
    std::vector<std::string> v;
    for (const PxlItem &it : job.items) {
        if (it.kind != PXL_OPERATOR)
            continue;
        switch (it.tag) {
        case XL_OP_BEGINPAGE: {
            std::string s = "BeginPage";
            if (it.Find(XL_ATTR_MEDIASOURCE))
                s += " src=" + AttrValue(it, XL_ATTR_MEDIASOURCE);
            s += " dst=" + AttrValue(it, XL_ATTR_MEDIADESTINATION);
            if (it.Find(XL_ATTR_DUPLEXPAGEMODE))
                s += " duplex=" + AttrValue(it, XL_ATTR_DUPLEXPAGEMODE);
            else
                s += " simplex";
            if (it.Find(XL_ATTR_CUSTOMMEDIASIZE))
                s += " custom=" + AttrValue(it, XL_ATTR_CUSTOMMEDIASIZE);
            else
                s += " size=" + AttrValue(it, XL_ATTR_MEDIASIZE);
            v.push_back(s);
            break;
        }
        case XL_OP_ENDPAGE: v.push_back("EndPage " + AttrValue(it, XL_ATTR_PAGECOPIES)); break;
        case XL_OP_COMMENT: {
            std::string s = AttrValue(it, XL_ATTR_COMMENTDATA);
            v.push_back("Comment " + s.substr(1, s.size() - 2));
            break;
        }
        case XL_OP_PUSHGS: v.push_back("PushGS"); break;
        case XL_OP_POPGS: v.push_back("PopGS"); break;
        case XL_OP_SETPENWIDTH: v.push_back("page " + AttrValue(it, XL_ATTR_PENWIDTH)); break;
        default: break;
        }
    }
    return v;
}

std::vector<std::string> SplTest::PjlLines(const PxlJob &job)
{
    std::vector<std::string> v;
    for (const PxlItem &it : job.items)
        if (it.kind == PXL_PJL)
            v.push_back(it.text);
    return v;
}

std::vector<std::string> SplTest::Operators(const PxlJob &job)
{
    std::vector<std::string> v;
    for (const PxlItem &it : job.items) {
        if (it.kind == PXL_OPERATOR)
            v.push_back(PxlOperatorName(it.tag) ? PxlOperatorName(it.tag) : "?");
        else if (it.kind == PXL_UEL)
            v.push_back("UEL");
    }
    return v;
}

bool SplTest::LastCall(const char *pszProc, TP_CALL *pCall)
{
    bool found = false;
    TP_CALL c;
    for (int i = 0; TP_GetCall(i, &c); i++)
        if (strcmp(c.szProc, pszProc) == 0) {
            *pCall = c;
            found = true;
        }
    return found;
}

// ---- a job

SplJob::SplJob(SplTest *t, const SplSettings &s) : t_(t), s_(s), pdevImage_(sizeof(PDEV))
{
    pdev_ = (PDEV *)pdevImage_.data();
    PDEV &p = *pdev_;
    p.dwSignature = PDEV_SIGNATURE;
    p.dwSignature2 = PDEV_SIGNATURE;
    p.hPrinter = t->hPrinter_;
    p.XLClassLevel = s_.lClassLevel;
    p.Char.Scale = XLRealPair{1.0f, 1.0f};
}

LAYDEV SplJob::Lay()
{
    PrivateDevmode *pdm = DmView(s_.dm);
    pdm->hPrinter = t_->hPrinter_;
    ENV_SetCustDataPtr(pdm);
    LAYDEV ld = {};
    ld.pdm = pdm;
    ld.pLayout = &pdev_->Layout;
    ld.pPageFormat = &pdev_->PaperFmt;
    ld.cPagesSent = (LONG)pdev_->cPagesSent;
    ld.lSequence = (LONG)pdev_->cLayoutPages;
    ld.pbPageFlags = &pdev_->bPageFlags;
    return ld;
}

SplJob::~SplJob()
{
    if (job_)
        t_->mod_.close(job_);
}

BOOL SplJob::Record(BYTE bType, const void *pv, DWORD cb, DWORD *pcWritten)
{
    std::vector<BYTE> rec(cb + 1);
    rec[0] = bType;
    if (cb)
        memcpy(rec.data() + 1, pv, cb);
    DWORD written = 0;
    BOOL ok = t_->mod_.write(job_, rec.data(), cb + 1, &written);
    if (pcWritten)
        *pcWritten = written;
    return ok;
}

BOOL SplJob::DevInfo()
{
    pdev_->XLClassLevel = s_.lClassLevel;
    return Record(SPLREC_DEVINFO, pdev_, sizeof(PDEV));
}

BOOL SplJob::Settings()
{
    DmSetChkSums(s_.dm);
    return Record(SPLREC_DEVMODE, s_.dm.data(), (DWORD)s_.dm.size());
}

bool SplJob::Start(const std::u16string &docName)
{
    // The document start of the graphics module: the page's format and the layout.
    LAYDEV ld = Lay();
    const DEVMODEW &dm = ld.pdm->dmPublic;
    if (!GetPaperFormat(ld.pdm, &pdev_->PaperFmt, ld.pdm->iPaper, dm.dmPaperSize, dm.dmOrientation))
        pdev_->PaperFmt = PaperFormat{6120, 7920, 5760, 7560, 180, 180, 5100, 6600};
    InitLayout(&pdev_->Layout, ld.pdm->bNup & DMNUP_PAGES);
    DefaultLayout(&ld);
    if (pdev_->Layout.lPagesPerSheet >= 0)
        InitSubPages(&ld);
    job_ = t_->mod_.startDoc(t_->hPrinter_, 1);
    if (!job_)
        return false;
    bool ok = DevInfo() && Settings();
    if (!docName.empty())
        ok = Record(SPLREC_DOCNAME, docName.data(), (DWORD)(docName.size() * sizeof(WCHAR))) && ok;
    return ok;
}

bool SplJob::Page()
{
    bool ok = t_->mod_.startPage(job_);
    if (pdev_->Layout.lPagesPerSheet >= 0) {
        if (pdev_->cPagesSent == 0) {
            LAYDEV ld = Lay();
            InitSubPages(&ld);
            pdev_->cLayoutPages = 0;
        }
        LAYDEV ld = Lay();
        NewSubPage(&ld);
    }
    ok = DevInfo() && Settings() && ok;
    const BYTE mark[] = {0xC0, (BYTE)(cPages_ + 1), 0xF8, XL_ATTR_PENWIDTH, XL_OP_SETPENWIDTH};
    if (pdev_->Layout.dwLayout == 0) {
        DWORD written = 0;
        ok = WritePrinter(t_->hPrinter_, (LPVOID)mark, sizeof mark, &written) && ok;
    } else {
        ok = Record(SPLREC_PDL, mark, sizeof mark) && ok;
    }
    cPages_++;
    pdev_->cPagesSent++;
    pdev_->cLayoutPages++;
    ok = DevInfo() && Settings() && ok;
    ok = t_->mod_.endPage(job_) && ok;
    if (pdev_->Layout.lPagesPerSheet >= 0) {
        LAYDEV ld = Lay();
        EndSubPage(&ld);
    }
    return ok;
}

bool SplJob::End()
{
    bool ok = t_->mod_.endDoc(job_);
    dwEndError_ = ok ? 0 : GetLastError();
    t_->mod_.close(job_);
    job_ = nullptr;
    return ok;
}

bool SplJob::Print(int cPages)
{
    bool ok = Start();
    for (int i = 0; i < cPages; i++)
        ok = Page() && ok;
    return End() && ok;
}
