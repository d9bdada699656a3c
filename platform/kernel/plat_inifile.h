// The text of an INI file, read from and written to a host file (not exported): the profile
// functions and the platform's own small stores build on it.
//
// A file is Windows-1252 text, or UTF-16LE when it starts with a byte-order mark. A line is a
// section header "[name]", a key line "key=value", or anything else (blank, a ";" comment, a
// damaged line), which is kept as it is and never read. Names and values are trimmed of blanks
// and compared without regard to case; within a section the first key of a name counts.
#pragma once
#include "platform/kernel/plat_types.h"

#include <string>
#include <vector>

struct PLAT_INIFILE {
    std::vector<std::u16string> lines;  // without their line ends
    BOOL fUnicode;                       // written back as UTF-16LE with a byte-order mark
};

// Reads a host file. A missing file gives an empty text and ERROR_FILE_NOT_FOUND; a file that
// is not a regular file or cannot be read ERROR_ACCESS_DENIED; one too large ERROR_INVALID_DATA.
DWORD PLAT_IniRead(const char *pszHost, PLAT_INIFILE *pIni);

// The value of a key (trimmed, quotes kept); FALSE when the section or the key is absent.
BOOL PLAT_IniGet(const PLAT_INIFILE &ini, LPCWSTR pszSection, LPCWSTR pszKey,
                 std::u16string *pValue);
// The section names, each once, in file order.
void PLAT_IniSections(const PLAT_INIFILE &ini, std::vector<std::u16string> *pNames);
// The key names of a section, each once, in file order; FALSE when there is no such section.
BOOL PLAT_IniKeys(const PLAT_INIFILE &ini, LPCWSTR pszSection, std::vector<std::u16string> *pNames);

// Changes a host file as the profile write does: sets a key, or deletes it (NULL value), or
// deletes the section (NULL key). The file is rewritten whole into a temporary file that then
// replaces it, under a lock on its folder, so readers never see half a file and concurrent
// writers lose nothing. A new file is UTF-16 when fUnicodeNew is set, else Windows-1252; a
// file without write permission is read-only (ERROR_ACCESS_DENIED).
// Returns 0 or an error code: ERROR_INVALID_PARAMETER for names or values that would change
// the file's structure (a line break, "=" in a key, "]" in a section name).
DWORD PLAT_IniWrite(const char *pszHost, LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszValue,
                    BOOL fUnicodeNew);

// The platform's own stores: UTF-16 INI files in the machine root's registry folder, named
// by file name ("network.ini"). Without a machine root a read gives ERROR_PATH_NOT_FOUND and
// a write fails with it as the last error.
DWORD PLAT_IniStoreRead(const char *pszStore, PLAT_INIFILE *pIni);
BOOL PLAT_IniStoreWrite(const char *pszStore, LPCWSTR pszSection, LPCWSTR pszKey,
                        LPCWSTR pszValue);
