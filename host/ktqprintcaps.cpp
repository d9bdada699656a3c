// ktqprint's capabilities and query-print commands.
#include "host/ktqprintcaps.h"
#include "host/hostinstall.h"
#include "host/ktqprintset.h"
#include "host/ktqprintsetup.h"
#include "platform/kernel/platform.h"
#include "platform/spooler/plat_spool.h"
#include "settings/devmode.h"

#include <stdio.h>
#include <string.h>

namespace {

typedef DWORD(WINAPI *PFN_DrvDeviceCapabilities)(HANDLE, LPWSTR, WORD, LPVOID, DEVMODEW *);
typedef BOOL(WINAPI *PFN_DevQueryPrintEx)(DEVQUERYPRINT_INFO *);

constexpr WORD kLastCapability = 34;

// How an answer reads.
enum Kind {
    kNumber,      // a number
    kFields,      // dmFields bits
    kExtent,      // width and length packed in 0.1 mm
    kWords,       // a list of 16-bit numbers
    kSizes,       // a list of width and length pairs in 0.1 mm
    kResolutions, // a list of x and y dots per inch pairs
    kBinNames,    // a list of names in 24-character slots
    kPaperNames,  // a list of names in 64-character slots
    kDwords,      // a list of 32-bit numbers
};

struct Capability {
    WORD id;
    const char *name;
    Kind kind;
};

const Capability kCapabilities[] = {
    {DC_FIELDS, "DC_FIELDS", kFields},
    {DC_PAPERS, "DC_PAPERS", kWords},
    {DC_PAPERSIZE, "DC_PAPERSIZE", kSizes},
    {DC_MINEXTENT, "DC_MINEXTENT", kExtent},
    {DC_MAXEXTENT, "DC_MAXEXTENT", kExtent},
    {DC_BINS, "DC_BINS", kWords},
    {DC_DUPLEX, "DC_DUPLEX", kNumber},
    {DC_SIZE, "DC_SIZE", kNumber},
    {DC_EXTRA, "DC_EXTRA", kNumber},
    {DC_VERSION, "DC_VERSION", kNumber},
    {DC_DRIVER, "DC_DRIVER", kNumber},
    {DC_BINNAMES, "DC_BINNAMES", kBinNames},
    {DC_ENUMRESOLUTIONS, "DC_ENUMRESOLUTIONS", kResolutions},
    {DC_FILEDEPENDENCIES, "DC_FILEDEPENDENCIES", kPaperNames},
    {DC_TRUETYPE, "DC_TRUETYPE", kNumber},
    {DC_PAPERNAMES, "DC_PAPERNAMES", kPaperNames},
    {DC_ORIENTATION, "DC_ORIENTATION", kNumber},
    {DC_COPIES, "DC_COPIES", kNumber},
    {DC_COLLATE, "DC_COLLATE", kNumber},
    {DC_PERSONALITY, "DC_PERSONALITY", kNumber},
    {DC_PRINTRATE, "DC_PRINTRATE", kNumber},
    {DC_PRINTRATEUNIT, "DC_PRINTRATEUNIT", kNumber},
    {DC_PRINTERMEM, "DC_PRINTERMEM", kNumber},
    {DC_MEDIAREADY, "DC_MEDIAREADY", kPaperNames},
    {DC_STAPLE, "DC_STAPLE", kNumber},
    {DC_PRINTRATEPPM, "DC_PRINTRATEPPM", kNumber},
    {DC_COLORDEVICE, "DC_COLORDEVICE", kNumber},
    {DC_NUP, "DC_NUP", kDwords},
};

const struct {
    DWORD bit;
    const char *name;
} kFieldNames[] = {
    {DM_ORIENTATION, "orientation"},   {DM_PAPERSIZE, "paper size"},   {DM_PAPERLENGTH, "paper length"},
    {DM_PAPERWIDTH, "paper width"},    {DM_SCALE, "scale"},            {DM_NUP, "pages per sheet"},
    {DM_COPIES, "copies"},             {DM_DEFAULTSOURCE, "source"},   {DM_PRINTQUALITY, "print quality"},
    {DM_COLOR, "colour"},              {DM_DUPLEX, "duplex"},          {DM_YRESOLUTION, "y resolution"},
    {DM_TTOPTION, "TrueType option"},  {DM_COLLATE, "collate"},        {DM_FORMNAME, "form name"},
    {DM_LOGPIXELS, "log pixels"},      {DM_ICMMETHOD, "ICM method"},   {DM_ICMINTENT, "ICM intent"},
    {DM_MEDIATYPE, "media type"},      {DM_DITHERTYPE, "dither type"},
};

// The bytes of one entry of a list kind.
DWORD EntrySize(Kind k)
{
    switch (k) {
    case kWords:
        return sizeof(WORD);
    case kSizes:
    case kResolutions:
        return 2 * sizeof(LONG);
    case kBinNames:
        return 24 * sizeof(WCHAR);
    case kPaperNames:
        return 64 * sizeof(WCHAR);
    case kDwords:
        return sizeof(DWORD);
    default:
        return 0;
    }
}

std::string Name(const BYTE *slot, DWORD cch)
{
    std::u16string s;
    for (DWORD i = 0; i < cch; i++) {
        WCHAR c;
        memcpy(&c, slot + i * sizeof c, sizeof c);
        if (!c)
            break;
        s += c;
    }
    return "\"" + KTQP_Utf8(s) + "\"";
}

LONG At(const std::vector<BYTE> &buf, size_t offset)
{
    LONG v;
    memcpy(&v, buf.data() + offset, sizeof v);
    return v;
}

// The entries of a list answer, one a line.
std::string Entries(Kind k, const std::vector<BYTE> &buf, DWORD n)
{
    std::string text, line;
    for (DWORD i = 0; i < n; i++) {
        const size_t at = (size_t)i * EntrySize(k);
        switch (k) {
        case kWords: {
            WORD w;
            memcpy(&w, buf.data() + at, sizeof w);
            line += (line.empty() ? "" : ", ") + std::to_string(w);
            break;
        }
        case kDwords:
            line += (line.empty() ? "" : ", ") + std::to_string((DWORD)At(buf, at));
            break;
        case kSizes:
            text += "    " + std::to_string(At(buf, at)) + " x " + std::to_string(At(buf, at + 4)) + " (0.1 mm)\n";
            break;
        case kResolutions:
            text += "    " + std::to_string(At(buf, at)) + " x " + std::to_string(At(buf, at + 4)) + " dpi\n";
            break;
        case kBinNames:
            text += "    " + Name(buf.data() + at, 24) + "\n";
            break;
        case kPaperNames:
            text += "    " + Name(buf.data() + at, 64) + "\n";
            break;
        default:
            break;
        }
    }
    return line.empty() ? text : "    " + line + "\n";
}

// The answer of one capability, with its list when it has one.
std::string Answer(const Capability &c, DWORD r, const std::vector<BYTE> &list)
{
    char head[48];
    snprintf(head, sizeof head, "%-20s %2u  ", c.name, (unsigned)c.id);
    if (r == (DWORD)-1)
        return head + std::string("-1 (not reported)\n");
    switch (c.kind) {
    case kFields: {
        char hex[16];
        snprintf(hex, sizeof hex, "0x%08lx", (unsigned long)r);
        std::string names;
        for (const auto &f : kFieldNames)
            if (r & f.bit)
                names += (names.empty() ? ": " : ", ") + std::string(f.name);
        return head + std::string(hex) + names + "\n";
    }
    case kExtent:
        if (r == 0)
            return head + std::string("0 (no form of the printer's papers)\n");
        return head + std::to_string(r & 0xFFFF) + " x " + std::to_string(r >> 16) + " (0.1 mm, width x length)\n";
    case kNumber:
        return head + std::to_string((LONG)r) + "\n";
    default:
        return head + std::to_string(r) + (r == 1 ? " entry\n" : " entries\n") + Entries(c.kind, list, r);
    }
}

// The printer's interface module loaded, and the printer open.
struct Module {
    HANDLE hPrinter = nullptr;
    HMODULE hModule = nullptr;
    ~Module()
    {
        if (hModule)
            FreeLibrary(hModule);
        if (hPrinter)
            ClosePrinter(hPrinter);
    }
};

BOOL Load(const std::u16string &printer, Module *m, std::string *pWhy)
{
    std::vector<BYTE> buf;
    const DRIVER_INFO_2W *d = nullptr;
    if (!OpenPrinterW(printer.c_str(), &m->hPrinter, nullptr) || !(d = HOST_DriverInfo(m->hPrinter, &buf)) ||
        !d->pConfigFile) {
        *pWhy = "cannot read the record of " + KTQP_Quoted(printer) + ": " + KTQP_ErrorText(GetLastError());
        return FALSE;
    }
    if (!(m->hModule = LoadLibraryW(d->pConfigFile))) {
        *pWhy = "cannot load the interface module of " + KTQP_Quoted(printer) + ": " + KTQP_ErrorText(GetLastError());
        return FALSE;
    }
    return TRUE;
}

// The query's verdict on the job's settings.
int Query(const KTQP_CAPS *c, Module *m, std::vector<BYTE> *pDevmode, std::string *pText, std::string *pWhy)
{
    PFN_DevQueryPrintEx query = PLAT_ProcCast<PFN_DevQueryPrintEx>(GetProcAddress(m->hModule, "DevQueryPrintEx"));
    if (!query) {
        *pWhy = "the interface module of " + KTQP_Quoted(c->printer) + " has no DevQueryPrintEx";
        return KTQP_SET_FAILED;
    }
    DEVQUERYPRINT_INFO info = {sizeof info, 1, m->hPrinter, (DEVMODEW *)pDevmode->data(), nullptr, 0, 0};
    SetLastError(NO_ERROR);
    if (query(&info))
        *pText = "the job's settings pass the printer's check\n";
    else
        *pText = "the job's settings fail the printer's check: code " + std::to_string(GetLastError()) + "\n";
    return KTQP_SET_DONE;
}

} // namespace

int KTQP_Caps(const KTQP_CAPS *c, std::string *pText, std::string *pMessage)
{
    // The job's settings when they are asked for, else the application gives none.
    std::vector<BYTE> devmode;
    if (c->fQuery || !c->sets.empty()) {
        int r = KTQP_JobSettings(c->machine, c->printer, c->sets, &devmode, pMessage);
        if (r != KTQP_SET_DONE)
            return r;
    } else if (!KTQP_UseMachine(c->machine, pMessage)) {
        return KTQP_SET_FAILED;
    }
    Module m;
    if (!Load(c->printer, &m, pMessage))
        return KTQP_SET_FAILED;
    if (c->fQuery)
        return Query(c, &m, &devmode, pText, pMessage);
    PFN_DrvDeviceCapabilities caps =
        PLAT_ProcCast<PFN_DrvDeviceCapabilities>(GetProcAddress(m.hModule, "DrvDeviceCapabilities"));
    if (!caps) {
        *pMessage = "the interface module of " + KTQP_Quoted(c->printer) + " has no DrvDeviceCapabilities";
        return KTQP_SET_FAILED;
    }
    std::u16string device = c->printer;
    DEVMODEW *pdm = devmode.empty() ? nullptr : (DEVMODEW *)devmode.data();
    std::string text = "capabilities of " + KTQP_Quoted(c->printer) + (pdm ? " with the job's settings" : "") + ":\n";
    for (WORD id = 1; id <= kLastCapability; id++) {
        const Capability *cap = nullptr;
        for (const Capability &k : kCapabilities)
            if (k.id == id)
                cap = &k;
        const Capability other = {id, "capability", kNumber};
        const Capability &k = cap ? *cap : other;
        // As an application asks: the count first, then an output of that many entries.
        const DWORD n = caps(m.hPrinter, &device[0], id, nullptr, pdm);
        std::vector<BYTE> list;
        DWORD r = n;
        if (EntrySize(k.kind) && n != (DWORD)-1 && n > 0) {
            list.assign((size_t)n * EntrySize(k.kind), 0);
            r = caps(m.hPrinter, &device[0], id, list.data(), pdm);
            if (r != (DWORD)-1 && r > n)
                r = n;
        }
        text += Answer(k, r, list);
    }
    *pText = text;
    return KTQP_SET_DONE;
}
