// pxldump FILE: lists a PCL XL job as a printer reads it, one item a line.
// Exit status 0 for a job read to its end, 1 when something in it was refused, 2 for usage.
#include "tools/pxldump/pxlread.h"

#include <stdio.h>

#include <vector>

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: pxldump FILE\n");
        return 2;
    }
    FILE *f = fopen(argv[1], "rb");
    if (!f) {
        perror(argv[1]);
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
        fprintf(stderr, "pxldump: %s: read error\n", argv[1]);
        return 2;
    }
    PxlJob job;
    bool ok = PxlRead(data.data(), data.size(), &job);
    fputs(PxlListing(job).c_str(), stdout);
    if (!ok) {
        fprintf(stderr, "pxldump: %s: byte %zu: %s\n", argv[1], job.errorPos,
                job.message.c_str());
        return 1;
    }
    return 0;
}
