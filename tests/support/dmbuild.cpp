// Test builder of driver DEVMODE images.
#include "tests/support/dmbuild.h"

#include <stdint.h>
#include <string.h>

#include <algorithm>

namespace {

// The five header places and their data sizes (the terminal one's is the plug-in data size).
const size_t kHdr[5] = {300, 512, 568, 604, 672};
const SHORT kSize[4] = {196, 40, 20, 52};

DWORD Hash(const std::vector<BYTE> &v, size_t from, size_t cb, size_t zeroA, size_t zeroB)
{
    DWORD h = 0;
    for (size_t i = from; i < from + cb && i < v.size(); i++) {
        BYTE b = v[i];
        if ((i >= zeroA && i < zeroA + 4) || (i >= zeroB && i < zeroB + 4))
            b = 0;
        h = h * 9 ^ b;
    }
    return h;
}

SHORT Get16(const std::vector<BYTE> &v, size_t off)
{
    return (SHORT)(v[off] | v[off + 1] << 8);
}

}  // namespace

void DmPut16(std::vector<BYTE> &image, size_t off, WORD w)
{
    image[off] = (BYTE)w;
    image[off + 1] = (BYTE)(w >> 8);
}

void DmPut32(std::vector<BYTE> &image, size_t off, DWORD dw)
{
    DmPut16(image, off, (WORD)dw);
    DmPut16(image, off + 2, (WORD)(dw >> 16));
}

DWORD DmGet32(const std::vector<BYTE> &image, size_t off)
{
    return (DWORD)image[off] | (DWORD)image[off + 1] << 8 | (DWORD)image[off + 2] << 16 |
           (DWORD)image[off + 3] << 24;
}

void DmSetTotal(std::vector<BYTE> &image, size_t cb)
{
    DmPut16(image, 70, (WORD)(cb - 220));
    image.resize(cb);
}

void DmPutHdr(std::vector<BYTE> &image, size_t off, SHORT sId, SHORT sDataOffset,
              SHORT sDataSize, WORD wSignature)
{
    DmPut16(image, off, (WORD)sId);
    DmPut16(image, off + 2, (WORD)sDataOffset);
    DmPut16(image, off + 4, (WORD)sDataSize);
    DmPut16(image, off + 6, wSignature);
}

DmBuilder::DmBuilder()
{
    memset(&dm_, 0, sizeof(dm_));
    std::vector<BYTE> v(sizeof(dm_), 0);
    DmPut16(v, 64, DM_SPECVERSION);
    DmPut16(v, 66, 0x051F);
    DmPut16(v, 68, 220);
    DmPut16(v, 70, 468);
    DmPut16(v, 220, 688);
    DmPut16(v, 222, 300);
    DmPut16(v, 296, 0x1010);
    for (int i = 0; i < 4; i++)
        DmPutHdr(v, kHdr[i], (SHORT)i, (SHORT)(kHdr[i] + 16), kSize[i]);
    DmPutHdr(v, kHdr[4], 256, 688, 0);
    memcpy(&dm_, v.data(), sizeof(dm_));
}

DmBuilder &DmBuilder::Model(const char *pszModel)
{
    memset(dm_.szModelName, 0, sizeof(dm_.szModelName));
    // A name of 64 characters or more fills the field with no terminator, as a damaged one would.
    size_t n = strlen(pszModel);
    memcpy(dm_.szModelName, pszModel, n < sizeof(dm_.szModelName) ? n : sizeof(dm_.szModelName));
    return *this;
}

DmBuilder &DmBuilder::DriverVersion(WORD wVersion)
{
    dm_.dmPublic.dmDriverVersion = wVersion;
    return *this;
}

DmBuilder &DmBuilder::DeviceName(const std::u16string &name)
{
    memset(dm_.dmPublic.dmDeviceName, 0, sizeof(dm_.dmPublic.dmDeviceName));
    memcpy(dm_.dmPublic.dmDeviceName, name.data(), 2 * std::min<size_t>(name.size(), 31));
    return *this;
}

DmBuilder &DmBuilder::CustData(std::vector<BYTE> bytes)
{
    cust_ = std::move(bytes);
    dm_.cbCustData = (DWORD)cust_.size();
    dm_.dmPublic.dmDriverExtra = (WORD)(468 + cust_.size());
    dm_.hdrTerminal.sDataSize = (SHORT)cust_.size();
    return *this;
}

DmBuilder &DmBuilder::CustData(size_t n)
{
    std::vector<BYTE> bytes(n);
    for (size_t i = 0; i < n; i++)
        bytes[i] = (BYTE)i;
    return CustData(std::move(bytes));
}

std::vector<BYTE> DmBuilder::Image() const
{
    std::vector<BYTE> v(sizeof(dm_) + cust_.size());
    memcpy(v.data(), &dm_, sizeof(dm_));
    if (!cust_.empty())
        memcpy(v.data() + sizeof(dm_), cust_.data(), cust_.size());
    DmSetChkSums(v);
    return v;
}

PrivateDevmode *DmBuilder::Build() const
{
    std::vector<BYTE> v = Image();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, v.size());
    void *p = h ? GlobalLock(h) : nullptr;
    if (!p) {
        GlobalFree(h);
        return nullptr;
    }
    memcpy(p, v.data(), v.size());
    return (PrivateDevmode *)p;
}

DmChkSums DmComputeChkSums(const std::vector<BYTE> &image)
{
    DmChkSums c = {};
    c.dwHeader = Hash(image, 220, 80, SIZE_MAX, SIZE_MAX);
    for (int i = 0; i < 5; i++) {
        size_t size = (size_t)(WORD)Get16(image, kHdr[i] + 4);
        // Section 0 takes in the header checksum's place at 420, as zero.
        c.adwSection[i] = Hash(image, kHdr[i], size, kHdr[i] + 8, i == 0 ? 420 : SIZE_MAX);
    }
    return c;
}

void DmSetChkSums(std::vector<BYTE> &image)
{
    DmChkSums c = DmComputeChkSums(image);
    for (int i = 0; i < 5; i++)
        DmPut32(image, kHdr[i] + 8, c.adwSection[i]);
    DmPut32(image, 420, c.dwHeader);
}

DmChkSums DmStoredChkSums(const std::vector<BYTE> &image)
{
    DmChkSums c = {};
    c.dwHeader = DmGet32(image, 420);
    for (int i = 0; i < 5; i++)
        c.adwSection[i] = DmGet32(image, kHdr[i] + 8);
    return c;
}
