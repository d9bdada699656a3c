// The byte sink: the 2048-byte buffer on its two roads (the spooler while the layout word is
// zero, records of type 4 otherwise), the control records and their framing, and the sticky
// output failure.
#include "graphics/gdsink.h"
#include "pclxl/xlattrid.h"
#include "pclxl/xlframe.h"
#include "pclxl/xlops.h"
#include "pclxl/xlsession.h"
#include "pclxl/xltoken.h"
#include "tests/graphics/gdfixture.h"
#include "tools/pxldump/pxlcheck.h"

#include <limits.h>

namespace {

// cb bytes of a pattern that shows where each byte came from.
std::vector<BYTE> Pattern(size_t cb, BYTE seed)
{
    std::vector<BYTE> v(cb);
    for (size_t i = 0; i < cb; i++)
        v[i] = (BYTE)(seed + i * 7 % 251);
    return v;
}

class SinkTest : public GdMachine {
protected:
    void SetUp() override
    {
        GdMachine::SetUp();
        Bind();
        Attach(pdev_);
    }
    void RecordRoad() { pdev_->Layout.dwLayout = 0x00000101; }
    // The payloads of the record-4 pieces, in order.
    std::vector<std::vector<BYTE>> PdlRecords() const
    {
        std::vector<std::vector<BYTE>> v;
        std::vector<SPLREC_EVENT> ev = spool_->Events();
        for (ULONG i = 0; i < ev.size(); i++)
            if (ev[i].bType == SPLREC_PDL)
                v.push_back(spool_->Payload(i));
        return v;
    }
    LONG WritePrinterCalls() const
    {
        PLAT_SPOOLCOUNTS c;
        PLAT_GetSpoolCounts(&c);
        return c.cWritePrinter;
    }

    TestPdev pdev_;
};

struct BufferCase {
    const char *name;
    DWORD waiting;               // bytes in the buffer before the write
    DWORD write;                 // the write
    std::vector<DWORD> pieces;   // what it sends
    DWORD left;                  // what waits afterwards
};

const BufferCase kBufferCases[] = {
    {"2047 bytes wait", 0, 2047, {}, 2047},
    {"one more byte sends one buffer", 2047, 1, {2048}, 0},
    {"100 + 5000: a buffer, then the rest whole", 100, 5000, {2048, 3052}, 0},
    {"100 + 3000: a buffer, the rest waits", 100, 3000, {2048}, 1052},
    {"exactly one buffer", 0, 2048, {2048}, 0},
    {"nothing to write", 100, 0, {}, 100},
};

TEST_F(SinkTest, BufferBoundariesOnTheRecordRoad)
{
    RecordRoad();
    for (const BufferCase &c : kBufferCases) {
        SCOPED_TRACE(c.name);
        pdev_->cbOutBuf = 0;
        std::vector<BYTE> first = Pattern(c.waiting, 1), second = Pattern(c.write, 90);
        ASSERT_TRUE(DevWrite(pdev_.get(), first.data(), (LONG)first.size()));
        spool_->reset();
        EXPECT_TRUE(DevWrite(pdev_.get(), second.data(), (LONG)second.size()));

        std::vector<BYTE> all = first;
        all.insert(all.end(), second.begin(), second.end());
        std::vector<DWORD> sizes;
        std::vector<BYTE> sent;
        for (const std::vector<BYTE> &p : PdlRecords()) {
            sizes.push_back((DWORD)p.size());
            sent.insert(sent.end(), p.begin(), p.end());
        }
        EXPECT_EQ(sizes, c.pieces);
        EXPECT_EQ(pdev_->cbOutBuf, c.left);
        EXPECT_TRUE(std::equal(sent.begin(), sent.end(), all.begin())) << "sent in order";
        EXPECT_EQ(0, memcmp(pdev_->OutBuf, all.data() + sent.size(), c.left)) << "the rest waits";
    }
}

TEST_F(SinkTest, BufferBoundariesOnTheSpoolerRoad)
{
    std::string expected;
    for (const BufferCase &c : kBufferCases) {
        SCOPED_TRACE(c.name);
        pdev_->cbOutBuf = 0;
        std::vector<BYTE> first = Pattern(c.waiting, 3), second = Pattern(c.write, 77);
        ASSERT_TRUE(DevWrite(pdev_.get(), first.data(), (LONG)first.size()));
        LONG calls = WritePrinterCalls();
        EXPECT_TRUE(DevWrite(pdev_.get(), second.data(), (LONG)second.size()));
        EXPECT_EQ(WritePrinterCalls() - calls, (LONG)c.pieces.size());
        EXPECT_EQ(pdev_->cbOutBuf, c.left);
        std::vector<BYTE> all = first;
        all.insert(all.end(), second.begin(), second.end());
        expected.append(all.begin(), all.end() - c.left);
        EXPECT_EQ(Output(), expected) << "the spooler got exactly the pieces sent";
    }
    EXPECT_EQ(spool_->count(), 0u) << "no page byte went as a record";
}

TEST_F(SinkTest, FlushSendsWhatWaitsAndNothingWhenNothingWaits)
{
    for (BOOL records : {FALSE, TRUE}) {
        SCOPED_TRACE(records ? "record road" : "spooler road");
        pdev_->Layout.dwLayout = records ? 0x20 : 0;
        spool_->reset();
        LONG calls = WritePrinterCalls();
        size_t before = Output().size();
        EXPECT_FALSE(DevWrite(pdev_.get(), nullptr, DEVWRITE_FLUSH)) << "nothing waits";
        EXPECT_EQ(spool_->count(), 0u);
        EXPECT_EQ(WritePrinterCalls(), calls);
        EXPECT_EQ(pdev_->flState & PDEVF_OUTPUTFAILED, 0u) << "an empty flush is no failure";

        ASSERT_TRUE(DevWrite(pdev_.get(), "abc", 3));
        EXPECT_TRUE(DevWrite(pdev_.get(), nullptr, DEVWRITE_FLUSH));
        EXPECT_EQ(pdev_->cbOutBuf, 0);
        if (records) {
            EXPECT_EQ(RecordSizes(), (std::vector<DWORD>{4}));
            EXPECT_EQ(Output().size(), before);
        } else {
            EXPECT_EQ(spool_->count(), 0u);
            EXPECT_EQ(Output().substr(before), "abc");
        }
    }
}

// A small job written by the PCL XL writer through the PDEV: stream header, session, data
// source, one page.
void WriteJob(PDEV *pdev)
{
    pdev->XLClassLevel = 21;
    WriteEnterPCLXLClass(pdev);
    WriteCopyRight(pdev);
    PCLBeginSession(pdev, 600, 600, 0, 0);
    PCLOpenDataSource(pdev, 0, 0);
    PCLBeginPage_SIMPLEX(pdev, nullptr, 1);
    PCLEndPage(pdev, 2);
    WriteOperator(pdev, XL_OP_CLOSEDATASOURCE);
    WriteOperator(pdev, XL_OP_ENDSESSION);
}

void ExpectJob(const std::string &bytes)
{
    PxlJob job;
    ASSERT_TRUE(PxlReadChecked((const uint8_t *)bytes.data(), bytes.size(), &job, PXL_SCOPE_JOB))
        << job.message;
    EXPECT_EQ(job.protocolClass, 2);
    EXPECT_EQ(job.protocolRevision, 1);
    std::vector<std::string> ops;
    for (const PxlItem *op : PxlOperators(job))
        ops.push_back(PxlOperatorName(op->tag));
    EXPECT_EQ(ops, (std::vector<std::string>{"BeginSession", "OpenDataSource", "BeginPage", "EndPage",
                                             "CloseDataSource", "EndSession"}));
    std::vector<const PxlItem *> o = PxlOperators(job);
    ASSERT_EQ(o.size(), 6u);
    const PxlAttr *units = o[0]->Find(XL_ATTR_UNITSPERMEASURE);
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->values, (std::vector<double>{600, 600}));
    const PxlAttr *copies = o[3]->Find(XL_ATTR_PAGECOPIES);
    ASSERT_NE(copies, nullptr);
    EXPECT_EQ(copies->values, (std::vector<double>{2}));
}

// While the layout word is zero the page's PCL XL goes straight to the spooler, and the
// control records still reach the spool-side module; otherwise the same bytes travel as
// records of type 4.
TEST_F(SinkTest, PageBytesTakeTheirRoadAndControlRecordsAlwaysGoToTheSpoolSide)
{
    ASSERT_TRUE(DevWrite(pdev_.get(), nullptr, DEVWRITE_DEVINFO));
    ASSERT_TRUE(DevWrite(pdev_.get(), nullptr, DEVWRITE_DEVMODE));
    WriteJob(pdev_.get());
    ASSERT_TRUE(DevWrite(pdev_.get(), nullptr, DEVWRITE_FLUSH));
    EXPECT_EQ(spool_->Calls(), (std::vector<std::string>{"record 1", "record 2"}));
    ExpectJob(Output());
    std::string direct = Output();

    spool_->reset();
    RecordRoad();
    ASSERT_TRUE(DevWrite(pdev_.get(), nullptr, DEVWRITE_DEVINFO));
    ASSERT_TRUE(DevWrite(pdev_.get(), nullptr, DEVWRITE_DEVMODE));
    WriteJob(pdev_.get());
    ASSERT_TRUE(DevWrite(pdev_.get(), nullptr, DEVWRITE_FLUSH));
    EXPECT_EQ(spool_->Calls(), (std::vector<std::string>{"record 1", "record 2", "record 4"}));
    EXPECT_EQ(Output(), direct) << "nothing more reached the spooler";
    std::vector<std::vector<BYTE>> pdl = PdlRecords();
    ASSERT_EQ(pdl.size(), 1u);
    EXPECT_EQ(std::string(pdl[0].begin(), pdl[0].end()), direct) << "the same bytes as a record";
    ExpectJob(std::string(pdl[0].begin(), pdl[0].end()));
}

TEST_F(SinkTest, ControlRecordsOvertakeWaitingBytes)
{
    RecordRoad();
    std::vector<BYTE> page = Pattern(100, 5);
    ASSERT_TRUE(DevWrite(pdev_.get(), page.data(), 100));
    std::vector<BYTE> image(pdev_.Bytes(), pdev_.Bytes() + sizeof(PDEV));
    ASSERT_TRUE(DevWrite(pdev_.get(), nullptr, DEVWRITE_DEVINFO));
    EXPECT_EQ(pdev_->cbOutBuf, 100) << "the request did not flush";
    ASSERT_TRUE(DevWrite(pdev_.get(), nullptr, DEVWRITE_FLUSH));
    EXPECT_EQ(spool_->Calls(), (std::vector<std::string>{"record 1", "record 4"}));
    EXPECT_EQ(spool_->Payload(0), image) << "record 1 is the whole PDEV as it stood";
    EXPECT_EQ(spool_->Payload(1), page);
}

struct FramingCase {
    const char *name;
    LONG request;
    const char *text;
    BYTE type;
    std::vector<BYTE> payload;  // empty: checked by the test itself
};

TEST_F(SinkTest, RecordFraming)
{
    static const char16_t kDoc[] = u"Q3 report";
    HGLOBAL hName = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof kDoc);
    pdev_->pwszDocName = (LPWSTR)GlobalLock(hName);
    memcpy(pdev_->pwszDocName, kDoc, sizeof kDoc);
    std::vector<BYTE> name((const BYTE *)kDoc, (const BYTE *)kDoc + sizeof kDoc - 2);
    std::vector<BYTE> settings((const BYTE *)pdev_->pdm, (const BYTE *)pdev_->pdm + DM_CUSTDATA_OFFSET);
    std::vector<BYTE> image(pdev_.Bytes(), pdev_.Bytes() + sizeof(PDEV));
    const FramingCase cases[] = {
        {"PDEV", DEVWRITE_DEVINFO, nullptr, SPLREC_DEVINFO, image},
        {"settings: dmSize + dmDriverExtra", DEVWRITE_DEVMODE, nullptr, SPLREC_DEVMODE, settings},
        {"document name without terminator", DEVWRITE_DOCNAME, nullptr, SPLREC_DOCNAME, name},
        {"text without its zero", DEVWRITE_TEXT, "@PJL COMMENT", SPLREC_TEXT,
         std::vector<BYTE>{'@', 'P', 'J', 'L', ' ', 'C', 'O', 'M', 'M', 'E', 'N', 'T'}},
        {"start of a poster tile", DEVWRITE_STARTPAGE, DEVWRITE_STARTPAGE_TEXT, SPLREC_STARTPAGE,
         std::vector<BYTE>{'S', 't', 'a', 'r', 't', 'P', 'a', 'g', 'e'}},
        {"end of a poster tile", DEVWRITE_ENDPAGE, DEVWRITE_ENDPAGE_TEXT, SPLREC_ENDPAGE,
         std::vector<BYTE>{'E', 'n', 'd', 'P', 'a', 'g', 'e'}},
    };
    for (DWORD layout : {0u, 0x101u}) {
        pdev_->Layout.dwLayout = layout;
        image.assign(pdev_.Bytes(), pdev_.Bytes() + sizeof(PDEV));
        for (const FramingCase &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (layout ? ", record road" : ", spooler road"));
            spool_->reset();
            ASSERT_TRUE(DevWrite(pdev_.get(), c.text, c.request));
            std::vector<SPLREC_EVENT> ev = spool_->Events();
            ASSERT_EQ(ev.size(), 1u);
            EXPECT_EQ(ev[0].bType, c.type);
            EXPECT_EQ(ev[0].cbRecord, 1 + (c.request == DEVWRITE_DEVINFO ? image.size() : c.payload.size()));
            EXPECT_EQ(ev[0].hJob, pdev_->pJob);
            EXPECT_EQ(spool_->Payload(0), c.request == DEVWRITE_DEVINFO ? image : c.payload);
        }
    }
    EXPECT_EQ(Output(), "") << "control records never go to the spooler";

    // The end of a poster tile is exactly these 8 bytes.
    spool_->reset();
    ASSERT_TRUE(DevWrite(pdev_.get(), DEVWRITE_ENDPAGE_TEXT, DEVWRITE_ENDPAGE));
    std::vector<BYTE> rec = {SPLREC_ENDPAGE};
    std::vector<BYTE> p = spool_->Payload(0);
    rec.insert(rec.end(), p.begin(), p.end());
    EXPECT_EQ(rec, (std::vector<BYTE>{64, 'E', 'n', 'd', 'P', 'a', 'g', 'e'}));

    GlobalUnlock(hName);
    GlobalFree(hName);
    pdev_->pwszDocName = nullptr;
    spool_->reset();
    EXPECT_FALSE(DevWrite(pdev_.get(), nullptr, DEVWRITE_DOCNAME)) << "no name, no record";
    EXPECT_FALSE(DevWrite(pdev_.get(), nullptr, DEVWRITE_TEXT)) << "no text, no record";
    EXPECT_EQ(spool_->count(), 0u);
}

TEST_F(SinkTest, UnlistedRequestsAreRefusedWithNoSideEffect)
{
    RecordRoad();
    ASSERT_TRUE(DevWrite(pdev_.get(), "waiting", 7));
    std::vector<BYTE> image(pdev_.Bytes(), pdev_.Bytes() + sizeof(PDEV));
    const LONG codes[] = {-3, -9, -64, -100, INT_MIN};
    for (LONG code : codes) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(DevWrite(pdev_.get(), "text", code));
        EXPECT_EQ(0, memcmp(pdev_.Bytes(), image.data(), sizeof(PDEV)));
    }
    EXPECT_EQ(spool_->count(), 0u);
    EXPECT_EQ(Output(), "");
}

// After one failed write of page bytes, every request fails, control records included, and
// nothing more reaches the spooler or the spool-side module.
void ExpectEverythingRefused(PDEV *pdev)
{
    const LONG requests[] = {DEVWRITE_DEVINFO, DEVWRITE_DEVMODE,   DEVWRITE_DOCNAME, DEVWRITE_FLUSH,
                             DEVWRITE_TEXT,    DEVWRITE_STARTPAGE, DEVWRITE_ENDPAGE, 10,
                             5000};
    for (LONG req : requests) {
        SCOPED_TRACE(req);
        std::vector<BYTE> data = Pattern(req > 0 ? (size_t)req : 12, 9);
        data.back() = 0;
        EXPECT_FALSE(DevWrite(pdev, data.data(), req));
    }
    EXPECT_TRUE(DevWrite(pdev, nullptr, 0)) << "a count of 0 still succeeds";
}

TEST_F(SinkTest, AFailedSpoolerWriteIsStickyAndRefusesEvenControlRecords)
{
    for (PLAT_WRITEFAULT fault : {PLAT_WRITE_FAIL, PLAT_WRITE_SHORT}) {
        SCOPED_TRACE(fault == PLAT_WRITE_FAIL ? "failed write" : "short write");
        TestPdev pdev;
        Attach(pdev);
        std::vector<BYTE> page = Pattern(3000, 1);
        PLAT_SetWritePrinterFault(fault, 100);
        EXPECT_FALSE(DevWrite(pdev.get(), page.data(), 3000));
        PLAT_SetWritePrinterFault(PLAT_WRITE_NORMAL, 0);
        EXPECT_TRUE(pdev->flState & PDEVF_OUTPUTFAILED);
        size_t out = Output().size();
        spool_->reset();
        ExpectEverythingRefused(pdev.get());
        EXPECT_EQ(spool_->count(), 0u);
        EXPECT_EQ(Output().size(), out);
        EXPECT_TRUE(pdev->flState & PDEVF_OUTPUTFAILED) << "it stays";
    }
}

TEST_F(SinkTest, AFailedPageRecordIsStickyAndAFailedControlRecordIsNot)
{
    RecordRoad();
    spool_->setResult("DrvSplWritePrinter", FALSE, 1);
    EXPECT_FALSE(DevWrite(pdev_.get(), nullptr, DEVWRITE_DEVINFO));
    EXPECT_EQ(pdev_->flState & PDEVF_OUTPUTFAILED, 0u) << "a control record may fail";
    EXPECT_TRUE(DevWrite(pdev_.get(), nullptr, DEVWRITE_DEVMODE));

    ASSERT_TRUE(DevWrite(pdev_.get(), "0123456789", 10));
    spool_->setResult("DrvSplWritePrinter", FALSE, 1);
    EXPECT_FALSE(DevWrite(pdev_.get(), nullptr, DEVWRITE_FLUSH));
    EXPECT_TRUE(pdev_->flState & PDEVF_OUTPUTFAILED);
    EXPECT_EQ(pdev_->cbOutBuf, 0) << "the failed flush emptied the buffer";
    spool_->reset();
    ExpectEverythingRefused(pdev_.get());
    EXPECT_EQ(spool_->count(), 0u);
}

TEST_F(SinkTest, ARecordBlockThatCannotBeHadFailsTheRecord)
{
    RecordRoad();
    PLAT_FailAllocation(1);
    EXPECT_FALSE(DevWrite(pdev_.get(), nullptr, DEVWRITE_DEVMODE));
    EXPECT_EQ(pdev_->flState & PDEVF_OUTPUTFAILED, 0u);
    std::vector<BYTE> page = Pattern(2048, 2);
    PLAT_FailAllocation(1);
    EXPECT_FALSE(DevWrite(pdev_.get(), page.data(), 2048));
    EXPECT_TRUE(pdev_->flState & PDEVF_OUTPUTFAILED) << "page bytes were lost";
    EXPECT_EQ(spool_->count(), 0u);
}

// A spool-side module without DrvSplWritePrinter takes no record: control records fail, page
// bytes on the record road fail for good, and page bytes on the spooler road still print.
class SinkNoWriterTest : public GdMachine {};

TEST_F(SinkNoWriterTest, AMissingRecordEntryFailsEveryRecord)
{
    Bind(KTQ_SPLREC_DIR "/SPLREC_NO_DrvSplWritePrinter.DLL");
    EXPECT_EQ(UMPDfn.pfnWritePrinter, nullptr);
    EXPECT_NE(UMPDfn.pfnStartDoc, nullptr);
    TestPdev pdev;
    Attach(pdev);
    EXPECT_FALSE(DevWrite(pdev.get(), nullptr, DEVWRITE_DEVINFO));
    EXPECT_FALSE(DevWrite(pdev.get(), DEVWRITE_ENDPAGE_TEXT, DEVWRITE_ENDPAGE));
    std::vector<BYTE> page = Pattern(2100, 4);
    EXPECT_TRUE(DevWrite(pdev.get(), page.data(), 2100));
    EXPECT_EQ(Output().size(), 2048u) << "the spooler road does not need the spool side";

    pdev->Layout.dwLayout = 1;
    EXPECT_FALSE(DevWrite(pdev.get(), page.data(), 2100));
    EXPECT_TRUE(pdev->flState & PDEVF_OUTPUTFAILED);
    EXPECT_EQ(spool_->count(), 0u);
}

}  // namespace
