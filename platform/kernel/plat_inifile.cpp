// INI text: reading, looking up and rewriting a host file line by line.
#include "platform/kernel/plat_inifile.h"
#include "platform/kernel/plat_hostfile.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_path.h"
#include "platform/kernel/plat_string.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <unordered_set>

namespace {

// Larger files are not profile files; refusing them bounds the memory a read can take.
constexpr off_t kMaxFileBytes = 16 * 1024 * 1024;

enum LineKind { LINE_OTHER, LINE_SECTION, LINE_KEY };

BOOL IsBlank(WCHAR c)
{
    return c == u' ' || c == u'\t';
}

std::u16string Trim(const std::u16string &s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        b++;
    while (e > b && IsBlank(s[e - 1]))
        e--;
    return s.substr(b, e - b);
}

std::u16string Trim(LPCWSTR p)
{
    return Trim(std::u16string(p ? p : u""));
}

// What a line is. A section header without its "]", or with a NUL in its name, still ends
// the section before it but has no name, so nothing below it can be reached by name.
LineKind Classify(const std::u16string &line, std::u16string *pName, std::u16string *pValue,
                  BOOL *pNamed)
{
    size_t b = 0;
    while (b < line.size() && IsBlank(line[b]))
        b++;
    if (b == line.size() || line[b] == u';')
        return LINE_OTHER;
    if (line[b] == u'[') {
        size_t close = line.find(u']', b + 1);
        *pNamed = close != std::u16string::npos;
        if (*pNamed) {
            *pName = Trim(line.substr(b + 1, close - b - 1));
            if (pName->find(u'\0') != std::u16string::npos)
                *pNamed = FALSE;
        }
        return LINE_SECTION;
    }
    size_t eq = line.find(u'=', b);
    if (eq == std::u16string::npos)
        return LINE_OTHER;
    *pName = Trim(line.substr(b, eq - b));
    if (pName->empty() || line.find(u'\0') != std::u16string::npos)
        return LINE_OTHER;
    if (pValue)
        *pValue = Trim(line.substr(eq + 1));
    return LINE_KEY;
}

BOOL SameName(const std::u16string &a, const std::u16string &b)
{
    return a.size() == b.size() && lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

// The first section of a name: its header line and the line after its last one.
BOOL FindSection(const PLAT_INIFILE &ini, const std::u16string &want, size_t *pHeader,
                 size_t *pEnd)
{
    const std::vector<std::u16string> &l = ini.lines;
    for (size_t i = 0; i < l.size(); i++) {
        std::u16string name;
        BOOL named = FALSE;
        if (Classify(l[i], &name, nullptr, &named) != LINE_SECTION || !named || !SameName(name, want))
            continue;
        size_t j = i + 1;
        for (; j < l.size(); j++) {
            BOOL n2;
            std::u16string dummy;
            if (Classify(l[j], &dummy, nullptr, &n2) == LINE_SECTION)
                break;
        }
        *pHeader = i;
        *pEnd = j;
        return TRUE;
    }
    return FALSE;
}

// Collects names in order, each once without regard to case (in linear time, however many).
struct NameList {
    std::vector<std::u16string> *pNames;
    std::unordered_set<std::u16string> seen;  // folded
    void Add(const std::u16string &name)
    {
        std::u16string folded = name;
        for (WCHAR &c : folded)
            c = PLAT_FoldW(c);
        if (seen.insert(folded).second)
            pNames->push_back(name);
    }
};

void Decode(const std::vector<BYTE> &bytes, PLAT_INIFILE *pIni)
{
    std::u16string text;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        pIni->fUnicode = TRUE;
        text.resize((bytes.size() - 2) / 2);
        for (size_t i = 0; i < text.size(); i++)
            text[i] = (WCHAR)(bytes[2 + 2 * i] | (bytes[3 + 2 * i] << 8));
    } else if (!bytes.empty()) {
        // Windows-1252 gives every byte a character, one for one.
        text.resize(bytes.size());
        MultiByteToWideChar(CP_ACP, 0, (LPCSTR)bytes.data(), (int)bytes.size(), text.data(),
                            (int)text.size());
    }
    size_t start = 0;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        pIni->lines.push_back(text.substr(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            i++;
        start = i + 1;
    }
    if (start < text.size())
        pIni->lines.push_back(text.substr(start));
}

std::vector<BYTE> Encode(const PLAT_INIFILE &ini)
{
    std::u16string text;
    for (const std::u16string &l : ini.lines) {
        text += l;
        text += u"\r\n";
    }
    std::vector<BYTE> bytes;
    if (ini.fUnicode) {
        bytes.reserve(2 + text.size() * 2);
        bytes.push_back(0xFF);
        bytes.push_back(0xFE);
        for (WCHAR c : text) {
            bytes.push_back((BYTE)(c & 0xFF));
            bytes.push_back((BYTE)(c >> 8));
        }
    } else if (!text.empty()) {
        bytes.resize(text.size());
        WideCharToMultiByte(CP_ACP, 0, text.data(), (int)text.size(), (LPSTR)bytes.data(),
                            (int)bytes.size(), nullptr, nullptr);
    }
    return bytes;
}

DWORD ErrnoToError(int e)
{
    switch (e) {
    case ENOENT:
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    default:
        return ERROR_WRITE_FAULT;
    }
}

// Writes the whole text next to the file and renames it over the file, keeping its mode.
DWORD Save(const char *pszHost, const PLAT_INIFILE &ini, mode_t mode)
{
    static std::atomic<ULONG> serial{0};
    std::vector<BYTE> bytes = Encode(ini);
    char tmp[4200];
    int n = snprintf(tmp, sizeof tmp, "%s.~ktq%ld.%lu", pszHost, (long)getpid(),
                     (unsigned long)serial.fetch_add(1));
    if (n < 0 || (size_t)n >= sizeof tmp)
        return ERROR_FILENAME_EXCED_RANGE;
    int fd = open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return ErrnoToError(errno);
    if (mode)
        (void)fchmod(fd, mode & 07777);
    if (DWORD err = PLAT_HostWrite(fd, bytes.data(), bytes.size())) {
        close(fd);
        unlink(tmp);
        return err == ERROR_DISK_FULL || err == ERROR_ACCESS_DENIED ? err : ERROR_WRITE_FAULT;
    }
    if (close(fd) != 0 || rename(tmp, pszHost) != 0) {
        DWORD err = ErrnoToError(errno);
        unlink(tmp);
        return err;
    }
    return 0;
}

// The host path of one of the platform's stores; only a write creates the registry folder.
BOOL StorePath(const char *pszStore, BOOL fCreate, char *pszHost, size_t cbHost)
{
    char dir[4096];
    const char *root = PLAT_MachineRoot();
    if (!pszStore || !root)
        return FALSE;
    if (fCreate ? !PLAT_MachineStateDir("registry", dir, sizeof dir)
                : snprintf(dir, sizeof dir, "%s/registry", root) >= (int)sizeof dir)
        return FALSE;
    return snprintf(pszHost, cbHost, "%s/%s", dir, pszStore) < (int)cbHost;
}

BOOL HasLineBreak(const std::u16string &s)
{
    return s.find_first_of(u"\r\n") != std::u16string::npos;
}

// Applies one write to the text; FALSE when nothing changes. Deletions take one pass over
// the lines, however many sections or keys of the name the file repeats.
BOOL Apply(PLAT_INIFILE *pIni, const std::u16string &section, LPCWSTR pszKey, LPCWSTR pszValue)
{
    std::vector<std::u16string> &l = pIni->lines;
    std::u16string key = pszKey ? Trim(pszKey) : std::u16string();
    size_t header, end;
    BOOL found = FindSection(*pIni, section, &header, &end);
    if (!pszKey || !pszValue) {
        if (!found)
            return FALSE;
        std::vector<std::u16string> kept;
        kept.reserve(l.size());
        BOOL inDeleted = FALSE;
        for (size_t i = 0; i < l.size(); i++) {
            std::u16string name;
            BOOL named = FALSE;
            LineKind kind = Classify(l[i], &name, nullptr, &named);
            if (kind == LINE_SECTION)
                inDeleted = !pszKey && named && SameName(name, section);
            BOOL drop = inDeleted || (pszKey && i > header && i < end && kind == LINE_KEY &&
                                      SameName(name, key));
            if (!drop)
                kept.push_back(std::move(l[i]));
        }
        BOOL changed = kept.size() != l.size();
        l.swap(kept);
        return changed;
    }
    if (!found) {
        l.push_back(u"[" + section + u"]");
        l.push_back(key + u"=" + pszValue);
        return TRUE;
    }
    size_t last = header;
    for (size_t i = header + 1; i < end; i++) {
        std::u16string name;
        BOOL named;
        if (Classify(l[i], &name, nullptr, &named) == LINE_KEY && SameName(name, key)) {
            // The key keeps the spelling the file gives it.
            std::u16string line = name + u"=" + pszValue;
            if (l[i] == line)
                return FALSE;
            l[i] = line;
            return TRUE;
        }
        if (!Trim(l[i]).empty())
            last = i;
    }
    l.insert(l.begin() + (ptrdiff_t)last + 1, key + u"=" + pszValue);
    return TRUE;
}

}  // namespace

DWORD PLAT_IniRead(const char *pszHost, PLAT_INIFILE *pIni)
{
    pIni->lines.clear();
    pIni->fUnicode = FALSE;
    // Non-blocking, so a FIFO under the name cannot hold the caller; it is refused below.
    int fd = open(pszHost, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return ERROR_ACCESS_DENIED;
    }
    if (st.st_size > kMaxFileBytes) {
        close(fd);
        return ERROR_INVALID_DATA;
    }
    std::vector<BYTE> bytes((size_t)st.st_size);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t r = read(fd, bytes.data() + done, bytes.size() - done);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0) {
            close(fd);
            return ERROR_ACCESS_DENIED;
        }
        if (r == 0)
            break;  // the file shrank meanwhile: take what is there
        done += (size_t)r;
    }
    close(fd);
    bytes.resize(done);
    Decode(bytes, pIni);
    return 0;
}

BOOL PLAT_IniGet(const PLAT_INIFILE &ini, LPCWSTR pszSection, LPCWSTR pszKey,
                 std::u16string *pValue)
{
    size_t header, end;
    if (!FindSection(ini, Trim(pszSection), &header, &end))
        return FALSE;
    std::u16string key = Trim(pszKey);
    for (size_t i = header + 1; i < end; i++) {
        std::u16string name, value;
        BOOL named;
        if (Classify(ini.lines[i], &name, &value, &named) == LINE_KEY && SameName(name, key)) {
            *pValue = value;
            return TRUE;
        }
    }
    return FALSE;
}

void PLAT_IniSections(const PLAT_INIFILE &ini, std::vector<std::u16string> *pNames)
{
    pNames->clear();
    NameList list{pNames, {}};
    for (const std::u16string &line : ini.lines) {
        std::u16string name;
        BOOL named = FALSE;
        if (Classify(line, &name, nullptr, &named) == LINE_SECTION && named)
            list.Add(name);
    }
}

BOOL PLAT_IniKeys(const PLAT_INIFILE &ini, LPCWSTR pszSection, std::vector<std::u16string> *pNames)
{
    pNames->clear();
    size_t header, end;
    if (!FindSection(ini, Trim(pszSection), &header, &end))
        return FALSE;
    NameList list{pNames, {}};
    for (size_t i = header + 1; i < end; i++) {
        std::u16string name;
        BOOL named;
        if (Classify(ini.lines[i], &name, nullptr, &named) == LINE_KEY)
            list.Add(name);
    }
    return TRUE;
}

DWORD PLAT_IniWrite(const char *pszHost, LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszValue,
                    BOOL fUnicodeNew)
{
    // Names and values that would read back as other lines are refused, so no caller's text
    // can add a section or a key it did not ask for.
    std::u16string section = Trim(pszSection);
    if (!pszHost || !pszSection || HasLineBreak(section) ||
        section.find(u']') != std::u16string::npos)
        return ERROR_INVALID_PARAMETER;
    if (pszKey) {
        std::u16string key = Trim(pszKey);
        if (key.empty() || HasLineBreak(key) || key.find(u'=') != std::u16string::npos ||
            key[0] == u'[' || key[0] == u';')
            return ERROR_INVALID_PARAMETER;
    }
    if (pszValue && HasLineBreak(pszValue))
        return ERROR_INVALID_PARAMETER;

    std::string dir = pszHost;
    size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? "." : slash == 0 ? "/" : dir.substr(0, slash);
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return ERROR_PATH_NOT_FOUND;
    while (flock(dfd, LOCK_EX) != 0)
        if (errno != EINTR) {
            close(dfd);  // never rewrite the file without the lock
            return ERROR_ACCESS_DENIED;
        }
    PLAT_INIFILE ini;
    struct stat st;
    mode_t mode = 0;
    DWORD err = PLAT_IniRead(pszHost, &ini);
    if (err == ERROR_FILE_NOT_FOUND) {
        ini.fUnicode = fUnicodeNew;
        err = 0;
    } else if (err == 0 && stat(pszHost, &st) == 0) {
        // The file is replaced, not written in place, so its own permission is checked here.
        mode = st.st_mode;
        if (!(mode & S_IWUSR))
            err = ERROR_ACCESS_DENIED;
    }
    if (err == 0 && Apply(&ini, section, pszKey, pszValue))
        err = Save(pszHost, ini, mode);
    close(dfd);  // releases the lock
    return err;
}

DWORD PLAT_IniStoreRead(const char *pszStore, PLAT_INIFILE *pIni)
{
    char host[4200];
    pIni->lines.clear();
    pIni->fUnicode = TRUE;
    return StorePath(pszStore, FALSE, host, sizeof host) ? PLAT_IniRead(host, pIni)
                                                         : ERROR_PATH_NOT_FOUND;
}

BOOL PLAT_IniStoreWrite(const char *pszStore, LPCWSTR pszSection, LPCWSTR pszKey,
                        LPCWSTR pszValue)
{
    char host[4200];
    DWORD err = StorePath(pszStore, TRUE, host, sizeof host)
                    ? PLAT_IniWrite(host, pszSection, pszKey, pszValue, TRUE)
                    : ERROR_PATH_NOT_FOUND;
    SetLastError(err);
    return err == 0;
}
