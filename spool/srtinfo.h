// The sort state of a job that is recorded for reordering, and the formats of its two
// temporary files: the tag file (one record at each boundary of the job's structure) and the
// data file (the device bytes, with the records that the replay reads embedded in them).
#pragma once
#include "platform/kernel/plat_types.h"

#include <stddef.h>

#define SORT_NAME_SIZE 260          // characters of a file name, the terminator included

// Sort state flags.
#define SORT_RECORDING 0x0001       // the tag writers are active
#define SORT_CAPTURING 0x0002       // device bytes go to the data file
#define SORT_REPLAY 0x0004          // ready for replay
#define SORT_ENDED 0x0008           // recording ended
#define SORT_DAMAGED 0x0010         // a write to a sort file failed: the recording is lost

// The sort state of one job, in memory only.
struct tagSORTINFO {
    WORD wFlags;                    // SORT_*
    WCHAR szDataName[SORT_NAME_SIZE];
    HANDLE hData;
    WCHAR szTagName[SORT_NAME_SIZE];
    HANDLE hTag;
    LONG lSubPages;                 // raised by the sub-page header writer
    WORD wJobNumber;
    LONG lSheets;                   // tag records of type TAG_SHEET written
    DWORD dwError;                  // the error of the write that damaged the recording
};

// Tag record types.
enum eTagTypes {
    TAG_END_SECTION = 0,            // closes the section the record before it opened
    TAG_JOB_HEADER = 1,
    TAG_JOB_FOOTER = 2,
    TAG_SHEET = 3,
    TAG_PAGE_HEADER = 4,
    TAG_PAGE_FOOTER = 5,
    TAG_SUBPAGE = 6,
    TAG_SUBPAGE_ORIGIN = 7,         // item: one tagSUBPAGEORIGIN
    TAG_WATERMARK_HEADER = 8,       // value: the watermark id
    TAG_WATERMARK_FOOTER = 9,       // value: the watermark id
    TAG_PAPER_SELECTION = 10,       // item: one tagPAPERSELINFO
    TAG_PAGE_TRAILER = 11,          // never written; understood by the tree
    TAG_PAGE_PROPERTIES = 12,       // item: one tagPAGEPROPS
    TAG_TYPE_COUNT = 13
};

#pragma pack(push, 1)

// One record of the tag file. Its item is the range of the data file from its position to the
// next record's position; the last record's item runs to the end of the data file.
struct tagSORTTAG {
    DWORD dwType;                   // eTagTypes
    DWORD dwValue;                  // the watermark id for types 8 and 9, else 0
    DWORD dwPosition;               // of the data file when the record was written
};
static_assert(sizeof(tagSORTTAG) == 12);
static_assert(offsetof(tagSORTTAG, dwValue) == 4);
static_assert(offsetof(tagSORTTAG, dwPosition) == 8);

// The properties of a sub-page.
struct tagPAGEPROPS {
    LONG lInsertCategory;           // of the insert being carried out, 0 when none
    LONG lPrinted;                  // 1 when the sub-page has content, 0 for a blank one
    LONG lTagged;                   // written 0; the reordering marks its copy in memory
};
static_assert(sizeof(tagPAGEPROPS) == 12);
static_assert(offsetof(tagPAGEPROPS, lPrinted) == 4);

// What a sub-page origin is regenerated from.
struct tagSUBPAGEORIGIN {
    LONG lCellX;                    // the sub-page's origin less its grid cell's
    LONG lCellY;
    LONG lPageOriginX;              // physical page offset plus the layout's centring
    LONG lPageOriginY;
    LONG lOffsetX;                  // of the current sub-page geometry
    LONG lOffsetY;
    LONG lCentreX;                  // centring of the current sub-page geometry
    LONG lCentreY;
};
static_assert(sizeof(tagSUBPAGEORIGIN) == 32);
static_assert(offsetof(tagSUBPAGEORIGIN, lPageOriginX) == 8);
static_assert(offsetof(tagSUBPAGEORIGIN, lPageOriginY) == 12);
static_assert(offsetof(tagSUBPAGEORIGIN, lCentreX) == 24);
static_assert(offsetof(tagSUBPAGEORIGIN, lCentreY) == 28);

// The header of an object record in object mode; its payload follows.
struct tagADSOBJECT {
    WORD wType;
    DWORD cbPayload;
};
static_assert(sizeof(tagADSOBJECT) == 6);

#pragma pack(pop)
