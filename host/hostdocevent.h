// The document events around making a device context, as the graphics engine sends them to
// the printer's interface module: before the device is made the module turns the
// application's DEVMODE into the job's, after it the module takes that DEVMODE back.
#pragma once
#include "platform/kernel/plat_types.h"

#include <string>
#include <vector>

struct _devicemodeW;

// A device context's document events in progress: the interface module, held from the pre
// event to the post event, and the DEVMODE it made.
struct HOST_DOCEVENTS {
    HMODULE hModule = nullptr;
    void *pfnEvent = nullptr;
    HANDLE hPrinter = nullptr;
    std::vector<BYTE> app;          // the application's DEVMODE, the copy the module may mend
    struct _devicemodeW *pMade = nullptr;
};

// Loads the printer's interface module (pszConfigFile) and sends it DOCUMENTEVENT_CREATEDCPRE
// with the application's DEVMODE (its dmSize + dmDriverExtra bytes, or none); *ppJob is the
// DEVMODE the device is to be made with: the module's, or the application's when the module
// made none (as the engine goes on then). FALSE with the last error and *pWhy when the module
// cannot be loaded or has no DrvDocumentEvent.
BOOL HOST_CreateDCPre(LPCWSTR pszConfigFile, HANDLE hPrinter, LPCWSTR pszDevice, const struct _devicemodeW *pdmApp,
                      HOST_DOCEVENTS *pEvents, const struct _devicemodeW **ppJob, std::string *pWhy);
// DOCUMENTEVENT_CREATEDCPOST with the module's DEVMODE, then the module is unloaded.
void HOST_CreateDCPost(HOST_DOCEVENTS *pEvents);
