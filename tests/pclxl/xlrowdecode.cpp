// Decoders of the protocol's row compressions.
#include "tests/pclxl/xlrowdecode.h"

bool XLDecodeRle(const uint8_t *data, size_t n, size_t want, std::vector<uint8_t> *out,
                 size_t *used)
{
    size_t i = 0;
    size_t start = out->size();
    while (i < n && (want == 0 || out->size() - start < want)) {
        int h = (int8_t)data[i++];
        if (h >= 0) {
            if (i + h + 1 > n)
                return false;
            out->insert(out->end(), data + i, data + i + h + 1);
            i += h + 1;
        } else if (h != -128) {
            if (i >= n)
                return false;
            out->insert(out->end(), (size_t)(1 - h), data[i++]);
        }
    }
    if (used)
        *used = i;
    return true;
}

bool XLDecodeDeltaRow(const uint8_t *data, size_t n, std::vector<uint8_t> *seed)
{
    size_t i = 0;
    size_t pos = 0;
    while (i < n) {
        uint8_t cmd = data[i++];
        size_t count = (cmd >> 5) + 1;
        size_t offset = cmd & 0x1F;
        if (offset == 31) {
            uint8_t b;
            do {
                if (i >= n)
                    return false;
                b = data[i++];
                offset += b;
            } while (b == 255);
        }
        pos += offset;
        if (i + count > n || pos + count > seed->size())
            return false;
        for (size_t k = 0; k < count; k++)
            (*seed)[pos + k] = data[i + k];
        i += count;
        pos += count;
    }
    return true;
}

bool XLDecodeDeltaBlock(const std::vector<uint8_t> &block, size_t length,
                        std::vector<uint8_t> *seed, std::vector<std::vector<uint8_t>> *rows)
{
    size_t i = 0;
    seed->resize(length);
    while (i < block.size()) {
        if (i + 2 > block.size())
            return false;
        size_t n = block[i] | (block[i + 1] << 8);
        i += 2;
        if (i + n > block.size() || !XLDecodeDeltaRow(block.data() + i, n, seed))
            return false;
        i += n;
        rows->push_back(*seed);
    }
    return true;
}
