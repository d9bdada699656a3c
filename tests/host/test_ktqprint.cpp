// The ktqprint command, run as a person runs it: a process with its arguments, environment and
// current folder, seen through its exit status, what it says and the files it leaves. Test
// graphics modules stand in for the driver's: FAKEGD (takes every hook) shows the whole
// document's order of hooks, SPOOLGD (writes a line a page to the printer) what reaches the
// output file; the driver's own modules show how printing stops until they can print.
#include "tests/host/machinesnap.h"
#include "tests/support/child.h"
#include "tests/support/hostfile.h"
#include "tests/support/pxlsides.h"
#include "tools/pxldump/pxlcheck.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kDrivers = "/c/WINDOWS/system32/spool/drivers/w32x86/3/";

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        v.push_back(line);
    return v;
}

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// What SPOOLGD wrote, less the line of the settings it was enabled with: the job's DEVMODE,
// which the interface module made of the printer's default settings for this process (its
// run-time references differ from job to job).
std::string WithoutSettings(const std::string &text)
{
    std::string out;
    for (const std::string &line : Lines(text))
        if (line.compare(0, 9, "settings ") != 0)
            out += line + "\n";
    return out;
}

// The hooks ktqprint --trace told, and the drawing hooks of each page between them.
struct Trace {
    std::vector<std::string> frame;              // every hook that is not drawing
    std::vector<std::vector<std::string>> pages; // the drawing of each page, in order
    std::vector<std::string> leftOut;
};

Trace ReadTrace(const std::string &out)
{
    Trace t;
    bool inPage = false;
    for (const std::string &line : Lines(out)) {
        if (line.compare(0, 3, "Drv") != 0)
            continue;
        std::string hook = line.substr(0, line.find(' '));
        if (line != hook)
            t.leftOut.push_back(line);
        if (hook == "DrvStartPage") {
            t.pages.emplace_back();
            inPage = true;
        } else if (hook == "DrvSendPage") {
            inPage = false;
        } else if (inPage) {
            t.pages.back().push_back(hook);
            continue;
        }
        t.frame.push_back(hook);
    }
    return t;
}

std::set<std::string> Kinds(const std::vector<std::string> &hooks)
{
    return std::set<std::string>(hooks.begin(), hooks.end());
}

class KtqprintTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir_ = folder_.Path();
        machine_ = dir_ + "/machine";
    }

    // Runs ktqprint in cwd (the test's folder when empty) with this process's environment
    // less KTQ_MACHINE and SPOOLGD_FAIL, plus env ("NAME=value" each).
    ChildResult Run(const std::vector<std::string> &args, const std::vector<std::string> &env = {},
                    const std::string &cwd = "")
    {
        return RunChild(KTQ_KTQPRINT, args,
                        {env, {"KTQ_MACHINE", "SPOOLGD_FAIL"}, cwd.empty() ? dir_ : cwd});
    }

    ChildResult Install(const std::string &driver, const std::string &name, const std::string &out)
    {
        std::vector<std::string> args{"install", "--machine", machine_, "--name", name};
        if (!driver.empty()) {
            args.push_back("--driver");
            args.push_back(driver);
        }
        args.push_back(KTQ_FIXTURE_PDD);
        args.push_back(out);
        return Run(args);
    }

    HostTempFolder folder_{"ktqprint"};
    std::string dir_, machine_;
};

TEST_F(KtqprintTest, TheWholeDocumentReachesTheModuleInEngineOrder)
{
    std::string out = dir_ + "/office.out";
    ChildResult r = Install(KTQ_FAKEGD_PATH, "Office Laser", out);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "installed the printer \"Office Laser\"")) << r.out;
    for (const char *f : {"FAKEGD.DLL", "KTQLDSa3.DLL", "KTQLIFa3.DLL", "office-laser.pdd"})
        EXPECT_TRUE(HostExists(machine_ + kDrivers + f)) << f;
    for (const char *f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf"})
        EXPECT_TRUE(HostExists(machine_ + "/c/WINDOWS/Fonts/" + f)) << f;

    // The printer's name in any letter case.
    r = Run({"print", "--machine", machine_, "--name", "OFFICE LASER", "--trace"});
    ASSERT_EQ(r.status, 0) << r.err;
    Trace t = ReadTrace(r.out);
    EXPECT_EQ(t.frame,
              (std::vector<std::string>{"DrvEnableDriver", "DrvEnablePDEV", "DrvCompletePDEV",
                                        "DrvEnableSurface", "DrvStartDoc", "DrvStartPage", "DrvSendPage",
                                        "DrvStartPage", "DrvSendPage", "DrvStartPage", "DrvSendPage",
                                        "DrvEndDoc", "DrvDisableSurface", "DrvDisablePDEV"}));
    ASSERT_EQ(t.pages.size(), 3u);
    EXPECT_EQ(Kinds(t.pages[0]),
              (std::set<std::string>{"DrvStrokePath", "DrvFillPath", "DrvStrokeAndFillPath", "DrvBitBlt"}))
        << "vector shapes: lines, curves, polygons, rectangles";
    EXPECT_EQ(Kinds(t.pages[1]),
              (std::set<std::string>{"DrvCopyBits", "DrvBitBlt", "DrvStretchBlt", "DrvStretchBltROP"}))
        << "bitmaps";
    EXPECT_EQ(Kinds(t.pages[2]), (std::set<std::string>{"DrvTextOut"})) << "text";
    EXPECT_TRUE(t.leftOut.empty()) << "the module hooks every drawing";
    EXPECT_EQ(Lines(r.out).back(), "printed 3 pages on \"OFFICE LASER\": 0 bytes to " + out);

    // More pages repeat the sample pages in turn.
    r = Run({"print", "--machine", machine_, "--name", "Office Laser", "--trace", "--pages=5"});
    ASSERT_EQ(r.status, 0) << r.err;
    Trace five = ReadTrace(r.out);
    ASSERT_EQ(five.pages.size(), 5u);
    for (size_t i = 0; i < 5; i++)
        EXPECT_EQ(five.pages[i], t.pages[i % 3]) << "page " << i + 1;
}

TEST_F(KtqprintTest, WhatReachesTheSpoolerIsTheOutputFile)
{
    std::string first = dir_ + "/first.out", out = dir_ + "/job.out";
    ASSERT_EQ(Install(KTQ_SPOOLGD_PATH, "Desk", first).status, 0);
    // Installed again with the same files: the printer stays, its output goes to the new file.
    ChildResult r = Install(KTQ_SPOOLGD_PATH, "Desk", out);
    ASSERT_EQ(r.status, 0) << r.err;
    HostWrite(out, "what an older job left\n");

    const std::string job = "start document ktqprint sample document, job 1\n"
                            "page 1\nend of page 1\npage 2\nend of page 2\npage 3\nend of page 3\n"
                            "end document\n";
    r = Run({"print", "--machine", machine_, "--name", "Desk", "--trace"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string printed = HostRead(out);
    EXPECT_EQ(WithoutSettings(printed), job);
    EXPECT_EQ(Lines(printed)[1].compare(0, 9, "settings "), 0) << "the job had the printer's settings";
    EXPECT_EQ(HostRead(first), "");
    EXPECT_EQ(Lines(r.out).back(),
              "printed 3 pages on \"Desk\": " + std::to_string(printed.size()) + " bytes to " + out);
    Trace t = ReadTrace(r.out);
    EXPECT_FALSE(t.leftOut.empty());
    EXPECT_EQ(t.leftOut[0], "DrvStrokePath left out (not hooked)") << "the module hooks no drawing";
    r = Run({"print", "--machine", machine_, "--name", "Desk"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(WithoutSettings(HostRead(out)), job) << "each job starts the output afresh";

    // A hook that fails stops the job with the module's own error; the output file keeps the
    // last job that printed, and the message names the port's file, which holds what the
    // module wrote before.
    const struct {
        const char *fail;
        const char *message;
        std::string output;
    } cases[] = {
        {"DrvEnablePDEV:1", "DrvEnablePDEV failed (error 8)", ""},
        {"DrvStartPage:1", "DrvStartPage failed (error 8)",
         "start document ktqprint sample document, job 1\nend document, aborted\n"},
        {"DrvStartPage:3", "DrvStartPage failed (error 8)",
         "start document ktqprint sample document, job 1\npage 1\nend of page 1\npage 2\nend of page 2\n"
         "end document, aborted\n"},
        {"DrvSendPage:2", "DrvSendPage failed (error 8)",
         "start document ktqprint sample document, job 1\npage 1\nend of page 1\npage 2\nend document, "
         "aborted\n"},
        {"DrvEndDoc:1", "DrvEndDoc failed (error 8)",
         "start document ktqprint sample document, job 1\npage 1\nend of page 1\npage 2\nend of page 2\n"
         "page 3\nend of page 3\n"},
    };
    for (const auto &c : cases) {
        r = Run({"print", "--machine", machine_, "--name", "Desk"}, {std::string("SPOOLGD_FAIL=") + c.fail});
        EXPECT_EQ(r.status, 1) << c.fail;
        const std::string lead = "ktqprint: printing on \"Desk\" stopped in SPOOLGD.DLL: " + std::string(c.message) +
                                 "; " + out + " is left as it was, what the job sent is in ";
        ASSERT_EQ(r.err.compare(0, lead.size(), lead), 0) << c.fail << ": " << r.err;
        EXPECT_EQ(WithoutSettings(HostRead(r.err.substr(lead.size(), r.err.size() - lead.size() - 1))), c.output)
            << c.fail;
        EXPECT_EQ(WithoutSettings(HostRead(out)), job) << c.fail;
        EXPECT_FALSE(Has(r.out, "printed")) << c.fail;
    }
}

TEST_F(KtqprintTest, TheDriversModulesPrintTheSampleDocument)
{
    // The modules come from the build, beside ktqprint: the graphics module renders the pages,
    // the spool-side module frames the job.
    std::string out = dir_ + "/laser.pxl";
    ChildResult r = Run({"install", "--machine", machine_, KTQ_FIXTURE_PDD, out});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char *f : {"KTQLGa3.DLL", "KTQLDSa3.DLL", "KTQLIFa3.DLL", "office-laser.pdd"})
        EXPECT_TRUE(HostExists(machine_ + kDrivers + f)) << f;
    r = Run({"print", "--machine", machine_});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.compare(0, 15, "printed 3 pages"), 0) << r.out;
    const std::string job = HostRead(out);
    const std::string uel = "\x1B%-12345X";
    ASSERT_GT(job.size(), 2 * uel.size());
    EXPECT_EQ(job.compare(0, uel.size(), uel), 0);
    EXPECT_EQ(job.compare(job.size() - uel.size(), uel.size(), uel), 0);
    PxlJob pxl;
    ASSERT_TRUE(PxlReadChecked((const uint8_t *)job.data(), job.size(), &pxl, PXL_SCOPE_JOB))
        << pxl.message;
    std::map<std::string, int> ops;
    std::vector<std::string> pjl;
    for (const PxlItem &it : pxl.items) {
        if (it.kind == PXL_OPERATOR && PxlOperatorName(it.tag))
            ops[PxlOperatorName(it.tag)]++;
        if (it.kind == PXL_PJL)
            pjl.push_back(it.text);
    }
    EXPECT_EQ(ops["BeginSession"], 1);
    EXPECT_EQ(ops["EndSession"], 1);
    EXPECT_EQ(ops["BeginPage"], 3);
    EXPECT_EQ(ops["EndPage"], 3);
    ASSERT_GE(pjl.size(), 2u);
    EXPECT_EQ(pjl[1].rfind("@PJL COMMENT Quorlane PCL6 Driver Version ", 0), 0u) << pjl[1];
    EXPECT_NE(std::find(pjl.begin(), pjl.end(), "@PJL ENTER LANGUAGE=PCLXL"), pjl.end());
    // After the job, the plug-in's reset.
    EXPECT_EQ(pjl.back(), "@PJL RESET");
}

// What a sub-page of the sample document is: "T" the text page (its first Text), "B" the
// bitmap page (its first image), "V" the vector page (its first path or rectangle, drawn with
// neither text nor images before it).
std::string SampleKind(const PxlItem &it)
{
    const char *name = PxlOperatorName(it.tag);
    const std::string op = name ? name : "";
    if (op == "Text")
        return "T";
    if (op == "BeginImage")
        return "B";
    if (op == "PaintPath" || op == "Rectangle")
        return "V";
    return "";
}

// A job that asks for reordering is recorded by the spool-side module and printed in its new
// order at its end: every layout mode, reached by its setting's name, prints the three sample
// pages (V, B, T) in its order. Sides as "left|right" on two-up sheets, "." where blank.
TEST_F(KtqprintTest, EveryLayoutModePrintsTheSampleInItsOrder)
{
    std::string out = dir_ + "/hollis.pxl";
    ChildResult r = Run({"install", "--machine", machine_, KTQ_EXAMPLES_DIR "/hollis24.pdd", out});
    ASSERT_EQ(r.status, 0) << r.err;
    const struct {
        std::vector<std::string> sets;
        bool fTwoUp;
        const char *sides;
    } rows[] = {
        // A booklet on the face-down bin: sheets reversed and sides exchanged.
        {{"BookletMode=1"}, true, "B|T / .|V"},
        {{"BookletMode=1", "OutputBin=1"}, true, ".|V / B|T"},
        {{"BookletMode=5"}, true, "T|B / V|."},
        {{"BookletMode=4"}, true, ".|V / B|T"},
        {{"BookletMode=6"}, true, "V|. / T|B"},
        {{"BookletMode=2"}, true, "V|V / B|B / T|T"},
        {{"BookletMode=3"}, true, "V|T / B|."},
        {{"BookletMode=3", "Duplex=2"}, true, "V|T / .|B"},
        {{"BookletMode=7"}, false, "V / B / T"},
        {{"BookletMode=8"}, true, "V|B / T|."},
        {{"BookletMode=9"}, false, "V / B / T / ."},
        {{"BookletMode=10"}, false, "V / B / T / ."},
        {{"OutputBin=1"}, false, "T / B / V"},
        {{"OutputBin=1", "PagesPerSheet=2"}, true, "T|. / V|B"},
        {{"BackCover=1", "BackCoverPrinting=2", "Duplex=3"}, false, "V / . / B / T"},
        // A binder's front cover: the last page comes round onto it.
        {{"BookletMode=9", "FrontCover=1", "FrontCoverSizeMode=3"}, false, "T / V / B"},
    };
    for (const auto &row : rows) {
        std::vector<std::string> args{"print", "--machine", machine_};
        std::string name;
        for (const std::string &set : row.sets) {
            args.push_back("--set");
            args.push_back(set);
            name += " " + set;
        }
        r = Run(args);
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        const std::string job = HostRead(out);
        PxlJob pxl;
        ASSERT_TRUE(PxlReadChecked((const uint8_t *)job.data(), job.size(), &pxl, PXL_SCOPE_JOB))
            << name << ": " << pxl.message;
        EXPECT_EQ(PxlSidesText(PxlSides(pxl, row.fTwoUp, SampleKind)), row.sides) << name;
    }
}

TEST_F(KtqprintTest, CommandLinesItDoesNotUnderstandAreUsageErrors)
{
    const struct {
        const char *name;
        std::vector<std::string> args;
        const char *says;
    } cases[] = {
        {"no command", {}, "no command"},
        {"an unknown command", {"scan"}, "unknown command 'scan'"},
        {"install without an output file", {"install", KTQ_FIXTURE_PDD}, "'install' takes"},
        {"install with three files", {"install", "a", "b", "c"}, "'install' takes"},
        {"an option of the other command", {"install", "--pages", "2", "a", "b"}, "unknown option --pages"},
        {"an unknown option", {"print", "--colour"}, "unknown option --colour"},
        {"print with a file", {"print", "out.pxl"}, "'print' takes no file"},
        {"a value missing at the end", {"print", "--machine"}, "--machine needs a value"},
        {"an empty value", {"print", "--name="}, "--name needs a value"},
        {"a switch with a value", {"print", "--trace=yes"}, "--trace takes no value"},
        {"no pages", {"print", "--pages", "0"}, "--pages takes a number from 1 to 1000"},
        {"too many pages", {"print", "--pages", "1001"}, "--pages takes"},
        {"pages not a number", {"print", "--pages", "3x"}, "--pages takes"},
        {"negative pages", {"print", "--pages=-1"}, "--pages takes"},
        {"a name with a comma", {"print", "--name", "a,b"}, "not a printer name"},
        {"a name with a backslash", {"install", "--name", "a\\b", "x", "y"}, "not a printer name"},
        {"render without a file", {"render"}, "'render' takes the PNG file to write"},
        {"render at 10 dpi", {"render", "--dpi", "10", "x.png"}, "--dpi takes a number from 36 to 600"},
        {"render at a dpi not a number", {"render", "--dpi=high", "x.png"}, "--dpi takes"},
    };
    for (const auto &c : cases) {
        ChildResult r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_TRUE(Has(r.err, c.says)) << c.name << ": " << r.err;
        EXPECT_TRUE(Has(r.err, "Try 'ktqprint --help'.")) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
    }
    EXPECT_FALSE(HostExists(dir_ + "/machine")) << "nothing was made";
    for (const std::vector<std::string> &help : {std::vector<std::string>{"--help"}, {"print", "-h"}}) {
        ChildResult r = Run(help);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(Has(r.out, "usage: ktqprint install")) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(KtqprintTest, FailuresSayWhatWentWrong)
{
    ASSERT_EQ(Install(KTQ_FAKEGD_PATH, "Office", dir_ + "/office.out").status, 0);
    const struct {
        const char *name;
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {"no machine", {"print", "--machine", dir_ + "/nowhere"}, "no machine at " + dir_ + "/nowhere"},
        {"no such printer",
         {"print", "--machine", machine_, "--name", "Attic"},
         "no printer named \"Attic\""},
        {"no printer description",
         {"install", "--machine", machine_, dir_ + "/missing.pdd", "x.out"},
         "cannot read the printer description " + dir_ + "/missing.pdd: No such file or directory"},
        {"a folder for a description",
         {"install", "--machine", machine_, dir_, "x.out"},
         "cannot read the printer description " + dir_ + ": not a file"},
        {"no modules",
         {"install", "--machine", machine_, "--modules", dir_, KTQ_FIXTURE_PDD, "x.out"},
         "cannot find the module KTQLGa3.DLL in " + dir_},
        {"an output file that cannot be made",
         {"install", "--machine", machine_, KTQ_FIXTURE_PDD, dir_ + "/no/such/folder/x.out"},
         "cannot write the output file " + dir_ + "/no/such/folder/x.out"},
        {"the name of a printer with other files",
         {"install", "--machine", machine_, "--name", "office", "--driver", KTQ_SPOOLGD_PATH, KTQ_FIXTURE_PDD,
          "x.out"},
         "a printer named \"office\" is already installed with other files"},
    };
    for (const auto &c : cases) {
        ChildResult r = Run(c.args);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_TRUE(Has(r.err, "ktqprint: " + c.says)) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.name;
    }
    EXPECT_FALSE(HostExists(dir_ + "/nowhere")) << "print makes no machine";
}

TEST_F(KtqprintTest, TheMachineIsTheOneNamedOrInTheCurrentFolder)
{
    // $KTQ_MACHINE names it when --machine does not.
    std::string named = dir_ + "/named";
    ChildResult r =
        Run({"install", "--driver", KTQ_SPOOLGD_PATH, KTQ_FIXTURE_PDD, "a.out"}, {"KTQ_MACHINE=" + named});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(HostExists(named + kDrivers + "SPOOLGD.DLL"));
    r = Run({"print"}, {"KTQ_MACHINE=" + named});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(HostRead(dir_ + "/a.out"), "end document\n"))
        << "a relative output file is the current folder's";

    // Otherwise it is ./machine.
    std::string cwd = dir_ + "/work";
    ASSERT_EQ(mkdir(cwd.c_str(), 0777), 0);
    r = Run({"install", "--driver", KTQ_SPOOLGD_PATH, KTQ_FIXTURE_PDD, "b.out"}, {}, cwd);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(HostExists(cwd + "/machine" + kDrivers + "SPOOLGD.DLL"));
    r = Run({"print", "--pages", "1"}, {}, cwd);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(WithoutSettings(HostRead(cwd + "/b.out")),
              "start document ktqprint sample document, job 1\npage 1\nend of page 1\n"
              "end document\n");
}

// Descriptions a hostile or careless person hands to install: each is refused with a message
// that names the file, and the machine (which holds a printer already) is left as it was.
TEST_F(KtqprintTest, HostileDescriptionsAreRefusedAndLeaveTheMachineAsItWas)
{
    ASSERT_EQ(Install("", "Office", dir_ + "/office.out").status, 0);
    const std::string good = HostRead(KTQ_FIXTURE_PDD);
    std::string noise;
    for (unsigned x = 12345; noise.size() < (8u << 20);) {
        x = x * 1103515245u + 12345u;
        noise += (char)(x >> 16);
    }
    const std::string header = "*PDD-KTV: 1.0 hostile\n";
    const struct {
        const char *name;
        std::string file;  // the description's name in the test's folder
        std::map<std::string, std::string> files;  // its bytes, and files beside it
        std::string says;
    } cases[] = {
        {"an empty file", "empty.pdd", {{"empty.pdd", ""}}, "empty.pdd is not a printer description"},
        {"random bytes", "noise.pdd", {{"noise.pdd", noise.substr(0, 4096)}}, "noise.pdd is not a printer description"},
        {"a NUL first", "nul.pdd", {{"nul.pdd", std::string(1, '\0') + good}}, "nul.pdd is not a printer description"},
        {"8 MB of garbage", "big.pdd", {{"big.pdd", noise}}, "big.pdd is not a printer description"},
        {"a header in lower case", "lower.pdd", {{"lower.pdd", "*pdd-ktv: 1.0\n"}}, "is not a printer description"},
        {"a name ending in bdd", "model.bdd", {{"model.bdd", good}},
         "model.bdd cannot be installed: its name ends in \"bdd\", so the description's compiled cache would take its name"},
        {"a name ending in BDD", "Model.BDD", {{"Model.BDD", good}}, "its name ends in \"BDD\""},
        {"a name ending in DLL", "model.dll", {{"model.dll", good}}, "so the model's plug-in would take its name"},
        {"the interface module's name", "KTQLIFa3.DLL", {{"KTQLIFa3.DLL", good}},
         "KTQLIFa3.DLL cannot be installed as KTQLIFa3.DLL: "},
        {"the interface module's name, the module named", "KTQLIFa3.DLL", {{"KTQLIFa3.DLL", good}},
         "/KTQLIFa3.DLL, the interface module, has that name"},
        {"the graphics module's name in other letters", "ktqlga3.dll", {{"ktqlga3.dll", good}},
         "the graphics module, has that name"},
        {"an include named like a module", "inc.pdd",
         {{"inc.pdd", good + "*Include: \"KTQLDSa3.DLL\"\n"}, {"KTQLDSa3.DLL", header}},
         "the spool-side module, has that name"},
        {"an include named like the cache", "inc.pdd",
         {{"inc.pdd", good + "*Include: \"INC.bdd\"\n"}, {"INC.bdd", header}},
         "cannot be installed as INC.bdd: that is the name of the description's compiled cache"},
        {"an include with a folder", "inc.pdd", {{"inc.pdd", header + "*Include: \"sub\\x.pdd\"\n"}},
         "line 2 of " + dir_ + "/inc.pdd includes \"sub\\x.pdd\": only files named without a folder"},
        {"an include that is not there", "inc.pdd", {{"inc.pdd", header + "*%\n*Include: \"gone.pdd\"\n"}},
         "line 3 of " + dir_ + "/inc.pdd includes \"gone.pdd\", which is not beside it"},
        {"an include that is no description", "inc.pdd",
         {{"inc.pdd", header + "*Include: \"junk.pdd\"\n"}, {"junk.pdd", noise.substr(0, 100)}},
         dir_ + "/junk.pdd is not a printer description"},
    };
    const std::map<std::string, std::string> before = Snapshot(machine_);
    for (const auto &c : cases) {
        for (const auto &f : c.files)
            HostWrite(dir_ + "/" + f.first, f.second);
        ChildResult r = Run({"install", "--machine", machine_, "--name", "Office", dir_ + "/" + c.file, "office.out"});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_TRUE(Has(r.err, "ktqprint: cannot install the printer \"Office\": ")) << c.name << ": " << r.err;
        EXPECT_TRUE(Has(r.err, c.says)) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(Difference(before, Snapshot(machine_)), "") << c.name;
        for (const auto &f : c.files)
            unlink((dir_ + "/" + f.first).c_str());
    }
}

// The files a description includes are installed beside it as its reader finds them: lines
// ended by CR alone, includes nested in includes, names in other letters; not a file the
// reader would not read (a cycle is left, a line too long is dropped).
TEST_F(KtqprintTest, IncludedFilesAreInstalledAsTheReaderFindsThem)
{
    const std::string good = HostRead(KTQ_FIXTURE_PDD);
    std::string crOnly = good;
    for (char &c : crOnly)
        if (c == '\n')
            c = '\r';
    HostWrite(dir_ + "/model.pdd", crOnly + "*Include: \"Common.PDD\"\r*Include: \"*" + std::string(1100, 'x') +
                                       "\"\r*" + std::string(1030, '%') + "\r*Include: \"long.pdd\"\r");
    HostWrite(dir_ + "/common.pdd", "*PDD-KTV: 1.0 common\r\n*Include: \"trays.pdd\"\r\n");
    HostWrite(dir_ + "/trays.pdd", "*PDD-KTV: 1.0 trays\n*Include: \"model.pdd\"\n*Include:\"common.pdd\"\n");
    HostWrite(dir_ + "/long.pdd", "*PDD-KTV: 1.0 long\n");
    const std::string plugin = HostRead(KTQ_FIXTURE_PLUGIN);
    HostWrite(dir_ + "/model.DLL", plugin);
    ChildResult r = Run({"install", "--machine", machine_, dir_ + "/model.pdd", "m.out"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> installed;
    for (const auto &e : Snapshot(machine_ + kDrivers))
        installed.insert(e.first);
    EXPECT_EQ(installed, (std::set<std::string>{"/KTQLDSa3.DLL", "/KTQLGa3.DLL", "/KTQLIFa3.DLL", "/common.pdd",
                                                "/long.pdd", "/model.DLL", "/model.pdd", "/trays.pdd"}));
    EXPECT_EQ(HostRead(machine_ + kDrivers + "common.pdd"), HostRead(dir_ + "/common.pdd"));

    // Nested deeper than the reader goes: the file past its depth is not installed.
    std::string deep = dir_ + "/deep";
    ASSERT_EQ(mkdir(deep.c_str(), 0777), 0);
    for (int i = 0; i < 10; i++)
        HostWrite(deep + "/d" + std::to_string(i) + ".pdd",
                  (i ? "*PDD-KTV: 1.0\n" : good) + "*Include: \"d" + std::to_string(i + 1) + ".pdd\"\n");
    HostWrite(deep + "/d0.DLL", plugin);
    r = Run({"install", "--machine", dir_ + "/m2", deep + "/d0.pdd", "d.out"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(HostExists(dir_ + "/m2" + kDrivers + "d" + std::to_string(i) + ".pdd"), i < 8) << i;
}

// A damaged output record is refused: print neither writes to a file it names nor makes one.
TEST_F(KtqprintTest, ADamagedOutputRecordSendsNoJobAnywhere)
{
    std::string out = dir_ + "/desk.out";
    ASSERT_EQ(Install(KTQ_SPOOLGD_PATH, "Desk", out).status, 0);
    std::string record;
    for (const auto &e : Snapshot(machine_ + "/ktqprint"))
        record = machine_ + "/ktqprint" + e.first;
    ASSERT_EQ(HostRead(record), out + "\n");
    const std::string victim = dir_ + "/victim.txt";
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"a relative name", "junk\n"},
        {"garbage", "\x01\x02junk\xff\n"},
        {"no line end", victim},
        {"two lines", victim + "\n" + out + "\n"},
        {"a NUL inside", victim + std::string(1, '\0') + "x\n"},
        {"a name too long", "/" + std::string(5000, 'a') + "\n"},
    };
    for (const auto &c : cases) {
        HostWrite(victim, "precious\n");
        HostWrite(record, c.bytes);
        std::string cwd = dir_ + "/cwd";
        mkdir(cwd.c_str(), 0777);
        ChildResult r = Run({"print", "--machine", machine_, "--name", "Desk"}, {}, cwd);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_TRUE(Has(r.err, "ktqprint: the output record " + record + " of the printer \"Desk\" is damaged"))
            << c.name << ": " << r.err;
        EXPECT_EQ(HostRead(victim), "precious\n") << c.name;
        EXPECT_EQ(Snapshot(cwd).size(), 0u) << c.name << ": nothing made in the current folder";
    }
    // Installing again writes a sound record.
    ASSERT_EQ(Install(KTQ_SPOOLGD_PATH, "Desk", out).status, 0);
    EXPECT_EQ(Run({"print", "--machine", machine_, "--name", "Desk"}).status, 0);
    EXPECT_TRUE(Has(HostRead(out), "end document\n"));
}

// A damaged spooler state file is named; install starts the spooler afresh only when asked,
// keeping the damaged file beside it.
TEST_F(KtqprintTest, ADamagedSpoolerStateIsNamedAndStartedAfreshWhenAsked)
{
    std::string out = dir_ + "/desk.out";
    ASSERT_EQ(Install(KTQ_SPOOLGD_PATH, "Desk", out).status, 0);
    const std::string state = machine_ + "/spooler/state.dat";
    const std::string damaged = HostRead(state).substr(0, 20);
    HostWrite(state, damaged);
    const std::string says = "the spooler's state file " + state + " is damaged; 'ktqprint install --new-spooler'";
    ChildResult r = Run({"print", "--machine", machine_, "--name", "Desk"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "ktqprint: cannot open the printer \"Desk\": " + says)) << r.err;
    r = Install(KTQ_SPOOLGD_PATH, "Desk", out);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "ktqprint: cannot install the printer \"Desk\": " + says)) << r.err;
    EXPECT_EQ(HostRead(state), damaged) << "not replaced unasked";

    r = Run({"install", "--machine", machine_, "--name", "Desk", "--driver", KTQ_SPOOLGD_PATH, "--new-spooler",
             KTQ_FIXTURE_PDD, out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "the spooler started afresh, its damaged state file kept as " + state + ".damaged"))
        << r.out;
    EXPECT_EQ(HostRead(state + ".damaged"), damaged);
    r = Run({"print", "--machine", machine_, "--name", "Desk"});
    EXPECT_EQ(r.status, 0) << r.err;
    r = Run({"install", "--machine", machine_, "--name", "Desk", "--driver", KTQ_SPOOLGD_PATH, "--new-spooler",
             KTQ_FIXTURE_PDD, out});
    EXPECT_EQ(r.status, 0) << "a sound state is kept: " << r.err;
    EXPECT_FALSE(Has(r.out, "afresh")) << r.out;
}

// A module cut short in the driver folder, as a full disk once left one, stops printing with
// a message, never with a crash.
TEST_F(KtqprintTest, ACutModuleStopsPrintingWithAMessage)
{
    for (const char *module : {"KTQLGa3.DLL", "KTQLDSa3.DLL"}) {
        std::string machine = dir_ + "/" + module;
        ChildResult r = Run({"install", "--machine", machine, KTQ_FIXTURE_PDD, "x.out"});
        ASSERT_EQ(r.status, 0) << r.err;
        // Cut inside the code the module maps (which starts at 4 KB).
        std::string file = machine + kDrivers + module;
        ASSERT_GT(HostRead(file).size(), 16384u);
        ASSERT_EQ(truncate(file.c_str(), 16384), 0);
        r = Run({"print", "--machine", machine});
        EXPECT_EQ(r.status, 1) << module << ": " << r.err;
        EXPECT_TRUE(Has(r.err, "ktqprint: printing on \"KTQ PCL XL\" stopped in KTQLGa3.DLL: ")) << r.err;
    }
    EXPECT_TRUE(Has(Run({"print", "--machine", dir_ + "/KTQLGa3.DLL"}).err, "cannot load the graphics module (error 193)"));
}

// An RGB image read back from a PNG file; empty when it cannot be read.
struct Png {
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgb;
    unsigned Pixel(unsigned x, unsigned y) const
    {
        const unsigned char *p = rgb.data() + 3 * ((size_t)y * width + x);
        return (unsigned)p[0] << 16 | (unsigned)p[1] << 8 | p[2];
    }
};

Png ReadPng(const std::string &file)
{
    Png img;
    png_image im = {};
    im.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&im, file.c_str()))
        return img;
    im.format = PNG_FORMAT_RGB;
    img.rgb.resize(PNG_IMAGE_SIZE(im));
    if (!png_image_finish_read(&im, nullptr, img.rgb.data(), 0, nullptr)) {
        img.rgb.clear();
        return img;
    }
    img.width = im.width;
    img.height = im.height;
    return img;
}

// The reference render: one PNG a page of the sample document, each a Letter page at the
// resolution asked, drawn as the page should look: shapes in their colours where the document
// puts them, the text in the machine's fonts.
TEST_F(KtqprintTest, RenderDrawsEachPageAsAPicture)
{
    ASSERT_EQ(Install(KTQ_FAKEGD_PATH, "Office Laser", dir_ + "/office.out").status, 0);
    ChildResult r = Run({"render", "--machine", machine_, "--dpi", "72", "--pages", "3", dir_ + "/page.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "rendered 3 page(s) at 72 dpi")) << r.out;
    EXPECT_FALSE(Has(r.out, "left out")) << r.out;
    std::vector<Png> pages;
    for (int i = 1; i <= 3; i++) {
        pages.push_back(ReadPng(dir_ + "/page-" + std::to_string(i) + ".png"));
        ASSERT_EQ(pages.back().width, 612u) << "page " << i;
        ASSERT_EQ(pages.back().height, 792u) << "page " << i;
    }
    EXPECT_FALSE(HostExists(dir_ + "/page.png"));
    // Page 1 at 72 dpi: a point is a pixel.
    const struct {
        const char *what;
        unsigned x, y, rgb;
    } spots[] = {
        {"the margin", 10, 10, 0xFFFFFF},
        {"inside the triangle", 110, 460, 0xFFFF00},
        {"inside the circle", 470, 280, 0xFF8000},
        {"inside the ellipse", 330, 280, 0x80C0FF},
        {"the middle of the star filled by winding", 280, 440, 0xC00000},
        {"the hole of the star filled by alternation", 440, 440, 0xFFFFFF},
        {"the grey rectangle", 60, 565, 0x808080},
        {"the blackness rectangle", 60, 635, 0x000000},
        {"the gap between the clip rectangles", 210, 635, 0xFFFFFF},
        {"the thick red line", 310, 85, 0xFF0000},
    };
    for (const auto &s : spots)
        EXPECT_EQ(pages[0].Pixel(s.x, s.y), s.rgb) << s.what;
    // Page 3: the title is text in black.
    int dark = 0;
    for (unsigned y = 35; y < 65; y++)
        for (unsigned x = 36; x < 450; x++)
            dark += pages[2].Pixel(x, y) == 0;
    EXPECT_GT(dark, 500) << "the title's ink";
    // One page: the file named as given.
    r = Run({"render", "--machine", machine_, "--dpi", "36", "--pages", "1", dir_ + "/one.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadPng(dir_ + "/one.png").width, 306u);
}

}  // namespace
