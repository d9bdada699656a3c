// Files the host writes into a machine root (and the person's output files), replaced as one
// set: each is written to a temporary name beside its place, then all are renamed into place,
// and until the set is kept every change can be undone. A full disk or a failed copy never
// leaves a cut file where a whole one was, and a failed installation takes back what it did.
#pragma once
#include "host/hosterror.h"
#include "platform/kernel/plat_types.h"

#include <string>
#include <vector>

// One file of a set.
struct HOST_SETFILE {
    std::string path;    // host path of its place
    std::string temp;    // where it was written first
    std::string backup;  // the file it replaced, kept here until the set is kept; empty: none
    BOOL fPlaced;        // renamed into place
};

struct HOST_FILESET {
    std::vector<HOST_SETFILE> files;
    std::vector<std::string> dirs;  // folders made for the set, innermost last
};

// Copies a host file to a temporary name beside pszTo and adds it to the set. FALSE with the
// last error and, in *pWhy, a sentence that names the file: ERROR_FILE_NOT_FOUND when the
// source cannot be read, ERROR_DISK_FULL when the disk is full, else the error of writing.
BOOL HOST_StageCopy(HOST_FILESET *pSet, const char *pszFrom, const char *pszTo, std::string *pWhy);
// The same for bytes the host makes.
BOOL HOST_StageBytes(HOST_FILESET *pSet, const std::string &bytes, const char *pszTo, std::string *pWhy);
// Makes the folders of a host path that do not exist, below the folder pszBelow (which must),
// and notes them in the set so that undoing removes them. FALSE with ERROR_PATH_NOT_FOUND.
BOOL HOST_MakeFolders(HOST_FILESET *pSet, const std::string &below, const std::string &path, std::string *pWhy);
// Adds a file that others (the spooler) change in place of the set: undoing the set brings back
// what it holds now, or removes it when it is not there now. FALSE with the last error and
// *pWhy when its present bytes cannot be kept aside.
BOOL HOST_GuardFile(HOST_FILESET *pSet, const char *pszPath, std::string *pWhy);
// Renames every staged file into place, keeping the file each replaces beside it. FALSE with
// the last error and *pWhy when a rename fails; the set is then undone.
BOOL HOST_PlaceFiles(HOST_FILESET *pSet, std::string *pWhy);
// Undoes the set: each placed file gives way to the file it replaced (or goes), staged files
// and the folders made for the set are removed. The set is then empty.
void HOST_UndoFiles(HOST_FILESET *pSet);
// Keeps the set as placed: the replaced files are removed. The set is then empty.
void HOST_KeepFiles(HOST_FILESET *pSet);

// Copies a host file over another, whole or not at all (a set of one); FALSE as
// HOST_StageCopy says (pWhy may be NULL).
BOOL HOST_CopyFile(const char *pszFrom, const char *pszTo, std::string *pWhy = nullptr);
