// A spool-side module for tests: it takes the seven DrvSpl* calls a graphics module makes,
// keeps every call and every record, and answers what the test told it to.
#include "tests/host/splrec.h"

#include <string.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Event {
    SPLREC_EVENT e;
    std::vector<BYTE> payload;
};

struct Answer {
    LONG_PTR lResult;
    ULONG nth; // 0: every call
};

std::vector<Event> gEvents;
std::map<std::string, Answer> gAnswers;
ULONG gJobs;

// The result the test set for this call of the entry point, or the usual one.
LONG_PTR Result(const char *pszEntry, LONG_PTR lUsual)
{
    auto it = gAnswers.find(pszEntry);
    if (it == gAnswers.end())
        return lUsual;
    if (it->second.nth == 0)
        return it->second.lResult;
    if (--it->second.nth > 0)
        return lUsual;
    LONG_PTR r = it->second.lResult;
    gAnswers.erase(it);
    return r;
}

Event &Log(const char *pszEntry, HANDLE hJob)
{
    gEvents.push_back(Event{});
    Event &ev = gEvents.back();
    strncpy(ev.e.szEntry, pszEntry, sizeof ev.e.szEntry - 1);
    ev.e.hJob = hJob;
    return ev;
}

BOOL JobCall(const char *pszEntry, HANDLE hJob)
{
    BOOL r = (BOOL)Result(pszEntry, TRUE);
    Log(pszEntry, hJob).e.lResult = r;
    return r;
}

} // namespace

extern "C" BOOL WINAPI SplRecEntry(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}

KTQ_DLLEXPORT HANDLE WINAPI DrvSplStartDoc(HANDLE hPrinter, DWORD dwJobId)
{
    HANDLE h = (HANDLE)Result("DrvSplStartDoc", (LONG_PTR)(0x5A000000 + ++gJobs));
    Event &ev = Log("DrvSplStartDoc", h);
    ev.e.hPrinter = hPrinter;
    ev.e.dwJobId = dwJobId;
    ev.e.lResult = (LONG_PTR)h;
    return h;
}

KTQ_DLLEXPORT BOOL WINAPI DrvSplStartPage(HANDLE hJob)
{
    return JobCall("DrvSplStartPage", hJob);
}

KTQ_DLLEXPORT BOOL WINAPI DrvSplEndPage(HANDLE hJob)
{
    return JobCall("DrvSplEndPage", hJob);
}

KTQ_DLLEXPORT BOOL WINAPI DrvSplEndDoc(HANDLE hJob)
{
    return JobCall("DrvSplEndDoc", hJob);
}

KTQ_DLLEXPORT void WINAPI DrvSplClose(HANDLE hJob)
{
    Log("DrvSplClose", hJob);
}

KTQ_DLLEXPORT HANDLE WINAPI DrvSplAbort(HANDLE hJob)
{
    HANDLE h = (HANDLE)Result("DrvSplAbort", (LONG_PTR)hJob);
    Log("DrvSplAbort", hJob).e.lResult = (LONG_PTR)h;
    return h;
}

// One record: byte 0 its type, the rest its payload, copied since the sender frees it.
KTQ_DLLEXPORT BOOL WINAPI DrvSplWritePrinter(HANDLE hJob, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten)
{
    if (pcWritten)
        *pcWritten = cbBuf;
    BOOL r = (BOOL)Result("DrvSplWritePrinter", TRUE);
    Event &ev = Log("DrvSplWritePrinter", hJob);
    ev.e.cbRecord = cbBuf;
    ev.e.lResult = r;
    if (pBuf && cbBuf) {
        const BYTE *p = (const BYTE *)pBuf;
        ev.e.bType = p[0];
        ev.payload.assign(p + 1, p + cbBuf);
    }
    return r;
}

KTQ_DLLEXPORT void WINAPI SplRecReset(void)
{
    gEvents.clear();
    gAnswers.clear();
}

KTQ_DLLEXPORT void WINAPI SplRecSetResult(LPCSTR pszEntry, LONG_PTR lResult, ULONG nth)
{
    if (pszEntry)
        gAnswers[pszEntry] = Answer{lResult, nth};
}

KTQ_DLLEXPORT ULONG WINAPI SplRecEventCount(void)
{
    return (ULONG)gEvents.size();
}

KTQ_DLLEXPORT BOOL WINAPI SplRecGetEvent(ULONG i, SPLREC_EVENT *pEvent)
{
    if (i >= gEvents.size() || !pEvent)
        return FALSE;
    *pEvent = gEvents[i].e;
    return TRUE;
}

KTQ_DLLEXPORT ULONG WINAPI SplRecGetPayload(ULONG i, BYTE *pb, ULONG cb)
{
    if (i >= gEvents.size())
        return 0;
    const std::vector<BYTE> &p = gEvents[i].payload;
    if (pb)
        memcpy(pb, p.data(), p.size() < cb ? p.size() : cb);
    return (ULONG)p.size();
}
