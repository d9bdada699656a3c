// The field steps of a freshly built printer-default DEVMODE: each fills the fields its name
// says from the configuration of the DEVMODE's printer (made current) and leaves them as they
// are (zero in a fresh DEVMODE) when there is none.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// The default font cache size when the description sets none.
#define DEF_FONTCACHESIZE 1000
#define DEF_FONTCACHE_ENTRY "FontCacheSize"

// The model name: at most 63 characters and a terminator.
void GetModelName(PrivateDevmode *pdm);
// The resolution index and its dots per inch in dmPrintQuality and dmYResolution
// (DM_YRESOLUTION).
void DefaultResolution(PrivateDevmode *pdm);
// The tray index and its bin number in dmDefaultSource (DM_DEFAULTSOURCE).
void DefaultPaperTray(PrivateDevmode *pdm);
// The paper index, its paper number and form name (at most 31 characters), the custom paper,
// print and cover sizes, and for the custom paper dmPaperWidth and dmPaperLength in 0.1 mm.
void DefaultPaperSize(PrivateDevmode *pdm);
void DefaultEmulation(PrivateDevmode *pdm);
// dmDuplex 1 with DM_DUPLEX on a duplex device, else 0 without it; dmCollate likewise.
void DefaultDuplex(PrivateDevmode *pdm);
void DefaultCollate(PrivateDevmode *pdm);
// Text clipping and landscape reversal into the output flags.
void DefaultOutputFlags(PrivateDevmode *pdm);
void DefaultFontSize(PrivateDevmode *pdm);
// The font cache size from the description's environment.
void DefaultEnvironmentVars(PrivateDevmode *pdm);
// The private flag word from the configuration's flags.
void DefaultDMFlags(PrivateDevmode *pdm);
// The font mapping and the download method.
void DefaultFontOptions(PrivateDevmode *pdm);
// dmICMMethod 2 with DM_ICMMETHOD for a colour emulation, else 0.
void DefaultICMOptions(PrivateDevmode *pdm);
// dmNup 1 with DM_NUP.
void DefaultNup(PrivateDevmode *pdm);
