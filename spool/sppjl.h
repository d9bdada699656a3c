// The job's PJL: the job start with the identification lines and the switch into the page
// description language.
#pragma once
#include "platform/kernel/plat_types.h"

struct _UMPDDATA;

// The PJL job start: the exit and "@PJL", the identification lines (emulation and driver
// version, printer and resolution, PDD version, driver release, application, job name), the
// description's orientation line, the grey render mode and the resolution. A line whose
// text cannot be had is left out; texts from outside are cut to their line's budget, and
// their control characters become spaces.
void PDL_WriteJobHeader(_UMPDDATA *dev);
// The six identification lines.
void PJL_WriteDriverID(_UMPDDATA *dev);
// "@PJL ENTER LANGUAGE=PCLXL" or "=PCL" by the emulation; nothing for other emulations.
void PJL_WriteEnterPDL(_UMPDDATA *dev);
// The emulation's name in the first identification line ("PCL6", "PCL5eC", "????"), and its
// language for the ENTER LANGUAGE line (NULL: none). Object mode is not part of the key.
const CHAR *PJL_EmulationName(WORD wEmulation);
const CHAR *PJL_LanguageName(WORD wEmulation);
