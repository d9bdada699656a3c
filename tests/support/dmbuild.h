// Test builder of driver DEVMODE images: the frame of a valid PrivateDevmode (public sizes and
// versions, marker, header end, version word, the five section headers), a model name, a
// printer name and plug-in data, with every checksum set by a formula of the builder's own,
// not by the code under test. Other fields are set through Dm() before Image() or Build();
// damaged images are made by changing the bytes of an image.
#pragma once
#include "platform/kernel/platform.h"
#include "settings/devmode.h"

#include <string>
#include <vector>

class DmBuilder {
public:
    // Model "", no plug-in data, dmDriverVersion 0x051F; every other byte zero.
    DmBuilder();

    // The fixed 688 bytes.
    PrivateDevmode &Dm() { return dm_; }
    DmBuilder &Model(const char *pszModel);
    DmBuilder &DriverVersion(WORD wVersion);
    // dmDeviceName: the first 31 characters and a terminator.
    DmBuilder &DeviceName(const std::u16string &name);
    // The plug-in data: n at 224, dmDriverExtra 468 + n, the terminal header's data size n.
    DmBuilder &CustData(std::vector<BYTE> bytes);
    // n bytes 0, 1, 2 ... (mod 256).
    DmBuilder &CustData(size_t n);

    // 688 + n bytes with every checksum set.
    std::vector<BYTE> Image() const;
    // The image in a locked movable global block, as the modules hold a DEVMODE; free it with
    // ENV_FreeDevmode. NULL when memory runs out.
    PrivateDevmode *Build() const;

private:
    PrivateDevmode dm_;
    std::vector<BYTE> cust_;
};

// The header checksum and the checksums of the five sections (0 to 3, terminal) of an image,
// each at its fixed place, as the format defines them; computed here.
struct DmChkSums {
    DWORD dwHeader;
    DWORD adwSection[5];
    bool operator==(const DmChkSums &) const = default;
};
DmChkSums DmComputeChkSums(const std::vector<BYTE> &image);
// Writes those checksums into an image of at least 688 bytes.
void DmSetChkSums(std::vector<BYTE> &image);
// The checksums an image holds.
DmChkSums DmStoredChkSums(const std::vector<BYTE> &image);

// An image seen as a DEVMODE.
inline PrivateDevmode *DmView(std::vector<BYTE> &image)
{
    return (PrivateDevmode *)image.data();
}
// Little-endian 16- and 32-bit values in an image, at a byte offset.
void DmPut16(std::vector<BYTE> &image, size_t off, WORD w);
void DmPut32(std::vector<BYTE> &image, size_t off, DWORD dw);
DWORD DmGet32(const std::vector<BYTE> &image, size_t off);
// Sets dmDriverExtra for a DEVMODE of cb bytes and makes the image exactly that long, so that
// the sanitizer sees any access beyond it.
void DmSetTotal(std::vector<BYTE> &image, size_t cb);
// Writes a section header {id, data offset, data size, signature} at a byte offset.
void DmPutHdr(std::vector<BYTE> &image, size_t off, SHORT sId, SHORT sDataOffset,
              SHORT sDataSize, WORD wSignature = DMHDR_SIGNATURE);
