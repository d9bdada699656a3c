// The faces of the fonts folder as the GDI sees them (not exported): one entry per face of
// every TrueType or OpenType file, read once per change of the folder.
#pragma once
#include "platform/kernel/plat_types.h"

#include <string>
#include <vector>

struct GDI_FACE {
    std::string path;        // host path of the file
    long index;              // of the face in the file
    std::u16string family;   // name id 1
    std::u16string full;     // name id 4
    std::u16string style;    // name id 2
    LONG weight;             // OS/2 weight class, 400 without one
    BOOL italic;
};

// The folder's faces in file-name order, then face order.
std::vector<GDI_FACE> GDI_Faces(void);
// The face a LOGFONT's name, weight and italic flag choose (see plat_gdi.h); FALSE when the
// folder holds none.
BOOL GDI_ChooseFace(LPCWSTR pszFace, LONG weight, BOOL italic, GDI_FACE *pFace);
