// The allocation-failure sweep: an operation run once with its first global allocation
// failing, once with its second failing, and so on, until a run in which the armed failure
// was not reached: every allocation the operation makes has then failed once, and that last
// run is the one in which every allocation succeeded.
//
//     AllocSweep s;
//     while (s.Next()) {
//         ...set up...
//         BOOL ok = s.Run([&] { return Operation(); });
//         if (s.Failed()) { ...allocation s.K() failed... } else { ...the clean run... }
//     }
//     EXPECT_GE(s.Allocations(), 6);
#pragma once
#include "platform/kernel/plat_test.h"
#include "platform/kernel/platform.h"

#include <gtest/gtest.h>

#include <type_traits>

class AllocSweep {
public:
    // At most limit runs with a failure; an operation that still allocates then is a failure
    // of the test.
    explicit AllocSweep(LONG limit = 5000) : limit_(limit) {}
    ~AllocSweep() { PLAT_FailAllocation(0); }
    AllocSweep(const AllocSweep &) = delete;
    AllocSweep &operator=(const AllocSweep &) = delete;

    // Begins the next run; false when the sweep is over.
    bool Next()
    {
        if (k_ > 0) {
            if (!ran_) {
                ADD_FAILURE() << "run " << k_ << " of the sweep ran nothing";
                return false;
            }
            if (!failed_)
                return false;
            if (k_ == limit_) {
                ADD_FAILURE() << "the operation still allocates after " << limit_ << " failures";
                return false;
            }
        }
        k_++;
        ran_ = false;
        return true;
    }

    // Runs op with the K()-th global allocation from now failing; the switch is off again
    // when it returns. Returns what op returns.
    template <typename F> auto Run(F &&op) -> decltype(op())
    {
        ran_ = true;
        PLAT_FailAllocation(k_);
        if constexpr (std::is_void_v<decltype(op())>) {
            op();
            Disarm();
        } else {
            auto result = op();
            Disarm();
            return result;
        }
    }

    // The allocation that fails in this run, counting from 1.
    LONG K() const { return k_; }
    // Whether the armed allocation failed in this run; false in the last run.
    bool Failed() const { return failed_; }
    // How many allocations the operation made: the runs in which one failed.
    LONG Allocations() const { return failed_ ? k_ : k_ - 1; }

private:
    // Turns the switch off, noting whether it fired: an armed failure still waiting fails
    // one of the next K() allocations, which a fired one does not.
    void Disarm()
    {
        DWORD err = GetLastError();
        failed_ = true;
        for (LONG i = 0; i < k_ && failed_; i++) {
            HGLOBAL h = GlobalAlloc(GMEM_FIXED, 1);
            failed_ = h != nullptr;
            if (h)
                GlobalFree(h);
        }
        PLAT_FailAllocation(0);
        SetLastError(err);
    }

    LONG limit_;
    LONG k_ = 0;
    bool ran_ = false;
    bool failed_ = false;
};
