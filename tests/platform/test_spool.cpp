// The spooler: printers, access rights, printer data, forms, output, across processes, and
// what bad handles, small buffers and a damaged store get.
#include "platform/spooler/plat_spoolhost.h"
#include "platform/spooler/plat_spooltest.h"
#include "platform/kernel/plat_test.h"
#include "platform/kernel/platform.h"
#include "tests/platform/spooltest.h"
#include "tests/support/printer.h"
#include "tests/testmachine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const char16_t kPrinter[] = u"Laser One";
const char16_t kPort[] = u"KTQ1:";
const char16_t kOutput[] = u"C:\\OUTPUT\\ktq1.prn";

class SpoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        devmode_ = TestDevmode(468, 0x11);
        ASSERT_TRUE(AddTestPrinter(
            {.name = kPrinter, .port = kPort, .output = kOutput, .devmode = devmode_.data()}));
    }
    void TearDown() override
    {
        PLAT_SetUser(u"Administrator", TRUE);
        PLAT_SetWritePrinterFault(PLAT_WRITE_NORMAL, 0);
    }

    HANDLE Open(DWORD access)
    {
        PRINTER_DEFAULTSW defaults = {nullptr, nullptr, access};
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(kPrinter, &h, access ? &defaults : nullptr)) << GetLastError();
        return h;
    }
    std::string Output() { return HostRead(machine_.Root() + "/c/OUTPUT/ktq1.prn"); }
    std::string StateFile() { return machine_.Root() + "/spooler/state.dat"; }

    // The printer's stored default DEVMODE, read at level 2.
    std::vector<BYTE> StoredDevmode()
    {
        HANDLE h = Open(0);
        DWORD needed = 0;
        GetPrinterW(h, 2, nullptr, 0, &needed);
        std::vector<BYTE> buf(needed);
        std::vector<BYTE> dm;
        if (GetPrinterW(h, 2, buf.data(), needed, &needed)) {
            auto *pi = reinterpret_cast<PRINTER_INFO_2W *>(buf.data());
            if (pi->pDevMode) {
                const BYTE *p = reinterpret_cast<const BYTE *>(pi->pDevMode);
                dm.assign(p, p + 220 + 468);
            }
        }
        ClosePrinter(h);
        return dm;
    }

    TestMachine machine_;
    std::vector<BYTE> devmode_;
};

TEST_F(SpoolTest, PrinterDataTwoCallProtocol)
{
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    const BYTE value[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(SetPrinterDataW(h, u"BDD_Data", REG_BINARY, value, sizeof value), NO_ERROR);

    struct Case {
        const char *name;
        const char16_t *value;
        DWORD cb;
        DWORD err;
        DWORD needed;
    } cases[] = {
        {"size query", u"BDD_Data", 0, ERROR_MORE_DATA, 10},
        {"buffer one short", u"BDD_Data", 9, ERROR_MORE_DATA, 10},
        {"exact buffer", u"BDD_Data", 10, NO_ERROR, 10},
        {"larger buffer", u"BDD_Data", 64, NO_ERROR, 10},
        {"name in another case", u"bdd_data", 10, NO_ERROR, 10},
        {"absent value", u"PDD_Time", 64, ERROR_FILE_NOT_FOUND, 0xEEEE},
    };
    for (const Case &c : cases) {
        BYTE buf[64];
        memset(buf, 0xCC, sizeof buf);
        DWORD type = 0xEEEE, needed = 0xEEEE;
        DWORD err = GetPrinterDataW(h, c.value, &type, c.cb ? buf : nullptr, c.cb, &needed);
        EXPECT_EQ(err, c.err) << c.name;
        EXPECT_EQ(GetLastError(), c.err) << c.name;
        EXPECT_EQ(needed, c.needed) << c.name;
        if (c.err != ERROR_FILE_NOT_FOUND) {
            EXPECT_EQ(type, REG_BINARY) << c.name;
        }
        if (c.err == NO_ERROR) {
            EXPECT_EQ(memcmp(buf, value, sizeof value), 0) << c.name;
        } else {
            EXPECT_EQ(buf[0], 0xCC) << c.name << ": the buffer is left alone";
        }
    }

    // A value written again takes the new type and size.
    DWORD one = 1, type = 0, got = 0, needed = 0;
    ASSERT_EQ(SetPrinterDataW(h, u"BDD_DATA", REG_DWORD, (const BYTE *)&one, 4), NO_ERROR);
    EXPECT_EQ(GetPrinterDataW(h, u"BDD_Data", &type, (LPBYTE)&got, 4, &needed), NO_ERROR);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(needed, 4u);
    EXPECT_EQ(got, 1u);

    // An empty value exists and needs nothing.
    ASSERT_EQ(SetPrinterDataW(h, u"Model", REG_SZ, nullptr, 0), NO_ERROR);
    EXPECT_EQ(GetPrinterDataW(h, u"Model", &type, nullptr, 0, &needed), NO_ERROR);
    EXPECT_EQ(needed, 0u);
    EXPECT_EQ(type, REG_SZ);

    EXPECT_EQ(SetPrinterDataW(h, u"", REG_SZ, value, 2), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SetPrinterDataW(h, u"X", REG_SZ, nullptr, 2), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetPrinterDataW(h, u"Model", &type, nullptr, 0, nullptr), ERROR_INVALID_PARAMETER);
    ClosePrinter(h);
}

TEST_F(SpoolTest, AccessRightsFollowTheUserAndTheHandle)
{
    struct Case {
        const char *name;
        BOOL admin;
        DWORD access;  // 0: no defaults
        DWORD openErr;
        BOOL configures;  // SetPrinterW, SetPrinterDataW and AddFormW succeed
    } cases[] = {
        {"administrator, all access", TRUE, PRINTER_ALL_ACCESS, 0, TRUE},
        {"administrator, maximum allowed", TRUE, MAXIMUM_ALLOWED, 0, TRUE},
        {"administrator, use only", TRUE, PRINTER_ACCESS_USE, 0, FALSE},
        {"administrator, no defaults", TRUE, 0, 0, FALSE},
        {"user, no defaults", FALSE, 0, 0, FALSE},
        {"user, generic read", FALSE, 0x80000000u, 0, FALSE},
        {"user, maximum allowed", FALSE, MAXIMUM_ALLOWED, 0, FALSE},
        {"user, all access", FALSE, PRINTER_ALL_ACCESS, ERROR_ACCESS_DENIED, FALSE},
        {"user, administer", FALSE, PRINTER_ACCESS_ADMINISTER, ERROR_ACCESS_DENIED, FALSE},
    };
    BYTE fill = 0x20;
    for (const Case &c : cases) {
        PLAT_SetUser(c.admin ? u"Administrator" : u"Guest", c.admin);
        PRINTER_DEFAULTSW defaults = {nullptr, nullptr, c.access};
        HANDLE h = nullptr;
        BOOL opened = OpenPrinterW(kPrinter, &h, c.access ? &defaults : nullptr);
        if (c.openErr) {
            EXPECT_FALSE(opened) << c.name;
            EXPECT_EQ(GetLastError(), c.openErr) << c.name;
            EXPECT_EQ(h, nullptr) << c.name;
            continue;
        }
        ASSERT_TRUE(opened) << c.name << ": error " << GetLastError();

        // The default DEVMODE through level 2, as the driver stores its defaults.
        DWORD needed = 0;
        GetPrinterW(h, 2, nullptr, 0, &needed);
        std::vector<BYTE> buf(needed);
        ASSERT_TRUE(GetPrinterW(h, 2, buf.data(), needed, &needed)) << c.name;
        std::vector<BYTE> dm = TestDevmode(468, ++fill);
        reinterpret_cast<PRINTER_INFO_2W *>(buf.data())->pDevMode =
            reinterpret_cast<LPDEVMODEW>(dm.data());
        BOOL set = SetPrinterW(h, 2, buf.data(), 0);
        DWORD setErr = GetLastError();
        DWORD dataErr = SetPrinterDataW(h, u"DraftMode", REG_DWORD, dm.data(), 4);
        FORM_INFO_1W form = {FORM_PRINTER, nullptr, {1000, 1000}, {0, 0, 1000, 1000}};
        std::u16string formName = u"Form " + std::u16string(1, (char16_t)fill);
        form.pName = formName.data();
        BOOL added = AddFormW(h, 1, (const BYTE *)&form);
        DWORD addErr = GetLastError();
        DWORD written = 0;
        EXPECT_TRUE(WritePrinter(h, "x", 1, &written)) << c.name << ": every handle may print";

        if (c.configures) {
            EXPECT_TRUE(set) << c.name << ": error " << setErr;
            EXPECT_EQ(dataErr, NO_ERROR) << c.name;
            EXPECT_TRUE(added) << c.name << ": error " << addErr;
            EXPECT_EQ(StoredDevmode(), dm) << c.name;
        } else {
            EXPECT_FALSE(set) << c.name;
            EXPECT_EQ(setErr, ERROR_ACCESS_DENIED) << c.name;
            EXPECT_EQ(dataErr, ERROR_ACCESS_DENIED) << c.name;
            EXPECT_FALSE(added) << c.name;
            EXPECT_EQ(addErr, ERROR_ACCESS_DENIED) << c.name;
            EXPECT_NE(StoredDevmode(), dm) << c.name << ": the default is unchanged";
        }
        EXPECT_TRUE(ClosePrinter(h)) << c.name;
    }
}

TEST_F(SpoolTest, SetPrinterKeepsWhatItCannotChange)
{
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    DWORD needed = 0;
    GetPrinterW(h, 2, nullptr, 0, &needed);
    std::vector<BYTE> orig(needed);
    ASSERT_TRUE(GetPrinterW(h, 2, orig.data(), needed, &needed));
    std::vector<BYTE> tiny = TestDevmode(0, 0);
    WORD small = 60;
    memcpy(&tiny[PLAT_DEVMODE_DMSIZE_OFFSET], &small, 2);
    WCHAR other[] = u"Laser Two", unknownPort[] = u"LPT9:", driver[] = u"Other Driver";

    struct Case {
        const char *name;
        std::function<void(PRINTER_INFO_2W &)> change;
        DWORD level, command, err;
    } cases[] = {
        {"a rename", [&](PRINTER_INFO_2W &pi) { pi.pPrinterName = other; }, 2, 0,
         ERROR_INVALID_PRINTER_NAME},
        {"another driver", [&](PRINTER_INFO_2W &pi) { pi.pDriverName = driver; }, 2, 0,
         ERROR_UNKNOWN_PRINTER_DRIVER},
        {"an unknown port", [&](PRINTER_INFO_2W &pi) { pi.pPortName = unknownPort; }, 2, 0,
         ERROR_UNKNOWN_PORT},
        {"dmSize too small", [&](PRINTER_INFO_2W &pi) { pi.pDevMode = (LPDEVMODEW)tiny.data(); }, 2,
         0, ERROR_INVALID_PARAMETER},
        {"level 5", [](PRINTER_INFO_2W &) {}, 5, 0, ERROR_INVALID_LEVEL},
        {"a control command", [](PRINTER_INFO_2W &) {}, 2, PRINTER_CONTROL_PAUSE,
         ERROR_INVALID_PRINTER_COMMAND},
    };
    for (const Case &c : cases) {
        std::vector<BYTE> buf = orig;
        c.change(*reinterpret_cast<PRINTER_INFO_2W *>(buf.data()));
        EXPECT_FALSE(SetPrinterW(h, c.level, buf.data(), c.command)) << c.name;
        EXPECT_EQ(GetLastError(), c.err) << c.name;
    }
    EXPECT_EQ(StoredDevmode(), devmode_);

    // Without a DEVMODE the default stays; the attributes change.
    std::vector<BYTE> buf = orig;
    auto *pi = reinterpret_cast<PRINTER_INFO_2W *>(buf.data());
    pi->pDevMode = nullptr;
    pi->Attributes = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_DEFAULT;
    pi->pPrinterName[0] = u'l';  // the same name in another case
    EXPECT_TRUE(SetPrinterW(h, 2, buf.data(), 0)) << GetLastError();
    EXPECT_EQ(StoredDevmode(), devmode_);
    PRINTER_INFO_5W *p5 = nullptr;
    std::vector<BYTE> b5(256);
    ASSERT_TRUE(GetPrinterW(h, 5, b5.data(), (DWORD)b5.size(), &needed));
    p5 = reinterpret_cast<PRINTER_INFO_5W *>(b5.data());
    EXPECT_EQ(p5->Attributes, PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_DEFAULT);
    EXPECT_EQ(std::u16string(p5->pPrinterName), kPrinter) << "the name is not changed";
    ClosePrinter(h);
}

TEST_F(SpoolTest, ValueStoredByOneProcessIsReadByAnother)
{
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    DWORD stamp = 0x12345678;
    ASSERT_EQ(SetPrinterDataW(h, u"PDD_Time", REG_DWORD, (const BYTE *)&stamp, 4), NO_ERROR);

    ChildResult r = RunSpoolChild({"Guest", "0", "0", "laser one", "get:PDD_Time"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "4 78563412\n") << "the second process sees the first one's value";

    r = RunSpoolChild({"Administrator", "1", "F000C", "Laser One", "set:BDD_Time:4:01000000",
                  "set:BDD_Data:3:A0A1A2", "dmbyte:300:0x5A"});
    ASSERT_EQ(r.status, 0);
    DWORD type = 0, value = 0, needed = 0;
    EXPECT_EQ(GetPrinterDataW(h, u"BDD_Time", &type, (LPBYTE)&value, 4, &needed), NO_ERROR);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, 1u);
    BYTE data[3] = {};
    EXPECT_EQ(GetPrinterDataW(h, u"BDD_Data", &type, data, 3, &needed), NO_ERROR);
    EXPECT_EQ(Hex(data, 3), "A0A1A2");
    std::vector<BYTE> dm = devmode_;
    dm[300] = 0x5A;
    EXPECT_EQ(StoredDevmode(), dm) << "the second process's default DEVMODE";

    r = RunSpoolChild({"Guest", "0", "0", "Laser One", "set:BDD_Time:4:02000000"});
    EXPECT_EQ(r.status, 1) << "a plain user cannot store printer data";
    EXPECT_EQ(GetPrinterDataW(h, u"BDD_Time", &type, (LPBYTE)&value, 4, &needed), NO_ERROR);
    EXPECT_EQ(value, 1u);
    ClosePrinter(h);
}

TEST_F(SpoolTest, ProcessesStoringAtOnceLoseNoValue)
{
    // Each process reads, changes and rewrites the whole store: without the lock some
    // values would be lost.
    const int kChildren = 8;
    std::vector<ChildProcess> children;
    for (int i = 0; i < kChildren; i++) {
        std::vector<std::string> args{"Administrator", "1", "F000C", "Laser One"};
        for (int k = 0; k < 5; k++)
            args.push_back("set:V" + std::to_string(i) + "_" + std::to_string(k) + ":4:0" +
                           std::to_string(i) + "000000");
        children.push_back(StartChild(KTQ_SPOOLCHILD, args));
    }
    for (ChildProcess &c : children) {
        ChildResult r = WaitChild(c);
        EXPECT_EQ(r.status, 0) << r.err;
    }
    HANDLE h = Open(0);
    for (int i = 0; i < kChildren; i++)
        for (int k = 0; k < 5; k++) {
            std::u16string name = u"V" + std::u16string(1, (char16_t)(u'0' + i)) + u"_" +
                                  std::u16string(1, (char16_t)(u'0' + k));
            DWORD type, value = 0, needed;
            EXPECT_EQ(GetPrinterDataW(h, name.c_str(), &type, (LPBYTE)&value, 4, &needed), NO_ERROR)
                << i << " " << k;
            EXPECT_EQ(value, (DWORD)i);
        }
    ClosePrinter(h);
}

TEST_F(SpoolTest, WritePrinterAppendsAndObeysTheFaultSwitch)
{
    HANDLE a = Open(0), b = Open(0);
    PLAT_SPOOLCOUNTS before, after;
    PLAT_GetSpoolCounts(&before);
    DWORD written = 99;
    EXPECT_TRUE(WritePrinter(a, "abc", 3, &written));
    EXPECT_EQ(written, 3u);
    EXPECT_TRUE(WritePrinter(b, "def", 3, &written));
    EXPECT_TRUE(WritePrinter(a, nullptr, 0, &written));
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(Output(), "abcdef");

    struct Step {
        const char *name;
        PLAT_WRITEFAULT mode;  // set before the write when not NORMAL, or for the "off" row
        BOOL setMode;
        DWORD cbAllowed;
        const char *data;
        BOOL ok;
        DWORD written;
        const char *output;
    } steps[] = {
        {"within the allowance", PLAT_WRITE_FAIL, TRUE, 2, "gh", TRUE, 2, "abcdefgh"},
        {"beyond it fails whole", PLAT_WRITE_FAIL, FALSE, 0, "i", FALSE, 0, "abcdefgh"},
        {"still failing", PLAT_WRITE_FAIL, FALSE, 0, "jk", FALSE, 0, "abcdefgh"},
        {"short write", PLAT_WRITE_SHORT, TRUE, 3, "12345", TRUE, 3, "abcdefgh123"},
        {"short after the allowance", PLAT_WRITE_SHORT, FALSE, 0, "6", TRUE, 0, "abcdefgh123"},
        {"switched off", PLAT_WRITE_NORMAL, TRUE, 0, "xyz", TRUE, 3, "abcdefgh123xyz"},
    };
    for (const Step &s : steps) {
        if (s.setMode)
            PLAT_SetWritePrinterFault(s.mode, s.cbAllowed);
        written = 99;
        SetLastError(0);
        BOOL ok = WritePrinter(a, s.data, (DWORD)strlen(s.data), &written);
        EXPECT_EQ(ok, s.ok) << s.name;
        if (!s.ok) {
            EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT) << s.name;
        }
        EXPECT_EQ(written, s.written) << s.name;
        EXPECT_EQ(Output(), s.output) << s.name;
    }
    PLAT_GetSpoolCounts(&after);
    EXPECT_EQ(after.cWritePrinter - before.cWritePrinter, 7);
    EXPECT_FALSE(WritePrinter(a, "x", 1, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    ClosePrinter(a);
    ClosePrinter(b);

    // A port whose output folder does not exist cannot take the job.
    ASSERT_TRUE(PLAT_SpoolAddPort(u"NOWHERE:", u"C:\\MISSING\\out.prn"));
    PLAT_PRINTERSPEC spec = {u"Nowhere", u"KTQ PCL XL", 3, u"", u"", u"", u"NOWHERE:", 0, nullptr};
    ASSERT_TRUE(PLAT_SpoolAddPrinter(&spec));
    HANDLE n;
    ASSERT_TRUE(OpenPrinterW(u"Nowhere", &n, nullptr));
    EXPECT_FALSE(WritePrinter(n, "x", 1, &written));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    ClosePrinter(n);
}

TEST_F(SpoolTest, FormsListTheBuiltInPapersThenTheAddedOnes)
{
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    DWORD needed = 0, returned = 99;
    EXPECT_FALSE(EnumFormsW(h, 1, nullptr, 0, &needed, &returned));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(returned, 0u);
    ASSERT_GT(needed, 41 * sizeof(FORM_INFO_1W));
    std::vector<BYTE> buf(needed - 1, 0xCC);
    EXPECT_FALSE(EnumFormsW(h, 1, buf.data(), needed - 1, &needed, &returned));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(buf[0], 0xCC);
    buf.assign(needed, 0);
    ASSERT_TRUE(EnumFormsW(h, 1, buf.data(), needed, &needed, &returned));
    ASSERT_EQ(returned, 41u);
    auto *forms = reinterpret_cast<FORM_INFO_1W *>(buf.data());
    // Position + 1 is the paper number: 1 Letter, 5 Legal, 9 A4, 20 Envelope #10.
    struct Paper {
        DWORD number;
        const char16_t *name;
        LONG cx, cy;
    } papers[] = {{1, u"Letter", 215900, 279400},
                  {5, u"Legal", 215900, 355600},
                  {9, u"A4", 210000, 297000},
                  {20, u"Envelope #10", 104775, 241300}};
    for (const Paper &p : papers) {
        const FORM_INFO_1W &f = forms[p.number - 1];
        EXPECT_EQ(std::u16string(f.pName), p.name) << p.number;
        EXPECT_EQ(f.Flags, FORM_BUILTIN) << p.number;
        EXPECT_EQ(f.Size.cx, p.cx) << p.number;
        EXPECT_EQ(f.Size.cy, p.cy) << p.number;
        EXPECT_EQ(f.ImageableArea.right, p.cx) << p.number;
        EXPECT_EQ(f.ImageableArea.bottom, p.cy) << p.number;
    }

    // Each form is cx by cy with its imageable area inset by margin, right edge at right.
    std::u16string longName(65, u'x');
    struct Case {
        const char *name;
        const char16_t *form;
        DWORD flags;
        LONG cx, cy, margin, right;
        DWORD level, err;
    } cases[] = {
        {"a printer form", u"Custom 1", FORM_PRINTER, 215900, 279400, 5000, 210800, 1, 0},
        {"the same name", u"Custom 1", FORM_PRINTER, 1000, 1000, 0, 1000, 1, ERROR_FILE_EXISTS},
        {"a built-in name in another case", u"letter", FORM_USER, 1000, 1000, 0, 1000, 1,
         ERROR_FILE_EXISTS},
        {"an empty name", u"", FORM_PRINTER, 1000, 1000, 0, 1000, 1, ERROR_INVALID_FORM_NAME},
        {"no name", nullptr, FORM_PRINTER, 1000, 1000, 0, 1000, 1, ERROR_INVALID_FORM_NAME},
        {"a name of 65 characters", longName.c_str(), FORM_PRINTER, 1000, 1000, 0, 1000, 1,
         ERROR_INVALID_FORM_NAME},
        {"an area beyond the sheet", u"C2", FORM_PRINTER, 1000, 1000, 0, 1001, 1,
         ERROR_INVALID_FORM_SIZE},
        {"no width", u"C2", FORM_PRINTER, 0, 1000, 0, 0, 1, ERROR_INVALID_FORM_SIZE},
        {"the built-in flag", u"C2", FORM_BUILTIN, 1000, 1000, 0, 1000, 1, ERROR_INVALID_PARAMETER},
        {"level 2", u"C2", FORM_PRINTER, 1000, 1000, 0, 1000, 2, ERROR_INVALID_LEVEL},
    };
    for (const Case &c : cases) {
        FORM_INFO_1W form = {c.flags,
                             const_cast<LPWSTR>(c.form),
                             {c.cx, c.cy},
                             {c.margin, c.margin, c.right, c.cy - c.margin}};
        SetLastError(0);
        BOOL ok = AddFormW(h, c.level, (const BYTE *)&form);
        EXPECT_EQ(ok, c.err == 0) << c.name;
        if (c.err) {
            EXPECT_EQ(GetLastError(), c.err) << c.name;
        }
    }

    // Another handle sees the added form last.
    HANDLE other = Open(0);
    EnumFormsW(other, 1, nullptr, 0, &needed, &returned);
    buf.assign(needed, 0);
    ASSERT_TRUE(EnumFormsW(other, 1, buf.data(), needed, &needed, &returned));
    ASSERT_EQ(returned, 42u);
    const FORM_INFO_1W &f = reinterpret_cast<FORM_INFO_1W *>(buf.data())[41];
    EXPECT_EQ(std::u16string(f.pName), u"Custom 1");
    EXPECT_EQ(f.Flags, FORM_PRINTER);
    EXPECT_EQ(f.ImageableArea.left, 5000);
    EXPECT_EQ(f.ImageableArea.bottom, 274400);
    EXPECT_FALSE(EnumFormsW(other, 2, buf.data(), needed, &needed, &returned));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
    ClosePrinter(other);
    ClosePrinter(h);
}

TEST_F(SpoolTest, PrinterAndDriverInformation)
{
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(u"LASER ONE", &h, nullptr)) << "names compare without case";
    std::vector<BYTE> buf(4096);
    DWORD needed = 0;
    auto inside = [&](const void *p) {
        return p >= (const void *)buf.data() && p < (const void *)(buf.data() + needed);
    };

    ASSERT_TRUE(GetPrinterW(h, 2, buf.data(), (DWORD)buf.size(), &needed));
    auto *p2 = reinterpret_cast<PRINTER_INFO_2W *>(buf.data());
    EXPECT_EQ(p2->pServerName, nullptr);
    EXPECT_EQ(std::u16string(p2->pPrinterName), kPrinter);
    EXPECT_EQ(std::u16string(p2->pPortName), kPort);
    EXPECT_EQ(std::u16string(p2->pDriverName), u"KTQ PCL XL");
    EXPECT_EQ(std::u16string(p2->pDatatype), u"RAW");
    EXPECT_EQ(p2->Attributes, PRINTER_ATTRIBUTE_LOCAL);
    ASSERT_TRUE(inside(p2->pDevMode) && inside(p2->pPrinterName) && inside(p2->pParameters));
    EXPECT_EQ(memcmp(p2->pDevMode, devmode_.data(), devmode_.size()), 0);
    EXPECT_EQ(needed % 2, 0u);

    ASSERT_TRUE(GetPrinterW(h, 1, buf.data(), (DWORD)buf.size(), &needed));
    auto *p1 = reinterpret_cast<PRINTER_INFO_1W *>(buf.data());
    EXPECT_EQ(std::u16string(p1->pName), kPrinter);
    EXPECT_EQ(std::u16string(p1->pDescription), u"Laser One,KTQ PCL XL,");

    ASSERT_TRUE(GetPrinterW(h, 5, buf.data(), (DWORD)buf.size(), &needed));
    auto *p5 = reinterpret_cast<PRINTER_INFO_5W *>(buf.data());
    EXPECT_EQ(std::u16string(p5->pPortName), kPort);

    ASSERT_TRUE(GetPrinterDriverW(h, nullptr, 2, buf.data(), (DWORD)buf.size(), &needed));
    auto *d2 = reinterpret_cast<DRIVER_INFO_2W *>(buf.data());
    EXPECT_EQ(d2->cVersion, 3u);
    EXPECT_EQ(std::u16string(d2->pEnvironment), u"Windows NT x86");
    EXPECT_EQ(std::u16string(d2->pDataFile),
              u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\MODEL.PDD");
    EXPECT_EQ(std::u16string(d2->pConfigFile),
              u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\KTQLIFa3.DLL");
    ASSERT_TRUE(GetPrinterDriverW(h, u"windows nt x86", 1, buf.data(), (DWORD)buf.size(), &needed));
    EXPECT_EQ(std::u16string(reinterpret_cast<DRIVER_INFO_1W *>(buf.data())->pName), u"KTQ PCL XL");

    ASSERT_TRUE(
        GetPrinterDriverDirectoryW(nullptr, nullptr, 1, buf.data(), (DWORD)buf.size(), &needed));
    EXPECT_EQ(std::u16string((const WCHAR *)buf.data()),
              u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86");
    EXPECT_EQ(needed, 2 * (sizeof "C:\\WINDOWS\\system32\\spool\\drivers\\w32x86"));

    struct Refusal {
        const char *name;
        std::function<BOOL()> call;
        DWORD err;
    } refusals[] = {
        {"printer level 3", [&] { return GetPrinterW(h, 3, buf.data(), 4096, &needed); },
         ERROR_INVALID_LEVEL},
        {"driver level 3",
         [&] { return GetPrinterDriverW(h, nullptr, 3, buf.data(), 4096, &needed); },
         ERROR_INVALID_LEVEL},
        {"driver of another environment",
         [&] { return GetPrinterDriverW(h, u"Windows 4.0", 2, buf.data(), 4096, &needed); },
         ERROR_INVALID_ENVIRONMENT},
        {"directory of another environment",
         [&] {
             return GetPrinterDriverDirectoryW(nullptr, u"Windows IA64", 1, buf.data(), 4096,
                                               &needed);
         },
         ERROR_INVALID_ENVIRONMENT},
        {"directory of another server",
         [&] {
             return GetPrinterDriverDirectoryW(u"\\\\server", nullptr, 1, buf.data(), 4096,
                                               &needed);
         },
         ERROR_INVALID_NAME},
        {"directory level 2",
         [&] { return GetPrinterDriverDirectoryW(nullptr, nullptr, 2, buf.data(), 4096, &needed); },
         ERROR_INVALID_LEVEL},
        {"no size out", [&] { return GetPrinterW(h, 2, buf.data(), 4096, nullptr); },
         ERROR_INVALID_PARAMETER},
    };
    for (const Refusal &r : refusals) {
        SetLastError(0);
        EXPECT_FALSE(r.call()) << r.name;
        EXPECT_EQ(GetLastError(), r.err) << r.name;
    }
    ClosePrinter(h);

    HANDLE none = (HANDLE)1;
    EXPECT_FALSE(OpenPrinterW(u"Laser Nine", &none, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(OpenPrinterW(nullptr, &none, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
}

TEST_F(SpoolTest, SmallBuffersGetTheNeededSizeAndStayUntouched)
{
    HANDLE h = Open(0);
    struct Case {
        const char *name;
        std::function<BOOL(LPBYTE, DWORD, LPDWORD)> call;
    } cases[] = {
        {"printer level 1",
         [&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(h, 1, b, cb, n); }},
        {"printer level 2",
         [&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(h, 2, b, cb, n); }},
        {"printer level 5",
         [&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(h, 5, b, cb, n); }},
        {"driver level 1",
         [&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterDriverW(h, nullptr, 1, b, cb, n); }},
        {"driver level 2",
         [&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterDriverW(h, nullptr, 2, b, cb, n); }},
        {"driver directory",
         [&](LPBYTE b, DWORD cb, LPDWORD n) {
             return GetPrinterDriverDirectoryW(nullptr, nullptr, 1, b, cb, n);
         }},
    };
    for (const Case &c : cases) {
        DWORD needed = 0;
        SetLastError(0);
        EXPECT_FALSE(c.call(nullptr, 0, &needed)) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER) << c.name;
        ASSERT_GT(needed, 0u) << c.name;
        std::vector<BYTE> buf(needed + 16, 0xCC);
        DWORD again = 0;
        EXPECT_FALSE(c.call(buf.data(), needed - 1, &again)) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER) << c.name;
        EXPECT_EQ(again, needed) << c.name;
        EXPECT_EQ(std::vector<BYTE>(buf.size(), 0xCC), buf) << c.name << ": untouched";
        EXPECT_TRUE(c.call(buf.data(), needed, &again)) << c.name;
        EXPECT_EQ(buf[needed], 0xCC) << c.name << ": nothing past the size reported";
    }
    ClosePrinter(h);
}

TEST_F(SpoolTest, BadHandlesFailWithInvalidHandle)
{
    LONG live = PLAT_LiveHandles();
    HANDLE closed = Open(0);
    ASSERT_TRUE(ClosePrinter(closed));
    HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
    struct Bad {
        const char *name;
        HANDLE h;
    } bads[] = {{"NULL", nullptr},
                {"closed", closed},
                {"never opened", (HANDLE)0x1000},
                {"a mutex", mutex}};
    BYTE buf[512];
    DWORD n = 0, r = 0;
    FORM_INFO_1W form = {FORM_PRINTER, (LPWSTR)u"F", {1, 1}, {0, 0, 1, 1}};
    for (const Bad &b : bads) {
        struct Call {
            const char *name;
            std::function<DWORD()> call;  // the error it gives
        } calls[] = {
            {"GetPrinterW",
             [&] { return GetPrinterW(b.h, 2, buf, sizeof buf, &n) ? 0 : GetLastError(); }},
            {"SetPrinterW", [&] { return SetPrinterW(b.h, 2, buf, 0) ? 0 : GetLastError(); }},
            {"GetPrinterDriverW",
             [&] {
                 return GetPrinterDriverW(b.h, nullptr, 2, buf, sizeof buf, &n) ? 0
                                                                                : GetLastError();
             }},
            {"GetPrinterDataW",
             [&] { return GetPrinterDataW(b.h, u"Model", &r, buf, sizeof buf, &n); }},
            {"SetPrinterDataW", [&] { return SetPrinterDataW(b.h, u"Model", REG_SZ, buf, 2); }},
            {"EnumFormsW",
             [&] { return EnumFormsW(b.h, 1, buf, sizeof buf, &n, &r) ? 0 : GetLastError(); }},
            {"AddFormW",
             [&] { return AddFormW(b.h, 1, (const BYTE *)&form) ? 0 : GetLastError(); }},
            {"WritePrinter", [&] { return WritePrinter(b.h, "x", 1, &n) ? 0 : GetLastError(); }},
            {"ClosePrinter", [&] { return ClosePrinter(b.h) ? 0 : GetLastError(); }},
        };
        for (const Call &c : calls)
            EXPECT_EQ(c.call(), ERROR_INVALID_HANDLE) << b.name << " " << c.name;
    }
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0) << "ClosePrinter left the mutex alone";
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    EXPECT_EQ(Output(), "") << "nothing was printed";
    EXPECT_EQ(PLAT_LiveHandles(), live);
}

TEST_F(SpoolTest, InstallingRefusesBadPrintersAndPorts)
{
    PLAT_PRINTERSPEC spec = {u"Laser Two", u"KTQ PCL XL", 3, u"", u"", u"", kPort, 0, nullptr};
    std::vector<BYTE> tiny(72, 0);
    struct Case {
        const char *name;
        std::function<BOOL()> call;
        DWORD err;
    } cases[] = {
        {"a printer name in use",
         [&] {
             PLAT_PRINTERSPEC s = spec;
             s.pPrinterName = u"LASER one";
             return PLAT_SpoolAddPrinter(&s);
         },
         ERROR_PRINTER_ALREADY_EXISTS},
        {"an unknown port",
         [&] {
             PLAT_PRINTERSPEC s = spec;
             s.pPortName = u"LPT7:";
             return PLAT_SpoolAddPrinter(&s);
         },
         ERROR_UNKNOWN_PORT},
        {"a comma in the name",
         [&] {
             PLAT_PRINTERSPEC s = spec;
             s.pPrinterName = u"Laser, Two";
             return PLAT_SpoolAddPrinter(&s);
         },
         ERROR_INVALID_PRINTER_NAME},
        {"a backslash in the name",
         [&] {
             PLAT_PRINTERSPEC s = spec;
             s.pPrinterName = u"\\\\srv\\p";
             return PLAT_SpoolAddPrinter(&s);
         },
         ERROR_INVALID_PRINTER_NAME},
        {"a DEVMODE without a size",
         [&] {
             PLAT_PRINTERSPEC s = spec;
             s.pDevMode = tiny.data();
             return PLAT_SpoolAddPrinter(&s);
         },
         ERROR_INVALID_PARAMETER},
        {"a port of another file",
         [] { return PLAT_SpoolAddPort(u"ktq1:", u"C:\\OUTPUT\\other.prn"); },
         ERROR_ALREADY_EXISTS},
        {"a port outside the root",
         [] { return PLAT_SpoolAddPort(u"NET:", u"\\\\server\\share\\x"); }, ERROR_PATH_NOT_FOUND},
        {"a plain user",
         [&] {
             PLAT_SetUser(u"Guest", FALSE);
             BOOL ok = PLAT_SpoolAddPrinter(&spec);
             PLAT_SetUser(u"Administrator", TRUE);
             return ok;
         },
         ERROR_ACCESS_DENIED},
    };
    for (const Case &c : cases) {
        SetLastError(0);
        EXPECT_FALSE(c.call()) << c.name;
        EXPECT_EQ(GetLastError(), c.err) << c.name;
    }
    EXPECT_TRUE(PLAT_SpoolAddPort(u"ktq1:", u"c:/output/KTQ1.PRN")) << "the same port again";
    EXPECT_TRUE(PLAT_SpoolAddPrinter(&spec));
}

// The store's bytes after its magic, field by field, as the format lays them out: 32-bit
// little-endian numbers, strings as a count of UTF-16 units and the units, blobs as a byte
// count and the bytes. Each field is one the test damages (all its bytes 0xFF), with what
// reading the printer's value gives then; a string's or blob's count and its first unit or
// byte are fields of their own.
struct StoreLayout {
    struct Field {
        std::string name;
        size_t at, size;
        DWORD err;
    };
    std::vector<BYTE> bytes;
    std::vector<Field> fields;

    void U32(const std::string &name, DWORD v, DWORD err)
    {
        fields.push_back({name, bytes.size(), 4, err});
        for (int i = 0; i < 4; i++)
            bytes.push_back((BYTE)(v >> (8 * i)));
    }
    void Str(const std::string &name, const std::u16string &s, DWORD errUnit)
    {
        U32(name + " length", (DWORD)s.size(), ERROR_INVALID_DATA);
        fields.push_back({name, bytes.size(), 2, errUnit});
        for (char16_t c : s) {
            bytes.push_back((BYTE)c);
            bytes.push_back((BYTE)(c >> 8));
        }
    }
    // A blob; at is a second field of 2 bytes inside it, with its own result.
    void Blob(const std::string &name, const std::vector<BYTE> &b, DWORD errByte, size_t at = 0,
              DWORD errAt = NO_ERROR)
    {
        U32(name + " size", (DWORD)b.size(), ERROR_INVALID_DATA);
        fields.push_back({name, bytes.size(), 1, errByte});
        if (at)
            fields.push_back({name + " at " + std::to_string(at), bytes.size() + at, 2, errAt});
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
};

TEST_F(SpoolTest, DamagedStoreFailsWithoutACrash)
{
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    ASSERT_EQ(SetPrinterDataW(h, u"TTSubstTable", REG_BINARY, (const BYTE *)"abcd", 4), NO_ERROR);
    std::string good = HostRead(StateFile());
    ASSERT_GT(good.size(), 100u);
    auto put = [&](const std::string &bytes) { HostWrite(StateFile(), bytes); };
    DWORD needed, type;
    BYTE buf[8];
    for (size_t len = 0; len < good.size(); len++) {
        put(good.substr(0, len));
        HANDLE other = (HANDLE)1;
        EXPECT_FALSE(OpenPrinterW(kPrinter, &other, nullptr)) << len;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA) << len;
        EXPECT_EQ(GetPrinterDataW(h, u"TTSubstTable", &type, buf, 8, &needed), ERROR_INVALID_DATA)
            << len;
    }
    // Every field of the store in turn: a count or size far beyond the file is damage; a
    // changed name loses the printer or the value; any other changed field still reads.
    StoreLayout layout;
    layout.U32("version", 1, ERROR_INVALID_DATA);
    layout.U32("port count", 1, ERROR_INVALID_DATA);
    layout.Str("port name", kPort, NO_ERROR);
    layout.Str("port output", kOutput, NO_ERROR);
    layout.U32("form count", 0, ERROR_INVALID_DATA);
    layout.U32("printer count", 1, ERROR_INVALID_DATA);
    layout.Str("printer name", kPrinter, ERROR_INVALID_PRINTER_NAME);
    layout.Str("driver name", u"KTQ PCL XL", NO_ERROR);
    layout.U32("driver version", 3, NO_ERROR);
    layout.Str("driver path", KTQ_DRIVER_DIR u"KTQLGa3.DLL", NO_ERROR);
    layout.Str("data file", KTQ_DRIVER_DIR u"MODEL.PDD", NO_ERROR);
    layout.Str("config file", KTQ_DRIVER_DIR u"KTQLIFa3.DLL", NO_ERROR);
    layout.Str("printer port", kPort, NO_ERROR);
    layout.U32("attributes", PRINTER_ATTRIBUTE_LOCAL, NO_ERROR);
    layout.Blob("DEVMODE", devmode_, NO_ERROR, PLAT_DEVMODE_DMSIZE_OFFSET, ERROR_INVALID_DATA);
    layout.U32("value count", 1, ERROR_INVALID_DATA);
    layout.Str("value name", u"TTSubstTable", ERROR_FILE_NOT_FOUND);
    layout.U32("value type", REG_BINARY, NO_ERROR);
    layout.Blob("value data", {'a', 'b', 'c', 'd'}, NO_ERROR);
    ASSERT_EQ(Hex((const BYTE *)good.data() + 8, good.size() - 8),
              Hex(layout.bytes.data(), layout.bytes.size()))
        << "the store holds what the test installed, in the format's layout";
    for (const StoreLayout::Field &f : layout.fields) {
        std::string bad = good;
        memset(&bad[8 + f.at], 0xFF, f.size);
        put(bad);
        EXPECT_EQ(GetPrinterDataW(h, u"TTSubstTable", &type, buf, 8, &needed), f.err) << f.name;
    }
    put(good);
    EXPECT_EQ(GetPrinterDataW(h, u"TTSubstTable", &type, buf, 8, &needed), NO_ERROR);
    EXPECT_EQ(memcmp(buf, "abcd", 4), 0);
    ClosePrinter(h);
}

// A port and a printer added in one change: a store that cannot be written keeps neither.
TEST_F(SpoolTest, PrinterAndItsPortAreAddedTogetherOrNotAtAll)
{
    PLAT_PRINTERSPEC spec = {u"Laser Two", u"KTQ PCL XL", 3, u"C:\\g.dll", u"C:\\m.pdd", u"C:\\i.dll",
                             u"KTQ2:", 0, nullptr};
    const std::string before = HostRead(StateFile());
    PLAT_FailWrite(1);
    EXPECT_FALSE(PLAT_SpoolAddPrinterOnPort(&spec, u"C:\\OUTPUT\\ktq2.prn"));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    PLAT_FailWrite(0);
    EXPECT_EQ(HostRead(StateFile()), before) << "neither the port nor the printer";
    EXPECT_TRUE(PLAT_SpoolAddPort(u"KTQ2:", u"C:\\OUTPUT\\other.prn")) << "the port's name is free";

    spec.pPortName = u"KTQ3:";
    ASSERT_TRUE(PLAT_SpoolAddPrinterOnPort(&spec, u"C:\\OUTPUT\\ktq3.prn")) << GetLastError();
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(u"Laser Two", &h, nullptr));
    ClosePrinter(h);
    spec.pPrinterName = u"Laser Three";
    EXPECT_TRUE(PLAT_SpoolAddPrinterOnPort(&spec, u"C:\\OUTPUT\\KTQ3.PRN")) << "the same port is shared";
    spec.pPrinterName = u"Laser Four";
    EXPECT_FALSE(PLAT_SpoolAddPrinterOnPort(&spec, u"C:\\OUTPUT\\ktq4.prn"));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS) << "the port writes to another file";
    EXPECT_FALSE(OpenPrinterW(u"Laser Four", &h, nullptr));
}

// A damaged store is named and, when asked, set aside for a fresh one; a sound one is kept.
TEST_F(SpoolTest, DamagedStoreIsSetAsideWhenAsked)
{
    char path[4096], kept[4096];
    ASSERT_TRUE(PLAT_SpoolStateFile(path, sizeof path));
    EXPECT_EQ(std::string(path), StateFile());
    const std::string good = HostRead(StateFile());
    ASSERT_TRUE(PLAT_SpoolSetAsideDamagedState(kept, sizeof kept));
    EXPECT_STREQ(kept, "") << "a state that reads is left alone";
    EXPECT_EQ(HostRead(StateFile()), good);

    PLAT_SetUser(u"Guest", FALSE);
    EXPECT_FALSE(PLAT_SpoolSetAsideDamagedState(kept, sizeof kept));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    PLAT_SetUser(u"Administrator", TRUE);

    for (const char *suffix : {".damaged", ".damaged2"}) {
        const std::string damaged = good.substr(0, good.size() / 2);
        HostWrite(StateFile(), damaged);
        HANDLE h = nullptr;
        EXPECT_FALSE(OpenPrinterW(kPrinter, &h, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
        ASSERT_TRUE(PLAT_SpoolSetAsideDamagedState(kept, sizeof kept)) << GetLastError();
        EXPECT_EQ(std::string(kept), StateFile() + suffix);
        EXPECT_EQ(HostRead(kept), damaged) << "kept as it was";
        EXPECT_FALSE(OpenPrinterW(kPrinter, &h, nullptr)) << "a fresh spooler has no printer";
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
        EXPECT_TRUE(PLAT_SpoolAddPort(kPort, kOutput)) << "and works";
    }
}

}  // namespace

// The spooler's record of its own stores: the first change that could not be written since
// the mark, and not a change it refused.
TEST_F(SpoolTest, TheFirstStoreThatFailedIsKept)
{
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    const BYTE one[] = {1};
    PLAT_SpoolMarkStores();
    ASSERT_EQ(SetPrinterDataW(h, u"A", REG_BINARY, one, 1), (DWORD)NO_ERROR);
    FORM_INFO_1W form = {FORM_PRINTER, (LPWSTR)u"Letter", {1, 1}, {0, 0, 1, 1}};
    EXPECT_FALSE(AddFormW(h, 1, (const BYTE *)&form)) << "a built-in form's name";
    PLAT_SetUser(u"Guest", FALSE);
    HANDLE user = Open(0);
    EXPECT_NE(SetPrinterDataW(user, u"A", REG_BINARY, one, 1), (DWORD)NO_ERROR) << "no right to change it";
    ClosePrinter(user);
    PLAT_SetUser(u"Administrator", TRUE);
    EXPECT_EQ(PLAT_SpoolStoreFailure(), (DWORD)NO_ERROR) << "refusals are not store failures";

    PLAT_FailWrite(1);
    EXPECT_EQ(SetPrinterDataW(h, u"B", REG_BINARY, one, 1), (DWORD)ERROR_DISK_FULL);
    PLAT_SetDiskFree(0);
    EXPECT_NE(SetPrinterDataW(h, u"C", REG_BINARY, one, 1), (DWORD)NO_ERROR);
    PLAT_SetDiskFree(-1);
    ASSERT_EQ(SetPrinterDataW(h, u"D", REG_BINARY, one, 1), (DWORD)NO_ERROR);
    EXPECT_EQ(PLAT_SpoolStoreFailure(), (DWORD)ERROR_DISK_FULL) << "the first, kept after later stores";
    PLAT_SpoolMarkStores();
    EXPECT_EQ(PLAT_SpoolStoreFailure(), (DWORD)NO_ERROR) << "a mark forgets it";
    ClosePrinter(h);
}
