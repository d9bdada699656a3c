// ktqexports: installs a module into a scratch machine root, loads it through the platform's
// loader as the spooler would, and lists its export table.
#include "host/hostinstall.h"
#include "platform/kernel/plat_moduleabi.h"
#include "platform/kernel/plat_path.h"
#include "platform/kernel/platform.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: ktqexports MODULE\n");
        return 2;
    }
    char tmpl[] = "/tmp/ktqexports.XXXXXX";
    if (!mkdtemp(tmpl) || !PLAT_MachineCreate(tmpl)) {
        fprintf(stderr, "ktqexports: cannot make a machine root\n");
        return 1;
    }
    std::string file = argv[1];
    std::string base = file.substr(file.rfind('/') + 1);
    WCHAR name[MAX_PATH], path[MAX_PATH];
    char installed[4096];
    StringCchCopyW(path, MAX_PATH, PLAT_DRIVER_DIR u"\\3\\");
    if (!PLAT_FromUtf8(base.c_str(), name, MAX_PATH) || FAILED(StringCchCatW(path, MAX_PATH, name)) ||
        !PLAT_MapPath(path, installed, sizeof installed)) {
        fprintf(stderr, "ktqexports: %s: name too long\n", argv[1]);
        return 1;
    }
    if (!HOST_CopyFile(file.c_str(), installed)) {
        fprintf(stderr, "ktqexports: %s: cannot read\n", argv[1]);
        return 1;
    }
    int rc = 0;
    HMODULE h = LoadLibraryW(path);
    if (!h) {
        fprintf(stderr, "ktqexports: %s: cannot load (error %u)\n", argv[1], GetLastError());
        rc = 1;
    } else {
        // The table is what GetProcAddress reads; list it and check that each name resolves.
        void *dl = dlopen(installed, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        const KTQ_EXPORTTABLE *t = dl ? (const KTQ_EXPORTTABLE *)dlsym(dl, "KTQ_ExportTable") : nullptr;
        printf("%s: %u exports\n", base.c_str(), t ? t->cExports : 0u);
        for (DWORD i = 0; t && i < t->cExports; i++)
            printf("    %-40s %s\n", t->pExports[i].pszName,
                   GetProcAddress(h, t->pExports[i].pszName) ? "ok" : "MISSING");
        if (dl)
            dlclose(dl);
        FreeLibrary(h);
    }
    (void)!system((std::string("rm -rf '") + tmpl + "'").c_str());
    return rc;
}
