// Following a printer description's includes on the host, as its reader follows them in the
// machine.
#include "host/hostpdd.h"
#include "host/hosterror.h"
#include "platform/kernel/plat_path.h"
#include "platform/kernel/platform.h"
#include "settings/pddlines.h"
#include "settings/pddparse.h"
#include "settings/pddread.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Walk {
    std::vector<HOST_PDDFILE> *pFiles;
    std::vector<std::u16string> open;  // names of the files being read, outermost first
    LONG cFiles;                       // files read, as the reader counts them
    std::string *pWhy;
};

std::u16string Wide(const std::string &utf8)
{
    std::vector<WCHAR> w(utf8.size() + 1);
    return PLAT_FromUtf8(utf8.c_str(), w.data(), (DWORD)w.size()) ? std::u16string(w.data()) : u"";
}

DWORD ReadFd(void *pv, BYTE *pb, DWORD cb)
{
    for (;;) {
        ssize_t n = read(*(int *)pv, pb, cb);
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0 ? (DWORD)n : 0;
    }
}

// The file of a folder whose name is the given one without regard to case, as the machine's
// paths are looked up; the exact name first. Empty when there is none.
std::string FindBeside(const std::string &dir, const std::string &name)
{
    struct stat st;
    if (stat((dir + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return name;
    std::u16string want = Wide(name);
    std::string found;
    if (DIR *d = opendir(dir.empty() ? "." : dir.c_str())) {
        while (dirent *e = readdir(d))
            if (found.empty() && lstrcmpiW(Wide(e->d_name).c_str(), want.c_str()) == 0 &&
                stat((dir + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
                found = e->d_name;
        closedir(d);
    }
    return found;
}

BOOL Follow(Walk &w, const std::string &host, const std::string &name);

// One Include statement of a file being read: the file it names, followed.
BOOL Include(Walk &w, const std::string &host, LONG line, const char *pszAnsi)
{
    WCHAR wide[MAX_PATH];
    char utf8[MAX_PATH * 3];
    if (!MultiByteToWideChar(CP_ACP, 0, pszAnsi, -1, wide, MAX_PATH) || !wide[0] ||
        !PLAT_ToUtf8(wide, utf8, sizeof utf8))
        return TRUE;  // the reader refuses the statement
    std::string where = "line " + std::to_string((long)line) + " of " + host + " includes \"" + utf8 + "\"";
    std::u16string n = wide;
    if (n.find_first_of(u"\\/:") != std::u16string::npos || n == u"." || n == u"..")
        return HOST_Fail(ERROR_INVALID_NAME, w.pWhy,
                         where + ": only files named without a folder, beside the description, can be installed");
    for (const std::u16string &o : w.open)
        if (lstrcmpiW(o.c_str(), n.c_str()) == 0)
            return TRUE;  // already being read: the reader refuses the cycle
    if ((LONG)w.open.size() >= PDD_MAXDEPTH || w.cFiles >= PDD_MAXFILES)
        return TRUE;
    std::string dir = host.substr(0, host.rfind('/') + 1);
    std::string found = FindBeside(dir, utf8);
    if (found.empty())
        return HOST_Fail(ERROR_FILE_NOT_FOUND, w.pWhy, where + ", which is not beside it");
    return Follow(w, dir + found, found);
}

// Reads one file through the reader's line reader, following its includes.
BOOL Follow(Walk &w, const std::string &host, const std::string &name)
{
    int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::string why = "cannot read " + host + ": " + (fd < 0 ? strerror(errno) : "not a file");
        if (fd >= 0)
            close(fd);
        return HOST_Fail(ERROR_FILE_NOT_FOUND, w.pWhy, why);
    }
    w.cFiles++;
    w.open.push_back(Wide(name));
    BOOL known = FALSE;
    for (const HOST_PDDFILE &f : *w.pFiles)
        known = known || lstrcmpiW(Wide(f.name).c_str(), w.open.back().c_str()) == 0;
    if (!known)
        w.pFiles->push_back({host, name});

    PDDLINES lines;
    PDD_LinesSource(&lines, ReadFd, &fd);
    char line[PDD_LINESIZE];
    BOOL ok = TRUE;
    if (!_lgets(line, PDD_LINESIZE, &lines) || !PDD_IsHeader(line))
        ok = HOST_Fail(ERROR_BAD_FORMAT, w.pWhy,
                       host + " is not a printer description: its first line must begin with \"*PDD-KTV:\" or "
                              "\"*PDD-Tolvanex:\"");
    for (LONG n = 2; ok && _lgets(line, PDD_LINESIZE, &lines); n++) {
        char *rest = nullptr;
        char *kw = lines.fLong ? nullptr : PDD_StatementKeyword(line, &rest);
        if (!kw || strcmp(kw, "Include:") != 0)
            continue;
        PDDTOK tok;
        PDD_TokInit(&tok, rest);
        if (char *inc = PDD_IncludeName(&tok))
            ok = Include(w, host, n, inc);
    }
    _end_lgets(&lines);
    close(fd);
    w.open.pop_back();
    return ok;
}

} // namespace

BOOL HOST_DescriptionFiles(const char *pszDescription, std::vector<HOST_PDDFILE> *pFiles, std::string *pWhy)
{
    pFiles->clear();
    Walk w = {pFiles, {}, 0, pWhy};
    std::string host = pszDescription;
    size_t slash = host.rfind('/');
    return Follow(w, host, slash == std::string::npos ? host : host.substr(slash + 1));
}
