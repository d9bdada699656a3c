// pxldump [--check] FILE: lists a PCL XL job as a printer reads it, one item a line; with
// --check also what the protocol forbids in it (pxlcheck.h).
// Exit status 0 for a job read to its end (and, checked, found sound), 1 when something in it
// was refused, 2 for usage.
#include "tools/pxldump/pxlcheck.h"
#include "tools/pxldump/pxlread.h"

#include <stdio.h>
#include <string.h>

#include <vector>

int main(int argc, char **argv)
{
    bool check = argc == 3 && strcmp(argv[1], "--check") == 0;
    if (argc != 2 + check) {
        fprintf(stderr, "usage: pxldump [--check] FILE\n");
        return 2;
    }
    const char *path = argv[argc - 1];
    FILE *f = fopen(path, "rb");
    if (!f) {
        perror(path);
        return 2;
    }
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, f)) > 0)
        data.insert(data.end(), buf, buf + got);
    bool failed = ferror(f) != 0;
    fclose(f);
    if (failed) {
        fprintf(stderr, "pxldump: %s: read error\n", path);
        return 2;
    }
    PxlJob job;
    bool ok = PxlRead(data.data(), data.size(), &job);
    if (check)
        ok = PxlCheck(&job, PXL_SCOPE_JOB) && ok;
    fputs(PxlListing(job).c_str(), stdout);
    if (job.error != PXL_OK && job.error != PXL_ERR_PROTOCOL)
        fprintf(stderr, "pxldump: %s: byte %zu: %s\n", path, job.errorPos, job.message.c_str());
    for (const PxlComplaint &c : job.complaints)
        fprintf(stderr, "pxldump: %s: byte %zu: %s\n", path, c.pos, c.text.c_str());
    return ok ? 0 : 1;
}
