// The last error, kept per thread.
#include "platform/kernel/plat_kernel.h"

static thread_local DWORD tlsLastError;

PLATAPI DWORD WINAPI GetLastError(void)
{
    return tlsLastError;
}

PLATAPI void WINAPI SetLastError(DWORD dwErrCode)
{
    tlsLastError = dwErrCode;
}
