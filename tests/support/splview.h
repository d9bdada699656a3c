// The recording spool-side module (tests/host/splrec) as a test reads it: its calls and
// records, and the results it is told to give.
#pragma once
#include "tests/host/splrec.h"
#include "tests/support/modproc.h"

#include <string>
#include <vector>

struct SplRec {
    explicit SplRec(HMODULE h)
        : reset(Proc<PFN_SplRecReset>(h, "SplRecReset")),
          setResult(Proc<PFN_SplRecSetResult>(h, "SplRecSetResult")),
          count(Proc<PFN_SplRecEventCount>(h, "SplRecEventCount")),
          get(Proc<PFN_SplRecGetEvent>(h, "SplRecGetEvent")),
          payload(Proc<PFN_SplRecGetPayload>(h, "SplRecGetPayload"))
    {
    }
    std::vector<SPLREC_EVENT> Events() const
    {
        std::vector<SPLREC_EVENT> v(count());
        for (ULONG i = 0; i < v.size(); i++)
            get(i, &v[i]);
        return v;
    }
    // Each call as "Entry" or, for a record, "record T".
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> v;
        for (const SPLREC_EVENT &e : Events())
            v.push_back(std::string(e.szEntry) == "DrvSplWritePrinter" ? "record " + std::to_string(e.bType)
                                                                       : e.szEntry);
        return v;
    }
    std::vector<BYTE> Payload(ULONG i) const
    {
        std::vector<BYTE> b(payload(i, nullptr, 0));
        payload(i, b.data(), (ULONG)b.size());
        return b;
    }
    PFN_SplRecReset reset;
    PFN_SplRecSetResult setResult;
    PFN_SplRecEventCount count;
    PFN_SplRecGetEvent get;
    PFN_SplRecGetPayload payload;
};
