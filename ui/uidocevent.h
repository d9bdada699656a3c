// The document events of a device context: before GDI makes or resets one, the interface
// module makes the working DEVMODE of the application's DEVMODE and hands it over; after, it
// frees it again.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;
struct _devicemodeW;

// What a document event gives back: done, failed (GDI goes on with the application's DEVMODE).
#define DOCEVENT_SUCCESS 1
#define DOCEVENT_FAILURE (-1)

// The input of DOCUMENTEVENT_CREATEDCPRE.
struct DOCEVENT_CREATEDCPRE {
    LPWSTR pszDriver;
    LPWSTR pszDevice;
    struct _devicemodeW *pdm;
    BOOL bIC;
};

// The made DEVMODEs the module knows until their post event, under a lock of their own; made
// at process attach and deleted at detach.
void UI_DocEventsAttach(void);
void UI_DocEventsDetach(void);

// The working DEVMODE of an application's DEVMODE with its plug-in data address set; NULL
// when the printer has no defaults.
PrivateDevmode *MakeOutputDM(HANDLE hPrinter, struct _devicemodeW *pdmApp, LPCWSTR pszPrinterName);

// CREATEDCPRE (input: the structure above) and RESETDCPRE (input: a DEVMODE pointer): the
// working DEVMODE into the output slot (a DEVMODE pointer), once the plug-in agreed (1); the
// plug-in's other answer, with the slot cleared, when it did not. 1 and the slot left when
// there is no application DEVMODE or no slot. CREATEDCPOST and RESETDCPOST (input: the
// pointer a pre event gave): the plug-in is told, then the DEVMODE freed, when it is one this
// module made. Other events are the plug-in's. -1 when the printer's name cannot be had.
KTQ_DLLEXPORT INT WINAPI DrvDocumentEvent(HANDLE hPrinter, HANDLE hdc, INT iEsc, ULONG cbIn, LPVOID pvIn,
                                          ULONG cbOut, LPVOID pvOut);
