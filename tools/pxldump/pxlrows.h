// Decoders of the protocol's row compressions, written from the protocol's description alone
// (not from the writer's encoders): the checker measures image data with them, and tests
// check what the encoders produce.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <vector>

// PackBits (CompressMode 1): headers 0..127 copy h+1 bytes, -127..-1 repeat the next byte
// 1-h times, -128 does nothing. Decodes n bytes of data into *out (appended) until want bytes
// are out (want 0: all the data); false on data that ends inside a run. *used (may be NULL)
// gets the bytes consumed.
bool PxlDecodeRle(const uint8_t *data, size_t n, size_t want, std::vector<uint8_t> *out,
                  size_t *used);
// One delta row (CompressMode 3, without its 2-byte length): commands of a byte
// (count-1 in the top 3 bits, offset in the low 5; offset 31 continues in bytes while they
// are 255), then count replacement bytes, applied to *seed in place. False on a command that
// ends early or runs past the row.
bool PxlDecodeDeltaRow(const uint8_t *data, size_t n, std::vector<uint8_t> *seed);
// A block of delta rows, each a 2-byte little-endian length then its commands, into rows of
// length bytes against *seed; false on any fault.
bool PxlDecodeDeltaBlock(const std::vector<uint8_t> &block, size_t length,
                         std::vector<uint8_t> *seed, std::vector<std::vector<uint8_t>> *rows);
