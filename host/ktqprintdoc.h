// The sample document ktqprint prints: a page of vector shapes, a page of bitmaps and a page
// of text, laid out on a letter or A4 page at the device's resolution.
#pragma once
#include "host/hostpage.h"

// The font files the text page uses, in the machine's fonts folder; ktqprint install copies
// them there from the host's DejaVu fonts.
extern const char *const KTQP_kFontFiles[];
extern const size_t KTQP_cFontFiles;

// The sample document of cPages pages (the three sample pages in turn) at lDpi dots per
// inch (600 when not given); what lies off a smaller surface is cut off by the drawing.
HOST_DOCUMENT KTQP_SampleDocument(LONG lDpi, ULONG cPages);
