// The export table each module carries, made from its .def file at build time.
// The platform's loader finds it under the symbol KTQ_ExportTable and answers GetProcAddress
// from it, decorated names included, as the real loader reads a DLL's export table.
#pragma once
#include "platform/kernel/plat_types.h"

#define KTQ_EXPORTTABLE_MAGIC 0x4B545145u  // "EQTK"

typedef BOOL(WINAPI *PKTQ_ENTRYPROC)(HINSTANCE, DWORD, LPVOID);

typedef struct KTQ_EXPORT {
    const char *pszName;
    FARPROC pfn;
} KTQ_EXPORT;

typedef struct KTQ_EXPORTTABLE {
    DWORD dwMagic;
    DWORD cExports;
    PKTQ_ENTRYPROC pfnEntry;
    const KTQ_EXPORT *pExports;
} KTQ_EXPORTTABLE;
