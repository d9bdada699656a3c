// Settings accessors of the output held in the DEVMODE: the emulation, the output
// capability (paths and text drawn as graphics) and text clipping, the halftone pattern size,
// the monochrome dither in use, the job status and the Apply buttons. They work on the DEVMODE
// they are given and set no checksums; a setter gives 1 when it stored the value and 0 when it
// refused it (leaving the DEVMODE as it was), unless it says otherwise. Getters give 0 for a
// NULL DEVMODE and setters refuse it.
#pragma once
#include "platform/kernel/plat_types.h"

struct PrivateDevmode;

// The emulation 1 to 10 from the emulation word without its renderer bit; any other word
// reads 11. The setter keeps the renderer bit.
#define DDIEMU_UNKNOWN 11
LONG DDIGetEmulation(PrivateDevmode *pdm);
BOOL DDISetEmulation(PrivateDevmode *pdm, LONG emulation);

// The output capability: 0 neither, 1 text drawn as graphics, 2 text and paths, 3 paths.
// The setter changes only those two bits, and gives 1 also for a value outside 0 to 3 (which
// changes nothing).
LONG DDIGetOutputCaps(PrivateDevmode *pdm);
BOOL DDISetOutputCaps(PrivateDevmode *pdm, LONG caps);
// Text clipping: on for any non-zero value.
LONG DDIGetTextClipping(PrivateDevmode *pdm);
BOOL DDISetTextClipping(PrivateDevmode *pdm, LONG on);
// The job status byte.
LONG DDIGetJobStatus(PrivateDevmode *pdm);

// The monochrome halftone pattern size, 0 to 18.
LONG DDIGetHalftonePattern(PrivateDevmode *pdm);
BOOL DDISetHalftonePattern(PrivateDevmode *pdm, LONG size);
// Whether the printer's halftoning is in use. Setting 1 turns it on when the configuration
// offers printer halftoning, 0 turns it off when it offers the driver's; either gives 1, also
// when nothing changed. 0 for another value or without a configuration.
LONG DDIGetMonoDitherCurrent(PrivateDevmode *pdm);
BOOL DDISetMonoDitherCurrent(PrivateDevmode *pdm, LONG value);

// Whether the Apply button is shown: in applications (0) or in the printer folder (any other
// value).
LONG DDIGetApplyVisibility(PrivateDevmode *pdm, LONG where);
