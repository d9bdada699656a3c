// Sets of files replaced together.
#include "host/hostfiles.h"
#include "host/hosterror.h"
#include "platform/kernel/plat_hostfile.h"
#include "platform/kernel/platform.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace {

// A name beside a file that no other file of the machine has: the file's own name, a mark
// that the host never gives a file it installs, this process and a serial number.
std::string Beside(const std::string &path, const char *kind)
{
    static std::atomic<ULONG> serial{0};
    return path + ".~ktq" + kind + std::to_string((long)getpid()) + "." +
           std::to_string((unsigned long)serial.fetch_add(1));
}

std::string CannotWrite(const std::string &path, DWORD err)
{
    return "cannot write " + path + ": " + HOST_ErrorText(err);
}

// Creates the temporary file of a staged file; -1 with the last error and *pWhy.
int CreateTemp(HOST_FILESET *pSet, const char *pszTo, std::string *pWhy)
{
    HOST_SETFILE f = {pszTo, Beside(pszTo, "new"), "", FALSE};
    int fd = open(f.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        DWORD err = errno == ENOSPC || errno == EDQUOT ? ERROR_DISK_FULL : ERROR_ACCESS_DENIED;
        HOST_Fail(err, pWhy, CannotWrite(pszTo, err));
        return -1;
    }
    pSet->files.push_back(f);
    return fd;
}

// Closes a staged file's temporary file; FALSE (the file leaves the set) when a write or the
// close failed.
BOOL FinishTemp(HOST_FILESET *pSet, int fd, DWORD err, std::string *pWhy)
{
    if (close(fd) != 0 && err == NO_ERROR)
        err = errno == ENOSPC || errno == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
    if (err == NO_ERROR)
        return TRUE;
    HOST_SETFILE f = pSet->files.back();
    pSet->files.pop_back();
    unlink(f.temp.c_str());
    return HOST_Fail(err, pWhy, CannotWrite(f.path, err));
}

// Takes back one placed file.
void Unplace(const HOST_SETFILE &f)
{
    // A file left unchanged is still the backup's own: the rename then does nothing, and the
    // second name goes.
    if (!f.backup.empty()) {
        if (rename(f.backup.c_str(), f.path.c_str()) == 0)
            unlink(f.backup.c_str());
    } else
        unlink(f.path.c_str());
}

} // namespace

BOOL HOST_StageCopy(HOST_FILESET *pSet, const char *pszFrom, const char *pszTo, std::string *pWhy)
{
    int in = open(pszFrom, O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (in < 0 || fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::string why = "cannot read " + std::string(pszFrom) + ": " + (in < 0 ? strerror(errno) : "not a file");
        if (in >= 0)
            close(in);
        return HOST_Fail(ERROR_FILE_NOT_FOUND, pWhy, why);
    }
    int out = CreateTemp(pSet, pszTo, pWhy);
    if (out < 0) {
        close(in);
        return FALSE;
    }
    DWORD err = NO_ERROR;
    std::vector<char> buf(65536);
    for (;;) {
        ssize_t n = read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n < 0) {
                int e = errno;
                close(in);
                FinishTemp(pSet, out, ERROR_READ_FAULT, nullptr);
                return HOST_Fail(ERROR_FILE_NOT_FOUND, pWhy,
                                 "cannot read " + std::string(pszFrom) + ": " + strerror(e));
            }
            break;
        }
        if ((err = PLAT_HostWrite(out, buf.data(), (size_t)n)) != NO_ERROR)
            break;
    }
    close(in);
    return FinishTemp(pSet, out, err, pWhy);
}

BOOL HOST_StageBytes(HOST_FILESET *pSet, const std::string &bytes, const char *pszTo, std::string *pWhy)
{
    int out = CreateTemp(pSet, pszTo, pWhy);
    if (out < 0)
        return FALSE;
    return FinishTemp(pSet, out, PLAT_HostWrite(out, bytes.data(), bytes.size()), pWhy);
}

BOOL HOST_MakeFolders(HOST_FILESET *pSet, const std::string &below, const std::string &path, std::string *pWhy)
{
    for (size_t i = below.size() + 1; (i = path.find('/', i)) != std::string::npos; i++) {
        std::string dir = path.substr(0, i);
        if (mkdir(dir.c_str(), 0777) == 0)
            pSet->dirs.push_back(dir);
        else if (errno != EEXIST)
            return HOST_Fail(ERROR_PATH_NOT_FOUND, pWhy, "cannot make the folder " + dir + ": " + strerror(errno));
    }
    return TRUE;
}

BOOL HOST_GuardFile(HOST_FILESET *pSet, const char *pszPath, std::string *pWhy)
{
    // Kept aside under a second name: whoever replaces the file later replaces only its name.
    HOST_SETFILE f = {pszPath, "", "", TRUE};
    struct stat st;
    if (lstat(pszPath, &st) == 0) {
        f.backup = Beside(pszPath, "old");
        if (link(pszPath, f.backup.c_str()) != 0)
            return HOST_Fail(ERROR_ACCESS_DENIED, pWhy, "cannot keep " + std::string(pszPath) + ": " + strerror(errno));
    }
    pSet->files.push_back(f);
    return TRUE;
}

BOOL HOST_PlaceFiles(HOST_FILESET *pSet, std::string *pWhy)
{
    for (HOST_SETFILE &f : pSet->files) {
        if (f.fPlaced)
            continue;
        // The file it replaces keeps a second name until the set is kept; the rename then
        // swaps the new file in at once, so the place never lacks a whole file.
        struct stat st;
        if (lstat(f.path.c_str(), &st) == 0) {
            f.backup = Beside(f.path, "old");
            if (link(f.path.c_str(), f.backup.c_str()) != 0 && rename(f.path.c_str(), f.backup.c_str()) != 0) {
                f.backup.clear();
                int e = errno;
                HOST_UndoFiles(pSet);
                return HOST_Fail(ERROR_ACCESS_DENIED, pWhy, "cannot replace " + f.path + ": " + strerror(e));
            }
        }
        if (rename(f.temp.c_str(), f.path.c_str()) != 0) {
            int e = errno;
            if (!f.backup.empty() && lstat(f.path.c_str(), &st) != 0)
                rename(f.backup.c_str(), f.path.c_str());
            else if (!f.backup.empty())
                unlink(f.backup.c_str());
            f.backup.clear();
            HOST_UndoFiles(pSet);
            return HOST_Fail(ERROR_ACCESS_DENIED, pWhy, "cannot replace " + f.path + ": " + strerror(e));
        }
        f.fPlaced = TRUE;
    }
    return TRUE;
}

void HOST_UndoFiles(HOST_FILESET *pSet)
{
    for (size_t i = pSet->files.size(); i-- > 0;) {
        const HOST_SETFILE &f = pSet->files[i];
        if (f.fPlaced)
            Unplace(f);
        else
            unlink(f.temp.c_str());
    }
    for (size_t i = pSet->dirs.size(); i-- > 0;)
        rmdir(pSet->dirs[i].c_str());
    pSet->files.clear();
    pSet->dirs.clear();
}

void HOST_KeepFiles(HOST_FILESET *pSet)
{
    for (const HOST_SETFILE &f : pSet->files)
        if (!f.backup.empty())
            unlink(f.backup.c_str());
    pSet->files.clear();
    pSet->dirs.clear();
}

BOOL HOST_CopyFile(const char *pszFrom, const char *pszTo, std::string *pWhy)
{
    HOST_FILESET set;
    if (!HOST_StageCopy(&set, pszFrom, pszTo, pWhy) || !HOST_PlaceFiles(&set, pWhy)) {
        HOST_UndoFiles(&set);
        return FALSE;
    }
    HOST_KeepFiles(&set);
    return TRUE;
}
