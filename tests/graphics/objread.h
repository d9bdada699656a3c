// A reader of object records for tests, written from the record formats and independent of
// the converters: each record is read field by field through the bounded reader, and a
// record must be read to its last byte.
#pragma once
#include "platform/kernel/plat_bndread.h"
#include "settings/drvlib.h"
#include "tests/support/allocsweep.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A converter's block, freed at the end of a scope.
struct ObjBlock {
    PVOID pv = nullptr;
    DWORD cb = 0;
    ~ObjBlock() { DRVLIB_FreeBlock(pv); }
};

// A converter run with each of its allocations failing in turn: a failure gives no block and
// a size of 0; the converter makes one allocation, its record's block.
inline void ObjExpectOneAllocation(const std::function<PVOID(DWORD *)> &convert)
{
    AllocSweep s;
    while (s.Next()) {
        DWORD cb = 1;
        PVOID pv = s.Run([&] { return convert(&cb); });
        EXPECT_EQ(pv == nullptr, s.Failed());
        EXPECT_EQ(cb == 0, s.Failed());
        DRVLIB_FreeBlock(pv);
    }
    EXPECT_EQ(s.Allocations(), 1);
}

struct ObjPoint {
    LONG x, y;
    bool operator==(const ObjPoint &o) const { return x == o.x && y == o.y; }
};

struct ObjSub {
    DWORD count = 0, flags = 0, size = 0;
    std::vector<ObjPoint> pts;
};

struct ObjPath {
    DWORD kind = 0, points = 0, subs = 0, reserved = 0, value = 0;
    std::vector<ObjSub> sub;
};

struct ObjClip {
    DWORD kind = 0;
    LONG left = 0, top = 0, right = 0, bottom = 0;
    BYTE type = 0;
    bool hasPath = false;
    ObjPath path;
};

struct ObjBrush {
    DWORD flags = 0, kind = 0, colour = 0, back = 0;
    LONG x = 0, y = 0;
    DWORD bpp = 0;
    LONG rowBytes = 0, width = 0, height = 0;
    WORD fjBitmap = 0, one = 0;
    DWORD cbBits = 0, patternId = 0;
    std::vector<BYTE> bits;
    bool zeroGaps = true;  // the bytes between the fields are zero
};

struct ObjPen {
    DWORD flags = 0, colour = 0;
    LONG miter = 0, width = 0;
    BYTE style = 0, reserved = 0;
    WORD cap = 0, join = 0;
    DWORD count = 0;
    std::vector<LONG> lengths;
    DWORD tail = 0xFFFFFFFF;  // the four bytes after the lengths
};

struct ObjRender {
    DWORD kind = 0, rop3 = 0, a = 0, b = 0;
    bool zeroTail = false;
};

// True when the reader has read everything without a short read.
inline bool ObjDone(const BNDREAD &r)
{
    return BR_Ok(&r) && r.cbLeft == 0;
}

// A path record from the reader's position: its head and each subrecord, whose size field
// must frame exactly its count's points.
inline bool ObjReadPath(BNDREAD *r, ObjPath *p)
{
    p->kind = BR_U32(r);
    p->points = BR_U32(r);
    p->subs = BR_U32(r);
    p->reserved = BR_U32(r);
    p->value = BR_U32(r);
    for (DWORD i = 0; i < p->subs && BR_Ok(r); i++) {
        ObjSub s;
        s.count = BR_U32(r);
        s.flags = BR_U32(r);
        s.size = BR_U32(r);
        // A rectangle path's subpaths carry 0 where a path's carry their size.
        DWORD framed = p->kind == 0x200000u ? 12 + 8 * s.count : s.size;
        if (framed < 12 || framed - 12 != 8ull * s.count)
            return BR_Fail(r);
        for (DWORD k = 0; k < s.count && BR_Ok(r); k++) {
            LONG x = BR_I32(r);
            LONG y = BR_I32(r);
            s.pts.push_back({x, y});
        }
        p->sub.push_back(s);
    }
    return BR_Ok(r);
}

inline bool ObjDecodePath(const void *pv, DWORD cb, ObjPath *p)
{
    BNDREAD r;
    BR_Init(&r, pv, cb);
    return ObjReadPath(&r, p) && ObjDone(r);
}

inline bool ObjDecodeClip(const void *pv, DWORD cb, ObjClip *c)
{
    BNDREAD r;
    BR_Init(&r, pv, cb);
    c->kind = BR_U32(&r);
    c->left = BR_I32(&r);
    c->top = BR_I32(&r);
    c->right = BR_I32(&r);
    c->bottom = BR_I32(&r);
    c->type = BR_U8(&r);
    if (BR_Ok(&r) && r.cbLeft) {
        c->hasPath = true;
        ObjReadPath(&r, &c->path);
    }
    return ObjDone(r);
}

// Bytes of the reader that must be zero.
inline void ObjZeros(BNDREAD *r, DWORD cb, bool *pZero)
{
    for (DWORD i = 0; i < cb; i++)
        if (BR_U8(r) != 0)
            *pZero = false;
}

inline bool ObjDecodeBrush(const void *pv, DWORD cb, ObjBrush *b)
{
    BNDREAD r;
    BR_Init(&r, pv, cb);
    b->flags = BR_U32(&r);
    b->kind = BR_U32(&r);
    b->colour = BR_U32(&r);
    b->back = BR_U32(&r);
    b->x = BR_I32(&r);
    b->y = BR_I32(&r);
    b->bpp = BR_U32(&r);
    ObjZeros(&r, 20, &b->zeroGaps);
    b->rowBytes = BR_I32(&r);
    b->width = BR_I32(&r);
    b->height = BR_I32(&r);
    ObjZeros(&r, 16, &b->zeroGaps);
    b->fjBitmap = BR_U16(&r);
    b->one = BR_U16(&r);
    b->cbBits = BR_U32(&r);
    b->patternId = BR_U32(&r);
    if (const BYTE *p = BR_Take(&r, b->cbBits))
        b->bits.assign(p, p + b->cbBits);
    return ObjDone(r);
}

inline bool ObjDecodePen(const void *pv, DWORD cb, ObjPen *p)
{
    BNDREAD r;
    BR_Init(&r, pv, cb);
    p->flags = BR_U32(&r);
    p->colour = BR_U32(&r);
    p->miter = BR_I32(&r);
    p->width = BR_I32(&r);
    p->style = BR_U8(&r);
    p->reserved = BR_U8(&r);
    p->cap = BR_U16(&r);
    p->join = BR_U16(&r);
    p->count = BR_U32(&r);
    for (DWORD i = 0; i < p->count && BR_Ok(&r); i++)
        p->lengths.push_back(BR_I32(&r));
    p->tail = BR_U32(&r);
    return ObjDone(r);
}

inline bool ObjDecodeRender(const void *pv, DWORD cb, ObjRender *o)
{
    BNDREAD r;
    BR_Init(&r, pv, cb);
    o->kind = BR_U32(&r);
    o->rop3 = BR_U32(&r);
    o->a = BR_U32(&r);
    o->b = BR_U32(&r);
    o->zeroTail = true;
    ObjZeros(&r, 8, &o->zeroTail);
    return ObjDone(r);
}

// One object of the queue's records.
struct ObjEntry {
    WORD type = 0;
    std::vector<BYTE> payload;
};

// The objects of a run of type-100 record payloads (each without its type byte), as a
// receiver joins them: an entry head, then its payload, continued headerless in the next
// record when it did not fit; an entry of type 0 adds its payload to the entry before it.
// False for a record that ends inside an entry head or a payload that never ends.
inline bool ObjJoinQueue(const std::vector<std::vector<BYTE>> &records, std::vector<ObjEntry> *out)
{
    DWORD owed = 0;  // payload bytes of the last entry still to come
    for (const std::vector<BYTE> &rec : records) {
        BNDREAD r;
        BR_Init(&r, rec.data(), (DWORD)rec.size());
        while (r.cbLeft) {
            if (owed) {
                DWORD n = owed < r.cbLeft ? owed : r.cbLeft;
                const BYTE *p = BR_Take(&r, n);
                out->back().payload.insert(out->back().payload.end(), p, p + n);
                owed -= n;
                continue;
            }
            WORD type = BR_U16(&r);
            DWORD len = BR_U32(&r);
            if (!BR_Ok(&r))
                return false;
            if (type != 0 || out->empty())
                out->push_back(ObjEntry{type, {}});
            owed = len;
        }
    }
    return owed == 0;
}
