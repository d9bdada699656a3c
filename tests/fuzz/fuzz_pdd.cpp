// libFuzzer target: the printer description reader and its keywords on any input, read as
// a description file of a machine root that also holds a file it may include; what parses
// is compiled, and the block must pass the validator before and after the name update.
#include "platform/kernel/plat_path.h"
#include "platform/kernel/plat_test.h"
#include "settings/cfgblock.h"
#include "settings/cfgsect.h"
#include "settings/cfgupdate.h"
#include "settings/cfgvalid.h"
#include "settings/pddcomp.h"
#include "settings/pddread.h"
#include "tests/support/cfgbuild.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

static char gRoot[] = "/tmp/ktqfuzz.XXXXXX";

static void RemoveRoot(void)
{
    char cmd[sizeof gRoot + 16];
    snprintf(cmd, sizeof cmd, "rm -rf '%s'", gRoot);
    (void)!system(cmd);
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (!mkdtemp(gRoot) || !PLAT_MachineCreate(gRoot))
        abort();
    atexit(RemoveRoot);
    char host[4096];
    if (!PLAT_MapPath(u"C:\\fuzz", host, sizeof host))
        abort();
    (void)!system((std::string("mkdir -p '") + host + "'").c_str());
    if (!PLAT_MapPath(u"C:\\fuzz\\inc.pdd", host, sizeof host))
        abort();
    FILE *f = fopen(host, "wb");
    if (!f)
        abort();
    fputs("*PDD-KTV: included\r\n*Include: \"in.pdd\"\r\n*Environment FromInclude: \"1\"\r\n", f);
    fclose(f);
    return 0;
}

// Compiles a parsed description as the cache storage would; a block the validator refuses
// is a finding.
static void Compile(HGLOBAL hPdd)
{
    HGLOBAL hCfg = CfgNewBlock();
    CfgInfo *p = hCfg ? (CfgInfo *)GlobalLock(hCfg) : nullptr;
    if (!p)
        abort();
    p->CfgPDDHandle = hPdd;
    if (PDD_GetConfig(p)) {
        if (!CfgValidateBlock(p, nullptr))
            abort();
        UpdateCfgInfo(p, nullptr);
        if (!CfgValidateBlock(p, nullptr))
            abort();
    }
    GlobalUnlock(hCfg);
    CfgFreeBlock(hCfg);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    LONG live = PLAT_GlobalLiveBlocks();
    HGLOBAL h = PDD_Startup(nullptr);
    if (!h)
        abort();
    if (PDD_ParseBuffer(h, u"C:\\fuzz\\in.pdd", data, (DWORD)size) == 0)
        Compile(h);
    PDD_Shutdown(h);
    if (PLAT_GlobalLiveBlocks() != live)
        abort();   // a block of the model was left behind
    return 0;
}
