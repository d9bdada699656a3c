// The printer-initialisation event while another thread holds the defaults section: the
// defaults are built, the forms added and the plug-in told, but nothing is stored.
#include "ui/uievent.h"
#include "tests/ui/uioemtest.h"


namespace {

class UiInit : public UiOemTest {};

TEST_F(UiInit, ABusyDefaultsSectionStoresNothingButTheRestIsDone)
{
    const std::u16string printer = TpPrinter(TP_FULL);
    BOOL ok = FALSE;
    WhileSectionBusy([&] { ok = DrvPrinterEvent(printer.c_str(), PRINTER_EVENT_INITIALIZE, 0, 0); });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Stored(printer).empty()) << "no default stored";
    EXPECT_EQ(TP_CountOf("OEM_DevInstall"), 1) << "the plug-in was told";
    DWORD type = 0, cb = 0;
    BYTE model[68];
    EXPECT_EQ(GetPrinterDataW(Open(printer), u"Model", &type, model, sizeof model, &cb), (DWORD)NO_ERROR)
        << "the forms were added";
    // Free again, the section lets the initialisation store its defaults.
    EXPECT_TRUE(DrvPrinterEvent(printer.c_str(), PRINTER_EVENT_INITIALIZE, 0, 0));
    EXPECT_EQ(Stored(printer).size(), 704u);
}

}  // namespace
