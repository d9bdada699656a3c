// Validation of a stored configuration block: the head, the chain and every section's
// numbers first, then each section's entries, all read through a bounded reader.
#include "settings/cfgvalid.h"
#include "settings/cfgblock.h"
#include "platform/kernel/plat_bndread.h"

#include "platform/kernel/platform.h"

namespace {

// What a section's entries are.
enum SectKind : BYTE {
    KIND_WTEXT,  // UTF-16 text (ANSI while its name update is pending)
    KIND_ATEXT,  // ANSI text
    KIND_WORD,   // 16-bit value
    KIND_REC,    // record of a fixed size
    KIND_BLOB,   // bytes of any length
};

// The lists whose sections share one entry count.
enum SectList : BYTE {
    LIST_NONE,
    LIST_PAPER,
    LIST_TRAY,
    LIST_RES,
    LIST_DEST,
    LIST_MEDIA,
    LIST_FONTMAP,
    LIST_TTDL,
    LIST_MONODITHER,
    LIST_ENV,
    LIST_COLORMAP,
    LIST_COLORSPACE,
    LIST_PRNDITHER,
    LIST_PAGEPIXELS,  // one entry per paper and resolution
    LIST_COUNT,
};

struct SectRule {
    SectKind kind;
    BYTE cbRecord;  // entry size of KIND_REC
    BYTE cSets;     // the block holds this many sets of count entries
    SectList list;
};

const SectRule s_Rules[CFG_NUM_SECTIONS] = {
    {KIND_WTEXT, 0, 1, LIST_PAPER},       // 0 paper display
    {KIND_WTEXT, 0, 1, LIST_PAPER},       // 1 paper name
    {KIND_REC, 88, 1, LIST_PAPER},        // 2 paper records, portrait and landscape
    {KIND_WTEXT, 0, 1, LIST_PAPER},       // 3 paper code
    {KIND_WORD, 0, 1, LIST_PAPER},        // 4 paper id
    {KIND_WTEXT, 0, 1, LIST_TRAY},        // 5
    {KIND_WTEXT, 0, 1, LIST_TRAY},        // 6
    {KIND_WTEXT, 0, 1, LIST_TRAY},        // 7
    {KIND_WORD, 0, 1, LIST_TRAY},         // 8 tray id
    {KIND_WTEXT, 0, 1, LIST_RES},         // 9
    {KIND_WTEXT, 0, 1, LIST_RES},         // 10
    {KIND_WTEXT, 0, 1, LIST_RES},         // 11
    {KIND_REC, 8, 1, LIST_RES},           // 12 x and y dpi
    {KIND_ATEXT, 0, 1, LIST_NONE},        // 13 model
    {KIND_ATEXT, 0, 1, LIST_NONE},        // 14 description version
    {KIND_WTEXT, 0, 1, LIST_NONE},        // 15 plug-in
    {KIND_WTEXT, 0, 1, LIST_DEST},        // 16
    {KIND_WTEXT, 0, 1, LIST_DEST},        // 17
    {KIND_WTEXT, 0, 1, LIST_DEST},        // 18
    {KIND_WORD, 0, 1, LIST_DEST},         // 19 bin flags
    {KIND_WTEXT, 0, 1, LIST_MEDIA},       // 20
    {KIND_WTEXT, 0, 1, LIST_MEDIA},       // 21
    {KIND_WTEXT, 0, 1, LIST_MEDIA},       // 22
    {KIND_ATEXT, 0, 1, LIST_NONE},        // 23 portrait command
    {KIND_ATEXT, 0, 1, LIST_NONE},        // 24 landscape command
    {KIND_WTEXT, 0, 1, LIST_NONE},        // 25 ADS renderer
    {KIND_WTEXT, 0, 1, LIST_FONTMAP},     // 26
    {KIND_WTEXT, 0, 1, LIST_FONTMAP},     // 27
    {KIND_WTEXT, 0, 1, LIST_FONTMAP},     // 28
    {KIND_WORD, 0, 1, LIST_FONTMAP},      // 29
    {KIND_WTEXT, 0, 1, LIST_TTDL},        // 30
    {KIND_WTEXT, 0, 1, LIST_TTDL},        // 31
    {KIND_WORD, 0, 1, LIST_TTDL},         // 32
    {KIND_WTEXT, 0, 1, LIST_MONODITHER},  // 33
    {KIND_WTEXT, 0, 1, LIST_MONODITHER},  // 34
    {KIND_WORD, 0, 1, LIST_MONODITHER},   // 35
    {KIND_REC, 16, 1, LIST_MONODITHER},   // 36 halftone description
    {KIND_BLOB, 0, 1, LIST_NONE},         // 37 halftone matrices
    {KIND_ATEXT, 0, 1, LIST_NONE},        // 38 insertion key
    {KIND_ATEXT, 0, 1, LIST_NONE},        // 39 insertion codes
    {KIND_REC, 8, 2, LIST_PAGEPIXELS},    // 40 page pixels, portrait and landscape sets
    {KIND_WTEXT, 0, 1, LIST_ENV},         // 41
    {KIND_WTEXT, 0, 1, LIST_ENV},         // 42
    {KIND_WTEXT, 0, 1, LIST_COLORMAP},    // 43
    {KIND_WTEXT, 0, 1, LIST_COLORMAP},    // 44
    {KIND_WTEXT, 0, 1, LIST_COLORMAP},    // 45
    {KIND_WORD, 0, 1, LIST_COLORMAP},     // 46
    {KIND_WTEXT, 0, 1, LIST_COLORSPACE},  // 47
    {KIND_WTEXT, 0, 1, LIST_COLORSPACE},  // 48
    {KIND_WTEXT, 0, 1, LIST_COLORSPACE},  // 49
    {KIND_WTEXT, 0, 1, LIST_PRNDITHER},   // 50
    {KIND_WTEXT, 0, 1, LIST_PRNDITHER},   // 51
    {KIND_WTEXT, 0, 1, LIST_PRNDITHER},   // 52
};

// The chain as this system writes it.
struct ChainHdr {
    SHORT sType;
    SHORT sHdr;
    SHORT sLength;
};
const ChainHdr s_Chain[] = {
    {0, offsetof(CfgInfo, CfgHdr0), 32},
    {1, offsetof(CfgInfo, CfgHdr1), 128},
    {2, offsetof(CfgInfo, CfgHdr2), sizeof(SectInfo) * CFG_NUM_SECTIONS},
    {3, offsetof(CfgInfo, CfgHdr3), 8},
    {CFGHDR_END, offsetof(CfgInfo, CfgHdrEnd), 0},
};

BOOL Fault(CFGFAULT *pFault, LONG eCode, LONG nSection, LONG nEntry)
{
    if (pFault)
        *pFault = CFGFAULT{eCode, nSection, nEntry};
    return FALSE;
}

// One header of the chain against the one this system writes in its place.
int CheckChainStep(const CFGCHAINSTEP *pStep, void *pCtx)
{
    size_t &i = *(size_t *)pCtx;
    if (i >= sizeof(s_Chain) / sizeof(s_Chain[0]))
        return CFGWALK_FAIL;
    const ChainHdr &want = s_Chain[i++];
    if (pStep->lHdr != want.sHdr || pStep->sType != want.sType || pStep->wMagic != CFGHDR_MAGIC)
        return CFGWALK_FAIL;
    if (pStep->sType == CFGHDR_END)
        return pStep->sOffset == 0 && pStep->sLength == 0 ? CFGWALK_NEXT : CFGWALK_FAIL;
    return pStep->sOffset == pStep->lHdr + (LONG)sizeof(CFGInfoHdr) &&
                   pStep->sLength == want.sLength
               ? CFGWALK_NEXT
               : CFGWALK_FAIL;
}

// Follows the chain from its first header; every header must be the one this system writes.
BOOL ValidChain(const CfgInfo *pCfg)
{
    size_t i = 0;
    return CfgWalkChain((const BYTE *)pCfg, sizeof(CfgInfo), CheckChainStep, &i);
}

// The entry size a section's kind allows (count > 0).
BOOL ValidEntrySize(const SectRule &rule, LONG cb)
{
    switch (rule.kind) {
    case KIND_WTEXT:
        return cb >= 2 && (cb & 1) == 0;
    case KIND_ATEXT:
        return cb >= 1;
    case KIND_WORD:
        return cb == 2;
    case KIND_REC:
        return cb == rule.cbRecord;
    case KIND_BLOB:
        return TRUE;
    }
    return FALSE;
}

}  // namespace

BOOL CfgValidateHead(const CfgInfo *pCfg, CFGFAULT *pFault)
{
    if (pCfg->CfgVersion != CFG_VERSION)
        return Fault(pFault, CFGFAULT_VERSION, -1, -1);
    if (pCfg->CfgHeaderSize != CFG_HEADER_SIZE)
        return Fault(pFault, CFGFAULT_HEADERSIZE, -1, -1);
    if (!ValidChain(pCfg))
        return Fault(pFault, CFGFAULT_CHAIN, -1, -1);

    LONGLONG total = 0;
    LONG listCount[LIST_COUNT] = {};
    for (LONG k = 0; k < CFG_NUM_SECTIONS; k++) {
        const SectInfo &s = pCfg->CfgSections[k];
        const SectRule &rule = s_Rules[k];
        const LONG n = s.nCount, cb = s.nEntrySize, len = s.nLength;
        total += len > 0 ? len : 0;
        if (n < 0 || cb < 0 || len < 0 || total > CFG_MAX_SECTION_DATA ||
            (ULONGLONG)n * (ULONGLONG)cb > (ULONGLONG)(len / rule.cSets))
            return Fault(pFault, CFGFAULT_SLOT, k, -1);
        if (n > 0 && !ValidEntrySize(rule, cb))
            return Fault(pFault, CFGFAULT_ENTRYSIZE, k, -1);
        const LONG type = s.nUpdateType;
        if (type != CFGUPD_NONE && !(type == CFGUPD_PAPERIDS && k == CFGSECT_PAPER_ID) &&
            !(type == CFGUPD_NAMES && rule.kind == KIND_WTEXT))
            return Fault(pFault, CFGFAULT_UPDATETYPE, k, -1);
        // An empty section may carry its list's default; readers bound it by the count.
        if (s.nDefault < 0 || (n > 0 && s.nDefault >= n))
            return Fault(pFault, CFGFAULT_DEFAULT, k, -1);
        // Sections of one list have its count, or none when all their texts were empty.
        if (rule.list != LIST_NONE && n > 0) {
            if (listCount[rule.list] != 0 && listCount[rule.list] != n)
                return Fault(pFault, CFGFAULT_LISTCOUNT, k, -1);
            listCount[rule.list] = n;
        }
    }
    const LONG pixels = listCount[LIST_PAGEPIXELS];
    if (pixels != 0 && pixels != (LONGLONG)listCount[LIST_PAPER] * listCount[LIST_RES])
        return Fault(pFault, CFGFAULT_LISTCOUNT, CFGSECT_PAGE_PIXELS, -1);
    return TRUE;
}

BOOL CfgValidateSectionData(const CfgInfo *pCfg, LONG k, const BYTE *pData, DWORD cbData,
                            CFGFAULT *pFault)
{
    const SectInfo &s = pCfg->CfgSections[k];
    const SectRule &rule = s_Rules[k];
    if (s.nLength > 0 && (!pData || cbData < (DWORD)s.nLength))
        return Fault(pFault, CFGFAULT_DATA, k, -1);
    if (rule.kind != KIND_WTEXT && rule.kind != KIND_ATEXT)
        return TRUE;
    BNDREAD r;
    BR_Init(&r, pData, (DWORD)s.nLength);
    for (LONG i = 0; i < s.nCount; i++) {
        DWORD cch = 0;
        if (rule.kind == KIND_WTEXT && s.nUpdateType == CFGUPD_NONE) {
            if (!BR_TextW(&r, (DWORD)s.nEntrySize, &cch))
                return Fault(pFault, CFGFAULT_TEXT, k, i);
        } else if (!BR_TextA(&r, (DWORD)s.nEntrySize, &cch) ||
                   (rule.kind == KIND_WTEXT && 2 * (cch + 1) > (DWORD)s.nEntrySize)) {
            return Fault(pFault, CFGFAULT_TEXT, k, i);  // pending names must fit as UTF-16
        }
    }
    return TRUE;
}

BOOL CfgValidateBlock(const CfgInfo *pCfg, CFGFAULT *pFault)
{
    if (!CfgValidateHead(pCfg, pFault))
        return FALSE;
    for (LONG k = 0; k < CFG_NUM_SECTIONS; k++) {
        const SectInfo &s = pCfg->CfgSections[k];
        if (s.nLength == 0)
            continue;
        SIZE_T cb = s.hData ? GlobalSize(s.hData) : 0;
        const BYTE *p = s.pData;
        if (cb && !p)
            p = (const BYTE *)GlobalLock(s.hData);
        BOOL ok = CfgValidateSectionData(pCfg, k, p, p ? (DWORD)cb : 0, pFault);
        if (p && !s.pData)
            GlobalUnlock(s.hData);
        if (!ok)
            return FALSE;
    }
    if (pFault)
        *pFault = CFGFAULT{CFGFAULT_NONE, -1, -1};
    return TRUE;
}
