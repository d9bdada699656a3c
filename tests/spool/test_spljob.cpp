// The spool-side module's entry points and record receiver: the job's life from document
// start to close, the records of the stream checked as outside input, the sticky write
// failure, and the plug-in's device write.
#include "tests/spool/splfixture.h"
#include "tests/support/allocsweep.h"

#include <algorithm>
#include <functional>

namespace {

class SplJobTest : public SplTest {
protected:
    // The whole output of a job of n pages with the settings, read and checked.
    std::string Reference(const SplSettings &s, int cPages)
    {
        SplJob job(this, s);
        EXPECT_TRUE(job.Print(cPages)) << GetLastError();
        std::string out = Output();
        Read(out);
        return out;
    }
    // A job of the default settings prints whole after whatever came before.
    void NextJobPrints(const std::string &why)
    {
        SplJob job(this, Defaults());
        EXPECT_TRUE(job.Print(2)) << why << ": the next job fails with " << GetLastError();
        PxlJob pxl = Read(Output());
        EXPECT_EQ(PageEvents(pxl).size(), 6u) << why << ": the next job has its two pages";
    }
};

TEST_F(SplJobTest, NullAndForeignHandlesAreHarmless)
{
    BYTE rec[] = {SPLREC_PDL, 1, 2, 3};
    DWORD written = 0;
    EXPECT_TRUE(mod_.write(nullptr, rec, sizeof rec, &written));
    EXPECT_EQ(written, sizeof rec);
    EXPECT_TRUE(mod_.startPage(nullptr));
    EXPECT_TRUE(mod_.endPage(nullptr));
    EXPECT_TRUE(mod_.endDoc(nullptr));
    EXPECT_EQ(mod_.abort(nullptr), nullptr);
    mod_.close(nullptr);
    // A handle that is not a job of this module (its signature is wrong) counts as none.
    DWORD notAJob[18] = {0x12345678};
    EXPECT_TRUE(mod_.startPage((HANDLE)notAJob));
    EXPECT_EQ(mod_.abort((HANDLE)notAJob), nullptr);
    EXPECT_EQ(Output(), "");
}

TEST_F(SplJobTest, StartDocNeedsAPrinterThatAnswers)
{
    SetLastError(0);
    EXPECT_EQ(mod_.startDoc((HANDLE)(UINT_PTR)0xBAD0, 1), nullptr);
    HANDLE job = mod_.startDoc(hPrinter_, 7);
    ASSERT_NE(job, nullptr);
    // The handle is the job context; its signature reads "QLNT" as a multi-character constant.
    EXPECT_EQ(memcmp(job, "TNLQ", 4), 0);
    EXPECT_EQ(mod_.abort(job), job);
    mod_.close(job);
}

TEST_F(SplJobTest, RecordResultsAndWrittenCounts)
{
    SplSettings s = Defaults();  // page bytes come as records
    SplJob job(this, s);
    ASSERT_TRUE(job.Start());
    ASSERT_TRUE(mod_.startPage(job.Handle()));
    ASSERT_TRUE(job.DevInfo() && job.Settings());
    ClearOutput();
    struct Row {
        const char *name;
        BYTE type;
        std::string payload;
        DWORD written;  // reported count
        std::string out;  // what reaches the printer
    } rows[] = {
        {"page bytes are written", SPLREC_PDL, "\xC0\x05\xF8\x4B\x7A", 5, "\xC0\x05\xF8\x4B\x7A"},
        {"text counts as page bytes", SPLREC_TEXT, "\xC0\x06\xF8\x4B\x7A", 5, "\xC0\x06\xF8\x4B\x7A"},
        {"an empty page record writes nothing", SPLREC_PDL, "", 0, ""},
    };
    for (const Row &r : rows) {
        DWORD written = 0xFFFF;
        EXPECT_TRUE(job.Record(r.type, r.payload.data(), (DWORD)r.payload.size(), &written)) << r.name;
        EXPECT_EQ(written, r.written) << r.name;
        EXPECT_EQ(Output(), r.out) << r.name;
    }
    // A record without a written count is taken all the same.
    BYTE rec[] = {SPLREC_PDL, 0xC0, 7, 0xF8, 0x4B, 0x7A};
    EXPECT_TRUE(mod_.write(job.Handle(), rec, sizeof rec, nullptr));
    EXPECT_EQ(Output().size(), 5u);
}

// A stream damaged as a graphics module or anything else could damage it: the record (or
// call) that breaks the stream fails with ERROR_INVALID_DATA, the job writes nothing more and
// reports its failure, and the next job prints.
TEST_F(SplJobTest, DamagedRecordStreamEndsTheJob)
{
    using Damage = std::function<BOOL(SplJob &)>;
    auto pdevWith = [](SplJob &j, const std::function<void(PDEV &)> &change) {
        std::vector<BYTE> image(sizeof(PDEV));
        memcpy(image.data(), &j.Pdev(), sizeof(PDEV));
        change(*(PDEV *)image.data());
        return j.Record(SPLREC_DEVINFO, image.data(), (DWORD)image.size());
    };
    // A settings record of the job's DEVMODE changed after its checksums were set.
    auto settingsWith = [](SplJob &j, const std::function<void(std::vector<BYTE> &)> &change) {
        std::vector<BYTE> dm = j.Set().dm;
        DmSetChkSums(dm);
        change(dm);
        return j.Record(SPLREC_DEVMODE, dm.data(), (DWORD)dm.size());
    };
    auto afterPage = [](SplJob &j) { return j.Page(); };
    struct Row {
        const char *name;
        Damage damage;  // after a started document; returns the result of the damaging call
    } rows[] = {
        {"an empty record",
         [&](SplJob &j) {
             BYTE b = SPLREC_PDL;
             DWORD written = 0;
             return mod_.write(j.Handle(), &b, 0, &written);
         }},
        {"a record of type 0", [](SplJob &j) { return j.Record(0, "abc", 3); }},
        {"a record of type 3", [](SplJob &j) { return j.Record(3, "abc", 3); }},
        {"a record of type 255", [](SplJob &j) { return j.Record(255, "abc", 3); }},
        {"objects outside object mode", [](SplJob &j) { return j.Record(SPLREC_ADSOBJECTS, "abc", 3); }},
        {"a PDEV a byte short",
         [](SplJob &j) { return j.Record(SPLREC_DEVINFO, &j.Pdev(), sizeof(PDEV) - 1); }},
        {"a PDEV a byte long",
         [](SplJob &j) {
             std::vector<BYTE> image(sizeof(PDEV) + 1);
             memcpy(image.data(), &j.Pdev(), sizeof(PDEV));
             return j.Record(SPLREC_DEVINFO, image.data(), (DWORD)image.size());
         }},
        {"a PDEV without its first signature",
         [&](SplJob &j) { return pdevWith(j, [](PDEV &p) { p.dwSignature = 0; }); }},
        {"a PDEV without its second signature",
         [&](SplJob &j) { return pdevWith(j, [](PDEV &p) { p.dwSignature2 = 0x58434C50; }); }},
        {"no grid of 0 pages", [&](SplJob &j) { return pdevWith(j, [](PDEV &p) { p.Layout.lPagesPerSheet = 0; }); }},
        {"no grid of 17 pages",
         [&](SplJob &j) { return pdevWith(j, [](PDEV &p) { p.Layout.lPagesPerSheet = 17; }); }},
        {"settings without their device record",
         [](SplJob &j) { return j.Settings(); }},
        {"a document name where settings are due",
         [](SplJob &j) { return j.DevInfo() && j.Record(SPLREC_DOCNAME, u"x", 2); }},
        {"a page start where settings are due",
         [&](SplJob &j) { return j.DevInfo() && mod_.startPage(j.Handle()); }},
        {"settings of 687 bytes",
         [&](SplJob &j) {
             return j.DevInfo() && j.Record(SPLREC_DEVMODE, j.Set().dm.data(), DM_CUSTDATA_OFFSET - 1);
         }},
        {"settings that claim more than they hold",
         [&](SplJob &j) {
             return j.DevInfo() && settingsWith(j, [](std::vector<BYTE> &dm) { dm.pop_back(); });
         }},
        {"settings that hold more than they claim",
         [&](SplJob &j) {
             return j.DevInfo() && settingsWith(j, [](std::vector<BYTE> &dm) { dm.push_back(0); });
         }},
        {"settings of another public size",
         [&](SplJob &j) {
             return j.DevInfo() &&
                    settingsWith(j, [](std::vector<BYTE> &dm) { DmView(dm)->dmPublic.dmSize = 156; });
         }},
        {"settings whose first section is damaged",
         [&](SplJob &j) {
             return j.DevInfo() && settingsWith(j, [](std::vector<BYTE> &dm) { dm[330] ^= 1; });
         }},
        {"settings whose header is damaged",
         [&](SplJob &j) {
             return j.DevInfo() && settingsWith(j, [](std::vector<BYTE> &dm) { dm[232] ^= 1; });
         }},
        {"settings without a resolution",
         [&](SplJob &j) {
             j.Set().Dm().dmPublic.dmYResolution = 0;
             return j.DevInfo() && j.Settings();
         }},
        {"page bytes before the first page",
         [](SplJob &j) { return j.Record(SPLREC_PDL, "\xC0\x01\xF8\x4B\x7A", 5); }},
        {"page bytes after the page ended",
         [&](SplJob &j) { return afterPage(j) && j.Record(SPLREC_PDL, "\xC0\x01\xF8\x4B\x7A", 5); }},
        {"settings with a negative resolution",
         [&](SplJob &j) {
             j.Set().Dm().dmPublic.dmPrintQuality = -2;
             return j.DevInfo() && j.Settings();
         }},
    };
    for (const Row &r : rows) {
        SplSettings s = Routed();
        SplJob job(this, s);
        ASSERT_TRUE(job.Start()) << r.name;
        SetLastError(0);
        EXPECT_FALSE(r.damage(job)) << r.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA) << r.name;
        std::string before = Output();
        // Nothing more is taken or written, and the job ends as failed.
        EXPECT_FALSE(job.Page()) << r.name;
        EXPECT_FALSE(job.End()) << r.name;
        EXPECT_EQ(Output(), "") << r.name << ": nothing is written after the damage";
        PxlJob partial;
        PxlRead((const uint8_t *)before.data(), before.size(), &partial);
        for (const PxlItem &it : partial.items)
            EXPECT_NE(it.tag, 0x42u) << r.name << ": a failed job has no EndSession";
        NextJobPrints(r.name);
    }
}

// What the document-name record holds reaches the job-name line: whole units only, up to a
// terminator.
TEST_F(SplJobTest, DocumentNameRecord)
{
    struct Row {
        const char *name;
        std::string bytes;
        const char *line;  // NULL: no job-name line
    } rows[] = {
        {"a name", std::string("D\0o\0c\0", 6), "@PJL COMMENT Job Name: Doc"},
        {"an odd byte count drops the last byte", std::string("D\0o\0c", 5), "@PJL COMMENT Job Name: Do"},
        {"a zero unit ends the name", std::string("A\0\0\0B\0", 6), "@PJL COMMENT Job Name: A"},
        {"an empty name writes no line", std::string(), nullptr},
    };
    for (const Row &r : rows) {
        SplJob job(this, Defaults());
        ASSERT_TRUE(job.Start(u"")) << r.name;
        EXPECT_TRUE(job.Record(SPLREC_DOCNAME, r.bytes.data(), (DWORD)r.bytes.size())) << r.name;
        EXPECT_TRUE(job.Page() && job.End()) << r.name;
        std::vector<std::string> pjl = PjlLines(Read(Output()));
        std::string found;
        for (const std::string &l : pjl)
            if (l.rfind("@PJL COMMENT Job Name:", 0) == 0)
                found = l;
        EXPECT_EQ(found, r.line ? r.line : "") << r.name;
    }
}

// A printer name longer than a DEVMODE holds is read from the spooler for the resolution line.
TEST_F(SplJobTest, LongPrinterNames)
{
    const std::u16string thirty = u"Corvan 22D on the second floor";  // 30 characters
    const std::u16string longer = u"Corvan 22D on the second floor in room 214 east";
    struct Row {
        std::u16string printer;
        const char *line;
    } rows[] = {
        // The DEVMODE's own name (the test's DEVMODE holds the fixture printer's name).
        {thirty, "@PJL COMMENT for Corvan 22D at 600 by 600 DPI"},
        {longer, "@PJL COMMENT for Corvan 22D on the second floor in room 214 east at 600 by 600 DPI"},
    };
    for (const Row &r : rows) {
        UsePrinter(r.printer);
        SplJob job(this, Defaults());
        ASSERT_TRUE(job.Print(1));
        std::vector<std::string> pjl = PjlLines(Read(Output()));
        ASSERT_GE(pjl.size(), 3u);
        EXPECT_EQ(pjl[2], r.line);
    }
}

// Between poster tiles the page ends by the direct call, and record 64 after it finds no page
// open; record 32 opens the next tile's page.
TEST_F(SplJobTest, PosterTileRecords)
{
    SplJob job(this, Defaults());
    ASSERT_TRUE(job.Start());
    ASSERT_TRUE(mod_.startPage(job.Handle()) && job.DevInfo() && job.Settings());
    DWORD written = 0;
    const BYTE mark1[] = {0xC0, 1, 0xF8, 0x4B, 0x7A}, mark2[] = {0xC0, 2, 0xF8, 0x4B, 0x7A};
    ASSERT_TRUE(WritePrinter(hPrinter_, (LPVOID)mark1, sizeof mark1, &written));
    job.Pdev().cPagesSent = 1;
    ASSERT_TRUE(job.DevInfo() && job.Settings() && mod_.endPage(job.Handle()));
    EXPECT_TRUE(job.Record(SPLREC_ENDPAGE, "EndPage", 7));
    ASSERT_TRUE(job.DevInfo() && job.Settings());
    EXPECT_TRUE(job.Record(SPLREC_STARTPAGE, "StartPage", 9));
    ASSERT_TRUE(WritePrinter(hPrinter_, (LPVOID)mark2, sizeof mark2, &written));
    job.Pdev().cPagesSent = 2;
    ASSERT_TRUE(job.DevInfo() && job.Settings() && mod_.endPage(job.Handle()));
    ASSERT_TRUE(job.End());
    EXPECT_EQ(PageEvents(Read(Output())),
              (std::vector<std::string>{"BeginPage src=1 dst=1 simplex size=0", "page 1", "EndPage 1",
                                        "BeginPage dst=1 simplex size=0", "page 2", "EndPage 1"}));
}

// A renderer named by the configuration asks for object mode; no job of this system has a
// consumer of object records, so the job's page bytes print as they come, and object records
// end the job like any record of an unknown type.
TEST_F(SplJobTest, RendererWithoutAnObjectConsumer)
{
    for (bool fRouted : {false, true}) {
        SplSettings s = fRouted ? Routed() : Defaults();
        s.Dm().wEmulation = DMEMU_PCLXL | DMEMU_RENDERER;
        SplJob job(this, s);
        ASSERT_TRUE(job.Print(2)) << fRouted;
        PxlJob pxl = Read(Output());
        std::vector<std::string> ev = PageEvents(pxl);
        EXPECT_EQ(std::count(ev.begin(), ev.end(), "page 1"), 1) << fRouted;
        EXPECT_EQ(std::count(ev.begin(), ev.end(), "page 2"), 1) << fRouted;
        EXPECT_EQ(PjlLines(pxl)[1], "@PJL COMMENT Quorlane PCL6 Driver Version 8.1.2088 on WinXP");
    }
    SplSettings s = Defaults();
    s.Dm().wEmulation = DMEMU_PCLXL | DMEMU_RENDERER;
    SplJob job(this, s);
    ASSERT_TRUE(job.Start() && job.Page());
    EXPECT_FALSE(job.Record(SPLREC_ADSOBJECTS, "\x01\x00\x00\x00\x00\x00", 6));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
    EXPECT_FALSE(job.End());
}

// The plug-in refusing the document at the first page aborts the job: its abort hook once,
// no start again, nothing written.
TEST_F(SplJobTest, PlugInRefusesTheDocument)
{
    TP_SetAnswer("OEM_StartDoc", 0);
    SplJob job(this, Defaults());
    ASSERT_TRUE(job.Start());
    EXPECT_FALSE(mod_.startPage(job.Handle()));
    EXPECT_EQ(GetLastError(), ERROR_CANCELLED);
    EXPECT_FALSE(mod_.startPage(job.Handle()));
    EXPECT_EQ(Calls("OEM_StartDoc"), 1);
    EXPECT_EQ(Calls("OEM_AbortDoc"), 1);
    EXPECT_FALSE(job.End());
    EXPECT_EQ(Calls("OEM_AbortDoc"), 1) << "the abort is not repeated at the end";
    EXPECT_EQ(Calls("OEM_EndDoc"), 0);
    EXPECT_EQ(Output(), "");
    TP_SetAnswer("OEM_StartDoc", 1);
    NextJobPrints("after a refused document");
}

// The plug-in's document ends with the job; a job closed without its end has it aborted.
TEST_F(SplJobTest, PlugInDocumentEndsOrIsAborted)
{
    {
        SplJob job(this, Defaults());
        ASSERT_TRUE(job.Print(1));
        EXPECT_EQ(Calls("OEM_EndDoc"), 1);
        EXPECT_EQ(Calls("OEM_AbortDoc"), 0);
    }
    {
        SplJob job(this, Defaults());
        ASSERT_TRUE(job.Start() && job.Page());
        EXPECT_EQ(mod_.abort(job.Handle()), job.Handle());
        EXPECT_EQ(Calls("OEM_AbortDoc"), 1);
        EXPECT_FALSE(mod_.startPage(job.Handle())) << "an aborted job prints no more";
        EXPECT_FALSE(job.End());
    }
    {
        SplJob job(this, Defaults());
        ASSERT_TRUE(job.Start() && job.Page());
        // Closed without an end: the plug-in's document is aborted and its module released.
    }
    EXPECT_EQ(Calls("OEM_AbortDoc"), 2);
}

// The plug-in's device write takes only the settings of a live job, and writes where the
// job's bytes go.
TEST_F(SplJobTest, PDLDeviceWrite)
{
    SplJob job(this, Defaults());
    ASSERT_TRUE(job.Start() && job.Page());
    // The page header hook is given the settings copy, which stays until the next record 1.
    ASSERT_TRUE(mod_.startPage(job.Handle()));
    TP_CALL c;
    ASSERT_TRUE(LastCall("OEM_PDLCustPageHeader", &c));
    PrivateDevmode *pdm = (PrivateDevmode *)(UINT_PTR)c.adwArg[2];
    ClearOutput();
    EXPECT_TRUE(mod_.devWrite(pdm, "@PJL X\n", 7));
    EXPECT_EQ(Output(), "@PJL X\n");
    EXPECT_FALSE(mod_.devWrite(pdm, nullptr, 3));
    EXPECT_FALSE(mod_.devWrite(pdm, "abc", 0));
    EXPECT_FALSE(mod_.devWrite(pdm, "abc", -1));
    std::vector<BYTE> foreign = Defaults().dm;
    EXPECT_FALSE(mod_.devWrite(nullptr, "abc", 3));
    EXPECT_FALSE(mod_.devWrite(DmView(foreign), "abc", 3)) << "no device record";
    DmView(foreign)->pDevice = pdm->pDevice;
    EXPECT_FALSE(mod_.devWrite(DmView(foreign), "abc", 3)) << "the job's record, but other settings";
    DmView(foreign)->pDevice = (void *)(UINT_PTR)0x1000;
    EXPECT_FALSE(mod_.devWrite(DmView(foreign), "abc", 3)) << "not a device record";
    EXPECT_EQ(Output(), "");
    ASSERT_TRUE(job.DevInfo() && job.Settings());
    job.Pdev().cPagesSent = 2;
    ASSERT_TRUE(job.DevInfo() && job.Settings() && mod_.endPage(job.Handle()) && job.End());
}

// A printer write that fails, or writes short, ends the job: every later write fails, also
// after a record 1, and page records report the failure to the sender.
TEST_F(SplJobTest, WriteFailureIsSticky)
{
    SplSettings s = Defaults();
    SplJob job(this, s);
    ASSERT_TRUE(job.Start() && job.Page());
    std::string before = Output();
    PLAT_SetWritePrinterFault(PLAT_WRITE_FAIL, 0);
    EXPECT_FALSE(mod_.startPage(job.Handle()));
    PLAT_SetWritePrinterFault(PLAT_WRITE_NORMAL, 0);
    EXPECT_FALSE(job.DevInfo()) << "a record 1 does not clear the failure";
    EXPECT_FALSE(job.Record(SPLREC_PDL, "\xC0\x01\xF8\x4B\x7A", 5));
    EXPECT_FALSE(mod_.endPage(job.Handle()));
    EXPECT_FALSE(mod_.endDoc(job.Handle()));
    EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
    EXPECT_FALSE(job.End());
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(Calls("OEM_AbortDoc"), 1);
    NextJobPrints("after a failed write");
}

// A write fault at every byte of a job, failing or writing short: the job stops there, says
// so, leaves nothing behind, and the next job prints.
TEST_F(SplJobTest, WriteFaultAtEveryByte)
{
    SplSettings s = Routed();
    const std::string ref = Reference(s, 2);
    ASSERT_GT(ref.size(), 200u);
    for (PLAT_WRITEFAULT mode : {PLAT_WRITE_FAIL, PLAT_WRITE_SHORT}) {
        for (DWORD k = 0; k < ref.size(); k++) {
            SplJob job(this, s);
            PLAT_SetWritePrinterFault(mode, k);
            bool ok = job.Print(2);
            PLAT_SetWritePrinterFault(PLAT_WRITE_NORMAL, 0);
            const std::string out = Output();
            ASSERT_FALSE(ok) << "mode " << mode << ", byte " << k << ": a failed job reported success";
            // A failing write writes nothing of itself; a short one writes up to the fault.
            if (mode == PLAT_WRITE_SHORT) {
                ASSERT_EQ(out, ref.substr(0, k)) << "byte " << k;
            } else {
                ASSERT_LE(out.size(), k) << "byte " << k;
                ASSERT_EQ(out, ref.substr(0, out.size())) << "byte " << k;
            }
        }
    }
    NextJobPrints("after the sweep");
}

// Every global allocation of a job failing in turn: the job either prints whole or says it
// failed; nothing leaks (the fixture checks), and the next job prints.
TEST_F(SplJobTest, AllocationFailureSweep)
{
    SplSettings s = Routed();
    Reference(s, 2);
    AllocSweep sweep;
    while (sweep.Next()) {
        SplJob job(this, s);
        bool ok = sweep.Run([&] { return job.Print(2); });
        std::string out = Output();
        // A job that says it printed printed whole: both pages on sides of their own. (What
        // the plug-in adds may be missing, and the test's own layout, as the graphics
        // module's, may have failed and asked for no reordering.)
        if (ok) {
            std::vector<std::string> ev = PageEvents(Read(out));
            std::sort(ev.begin(), ev.end());
            EXPECT_EQ(ev, (std::vector<std::string>{"BeginPage dst=2 simplex size=0", "BeginPage src=1 dst=2 simplex size=0",
                                                    "EndPage 1", "EndPage 1", "page 1", "page 2"}))
                << "allocation " << sweep.K();
        }
    }
    EXPECT_GE(sweep.Allocations(), 8);
    NextJobPrints("after the sweep");
}

// A failing file write while a job is recorded for reordering ends the job with the error,
// or (when it is not the recording's) leaves it whole.
TEST_F(SplJobTest, FileWriteFailuresWhileRecording)
{
    const std::string ref = Reference(Routed(), 2);
    int failed = 0;
    for (LONG k = 1; k <= 40; k++) {
        SplJob job(this, Routed());
        PLAT_FailWrite(k);
        bool ok = job.Print(2);
        PLAT_FailWrite(0);
        std::string out = Output();
        if (ok) {
            EXPECT_EQ(out, ref) << "write " << k;
        } else {
            EXPECT_EQ(job.EndError(), ERROR_DISK_FULL) << "write " << k;
            failed++;
        }
    }
    EXPECT_GT(failed, 0) << "the recording's writes were reached";
    NextJobPrints("after the recording's failures");
}

// A failing file write anywhere else (the stored configuration, the log) never breaks a job.
TEST_F(SplJobTest, FileWriteFailures)
{
    const std::string ref = Reference(Defaults(), 1);
    for (LONG k = 1; k <= 12; k++) {
        SplJob job(this, Defaults());
        PLAT_FailWrite(k);
        bool ok = job.Print(1);
        PLAT_FailWrite(0);
        EXPECT_TRUE(ok) << "write " << k;
        EXPECT_EQ(Output(), ref) << "write " << k;
    }
}

}  // namespace
