// The tree's containers: how each takes the tag records of the job's grammar, the document
// that reads the tag file, and the writers that regenerate what depends on the final order.
#include "spool/srttag.h"
#include "layout/laymethod.h"
#include "spool/srtcopy.h"
#include "spool/srtfile.h"
#include "spool/srtorigin.h"
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/platform.h"

#include <stdio.h>

namespace {

template <class T> T *Make(CTag *pOwner, DWORD dwOffset, DWORD cb, int nLevel, LONG lValue)
{
    T *p = new T;
    if (p)
        p->Init(pOwner, dwOffset, cb, nLevel, lValue);
    return p;
}

template <class T> T *MakeContainer(CTag *pOwner, DWORD dwOffset, DWORD cb, int nLevel, int nCapacity)
{
    T *p = Make<T>(pOwner, dwOffset, cb, nLevel, 0);
    if (p && !p->InitSlots(nCapacity)) {
        delete p;
        return nullptr;
    }
    return p;
}

CSortDoc *DocOf(CTag *p)
{
    while (p && p->GetOwner())
        p = p->GetOwner();
    return p && p->GetType() == LEVEL_DOC ? static_cast<CSortDoc *>(p) : nullptr;
}

CTag *Owner(CTag *p, CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb, DWORD dwValue)
{
    CTag *o = p->GetOwner();
    if (!o)
        SetLastError(ERROR_INVALID_DATA);
    return o ? o->AddItem(pDoc, dwType, dwOffset, cb, dwValue) : nullptr;
}

}  // namespace

// ---- CSubPage

CSubPage::~CSubPage()
{
    delete m_pProps;
}

CTag *CSubPage::AddItem(CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb, DWORD dwValue)
{
    switch (dwType) {
    case TAG_END_SECTION: {
        // The bytes after the sub-page footer; a full sub-page does not keep them.
        CTag *p = Make<CTag>(this, dwOffset, cb, LEVEL_LEAF, 0);
        if (!p) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);  // the sub-page's drawing would be lost
            return nullptr;
        }
        if (!Insert(p))
            delete p;
        return m_pOwner;
    }
    case TAG_SUBPAGE:
        return Take(Make<CHdr>(this, dwOffset, cb, LEVEL_LEAF, 0), pDoc, dwType, dwOffset, cb,
                    dwValue, FULL_FAILS);
    case TAG_SUBPAGE_ORIGIN:
        return Take(Make<COffset>(this, dwOffset, cb, LEVEL_LEAF, 0), pDoc, dwType, dwOffset, cb,
                    dwValue, FULL_FAILS);
    case TAG_WATERMARK_HEADER:
    case TAG_WATERMARK_FOOTER: {
        BOOL fHeader = dwType == TAG_WATERMARK_HEADER;
        CWaterMark *w = Make<CWaterMark>(this, dwOffset, cb, LEVEL_LEAF, fHeader ? (LONG)dwValue : 0);
        if (w)
            w->SetSuppressed(FALSE);
        CTag *r = Take(w, pDoc, dwType, dwOffset, cb, dwValue, FULL_FAILS);
        if (r && !(fHeader ? pDoc->AddWMHeader((LONG)dwValue, dwOffset, cb)
                           : pDoc->AddWMFooter((LONG)dwValue, dwOffset, cb))) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        return r;
    }
    case TAG_PAGE_PROPERTIES: {
        CProperties *captured = Make<CProperties>(this, dwOffset, cb, LEVEL_LEAF, 0);
        if (!captured) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        delete m_pProps;
        m_pProps = captured;
        return Take(Make<CProperties>(this, dwOffset, cb, LEVEL_LEAF, 0), pDoc, dwType, dwOffset,
                    cb, dwValue, FULL_FAILS);
    }
    default:
        return Owner(this, pDoc, dwType, dwOffset, cb, dwValue);
    }
}

CTag *CSubPage::Replicate(CTag *pOwner)
{
    CSubPage *c = static_cast<CSubPage *>(ReplicateContainer(pOwner));
    if (!c)
        return nullptr;
    c->m_lPosition = m_lPosition;
    if (m_pProps && !(c->m_pProps = static_cast<CProperties *>(m_pProps->Replicate(c)))) {
        delete c;
        return nullptr;
    }
    return c;
}

CTag *CSubPage::CreateObj()
{
    return new CSubPage;
}

const char *CSubPage::GetText(char *psz, size_t cch)
{
    snprintf(psz, cch, "CSubPage (%ld)", (long)m_lPosition);
    return psz;
}

// The bytes between the sub-page's records (its header bytes, the drawing, the watermark
// drawing, the footer) travel as the gaps between its children.
BOOL CSubPage::Write(SORTDEVICE *dev, HANDLE hData)
{
    CTag *pPrev = nullptr;
    for (int i = 0; i < m_nUsed; i++) {
        CTag *p = m_ppSlots[i];
        if (!p)
            continue;
        if (pPrev) {
            ULONGLONG end = pPrev->GetOffset() + pPrev->GetSize(-1);
            if (end < p->GetOffset() &&
                !WriteBlock(dev, hData, (DWORD)end, (DWORD)(p->GetOffset() - end)))
                return FALSE;
        }
        if (!p->Write(dev, hData))
            return FALSE;
        pPrev = p;
    }
    return TRUE;
}

// ---- CSide, CSideList

CTag *CSide::AddItem(CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb, DWORD dwValue)
{
    switch (dwType) {
    case TAG_SUBPAGE:
        return Take(MakeContainer<CSubPage>(this, dwOffset, cb, LEVEL_SUBPAGE, 6), pDoc, dwType,
                    dwOffset, cb, dwValue, FULL_TO_OWNER);
    case TAG_WATERMARK_FOOTER: {
        CTag *r = Take(Make<CWaterMark>(this, dwOffset, cb, LEVEL_LEAF, (LONG)dwValue), pDoc, dwType,
                       dwOffset, cb, dwValue, FULL_FAILS);
        if (r && !pDoc->AddWMFooter((LONG)dwValue, dwOffset, cb)) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        return r;
    }
    default:
        return Owner(this, pDoc, dwType, dwOffset, cb, dwValue);
    }
}

CTag *CSide::CreateObj()
{
    return new CSide;
}

const char *CSide::GetText(char *psz, size_t cch)
{
    snprintf(psz, cch, "CSide");
    return psz;
}

CTag *CSideList::AddItem(CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb, DWORD dwValue)
{
    switch (dwType) {
    case TAG_END_SECTION:
        return this;
    case TAG_SUBPAGE: {
        CSide *s = Make<CSide>(this, dwOffset, cb, LEVEL_SIDE, 0);
        if (s) {
            s->ReserveFirstSlots(1);  // a half's first slot stays empty
            if (!s->InitSlots(pDoc->SubPagesPerHalf() + 1)) {
                delete s;
                s = nullptr;
            }
        }
        return Take(s, pDoc, dwType, dwOffset, cb, dwValue, FULL_FAILS);
    }
    default:
        return Owner(this, pDoc, dwType, dwOffset, cb, dwValue);
    }
}

CTag *CSideList::CreateObj()
{
    return new CSideList;
}

const char *CSideList::GetText(char *psz, size_t cch)
{
    snprintf(psz, cch, "CSideList");
    return psz;
}

// ---- CPage

CPage::~CPage()
{
    delete m_pPsi;
}

CTag *CPage::AddItem(CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb, DWORD dwValue)
{
    switch (dwType) {
    case TAG_PAGE_HEADER:
        if (GetSlot(0))
            return Owner(this, pDoc, dwType, dwOffset, cb, dwValue);
        return Take(Make<CTag>(this, dwOffset, cb, LEVEL_LEAF, 0), pDoc, dwType, dwOffset, cb,
                    dwValue, FULL_FAILS);
    case TAG_PAGE_FOOTER:
    case TAG_PAGE_TRAILER:
        return Take(Make<CTag>(this, dwOffset, cb, LEVEL_LEAF, 0), pDoc, dwType, dwOffset, cb,
                    dwValue, FULL_FAILS);
    case TAG_SUBPAGE:
        return Take(MakeContainer<CSideList>(this, dwOffset, cb, LEVEL_SIDE_LIST, 2), pDoc, dwType,
                    dwOffset, cb, dwValue, FULL_FAILS);
    case TAG_PAPER_SELECTION: {
        CPSI *captured = Make<CPSI>(this, dwOffset, cb, LEVEL_LEAF, 0);
        if (!captured) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        delete m_pPsi;
        m_pPsi = captured;
        return Take(Make<CPSI>(this, dwOffset, cb, LEVEL_LEAF, 0), pDoc, dwType, dwOffset, cb,
                    dwValue, FULL_FAILS);
    }
    default:
        return Owner(this, pDoc, dwType, dwOffset, cb, dwValue);
    }
}

CTag *CPage::Replicate(CTag *pOwner)
{
    CPage *c = static_cast<CPage *>(ReplicateContainer(pOwner));
    if (!c)
        return nullptr;
    if (m_pPsi && !(c->m_pPsi = static_cast<CPSI *>(m_pPsi->Replicate(c)))) {
        delete c;
        return nullptr;
    }
    return c;
}

CTag *CPage::CreateObj()
{
    return new CPage;
}

const char *CPage::GetText(char *psz, size_t cch)
{
    snprintf(psz, cch, "CPage");
    return psz;
}

// ---- CSheet, CSheetList, CBundleList

CTag *CSheet::AddItem(CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb, DWORD dwValue)
{
    switch (dwType) {
    case TAG_SHEET:
        return this;
    case TAG_PAGE_HEADER:
        return Take(MakeContainer<CPage>(this, dwOffset, cb, LEVEL_PAGE, 5), pDoc, dwType, dwOffset,
                    cb, dwValue, FULL_TO_OWNER);
    default:
        return Owner(this, pDoc, dwType, dwOffset, cb, dwValue);
    }
}

CTag *CSheet::CreateObj()
{
    return new CSheet;
}

const char *CSheet::GetText(char *psz, size_t cch)
{
    snprintf(psz, cch, "CSheet");
    return psz;
}

CTag *CSheetList::AddItem(CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb, DWORD dwValue)
{
    switch (dwType) {
    case TAG_END_SECTION:
        return this;
    case TAG_SHEET:
    case TAG_PAGE_HEADER:
        return Take(MakeContainer<CSheet>(this, dwOffset, cb, LEVEL_SHEET, 2), pDoc, dwType, dwOffset,
                    cb, dwValue, FULL_TO_OWNER);
    default:
        return Owner(this, pDoc, dwType, dwOffset, cb, dwValue);
    }
}

CTag *CSheetList::CreateObj()
{
    return new CSheetList;
}

const char *CSheetList::GetText(char *psz, size_t cch)
{
    snprintf(psz, cch, "CSheetList");
    return psz;
}

CTag *CBundleList::AddItem(CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb, DWORD dwValue)
{
    switch (dwType) {
    case TAG_SHEET:
    case TAG_PAGE_HEADER:
        return Take(MakeContainer<CSheetList>(this, dwOffset, cb, LEVEL_SHEET_LIST,
                                              (int)m_lSheetsPerBundle),
                    pDoc, dwType, dwOffset, cb, dwValue, FULL_FAILS);
    default:
        return Owner(this, pDoc, dwType, dwOffset, cb, dwValue);
    }
}

CTag *CBundleList::Replicate(CTag *pOwner)
{
    CBundleList *c = static_cast<CBundleList *>(ReplicateContainer(pOwner));
    if (c)
        c->m_lSheetsPerBundle = m_lSheetsPerBundle;
    return c;
}

CTag *CBundleList::CreateObj()
{
    return new CBundleList;
}

const char *CBundleList::GetText(char *psz, size_t cch)
{
    snprintf(psz, cch, "CBundleList");
    return psz;
}

LONG CBundleList::SheetsWhileWriting()
{
    if (m_lSheetsCounted < 0)
        m_lSheetsCounted = CountItems(1, TRUE);
    return m_lSheetsCounted;
}

// ---- the writers that regenerate

BOOL CPSI::Write(SORTDEVICE *dev, HANDLE hData)
{
    CTag *pPage = m_pOwner;
    CTag *pSheet = pPage ? pPage->GetOwner() : nullptr;
    if (!pPage || pPage->GetType() != LEVEL_PAGE || !pSheet) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    CPSI *pCaptured = static_cast<CPage *>(pPage)->PaperSelection();
    tagPAPERSELINFO scratch;
    const tagPAPERSELINFO *psi = pCaptured ? pCaptured->Peek(hData, &scratch) : nullptr;
    // A page header cannot be made without its paper selection: the replay stops.
    if (!psi) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    BOOL fFront = pSheet->GetItem(0, 0) == pPage;
    LONG lType = CreateInsertTypeFromCat(psi->lInsertCategory, pSheet->CountItems(0, TRUE) > 1,
                                         !IsBlank(hData, pPage));
    return SORTWritePSI(dev, psi, lType, fFront);
}

BOOL COffset::Write(SORTDEVICE *dev, HANDLE hData)
{
    CTag *pSub = m_pOwner;
    CTag *pPage = GetUpperLevel(LEVEL_SUBPAGE_LEAF, LEVEL_PAGE);
    CTag *pSide = GetUpperLevel(LEVEL_SUBPAGE_LEAF, LEVEL_SIDE);
    CTag *pSheet = GetUpperLevel(LEVEL_SUBPAGE_LEAF, LEVEL_SHEET);
    CTag *pBundles = GetUpperLevel(LEVEL_SUBPAGE_LEAF, LEVEL_BUNDLE_LIST);
    if (!pSub || !pPage || pPage->GetType() != LEVEL_PAGE || !pSide || !pSheet || !pBundles ||
        pBundles->GetType() != LEVEL_BUNDLE_LIST) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    // The sub-page's place among the sub-pages of its sheet, from 1.
    int nPosition = 0;
    if (!pSheet->Locate(pSub, LEVEL_SUBPAGE - LEVEL_SHEET - 1, nPosition)) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    CPSI *pCaptured = static_cast<CPage *>(pPage)->PaperSelection();
    tagPAPERSELINFO scratch;
    const tagPAPERSELINFO *psi = pCaptured ? pCaptured->Peek(hData, &scratch) : nullptr;
    if (!psi) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    return WriteOffset(dev, hData, m_dwOffset, m_cb, nPosition,
                       static_cast<CBundleList *>(pBundles)->SheetsWhileWriting(),
                       pPage->GetCustValue(), pSheet->GetCustValue(), pSide->GetCustValue(), psi);
}

// Writes the recorded font deletion of the current watermark and forgets it.
static BOOL EndWatermark(SORTDEVICE *dev, HANDLE hData, CSortDoc *pDoc)
{
    LONG lCurrent = pDoc->GetWMID();
    if (lCurrent == 0)
        return TRUE;
    CTag *pFooter = pDoc->AddWMFooter(lCurrent, 0, 0);
    pDoc->SetWMID(0);
    if (!pFooter) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return pFooter->Write(dev, hData);
}

BOOL CWaterMark::Write(SORTDEVICE *dev, HANDLE hData)
{
    if (m_fSuppress || m_lCust == 0)
        return TRUE;
    CSortDoc *pDoc = DocOf(this);
    if (!pDoc || pDoc->GetWMID() == m_lCust)
        return TRUE;
    if (!EndWatermark(dev, hData, pDoc))
        return FALSE;
    CTag *pHeader = pDoc->AddWMHeader(m_lCust, 0, 0);
    if (!pHeader) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    pDoc->SetWMID(m_lCust);
    return pHeader->Write(dev, hData);
}

BOOL CJobFtr::Write(SORTDEVICE *dev, HANDLE hData)
{
    CSortDoc *pDoc = DocOf(this);
    if (pDoc && !EndWatermark(dev, hData, pDoc))
        return FALSE;
    return CTag::Write(dev, hData);
}

// ---- CSortDoc

CSortDoc::CSortDoc(LONG lSheets, LONG lPagesPerSheet, LONG lSheetsPerBundle)
{
    m_nLevel = LEVEL_DOC;
    m_lSheets = lSheets < 0 ? 0 : lSheets;
    m_lSheetsPerBundle = lSheetsPerBundle < 1 ? 1 : lSheetsPerBundle;
    m_lPagesPerSheet = lPagesPerSheet;
    LONGLONG bundles = (LONGLONG)m_lSheets / m_lSheetsPerBundle;
    if (bundles > 0x1000000) {  // more bundles than any recording can hold sheets for
        m_fReady = FALSE;
        return;
    }
    m_nBundleCap = (int)bundles + 1;
    m_pWMHeaders = Make<CContainerTag>(this, 0, 0, LEVEL_DOC, 0);
    m_pWMFooters = Make<CContainerTag>(this, 0, 0, LEVEL_DOC, 0);
    m_fReady = InitSlots((int)bundles + 10) && m_pWMHeaders && m_pWMHeaders->InitSlots(4) &&
               m_pWMFooters && m_pWMFooters->InitSlots(4);
}

CSortDoc::~CSortDoc()
{
    delete m_pWMHeaders;
    delete m_pWMFooters;
}

int CSortDoc::SubPagesPerHalf() const
{
    LONG n = m_lPagesPerSheet > SORT_MAX_PAGES_PER_SHEET ? SORT_MAX_PAGES_PER_SHEET : m_lPagesPerSheet;
    LONG k = (n + 1) / 2;
    return k < 1 ? 1 : (int)k;
}

CTag *CSortDoc::AddItem(CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb, DWORD dwValue)
{
    switch (dwType) {
    case TAG_JOB_HEADER: {
        CTag *r = Take(Make<CTag>(this, dwOffset, cb, LEVEL_LEAF, 0), pDoc, dwType, dwOffset, cb,
                       dwValue, FULL_FAILS);
        if (r)
            Insert(nullptr);  // and one empty slot
        return r;
    }
    case TAG_JOB_FOOTER:
        return Take(Make<CJobFtr>(this, dwOffset, cb, LEVEL_LEAF, 0), pDoc, dwType, dwOffset, cb,
                    dwValue, FULL_FAILS);
    case TAG_SHEET:
    case TAG_PAGE_HEADER: {
        CBundleList *b = MakeContainer<CBundleList>(this, dwOffset, cb, LEVEL_BUNDLE_LIST, m_nBundleCap);
        if (b)
            b->SetSheetsPerBundle(m_lSheetsPerBundle);
        return Take(b, pDoc, dwType, dwOffset, cb, dwValue, FULL_FAILS);
    }
    case TAG_WATERMARK_HEADER:
    case TAG_WATERMARK_FOOTER: {
        CTag *r = Take(Make<CWaterMark>(this, dwOffset, cb, LEVEL_LEAF, (LONG)dwValue), pDoc, dwType,
                       dwOffset, cb, dwValue, FULL_FAILS);
        if (r && !(dwType == TAG_WATERMARK_HEADER ? AddWMHeader((LONG)dwValue, dwOffset, cb)
                                                  : AddWMFooter((LONG)dwValue, dwOffset, cb))) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        return r;
    }
    default:
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
}

CTag *CSortDoc::AddWtrMark(CContainerTag *pList, DWORD, LONG lId, DWORD dwOffset, DWORD cb)
{
    for (int i = 0; i < pList->Capacity(); i++) {
        CTag *p = pList->GetSlot(i);
        if (!p)
            break;
        if (p->GetCustValue() == lId)
            return p;
    }
    CTag *p = Make<CTag>(this, dwOffset, cb, LEVEL_LEAF, lId);
    if (!p)
        return nullptr;
    if (!pList->Insert(p) && !(pList->Grow(pList->Used() + 4) && pList->Insert(p))) {
        delete p;
        return nullptr;
    }
    p->SetOwner(this);
    return p;
}

CTag *CSortDoc::AddWMHeader(LONG lId, DWORD dwOffset, DWORD cb)
{
    return AddWtrMark(m_pWMHeaders, TAG_WATERMARK_HEADER, lId, dwOffset, cb);
}

CTag *CSortDoc::AddWMFooter(LONG lId, DWORD dwOffset, DWORD cb)
{
    return AddWtrMark(m_pWMFooters, TAG_WATERMARK_FOOTER, lId, dwOffset, cb);
}

CTag *CSortDoc::Replicate(CTag *pOwner)
{
    CSortDoc *c = static_cast<CSortDoc *>(ReplicateContainer(pOwner));
    if (!c)
        return nullptr;
    c->m_lSheets = m_lSheets;
    c->m_lSheetsPerBundle = m_lSheetsPerBundle;
    c->m_lPagesPerSheet = m_lPagesPerSheet;
    c->m_nBundleCap = m_nBundleCap;
    c->m_pWMHeaders = static_cast<CContainerTag *>(m_pWMHeaders->Replicate(c));
    c->m_pWMFooters = static_cast<CContainerTag *>(m_pWMFooters->Replicate(c));
    c->m_fReady = c->m_pWMHeaders && c->m_pWMFooters;
    if (!c->m_fReady) {
        delete c;
        return nullptr;
    }
    return c;
}

CTag *CSortDoc::CreateObj()
{
    return new CSortDoc;
}

const char *CSortDoc::GetText(char *psz, size_t cch)
{
    snprintf(psz, cch, "CSortDoc");
    return psz;
}

BOOL CSortDoc::Write(SORTDEVICE *dev, HANDLE hData)
{
    for (int i = 0; i < m_nUsed; i++)
        if (m_ppSlots[i] && m_ppSlots[i]->GetType() == LEVEL_BUNDLE_LIST)
            static_cast<CBundleList *>(m_ppSlots[i])->ForgetSheetCount();
    m_lCurrentWM = 0;
    return CContainerTag::Write(dev, hData);
}

BOOL CSortDoc::Read(HANDLE hTag, DWORD cbData)
{
    DWORD cbTags;
    if (!m_fReady || !SORTFileSize(hTag, &cbTags) || !SORTSeek(hTag, 0))
        return FALSE;
    if (cbTags % sizeof(tagSORTTAG)) {
        SetLastError(ERROR_INVALID_DATA);  // cut inside a record
        return FALSE;
    }
    BYTE buf[340 * sizeof(tagSORTTAG)];
    DWORD cLeft = cbTags / sizeof(tagSORTTAG);
    tagSORTTAG prev = {};
    BOOL fPrev = FALSE;
    CTag *pCur = this;
    while (cLeft) {
        DWORD n = cLeft < 340 ? cLeft : 340;
        if (!SORTRead(hTag, buf, n * sizeof(tagSORTTAG)))
            return FALSE;
        cLeft -= n;
        BNDREAD r;
        BR_Init(&r, buf, n * sizeof(tagSORTTAG));
        for (DWORD i = 0; i < n; i++) {
            tagSORTTAG t;
            t.dwType = BR_U32(&r);
            t.dwValue = BR_U32(&r);
            t.dwPosition = BR_U32(&r);
            if (!BR_Ok(&r) || t.dwType >= TAG_TYPE_COUNT || t.dwPosition > cbData ||
                (fPrev && t.dwPosition < prev.dwPosition)) {
                SetLastError(ERROR_INVALID_DATA);
                return FALSE;
            }
            if (fPrev && !(pCur = pCur->AddItem(this, prev.dwType, prev.dwPosition,
                                                 t.dwPosition - prev.dwPosition, prev.dwValue)))
                return FALSE;
            prev = t;
            fPrev = TRUE;
        }
    }
    // The last record's item is written after the tree.
    if (fPrev && !pCur->AddItem(this, prev.dwType, prev.dwPosition, 0, prev.dwValue))
        return FALSE;
    return TRUE;
}
