// The tables each module carries: its export table, made from its .def file at build time,
// and, when it has any, its resource table. The platform's loader finds them under the
// symbols KTQ_ExportTable and KTQ_ResourceTable and answers GetProcAddress and the resource
// functions from them, decorated names included, as the real loader reads a DLL's export
// table and resource section.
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

#define KTQ_RESOURCETABLE_MAGIC 0x4B545152u  // "RQTK"

// One resource: numeric type and name, language, and its bytes, which stay valid while the
// module is loaded.
typedef struct KTQ_RESOURCE {
    WORD wType;
    WORD wName;
    WORD wLanguage;
    WORD wReserved;
    const BYTE *pData;
    DWORD cbData;
} KTQ_RESOURCE;

typedef struct KTQ_RESOURCETABLE {
    DWORD dwMagic;
    DWORD cResources;
    const KTQ_RESOURCE *pResources;
} KTQ_RESOURCETABLE;

// The loader's side: FALSE when the handle names no loaded module; else TRUE and the module's
// resource table, NULL when it has none.
BOOL PLAT_ModuleResources(HMODULE hModule, const KTQ_RESOURCETABLE **ppTable);
