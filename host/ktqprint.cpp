// ktqprint: installs a printer of the driver into an emulated machine and prints a sample
// document on it, as the spooler and the graphics engine would. Exit status 0 when it did
// what it was asked, 1 when that failed, 2 for a command line it does not understand.
#include "host/ktqprintcaps.h"
#include "host/ktqprintjob.h"
#include "host/ktqprintprops.h"
#include "host/ktqprintrender.h"
#include "host/ktqprintset.h"
#include "host/ktqprintsetup.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr unsigned long kMaxPages = 1000;

const char kUsage[] =
    "usage: ktqprint install [--machine DIR] [--name PRINTER] [--modules DIR] [--driver FILE]\n"
    "                        [--new-spooler] PDDFILE OUTFILE\n"
    "       ktqprint print [--machine DIR] [--name PRINTER] [--pages N] [--trace]\n"
    "                      [--set NAME=VALUE]...\n"
    "       ktqprint settings [--machine DIR] [--name PRINTER]\n"
    "       ktqprint properties [--machine DIR] [--name PRINTER] [--device]\n"
    "                           [--set NAME=VALUE]...\n"
    "       ktqprint caps [--machine DIR] [--name PRINTER] [--query] [--set NAME=VALUE]...\n"
    "       ktqprint render [--machine DIR] [--dpi N] [--pages N] OUT.png\n"
    "       ktqprint --help\n"
    "\n"
    "install  makes (or reuses) a machine and installs a printer in it: the driver's three\n"
    "         modules, the printer description PDDFILE, and a port whose output ktqprint\n"
    "         copies to OUTFILE after each job. It then runs the printer's initialisation, or\n"
    "         for a printer installed before, the driver's upgrade.\n"
    "print    prints the sample document (vector shapes, bitmaps, text) on the printer through\n"
    "         its graphics module, and writes what reaches the spooler to OUTFILE.\n"
    "settings lists the printer's settings: each name, its keyword number, its value in the\n"
    "         printer's defaults and its legal values.\n"
    "properties opens the printer's property sheet as a print dialog would: the document\n"
    "         settings as the printer's defaults, or with --device its device settings. It\n"
    "         shows the sheet's title and pages, changes the settings --set gives on them,\n"
    "         closes the sheet with OK, and the driver stores the printer's defaults.\n"
    "caps     asks the printer's interface module every device capability, as an application\n"
    "         does, and prints the answers (with --set, for a job with those settings). With\n"
    "         --query it runs the spooler's check of the job's settings instead (the\n"
    "         printer's, with --set applied) and says whether they pass, with the code\n"
    "render   draws the sample document with the platform's graphics engine alone onto plain\n"
    "         Letter pages, as they should look on paper, and writes each as a PNG: OUT.png, or\n"
    "         with several pages OUT-1.png, OUT-2.png ... (the text's fonts are the machine's)\n"
    "\n"
    "  --machine DIR   the machine's folder (default: $KTQ_MACHINE, else ./machine)\n"
    "  --name PRINTER  the printer's name (default: \"" KTQP_DEFAULT_PRINTER "\")\n"
    "  --modules DIR   where the modules are (default: ../modules beside this program)\n"
    "  --driver FILE   install FILE as the graphics module in place of the driver's\n"
    "  --new-spooler   when the machine's spooler state file is damaged, start the spooler\n"
    "                  afresh (the damaged file is kept beside it)\n"
    "  --pages N       print (render) N pages, the three sample pages in turn (default: 3)\n"
    "  --dpi N         render at N dots per inch, 36 to 600 (default: 150)\n"
    "  --trace         tell each call into the graphics module, in order\n"
    "  --set NAME=VALUE  print with the setting NAME (as 'settings' lists it) set to VALUE,\n"
    "                  a number (for 'properties': set it on the sheet); given again for each\n"
    "                  setting, applied in order\n"
    "  --device        the printer's device sheet in place of its document sheet\n";

struct Args {
    std::string command;
    std::string machine, name, modules, driver, pages, dpi;
    BOOL fTrace = FALSE;
    BOOL fNewSpooler = FALSE;
    BOOL fDevice = FALSE;
    BOOL fQuery = FALSE;
    std::vector<std::string> files;
    std::vector<std::string> sets;  // the --set values, in order
};

int Usage(const std::string &what)
{
    fprintf(stderr, "ktqprint: %s\nTry 'ktqprint --help'.\n", what.c_str());
    return kExitUsage;
}

// The options each command takes, with whether each takes a value.
struct Option {
    const char *name;
    std::string Args::*value; // NULL for a switch or a list
    BOOL Args::*flag;         // the switch's flag
    std::vector<std::string> Args::*list = nullptr; // an option given once for each value
};

const Option kInstallOptions[] = {{"--machine", &Args::machine, nullptr},
                                  {"--name", &Args::name, nullptr},
                                  {"--modules", &Args::modules, nullptr},
                                  {"--driver", &Args::driver, nullptr},
                                  {"--new-spooler", nullptr, &Args::fNewSpooler}};
const Option kPrintOptions[] = {{"--machine", &Args::machine, nullptr},
                                {"--name", &Args::name, nullptr},
                                {"--pages", &Args::pages, nullptr},
                                {"--trace", nullptr, &Args::fTrace},
                                {"--set", nullptr, nullptr, &Args::sets}};
const Option kRenderOptions[] = {{"--machine", &Args::machine, nullptr},
                                 {"--dpi", &Args::dpi, nullptr},
                                 {"--pages", &Args::pages, nullptr}};
const Option kPropertiesOptions[] = {{"--machine", &Args::machine, nullptr},
                                     {"--name", &Args::name, nullptr},
                                     {"--device", nullptr, &Args::fDevice},
                                     {"--set", nullptr, nullptr, &Args::sets}};
const Option kCapsOptions[] = {{"--machine", &Args::machine, nullptr},
                               {"--name", &Args::name, nullptr},
                               {"--query", nullptr, &Args::fQuery},
                               {"--set", nullptr, nullptr, &Args::sets}};
const Option kSettingsOptions[] = {{"--machine", &Args::machine, nullptr}, {"--name", &Args::name, nullptr}};

// Parses the words after the command; 0, or the exit status of a usage error.
int ParseOptions(int argc, char **argv, const Option *opts, size_t cOpts, Args *a)
{
    BOOL endOfOptions = FALSE;
    for (int i = 2; i < argc; i++) {
        std::string w = argv[i];
        if (endOfOptions || w.empty() || w[0] != '-' || w == "-") {
            a->files.push_back(w);
            continue;
        }
        if (w == "--") {
            endOfOptions = TRUE;
            continue;
        }
        std::string name = w.substr(0, w.find('=')), value;
        const Option *o = nullptr;
        for (size_t k = 0; k < cOpts; k++)
            if (name == opts[k].name)
                o = &opts[k];
        if (!o)
            return Usage("unknown option " + name + " for '" + a->command + "'");
        if (!o->value && !o->list) {
            if (name != w)
                return Usage(name + " takes no value");
            a->*(o->flag) = TRUE;
            continue;
        }
        if (name != w)
            value = w.substr(name.size() + 1);
        else if (i + 1 < argc)
            value = argv[++i];
        else
            return Usage(name + " needs a value");
        if (value.empty())
            return Usage(name + " needs a value");
        if (o->list)
            (a->*(o->list)).push_back(value);
        else
            a->*(o->value) = value;
    }
    return 0;
}

// The folder of this program.
std::string ProgramDir()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    buf[n] = 0;
    char *slash = strrchr(buf, '/');
    if (slash)
        *slash = 0;
    return buf;
}

std::string MachineDir(const Args &a)
{
    if (!a.machine.empty())
        return a.machine;
    const char *env = getenv("KTQ_MACHINE");
    return env && *env ? env : "machine";
}

// The printer's name: as given, a name the spooler takes.
int PrinterName(const Args &a, std::u16string *pName)
{
    std::string name = a.name.empty() ? KTQP_DEFAULT_PRINTER : a.name;
    if (!KTQP_Utf16(name, pName) || pName->empty() || pName->size() >= MAX_PATH ||
        pName->find_first_of(u"\\,") != std::u16string::npos)
        return Usage("not a printer name: \"" + name + "\" (a printer name is text of up to " +
                     std::to_string(MAX_PATH - 1) + " characters without \\ or ,)");
    return 0;
}

int Install(int argc, char **argv, Args *a)
{
    if (int r =
            ParseOptions(argc, argv, kInstallOptions, sizeof kInstallOptions / sizeof kInstallOptions[0], a))
        return r;
    if (a->files.size() != 2)
        return Usage("'install' takes a printer description and an output file");
    KTQP_INSTALL in;
    if (int r = PrinterName(*a, &in.printer))
        return r;
    in.machine = MachineDir(*a);
    in.modulesDir = a->modules.empty() ? ProgramDir() + "/../modules" : a->modules;
    in.driver = a->driver;
    in.pdd = a->files[0];
    in.output = a->files[1];
    in.fNewSpooler = a->fNewSpooler;
    std::string msg;
    BOOL ok = KTQP_Install(&in, &msg);
    fprintf(ok ? stdout : stderr, "%s%s\n", ok ? "" : "ktqprint: ", msg.c_str());
    return ok ? 0 : kExitFailed;
}

int Print(int argc, char **argv, Args *a)
{
    if (int r = ParseOptions(argc, argv, kPrintOptions, sizeof kPrintOptions / sizeof kPrintOptions[0], a))
        return r;
    if (!a->files.empty())
        return Usage("'print' takes no file: the output goes where 'install' was told");
    KTQP_PRINT pr;
    if (int r = PrinterName(*a, &pr.printer))
        return r;
    pr.machine = MachineDir(*a);
    pr.cPages = 3;
    if (!a->pages.empty()) {
        char *end = nullptr;
        errno = 0;
        unsigned long n = strtoul(a->pages.c_str(), &end, 10);
        if (a->pages[0] < '0' || a->pages[0] > '9' || *end || errno || n < 1 || n > kMaxPages)
            return Usage("--pages takes a number from 1 to " + std::to_string(kMaxPages));
        pr.cPages = (ULONG)n;
    }
    pr.pTrace = a->fTrace ? stdout : nullptr;
    std::string msg;
    std::vector<BYTE> devmode;
    if (!a->sets.empty()) {
        int r = KTQP_JobSettings(pr.machine, pr.printer, a->sets, &devmode, &msg);
        if (r == KTQP_SET_USAGE)
            return Usage(msg);
        if (r != KTQP_SET_DONE) {
            fprintf(stderr, "ktqprint: %s\n", msg.c_str());
            return kExitFailed;
        }
        pr.pDevmode = &devmode;
    }
    BOOL ok = KTQP_Print(&pr, &msg);
    fflush(stdout);
    fprintf(ok ? stdout : stderr, "%s%s\n", ok ? "" : "ktqprint: ", msg.c_str());
    return ok ? 0 : kExitFailed;
}

int Settings(int argc, char **argv, Args *a)
{
    if (int r = ParseOptions(argc, argv, kSettingsOptions, sizeof kSettingsOptions / sizeof kSettingsOptions[0], a))
        return r;
    if (!a->files.empty())
        return Usage("'settings' takes no file");
    std::u16string printer;
    if (int r = PrinterName(*a, &printer))
        return r;
    std::string text, msg;
    if (KTQP_SettingsList(MachineDir(*a), printer, &text, &msg) != KTQP_SET_DONE) {
        fprintf(stderr, "ktqprint: %s\n", msg.c_str());
        return kExitFailed;
    }
    fputs(text.c_str(), stdout);
    return 0;
}

// The exit status of a command's KTQP_SET_* result: its text printed when it is done.
int Finish(int r, const std::string &text, const std::string &msg)
{
    if (r == KTQP_SET_USAGE)
        return Usage(msg);
    if (r != KTQP_SET_DONE) {
        fprintf(stderr, "ktqprint: %s\n", msg.c_str());
        return kExitFailed;
    }
    fputs(text.c_str(), stdout);
    return 0;
}

int Properties(int argc, char **argv, Args *a)
{
    if (int r = ParseOptions(argc, argv, kPropertiesOptions,
                             sizeof kPropertiesOptions / sizeof kPropertiesOptions[0], a))
        return r;
    if (!a->files.empty())
        return Usage("'properties' takes no file");
    KTQP_PROPERTIES pp;
    if (int r = PrinterName(*a, &pp.printer))
        return r;
    pp.machine = MachineDir(*a);
    pp.fDevice = a->fDevice;
    pp.sets = a->sets;
    std::string text, msg;
    return Finish(KTQP_Properties(&pp, &text, &msg), text, msg);
}

int Caps(int argc, char **argv, Args *a)
{
    if (int r = ParseOptions(argc, argv, kCapsOptions, sizeof kCapsOptions / sizeof kCapsOptions[0], a))
        return r;
    if (!a->files.empty())
        return Usage("'caps' takes no file");
    KTQP_CAPS c;
    if (int r = PrinterName(*a, &c.printer))
        return r;
    c.machine = MachineDir(*a);
    c.sets = a->sets;
    c.fQuery = a->fQuery;
    std::string text, msg;
    return Finish(KTQP_Caps(&c, &text, &msg), text, msg);
}

// A number from lo to hi of an option, or the usage error.
int Number(const std::string &text, const char *option, unsigned long lo, unsigned long hi, unsigned long *pValue)
{
    char *end = nullptr;
    errno = 0;
    unsigned long n = strtoul(text.c_str(), &end, 10);
    if (text.empty() || text[0] < '0' || text[0] > '9' || *end || errno || n < lo || n > hi)
        return Usage(std::string(option) + " takes a number from " + std::to_string(lo) + " to " +
                     std::to_string(hi));
    *pValue = n;
    return 0;
}

int Render(int argc, char **argv, Args *a)
{
    if (int r = ParseOptions(argc, argv, kRenderOptions, sizeof kRenderOptions / sizeof kRenderOptions[0], a))
        return r;
    if (a->files.size() != 1)
        return Usage("'render' takes the PNG file to write");
    KTQP_RENDER rd;
    rd.machine = MachineDir(*a);
    unsigned long n = 150;
    if (!a->dpi.empty())
        if (int r = Number(a->dpi, "--dpi", KTQP_RENDER_DPI_MIN, KTQP_RENDER_DPI_MAX, &n))
            return r;
    rd.lDpi = (LONG)n;
    n = 3;
    if (!a->pages.empty())
        if (int r = Number(a->pages, "--pages", 1, kMaxPages, &n))
            return r;
    rd.cPages = (ULONG)n;
    rd.output = a->files[0];
    std::vector<std::string> files;
    std::string msg;
    BOOL ok = KTQP_Render(&rd, &files, &msg);
    fprintf(ok ? stdout : stderr, "%s%s\n", ok ? "" : "ktqprint: ", msg.c_str());
    return ok ? 0 : kExitFailed;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc && strcmp(argv[i], "--") != 0; i++)
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            fputs(kUsage, stdout);
            return 0;
        }
    if (argc < 2)
        return Usage("no command: 'install', 'print', 'settings', 'properties', 'caps' or 'render'");
    Args a;
    a.command = argv[1];
    if (a.command == "install")
        return Install(argc, argv, &a);
    if (a.command == "print")
        return Print(argc, argv, &a);
    if (a.command == "settings")
        return Settings(argc, argv, &a);
    if (a.command == "properties")
        return Properties(argc, argv, &a);
    if (a.command == "caps")
        return Caps(argc, argv, &a);
    if (a.command == "render")
        return Render(argc, argv, &a);
    return Usage("unknown command '" + a.command + "'");
}
