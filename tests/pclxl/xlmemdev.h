// A memory device context for tests of the PCL XL writer: it defines the writer's context
// functions over an XLMemDev, whose sink records every write and can be made to fail.
#pragma once
#include "pclxl/xlctx.h"
#include "tools/pxldump/pxlread.h"

#include <stdint.h>

#include <string>
#include <vector>

struct XLMemDev {
    XLMemDev();   // a zero-filled command block from global memory, as a real context has
    ~XLMemDev();
    XLMemDev(const XLMemDev &) = delete;
    XLMemDev &operator=(const XLMemDev &) = delete;

    HGLOBAL hBlock;
    BYTE *pBlock;
    BYTE cbPending;
    LONG lClassLevel = 0;
    std::vector<std::vector<uint8_t>> writes;  // every write of one or more bytes taken
    int failFrom = -1;  // writes from this call on fail (counting every call); -1 never
    int calls = 0;

    // Every byte taken, in order.
    std::vector<uint8_t> Bytes() const;
    std::string Text() const;
    // The length of each write.
    std::vector<size_t> Lengths() const;
};

// The bytes taken, decoded as a whole job.
bool XLMemDecodeJob(const XLMemDev &m, PxlJob *job);
// The bytes taken, decoded as the PCL XL stream after a stream header (left out of the items).
bool XLMemDecodeStream(const XLMemDev &m, PxlJob *job);
