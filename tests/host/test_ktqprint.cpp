// The ktqprint command, run as a person runs it: a process with its arguments, environment and
// current folder, seen through its exit status, what it says and the files it leaves. Test
// graphics modules stand in for the driver's: FAKEGD (takes every hook) shows the whole
// document's order of hooks, SPOOLGD (writes a line a page to the printer) what reaches the
// output file; the driver's own modules show how printing stops until they can print.
#include "tests/support/child.h"
#include "tests/support/hostfile.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(HostRead(out), job);
    EXPECT_EQ(HostRead(first), "");
    EXPECT_EQ(Lines(r.out).back(),
              "printed 3 pages on \"Desk\": " + std::to_string(job.size()) + " bytes to " + out);
    Trace t = ReadTrace(r.out);
    EXPECT_FALSE(t.leftOut.empty());
    EXPECT_EQ(t.leftOut[0], "DrvStrokePath left out (not hooked)") << "the module hooks no drawing";
    r = Run({"print", "--machine", machine_, "--name", "Desk"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(HostRead(out), job) << "each job starts the output afresh";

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
        EXPECT_EQ(HostRead(r.err.substr(lead.size(), r.err.size() - lead.size() - 1)), c.output) << c.fail;
        EXPECT_EQ(HostRead(out), job) << c.fail;
        EXPECT_FALSE(Has(r.out, "printed")) << c.fail;
    }
}

TEST_F(KtqprintTest, TheDriversModulesStopWithTheirOwnError)
{
    // The modules come from the build, beside ktqprint; until the graphics module prints, the
    // job stops at the first hook it lacks or fails.
    std::string out = dir_ + "/laser.pxl";
    ChildResult r = Run({"install", "--machine", machine_, KTQ_FIXTURE_PDD, out});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char *f : {"KTQLGa3.DLL", "KTQLDSa3.DLL", "KTQLIFa3.DLL", "office-laser.pdd"})
        EXPECT_TRUE(HostExists(machine_ + kDrivers + f)) << f;
    r = Run({"print", "--machine", machine_});
    EXPECT_EQ(r.status, 1);
    const std::string lead = "ktqprint: printing on \"KTQ PCL XL\" stopped in KTQLGa3.DLL: ";
    EXPECT_EQ(r.err.compare(0, lead.size(), lead), 0) << r.err;
    EXPECT_TRUE(Has(r.err, "Drv")) << "names the hook: " << r.err;
    EXPECT_TRUE(Has(r.err, "(error ")) << "gives the last error: " << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(HostRead(out), "");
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
    EXPECT_EQ(HostRead(cwd + "/b.out"),
              "start document ktqprint sample document, job 1\npage 1\nend of page 1\n"
              "end document\n");
}

} // namespace
