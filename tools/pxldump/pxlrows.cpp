// Decoders of the protocol's row compressions, over the bounded reader.
#include "tools/pxldump/pxlrows.h"
#include "platform/kernel/plat_bndread.h"

bool PxlDecodeRle(const uint8_t *data, size_t n, size_t want, std::vector<uint8_t> *out,
                  size_t *used)
{
    BNDREAD r;
    BR_Init(&r, data, (DWORD)n);
    size_t start = out->size();
    while (r.cbLeft > 0 && (want == 0 || out->size() - start < want)) {
        int h = (int8_t)BR_U8(&r);
        if (h >= 0) {
            const BYTE *p = BR_Take(&r, (DWORD)h + 1);
            if (!p)
                return false;
            out->insert(out->end(), p, p + h + 1);
        } else if (h != -128) {
            BYTE b = BR_U8(&r);
            if (!BR_Ok(&r))
                return false;
            out->insert(out->end(), (size_t)(1 - h), b);
        }
    }
    if (used)
        *used = n - r.cbLeft;
    return true;
}

bool PxlDecodeDeltaRow(const uint8_t *data, size_t n, std::vector<uint8_t> *seed)
{
    BNDREAD r;
    BR_Init(&r, data, (DWORD)n);
    size_t pos = 0;
    while (r.cbLeft > 0) {
        BYTE cmd = BR_U8(&r);
        size_t count = (cmd >> 5) + 1;
        size_t offset = cmd & 0x1F;
        if (offset == 31) {
            BYTE b;
            do {
                b = BR_U8(&r);
                offset += b;
            } while (BR_Ok(&r) && b == 255);
        }
        pos += offset;
        const BYTE *p = BR_Take(&r, (DWORD)count);
        if (!p || pos + count > seed->size())
            return false;
        for (size_t k = 0; k < count; k++)
            (*seed)[pos + k] = p[k];
        pos += count;
    }
    return true;
}

bool PxlDecodeDeltaBlock(const std::vector<uint8_t> &block, size_t length,
                         std::vector<uint8_t> *seed, std::vector<std::vector<uint8_t>> *rows)
{
    BNDREAD r;
    BR_Init(&r, block.data(), (DWORD)block.size());
    seed->resize(length);
    while (r.cbLeft > 0) {
        WORD n = BR_U16(&r);
        const BYTE *p = BR_Take(&r, n);
        if (!p || !PxlDecodeDeltaRow(p, n, seed))
            return false;
        rows->push_back(*seed);
    }
    return true;
}
