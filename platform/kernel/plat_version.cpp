// Version information of executables, built from the records the host registered in the
// published layout of a version resource (VS_VERSIONINFO and its children).
#include "platform/kernel/plat_version.h"
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_path.h"
#include "platform/kernel/plat_setup.h"
#include "platform/kernel/plat_string.h"

#include <string.h>
#include <sys/stat.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxText = 255;
constexpr DWORD kAnsiMagic = 0x4151544Bu;  // "KTQA": the ANSI texts after the block
constexpr WORD kTypeBinary = 0, kTypeText = 1;

// A node of the version resource before it is laid out.
struct Node {
    std::u16string key;
    WORD type;
    std::vector<BYTE> value;
    WORD valueLength;  // bytes for binary values, characters (with the NUL) for texts
    std::vector<Node> children;
};

void Pad4(std::vector<BYTE> *out)
{
    while (out->size() % 4)
        out->push_back(0);
}

void PutWord(std::vector<BYTE> *out, size_t at, WORD w)
{
    (*out)[at] = (BYTE)(w & 0xFF);
    (*out)[at + 1] = (BYTE)(w >> 8);
}

void PutText(std::vector<BYTE> *out, const std::u16string &s)
{
    for (WCHAR c : s) {
        out->push_back((BYTE)(c & 0xFF));
        out->push_back((BYTE)(c >> 8));
    }
    out->push_back(0);
    out->push_back(0);
}

// Lays a node out at the end of out (which is 4-byte aligned): header, key, value, children.
void LayOut(const Node &n, std::vector<BYTE> *out)
{
    size_t start = out->size();
    out->resize(start + 6);
    PutWord(out, start + 2, n.valueLength);
    PutWord(out, start + 4, n.type);
    PutText(out, n.key);
    Pad4(out);
    out->insert(out->end(), n.value.begin(), n.value.end());
    for (const Node &c : n.children) {
        Pad4(out);
        LayOut(c, out);
    }
    PutWord(out, start, (WORD)(out->size() - start));
}

Node TextNode(const char16_t *key, LPCWSTR text)
{
    std::u16string t(text, text + (size_t)lstrlenW(text));
    if (t.size() > kMaxText)
        t.resize(kMaxText);
    Node n{key, kTypeText, {}, (WORD)(t.size() + 1), {}};
    PutText(&n.value, t);
    return n;
}

// The whole version information of a record: the W block, then the ANSI copies of its texts
// as {offset of the text node, byte count, text with NUL} records for the A queries.
std::vector<BYTE> BuildBlock(const PLAT_FILEVERSION &v)
{
    VS_FIXEDFILEINFO ffi = {VS_FFI_SIGNATURE, VS_FFI_STRUCVERSION, v.dwFileVersionMS,
                            v.dwFileVersionLS, v.dwProductVersionMS, v.dwProductVersionLS,
                            VS_FFI_FILEFLAGSMASK, 0, VOS_NT_WINDOWS32, VFT_APP, 0, 0, 0};
    Node root{u"VS_VERSION_INFO", kTypeBinary, {}, (WORD)sizeof ffi, {}};
    root.value.resize(sizeof ffi);
    memcpy(root.value.data(), &ffi, sizeof ffi);

    const struct {
        const char16_t *name;
        LPCWSTR text;
    } texts[] = {
        {u"CompanyName", v.pszCompanyName},       {u"FileDescription", v.pszFileDescription},
        {u"FileVersion", v.pszFileVersion},       {u"InternalName", v.pszInternalName},
        {u"OriginalFilename", v.pszOriginalFilename}, {u"ProductName", v.pszProductName},
        {u"ProductVersion", v.pszProductVersion},
    };
    Node table{u"040904B0", kTypeText, {}, 0, {}};
    for (const auto &t : texts)
        if (t.text)
            table.children.push_back(TextNode(t.name, t.text));
    if (!table.children.empty())
        root.children.push_back(Node{u"StringFileInfo", kTypeText, {}, 0, {table}});
    Node var{u"Translation", kTypeBinary, {0x09, 0x04, 0xB0, 0x04}, 4, {}};
    root.children.push_back(Node{u"VarFileInfo", kTypeText, {}, 0, {var}});

    std::vector<BYTE> block;
    LayOut(root, &block);
    Pad4(&block);
    return block;
}

struct Record {
    std::u16string path;  // full form
    std::vector<BYTE> block;
};

struct Records {
    std::mutex lock;
    std::vector<Record> list;
};

Records &TheRecords()
{
    static Records *r = new Records;
    return *r;
}

// The form paths are compared in: the full Windows form when there is one.
std::u16string PathKey(LPCWSTR pszPath)
{
    WCHAR full[1024];
    if (PLAT_FullPath(pszPath, full, 1024))
        return full;
    std::u16string s = pszPath;
    for (WCHAR &c : s)
        if (c == u'/')
            c = u'\\';
    return s;
}

// A laid-out block of size bytes, read a little-endian word at a time through the bounded
// reader: a word that does not lie wholly within the block reads as 0.
struct Reader {
    const BYTE *p;
    size_t size;
    WORD Word(size_t at) const
    {
        BNDREAD r;
        BR_Init(&r, p, (DWORD)size);
        return BR_Skip(&r, (DWORD)at) ? BR_U16(&r) : 0;
    }
};

// A node of a laid-out block: where its value and children are.
struct NodeView {
    size_t start, end, keyStart, keyLen, value, valueBytes, children;
    WORD type;
};

BOOL ViewNode(const Reader &r, size_t at, size_t limit, NodeView *v)
{
    if (at + 6 > limit)
        return FALSE;
    WORD length = r.Word(at), valueLength = r.Word(at + 2);
    v->type = r.Word(at + 4);
    if (length < 6 || at + length > limit)
        return FALSE;
    v->start = at;
    v->end = at + length;
    v->keyStart = at + 6;
    size_t k = v->keyStart;
    while (k + 2 <= v->end && r.Word(k) != 0)
        k += 2;
    if (k + 2 > v->end)
        return FALSE;
    v->keyLen = (k - v->keyStart) / 2;
    v->value = (k + 2 + 3) & ~(size_t)3;
    v->valueBytes = v->type == kTypeText ? (size_t)valueLength * 2 : valueLength;
    if (v->value > v->end || v->valueBytes > v->end - v->value)
        return FALSE;
    v->children = (v->value + v->valueBytes + 3) & ~(size_t)3;
    return TRUE;
}

BOOL KeyIs(const Reader &r, const NodeView &v, const std::u16string &want)
{
    if (v.keyLen != want.size())
        return FALSE;
    for (size_t i = 0; i < v.keyLen; i++)
        if (PLAT_FoldW(r.Word(v.keyStart + 2 * i)) != PLAT_FoldW(want[i]))
            return FALSE;
    return TRUE;
}

// Walks a sub-block path ("\StringFileInfo\040904B0\ProductName") to its node.
BOOL FindNode(const Reader &r, LPCWSTR pszSub, NodeView *pFound)
{
    NodeView cur;
    if (!ViewNode(r, 0, r.size, &cur) || !KeyIs(r, cur, u"VS_VERSION_INFO"))
        return FALSE;
    const WCHAR *p = pszSub;
    while (*p) {
        while (*p == u'\\')
            p++;
        if (!*p)
            break;
        const WCHAR *s = p;
        while (*p && *p != u'\\')
            p++;
        std::u16string part(s, p);
        BOOL found = FALSE;
        for (size_t at = cur.children; at < cur.end; at = (at + 3) & ~(size_t)3) {
            NodeView child;
            if (!ViewNode(r, at, cur.end, &child))
                break;
            if (KeyIs(r, child, part)) {
                cur = child;
                found = TRUE;
                break;
            }
            at = child.end;
        }
        if (!found)
            return FALSE;
    }
    *pFound = cur;
    return TRUE;
}

// Appends the ANSI copies of the texts under a node of a laid-out block.
void AddAnsiTexts(const Reader &r, const NodeView &n, std::vector<BYTE> *out)
{
    if (n.type == kTypeText && n.valueBytes >= 2 && n.children >= n.end) {
        std::u16string text;
        for (size_t i = 0; i + 2 <= n.valueBytes && r.Word(n.value + i); i += 2)
            text += (WCHAR)r.Word(n.value + i);
        CHAR ansi[2 * kMaxText + 2];
        int cb = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, ansi, (int)sizeof ansi, nullptr,
                                     nullptr);
        if (cb <= 0)
            cb = 1, ansi[0] = 0;
        size_t at = out->size();
        out->resize(at + 6);
        DWORD node = (DWORD)n.start;
        memcpy(out->data() + at, &node, 4);
        PutWord(out, at + 4, (WORD)cb);
        out->insert(out->end(), ansi, ansi + cb);
        Pad4(out);
        return;
    }
    for (size_t at = n.children; at < n.end; at = (at + 3) & ~(size_t)3) {
        NodeView child;
        if (!ViewNode(r, at, n.end, &child))
            break;
        AddAnsiTexts(r, child, out);
        at = child.end;
    }
}

// The registered information of a file; FALSE with the real function's error otherwise.
BOOL FindRecord(LPCWSTR pszPath, std::vector<BYTE> *pBlock)
{
    if (!pszPath || !*pszPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string key = PathKey(pszPath);
    {
        Records &rs = TheRecords();
        std::lock_guard<std::mutex> g(rs.lock);
        for (const Record &rec : rs.list)
            if (lstrcmpiW(rec.path.c_str(), key.c_str()) == 0) {
                *pBlock = rec.block;
                return TRUE;
            }
    }
    char host[4096];
    struct stat st;
    BOOL exists = PLAT_MapPath(pszPath, host, sizeof host) && stat(host, &st) == 0;
    SetLastError(exists ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_FILE_NOT_FOUND);
    return FALSE;
}

BOOL AnsiToWide(LPCSTR psz, std::u16string *pOut)
{
    if (!psz) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int n = MultiByteToWideChar(CP_ACP, 0, psz, -1, nullptr, 0);
    if (n <= 0)
        return FALSE;
    pOut->resize((size_t)n);
    MultiByteToWideChar(CP_ACP, 0, psz, -1, pOut->data(), n);
    pOut->resize((size_t)n - 1);
    return TRUE;
}

// The size of the W block and of the whole information (with the ANSI area).
BOOL BlockSizes(LPCVOID pBlock, size_t *pcbW, size_t *pcbAll)
{
    if (!pBlock)
        return FALSE;
    // The caller's block is as long as its own lengths say: the W block's first word, then
    // the ANSI area's head right after it.
    BNDREAD r;
    BR_Init(&r, pBlock, 2);
    size_t cbW = ((size_t)BR_U16(&r) + 3) & ~(size_t)3;
    BR_InitAt(&r, pBlock, (DWORD)cbW + 8, (LONG)cbW);
    DWORD magic = BR_U32(&r), cbAnsi = BR_U32(&r);
    if (!BR_Ok(&r) || magic != kAnsiMagic)
        return FALSE;
    *pcbW = cbW;
    *pcbAll = cbW + 8 + cbAnsi;
    return TRUE;
}

BOOL QueryValue(LPCVOID pBlock, LPCWSTR pszSub, BOOL fAnsi, LPVOID *lplpBuffer, PUINT puLen)
{
    if (lplpBuffer)
        *lplpBuffer = nullptr;
    if (puLen)
        *puLen = 0;
    size_t cbW, cbAll;
    NodeView n;
    if (!pszSub || !lplpBuffer || !puLen || !BlockSizes(pBlock, &cbW, &cbAll)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Reader r{(const BYTE *)pBlock, cbW};
    if (!FindNode(r, pszSub, &n) || n.valueBytes == 0) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    if (n.type != kTypeText || !fAnsi) {
        *lplpBuffer = (LPVOID)(r.p + n.value);
        *puLen = (UINT)(n.type == kTypeText ? n.valueBytes / 2 : n.valueBytes);
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    // The ANSI copy of a text: the record naming this node in the area after the block.
    // Each record {node, byte count, text} is padded to 4 bytes.
    BNDREAD area;
    BR_InitAt(&area, r.p, (DWORD)cbAll, (LONG)(cbW + 8));
    while (area.cbLeft) {
        DWORD node = BR_U32(&area);
        WORD cb = BR_U16(&area);
        const BYTE *text = BR_Take(&area, cb);
        if (!text)
            break;
        if (node == n.start) {
            *lplpBuffer = (LPVOID)text;
            *puLen = (UINT)cb;
            SetLastError(ERROR_SUCCESS);
            return TRUE;
        }
        BR_Skip(&area, (4 - (6 + (DWORD)cb) % 4) % 4);
    }
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
}

}  // namespace

PLATAPI BOOL PLAT_RegisterFileVersion(LPCWSTR pszPath, const PLAT_FILEVERSION *pVersion)
{
    if (!pszPath || !*pszPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Record rec{PathKey(pszPath), {}};
    if (pVersion) {
        std::vector<BYTE> block = BuildBlock(*pVersion);
        std::vector<BYTE> ansi;
        NodeView root;
        Reader r{block.data(), block.size()};
        if (ViewNode(r, 0, block.size(), &root))
            AddAnsiTexts(r, root, &ansi);
        DWORD head[2] = {kAnsiMagic, (DWORD)ansi.size()};
        rec.block = block;
        rec.block.insert(rec.block.end(), (const BYTE *)head, (const BYTE *)head + sizeof head);
        rec.block.insert(rec.block.end(), ansi.begin(), ansi.end());
    }
    Records &rs = TheRecords();
    std::lock_guard<std::mutex> g(rs.lock);
    for (size_t i = 0; i < rs.list.size(); i++)
        if (lstrcmpiW(rs.list[i].path.c_str(), rec.path.c_str()) == 0) {
            rs.list.erase(rs.list.begin() + (ptrdiff_t)i);
            break;
        }
    if (pVersion)
        rs.list.push_back(rec);
    return TRUE;
}

PLATAPI DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle)
{
    if (lpdwHandle)
        *lpdwHandle = 0;
    std::vector<BYTE> block;
    if (!FindRecord(lptstrFilename, &block))
        return 0;
    SetLastError(ERROR_SUCCESS);
    return (DWORD)block.size();
}

PLATAPI DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR lptstrFilename, LPDWORD lpdwHandle)
{
    std::u16string w;
    if (lpdwHandle)
        *lpdwHandle = 0;
    return AnsiToWide(lptstrFilename, &w) ? GetFileVersionInfoSizeW(w.c_str(), lpdwHandle) : 0;
}

PLATAPI BOOL WINAPI GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD dwHandle, DWORD dwLen,
                                        LPVOID lpData)
{
    (void)dwHandle;
    std::vector<BYTE> block;
    if (!lpData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!FindRecord(lptstrFilename, &block))
        return FALSE;
    if (dwLen < block.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memcpy(lpData, block.data(), block.size());
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

PLATAPI BOOL WINAPI GetFileVersionInfoA(LPCSTR lptstrFilename, DWORD dwHandle, DWORD dwLen,
                                        LPVOID lpData)
{
    std::u16string w;
    return AnsiToWide(lptstrFilename, &w) && GetFileVersionInfoW(w.c_str(), dwHandle, dwLen, lpData);
}

PLATAPI BOOL WINAPI VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID *lplpBuffer,
                                   PUINT puLen)
{
    return QueryValue(pBlock, lpSubBlock, FALSE, lplpBuffer, puLen);
}

PLATAPI BOOL WINAPI VerQueryValueA(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID *lplpBuffer,
                                   PUINT puLen)
{
    std::u16string w;
    if (!AnsiToWide(lpSubBlock, &w)) {
        if (lplpBuffer)
            *lplpBuffer = nullptr;
        if (puLen)
            *puLen = 0;
        return FALSE;
    }
    return QueryValue(pBlock, w.c_str(), TRUE, lplpBuffer, puLen);
}
