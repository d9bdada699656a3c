// Settings by name: 'ktqprint settings' lists every setting of the sample printer with its
// legal values, every one of them set from 'ktqprint print' reaches the graphics module
// (read back through the interface module's keyword interface), and a bad name, value or
// assignment is a usage error that names the setting and leaves the settings byte for byte as
// they were.
#include "host/ktqprintset.h"
#include "host/ktqprintsetup.h"
#include "platform/kernel/platform.h"
#include "settings/ddiexport.h"
#include "settings/devmode.h"
#include "settings/envchk.h"
#include "tests/support/child.h"
#include "tests/support/hostfile.h"
#include "tests/support/modproc.h"
#include "tests/support/printer.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <stdlib.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

typedef LONG(WINAPI *PFN_OEMGetConfig)(PrivateDevmode *, DWORD);

const std::u16string kPrinter = u"Hollis";

struct Listed {
    std::string name;
    LONG kw;
    LONG value;
    std::string legal;
};

// The lines of 'ktqprint settings': name, keyword number, value, legal values.
std::vector<Listed> ParseList(const std::string &text)
{
    std::vector<Listed> v;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        Listed s;
        l >> s.name >> s.kw >> s.value;
        std::getline(l >> std::ws, s.legal);
        v.push_back(s);
    }
    return v;
}

// A value the legal values allow: the largest number before a list of names or a remark.
LONG LargestLegal(const std::string &legal)
{
    std::string head = legal.substr(0, legal.find_first_of(":("));
    LONG best = 0;
    bool any = false;
    for (size_t i = 0; i < head.size();) {
        if (isdigit((unsigned char)head[i]) || (head[i] == '-' && i + 1 < head.size() && isdigit((unsigned char)head[i + 1]))) {
            size_t n = 0;
            const long long v = std::stoll(head.substr(i), &n);
            if (!any || v > best)
                best = (LONG)v;
            any = true;
            i += n;
        } else {
            i++;
        }
    }
    return best;
}

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

class KtqprintSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = folder_.Path();
        machine_ = dir_ + "/machine";
        out_ = dir_ + "/hollis.out";
        ChildResult r = Run({"install", "--machine", machine_, "--name", "Hollis", "--driver", KTQ_SPOOLGD_PATH,
                             KTQ_EXAMPLES_DIR "/hollis24.pdd", out_});
        ASSERT_EQ(r.status, 0) << r.err;
    }

    // A printer of the sample model whose description states none of the trap settings, so
    // load balancing is off in its defaults.
    void InstallPlain()
    {
        std::string text;
        std::istringstream in(HostRead(KTQ_EXAMPLES_DIR "/hollis24.pdd"));
        for (std::string line; std::getline(in, line);)
            if (line.compare(0, 11, "*FillTraps:") && line.compare(0, 16, "*RasterRotation:") &&
                line.compare(0, 13, "*StrokeTraps:"))
                text += line + "\n";
        HostWrite(dir_ + "/plain.pdd", text);
        HostWrite(dir_ + "/hollis-common.pdd", HostRead(KTQ_EXAMPLES_DIR "/hollis-common.pdd"));
        HostWrite(dir_ + "/plain.DLL", HostRead(KTQ_MODULE_DIR "/hollis24.DLL"));
        ChildResult r = Run({"install", "--machine", machine_, "--name", "Plain", "--driver", KTQ_SPOOLGD_PATH,
                             dir_ + "/plain.pdd", out_});
        ASSERT_EQ(r.status, 0) << r.err;
    }

    ChildResult Run(const std::vector<std::string> &args)
    {
        return RunChild(KTQ_KTQPRINT, args, {{}, {"KTQ_MACHINE", "SPOOLGD_FAIL"}, dir_});
    }

    // The settings the graphics module was enabled with, from the test module's output.
    std::vector<BYTE> PrintedSettings()
    {
        std::istringstream in(HostRead(out_));
        std::vector<BYTE> v;
        for (std::string line; std::getline(in, line);)
            if (line.compare(0, 9, "settings ") == 0)
                for (size_t i = 9; i + 1 < line.size(); i += 2)
                    v.push_back((BYTE)std::stoul(line.substr(i, 2), nullptr, 16));
        return v;
    }

    HostTempFolder folder_{"ktqprintset"};
    std::string dir_, machine_, out_;
};

TEST_F(KtqprintSettings, TheListNamesEverySettingWithItsLegalValues)
{
    ChildResult r = Run({"settings", "--machine", machine_, "--name", "Hollis"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Listed> list = ParseList(r.out);
    std::map<std::string, Listed> byName;
    for (const Listed &s : list)
        byName[s.name] = s;
    EXPECT_EQ(byName.size(), list.size()) << "a name twice";
    // Every keyword with a setter, less the job status (never set), the reserved 191 to 198,
    // and 107 to 109 and 170, the same settings as 28 to 30 and 167.
    EXPECT_EQ(list.size(), 119u);
    EXPECT_EQ(byName["Copies"].kw, 21);
    EXPECT_EQ(byName["Copies"].legal, "1 to 32767");
    EXPECT_EQ(byName["PagesPerSheet"].legal, "1, 2, 4, 6, 8, 9 or 16");
    EXPECT_EQ(byName["Tray"].legal,
              "0 to 3: 0 Automatically Select, 1 Manual Feed Slot, 2 Tray 1 (250 sheets), 3 Tray 2 (500 sheets, optional)");
    EXPECT_EQ(byName["CustomPaperWidth"].legal, "2160 to 6120 (1/720 inch)");
    EXPECT_EQ(byName["FontMapping"].legal, "0, 1, 3");
    EXPECT_EQ(byName["ColourMap0"].kw, 173);
    EXPECT_EQ(byName["PrinterDither3"].kw, 179);
    EXPECT_EQ(byName["FillTraps"].legal, "0 off, 1 on") << "the description states its traps";
    EXPECT_EQ(byName["ColourCorrectionType0"].legal.compare(0, 5, "none:"), 0);
    for (const Listed &s : list)
        EXPECT_FALSE(s.legal.empty()) << s.name;

    // A description that states no traps: load balancing is off, so are they.
    InstallPlain();
    r = Run({"settings", "--machine", machine_, "--name", "Plain"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> plain;
    for (const Listed &s : ParseList(r.out))
        plain[s.name] = s.legal;
    EXPECT_EQ(plain["FillTraps"], "none: only while load balancing is on (it is off)");
}

// Every setting with a legal value, printed with the largest value it lists, and read back
// from what the graphics module was given.
TEST_F(KtqprintSettings, EverySettingRoundTripsThroughPrint)
{
    ChildResult r = Run({"settings", "--machine", machine_, "--name", "Hollis"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The rendering value by printer dither writes the byte that the rendering value does:
    // those go in a job of their own.
    std::vector<std::string> jobs[2];
    std::map<LONG, LONG> want[2];
    for (const Listed &s : ParseList(r.out)) {
        if (s.legal.compare(0, 5, "none:") == 0)
            continue;
        const int job = s.name.compare(0, 13, "PrinterDither") == 0 ? 1 : 0;
        const LONG v = LargestLegal(s.legal);
        jobs[job].push_back("--set");
        jobs[job].push_back(s.name + "=" + std::to_string(v));
        want[job][s.kw] = v;
    }
    for (int job = 0; job < 2; job++) {
        std::vector<std::string> args = {"print", "--machine", machine_, "--name", "Hollis", "--pages", "1"};
        args.insert(args.end(), jobs[job].begin(), jobs[job].end());
        r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<BYTE> dm = PrintedSettings();
        ASSERT_GE(dm.size(), (size_t)DM_CUSTDATA_OFFSET);
        PrivateDevmode *pdm = (PrivateDevmode *)dm.data();
        EXPECT_TRUE(ENV_ValidateChkSums(pdm)) << "the job's settings carry their checksums";

        // Read back through the interface module, with the printer's configuration attached.
        ASSERT_TRUE(PLAT_MachineCreate(machine_.c_str()));
        HANDLE h = nullptr;
        ASSERT_TRUE(OpenPrinterW(kPrinter.c_str(), &h, nullptr));
        HMODULE m = LoadLibraryW(PLAT_DRIVER_DIR u"\\3\\KTQLIFa3.DLL");
        ASSERT_NE(m, nullptr) << GetLastError();
        auto get = Proc<PFN_DDIGetDWord>(m, "DDIGetDWord");
        auto config = Proc<PFN_OEMGetConfig>(m, "_OEMGetConfig@8");
        ASSERT_TRUE(get && config);
        pdm->hPrinter = h;
        ASSERT_EQ(config(pdm, 0), 1);
        for (const auto &[kw, v] : want[job]) {
            // Hiding the resident fonts changes the configuration ktqprint had, not the settings.
            if (kw == 85)
                continue;
            // The job starts from the interface module's merge of these settings into the
            // printer's defaults, which takes neither the private header's halftone pattern size
            // nor public fields the defaults do not carry (the ICM fields of a monochrome model):
            // those are the defaults'.
            const std::map<LONG, LONG> kDefaults = {{23, 7}, {53, 0}, {54, 0}};
            auto d = kDefaults.find(kw);
            EXPECT_EQ(get(pdm, kw), d == kDefaults.end() ? v : d->second) << "keyword " << kw;
        }
        pdm->hCfg = nullptr;
        FreeLibrary(m);
        ClosePrinter(h);
    }
}

TEST_F(KtqprintSettings, BadSettingsAreUsageErrorsAndNothingIsPrinted)
{
    InstallPlain();
    HostWrite(out_, "an older job\n");
    const struct {
        const char *name;
        const char *set;
        const char *says;
        const char *printer = "Hollis";
    } cases[] = {
        {"unknown name", "NUp=4", "no setting named NUp"},
        {"value out of range", "Copies=0", "Copies=0: not a value Copies takes; it takes 1 to 32767"},
        {"16-bit value with high bits", "Copies=65538", "it takes 1 to 32767"},
        {"not a number", "Tray=upper", "Tray=upper: not a number; Tray takes 0 to 3: 0 Automatically Select"},
        {"past a list", "Paper=14", "Paper=14: not a value Paper takes; it takes 0 to 13: 0 Letter"},
        {"clamped custom size", "CustomPaperWidth=9999", "it takes 2160 to 6120"},
        {"a value that needs another setting", "FillTraps=1", "only while load balancing is on", "Plain"},
        {"no value", "Copies=", "not a number"},
        {"no name", "=3", "--set takes NAME=VALUE"},
        {"no assignment", "Copies", "--set takes NAME=VALUE"},
    };
    for (const auto &c : cases) {
        ChildResult r = Run({"print", "--machine", machine_, "--name", c.printer, "--set", "Copies=2", "--set", c.set});
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_TRUE(Has(r.err, c.says)) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(HostRead(out_), "an older job\n") << c.name << ": something was printed";
    }
    // Names in any letter case, values in hexadecimal.
    ChildResult r = Run({"print", "--machine", machine_, "--name", "Hollis", "--set", "copies=0x10"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<BYTE> dm = PrintedSettings();
    ASSERT_GE(dm.size(), (size_t)DM_CUSTDATA_OFFSET);
    EXPECT_EQ(((PrivateDevmode *)dm.data())->dmPublic.dmCopies, 16);
}

// In this process: a value refused leaves every byte of the settings as it was, whatever the
// setter stored of it on the way, and the message names the setting and its legal values.
TEST_F(KtqprintSettings, RefusedValuesLeaveTheSettingsAsTheyWere)
{
    std::string why;
    ASSERT_TRUE(KTQP_UseMachine(machine_, &why)) << why;
    KTQP_SETTINGS *s = nullptr;
    ASSERT_TRUE(KTQP_OpenSettings(kPrinter, &s, &why)) << why;
    ASSERT_EQ(KTQP_ApplySetting(s, "Orientation", "1", &why), KTQP_SET_DONE) << why;
    for (const Listed &l : ParseList(KTQP_ListSettings(s))) {
        // Past the largest legal value, or a value no setting takes.
        const bool none = l.legal.compare(0, 5, "none:") == 0;
        const bool any = Has(l.legal, "any number is kept") || Has(l.legal, "2147483647");
        const std::string bad = any ? "2147483648" : std::to_string(none ? 1 : (long long)LargestLegal(l.legal) + 1);
        const std::vector<BYTE> before = KTQP_SettingsBytes(s);
        EXPECT_EQ(KTQP_ApplySetting(s, l.name, bad, &why), KTQP_SET_USAGE) << l.name << "=" << bad;
        EXPECT_TRUE(Has(why, l.name + "=" + bad)) << why;
        EXPECT_TRUE(Has(why, l.legal)) << why;
        EXPECT_EQ(KTQP_SettingsBytes(s), before) << l.name << "=" << bad;
    }
    // Orientation 7 stores portrait on its way to being refused: undone.
    EXPECT_EQ(KTQP_ApplySetting(s, "Orientation", "7", &why), KTQP_SET_USAGE);
    EXPECT_EQ(((const PrivateDevmode *)KTQP_SettingsBytes(s).data())->dmPublic.dmOrientation, DMORIENT_LANDSCAPE);

    std::vector<BYTE> dm;
    ASSERT_TRUE(KTQP_FinishSettings(s, &dm, &why)) << why;
    const PrivateDevmode *pdm = (const PrivateDevmode *)dm.data();
    EXPECT_TRUE(ENV_ValidateChkSums(pdm));
    EXPECT_EQ(std::string(pdm->szModelName), "KTV Hollis 24");
    EXPECT_EQ(std::vector<BYTE>(dm.begin() + 620, dm.begin() + 672), std::vector<BYTE>(52, 0))
        << "no references of this process";
    KTQP_CloseSettings(s);
}

// A printer whose plug-in is gone has no configuration: its settings of the DEVMODE alone still
// work, those of the configuration are refused.
// A printer whose stored defaults are damaged gets its settings from its interface module, as
// an application asks for a DEVMODE: the same values as a sound printer's, and it prints.
TEST_F(KtqprintSettings, DamagedStoredDefaultsComeFromTheModule)
{
    ChildResult r = Run({"settings", "--machine", machine_, "--name", "Hollis"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, LONG> before;
    for (const Listed &s : ParseList(r.out))
        before[s.name] = s.value;
    ASSERT_EQ(before["Copies"], 1);

    std::string why;
    ASSERT_TRUE(KTQP_UseMachine(machine_, &why)) << why;
    std::vector<BYTE> dm = StoredDevmode(u"Hollis");
    ASSERT_EQ(dm.size(), 720u);
    std::vector<BYTE> damaged(dm.begin(), dm.begin() + 160);
    ((DEVMODEW *)damaged.data())->dmSize = 160;
    ((DEVMODEW *)damaged.data())->dmDriverExtra = 0;
    ASSERT_TRUE(StoreDevmode(u"Hollis", damaged));
    ASSERT_EQ(StoredDevmode(u"Hollis").size(), 160u);

    r = Run({"settings", "--machine", machine_, "--name", "Hollis"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, LONG> after;
    for (const Listed &s : ParseList(r.out))
        after[s.name] = s.value;
    EXPECT_EQ(after, before);
    r = Run({"print", "--machine", machine_, "--name", "Hollis", "--set", "Copies=2"});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(KtqprintSettings, APrinterWithoutAConfiguration)
{
    const std::string out = dir_ + "/office.out";
    ChildResult r = Run({"install", "--machine", machine_, "--name", "Office", "--driver", KTQ_SPOOLGD_PATH,
                         KTQ_FIXTURE_PDD, out});
    ASSERT_EQ(r.status, 0) << r.err;
    // Installing needs the plug-in; it goes afterwards.
    ASSERT_EQ(unlink((machine_ + "/c/WINDOWS/system32/spool/drivers/w32x86/3/office-laser.DLL").c_str()), 0);
    r = Run({"settings", "--machine", machine_, "--name", "Office"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> legal;
    for (const Listed &s : ParseList(r.out))
        legal[s.name] = s.legal;
    EXPECT_EQ(legal["Paper"], "none: the printer has no configuration");
    EXPECT_EQ(legal["Copies"], "1 to 32767");
    r = Run({"print", "--machine", machine_, "--name", "Office", "--set", "Copies=3", "--set", "Duplex=2"});
    EXPECT_EQ(r.status, 0) << r.err;
    r = Run({"print", "--machine", machine_, "--name", "Office", "--set", "Tray=0"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Has(r.err, "Tray=0: not a value Tray takes; it takes none: the printer has no configuration")) << r.err;
    r = Run({"settings", "--machine", machine_, "--name", "Nobody"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "the settings of \"Nobody\"")) << r.err;
}

} // namespace
