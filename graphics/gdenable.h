// Building, handing over and freeing a PDEV: its settings and configuration, its resident font
// records, its downloaded-font state, and everything it owns.
#pragma once
#include "graphics/gdpdev.h"

// The PDEV's settings and device state: the working settings merged from the DEVMODE handed
// over (or the printer's defaults without one; a merge that had no configuration to check
// against fails), made this PDEV's and this printer's configuration loaded; both signatures,
// the counters 0, the device reset, the command block, the paper format, the downloaded-font
// state cleared. FALSE when any of it fails; what was built stays in the PDEV for
// FreePdevMemory.
BOOL FillPCLDevData(PDEV *pdev, DEVMODEW *pdmIn, LPCWSTR pszName, HANDLE hPrinter,
                    LPCWSTR pszLogAddress, LPCWSTR pszDataFile);

// Under N-up with a page started, the running document keeps the old settings: the PDEVs swap
// their settings blocks, into which the new DEVMODE's orientation, paper size, length and width
// and paper index go, and with one page a sheet also its tray and output bin.
void CopyDevmodeSettings(PDEV *pdevOld, PDEV *pdevNew);
// The job's downloaded-font record (and its memory account) moves to the new PDEV.
void CopyJobFontsInfo(PDEV *pdevNew, PDEV *pdevOld);

// The downloaded-font memory account to 0.
void InitDLFontMem(PDEV *pdev);
// The job's downloaded fonts destroyed.
void FreeDLFontMem(PDEV *pdev);
// The selected outline font's glyph map freed and cleared; with bFonts also the job's fonts.
void ClearDownloadedFonts(PDEV *pdev, BOOL bFonts);
// The resident font records, up to the first missing one, and their array.
void FreeDeviceFontMem(PDEV *pdev);

// Frees everything the PDEV owns, then the PDEV; nothing for NULL.
void FreePdevMemory(PDEV *pdev);
