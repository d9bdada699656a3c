// Decoding a job: the PJL section (universal exit language, PJL lines, stream header) and the
// binary little-endian PCL XL stream that follows each stream header.
#include "tools/pxldump/pxlread.h"

#include <stdio.h>
#include <string.h>

#include <string>

namespace {

const char kUel[] = "\x1B%-12345X";
const size_t kUelSize = sizeof(kUel) - 1;
const char kPjl[] = "@PJL";
const char kHeaderName[] = " HP-PCL XL;";

// The decoding state: the bytes, where the reader is, and the job it fills.
struct Reader {
    const uint8_t *p;
    size_t n;
    size_t pos;
    PxlJob *job;

    size_t Left() const { return n - pos; }
};

bool Fail(Reader &r, PxlError e, size_t at, const std::string &message)
{
    r.job->error = e;
    r.job->errorPos = at;
    r.job->message = message;
    return false;
}

std::string Format(const char *fmt, unsigned a, const char *s = "")
{
    char buf[160];
    snprintf(buf, sizeof buf, fmt, a, s);
    return buf;
}

// The data ends inside the token or line at at.
bool Cut(Reader &r, size_t at, const std::string &what)
{
    return Fail(r, PXL_ERR_TRUNCATED, at, "data ends inside " + what);
}

// Whitespace the protocol allows between tokens of the binary stream.
bool IsWhite(uint8_t b)
{
    return b == 0x00 || b == 0x09 || b == 0x0A || b == 0x0B || b == 0x0C || b == 0x0D ||
           b == 0x20;
}

// The bytes at at are text (or, at the end of the data, its beginning): 1 all of it, -1 a cut
// beginning, 0 something else.
int Match(const Reader &r, size_t at, const char *text, size_t len)
{
    size_t have = r.n - at < len ? r.n - at : len;
    if (memcmp(r.p + at, text, have) != 0)
        return 0;
    return have == len ? 1 : -1;
}

// Little-endian unsigned value of w bytes.
uint32_t Le(const uint8_t *b, size_t w)
{
    uint32_t v = 0;
    for (size_t i = w; i-- > 0;)
        v = v << 8 | b[i];
    return v;
}

// Element types of the data type tags: the low three bits of the tag.
enum { E_UBYTE, E_UINT16, E_UINT32, E_SINT16, E_SINT32, E_REAL32 };

size_t ElemSize(unsigned e)
{
    static const size_t sizes[] = {1, 2, 4, 2, 4, 4};
    return sizes[e];
}

double ElemValue(const uint8_t *b, unsigned e)
{
    uint32_t v = Le(b, ElemSize(e));
    switch (e) {
    case E_SINT16:
        return (int16_t)(uint16_t)v;
    case E_SINT32:
        return (int32_t)v;
    case E_REAL32: {
        float f;
        memcpy(&f, &v, 4);
        return f;
    }
    default:
        return v;
    }
}

// Reads the value whose data type tag is at r.pos.
bool ReadValue(Reader &r, PxlAttr *a)
{
    size_t at = r.pos;
    unsigned tag = r.p[at];
    unsigned group = tag & 0xF8;
    unsigned e = tag & 7;
    size_t cur = at + 1;
    size_t count = group == 0xC0 ? 1 : group == 0xD0 ? 2 : 4;
    if (group == 0xC8) {
        if (cur >= r.n)
            return Cut(r, at, PxlTypeName(tag));
        unsigned lt = r.p[cur];
        if (lt != 0xC0 && lt != 0xC1)
            return Fail(r, PXL_ERR_ARRAY_LENGTH, cur,
                        Format("array length of type 0x%02x (must be ubyte or uint16)", lt));
        size_t lw = lt == 0xC0 ? 1 : 2;
        if (r.n - cur - 1 < lw)
            return Cut(r, at, PxlTypeName(tag));
        count = Le(r.p + cur + 1, lw);
        cur += 1 + lw;
    }
    size_t need = count * ElemSize(e);
    if (r.n - cur < need)
        return Cut(r, at, PxlTypeName(tag));
    a->type = tag;
    a->pos = at;
    a->values.clear();
    a->values.reserve(count);
    for (size_t i = 0; i < count; i++)
        a->values.push_back(ElemValue(r.p + cur + i * ElemSize(e), e));
    r.pos = cur + need;
    return true;
}

std::string ValueWithoutId(const PxlAttr &v)
{
    return std::string(PxlTypeName(v.type)) + " value with no attribute id";
}

// Reads the binary stream after a stream header, up to a universal exit language (left for
// the caller) or the end of the data.
bool ReadStream(Reader &r)
{
    std::vector<PxlAttr> attrs;  // the attribute list being built
    PxlAttr value;               // a value waiting for its attribute id
    bool haveValue = false;
    bool dataAllowed = false;    // right after an operator
    while (r.pos < r.n) {
        size_t at = r.pos;
        uint8_t b = r.p[at];
        if (IsWhite(b)) {
            r.pos++;
            continue;
        }
        if (b == 0x1B) {
            int m = Match(r, at, kUel, kUelSize);
            if (m == 0)
                return Fail(r, PXL_ERR_UNKNOWN_TAG, at, Format("unknown tag 0x%02x", b));
            if (m < 0)
                return Cut(r, at, "the universal exit");
            break;
        }
        if (PxlTypeName(b)) {
            if (haveValue)
                return Fail(r, PXL_ERR_VALUE_NO_ATTR, value.pos, ValueWithoutId(value));
            if (!ReadValue(r, &value))
                return false;
            haveValue = true;
            dataAllowed = false;
            continue;
        }
        if (b == 0xF8 || b == 0xF9) {
            if (!haveValue)
                return Fail(r, PXL_ERR_ATTR_NO_VALUE, at, "attribute id with no value");
            size_t w = b == 0xF8 ? 1 : 2;
            if (r.Left() - 1 < w)
                return Cut(r, at, "an attribute id");
            unsigned id = Le(r.p + at + 1, w);
            if (!PxlAttributeName(id))
                return Fail(r, PXL_ERR_UNKNOWN_ATTR, at, Format("unknown attribute id %u", id));
            for (const PxlAttr &a : attrs)
                if (a.id == id)
                    return Fail(r, PXL_ERR_DUPLICATE_ATTR, at,
                                Format("attribute %u (%s) twice in one attribute list", id,
                                       PxlAttributeName(id)));
            value.id = id;
            attrs.push_back(value);
            haveValue = false;
            r.pos = at + 1 + w;
            continue;
        }
        if (b == 0xFA || b == 0xFB) {
            if (haveValue)
                return Fail(r, PXL_ERR_VALUE_NO_ATTR, value.pos, ValueWithoutId(value));
            if (!attrs.empty())
                return Fail(r, PXL_ERR_NO_OPERATOR, at, "attribute list with no operator");
            if (!dataAllowed)
                return Fail(r, PXL_ERR_EMBED_PLACE, at, "embedded data not after an operator");
            size_t w = b == 0xFA ? 4 : 1;
            if (r.Left() - 1 < w)
                return Cut(r, at, "an embedded data length");
            uint32_t len = Le(r.p + at + 1, w);
            size_t start = at + 1 + w;
            if (len > r.n - start) {
                char msg[96];
                snprintf(msg, sizeof msg, "embedded data of %u bytes, only %zu remain",
                         (unsigned)len, r.n - start);
                return Fail(r, PXL_ERR_EMBED_TOO_LONG, at, msg);
            }
            PxlItem &op = r.job->items.back();
            op.hasData = true;
            op.dataPos = at;
            op.data.assign(r.p + start, r.p + start + len);
            r.pos = start + len;
            dataAllowed = false;
            continue;
        }
        if (PxlOperatorName(b)) {
            if (haveValue)
                return Fail(r, PXL_ERR_VALUE_NO_ATTR, value.pos, ValueWithoutId(value));
            PxlItem op;
            op.kind = PXL_OPERATOR;
            op.pos = attrs.empty() ? at : attrs.front().pos;
            op.tagPos = at;
            op.tag = b;
            op.attrs.swap(attrs);
            r.job->items.push_back(std::move(op));
            r.pos++;
            dataAllowed = true;
            continue;
        }
        return Fail(r, PXL_ERR_UNKNOWN_TAG, at, Format("unknown tag 0x%02x", b));
    }
    if (haveValue)
        return Fail(r, PXL_ERR_VALUE_NO_ATTR, value.pos, ValueWithoutId(value));
    if (!attrs.empty())
        return Fail(r, PXL_ERR_NO_OPERATOR, r.pos, "attribute list with no operator");
    return true;
}

// One or two decimal digits at *i of s.
bool Digits(const std::string &s, size_t *i, int *v)
{
    size_t start = *i;
    *v = 0;
    while (*i < s.size() && *i - start < 2 && s[*i] >= '0' && s[*i] <= '9')
        *v = *v * 10 + (s[(*i)++] - '0');
    return *i > start && (*i == s.size() || s[*i] < '0' || s[*i] > '9');
}

// Checks a stream header line (without its line feed):
// binding, " HP-PCL XL;", class, ';', revision, then nothing or ';' and a comment.
bool ReadHeader(Reader &r, size_t at, const std::string &line)
{
    size_t i = 1 + sizeof(kHeaderName) - 1;
    int cls = 0, rev = 0;
    if (line.compare(1, sizeof(kHeaderName) - 1, kHeaderName) != 0 || !Digits(line, &i, &cls) ||
        i >= line.size() || line[i++] != ';' || !Digits(line, &i, &rev) ||
        (i < line.size() && line[i] != ';'))
        return Fail(r, PXL_ERR_HEADER, at, "stream header of the wrong form");
    if (line[0] != ')')
        return Fail(r, PXL_ERR_HEADER, at,
                    Format("binding '%c' not read (only ')', binary low byte first)",
                           (unsigned char)line[0]));
    int code = cls * 10 + rev;
    if (code != 11 && code != 20 && code != 21 && code != 30) {
        char msg[64];
        snprintf(msg, sizeof msg, "unknown protocol class %d.%d", cls, rev);
        return Fail(r, PXL_ERR_HEADER, at, msg);
    }
    r.job->protocolClass = cls;
    r.job->protocolRevision = rev;
    return true;
}

// The line starting at at, up to its line feed; false when the data ends first.
bool Line(const Reader &r, size_t at, std::string *line, size_t *next)
{
    const void *lf = memchr(r.p + at, '\n', r.n - at);
    if (!lf)
        return false;
    size_t end = (const uint8_t *)lf - r.p;
    *next = end + 1;
    line->assign((const char *)r.p + at, end - at);
    return true;
}

void Add(Reader &r, PxlKind kind, size_t at, const std::string &text)
{
    PxlItem item;
    item.kind = kind;
    item.pos = at;
    item.tagPos = at;
    item.text = text;
    r.job->items.push_back(std::move(item));
}

// The PJL section: universal exits, PJL lines, and stream headers each followed by a stream.
bool ReadJob(Reader &r)
{
    while (r.pos < r.n) {
        size_t at = r.pos;
        std::string line;
        size_t next;
        uint8_t b = r.p[at];
        if (b == 0x1B) {
            int m = Match(r, at, kUel, kUelSize);
            if (m < 0)
                return Cut(r, at, "the universal exit");
            if (m == 0)
                return Fail(r, PXL_ERR_HEADER, at, "expected a PJL line or the stream header");
            Add(r, PXL_UEL, at, "");
            r.pos = at + kUelSize;
            continue;
        }
        if (b == '@') {
            int m = Match(r, at, kPjl, 4);
            if (m < 0)
                return Cut(r, at, "a PJL line");
            uint8_t after = r.Left() > 4 ? r.p[at + 4] : '\n';
            if (m == 0 || (after != ' ' && after != '\t' && after != '\r' && after != '\n'))
                return Fail(r, PXL_ERR_HEADER, at, "expected a PJL line or the stream header");
            if (!Line(r, at, &line, &next))
                return Cut(r, at, "a PJL line");
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            Add(r, PXL_PJL, at, line);
            r.pos = next;
            continue;
        }
        if (b == ')' || b == '(' || b == '\'') {
            if (!Line(r, at, &line, &next))
                return Cut(r, at, "the stream header");
            if (!ReadHeader(r, at, line))
                return false;
            Add(r, PXL_HEADER, at, line);
            r.pos = next;
            if (!ReadStream(r))
                return false;
            continue;
        }
        return Fail(r, PXL_ERR_HEADER, at, "expected a PJL line or the stream header");
    }
    return true;
}

}  // namespace

const PxlAttr *PxlItem::Find(unsigned id) const
{
    for (const PxlAttr &a : attrs)
        if (a.id == id)
            return &a;
    return nullptr;
}

bool PxlRead(const uint8_t *data, size_t size, PxlJob *job)
{
    *job = PxlJob();
    Reader r = {data, data ? size : 0, 0, job};
    return ReadJob(r);
}

std::vector<const PxlItem *> PxlOperators(const PxlJob &job)
{
    std::vector<const PxlItem *> ops;
    for (const PxlItem &item : job.items)
        if (item.kind == PXL_OPERATOR)
            ops.push_back(&item);
    return ops;
}
