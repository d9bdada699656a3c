// libFuzzer target: the reader and its listing on any input.
#include "tools/pxldump/pxlread.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PxlJob job;
    PxlRead(data, size, &job);
    PxlListing(job);
    return 0;
}
