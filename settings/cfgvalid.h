// Checks of a configuration block that comes from storage (the cache file or printer data)
// before anything else reads it: a damaged block is refused, never read out of bounds.
#pragma once
#include "platform/kernel/plat_types.h"
#include "settings/cfginfo.h"

// Largest total of section data a block may claim: far above any printer description, and
// low enough that a loader never asks for absurd allocations. The compiler keeps to it too.
#define CFG_MAX_SECTION_DATA (16L * 1024 * 1024)

// What makes a block unusable.
enum eCfgFault {
    CFGFAULT_NONE = 0,
    CFGFAULT_VERSION,     // not the version this system writes
    CFGFAULT_HEADERSIZE,  // a head length other than the one stored in printer data
    CFGFAULT_CHAIN,       // a chain header out of its place, or with a wrong type, offset, length or magic
    CFGFAULT_SLOT,        // negative or oversized numbers, or entries beyond the section's length
    CFGFAULT_ENTRYSIZE,   // an entry size that does not suit the section's entries
    CFGFAULT_UPDATETYPE,  // a pending update the section cannot have
    CFGFAULT_DEFAULT,     // a default index outside the entries
    CFGFAULT_LISTCOUNT,   // sections of one list with different entry counts
    CFGFAULT_DATA,        // a section's block missing or shorter than its length
    CFGFAULT_TEXT,        // a text entry without terminator, or whose UTF-16 form does not fit
};

// Where a block failed: the fault, the section (-1 for the head) and the entry (-1 for none).
struct CFGFAULT {
    LONG eCode;
    LONG nSection;
    LONG nEntry;
};

// Checks the head: version, head length, the chain, and the numbers of every slot (their
// handles and pointers are not looked at). pFault may be NULL.
BOOL CfgValidateHead(const CfgInfo *pCfg, CFGFAULT *pFault);
// Checks the data of section k against its slot: cbData bytes at pData must hold the slot's
// length, and every text entry must be terminated within its entry.
BOOL CfgValidateSectionData(const CfgInfo *pCfg, LONG k, const BYTE *pData, DWORD cbData,
                            CFGFAULT *pFault);
// Checks a whole block in memory: the head, then each section's block through its handle.
BOOL CfgValidateBlock(const CfgInfo *pCfg, CFGFAULT *pFault);
