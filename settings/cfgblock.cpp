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

BOOL CfgWalkChain(const BYTE *pb, DWORD cb, PFNCFGSTEP pfnStep, void *pCtx)
{
    LONG hdr = offsetof(CfgInfo, CfgHdr0);
    for (;;) {
        BNDREAD r;
        BR_InitAt(&r, pb, cb, hdr);
        CFGCHAINSTEP step;
        step.lHdr = hdr;
        step.sType = BR_I16(&r);
        step.sOffset = BR_I16(&r);
        step.sLength = BR_I16(&r);
        step.wMagic = BR_U16(&r);
        BR_Skip(&r, sizeof(CFGInfoHdr) - 8);
        if (!BR_Ok(&r) || step.sType < 0 || (step.sType > 4 && step.sType != CFGHDR_END))
            return FALSE;
        const BOOL fEnd = step.sType == CFGHDR_END;
        // Data lies after its header, so every step moves forward and the head before the
        // chain is never reached, whatever the headers hold.
        if (!fEnd && (step.sOffset < hdr + (LONG)sizeof(CFGInfoHdr) || step.sLength < 0 ||
                      step.sOffset + step.sLength > CFG_CHAIN_LIMIT))
            return FALSE;
        int next = pfnStep(&step, pCtx);
        if (next == CFGWALK_FAIL)
            return FALSE;
        if (fEnd || next == CFGWALK_DONE)
            return TRUE;
        hdr = step.sOffset + step.sLength;
    }
}

// Zeroes the data of one block of the block walked.
static int ClearBlock(const CFGCHAINSTEP *pStep, void *pCtx)
{
    if (pStep->sType != CFGHDR_END)
        memset((BYTE *)pCtx + pStep->sOffset, 0, (size_t)pStep->sLength);
    return CFGWALK_NEXT;
}

void InitializeAllCFGSections(CfgInfo *pCfg)
{
    (void)CfgWalkChain((const BYTE *)pCfg, sizeof(CfgInfo), ClearBlock, pCfg);
}

BOOL CfgIsCustomPaperIndex(const CfgInfo *pCfg, LONG iPaper)
{
    // A negative index is no paper: without a custom size index A is -1 too.
    if (iPaper < 0)
        return FALSE;
    return iPaper == pCfg->CfgCustomPaper.iPaperA ||
           (pCfg->CfgCustomPaper.iPaperB != -1 && iPaper == pCfg->CfgCustomPaper.iPaperB);
}
