// Read-back helpers of the keyword tests: parts of a parsed description as short strings,
// and a runner for tables of statements.
#pragma once
#include "settings/pddfinish.h"
#include "tests/settings/test_pddsupport.h"

#include <string>

inline std::string PStr(LONG v) { return std::to_string(v); }

inline std::string PRect(const LONG *r)
{
    return PStr(r[0]) + " " + PStr(r[1]) + " " + PStr(r[2]) + " " + PStr(r[3]);
}

inline PDDITEM *PFind(PDDITEM *e, const char *name)
{
    for (; e; e = e->next)
        if (!strcmp(e->name.text, name))
            return e;
    return nullptr;
}

inline PDDPAPER *PPaper(PDDDATA *p, const char *name)
{
    for (PDDPAPER *e = p->papers.pHead; e; e = e->next)
        if (!strcmp(e->name.text, name))
            return e;
    return nullptr;
}

// name/translation=value of an entry, "(none)" when there is none.
inline std::string PItem(const PDDITEM *e)
{
    if (!e)
        return "(none)";
    return std::string(e->name.text) + "/" + e->trans.text + "=" + e->value.text;
}

inline std::string PItem(PDDITEM *head, const char *name) { return PItem(PFind(head, name)); }

// The entry, its resolution, and whether it is the list's default.
inline std::string PRes(PDDDATA *p, const char *name)
{
    PDDITEM *e = PFind(p->resolutions.pHead, name);
    if (!e)
        return "(none)";
    return PItem(e) + " " + PStr(e->xdpi) + "x" + PStr(e->ydpi) +
           (p->resolutions.pDefault == e ? " default" : "");
}

// w h feed, code and translation, and the portrait and landscape areas.
inline std::string PPaperStr(PDDDATA *p, const char *name)
{
    PDDPAPER *e = PPaper(p, name);
    if (!e)
        return "(none)";
    return std::string(e->trans.text) + "=" + e->code.text + " " + PStr(e->width) + " " +
           PStr(e->height) + " " + PStr(e->feed) + " | " + PRect(e->rc[PDD_RC_PORT]) + " | " +
           PRect(e->rc[PDD_RC_LAND]);
}

inline std::string PSecond(PDDDATA *p, const char *name)
{
    PDDPAPER *e = PPaper(p, name);
    return e ? PRect(e->rc[PDD_RC_PORT2]) + " | " + PRect(e->rc[PDD_RC_LAND2]) : "(none)";
}

inline std::string PBinFlags(PDDDATA *p, const char *name)
{
    PDDITEM *e = PFind(p->outputBins.pHead, name);
    if (!e)
        return "(none)";
    return PItem(e) + " flags " + (e->pExtra ? PStr((LONG) * (DWORD *)e->pExtra) : "none");
}

inline std::string PMatrix(PDDDATA *p, const char *name)
{
    PDDITEM *e = PFind(p->driverHalftones.pHead, name);
    if (!e)
        return "(none)";
    const HTMATRIX *m = (const HTMATRIX *)e->pExtra;
    std::string s = PItem(e);
    if (!m)
        return s + " no matrix";
    s += " " + PStr(m->width) + "x" + PStr(m->height) + ":";
    for (LONG i = 0; i < m->width * m->height; i++)
        s += " " + PStr(m->pb[i]);
    return s;
}

inline std::string PCustom(const PDDCUSTOM &c)
{
    return PStr(c.minWidth) + " " + PStr(c.minHeight) + " " + PStr(c.maxWidth) + " " +
           PStr(c.maxHeight) + " def " + PStr(c.defWidth) + " " + PStr(c.defHeight) + " m " +
           PRect(c.margins) + " b " + PRect(c.bleed) + " paper " +
           (c.pPaper ? c.pPaper->name.text : "-") + " alias " + (c.pAlias ? c.pAlias->name.text : "-");
}

inline std::string PHex(DWORD v)
{
    char b[16];
    snprintf(b, sizeof b, "0x%X", (unsigned)v);
    return b;
}

// One row: statements after the header line, what to read back, the expected text and the
// errors the parse reports as "code@line" (the header is line 1).
struct PddRow {
    const char *name;
    const char *text;
    std::string (*probe)(PDDDATA *);
    const char *want;
    const char *errors;
};

inline std::string PErrors()
{
    std::string s;
    for (const PddError &e : PddErrors())
        s += (s.empty() ? "" : ",") + PStr(e.code) + "@" + PStr(e.line);
    return s;
}

template <size_t N> void PddRunRows(const PddRow (&rows)[N])
{
    for (const PddRow &r : rows) {
        PddModel m;
        EXPECT_EQ(m.Parse(PddDoc(r.text)), 0) << r.name;
        EXPECT_EQ(PErrors(), r.errors) << r.name;
        EXPECT_EQ(r.probe(m.Lock()), r.want) << r.name;
    }
}
