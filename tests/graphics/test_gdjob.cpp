// Job and page control on a printer of the sample description, through the recording
// spool-side module: the order of its calls and records for one-, two-page and poster jobs,
// the state of a page start and end, escapes, missing spool entry points, failures, and a
// document handed to a new PDEV.
#include "graphics/gdjob.h"
#include "graphics/gdsink.h"
#include "graphics/gdoutfn.h"
#include "tests/graphics/gdjobfix.h"
#include "tests/graphics/gdsent.h"

namespace {

using Strings = std::vector<std::string>;

class GdJob : public GdPrinterJob {
protected:
    void SetUp() override
    {
        GdPrinterJob::SetUp();
        pdev_ = Open();
        ASSERT_NE(pdev_, nullptr) << GetLastError();
        spool_->reset();
    }
    void TearDown() override
    {
        if (pdev_)
            Close(pdev_);
        GdPrinterJob::TearDown();
    }
    // The spool side's calls since the last time asked.
    Strings Calls()
    {
        Strings all = spool_->Calls();
        Strings fresh(all.begin() + (long)std::min(seen_, all.size()), all.end());
        seen_ = all.size();
        return fresh;
    }
    // Binds another spool-side module in place of the recording one.
    void Rebind(const std::string &file)
    {
        delete spool_;
        spool_ = nullptr;
        UnbindUMPDMod();
        Bind(file);
        seen_ = 0;
    }
    PDEV *pdev_ = nullptr;
    size_t seen_ = 0;
};

const Strings kDocStart = {"DrvSplStartDoc", "record 1", "record 2", "record 8"};
const Strings kPageStart = {"DrvSplStartPage", "record 1", "record 2"};
const Strings kPageEnd = {"record 1", "record 2", "DrvSplEndPage"};
const Strings kDocEnd = {"DrvSplEndDoc", "DrvSplClose"};

// One and two pages, with and without a name: the spool side sees its calls and records in
// the order it writes the framing by.
TEST_F(GdJob, EventOrderOfOneAndTwoPageJobs)
{
    for (int pages : {1, 2}) {
        for (bool named : {true, false}) {
            SCOPED_TRACE(testing::Message() << pages << " pages" << (named ? ", named" : ""));
            WCHAR name[] = u"Report";
            ASSERT_TRUE(DrvStartDoc(so_, named ? name : nullptr, 7));
            Strings want = kDocStart;
            if (!named)
                want.pop_back();
            EXPECT_EQ(Calls(), want);
            for (int p = 0; p < pages; p++) {
                ASSERT_TRUE(DrvStartPage(so_));
                EXPECT_EQ(Calls(), kPageStart);
                EXPECT_EQ(pdev_->flGState, 0x10u);
                EXPECT_TRUE(pdev_->bPageFlags & 0x10);
                pdev_->bPageFlags |= PDEVPF_MARKS;
                ASSERT_TRUE(DrvSendPage(so_));
                EXPECT_EQ(Calls(), kPageEnd);
                EXPECT_FALSE(pdev_->bPageFlags & PDEVPF_MARKS);
                EXPECT_EQ(pdev_->cPagesSent, (DWORD)p + 1);
            }
            ASSERT_TRUE(DrvEndDoc(so_, 0));
            EXPECT_EQ(Calls(), kDocEnd);
            EXPECT_EQ(pdev_->pJob, nullptr);
            EXPECT_EQ(pdev_->flState & (PDEVF_DOCSTARTED | PDEVF_PAGESTARTED), 0u);
        }
    }
    // Every document had a job of its own.
    std::vector<HANDLE> jobs;
    for (const SPLREC_EVENT &e : spool_->Events())
        if (std::string(e.szEntry) == "DrvSplStartDoc")
            jobs.push_back(e.hJob);
    ASSERT_EQ(jobs.size(), 4u);
    EXPECT_NE(jobs[0], jobs[1]);
}

// While the spool side captures the pages (the layout word is set) the page bytes travel as
// records 4, each page standing alone, before the page's end records.
TEST_F(GdJob, CapturedPagesTravelAsRecordsBeforeThePageEnd)
{
    ASSERT_TRUE(DrvStartDoc(so_, nullptr, 1));
    pdev_->Layout.dwLayout = 1;
    Calls();
    ASSERT_TRUE(DrvStartPage(so_));
    Calls();
    const BYTE op = 0x85;
    ASSERT_TRUE(DevWrite(pdev_, &op, 1));
    ASSERT_TRUE(DrvSendPage(so_));
    EXPECT_EQ(Calls(), (Strings{"record 4", "record 1", "record 2", "DrvSplEndPage"}));
    EXPECT_EQ(pdev_->flGState, 0u) << "the job reset of a page that stands alone";
    ASSERT_TRUE(DrvEndDoc(so_, 0));
    EXPECT_EQ(Calls(), kDocEnd);
}

// A 2 x 2 poster printed band by band: four pages on the spool side, the first opened by the
// direct page start, the others by record 32, each but the last followed by record 64; the
// bands at the tiles' origins; then a mask that skips tiles.
TEST_F(GdJob, PosterTilesArePagesOfTheirOwn)
{
    struct Row {
        const char *name;
        DWORD mask;
        std::vector<POINTL> origins;
    } rows[] = {
        {"all tiles", 0, {{0, 0}, {1000, 0}, {0, 1500}, {1000, 1500}}},
        {"tiles 0 and 3", 0x9, {{0, 0}, {1000, 1500}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(DrvStartDoc(so_, nullptr, 1));
        ASSERT_TRUE(DrvStartPage(so_));
        Calls();
        // The poster as the layout engine sets it up for the page.
        LayoutState *l = &pdev_->Layout;
        l->lPagesPerSheet = 1;
        l->Poster.lColumns = l->Poster.lRows = 2;
        l->Poster.lSecondXStep = 1000;
        l->Poster.lSecondYStep = 1500;
        l->Info.dwPosterMask = r.mask;
        std::vector<POINTL> origins;
        POINTL o = {7, 7};
        ASSERT_TRUE(DrvStartBanding(so_, &o));
        Strings want;
        for (size_t t = 0; o.x != -1; t++) {
            origins.push_back(o);
            ASSERT_LT(t, 8u);
            ASSERT_TRUE(DrvNextBand(so_, &o));
            want.insert(want.end(), kPageEnd.begin(), kPageEnd.end());
            if (o.x != -1)
                want.insert(want.end(), {"record 64", "record 1", "record 2", "record 32"});
        }
        ASSERT_EQ(origins.size(), r.origins.size());
        for (size_t i = 0; i < origins.size(); i++)
            EXPECT_TRUE(origins[i].x == r.origins[i].x && origins[i].y == r.origins[i].y)
                << "tile " << i << " at (" << origins[i].x << "," << origins[i].y << ")";
        EXPECT_EQ(Calls(), want);
        EXPECT_EQ(l->Poster.lColumns, 0) << "poster off until the next page's layout";
        ASSERT_TRUE(DrvEndDoc(so_, 0));
        Calls();
    }
}

TEST_F(GdJob, Escapes)
{
    ASSERT_TRUE(DrvStartDoc(so_, nullptr, 1));
    struct Row {
        const char *name;
        ULONG esc;
        std::vector<BYTE> in;
        ULONG want;
        SHORT copies;  // -1: not looked at
    } rows[] = {
        {"query copy count", QUERYESCSUPPORT, {17, 0, 0, 0}, 9999, -1},
        {"query itself", QUERYESCSUPPORT, {8, 0, 0, 0}, 1, -1},
        {"query passthrough", QUERYESCSUPPORT, {19, 0, 0, 0}, 1, -1},
        {"query another", QUERYESCSUPPORT, {5, 0, 0, 0}, 0, -1},
        {"query with a short input", QUERYESCSUPPORT, {17, 0}, 0, -1},
        {"an escape not supported", 4, {}, 0, -1},
        {"copies 0", SETCOPYCOUNT, {0, 0, 0, 0}, 1, 1},
        {"copies 5", SETCOPYCOUNT, {5, 0, 0, 0}, 1, 5},
        {"copies 12000", SETCOPYCOUNT, {0xE0, 0x2E, 0, 0}, 1, 9999},
        {"copies -1", SETCOPYCOUNT, {0xFF, 0xFF, 0xFF, 0xFF}, 1, 9999},
        {"copies without input", SETCOPYCOUNT, {}, (ULONG)-1, -1},
        {"passthrough of none", PASSTHROUGH, {0, 0}, 0, -1},
        {"passthrough of 3", PASSTHROUGH, {3, 0, 'a', 'b', 'c'}, 3, -1},
        {"passthrough longer than its input", PASSTHROUGH, {9, 0, 'a'}, (ULONG)-1, -1},
    };
    for (const Row &r : rows) {
        DWORD out = 0;
        ULONG got = DrvEscape(r.esc == QUERYESCSUPPORT ? nullptr : so_, r.esc, (ULONG)r.in.size(),
                              r.in.empty() ? nullptr : (PVOID)r.in.data(), sizeof out, &out);
        EXPECT_EQ(got, r.want) << r.name;
        if (r.copies >= 0) {
            EXPECT_EQ(pdev_->pdm->dmPublic.dmCopies, r.copies) << r.name;
            EXPECT_EQ(out, (DWORD)r.copies) << r.name;
        }
    }
    // 3000 bytes while 100 wait: a buffer goes out at once, the rest waits.
    std::vector<BYTE> lots(2 + 3000, 0x41);
    lots[0] = 3000 & 0xFF;
    lots[1] = 3000 >> 8;
    pdev_->cbOutBuf = 100;
    const size_t before = Output().size();
    EXPECT_EQ(DrvEscape(so_, PASSTHROUGH, (ULONG)lots.size(), lots.data(), 0, nullptr), 3000u);
    EXPECT_EQ(Output().size() - before, 2048u);
    EXPECT_EQ(pdev_->cbOutBuf, 1052);
    ASSERT_TRUE(DrvEndDoc(so_, 0));
}

// A page write that fails is reported by the page end and by a later passthrough, not passed
// over; the next page does not start.
TEST_F(GdJob, FailedOutputIsReported)
{
    ASSERT_TRUE(DrvStartDoc(so_, nullptr, 1));
    ASSERT_TRUE(DrvStartPage(so_));
    const BYTE op = 0x85;
    ASSERT_TRUE(DevWrite(pdev_, &op, 1));
    PLAT_SetWritePrinterFault(PLAT_WRITE_FAIL, 0);
    EXPECT_FALSE(DrvSendPage(so_));
    EXPECT_TRUE(pdev_->flState & PDEVF_OUTPUTFAILED);
    BYTE pass[] = {1, 0, 'x'};
    EXPECT_EQ(DrvEscape(so_, PASSTHROUGH, sizeof pass, pass, 0, nullptr), (ULONG)-1);
    EXPECT_FALSE(DrvStartPage(so_));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_TRUE(DrvEndDoc(so_, 0));
    PLAT_SetWritePrinterFault(PLAT_WRITE_NORMAL, 0);
}

// A document whose end the spool side refuses did not print: the document end fails, and
// the job is still closed and the PDEV idle for the next document.
TEST_F(GdJob, FailedSpoolEndIsReported)
{
    ASSERT_TRUE(DrvStartDoc(so_, nullptr, 1));
    ASSERT_TRUE(DrvStartPage(so_));
    ASSERT_TRUE(DrvSendPage(so_));
    Calls();
    spool_->setResult("DrvSplEndDoc", FALSE, 1);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(DrvEndDoc(so_, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_GEN_FAILURE);
    EXPECT_EQ(Calls(), kDocEnd);
    EXPECT_EQ(pdev_->pJob, nullptr);
    EXPECT_EQ(pdev_->flState & (PDEVF_DOCSTARTED | PDEVF_PAGESTARTED), 0u);
    ASSERT_TRUE(DrvStartDoc(so_, nullptr, 1));
    EXPECT_TRUE(DrvEndDoc(so_, 0));
}

// Without the spool side's entry points no document or page starts; a document start that
// fails after taking a job ends and closes that job.
TEST_F(GdJob, MissingSpoolEntryPointsAndFailedStarts)
{
    struct Row {
        const char *module;
        bool fDocStarts;
    } rows[] = {{"SPLREC_NO_DrvSplStartDoc", false}, {"SPLREC_NO_DrvSplWritePrinter", false},
                {"SPLREC_NO_DrvSplStartPage", true}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.module);
        Rebind(std::string(KTQ_SPLREC_DIR) + "/" + r.module + ".DLL");
        SetLastError(0);
        EXPECT_EQ(DrvStartDoc(so_, nullptr, 1), r.fDocStarts);
        if (!r.fDocStarts) {
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
            EXPECT_FALSE(pdev_->flState & PDEVF_DOCSTARTED);
            continue;
        }
        EXPECT_FALSE(DrvStartPage(so_));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
        EXPECT_TRUE(DrvEndDoc(so_, 0));
    }
    Rebind(KTQ_SPLREC_PATH);
    // The configuration gone: the class cannot be set, and the job taken is given back.
    DiscardDeviceInfo(nullptr, TRUE);
    ASSERT_EQ(DRVLIB_SetPrinterData(hAdmin_, CFGVAL_BDDDATA, REG_BINARY, "x", 1), 0u);
    EXPECT_FALSE(DrvStartDoc(so_, nullptr, 1));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_GEN_FAILURE);
    EXPECT_EQ(Calls(), (Strings{"DrvSplStartDoc", "DrvSplEndDoc", "DrvSplClose"}));
    EXPECT_EQ(pdev_->pJob, nullptr);
    EXPECT_FALSE(pdev_->flState & PDEVF_DOCSTARTED);
}

// A document handed to a new PDEV goes on there: the job, counters, class and layout move,
// the new PDEV's next document start takes the handed-over road (no new job, a flush and the
// records), and the old PDEV holds nothing that moved.
TEST_F(GdJob, ResetHandsTheDocumentOver)
{
    PDEV *fresh = (PDEV *)Enable(nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(DrvResetPDEV((DHPDEV)pdev_, (DHPDEV)fresh)) << "before a document: the engines only";
    EXPECT_FALSE(fresh->flState & PDEVF_RESETDOC);
    DrvDisablePDEV((DHPDEV)fresh);

    WCHAR name[] = u"Handed over";
    ASSERT_TRUE(DrvStartDoc(so_, name, 1));
    ASSERT_TRUE(DrvStartPage(so_));
    ASSERT_TRUE(DrvSendPage(so_));
    PDEV *next = (PDEV *)Enable(nullptr);
    ASSERT_NE(next, nullptr);
    Calls();
    const HANDLE job = pdev_->pJob;
    void *dithers = pdev_->pDitherSet;
    ASSERT_TRUE(DrvResetPDEV((DHPDEV)pdev_, (DHPDEV)next));
    EXPECT_EQ(Calls(), Strings{}) << "nothing reaches the spool side";
    EXPECT_EQ(next->pJob, job);
    EXPECT_EQ(next->cPagesSent, 1u);
    EXPECT_EQ(next->XLClassLevel, pdev_->XLClassLevel);
    EXPECT_EQ(next->flState & (PDEVF_RESETDOC | PDEVF_DOCSTARTED | PDEVF_PAGESTARTED),
              PDEVF_RESETDOC | PDEVF_DOCSTARTED | PDEVF_PAGESTARTED);
    EXPECT_EQ(next->pDitherSet, dithers);
    EXPECT_EQ(pdev_->pDitherSet, nullptr);
    ASSERT_NE(next->pwszDocName, nullptr);
    EXPECT_EQ(std::u16string(next->pwszDocName), u"Handed over");
    EXPECT_NE(next->pwszDocName, pdev_->pwszDocName);
    // The old PDEV goes as the engine lets it go; the new one carries on.
    Close(pdev_);
    pdev_ = nullptr;
    SURFOBJ so = {};
    so.dhpdev = (DHPDEV)next;
    so.dhsurf = (DHSURF)next;
    so.iType = STYPE_DEVICE;
    ASSERT_TRUE(DrvStartDoc(&so, name, 1));
    EXPECT_EQ(Calls(), (Strings{"record 1", "record 2", "record 8"}));
    ASSERT_TRUE(DrvStartPage(&so));
    ASSERT_TRUE(DrvSendPage(&so));
    ASSERT_TRUE(DrvEndDoc(&so, 0));
    EXPECT_EQ(next->cPagesSent, 2u);
    DrvDisablePDEV((DHPDEV)next);
}

}  // namespace

namespace {

// Four pages a sheet with a frame: the layout is on at the page start, a pattern copy one
// pixel wide survives the sub-page scale, and the page end draws the frame (outline and two
// shadow rectangles) before the page's end records.
class GdNupJob : public GdPrinterJob {};

TEST_F(GdNupJob, FourUpPagesWidenThinFillsAndDrawTheirFrame)
{
    DmBuilder s = Defaults();
    s.Dm().bNup = 4 | DMNUP_BORDER;
    std::vector<BYTE> app = s.Image();
    PDEV *pdev = Open(&DmView(app)->dmPublic);
    ASSERT_NE(pdev, nullptr) << GetLastError();
    ASSERT_TRUE(DrvStartDoc(so_, nullptr, 1));
    ASSERT_TRUE(DrvStartPage(so_));
    ASSERT_EQ(pdev->Layout.lPagesPerSheet, 4);
    const LONG sx = pdev->Layout.Geometry.lScaleX, base = pdev->Layout.lScaleBase;
    ASSERT_GT(sx, 0);
    ASSERT_LT(sx, base) << "four pages a sheet are scaled down";
    const size_t start = Output().size();
    PLAT_BRUSHDESC d = {0x000000, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0};
    BRUSHOBJ *black = PLAT_EngCreateBrush(&d);
    RECTL thin = {100, 100, 101, 400};
    ASSERT_TRUE(PDL_PatCopy(pdev, nullptr, &thin, black, nullptr, 0xF0F0));
    pdev->bPageFlags |= PDEVPF_MARKS;
    ASSERT_TRUE(DrvSendPage(so_));
    std::vector<GdOp> ops = GdReadOps(Output().substr(start));
    std::vector<const GdOp *> rects;
    for (const GdOp &o : ops)
        if (o.name == "Rectangle")
            rects.push_back(&o);
    ASSERT_EQ(rects.size(), 4u) << "the fill, then the frame and its two shadows";
    const std::vector<double> &box = rects[0]->attrs.at(66);
    EXPECT_EQ(box[2] - box[0], (double)((base - 1 + sx) / sx)) << "widened to survive the scale";
    ASSERT_TRUE(DrvEndDoc(so_, 0));
    PLAT_EngDeleteBrush(black);
    Close(pdev);
}

}  // namespace
