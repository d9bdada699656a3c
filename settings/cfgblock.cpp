// The chain of typed blocks in the configuration block, and the custom paper entries.
#include "settings/cfgblock.h"
#include "platform/kernel/plat_bndread.h"

#include <string.h>

static void WriteHdr(CFGInfoHdr *pHdr, SHORT sType, SHORT sOffset, SHORT sLength)
{
    memset(pHdr, 0, sizeof(*pHdr));
    pHdr->sType = sType;
    pHdr->sOffset = sOffset;
    pHdr->sLength = sLength;
    pHdr->wMagic = CFGHDR_MAGIC;
}

void InitializeCFGInfoHdrs(CfgInfo *pCfg)
{
    WriteHdr(&pCfg->CfgHdr0, 0, offsetof(CfgInfo, CfgBlock0), sizeof(pCfg->CfgBlock0));
    WriteHdr(&pCfg->CfgHdr1, 1, offsetof(CfgInfo, CfgCustomCover),
             offsetof(CfgInfo, CfgHdr2) - offsetof(CfgInfo, CfgCustomCover));
    WriteHdr(&pCfg->CfgHdr2, 2, offsetof(CfgInfo, CfgSections), sizeof(pCfg->CfgSections));
    WriteHdr(&pCfg->CfgHdr3, 3, offsetof(CfgInfo, CfgPDDHandle),
             offsetof(CfgInfo, CfgHdrEnd) - offsetof(CfgInfo, CfgPDDHandle));
    WriteHdr(&pCfg->CfgHdrEnd, CFGHDR_END, 0, 0);
}

void InitializeAllCFGSections(CfgInfo *pCfg)
{
    const LONG cbLimit = 1926;  // no block's data ends beyond this
    BYTE *pBase = (BYTE *)pCfg;
    LONG hdr = offsetof(CfgInfo, CfgHdr0);
    for (;;) {
        BNDREAD r;
        BR_InitAt(&r, pBase, sizeof(CfgInfo), hdr);
        SHORT sType = BR_I16(&r);
        SHORT sOffset = BR_I16(&r);
        SHORT sLength = BR_I16(&r);
        BR_Skip(&r, sizeof(CFGInfoHdr) - 6);
        if (!BR_Ok(&r) || sType < 0 || sType == CFGHDR_END || sType > 4)
            return;
        // Data follows its header directly, so every step moves forward and the head before
        // the chain is never reached, whatever the headers hold.
        if (sOffset != hdr + (LONG)sizeof(CFGInfoHdr) || sLength < 0 || sOffset + sLength > cbLimit)
            return;
        memset(pBase + sOffset, 0, (size_t)sLength);
        hdr = sOffset + sLength;
    }
}

BOOL CfgIsCustomPaperIndex(const CfgInfo *pCfg, LONG iPaper)
{
    // A negative index is no paper: without a custom size index A is -1 too.
    if (iPaper < 0)
        return FALSE;
    return iPaper == pCfg->CfgCustomPaper.iPaperA ||
           (pCfg->CfgCustomPaper.iPaperB != -1 && iPaper == pCfg->CfgCustomPaper.iPaperB);
}
