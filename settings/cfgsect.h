// Section blocks of the configuration: sizing, allocating, locking and freeing the movable
// block that each section slot owns (each of these takes the first slot and a slot count),
// and reading one entry of a section.
#pragma once
#include "platform/kernel/platform.h"
#include "settings/cfginfo.h"

// A sizing rule of the compiler: entry size = (provisional size + addend) x multiplier.
struct CfgSizeRule {
    LONG nSlot;
    LONG nMultiplier;
    LONG nAddend;
};

// Zeroes n slots.
void InitSectionInfo(SectInfo *pSlots, LONG n);
// Clears handle and pointer of n slots, then gives each slot with a non-zero length a movable
// zero-filled block of that length, in slot order. 0 at the first allocation that fails (or
// a negative length); the blocks already made stay in their slots for the caller to free.
BOOL AllocSectionHandles(SectInfo *pSlots, LONG n);
// Locks each slot's block into its pointer; 0 at the first that cannot be locked. A slot
// with no length has no block and is passed over.
BOOL LockSectionHandles(SectInfo *pSlots, LONG n);
// Unlocks each slot whose pointer is set and clears the pointer.
void UnlockSectionHandles(SectInfo *pSlots, LONG n);
// Frees each slot's block and clears its handle and pointer.
void FreeSectionHandles(SectInfo *pSlots, LONG n);
// Sizes the slots named by the rules for a list of nCount entries, from the provisional entry
// size stored in each. 0 when a rule names no slot or a size does not fit 32 bits; that slot
// is then left empty.
BOOL SetSizeInfo(SectInfo *pSlots, const CfgSizeRule *pRules, LONG cRules, LONG nCount);

// Entry i of section k of a locked configuration, with the section's block locked; NULL when
// k is no section, i lies outside 0 to count - 1, the entry does not lie inside both the
// slot's length and the block, or the block cannot be locked. CfgUnlockEntry unlocks it.
const BYTE *CfgLockEntry(const CfgInfo *pCfg, LONG k, LONG i);
void CfgUnlockEntry(const CfgInfo *pCfg, LONG k);
// Characters of a UTF-16 entry before its terminator, never beyond the entry's cbEntry bytes.
size_t CfgEntryTextLen(const BYTE *pEntry, LONG cbEntry);
// The first cb bytes of entry i of section k of a locked configuration; FALSE when the entry
// cannot be locked or holds fewer than cb bytes (cb above 0).
BOOL CfgReadEntry(const CfgInfo *pCfg, LONG k, LONG i, void *pv, LONG cb);
// Entry i of a 16-bit section of a locked configuration; FALSE when it cannot be read.
BOOL CfgReadWord(const CfgInfo *pCfg, LONG k, LONG i, SHORT *pValue);
