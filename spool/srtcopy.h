// The copy of recorded ranges of the data file to the printer during a replay.
#pragma once
#include "spool/srtdev.h"

#define SORT_COPY_CHUNK 4096

// Copies cb bytes of the data file from a position to the device writer, in chunks of at most
// SORT_COPY_CHUNK bytes; in object mode to the job's object sink, whole objects at a time. cb 0
// is TRUE at once. FALSE when a read comes short, the writer or sink does not take all, or an
// object's length runs past the range.
BOOL WriteBlock(SORTDEVICE *dev, HANDLE hData, DWORD dwPosition, DWORD cb);
