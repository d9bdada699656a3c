// libFuzzer target: the reader, its protocol checker (in both scopes) and its listing on any
// input.
#include "tools/pxldump/pxlcheck.h"
#include "tools/pxldump/pxlread.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    PxlJob job;
    PxlRead(data, size, &job);
    PxlJob piece = job;
    PxlCheck(&job, PXL_SCOPE_JOB);
    PxlCheck(&piece, PXL_SCOPE_PAGE);
    PxlListing(job);
    return 0;
}
