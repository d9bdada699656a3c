// The job sort tree: a tree of tag objects that mirrors a recorded job (document, bundles,
// sheets, sides, halves of a side, sub-pages) with leaves that point at ranges of the data
// file. It is read from the tag file, reordered, and written out in its new order, copying
// the ranges and regenerating what depends on the final place: page headers, sub-page
// origins and the watermark font downloads.
//
// Every node is a piece of the tree's memory (srtmem.h), zero-filled, and is owned by the
// container that holds it. Depth d below a container of level L names the containers of
// level L + d + 1.
#pragma once
#include "spool/srtdev.h"

enum eLevels {
    LEVEL_DOC = 0,          // CSortDoc, the root
    LEVEL_BUNDLE_LIST = 1,  // CBundleList, the bundles (normally one for the whole job)
    LEVEL_SHEET_LIST = 2,   // CSheetList, the sheets of one bundle
    LEVEL_SHEET = 3,        // CSheet, one physical sheet
    LEVEL_PAGE = 4,         // CPage, one side of a sheet
    LEVEL_SIDE_LIST = 5,    // CSideList, the content of a side
    LEVEL_SIDE = 6,         // CSide, one half of a side
    LEVEL_SUBPAGE = 7,      // CSubPage
    LEVEL_SUBPAGE_LEAF = 8, // what walks up from a leaf of a sub-page count it as
    LEVEL_LEAF = 9,         // every leaf
};

#define SORT_MAX_PAGES_PER_SHEET 16

class CSortDoc;

class CTag {
public:
    static void *operator new(size_t cb) noexcept;
    static void operator delete(void *pv) noexcept;

    CTag() = default;
    CTag(const CTag &) = delete;
    CTag &operator=(const CTag &) = delete;
    virtual ~CTag() = default;

    // Takes the next tag record; returns the node that takes the following one, or NULL
    // when the record cannot be placed (reading fails).
    virtual CTag *AddItem(CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb, DWORD dwValue);
    // Walks the nodes at a depth in tree order, counting each, and stops with TRUE at the
    // target.
    virtual BOOL Locate(const CTag *pTarget, int nDepth, int &nCount);
    // With fContainersOnly the containers at a depth; otherwise at depth 0 the used slots
    // (empty ones included) and deeper the sum over the children.
    virtual LONG CountItems(int nDepth, BOOL fContainersOnly);
    // A leaf's size at a negative depth, else 0; a container's the sum of its children's at
    // depth - 1. GetSize(-1) of a subtree is the size of all its leaves.
    virtual ULONGLONG GetSize(int nDepth);
    // A deep copy under a new owner; NULL when memory fails.
    virtual CTag *Replicate(CTag *pOwner);
    // A new default object of the same class.
    virtual CTag *CreateObj();
    virtual LONG GetCustValue();
    virtual void SetCustValue(LONG lValue);
    // A short label, for diagnostics.
    virtual const char *GetText(char *psz, size_t cch);
    // Writes the node's output; FALSE at the first failure.
    virtual BOOL Write(SORTDEVICE *dev, HANDLE hData);
    // Finds (fGetOnly) or replaces the node at an index of a depth: the index counts down
    // over the containers there and the node where it goes negative is the one.
    virtual CTag *GetSet(int nDepth, int *pnIndex, CTag *pReplacement, BOOL fGetOnly);

    void Init(CTag *pOwner, DWORD dwOffset, DWORD cb, int nLevel, LONG lValue);
    CTag *GetOwner() const { return m_pOwner; }
    void SetOwner(CTag *pOwner) { m_pOwner = pOwner; }
    DWORD GetOffset() const { return m_dwOffset; }
    DWORD GetItemSize() const { return m_cb; }
    int GetType() const { return m_nLevel; }
    bool IsContainer() const { return m_nLevel < LEVEL_SUBPAGE_LEAF; }
    // The node nFrom - nTo owners up.
    CTag *GetUpperLevel(int nFrom, int nTo);
    // The index-th container (tree order, from 0) at a depth; NULL when there are fewer.
    CTag *GetItem(int nDepth, int nIndex);
    // Puts a node (or nothing) in the slot of the index-th container at a depth and returns
    // what was there; the node's owner becomes that slot's container.
    CTag *SetItem(int nDepth, int nIndex, CTag *pNode);

protected:
    // Copies this leaf's fields into a new object of its class.
    CTag *ReplicateLeaf(CTag *pOwner);

    DWORD m_dwOffset = 0;   // data-file position of the item
    DWORD m_cb = 0;         // item size
    CTag *m_pOwner = nullptr;
    int m_nLevel = LEVEL_LEAF;
    LONG m_lCust = 0;       // a mark of the reordering, or a watermark id
};

// Reads a record of cbRecord bytes at an item of the data file into pv, or into a new piece of
// the tree's memory when pv is NULL; NULL when the item is smaller or cannot be read.
void *SORTReadRecord(HANDLE hData, DWORD dwOffset, DWORD cbItem, DWORD cbRecord, void *pv);

// A leaf whose item is a record of type R, read on first use and kept, changed in memory by
// the reordering; replicas get copies of it.
template <class R> class CRecordLeaf : public CTag {
public:
    ~CRecordLeaf() override;
    // The record, kept from now on (for changing it); NULL when it cannot be read.
    R *Get(HANDLE hData);
    // The record kept, or else the record read into *pScratch without keeping it (for reading
    // it once); NULL when it cannot be read.
    const R *Peek(HANDLE hData, R *pScratch);
    // Whether it has been read.
    BOOL Loaded() const { return m_pRecord != nullptr; }
    CTag *Replicate(CTag *pOwner) override;

private:
    R *m_pRecord = nullptr;
};

// A recorded paper selection (the item of a paper selection record).
class CPSI : public CRecordLeaf<tagPAPERSELINFO> {
public:
    CTag *CreateObj() override;
    const char *GetText(char *psz, size_t cch) override;
    BOOL Write(SORTDEVICE *dev, HANDLE hData) override;
};

// A sub-page's recorded properties.
class CProperties : public CRecordLeaf<tagPAGEPROPS> {
public:
    CTag *CreateObj() override;
    const char *GetText(char *psz, size_t cch) override;
    BOOL Write(SORTDEVICE *dev, HANDLE hData) override;
};

// The start of a sub-page.
class CHdr : public CTag {
public:
    CTag *AddItem(CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb, DWORD dwValue) override;
    CTag *CreateObj() override;
    const char *GetText(char *psz, size_t cch) override;
};

// A sub-page origin record: regenerated on writing.
class COffset : public CTag {
public:
    CTag *CreateObj() override;
    const char *GetText(char *psz, size_t cch) override;
    BOOL Write(SORTDEVICE *dev, HANDLE hData) override;
};

// A watermark switch point (custom value: the watermark id).
class CWaterMark : public CTag {
public:
    BOOL Locate(const CTag *pTarget, int nDepth, int &nCount) override;
    CTag *Replicate(CTag *pOwner) override;
    CTag *CreateObj() override;
    const char *GetText(char *psz, size_t cch) override;
    BOOL Write(SORTDEVICE *dev, HANDLE hData) override;
    void SetSuppressed(BOOL f) { m_fSuppress = f; }

private:
    BOOL m_fSuppress = TRUE;
};

// The document footer.
class CJobFtr : public CTag {
public:
    BOOL Locate(const CTag *pTarget, int nDepth, int &nCount) override;
    CTag *CreateObj() override;
    const char *GetText(char *psz, size_t cch) override;
    BOOL Write(SORTDEVICE *dev, HANDLE hData) override;
};

class CContainerTag : public CTag {
public:
    ~CContainerTag() override;
    BOOL Locate(const CTag *pTarget, int nDepth, int &nCount) override;
    LONG CountItems(int nDepth, BOOL fContainersOnly) override;
    ULONGLONG GetSize(int nDepth) override;
    CTag *Replicate(CTag *pOwner) override;
    CTag *CreateObj() override;
    const char *GetText(char *psz, size_t cch) override;
    BOOL Write(SORTDEVICE *dev, HANDLE hData) override;
    CTag *GetSet(int nDepth, int *pnIndex, CTag *pReplacement, BOOL fGetOnly) override;

    // Makes the slot array; FALSE when memory fails.
    BOOL InitSlots(int nCapacity);
    // Enlarges it, keeping the slots.
    BOOL Grow(int nCapacity);
    // Appends in the next slot (empty ones are taken too); FALSE when full.
    BOOL Insert(CTag *pNode);
    BOOL Insert(int nIndex, CTag *pNode);
    // The content of a slot; NULL beyond the capacity.
    CTag *GetSlot(int nIndex) const;
    // Replaces a slot's content and returns what was there; the node's owner becomes this.
    CTag *SetSlot(int nIndex, CTag *pNode);
    int Capacity() const { return m_nCapacity; }
    int Used() const { return m_nUsed; }
    // Leaves the first n slots empty (before InitSlots).
    void ReserveFirstSlots(int n) { m_nReserved = n; }

protected:
    // Copies this container's fields and the replicas of its children into a new container
    // made by CreateObj; NULL when memory fails.
    CContainerTag *ReplicateContainer(CTag *pOwner);
    enum FullRule { FULL_FAILS, FULL_TO_OWNER, FULL_DROPPED };
    // Appends a new node for a record and hands it the record. A node that cannot be made or
    // does not fit follows the rule: reading fails, the record goes to the owner, or it is
    // dropped (the owner answers).
    CTag *Take(CTag *pNew, CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb, DWORD dwValue,
               FullRule rule);

    CTag **m_ppSlots = nullptr;
    int m_nCapacity = 0;
    int m_nUsed = 0;
    int m_nReserved = 0;    // slots at the start left empty
};

// One sub-page (custom value: the side mark it is given).
class CSubPage : public CContainerTag {
public:
    ~CSubPage() override;
    CTag *AddItem(CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb, DWORD dwValue) override;
    CTag *Replicate(CTag *pOwner) override;
    CTag *CreateObj() override;
    const char *GetText(char *psz, size_t cch) override;
    BOOL Write(SORTDEVICE *dev, HANDLE hData) override;
    CProperties *Properties() const { return m_pProps; }

private:
    LONG m_lPosition = 0;   // position mark
    CProperties *m_pProps = nullptr;
};

// One half of a side: its first slot stays empty.
class CSide : public CContainerTag {
public:
    CTag *AddItem(CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb, DWORD dwValue) override;
    CTag *CreateObj() override;
    const char *GetText(char *psz, size_t cch) override;
};

// The content of a side: its two halves.
class CSideList : public CContainerTag {
public:
    CTag *AddItem(CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb, DWORD dwValue) override;
    CTag *CreateObj() override;
    const char *GetText(char *psz, size_t cch) override;
};

// One side of a sheet, with its recorded paper selection.
class CPage : public CContainerTag {
public:
    ~CPage() override;
    CTag *AddItem(CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb, DWORD dwValue) override;
    CTag *Replicate(CTag *pOwner) override;
    CTag *CreateObj() override;
    const char *GetText(char *psz, size_t cch) override;
    CPSI *PaperSelection() const { return m_pPsi; }

private:
    CPSI *m_pPsi = nullptr;
};

class CSheet : public CContainerTag {
public:
    CTag *AddItem(CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb, DWORD dwValue) override;
    CTag *CreateObj() override;
    const char *GetText(char *psz, size_t cch) override;
};

class CSheetList : public CContainerTag {
public:
    CTag *AddItem(CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb, DWORD dwValue) override;
    CTag *CreateObj() override;
    const char *GetText(char *psz, size_t cch) override;
};

class CBundleList : public CContainerTag {
public:
    CTag *AddItem(CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb, DWORD dwValue) override;
    CTag *Replicate(CTag *pOwner) override;
    CTag *CreateObj() override;
    const char *GetText(char *psz, size_t cch) override;
    void SetSheetsPerBundle(LONG l) { m_lSheetsPerBundle = l; }
    // The sheets of the bundle list, counted once while it is written.
    LONG SheetsWhileWriting();
    void ForgetSheetCount() { m_lSheetsCounted = -1; }

private:
    LONG m_lSheetsPerBundle = 1;
    LONG m_lSheetsCounted = -1;
};

class CSortDoc : public CContainerTag {
public:
    // Made with its capacities; Ready() tells whether memory held.
    CSortDoc(LONG lSheets, LONG lPagesPerSheet, LONG lSheetsPerBundle);
    ~CSortDoc() override;
    BOOL Ready() const { return m_fReady; }

    CTag *AddItem(CSortDoc *pDoc, DWORD dwType, DWORD dwOffset, DWORD cb, DWORD dwValue) override;
    CTag *Replicate(CTag *pOwner) override;
    CTag *CreateObj() override;
    const char *GetText(char *psz, size_t cch) override;
    BOOL Write(SORTDEVICE *dev, HANDLE hData) override;

    // Builds the tree from the tag file. FALSE (ERROR_INVALID_DATA) when a record cannot be
    // placed, or the file is damaged: cut inside a record, a type out of range, positions that
    // run backwards or past cbData, the data file's size.
    BOOL Read(HANDLE hTag, DWORD cbData);

    // The watermark lists: the entry of an id (the first item captured for it), made when
    // missing; NULL when memory fails.
    CTag *AddWMHeader(LONG lId, DWORD dwOffset, DWORD cb);
    CTag *AddWMFooter(LONG lId, DWORD dwOffset, DWORD cb);
    LONG GetWMID() const { return m_lCurrentWM; }
    void SetWMID(LONG lId) { m_lCurrentWM = lId; }
    LONG GetPgsPerSheet() const { return m_lPagesPerSheet; }
    LONG SheetsPerBundle() const { return m_lSheetsPerBundle; }
    int BundleCapacity() const { return m_nBundleCap; }
    // Sub-pages a half of a side holds.
    int SubPagesPerHalf() const;

private:
    CSortDoc() = default;
    CTag *AddWtrMark(CContainerTag *pList, DWORD dwType, LONG lId, DWORD dwOffset, DWORD cb);

    BOOL m_fReady = FALSE;
    LONG m_lSheets = 0;
    LONG m_lSheetsPerBundle = 1;
    LONG m_lPagesPerSheet = -1;
    int m_nBundleCap = 1;
    LONG m_lCurrentWM = 0;
    CContainerTag *m_pWMHeaders = nullptr;
    CContainerTag *m_pWMFooters = nullptr;
};

// The blank and tag tests over the sub-pages below a node, by their recorded properties.
// Blank: no sub-page printed (also when there are none); one whose properties cannot be read
// is printed.
BOOL IsBlank(HANDLE hData, CTag *pNode);
// Sets the tagged word of every sub-page's properties (in memory).
void TagSubPages(HANDLE hData, CTag *pNode, LONG lValue);
// FALSE only when every sub-page's properties are in memory and tagged.
BOOL IsStillUseful(CTag *pNode);
