// Module loading over the host's dynamic loader.
//
// A module is loaded once and counted as the real loader counts it: its entry point sees
// process attach when it is first loaded and process detach before it is unloaded. Modules are
// loaded RTLD_LOCAL, so no module sees another's symbols. GetProcAddress answers from the
// module's export table (made from its .def), which holds the decorated names too. A file is
// checked against its own headers before it is mapped: one cut short is not a module.
#include "platform/kernel/plat_bndread.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_moduleabi.h"
#include "platform/kernel/plat_path.h"
#include "platform/kernel/plat_setup.h"
#include "platform/kernel/plat_string.h"

#include <dlfcn.h>
#include <errno.h>
#include <elf.h>
#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

struct Module {
    HMODULE hModule;  // the module's base address, as on the real system
    void *pDl;
    std::string hostPath;  // canonical host path: one module per file
    std::u16string name;   // the path as the first loader named it, for GetModuleFileNameW
    LONG cLoad;
    BOOL fNoThreadCalls;
    const KTQ_EXPORTTABLE *pTable;
    const KTQ_RESOURCETABLE *pResources;
};

struct Loader {
    std::recursive_mutex lock;  // entry points may load other modules
    std::vector<Module *> modules;
    std::u16string processPath;  // the program's path as set up, when set
};

Loader &TheLoader()
{
    static Loader *l = new Loader;
    return *l;
}

Module *FindByHandle(Loader &l, HMODULE h)
{
    for (Module *m : l.modules)
        if (m->hModule == h)
            return m;
    return nullptr;
}

// The last path component of a UTF-16 path.
const WCHAR *BaseName(const WCHAR *p)
{
    const WCHAR *b = p;
    for (; *p; p++)
        if (*p == u'\\' || *p == u'/' || *p == u':')
            b = p + 1;
    return b;
}

BOOL HasDirectory(LPCWSTR p)
{
    return BaseName(p) != p;
}

// A bare module name matches a loaded module's file name without regard to case; a name
// without an extension means ".DLL".
Module *FindByBaseName(Loader &l, LPCWSTR pszName)
{
    std::u16string want(pszName);
    if (want.find(u'.') == std::u16string::npos)
        want += u".DLL";
    for (Module *m : l.modules)
        if (lstrcmpiW(BaseName(m->name.c_str()), want.c_str()) == 0)
            return m;
    return nullptr;
}

// Reads exactly cb bytes at offset off of an open file; FALSE when the file has fewer.
BOOL ReadAt(int fd, void *pv, DWORD cb, off_t off)
{
    for (DWORD got = 0; got < cb;) {
        ssize_t n = pread(fd, (BYTE *)pv + got, cb - got, off + (off_t)got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return FALSE;
        got += (DWORD)n;
    }
    return TRUE;
}

// TRUE when a file is a 32-bit x86 shared object whose program headers and every segment
// they map lie within the file. The host's loader maps a cut file without complaint, and the
// first touch of a page past its end kills the process.
BOOL ModuleFileWhole(const char *pszHost)
{
    constexpr DWORD kMaxHeaders = 64;
    int fd = open(pszHost, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FALSE;
    struct stat st;
    BYTE head[sizeof(Elf32_Ehdr)];
    BOOL ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadAt(fd, head, sizeof head, 0);
    const ULONGLONG cbFile = ok ? (ULONGLONG)st.st_size : 0;
    BNDREAD r;
    BR_Init(&r, head, ok ? sizeof head : 0);
    const BYTE *ident = BR_Take(&r, EI_NIDENT);
    ok = ok && ident && memcmp(ident, ELFMAG, SELFMAG) == 0 && ident[EI_CLASS] == ELFCLASS32 &&
         ident[EI_DATA] == ELFDATA2LSB && ident[EI_VERSION] == EV_CURRENT;
    WORD type = BR_U16(&r), machine = BR_U16(&r);
    BR_Skip(&r, 8);  // version, entry
    DWORD phoff = BR_U32(&r);
    BR_Skip(&r, 10);  // section headers, flags, header size
    WORD phentsize = BR_U16(&r), phnum = BR_U16(&r);
    ok = ok && BR_Ok(&r) && type == ET_DYN && machine == EM_386 &&
         phentsize == sizeof(Elf32_Phdr) && phnum > 0 && phnum <= kMaxHeaders &&
         (ULONGLONG)phoff + (ULONGLONG)phnum * phentsize <= cbFile;
    BYTE table[kMaxHeaders * sizeof(Elf32_Phdr)];
    ok = ok && ReadAt(fd, table, (DWORD)phnum * phentsize, (off_t)phoff);
    close(fd);
    if (!ok)
        return FALSE;
    BR_Init(&r, table, (DWORD)phnum * phentsize);
    BOOL fLoads = FALSE;
    for (WORD i = 0; i < phnum; i++) {
        DWORD ptype = BR_U32(&r), offset = BR_U32(&r);
        BR_Skip(&r, 8);  // addresses
        DWORD filesz = BR_U32(&r), memsz = BR_U32(&r);
        BR_Skip(&r, 8);  // flags, alignment
        if ((ULONGLONG)offset + filesz > cbFile)
            return FALSE;
        if (ptype == PT_LOAD) {
            if (filesz > memsz)
                return FALSE;
            fLoads = TRUE;
        }
    }
    return BR_Ok(&r) && fLoads;
}

void CallEntry(Module *m, DWORD reason)
{
    if (m->pTable && m->pTable->pfnEntry)
        m->pTable->pfnEntry((HINSTANCE)m->hModule, reason, nullptr);
}

}  // namespace

PLATAPI HMODULE WINAPI LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags)
{
    if (!lpLibFileName || !*lpLibFileName || hFile ||
        (dwFlags & ~LOAD_WITH_ALTERED_SEARCH_PATH)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Loader &l = TheLoader();
    std::lock_guard<std::recursive_mutex> g(l.lock);

    // A bare name finds a loaded module, then a file in the system directory, then in the
    // Windows directory. The process's current directory is never searched.
    std::u16string path = lpLibFileName;
    if (!HasDirectory(lpLibFileName)) {
        if (Module *m = FindByBaseName(l, lpLibFileName)) {
            m->cLoad++;
            return m->hModule;
        }
        std::u16string file = path;
        if (file.find(u'.') == std::u16string::npos)
            file += u".DLL";
        char probe[PATH_MAX];
        struct stat st;
        path.clear();
        for (const WCHAR *dir : {PLAT_SYSTEM_DIR, PLAT_WINDOWS_DIR}) {
            std::u16string candidate = std::u16string(dir) + u"\\" + file;
            if (PLAT_MapPath(candidate.c_str(), probe, sizeof probe) && stat(probe, &st) == 0) {
                path = candidate;
                break;
            }
        }
        if (path.empty()) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
    }

    WCHAR full[MAX_PATH * 4];
    char host[PATH_MAX];
    char canon[PATH_MAX];
    if (!PLAT_FullPath(path.c_str(), full, MAX_PATH * 4) || !PLAT_MapPath(full, host, sizeof host) ||
        !realpath(host, canon)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    for (Module *m : l.modules)
        if (m->hostPath == canon) {
            m->cLoad++;
            return m->hModule;
        }

    // The module's own dependencies are found beside it through its run path ($ORIGIN), which
    // is what an altered search path asks for.
    void *pDl = ModuleFileWhole(canon) ? dlopen(canon, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!pDl) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    Module *m = new Module{};
    m->pDl = pDl;
    m->hostPath = canon;
    m->name = full;
    m->cLoad = 1;
    m->pTable = (const KTQ_EXPORTTABLE *)dlsym(pDl, "KTQ_ExportTable");
    if (m->pTable && m->pTable->dwMagic != KTQ_EXPORTTABLE_MAGIC)
        m->pTable = nullptr;
    m->pResources = (const KTQ_RESOURCETABLE *)dlsym(pDl, "KTQ_ResourceTable");
    if (m->pResources && m->pResources->dwMagic != KTQ_RESOURCETABLE_MAGIC)
        m->pResources = nullptr;
    struct link_map *lm = nullptr;
    if (dlinfo(pDl, RTLD_DI_LINKMAP, &lm) == 0 && lm && lm->l_addr)
        m->hModule = (HMODULE)lm->l_addr;
    else
        m->hModule = (HMODULE)pDl;
    l.modules.push_back(m);

    if (m->pTable && m->pTable->pfnEntry &&
        !m->pTable->pfnEntry((HINSTANCE)m->hModule, DLL_PROCESS_ATTACH, nullptr)) {
        // A module whose attach fails is detached and unloaded again.
        CallEntry(m, DLL_PROCESS_DETACH);
        l.modules.pop_back();
        dlclose(pDl);
        delete m;
        SetLastError(ERROR_DLL_INIT_FAILED);
        return nullptr;
    }
    return m->hModule;
}

PLATAPI HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName)
{
    return LoadLibraryExW(lpLibFileName, nullptr, 0);
}

PLATAPI BOOL WINAPI FreeLibrary(HMODULE hLibModule)
{
    Loader &l = TheLoader();
    std::lock_guard<std::recursive_mutex> g(l.lock);
    Module *m = FindByHandle(l, hLibModule);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--m->cLoad > 0)
        return TRUE;
    CallEntry(m, DLL_PROCESS_DETACH);
    for (size_t i = 0; i < l.modules.size(); i++)
        if (l.modules[i] == m) {
            l.modules.erase(l.modules.begin() + (long)i);
            break;
        }
    dlclose(m->pDl);
    delete m;
    return TRUE;
}

BOOL PLAT_ModuleResources(HMODULE hModule, const KTQ_RESOURCETABLE **ppTable)
{
    Loader &l = TheLoader();
    std::lock_guard<std::recursive_mutex> g(l.lock);
    Module *m = FindByHandle(l, hModule);
    *ppTable = m ? m->pResources : nullptr;
    return m != nullptr;
}

PLATAPI FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    Loader &l = TheLoader();
    std::lock_guard<std::recursive_mutex> g(l.lock);
    Module *m = FindByHandle(l, hModule);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!lpProcName || IS_INTRESOURCE(lpProcName)) {  // no module here exports by ordinal
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    if (m->pTable) {
        for (DWORD i = 0; i < m->pTable->cExports; i++)
            if (m->pTable->pExports[i].pszName && strcmp(m->pTable->pExports[i].pszName, lpProcName) == 0)
                return m->pTable->pExports[i].pfn;
    } else if (void *p = dlsym(m->pDl, lpProcName)) {
        return reinterpret_cast<FARPROC>(p);
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

// Copies the module's name as it was loaded; a short buffer gets the truncated, terminated
// name, nSize as the result and ERROR_INSUFFICIENT_BUFFER.
PLATAPI DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize)
{
    std::u16string name;
    {
        Loader &l = TheLoader();
        std::lock_guard<std::recursive_mutex> g(l.lock);
        if (!hModule && !l.processPath.empty()) {
            name = l.processPath;
        } else if (!hModule) {
            char exe[PATH_MAX];
            ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
            if (n <= 0) {
                SetLastError(ERROR_GEN_FAILURE);
                return 0;
            }
            exe[n] = 0;
            WCHAR w[PATH_MAX];
            if (!PLAT_FromUtf8(exe, w, PATH_MAX))
                return 0;
            name = w;
        } else {
            Module *m = FindByHandle(l, hModule);
            if (!m) {
                SetLastError(ERROR_MOD_NOT_FOUND);
                return 0;
            }
            name = m->name;
        }
    }
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (name.size() >= nSize) {
        lstrcpynW(lpFilename, name.c_str(), (int)nSize);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    lstrcpynW(lpFilename, name.c_str(), (int)nSize);
    return (DWORD)name.size();
}

PLATAPI void PLAT_SetProcessPath(LPCWSTR pszPath)
{
    Loader &l = TheLoader();
    std::lock_guard<std::recursive_mutex> g(l.lock);
    l.processPath = pszPath ? pszPath : u"";
}

// A loaded module by its file name (or full name); NULL names the program, which here is
// never a module of its own and answers a fixed handle.
PLATAPI HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName)
{
    if (!lpModuleName)
        return (HMODULE)(UINT_PTR)0x00400000;
    Loader &l = TheLoader();
    std::lock_guard<std::recursive_mutex> g(l.lock);
    for (Module *m : l.modules)
        if (lstrcmpiW(m->name.c_str(), lpModuleName) == 0)
            return m->hModule;
    if (Module *m = FindByBaseName(l, BaseName(lpModuleName)))
        return m->hModule;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

PLATAPI BOOL WINAPI DisableThreadLibraryCalls(HMODULE hLibModule)
{
    Loader &l = TheLoader();
    std::lock_guard<std::recursive_mutex> g(l.lock);
    Module *m = FindByHandle(l, hLibModule);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    m->fNoThreadCalls = TRUE;
    return TRUE;
}
