// The tree's base classes: the tag, the leaves and the container.
#include "spool/srttag.h"
#include "spool/srtcopy.h"
#include "spool/srtfile.h"
#include "spool/srtmem.h"
#include "spool/srtread.h"
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/platform.h"

#include <stdio.h>
#include <string.h>

void *CTag::operator new(size_t cb) noexcept
{
    return SORTAlloc(cb);
}

void CTag::operator delete(void *pv) noexcept
{
    SORTFree(pv);
}

// ---- CTag: a plain leaf

void CTag::Init(CTag *pOwner, DWORD dwOffset, DWORD cb, int nLevel, LONG lValue)
{
    m_pOwner = pOwner;
    m_dwOffset = dwOffset;
    m_cb = cb;
    m_nLevel = nLevel;
    m_lCust = lValue;
}

CTag *CTag::AddItem(CSortDoc *, DWORD dwType, DWORD, DWORD, DWORD)
{
    return dwType == TAG_END_SECTION ? m_pOwner : this;
}

BOOL CTag::Locate(const CTag *pTarget, int nDepth, int &nCount)
{
    if (nDepth >= 0)
        return FALSE;
    nCount++;
    return this == pTarget;
}

LONG CTag::CountItems(int, BOOL)
{
    return 0;
}

ULONGLONG CTag::GetSize(int nDepth)
{
    return nDepth < 0 ? m_cb : 0;
}

CTag *CTag::ReplicateLeaf(CTag *pOwner)
{
    CTag *p = CreateObj();
    if (p)
        p->Init(pOwner, m_dwOffset, m_cb, m_nLevel, m_lCust);
    return p;
}

CTag *CTag::Replicate(CTag *pOwner)
{
    return ReplicateLeaf(pOwner);
}

CTag *CTag::CreateObj()
{
    return new CTag;
}

LONG CTag::GetCustValue()
{
    return m_lCust;
}

void CTag::SetCustValue(LONG lValue)
{
    m_lCust = lValue;
}

const char *CTag::GetText(char *psz, size_t cch)
{
    snprintf(psz, cch, "CTag");
    return psz;
}

BOOL CTag::Write(SORTDEVICE *dev, HANDLE hData)
{
    return WriteBlock(dev, hData, m_dwOffset, m_cb);
}

CTag *CTag::GetSet(int, int *, CTag *, BOOL)
{
    return nullptr;
}

CTag *CTag::GetUpperLevel(int nFrom, int nTo)
{
    CTag *p = this;
    for (int i = nTo; p && i < nFrom; i++)
        p = p->m_pOwner;
    return p;
}

CTag *CTag::GetItem(int nDepth, int nIndex)
{
    if (nIndex < 0)
        return nullptr;
    int n = nIndex;
    CTag *p = GetSet(nDepth, &n, nullptr, TRUE);
    return n < 0 ? p : nullptr;
}

CTag *CTag::SetItem(int nDepth, int nIndex, CTag *pNode)
{
    if (nIndex < 0)
        return nullptr;
    int n = nIndex;
    CTag *p = GetSet(nDepth, &n, pNode, FALSE);
    return n < 0 ? p : nullptr;
}

// ---- recorded records, read on first use through the bounded reader

void *SORTReadRecord(HANDLE hData, DWORD dwOffset, DWORD cbItem, DWORD cbRecord, void *pv)
{
    BYTE raw[sizeof(tagPAPERSELINFO)];
    if (cbRecord > sizeof raw || cbItem < cbRecord || !SORTReadAt(hData, dwOffset, raw, cbRecord)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    void *p = pv ? pv : SORTAlloc(cbRecord);
    BNDREAD r;
    BR_Init(&r, raw, cbRecord);
    if (p && !BR_Read(&r, p, cbRecord)) {
        if (!pv)
            SORTFree(p);
        return nullptr;
    }
    return p;
}

template <class R> CRecordLeaf<R>::~CRecordLeaf()
{
    SORTFree(m_pRecord);
}

template <class R> R *CRecordLeaf<R>::Get(HANDLE hData)
{
    if (!m_pRecord)
        m_pRecord = (R *)SORTReadRecord(hData, m_dwOffset, m_cb, sizeof(R), nullptr);
    return m_pRecord;
}

template <class R> const R *CRecordLeaf<R>::Peek(HANDLE hData, R *pScratch)
{
    if (m_pRecord)
        return m_pRecord;
    return (const R *)SORTReadRecord(hData, m_dwOffset, m_cb, sizeof(R), pScratch);
}

template <class R> CTag *CRecordLeaf<R>::Replicate(CTag *pOwner)
{
    CRecordLeaf<R> *p = static_cast<CRecordLeaf<R> *>(ReplicateLeaf(pOwner));
    if (p && m_pRecord) {
        p->m_pRecord = (R *)SORTAlloc(sizeof(R));
        if (!p->m_pRecord) {
            delete p;
            return nullptr;
        }
        memcpy(p->m_pRecord, m_pRecord, sizeof(R));
    }
    return p;
}

template class CRecordLeaf<tagPAPERSELINFO>;
template class CRecordLeaf<tagPAGEPROPS>;

// ---- CPSI

CTag *CPSI::CreateObj()
{
    return new CPSI;
}

const char *CPSI::GetText(char *psz, size_t cch)
{
    snprintf(psz, cch, "CPSI");
    return psz;
}

// ---- CProperties

CTag *CProperties::CreateObj()
{
    return new CProperties;
}

const char *CProperties::GetText(char *psz, size_t cch)
{
    snprintf(psz, cch, "CProperties");
    return psz;
}

BOOL CProperties::Write(SORTDEVICE *, HANDLE)
{
    return TRUE;
}

// ---- CHdr, COffset, CWaterMark, CJobFtr

CTag *CHdr::AddItem(CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb, DWORD dwValue)
{
    if (dwType == TAG_SUBPAGE)
        return this;
    return m_pOwner ? m_pOwner->AddItem(pDoc, dwType, dwOffset, cb, dwValue) : nullptr;
}

CTag *CHdr::CreateObj()
{
    return new CHdr;
}

const char *CHdr::GetText(char *psz, size_t cch)
{
    snprintf(psz, cch, "CHdr");
    return psz;
}

CTag *COffset::CreateObj()
{
    return new COffset;
}

const char *COffset::GetText(char *psz, size_t cch)
{
    snprintf(psz, cch, "COffset (Was: %lu, Now: %lu,  )", (unsigned long)m_dwOffset,
             (unsigned long)m_cb);
    return psz;
}

BOOL CWaterMark::Locate(const CTag *, int, int &)
{
    return FALSE;
}

CTag *CWaterMark::Replicate(CTag *pOwner)
{
    CWaterMark *p = static_cast<CWaterMark *>(ReplicateLeaf(pOwner));
    if (p)
        p->m_fSuppress = m_fSuppress;
    return p;
}

CTag *CWaterMark::CreateObj()
{
    return new CWaterMark;
}

const char *CWaterMark::GetText(char *psz, size_t cch)
{
    snprintf(psz, cch, "CWaterMark (%ld)", (long)m_lCust);
    return psz;
}

BOOL CJobFtr::Locate(const CTag *, int, int &)
{
    return FALSE;
}

CTag *CJobFtr::CreateObj()
{
    return new CJobFtr;
}

const char *CJobFtr::GetText(char *psz, size_t cch)
{
    snprintf(psz, cch, "CJobFtr");
    return psz;
}

// ---- CContainerTag

CContainerTag::~CContainerTag()
{
    for (int i = 0; i < m_nCapacity; i++)
        delete m_ppSlots[i];
    SORTFree(m_ppSlots);
}

BOOL CContainerTag::InitSlots(int nCapacity)
{
    if (nCapacity < 1 || (size_t)nCapacity > ((size_t)-1) / sizeof(CTag *))
        return FALSE;
    m_ppSlots = (CTag **)SORTAlloc((size_t)nCapacity * sizeof(CTag *));
    if (!m_ppSlots)
        return FALSE;
    m_nCapacity = nCapacity;
    m_nUsed = m_nReserved < nCapacity ? m_nReserved : nCapacity;
    return TRUE;
}

BOOL CContainerTag::Grow(int nCapacity)
{
    if (nCapacity <= m_nCapacity)
        return TRUE;
    if ((size_t)nCapacity > ((size_t)-1) / sizeof(CTag *))
        return FALSE;
    CTag **pp = (CTag **)SORTAlloc((size_t)nCapacity * sizeof(CTag *));
    if (!pp)
        return FALSE;
    if (m_nCapacity)
        memcpy(pp, m_ppSlots, (size_t)m_nCapacity * sizeof(CTag *));
    SORTFree(m_ppSlots);
    m_ppSlots = pp;
    m_nCapacity = nCapacity;
    return TRUE;
}

BOOL CContainerTag::Insert(CTag *pNode)
{
    if (m_nUsed >= m_nCapacity)
        return FALSE;
    m_ppSlots[m_nUsed++] = pNode;
    if (pNode)
        pNode->SetOwner(this);
    return TRUE;
}

BOOL CContainerTag::Insert(int nIndex, CTag *pNode)
{
    if (nIndex < 0 || nIndex >= m_nCapacity || m_ppSlots[nIndex])
        return FALSE;
    m_ppSlots[nIndex] = pNode;
    if (pNode)
        pNode->SetOwner(this);
    if (m_nUsed <= nIndex)
        m_nUsed = nIndex + 1;
    return TRUE;
}

CTag *CContainerTag::GetSlot(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_nCapacity ? m_ppSlots[nIndex] : nullptr;
}

CTag *CContainerTag::SetSlot(int nIndex, CTag *pNode)
{
    if (nIndex < 0 || nIndex >= m_nCapacity)
        return nullptr;
    CTag *pOld = m_ppSlots[nIndex];
    m_ppSlots[nIndex] = pNode;
    if (pNode)
        pNode->SetOwner(this);
    return pOld;
}

BOOL CContainerTag::Locate(const CTag *pTarget, int nDepth, int &nCount)
{
    if (nDepth < 0)
        return CTag::Locate(pTarget, nDepth, nCount);
    for (int i = 0; i < m_nUsed; i++)
        if (m_ppSlots[i] && m_ppSlots[i]->Locate(pTarget, nDepth - 1, nCount))
            return TRUE;
    return FALSE;
}

LONG CContainerTag::CountItems(int nDepth, BOOL fContainersOnly)
{
    if (nDepth < 0)
        return 0;
    LONG n = 0;
    if (nDepth == 0 && !fContainersOnly)
        return m_nUsed;
    for (int i = 0; i < m_nUsed; i++) {
        CTag *p = m_ppSlots[i];
        if (!p)
            continue;
        if (nDepth == 0)
            n += p->IsContainer() ? 1 : 0;
        else
            n += p->CountItems(nDepth - 1, fContainersOnly);
    }
    return n;
}

ULONGLONG CContainerTag::GetSize(int nDepth)
{
    ULONGLONG cb = 0;
    for (int i = 0; i < m_nUsed; i++)
        if (m_ppSlots[i])
            cb += m_ppSlots[i]->GetSize(nDepth - 1);
    return cb;
}

CContainerTag *CContainerTag::ReplicateContainer(CTag *pOwner)
{
    CContainerTag *c = static_cast<CContainerTag *>(CreateObj());
    if (!c)
        return nullptr;
    c->Init(pOwner, m_dwOffset, m_cb, m_nLevel, m_lCust);
    c->m_nReserved = m_nReserved;
    if (!c->InitSlots(m_nCapacity)) {
        delete c;
        return nullptr;
    }
    for (int i = 0; i < m_nUsed; i++) {
        if (!m_ppSlots[i])
            continue;
        CTag *r = m_ppSlots[i]->Replicate(c);
        if (!r || !c->Insert(r)) {
            delete r;
            delete c;
            return nullptr;
        }
    }
    return c;
}

CTag *CContainerTag::Replicate(CTag *pOwner)
{
    return ReplicateContainer(pOwner);
}

CTag *CContainerTag::CreateObj()
{
    return new CContainerTag;
}

const char *CContainerTag::GetText(char *psz, size_t cch)
{
    snprintf(psz, cch, "CContainerTag");
    return psz;
}

BOOL CContainerTag::Write(SORTDEVICE *dev, HANDLE hData)
{
    for (int i = 0; i < m_nUsed; i++)
        if (m_ppSlots[i] && !m_ppSlots[i]->Write(dev, hData))
            return FALSE;
    return TRUE;
}

CTag *CContainerTag::GetSet(int nDepth, int *pnIndex, CTag *pReplacement, BOOL fGetOnly)
{
    if (nDepth < 0) {
        (*pnIndex)--;
        return this;
    }
    for (int i = 0; i < m_nUsed && *pnIndex >= 0; i++) {
        CTag *p = m_ppSlots[i];
        if (!p)
            continue;
        CTag *r = p->GetSet(nDepth - 1, pnIndex, pReplacement, fGetOnly);
        if (*pnIndex >= 0)
            continue;
        if (nDepth == 0 && !fGetOnly)
            return SetSlot(i, pReplacement);
        return r;
    }
    return nullptr;
}

CTag *CContainerTag::Take(CTag *pNew, CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb,
                          DWORD dwValue, FullRule rule)
{
    // A piece that could not be made is no full container: the job cannot be replayed whole.
    if (!pNew) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (Insert(pNew))
        return pNew->AddItem(pDoc, dwType, dwOffset, cb, dwValue);
    delete pNew;
    switch (rule) {
    case FULL_TO_OWNER:
        return m_pOwner ? m_pOwner->AddItem(pDoc, dwType, dwOffset, cb, dwValue) : nullptr;
    case FULL_DROPPED:
        return m_pOwner;
    default:
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
}
