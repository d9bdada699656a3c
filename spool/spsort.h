// What the job's framing asks of the recording of a job for reordering: the sort state's
// life, the start, end and abort of a recording, the tags written at each boundary of the
// job's structure, and the capture of device bytes. While a job is not recorded every tag
// writer succeeds and writes nothing.
#pragma once
#include "platform/kernel/plat_types.h"

struct _UMPDDATA;

// Tag types of the recording.
#define SPLTAG_END 0           // closes the section the tag before it opened
#define SPLTAG_JOBHEADER 1
#define SPLTAG_JOBFOOTER 2
#define SPLTAG_SHEET 3
#define SPLTAG_PAGEHEADER 4
#define SPLTAG_PAGEFOOTER 5
#define SPLTAG_SUBPAGE 6
#define SPLTAG_SUBPAGEORIGIN 7
#define SPLTAG_PAPERSEL 10     // a paper selection follows as device bytes
#define SPLTAG_PAGEPROPS 12    // a sub-page's properties follow as device bytes

// The sub-page properties recorded after SPLTAG_PAGEPROPS.
struct SPLPAGEPROPS {
    LONG lInsertCategory;
    LONG lPrinted;
    LONG lTagged;              // written 0
};
static_assert(sizeof(SPLPAGEPROPS) == 12);

// The zeroed sort state of a job, at document start; FALSE when memory runs out.
BOOL SPLSORT_Create(_UMPDDATA *dev);
void SPLSORT_Destroy(_UMPDDATA *dev);
// Starts recording at the first page; FALSE (the job is aborted) when it cannot.
BOOL SPLSORT_Start(_UMPDDATA *dev);
// Ends the recording and replays the job in its new order; FALSE with the error when the
// recording was lost or the replay failed.
BOOL SPLSORT_End(_UMPDDATA *dev);
// Removes what was recorded.
void SPLSORT_Abort(_UMPDDATA *dev);

BOOL SPLSORT_IsRecording(const _UMPDDATA *dev);
// Device bytes go to the data file.
BOOL SPLSORT_IsCapturing(const _UMPDDATA *dev);
BOOL SPLSORT_WriteData(_UMPDDATA *dev, LPCVOID pv, DWORD cb);
BOOL SPLSORT_Tag(_UMPDDATA *dev, DWORD dwType);
// A tag with its value (the watermark tags carry the watermark's id).
BOOL SPLSORT_TagValue(_UMPDDATA *dev, DWORD dwType, DWORD dwValue);
// Counts a sub-page header and returns the count.
LONG SPLSORT_NextSubPage(_UMPDDATA *dev);
// Sheet tags written so far.
LONG SPLSORT_Sheets(const _UMPDDATA *dev);
// The sub-page origin record of the recording (after SPLTAG_SUBPAGEORIGIN).
BOOL SPLSORT_StoreOrigin(_UMPDDATA *dev, LONG dx, LONG dy, LONG ox, LONG oy);
