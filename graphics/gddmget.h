// The few fields of the job's settings (the driver DEVMODE) that the module's entry, byte sink
// and capability filling read, by their fixed offsets in the stored format.
//
// The settings' own declaration is being written alongside; until the module includes it,
// these accessors read the fields by offset (the offsets are the stored format's, not a guess)
// and name them as that declaration does. Each reads the bytes with memcpy, so no alignment
// is assumed.
#pragma once
#include "platform/plat_types.h"

#include <string.h>

struct _devicemodeW;

#define GDDM_DMSIZE 68            // WORD: bytes of the public part
#define GDDM_DMDRIVEREXTRA 70     // WORD: bytes of the driver's data after it
#define GDDM_DMPRINTQUALITY 90    // SHORT: x resolution, dots per inch
#define GDDM_DMYRESOLUTION 96     // SHORT: y resolution
#define GDDM_HTPATTERNSIZE 228    // LONG: monochrome halftone pattern size
#define GDDM_EMULATION 344        // WORD: emulation word
#define GDDM_FONTMAPPING 346      // BYTE: 1 ForceHost
#define GDDM_NUP 351              // BYTE: pages per sheet in the low 6 bits
#define GDDM_OUTPUTFLAGS 373      // BYTE: output flags
#define GDDM_DEFFONTSIZE 396      // BYTE: default font size in points
#define GDDM_FLAGS 412            // DWORD: option word

#define GDDM_EMU_COLOR 0x8000               // emulation word: colour output
#define GDDM_OUT_PATHS_AS_GRAPHICS 0x01     // output flags: paths drawn by the engine
#define GDDM_OUT_TEXT_AS_GRAPHICS 0x02      // output flags: text drawn by the engine
#define GDDM_NUP_PAGES 0x3F
#define GDDM_FLAG_POSTER 0x00040000u        // option word: poster printing

template <typename T> inline T GdDmField(const struct _devicemodeW *pdm, size_t off)
{
    T v;
    memcpy(&v, reinterpret_cast<const BYTE *>(pdm) + off, sizeof v);
    return v;
}

// The whole size of the settings: dmSize + dmDriverExtra.
inline DWORD GdDmTotalSize(const struct _devicemodeW *pdm)
{
    return (DWORD)GdDmField<WORD>(pdm, GDDM_DMSIZE) + GdDmField<WORD>(pdm, GDDM_DMDRIVEREXTRA);
}
inline LONG GdDmXdpi(const struct _devicemodeW *pdm)
{
    return GdDmField<SHORT>(pdm, GDDM_DMPRINTQUALITY);
}
inline LONG GdDmYdpi(const struct _devicemodeW *pdm)
{
    return GdDmField<SHORT>(pdm, GDDM_DMYRESOLUTION);
}
