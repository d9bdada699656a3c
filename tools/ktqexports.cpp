// ktqexports: loads a module through the platform's loader and lists its export table.
#include "platform/plat_moduleabi.h"
#include "platform/plat_path.h"
#include "platform/platform.h"

#include <dlfcn.h>
#include <stdio.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: ktqexports MODULE\n");
        return 2;
    }
    WCHAR path[1024];
    if (!PLAT_FromUtf8(argv[1], path, 1024)) {
        fprintf(stderr, "ktqexports: %s: name too long\n", argv[1]);
        return 1;
    }
    HMODULE h = LoadLibraryW(path);
    if (!h) {
        fprintf(stderr, "ktqexports: %s: cannot load (error %u)\n", argv[1], GetLastError());
        return 1;
    }
    // The table is what GetProcAddress reads; list it by name and check each name resolves.
    void *dl = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    const KTQ_EXPORTTABLE *t = dl ? (const KTQ_EXPORTTABLE *)dlsym(dl, "KTQ_ExportTable") : nullptr;
    printf("%s: %u exports\n", argv[1], t ? t->cExports : 0u);
    for (DWORD i = 0; t && i < t->cExports; i++)
        printf("    %-40s %s\n", t->pExports[i].pszName,
               GetProcAddress(h, t->pExports[i].pszName) ? "ok" : "MISSING");
    if (dl)
        dlclose(dl);
    FreeLibrary(h);
    return 0;
}
