// Self-relative results: the fixed structures at the start of the caller's buffer, then the
// strings and DEVMODEs they point to. Not exported.
#pragma once
#include "platform/kernel/plat_kernel.h"

#include <string.h>

#include <string>
#include <vector>

// One pass over a result: sizing (base NULL) or writing. Both passes place the same data at
// the same offsets.
struct SPL_PACKER {
    BYTE *base;
    DWORD next;  // the first free offset after what is placed so far
};

inline void SPL_PackFixed(SPL_PACKER &pk, DWORD offset, const void *p, DWORD cb)
{
    if (pk.base)
        memcpy(pk.base + offset, p, cb);
}

inline LPWSTR SPL_PackStr(SPL_PACKER &pk, const std::u16string &s)
{
    pk.next = (pk.next + 1) & ~1u;
    DWORD offset = pk.next;
    pk.next += (DWORD)(s.size() + 1) * 2;
    if (!pk.base)
        return nullptr;
    memcpy(pk.base + offset, s.c_str(), (s.size() + 1) * 2);
    return reinterpret_cast<LPWSTR>(pk.base + offset);
}

// A blob aligned to 8 bytes; NULL for an empty one.
inline LPBYTE SPL_PackBlob(SPL_PACKER &pk, const std::vector<BYTE> &v)
{
    if (v.empty())
        return nullptr;
    pk.next = (pk.next + 7) & ~7u;
    DWORD offset = pk.next;
    pk.next += (DWORD)v.size();
    if (!pk.base)
        return nullptr;
    memcpy(pk.base + offset, v.data(), v.size());
    return pk.base + offset;
}

// Sizes the result that fill places after cbFixed bytes of structures and reports it in
// *pcbNeeded; writes it when the buffer holds it, else fails with ERROR_INSUFFICIENT_BUFFER
// and leaves the buffer alone.
template <typename F>
BOOL SPL_PackResult(LPBYTE pOut, DWORD cbOut, LPDWORD pcbNeeded, DWORD cbFixed, F fill)
{
    SPL_PACKER sizing{nullptr, cbFixed};
    fill(sizing);
    *pcbNeeded = sizing.next;
    if (!pOut || cbOut < sizing.next) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memset(pOut, 0, sizing.next);
    SPL_PACKER writing{pOut, cbFixed};
    fill(writing);
    return TRUE;
}
