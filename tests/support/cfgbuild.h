// Test builder of configuration blocks: a head with the compiler's defaults and its chain,
// and sections with given entries, defaults and update types. Build() gives a live block with
// its section blocks allocated, as after a load; Image() gives the stored bytes (the block
// with handles and pointers zero, then each section's data in slot order). Damaged blocks are
// made by overriding a slot's numbers or bytes after the sections are set.
#pragma once
#include "platform/kernel/platform.h"
#include "settings/cfginfo.h"

#include <initializer_list>
#include <string>
#include <vector>

class CfgBuilder {
public:
    CfgBuilder();

    // The head: scalar fields, flags, option words, custom size records.
    CfgInfo &Head() { return head_; }
    CfgBuilder &Flags(DWORD dwFlags);

    // UTF-16 texts as after the load-time update; entry size (longest + 1) x 2.
    CfgBuilder &Texts(LONG k, std::initializer_list<std::u16string> texts);
    // Texts as the compiler leaves them: ANSI bytes (Windows-1252) in entries sized for their
    // UTF-16 form, with the name update pending.
    CfgBuilder &PendingTexts(LONG k, std::initializer_list<std::string> texts);
    // ANSI texts; entry size longest + 1.
    CfgBuilder &AnsiTexts(LONG k, std::initializer_list<std::string> texts);
    // Signed 16-bit entries.
    CfgBuilder &Words(LONG k, std::initializer_list<SHORT> values);
    // count entries of cbEntry bytes, cSets sets of them (the paper records and page pixels
    // hold a portrait and a landscape set); the bytes are zero-padded to that length.
    CfgBuilder &Records(LONG k, LONG cbEntry, LONG count, std::vector<BYTE> bytes, LONG cSets = 1);
    CfgBuilder &Default(LONG k, LONG i);
    CfgBuilder &UpdateType(LONG k, LONG type);

    // The lists the compiler requires, as compiled (fPending: names ANSI with the name
    // update pending, paper identifiers 0 with their update pending) or as updated: papers
    // "A4" and "Letter" (Letter the default), tray "Upper", resolution "600dpi".
    CfgBuilder &RequiredLists(BOOL fPending = FALSE);

    // Overrides a slot's numbers; the section's bytes stay as they are.
    CfgBuilder &Slot(LONG k, LONG count, LONG entrySize, LONG length);
    // The bytes of section k, to damage or read back.
    std::vector<BYTE> &Data(LONG k) { return data_[k]; }

    // A movable CfgInfo whose sections have blocks holding their bytes (handles set, pointers
    // 0); NULL when memory runs out. Free it with CfgFreeBlock.
    HGLOBAL Build() const;
    std::vector<BYTE> Image() const;
    // The printer-data form of the same block: the head up to the section table, the first
    // 20 bytes of each slot, then each section's data in slot order.
    std::vector<BYTE> RegImage() const;

private:
    CfgInfo head_;
    std::vector<BYTE> data_[CFG_NUM_SECTIONS];
};

// The value of a packed field: test macros take their arguments by reference, which a field
// at an unaligned offset cannot bind.
template <typename T> T CfgVal(T v)
{
    return v;
}

// Little-endian bytes of 32-bit values, for records.
std::vector<BYTE> CfgLongBytes(std::initializer_list<LONG> values);
// A movable zero-filled CfgInfo as the start-up call leaves it: its chain headers written and
// no section; NULL when memory runs out.
HGLOBAL CfgNewBlock();
// Frees a block from CfgBuilder::Build or CfgNewBlock with its section blocks; nothing for
// NULL.
void CfgFreeBlock(HGLOBAL hCfg);

// Readers of a live block for checks (they lock and unlock what they read).
SectInfo CfgSlot(HGLOBAL hCfg, LONG k);
// The bytes of section k's block (its whole block, whatever the slot says).
std::vector<BYTE> CfgSectionBytes(HGLOBAL hCfg, LONG k);
// Entry i of a UTF-16 section up to its terminator (or the entry's end).
std::u16string CfgEntryText(HGLOBAL hCfg, LONG k, LONG i);
// Every section of a live block but skip, numbers and a hash of its bytes, as one text for
// comparing two loads.
std::string CfgContent(HGLOBAL hCfg, LONG skip = -1);

// The module's two configuration mutexes for the lifetime of a test.
class CfgMutexScope {
public:
    CfgMutexScope();
    ~CfgMutexScope();
    CfgMutexScope(const CfgMutexScope &) = delete;
    CfgMutexScope &operator=(const CfgMutexScope &) = delete;
};
