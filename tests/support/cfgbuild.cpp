// Test builder of configuration blocks.
#include "tests/support/cfgbuild.h"

#include "settings/cfgblock.h"
#include "settings/cfgglobals.h"
#include "settings/cfgsect.h"
#include "settings/cfgstore.h"

#include <string.h>

#include <algorithm>
#include <type_traits>

namespace {

void SetSlot(SectInfo &s, LONG count, LONG entrySize, LONG length, LONG type)
{
    s.nCount = count;
    s.nEntrySize = entrySize;
    s.nLength = length;
    s.nUpdateType = type;
}

template <typename S> size_t Longest(std::initializer_list<S> texts)
{
    size_t n = 0;
    for (const S &t : texts)
        n = std::max(n, t.size());
    return n;
}

}  // namespace

CfgBuilder::CfgBuilder()
{
    memset(&head_, 0, sizeof(head_));
    InitializeCFGInfoHdrs(&head_);
    head_.CfgVersion = CFG_VERSION;
    head_.CfgHeaderSize = CFG_HEADER_SIZE;
    head_.CfgPrinterLanguage = 4;
    head_.CfgLanguageLevel = 4;
    head_.CfgLanguageId = 9;
    head_.CfgFontPitch = 12;
    head_.CfgThroughput = 6;
    head_.CfgNumPrinterFonts = 45;
    head_.CfgWMarkFontType = -1;
    head_.CfgLayoutOptions[CFGLAYOUT_AUTOROTATE] = 1;
    head_.CfgLayoutOptions[CFGLAYOUT_LOCKORIENT] = 1;
    head_.CfgLayoutOptions[CFGLAYOUT_USEBESTFIT] = 1;
    for (CustomSizeRecord *r : {&head_.CfgCustomPaper, &head_.CfgCustomCover, &head_.CfgCustomPrint})
        r->iPaperA = r->iPaperB = -1;
}

CfgBuilder &CfgBuilder::Flags(DWORD dwFlags)
{
    head_.CfgFlags = dwFlags;
    return *this;
}

// Writes texts into one section: each character as unitBytes little-endian bytes, in entries
// of (longest + 1) x room bytes.
template <typename S>
static void PutTexts(std::vector<BYTE> &d, SectInfo &s, std::initializer_list<S> texts,
                     LONG unitBytes, LONG room, LONG type)
{
    const LONG cb = (LONG)(Longest(texts) + 1) * room, n = (LONG)texts.size();
    d.assign((size_t)(cb * n), 0);
    LONG i = 0;
    for (const S &t : texts) {
        for (size_t c = 0; c < t.size(); c++) {
            const DWORD ch = (DWORD)(std::make_unsigned_t<typename S::value_type>)t[c];
            for (LONG u = 0; u < unitBytes; u++)
                d[(size_t)(i * cb) + c * (size_t)unitBytes + (size_t)u] = (BYTE)(ch >> (8 * u));
        }
        i++;
    }
    SetSlot(s, n, cb, cb * n, type);
}

CfgBuilder &CfgBuilder::Texts(LONG k, std::initializer_list<std::u16string> texts)
{
    PutTexts(data_[k], head_.CfgSections[k], texts, 2, 2, CFGUPD_NONE);
    return *this;
}

CfgBuilder &CfgBuilder::PendingTexts(LONG k, std::initializer_list<std::string> texts)
{
    PutTexts(data_[k], head_.CfgSections[k], texts, 1, 2, CFGUPD_NAMES);
    return *this;
}

CfgBuilder &CfgBuilder::AnsiTexts(LONG k, std::initializer_list<std::string> texts)
{
    PutTexts(data_[k], head_.CfgSections[k], texts, 1, 1, CFGUPD_NONE);
    return *this;
}

CfgBuilder &CfgBuilder::Words(LONG k, std::initializer_list<SHORT> values)
{
    std::vector<BYTE> &d = data_[k];
    d.clear();
    for (SHORT v : values) {
        d.push_back((BYTE)(v & 0xFF));
        d.push_back((BYTE)((WORD)v >> 8));
    }
    const LONG n = (LONG)values.size();
    SetSlot(head_.CfgSections[k], n, 2, 2 * n, CFGUPD_NONE);
    return *this;
}

CfgBuilder &CfgBuilder::Records(LONG k, LONG cbEntry, LONG count, std::vector<BYTE> bytes, LONG cSets)
{
    const LONG len = cbEntry * count * cSets;
    bytes.resize((size_t)len, 0);
    data_[k] = std::move(bytes);
    SetSlot(head_.CfgSections[k], count, cbEntry, len, CFGUPD_NONE);
    return *this;
}

CfgBuilder &CfgBuilder::Default(LONG k, LONG i)
{
    head_.CfgSections[k].nDefault = i;
    return *this;
}

CfgBuilder &CfgBuilder::UpdateType(LONG k, LONG type)
{
    head_.CfgSections[k].nUpdateType = type;
    return *this;
}

CfgBuilder &CfgBuilder::RequiredLists(BOOL fPending)
{
    if (fPending) {
        PendingTexts(CFGSECT_PAPER_DISPLAY, {"A4", "Letter"});
        PendingTexts(CFGSECT_PAPER_NAME, {"A4", "Letter"});
        PendingTexts(CFGSECT_PAPER_CODE, {"26", "2"});
        Words(CFGSECT_PAPER_ID, {0, 0}).UpdateType(CFGSECT_PAPER_ID, CFGUPD_PAPERIDS);
        PendingTexts(CFGSECT_TRAY_DISPLAY, {"Upper"});
        PendingTexts(CFGSECT_TRAY_NAME, {"Upper"});
        PendingTexts(CFGSECT_TRAY_CODE, {"1"});
        PendingTexts(CFGSECT_RES_DISPLAY, {"600 dpi"});
        PendingTexts(CFGSECT_RES_NAME, {"600dpi"});
        PendingTexts(CFGSECT_RES_CODE, {"600"});
    } else {
        Texts(CFGSECT_PAPER_DISPLAY, {u"A4", u"Letter"});
        Texts(CFGSECT_PAPER_NAME, {u"A4", u"Letter"});
        Texts(CFGSECT_PAPER_CODE, {u"26", u"2"});
        Words(CFGSECT_PAPER_ID, {9, 1});
        Texts(CFGSECT_TRAY_DISPLAY, {u"Upper"});
        Texts(CFGSECT_TRAY_NAME, {u"Upper"});
        Texts(CFGSECT_TRAY_CODE, {u"1"});
        Texts(CFGSECT_RES_DISPLAY, {u"600 dpi"});
        Texts(CFGSECT_RES_NAME, {u"600dpi"});
        Texts(CFGSECT_RES_CODE, {u"600"});
    }
    // Portrait records, then landscape: width, height, feed, imageable and full-bleed areas.
    Records(CFGSECT_PAPER_RECORD, 88, 2,
            CfgLongBytes({5953, 8419, 1, 120, 120, 5713, 8179, 0, 0, 5953, 8419,
                          6120, 7920, 1, 120, 120, 5880, 7680, 0, 0, 6120, 7920,
                          5953, 8419, 1, 120, 120, 5713, 8179, 0, 0, 5953, 8419,
                          6120, 7920, 1, 120, 120, 5880, 7680, 0, 0, 6120, 7920}));
    Words(CFGSECT_TRAY_ID, {1});
    Records(CFGSECT_RES_VALUE, 8, 1, CfgLongBytes({600, 600}));
    for (LONG k : {CFGSECT_PAPER_DISPLAY, CFGSECT_PAPER_NAME, CFGSECT_PAPER_RECORD,
                   CFGSECT_PAPER_CODE, CFGSECT_PAPER_ID})
        Default(k, 1);
    AnsiTexts(CFGSECT_MODEL, {"KTQ LaserJet 4200"});
    return *this;
}

CfgBuilder &CfgBuilder::Slot(LONG k, LONG count, LONG entrySize, LONG length)
{
    SectInfo &s = head_.CfgSections[k];
    s.nCount = count;
    s.nEntrySize = entrySize;
    s.nLength = length;
    return *this;
}

HGLOBAL CfgBuilder::Build() const
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CfgInfo));
    CfgInfo *p = h ? (CfgInfo *)GlobalLock(h) : nullptr;
    if (!p) {
        GlobalFree(h);
        return nullptr;
    }
    memcpy(p, &head_, sizeof(CfgInfo));
    BOOL ok = TRUE;
    for (LONG k = 0; k < CFG_NUM_SECTIONS; k++) {
        SectInfo &s = p->CfgSections[k];
        s.hData = nullptr;
        s.pData = nullptr;
        if (!ok || data_[k].empty())
            continue;
        s.hData = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, data_[k].size());
        BYTE *pData = s.hData ? (BYTE *)GlobalLock(s.hData) : nullptr;
        if (!pData) {
            ok = FALSE;
            continue;
        }
        memcpy(pData, data_[k].data(), data_[k].size());
        GlobalUnlock(s.hData);
    }
    GlobalUnlock(h);
    if (!ok) {
        CfgFreeBlock(h);
        return nullptr;
    }
    return h;
}

std::vector<BYTE> CfgBuilder::Image() const
{
    CfgInfo head = head_;
    head.CfgPDDHandle = nullptr;
    for (SectInfo &s : head.CfgSections) {
        s.hData = nullptr;
        s.pData = nullptr;
    }
    std::vector<BYTE> image((const BYTE *)&head, (const BYTE *)&head + sizeof(head));
    for (const std::vector<BYTE> &d : data_)
        image.insert(image.end(), d.begin(), d.end());
    return image;
}

std::vector<BYTE> CfgBuilder::RegImage() const
{
    std::vector<BYTE> image((const BYTE *)&head_, (const BYTE *)&head_ + CFG_HEADER_SIZE);
    for (const SectInfo &s : head_.CfgSections) {
        const BYTE *p = (const BYTE *)&s;
        image.insert(image.end(), p, p + CFG_SLOTHEAD_SIZE);
    }
    for (const std::vector<BYTE> &d : data_)
        image.insert(image.end(), d.begin(), d.end());
    return image;
}

std::vector<BYTE> CfgLongBytes(std::initializer_list<LONG> values)
{
    std::vector<BYTE> b;
    for (LONG v : values)
        for (int i = 0; i < 4; i++)
            b.push_back((BYTE)((DWORD)v >> (8 * i)));
    return b;
}

HGLOBAL CfgNewBlock()
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CfgInfo));
    CfgInfo *p = h ? (CfgInfo *)GlobalLock(h) : nullptr;
    if (!p) {
        GlobalFree(h);
        return nullptr;
    }
    InitializeCFGInfoHdrs(p);
    InitializeAllCFGSections(p);
    GlobalUnlock(h);
    return h;
}

void CfgFreeBlock(HGLOBAL hCfg)
{
    CfgInfo *p = hCfg ? (CfgInfo *)GlobalLock(hCfg) : nullptr;
    if (p) {
        UnlockSectionHandles(p->CfgSections, CFG_NUM_SECTIONS);
        FreeSectionHandles(p->CfgSections, CFG_NUM_SECTIONS);
        GlobalUnlock(hCfg);
    }
    GlobalFree(hCfg);
}

SectInfo CfgSlot(HGLOBAL hCfg, LONG k)
{
    SectInfo s = {};
    if (const CfgInfo *p = (const CfgInfo *)GlobalLock(hCfg)) {
        s = p->CfgSections[k];
        GlobalUnlock(hCfg);
    }
    return s;
}

std::vector<BYTE> CfgSectionBytes(HGLOBAL hCfg, LONG k)
{
    std::vector<BYTE> bytes;
    SectInfo s = CfgSlot(hCfg, k);
    if (const BYTE *p = s.hData ? (const BYTE *)GlobalLock(s.hData) : nullptr) {
        bytes.assign(p, p + GlobalSize(s.hData));
        GlobalUnlock(s.hData);
    }
    return bytes;
}

std::u16string CfgEntryText(HGLOBAL hCfg, LONG k, LONG i)
{
    SectInfo s = CfgSlot(hCfg, k);
    std::vector<BYTE> bytes = CfgSectionBytes(hCfg, k);
    std::u16string t;
    for (size_t c = (size_t)(i * s.nEntrySize); c + 1 < bytes.size() && c + 1 < (size_t)((i + 1) * s.nEntrySize); c += 2) {
        char16_t ch = (char16_t)(bytes[c] | bytes[c + 1] << 8);
        if (!ch)
            break;
        t += ch;
    }
    return t;
}

CfgMutexScope::CfgMutexScope()
{
    CreateCfgMutexes();
}

CfgMutexScope::~CfgMutexScope()
{
    CloseCfgMutexes();
}

std::string CfgContent(HGLOBAL hCfg, LONG skip)
{
    std::string s;
    for (LONG k = 0; k < CFG_NUM_SECTIONS; k++) {
        if (k == skip)
            continue;
        SectInfo slot = CfgSlot(hCfg, k);
        // The bytes as a hash keeps failure messages short.
        std::vector<BYTE> b = CfgSectionBytes(hCfg, k);
        DWORD hash = 2166136261u;
        for (BYTE c : b)
            hash = (hash ^ c) * 16777619u;
        s += std::to_string(k) + ":" + std::to_string(slot.nCount) + "/" +
             std::to_string(slot.nEntrySize) + "/" + std::to_string(slot.nUpdateType) + "/" +
             std::to_string(b.size()) + "#" + std::to_string(hash) + " ";
    }
    return s;
}
