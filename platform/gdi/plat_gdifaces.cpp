// The fonts folder's faces, named from their name tables by FreeType.
#include "platform/gdi/plat_gdifaces.h"
#include "platform/gdi/plat_gdiobj.h"
#include "platform/kernel/plat_ftname.h"
#include "platform/kernel/plat_regfonts.h"
#include "platform/kernel/plat_string.h"

#include <stdlib.h>

#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

namespace {

constexpr long kMaxFacesInFile = 64;

struct Cache {
    std::mutex lock;
    std::string folder;
    std::vector<PLAT_FONTSTAMP> files;
    std::vector<GDI_FACE> faces;
};

Cache &TheCache()
{
    static Cache *c = new Cache;
    return *c;
}

void AddFaces(FT_Library lib, const std::string &path, std::vector<GDI_FACE> *pFaces)
{
    FT_Long count = 1;
    for (FT_Long i = 0; i < count && i < kMaxFacesInFile; i++) {
        FT_Face face;
        if (FT_New_Face(lib, path.c_str(), i, &face) != 0)
            return;
        count = face->num_faces;
        if (FT_IS_SFNT(face) && FT_IS_SCALABLE(face)) {
            GDI_FACE f;
            f.path = path;
            f.index = i;
            f.family = PLAT_FtFaceName(face, TT_NAME_ID_FONT_FAMILY, face->family_name);
            f.full = PLAT_FtFaceName(face, TT_NAME_ID_FULL_NAME, nullptr);
            f.style = PLAT_FtFaceName(face, TT_NAME_ID_FONT_SUBFAMILY, face->style_name);
            const TT_OS2 *os2 = (const TT_OS2 *)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
            f.weight = os2 && os2->usWeightClass ? os2->usWeightClass
                                                 : (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
            f.italic = os2 ? (os2->fsSelection & 1) != 0 : (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
            if (!f.family.empty())
                pFaces->push_back(f);
        }
        FT_Done_Face(face);
    }
}

}  // namespace

std::vector<GDI_FACE> GDI_Faces(void)
{
    std::string folder;
    std::vector<PLAT_FONTSTAMP> files = PLAT_FontFolderFiles(&folder);
    Cache &c = TheCache();
    std::lock_guard<std::mutex> g(c.lock);
    if (c.folder == folder && c.files == files)
        return c.faces;
    std::vector<GDI_FACE> faces;
    {
        std::lock_guard<std::recursive_mutex> ft(GDI_FtLock());
        if (FT_Library lib = GDI_Ft())
            for (const PLAT_FONTSTAMP &f : files)
                AddFaces(lib, folder + "/" + f.name, &faces);
    }
    c.folder = folder;
    c.files = files;
    c.faces = faces;
    return faces;
}

BOOL GDI_ChooseFace(LPCWSTR pszFace, LONG weight, BOOL italic, GDI_FACE *pFace)
{
    std::vector<GDI_FACE> faces = GDI_Faces();
    if (faces.empty())
        return FALSE;
    // The nearest in weight and italic flag among the faces whose family (else full name) it is.
    auto nearest = [&](LPCWSTR name, BOOL fFull) {
        const GDI_FACE *best = nullptr;
        long bestScore = 0;
        for (const GDI_FACE &f : faces) {
            if (!name || !*name || lstrcmpiW((fFull ? f.full : f.family).c_str(), name) != 0)
                continue;
            long score = labs((long)f.weight - (weight ? weight : 400)) + (f.italic != italic ? 10000 : 0);
            if (!best || score < bestScore) {
                best = &f;
                bestScore = score;
            }
        }
        return best;
    };
    const GDI_FACE *f = nearest(pszFace, FALSE);
    if (!f)
        f = nearest(pszFace, TRUE);
    if (!f)
        f = nearest(u"DejaVu Sans", FALSE);
    *pFace = f ? *f : faces.front();
    return TRUE;
}
