// Shared helpers of the compiler and paper-number tests: a configuration block compiled from
// a description (text or file), as the cache storage would compile it, and readers of its
// sections by entry.
#pragma once
#include "settings/cfgblock.h"
#include "settings/cfgrecords.h"
#include "settings/cfgupdate.h"
#include "settings/cfgvalid.h"
#include "settings/pddcomp.h"
#include "tests/settings/test_pddsupport.h"
#include "tests/support/cfgbuild.h"
#include "tests/support/leakcheck.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

// A configuration block, initialised as the start-up call leaves it, that a description is
// compiled into. Frees its sections and itself.
class CompiledCfg {
public:
    CompiledCfg() : h_(CfgNewBlock()) { EXPECT_NE(h_, nullptr); }
    ~CompiledCfg() { CfgFreeBlock(h_); }
    CompiledCfg(const CompiledCfg &) = delete;
    CompiledCfg &operator=(const CompiledCfg &) = delete;

    HGLOBAL Handle() const { return h_; }
    CfgInfo *Lock() { return (CfgInfo *)GlobalLock(h_); }
    void Unlock() { GlobalUnlock(h_); }
    // A copy of the head (slots included) for reading fields.
    CfgInfo Head()
    {
        CfgInfo c;
        memcpy(&c, Lock(), sizeof c);
        Unlock();
        return c;
    }

    // Compiles a parsed model into the block: its handle in CfgPDDHandle while the
    // compiler runs, as the cache storage holds it.
    BOOL Compile(PddModel &m)
    {
        m.Unlock();
        CfgInfo *p = Lock();
        p->CfgPDDHandle = m.Handle();
        BOOL ok = PDD_GetConfig(p);
        err_ = GetLastError();
        p->CfgPDDHandle = nullptr;
        Unlock();
        return ok;
    }
    // Parses a description (text) and compiles it; the parse must succeed.
    BOOL CompileText(const std::string &text)
    {
        PddModel m;
        EXPECT_EQ(m.Parse(text), 0);
        return Compile(m);
    }
    BOOL CompileFile(const std::u16string &path)
    {
        PddModel m;
        EXPECT_EQ(m.ParseFile(path.c_str()), 0);
        return Compile(m);
    }
    // The load-time update on the block (names to UTF-16, paper numbers).
    BOOL Update(HANDLE hPrinter)
    {
        BOOL ok = UpdateCfgInfo(Lock(), hPrinter);
        Unlock();
        return ok;
    }
    // CfgValidateBlock's verdict, "" when the block passes.
    std::string Fault()
    {
        CFGFAULT f = {};
        BOOL ok = CfgValidateBlock(Lock(), &f);
        Unlock();
        return ok ? "" : "fault " + std::to_string(f.eCode) + " in section " + std::to_string(f.nSection) +
                             " entry " + std::to_string(f.nEntry);
    }

    // The last error the last compile left.
    DWORD Error() const { return err_; }

    SectInfo Slot(LONG k) { return CfgSlot(h_, k); }
    LONG Count(LONG k) { return Slot(k).nCount; }
    // Entry i of a UTF-16 section (after the update).
    std::u16string Text(LONG k, LONG i) { return CfgEntryText(h_, k, i); }
    // Entry i of an ANSI section, or of a UTF-16 section whose name update is pending.
    std::string Ansi(LONG k, LONG i)
    {
        SectInfo s = Slot(k);
        std::vector<BYTE> b = CfgSectionBytes(h_, k);
        std::string t;
        for (LONG c = i * s.nEntrySize; c < (i + 1) * s.nEntrySize && c < (LONG)b.size() && b[c]; c++)
            t += (char)b[c];
        return t;
    }
    // Record idx of a section read as T records (paper records: 2P of them).
    template <typename T> T Record(LONG k, LONG idx)
    {
        T r = {};
        std::vector<BYTE> b = CfgSectionBytes(h_, k);
        EXPECT_LE((idx + 1) * sizeof(T), b.size()) << "record " << idx << " of section " << k;
        if ((idx + 1) * sizeof(T) <= b.size())
            memcpy(&r, b.data() + idx * sizeof(T), sizeof(T));
        return r;
    }
    SHORT Word(LONG k, LONG i) { return Record<SHORT>(k, i); }
    // Every entry of a 16-bit section, comma-separated.
    std::string Words(LONG k)
    {
        std::string s;
        for (LONG i = 0; i < Count(k); i++)
            s += (i ? "," : "") + std::to_string(Word(k, i));
        return s;
    }

private:
    HGLOBAL h_ = nullptr;
    DWORD err_ = 0;
};

// UTF-8 of an ASCII UTF-16 text, for messages and comparisons.
inline std::string Narrow(const std::u16string &w)
{
    std::string s;
    for (char16_t c : w)
        s += c < 0x80 ? (char)c : '?';
    return s;
}

// A compiler test: no block left behind, and paper numbers left to their own tests (their
// update stays pending).
class PddCompileTest : public GlobalBlockTest {
protected:
    void SetUp() override
    {
        GlobalBlockTest::SetUp();
        old_ = CfgSetPaperIDUpdate(nullptr);
    }
    void TearDown() override
    {
        CfgSetPaperIDUpdate(old_);
        GlobalBlockTest::TearDown();
    }
    PFNCFGUPDATE old_ = nullptr;
};
