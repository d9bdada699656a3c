// 'ktqprint caps': every device capability of an installed sample printer as an application
// asks for it, for the printer's defaults and for a job's settings; with --query the spooler's
// check of the job's settings and its code. And a reinstallation over a printer, which runs the
// driver's upgrade: stored defaults of another driver version are rebuilt, this version's kept.
#include "host/ktqprintsetup.h"
#include "platform/kernel/platform.h"
#include "platform/spooler/plat_spool.h"
#include "settings/devmode.h"
#include "tests/support/child.h"
#include "tests/support/dmbuild.h"
#include "tests/support/hostfile.h"
#include "tests/support/printer.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One answer of 'ktqprint caps': the capability's number, its answer and its list's lines.
struct Answer {
    int id = 0;
    std::string value;
    // Indented lines that followed the header line, in printed order and without their four
    // leading spaces. Empty when the capability has a plain value.
    std::vector<std::string> entries;
};

// The answers by name ("capability 19" for an unnamed one).
std::map<std::string, Answer> Parse(const std::string &out)
{
    // The output is read as header lines, each followed by its indented list. The name in last
    // carries over from one line to the next, so list lines land on the header above them.
    std::map<std::string, Answer> m;
    std::istringstream in(out);
    std::string line, last;
    while (std::getline(in, line)) {
        // Four leading spaces mark a list line. One that comes before the first header has no
        // owner and is dropped.
        if (line.compare(0, 4, "    ") == 0) {
            if (!last.empty())
                m[last].entries.push_back(line.substr(4));
            continue;
        }
        std::istringstream l(line);
        Answer a;
        std::string name;
        // A header needs a name and a number. Other lines are skipped and leave last as it was.
        if (!(l >> name >> a.id))
            continue;
        std::getline(l >> std::ws, a.value);
        // Unnamed capabilities share the word "capability", so the number joins the key.
        // "capability 19 -1 (not reported)" is kept under "capability 19" with the value "-1 (not
        // reported)"; without the number, 19 and 34 would overwrite each other.
        last = name == "capability" ? name + " " + std::to_string(a.id) : name;
        m[last] = a;
    }
    return m;
}

// Each test gets its own temporary machine with both sample printers installed. The tests reach it
// through child runs of ktqprint, and the upgrade test also opens it in this process.
class KtqprintCaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = folder_.Path();
        machine_ = dir_ + "/machine";
        // A failed assertion here ends SetUp, and the test body then doesn't run, so tests can
        // count on both printers being there.
        for (const char *model : {"hollis24", "hollis24c"}) {
            ChildResult r = Install(model);
            ASSERT_EQ(r.status, 0) << r.err;
        }
    }
    // The model picks the description, the output name and the printer name: "hollis24" becomes
    // "Hollis", and another model becomes "Hollis C". A second call with the same model installs
    // over the existing printer, which the upgrade test relies on.
    ChildResult Install(const std::string &model)
    {
        return Run({"install", "--machine", machine_, "--name", model == "hollis24" ? "Hollis" : "Hollis C",
                    KTQ_EXAMPLES_DIR "/" + model + ".pdd", dir_ + "/" + model + ".out"});
    }
    ChildResult Run(const std::vector<std::string> &args)
    {
        return RunChild(KTQ_KTQPRINT, args, {{}, {"KTQ_MACHINE"}, dir_});
    }
    std::map<std::string, Answer> Caps(const std::string &printer, const std::vector<std::string> &more = {})
    {
        std::vector<std::string> args{"caps", "--machine", machine_, "--name", printer};
        args.insert(args.end(), more.begin(), more.end());
        ChildResult r = Run(args);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void.
        // Runs that should fail go through Run instead, where the test checks the status itself.
        EXPECT_EQ(r.status, 0) << r.err;
        return Parse(r.out);
    }

    HostTempFolder folder_{"ktqprintcaps"};
    std::string dir_, machine_;
};

TEST_F(KtqprintCaps, EveryCapabilityIsAnswered)
{
    std::map<std::string, Answer> mono = Caps("Hollis"), colour = Caps("Hollis C");
    // Checked before the lookups below, since operator[] adds an empty answer for a name that
    // isn't there and would change the count.
    ASSERT_EQ(mono.size(), 34u) << "capabilities 1 to 34";
    const struct {
        const char *name;
        int id;
        std::string mono, colour;
    } rows[] = {
        {"DC_PAPERSIZE", 3, "14 entries", "14 entries"},
        {"DC_MINEXTENT", 4, "984 x 1905 (0.1 mm, width x length)", "984 x 1905 (0.1 mm, width x length)"},
        {"DC_EXTRA", 9, "500", "500"},
        {"DC_ENUMRESOLUTIONS", 13, "3 entries", "2 entries"},
        {"DC_FILEDEPENDENCIES", 14, "0 entries", "0 entries"},
        {"DC_ORIENTATION", 17, "90", "90"},
        {"DC_COPIES", 18, "9999", "9999"},
        {"capability 19", 19, "-1 (not reported)", "-1 (not reported)"},
        {"DC_PRINTRATE", 26, "24", "22"},
        {"DC_COLORDEVICE", 32, "0", "1"},
        {"DC_NUP", 33, "6 entries", "6 entries"},
        {"capability 34", 34, "-1 (not reported)", "-1 (not reported)"},
    };
    // A name absent from the output gives number 0 and an empty value, which match no row, so the
    // row fails under its own name.
    for (const auto &r : rows) {
        EXPECT_EQ(mono[r.name].id, r.id) << r.name;
        EXPECT_EQ(mono[r.name].value, r.mono) << r.name;
        EXPECT_EQ(colour[r.name].value, r.colour) << r.name;
    }
    // Stops the test before entries[0] is read from an empty list. Letter is 8.5 x 11 inches; at
    // 254 tenths of a millimetre to the inch that makes 2159 x 2794.
    ASSERT_EQ(mono["DC_PAPERSIZE"].entries.size(), 14u);
    EXPECT_EQ(mono["DC_PAPERSIZE"].entries[0], "2159 x 2794 (0.1 mm)") << "Letter";
    EXPECT_EQ(mono["DC_PAPERNAMES"].entries[0], "\"Letter 8.5 x 11 in\"");
    EXPECT_EQ(mono["DC_BINNAMES"].entries.size(), 4u);
    EXPECT_EQ(colour["DC_ENUMRESOLUTIONS"].entries, (std::vector<std::string>{"600 x 600 dpi", "600 x 1200 dpi"}));
    // The header counts six entries, but they are printed together on one line, so the parsed list
    // holds a single string.
    EXPECT_EQ(mono["DC_NUP"].entries, (std::vector<std::string>{"1, 2, 4, 6, 9, 16"}));
    EXPECT_EQ(mono["DC_FIELDS"].value.compare(0, 2, "0x"), 0);
}

TEST_F(KtqprintCaps, AJobsSettingsAreAskedAbout)
{
    EXPECT_EQ(Caps("Hollis")["DC_COLLATE"].value, "1");
    // The same question with one setting changed for the job: the answer must follow the job's
    // settings and not the printer's defaults, which the line above shows to be 1.
    EXPECT_EQ(Caps("Hollis", {"--set", "Collate=0"})["DC_COLLATE"].value, "0");
    ChildResult r = Run({"caps", "--machine", machine_, "--name", "Hollis", "--set", "Bogus=1"});
    EXPECT_EQ(r.status, 2) << "a setting it does not know";
    EXPECT_NE(r.err.find("no setting named Bogus"), std::string::npos) << r.err;
    // A printer that can't be found ends with status 1, while a mistake in the arguments ends with
    // status 2.
    r = Run({"caps", "--machine", machine_, "--name", "Nobody"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\"Nobody\""), std::string::npos) << r.err;
    EXPECT_EQ(Run({"caps", "--machine", machine_, "file"}).status, 2) << "caps takes no file";
}

TEST_F(KtqprintCaps, TheQuerySaysWhetherTheJobPasses)
{
    // The last two rows sit on either side of the limit that DC_COPIES reports: 9999 passes and
    // 10000 fails.
    const struct {
        const char *name;
        const char *printer;
        std::vector<std::string> sets;
        std::string says;
    } rows[] = {
        {"the printer's settings", "Hollis C", {}, "the job's settings pass the printer's check\n"},
        {"the monochrome printer's settings", "Hollis", {}, "the job's settings pass the printer's check\n"},
        {"9999 copies", "Hollis C", {"--set", "Copies=9999"}, "the job's settings pass the printer's check\n"},
        {"10000 copies", "Hollis C", {"--set", "Copies=10000"},
         "the job's settings fail the printer's check: code 19005\n"},
    };
    for (const auto &r : rows) {
        std::vector<std::string> args{"caps", "--query", "--machine", machine_, "--name", r.printer};
        args.insert(args.end(), r.sets.begin(), r.sets.end());
        ChildResult c = Run(args);
        // The status is 0 for failing settings too. The verdict is in the output, and the whole
        // output is compared, so nothing else may be printed with --query.
        EXPECT_EQ(c.status, 0) << r.name << ": " << c.err;
        EXPECT_EQ(c.out, r.says) << r.name;
    }
}

TEST_F(KtqprintCaps, InstallingAgainUpgradesThePrintersDefaults)
{
    std::string why;
    // Points this process at the machine the child runs use, so that StoredDevmode and
    // StoreDevmode work on the same printer as Install.
    ASSERT_TRUE(KTQP_UseMachine(machine_, &why)) << why;
    std::vector<BYTE> dm = StoredDevmode(u"Hollis");
    ASSERT_EQ(dm.size(), 720u);
    // Settings of this driver version, changed and sound: the upgrade keeps them.
    DmView(dm)->dmPublic.dmCopies = 7;
    // The copies were changed after the checksums were taken, so these are computed again;
    // otherwise the stored settings would not count as sound.
    DmSetChkSums(dm);
    ASSERT_TRUE(StoreDevmode(u"Hollis", dm));
    ChildResult r = Install("hollis24");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<BYTE> now = StoredDevmode(u"Hollis");
    ASSERT_EQ(now.size(), 720u);
    EXPECT_EQ(DmView(now)->dmPublic.dmCopies, 7) << "kept";

    // Another driver version's: rebuilt.
    DmView(dm)->dmPublic.dmDriverVersion = 0x0410;
    // The version is now the one difference from the settings kept above: the checksums match
    // again and copies is still 7. Copies going back to 1 therefore shows a rebuild.
    DmSetChkSums(dm);
    ASSERT_TRUE(StoreDevmode(u"Hollis", dm));
    r = Install("hollis24");
    ASSERT_EQ(r.status, 0) << r.err;
    now = StoredDevmode(u"Hollis");
    ASSERT_EQ(now.size(), 720u);
    EXPECT_EQ(DmView(now)->dmPublic.dmDriverVersion, 0x051F);
    EXPECT_EQ(DmView(now)->dmPublic.dmCopies, 1) << "the defaults again";
    // The rebuilt settings must carry checksums that fit their own bytes, as the test's own
    // changes did.
    EXPECT_EQ(DmStoredChkSums(now), DmComputeChkSums(now));
}

}  // namespace
