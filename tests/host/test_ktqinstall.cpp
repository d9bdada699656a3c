// ktqprint's installation in this process, where the platform's disk switches reach every
// write it makes: a full disk at any of them leaves the machine as it was, and a description
// of one 2 GB line is read in little memory.
#include "host/ktqprintsetup.h"
#include "platform/kernel/plat_file.h"
#include "platform/kernel/plat_path.h"
#include "platform/kernel/plat_test.h"
#include "tests/host/machinesnap.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// A snapshot with what follows the clock and the process set to 0 in the spooler's state: the
// times the driver records in the printer's data ("BDD_Time", when the compiled configuration
// was stored, and "PDD_Time", the description file's time), and the run-time section of the
// stored default DEVMODE (its handles and addresses, 604 to 671), which are meaningless outside
// the process that stored them. Two installations at different times differ only there.
std::map<std::string, std::string> WithoutRunTime(std::map<std::string, std::string> snap)
{
    auto it = snap.find("/spooler/state.dat");
    if (it == snap.end())
        return snap;
    std::string &state = it->second;
    auto wide = [](const std::string &s) {
        std::string w;
        for (char c : s)
            w += std::string(1, c) + '\0';
        return w;
    };
    for (const char *name : {"BDD_Time", "PDD_Time"}) {
        // The name, then the value's type and size (4 bytes each), then its 4 bytes.
        const std::string w = wide(name);
        for (size_t at = state.find(w); at != std::string::npos; at = state.find(w, at + 1))
            if (at + w.size() + 12 <= state.size())
                state.replace(at + w.size() + 8, 4, 4, '\0');
    }
    // The DEVMODE begins with the printer's name and its terminator.
    const std::string device = wide("Sweep") + std::string(2, '\0');
    for (size_t at = state.find(device); at != std::string::npos; at = state.find(device, at + 1))
        if (at + 672 <= state.size())
            state.replace(at + 604, 68, 68, '\0');
    return snap;
}

class KtqInstallTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir_ = folder_.Path();
        // Stand-ins for the graphics and spool-side modules (installing copies them, nothing
        // loads them) of two 64 KB chunks each, the interface module (which installing loads for
        // the printer's initialisation) with as many bytes after it, a description that
        // includes another, the model's plug-in, and the output file.
        ASSERT_EQ(mkdir((dir_ + "/modules").c_str(), 0777), 0);
        Modules('1');
        HostWrite(dir_ + "/model.pdd", HostRead(KTQ_FIXTURE_PDD) + "*Include: \"common.pdd\"\n");
        HostWrite(dir_ + "/common.pdd", "*PDD-KTV: 1.0 common\n*Throughput: 12\n");
        HostWrite(dir_ + "/model.DLL", HostRead(KTQ_FIXTURE_PLUGIN));
    }
    void TearDown() override
    {
        PLAT_FailWrite(0);
        PLAT_SetDiskFree(-1);
    }

    void Modules(char fill)
    {
        for (const char *m : {"KTQLGa3.DLL", "KTQLDSa3.DLL"})
            HostWrite(dir_ + "/modules/" + m, std::string(100000, fill) + m);
        HostWrite(dir_ + "/modules/KTQLIFa3.DLL", HostRead(KTQ_MODULE_DIR "/KTQLIFa3.DLL") + std::string(100000, fill));
    }
    KTQP_INSTALL Setup(const std::string &machine, const std::string &pdd = "")
    {
        KTQP_INSTALL in;
        in.machine = machine;
        in.printer = u"Sweep";
        in.modulesDir = dir_ + "/modules";
        in.pdd = pdd.empty() ? dir_ + "/model.pdd" : pdd;
        in.output = dir_ + "/sweep.out";
        return in;
    }
    void Copy(const std::string &from, const std::string &to)
    {
        ASSERT_EQ(system(("rm -rf '" + to + "' && cp -a '" + from + "' '" + to + "'").c_str()), 0);
    }

    HostTempFolder folder_{"ktqinstall"};
    std::string dir_;
};

// The k-th write of an installation fails as on a full disk, for every k: the installation
// says "disk full" and names the file, and the machine is as it was; once k passes the last
// write the printer is installed whole. Both for a new machine and for a reinstallation that
// brings new modules over working ones.
TEST_F(KtqInstallTest, AFullDiskAtEveryWriteLeavesTheMachineAsItWas)
{
    for (const char *scenario : {"a new machine", "a reinstallation"}) {
        const std::string base = dir_ + "/base", work = dir_ + "/work", whole = dir_ + "/whole";
        (void)!system(("rm -rf '" + base + "'").c_str());
        Modules('1');
        std::string msg;
        if (scenario[0] == 'a' && scenario[2] == 'n') {
            ASSERT_TRUE(PLAT_MachineCreate(base.c_str()));
        } else {
            KTQP_INSTALL first = Setup(base);
            ASSERT_TRUE(KTQP_Install(&first, &msg)) << msg;
            Modules('2');
        }
        const std::map<std::string, std::string> before = Snapshot(base);
        Copy(base, whole);
        KTQP_INSTALL in = Setup(whole);
        ASSERT_TRUE(KTQP_Install(&in, &msg)) << scenario << ": " << msg;
        const std::map<std::string, std::string> installed = Snapshot(whole);
        ASSERT_NE(Difference(before, installed), "") << scenario;

        LONG k = 1;
        for (; k < 1000; k++) {
            Copy(base, work);
            in = Setup(work);
            PLAT_FailWrite(k);
            BOOL ok = KTQP_Install(&in, &msg);
            PLAT_FailWrite(0);
            if (ok) {
                EXPECT_EQ(Difference(WithoutRunTime(installed), WithoutRunTime(Snapshot(work))), "")
                    << scenario << ", write " << k;
                break;
            }
            EXPECT_NE(msg.find(": disk full (error 112)"), std::string::npos) << scenario << ", write " << k << ": " << msg;
            EXPECT_NE(msg.find("cannot write "), std::string::npos) << scenario << ", write " << k << ": " << msg;
            EXPECT_NE(msg.find(" " + work + "/"), std::string::npos) << scenario << ", write " << k << ": names the file";
            EXPECT_EQ(Difference(before, Snapshot(work)), "") << scenario << ", write " << k << ": " << msg;
        }
        EXPECT_GT(k, 40) << scenario << ": the fonts, modules, descriptions, record, spooler state and "
                                        "the printer's initialisation";
        EXPECT_LT(k, 1000) << scenario;
    }
}

// A full disk by size: a disk one byte too small for the installation, or smaller, gets
// none of it; a disk just large enough gets all of it.
TEST_F(KtqInstallTest, ASmallDiskGetsNoneOfTheInstallation)
{
    const std::string base = dir_ + "/base", work = dir_ + "/work";
    ASSERT_TRUE(PLAT_MachineCreate(base.c_str()));
    const std::map<std::string, std::string> before = Snapshot(base);
    const LONGLONG kBig = 1LL << 40;
    Copy(base, work);
    KTQP_INSTALL in = Setup(work);
    std::string msg;
    PLAT_SetDiskFree(kBig);
    ASSERT_TRUE(KTQP_Install(&in, &msg)) << msg;
    ULARGE_INTEGER left;
    ASSERT_TRUE(GetDiskFreeSpaceExW(u"C:\\", &left, nullptr, nullptr));
    PLAT_SetDiskFree(-1);
    const LONGLONG used = kBig - (LONGLONG)left.QuadPart;
    ASSERT_GT(used, 2000000) << "the fonts alone take 2 MB";
    for (LONGLONG cb : {0LL, 1000LL, used / 2, used - 1, used}) {
        Copy(base, work);
        in = Setup(work);
        PLAT_SetDiskFree(cb);
        BOOL ok = KTQP_Install(&in, &msg);
        PLAT_SetDiskFree(-1);
        EXPECT_EQ(ok, cb == used) << cb << ": " << msg;
        if (!ok) {
            EXPECT_NE(msg.find(": disk full (error 112)"), std::string::npos) << cb << ": " << msg;
            EXPECT_EQ(Difference(before, Snapshot(work)), "") << cb << ": " << msg;
        }
    }
}

// A description of one line of 2 GB (a header, then nothing but NUL bytes, which the file
// system keeps sparse): the reader's line limit bounds what installing it reads into memory
// (measured in a child process), and the copy then meets a small disk.
TEST_F(KtqInstallTest, AOneLineDescriptionOf2GBIsReadWithTheReadersLineLimit)
{
    const std::string pdd = dir_ + "/huge.pdd";
    int fd = open(pdd.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ASSERT_GE(fd, 0);
    const char head[] = "*PDD-KTV: 1.0 one long line";
    ASSERT_EQ(write(fd, head, sizeof head - 1), (ssize_t)(sizeof head - 1));
    ASSERT_EQ(ftruncate(fd, (off_t)2 << 30), 0);
    close(fd);
    const std::string said = dir_ + "/said.txt";
    // The installation stops at the description, before anything loads the interface module:
    // a stand-in as small as the others keeps the files before the description on the disk.
    HostWrite(dir_ + "/modules/KTQLIFa3.DLL", std::string(100000, '1') + "KTQLIFa3.DLL");
    pid_t pid = fork();
    if (pid == 0) {
        KTQP_INSTALL in = Setup(dir_ + "/machine", pdd);
        std::string msg;
        PLAT_SetDiskFree(4 << 20);
        BOOL ok = KTQP_Install(&in, &msg);
        HostWrite(said, msg);
        _exit(ok ? 0 : 1);
    }
    int st = 0;
    struct rusage use;
    ASSERT_EQ(wait4(pid, &st, 0, &use), pid);
    ASSERT_TRUE(WIFEXITED(st)) << "the installation died";
    EXPECT_LT(use.ru_maxrss, 512L << 10) << "kilobytes the installation held at most";
    EXPECT_EQ(WEXITSTATUS(st), 1);
    std::string msg = HostRead(said);
    EXPECT_NE(msg.find("cannot write " + dir_ + "/machine/c/WINDOWS/system32/spool/drivers/w32x86/3/huge.pdd: disk full"),
              std::string::npos)
        << msg;
}

} // namespace
