// The paper-number passes of a configuration's paper identifier section, as each module's
// update routine runs them: the interface and spool-side modules add forms for papers the
// forms list lacks, the graphics module never does.
#pragma once
#include "platform/kernel/platform.h"
#include "settings/cfginfo.h"

// Every paper of the locked sections gets the number of a matching spooler form (an exact
// pass, then a loose one), and, with fAddForms, forms are added for the papers still without
// one and looked up again; the rest get numbers of their own from 258, the custom paper's
// alias 257. A section whose papers, names and records do not agree is left as it is. 1.
BOOL CfgResolvePaperIDs(SectInfo *pSect, CfgInfo *pCfg, HANDLE hPrinter, BOOL fAddForms);
