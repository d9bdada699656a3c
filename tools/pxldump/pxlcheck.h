// The protocol checker: what a printer of the published protocol would refuse in a job that
// reads (pxlread.h) — each operator against the operator reference (pxlproto.h), and the
// state the operators build up: sessions, data sources and pages in their order; images and
// raster patterns, whose embedded rows must be what their Begin operator declared (rows
// padded as the protocol reads them); downloaded dither matrices; font headers and
// characters only for a font being defined, Text only with a font set, and in a downloaded
// bitmap font only without a character angle, scale or shear.
#pragma once
#include "tools/pxldump/pxlread.h"

enum PxlCheckScope {
    // A whole job: sessions, data sources and pages nest from its start, and each page
    // starts from the printer's defaults.
    PXL_SCOPE_JOB,
    // A piece taken from inside a page of a session (the output of a few writers): the
    // nesting is not checked, and state the piece does not set itself (the colour space,
    // the font, an image begun before it) is not known and not checked.
    PXL_SCOPE_PAGE,
};

// Checks the operators of a decoded job (as far as the reader read) and appends the
// complaints to job->complaints in stream order. When there are any, the job's error becomes
// PXL_ERR_PROTOCOL at the first one, with every complaint, one a line, as its message; a
// refusal of the reader is kept. True when there is none.
bool PxlCheck(PxlJob *job, PxlCheckScope scope);

// PxlRead, then PxlCheck when the job read to its end.
bool PxlReadChecked(const uint8_t *data, size_t size, PxlJob *job, PxlCheckScope scope);
