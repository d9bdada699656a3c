// The recording spool-side module for tests: what it keeps of each call and the exports a
// test reads it through.
#pragma once
#include "platform/kernel/platform.h"

// One call of a DrvSpl* entry point.
typedef struct SPLREC_EVENT {
    CHAR szEntry[24]; // "DrvSplStartDoc" ...
    HANDLE hJob;      // the job handle passed, or for DrvSplStartDoc the one returned
    HANDLE hPrinter;  // DrvSplStartDoc's arguments
    DWORD dwJobId;
    BYTE bType;       // DrvSplWritePrinter: the record's type byte
    DWORD cbRecord;   // and its whole size
    LONG_PTR lResult; // what the entry point returned
} SPLREC_EVENT;

// Forgets every call and every result set.
typedef void(WINAPI *PFN_SplRecReset)(void);
// The entry point returns lResult on its nth call from now (1 = the next), or on every call
// when nth is 0.
typedef void(WINAPI *PFN_SplRecSetResult)(LPCSTR pszEntry, LONG_PTR lResult, ULONG nth);
typedef ULONG(WINAPI *PFN_SplRecEventCount)(void);
typedef BOOL(WINAPI *PFN_SplRecGetEvent)(ULONG i, SPLREC_EVENT *pEvent);
// The payload of a record (after its type byte): its size, copying at most cb bytes.
typedef ULONG(WINAPI *PFN_SplRecGetPayload)(ULONG i, BYTE *pb, ULONG cb);

// The seven entry points the graphics module binds.
typedef HANDLE(WINAPI *PFN_DrvSplStartDoc)(HANDLE hPrinter, DWORD dwJobId);
typedef BOOL(WINAPI *PFN_DrvSplJob)(HANDLE hJob);
typedef void(WINAPI *PFN_DrvSplClose)(HANDLE hJob);
typedef HANDLE(WINAPI *PFN_DrvSplAbort)(HANDLE hJob);
typedef BOOL(WINAPI *PFN_DrvSplWritePrinter)(HANDLE hJob, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
