// The configuration block's own head: its chain of typed blocks and the custom paper entries.
#pragma once
#include "platform/kernel/plat_types.h"
#include "settings/cfginfo.h"

// Writes the five chain headers at their fixed places.
void InitializeCFGInfoHdrs(CfgInfo *pCfg);
// Walks the chain from its first header and zeroes the data of each block; the head before
// the chain is not touched. Stops at a header that does not fit the block or the chain rules.
void InitializeAllCFGSections(CfgInfo *pCfg);
// TRUE when paper entry iPaper is the custom paper size or the entry that stands for it.
BOOL CfgIsCustomPaperIndex(const CfgInfo *pCfg, LONG iPaper);

// One header of the chain, as read from the bytes walked.
struct CFGCHAINSTEP {
    LONG lHdr;        // where the header lies
    SHORT sType;
    SHORT sOffset;
    SHORT sLength;
    WORD wMagic;
};

// What a step of the walk answers: go on to the next header, end the walk as complete, or
// end it as failed.
enum eCfgWalk { CFGWALK_NEXT, CFGWALK_DONE, CFGWALK_FAIL };
typedef int (*PFNCFGSTEP)(const CFGCHAINSTEP *pStep, void *pCtx);

// Walks the chain of typed blocks in the cb bytes at pb (a block or a stored head) from the
// first header, calling pfnStep for every header, the end marker included; the next header
// follows the data. The walk fails at a header that does not lie wholly within the bytes, a
// negative type, a type above 4 other than the end marker, or data that begins before the
// header's end or ends beyond CFG_CHAIN_LIMIT. TRUE once the end marker was handed over or
// pfnStep answered CFGWALK_DONE; FALSE when the walk failed or pfnStep answered CFGWALK_FAIL.
// The bytes are only read; pfnStep may write data the walk has passed.
BOOL CfgWalkChain(const BYTE *pb, DWORD cb, PFNCFGSTEP pfnStep, void *pCtx);
