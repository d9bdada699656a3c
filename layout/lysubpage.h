// Where a sub-page of a sheet goes in its paper selection's table of origins.
#pragma once
#include "layout/lyrecords.h"

struct _devicemodeW;

// The index of the sequence-th sub-page of a sheet in the origin table (front sides 0 to N-1,
// back sides N to 2N-1): sequence mod 2N when the sheet is duplex (duplex mode 2 or 3 of the
// layout's paper selection, or dmDuplex when N-up is off), else sequence mod N. 0 when N is
// not positive, N is more than the table holds (16) or the sequence is negative.
LONG GetSubPage(const LayoutState *pLayout, const struct _devicemodeW *pDevmode, LONG lSequence,
                LONG n);
