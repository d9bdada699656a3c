// A second process for the spooler tests: opens a printer of the machine root in KTQ_MACHINE
// and runs steps on it.
//
// usage: spoolchild USER ADMIN ACCESS PRINTER STEP...
//   USER, ADMIN (0 or 1)   the user this process runs as
//   ACCESS                 the access to ask for, hex; 0 opens without defaults
//   get:NAME               prints "TYPE HEX" of a printer-data value
//   set:NAME:TYPE:HEX      stores a printer-data value
//   write:TEXT             writes the text's bytes to the printer
//   dm                     prints the default DEVMODE as HEX
//   dmbyte:OFFSET:BYTE     sets one byte of the default DEVMODE (level 2 read, SetPrinterW)
//   setdm:HEX              sets the default DEVMODE (level 2 read, SetPrinterW)
//   forms                  prints each printer form (flags 2) as "NAME CX CY LEFT TOP RIGHT BOTTOM"
// Exits 0 when every step succeeded; else 1, with the failed step and its error on stderr.
#include "platform/kernel/plat_path.h"
#include "platform/spooler/plat_spoolhost.h"
#include "platform/kernel/platform.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

std::u16string Wide(const std::string &s)
{
    std::vector<WCHAR> w(s.size() + 1);
    PLAT_FromUtf8(s.c_str(), w.data(), (DWORD)w.size());
    return w.data();
}

std::vector<BYTE> FromHex(const std::string &hex)
{
    std::vector<BYTE> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back((BYTE)strtoul(hex.substr(i, 2).c_str(), nullptr, 16));
    return out;
}

void PrintHex(const BYTE *p, size_t n)
{
    for (size_t i = 0; i < n; i++)
        printf("%02X", p[i]);
}

std::vector<std::string> Split(const std::string &s)
{
    std::vector<std::string> parts;
    size_t start = 0, colon;
    while ((colon = s.find(':', start)) != std::string::npos && parts.size() < 3) {
        parts.push_back(s.substr(start, colon - start));
        start = colon + 1;
    }
    parts.push_back(s.substr(start));
    return parts;
}

// The printer's information at level 2 in a new buffer.
std::vector<BYTE> Level2(HANDLE h)
{
    DWORD needed = 0;
    GetPrinterW(h, 2, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed);
    if (!needed || !GetPrinterW(h, 2, buf.data(), needed, &needed))
        buf.clear();
    return buf;
}

DWORD Step(HANDLE h, const std::string &step)
{
    std::vector<std::string> a = Split(step);
    if (a[0] == "get" && a.size() == 2) {
        DWORD type = 0, needed = 0;
        DWORD err = GetPrinterDataW(h, Wide(a[1]).c_str(), &type, nullptr, 0, &needed);
        std::vector<BYTE> data(needed);
        if (err == ERROR_MORE_DATA || err == NO_ERROR)
            err = GetPrinterDataW(h, Wide(a[1]).c_str(), &type, data.data(), needed, &needed);
        if (err == NO_ERROR) {
            printf("%lu ", (unsigned long)type);
            PrintHex(data.data(), data.size());
            printf("\n");
        }
        return err;
    }
    if (a[0] == "set" && a.size() == 4) {
        std::vector<BYTE> data = FromHex(a[3]);
        return SetPrinterDataW(h, Wide(a[1]).c_str(), (DWORD)strtoul(a[2].c_str(), nullptr, 0),
                               data.data(), (DWORD)data.size());
    }
    if (a[0] == "write") {
        std::string text = step.substr(6);
        DWORD written = 0;
        if (!WritePrinter(h, text.data(), (DWORD)text.size(), &written))
            return GetLastError();
        return written == text.size() ? NO_ERROR : ERROR_WRITE_FAULT;
    }
    if (a[0] == "setdm" && a.size() == 2) {
        std::vector<BYTE> buf = Level2(h);
        std::vector<BYTE> dm = FromHex(a[1]);
        if (dm.size() < 72)
            return ERROR_INVALID_PARAMETER;
        if (buf.empty())
            return GetLastError();
        reinterpret_cast<PRINTER_INFO_2W *>(buf.data())->pDevMode =
            reinterpret_cast<LPDEVMODEW>(dm.data());
        return SetPrinterW(h, 2, buf.data(), 0) ? NO_ERROR : GetLastError();
    }
    if (a[0] == "forms") {
        DWORD needed = 0, count = 0;
        EnumFormsW(h, 1, nullptr, 0, &needed, &count);
        std::vector<BYTE> buf(needed ? needed : 1);
        if (!EnumFormsW(h, 1, buf.data(), needed, &needed, &count))
            return GetLastError();
        const FORM_INFO_1W *f = reinterpret_cast<const FORM_INFO_1W *>(buf.data());
        for (DWORD i = 0; i < count; i++) {
            if (f[i].Flags != FORM_PRINTER)
                continue;
            char name[512];
            PLAT_ToUtf8(f[i].pName, name, sizeof name);
            printf("%s %ld %ld %ld %ld %ld %ld\n", name, (long)f[i].Size.cx, (long)f[i].Size.cy,
                   (long)f[i].ImageableArea.left, (long)f[i].ImageableArea.top, (long)f[i].ImageableArea.right,
                   (long)f[i].ImageableArea.bottom);
        }
        return NO_ERROR;
    }
    if (a[0] == "dm" || a[0] == "dmbyte") {
        std::vector<BYTE> buf = Level2(h);
        if (buf.empty())
            return GetLastError();
        PRINTER_INFO_2W *pi = reinterpret_cast<PRINTER_INFO_2W *>(buf.data());
        BYTE *dm = reinterpret_cast<BYTE *>(pi->pDevMode);
        if (!dm)
            return ERROR_FILE_NOT_FOUND;
        WORD size, extra;
        memcpy(&size, dm + PLAT_DEVMODE_DMSIZE_OFFSET, 2);
        memcpy(&extra, dm + PLAT_DEVMODE_DRIVEREXTRA_OFFSET, 2);
        if (a[0] == "dm") {
            PrintHex(dm, (size_t)size + extra);
            printf("\n");
            return NO_ERROR;
        }
        unsigned long offset = strtoul(a[1].c_str(), nullptr, 0);
        if (a.size() != 3 || offset >= (unsigned long)size + extra)
            return ERROR_INVALID_PARAMETER;
        dm[offset] = (BYTE)strtoul(a[2].c_str(), nullptr, 0);
        return SetPrinterW(h, 2, buf.data(), 0) ? NO_ERROR : GetLastError();
    }
    return ERROR_INVALID_FUNCTION;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        fprintf(stderr, "usage: spoolchild USER ADMIN ACCESS PRINTER STEP...\n");
        return 2;
    }
    PLAT_SetUser(Wide(argv[1]).c_str(), atoi(argv[2]));
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, (DWORD)strtoul(argv[3], nullptr, 16)};
    HANDLE h;
    if (!OpenPrinterW(Wide(argv[4]).c_str(), &h, defaults.DesiredAccess ? &defaults : nullptr)) {
        fprintf(stderr, "open: error %lu\n", (unsigned long)GetLastError());
        return 1;
    }
    int rc = 0;
    for (int i = 5; i < argc && rc == 0; i++) {
        DWORD err = Step(h, argv[i]);
        if (err != NO_ERROR) {
            std::string op = argv[i];
            fprintf(stderr, "%s: error %lu\n", op.substr(0, op.find(':')).c_str(),
                    (unsigned long)err);
            rc = 1;
        }
    }
    ClosePrinter(h);
    return rc;
}
