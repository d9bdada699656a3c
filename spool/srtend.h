// The end of a sorted job's recording, and its replay.
#pragma once
#include "spool/srtdev.h"

// Ends the recording. A recorded job is replayed in its new order (the tree, then the bytes
// after the last tag record) and both files are removed; a job not recorded just has its
// files removed (TRUE). FALSE with the error when the recording was lost, there are no
// settings, the recording is damaged or the replay fails; the files are removed in every case.
BOOL SORTEndJob(SORTDEVICE *dev);
