// Settings accessors of the job in progress, read from the device record a DEVMODE has
// attached (only the spool-side module attaches one): the current page, the job's orientation
// and duplex; and the printer handle the DEVMODE carries.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// What these accessors read of a device record.
struct DDIDEVREC {
    LONG lPage;         // the page counter
    LONG lNupMode;      // pages per sheet of the job's layout, below 0 while N-up is off
    LONG lSheetOrient;  // the sheet's orientation (DMORIENT_*)
    LONG lDuplex;       // the duplex of the job's layout (a dmDuplex value)
};
// Reads the device record at pDevice into *pRec; FALSE when pDevice is not a live device
// record of the module (a stale value, or another module's device).
typedef BOOL (*PFNDDIDEVREC)(const void *pDevice, DDIDEVREC *pRec);
// Sets the reader the module's device records are read with; returns the previous one. Until
// one is set no DEVMODE counts as having a device record.
PFNDDIDEVREC DDISetDeviceRecordReader(PFNDDIDEVREC pfn);

// The page counter of the attached record; 1 without one.
LONG DDIGetCurrentPage(PrivateDevmode *pdm);
// The printer handle at 620.
LONG DDIGetPrinterHandle(PrivateDevmode *pdm);
// The job's orientation and duplex as the interface numbers them: from dmOrientation and
// dmDuplex while the record's layout has N-up off, else from the record's sheet orientation
// and layout duplex; -1 without a record.
LONG DDIGetJobOrient(PrivateDevmode *pdm);
LONG DDIGetJobDuplex(PrivateDevmode *pdm);
