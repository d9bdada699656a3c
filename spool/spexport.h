// The entry points the graphics module binds by name, and the device write of the plug-in.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// A job for a document on the printer: its handle, or NULL (with the error) when the printer
// does not answer or memory runs out.
extern "C" HANDLE WINAPI DrvSplStartDoc(HANDLE hPrinter, DWORD dwJobId);
// The page framing of a page start and end. TRUE for a NULL job. FALSE with the error once
// the job has failed or was aborted, or when a record the call needs is missing.
extern "C" BOOL WINAPI DrvSplStartPage(HANDLE hJob);
extern "C" BOOL WINAPI DrvSplEndPage(HANDLE hJob);
// The end of the job: the last sheet, the footers, the plug-in's end of document, the replay
// of a reordered job. A job that failed or was aborted writes nothing more; its plug-in
// document is aborted and the result is FALSE with the job's error.
extern "C" BOOL WINAPI DrvSplEndDoc(HANDLE hJob);
// Frees the job and everything it holds; the handle is dead afterwards.
extern "C" void WINAPI DrvSplClose(HANDLE hJob);
// Aborts the plug-in's document and the recording; returns the job handle (NULL for none).
extern "C" HANDLE WINAPI DrvSplAbort(HANDLE hJob);
// One record of the record stream: byte 0 its type, the rest its payload. TRUE when the
// record was taken. A record of a bad length, type or order, or settings that fail
// validation, end the job with ERROR_INVALID_DATA. *pcWritten (when given) is the record's
// size, or for page bytes the payload written, 0 for a refused record.
extern "C" BOOL WINAPI DrvSplWritePrinter(HANDLE hJob, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);

// The plug-in's device write: cb bytes through the device writer of the job whose settings
// these are (their device-record field). FALSE for a NULL DEVMODE or buffer, a length that
// is not positive, or settings that are not those of a live job of this module.
extern "C" LONG WINAPI PDLDeviceWrite(PrivateDevmode *pdm, LPCVOID pBuffer, LONG cbBuffer);
