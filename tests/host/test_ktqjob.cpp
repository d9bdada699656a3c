// A job's settings, as ktqprint starts each job: the interface module's merge of the
// application's DEVMODE (none, one of an older size, one with changed public fields, a saved
// one of this model) into the printer's defaults, as the test graphics module was enabled with
// it. The installation and the job run in this process.
#include "host/ktqprintjob.h"
#include "host/ktqprintset.h"
#include "host/ktqprintsetup.h"
#include "platform/kernel/platform.h"
#include "platform/spooler/plat_spool.h"
#include "platform/spooler/plat_spooltest.h"
#include "settings/devmode.h"
#include "tests/support/dmbuild.h"
#include "tests/support/hostfile.h"

#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char16_t kPrinter[] = u"Hollis";

class KtqJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = folder_.Path();
        KTQP_INSTALL in;
        in.machine = dir_ + "/machine";
        in.printer = kPrinter;
        in.modulesDir = KTQ_MODULE_DIR;
        in.driver = KTQ_SPOOLGD_PATH;
        in.pdd = KTQ_EXAMPLES_DIR "/hollis24.pdd";
        in.output = dir_ + "/job.out";
        std::string msg;
        ASSERT_TRUE(KTQP_Install(&in, &msg)) << msg;
        stored_ = Stored();
        ASSERT_GE(stored_.size(), 688u);
    }

    // The printer's default DEVMODE as the spooler keeps it.
    std::vector<BYTE> Stored()
    {
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(kPrinter, &h, nullptr));
        DWORD needed = 0;
        GetPrinterW(h, 2, nullptr, 0, &needed);
        std::vector<BYTE> buf(needed ? needed : 1);
        std::vector<BYTE> dm;
        if (needed && GetPrinterW(h, 2, buf.data(), needed, &needed)) {
            const DEVMODEW *p = ((const PRINTER_INFO_2W *)buf.data())->pDevMode;
            if (p)
                dm.assign((const BYTE *)p, (const BYTE *)p + p->dmSize + p->dmDriverExtra);
        }
        ClosePrinter(h);
        return dm;
    }

    // Prints a page with the application's DEVMODE (none when empty); the settings the
    // graphics module was enabled with.
    std::vector<BYTE> Job(const std::vector<BYTE> &app)
    {
        KTQP_PRINT p;
        p.machine = dir_ + "/machine";
        p.printer = kPrinter;
        p.cPages = 1;
        p.pTrace = nullptr;
        p.pDevmode = app.empty() ? nullptr : &app;
        std::string msg;
        EXPECT_TRUE(KTQP_Print(&p, &msg)) << msg;
        std::istringstream in(HostRead(dir_ + "/job.out"));
        std::vector<BYTE> v;
        for (std::string line; std::getline(in, line);)
            if (line.compare(0, 9, "settings ") == 0)
                for (size_t i = 9; i + 1 < line.size(); i += 2)
                    v.push_back((BYTE)std::stoul(line.substr(i, 2), nullptr, 16));
        return v;
    }

    HostTempFolder folder_{"ktqjob"};
    std::string dir_;
    std::vector<BYTE> stored_;
};

TEST_F(KtqJobTest, EachJobStartsFromTheInterfaceModulesMerge)
{
    const PrivateDevmode *s = (const PrivateDevmode *)stored_.data();
    struct Row {
        const char *name;
        std::function<std::vector<BYTE>()> app;
        std::function<void(const PrivateDevmode &)> check;
    } rows[] = {
        {"none: the printer's defaults", [] { return std::vector<BYTE>(); },
         [&](const PrivateDevmode &j) {
             EXPECT_EQ(memcmp(&j, s, 220), 0) << "the public part";
             EXPECT_EQ(memcmp((const BYTE *)&j + 220, (const BYTE *)s + 220, 300), 0) << "private header and section 0";
         }},
        {"an older size: nothing of it",
         [] {
             std::vector<BYTE> v(212, 0);
             DEVMODEW *d = (DEVMODEW *)v.data();
             d->dmSpecVersion = 0x400;
             d->dmSize = 212;
             d->dmFields = DM_ORIENTATION | DM_COPIES;
             d->dmOrientation = 2;
             d->dmCopies = 5;
             return v;
         },
         [&](const PrivateDevmode &j) {
             EXPECT_EQ(j.dmPublic.dmOrientation, 1);
             EXPECT_EQ(j.dmPublic.dmCopies, 1);
             EXPECT_EQ(j.dmPublic.dmSize, 220);
         }},
        {"changed public fields, each by its rule",
         [] {
             std::vector<BYTE> v(220, 0);
             DEVMODEW *d = (DEVMODEW *)v.data();
             d->dmSpecVersion = DM_SPECVERSION;
             d->dmSize = 220;
             d->dmFields = DM_ORIENTATION | DM_COPIES | DM_DUPLEX | DM_PAPERSIZE | DM_DEFAULTSOURCE | DM_SCALE;
             d->dmOrientation = 2;
             d->dmCopies = 0;
             d->dmDuplex = 7;
             d->dmPaperSize = 1;
             d->dmDefaultSource = 4;
             d->dmScale = 50;
             return v;
         },
         [&](const PrivateDevmode &j) {
             EXPECT_EQ(j.dmPublic.dmOrientation, 2);
             EXPECT_EQ(j.dmPublic.dmCopies, 1);
             EXPECT_EQ(j.dmPublic.dmDuplex, 1);
             EXPECT_EQ(j.dmPublic.dmPaperSize, 1) << "Letter";
             EXPECT_EQ(j.iPaper, 0) << "Letter's index";
             EXPECT_EQ(j.dmPublic.dmDefaultSource, 4) << "the manual feed slot";
             EXPECT_EQ(j.iTray, 1);
             EXPECT_EQ(j.dmPublic.dmScale, 100) << "the defaults carry no scale";
         }},
        {"a saved DEVMODE of this model: its private sections too",
         [&] {
             std::vector<BYTE> v = stored_;
             PrivateDevmode *d = (PrivateDevmode *)v.data();
             d->wZoom = 50;
             d->dmPublic.dmCopies = 3;
             DmSetChkSums(v);
             return v;
         },
         [&](const PrivateDevmode &j) {
             EXPECT_EQ(j.wZoom, 50);
             EXPECT_EQ(j.dmPublic.dmCopies, 3);
         }},
    };
    for (const Row &r : rows) {
        std::vector<BYTE> job = Job(r.app());
        ASSERT_EQ(job.size(), stored_.size()) << r.name;
        const PrivateDevmode &j = *(const PrivateDevmode *)job.data();
        EXPECT_EQ(j.wCustDataOffset, 688) << r.name;
        EXPECT_STREQ(j.szModelName, "KTV Hollis 24") << r.name;
        EXPECT_EQ(DmStoredChkSums(job), DmComputeChkSums(job)) << r.name << ": its checksums";
        SCOPED_TRACE(r.name);
        r.check(j);
    }
}

// A booklet reaches the printer only at the end of the document, when the spool-side module
// writes the recorded pages in their new order. When that write fails the job did not print:
// ktqprint says where it stopped and the output file keeps the last job that printed.
TEST_F(KtqJobTest, ABookletWhoseEndCannotBeWrittenIsNotPrinted)
{
    const std::u16string printer = u"Booklet";
    const std::string out = dir_ + "/booklet.out";
    KTQP_INSTALL in;
    in.machine = dir_ + "/machine";
    in.printer = printer;
    in.modulesDir = KTQ_MODULE_DIR;
    in.pdd = KTQ_EXAMPLES_DIR "/hollis24.pdd";
    in.output = out;
    std::string msg;
    ASSERT_TRUE(KTQP_Install(&in, &msg)) << msg;
    std::vector<BYTE> dm;
    ASSERT_EQ(KTQP_JobSettings(in.machine, printer, {"BookletMode=1"}, &dm, &msg), KTQP_SET_DONE) << msg;
    KTQP_PRINT p;
    p.machine = in.machine;
    p.printer = printer;
    p.cPages = 3;
    p.pTrace = nullptr;
    p.pDevmode = &dm;
    ASSERT_TRUE(KTQP_Print(&p, &msg)) << msg;
    const std::string job = HostRead(out);
    ASSERT_FALSE(job.empty());

    PLAT_SetWritePrinterFault(PLAT_WRITE_FAIL, 0);
    const BOOL printed = KTQP_Print(&p, &msg);
    PLAT_SetWritePrinterFault(PLAT_WRITE_NORMAL, 0);
    EXPECT_FALSE(printed);
    const std::string lead = "printing on \"Booklet\" stopped in KTQLGa3.DLL: DrvEndDoc failed";
    EXPECT_EQ(msg.compare(0, lead.size(), lead), 0) << msg;
    EXPECT_NE(msg.find("(error 29)"), std::string::npos) << "the spooler's write fault: " << msg;
    EXPECT_EQ(HostRead(out), job) << "the last job that printed";
}

}  // namespace
