// Recording a job for reordering: the start and abort of the recording, the tag writers, the
// capture of device bytes into the data file, and the embedded sub-page origin record. The
// first write to either file that fails loses the recording: both files are removed at once
// and every later write, and the end of the job, fails with that write's error.
#pragma once
#include "spool/srtdev.h"

// Starts recording: clears the counts, takes a job number and creates both files. FALSE
// without a device or sort state, or when the files cannot be made (nothing is left behind;
// the caller aborts the job).
BOOL SORTStartJob(SORTDEVICE *dev);
// Removes both files, whatever the state; the recording is over.
BOOL SORTAbortJob(SORTDEVICE *dev);

// SORTWriteTagsEx with value 0.
BOOL SORTWriteTags(SORTDEVICE *dev, DWORD dwType);
// Appends one tag record {type, value, the data file's position}. A job header tag starts the
// capture of device bytes; a sheet tag counts a sheet. TRUE with nothing written when the job
// is not recorded; FALSE once the recording is lost.
BOOL SORTWriteTagsEx(SORTDEVICE *dev, DWORD dwType, DWORD dwValue);

// Whether the device writer's bytes go to the data file: the layout word is non-zero and the
// capture has started.
BOOL SORTIsCapturing(const SORTDEVICE *dev);
// The device writer's capture: appends cb bytes to the data file. FALSE once the recording
// is lost.
BOOL SORTWriteData(SORTDEVICE *dev, LPCVOID pv, DWORD cb);

// Writes one sub-page origin record through the device writer: the given offsets and page
// origin, then the current sub-page geometry's offsets and centring.
BOOL SORTStoreOriginData(SORTDEVICE *dev, LONG dx, LONG dy, LONG ox, LONG oy);

// Marks the recording lost after a failed write: keeps the first error and removes both
// files. Returns FALSE with that error as the last error.
BOOL SORTFailRecording(tagSORTINFO *pSort, DWORD dwError);
