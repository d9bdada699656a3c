// The names of a TrueType face from its naming table, as FreeType reads them (not exported):
// shared by the engine's fonts and the GDI.
#pragma once
#include "platform/kernel/plat_types.h"

#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

// A name of the face (Windows platform, UTF-16 big-endian, Unicode or symbol encoding),
// preferring US English; the fallback (NULL: empty) when there is none.
std::u16string PLAT_FtFaceName(FT_Face face, FT_UShort id, const char *fallback);
