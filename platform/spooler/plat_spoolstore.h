// The spooler's state on disk: ports, added forms and printers with their printer data, kept in
// one file of the machine root's "spooler" folder so that every process sees the same spooler.
// Not exported.
#pragma once
#include "platform/kernel/plat_types.h"

#include <functional>
#include <string>
#include <vector>

// Longest name or path the spooler keeps, in characters.
#define SPL_MAX_NAME (MAX_PATH - 1)
// Largest printer-data value or DEVMODE, in bytes.
#define SPL_MAX_VALUE (16u << 20)

struct SPL_VALUE {
    std::u16string name;
    DWORD type;
    std::vector<BYTE> data;
};

struct SPL_PRINTER {
    std::u16string name;
    std::u16string driverName;
    DWORD driverVersion;
    std::u16string driverPath;
    std::u16string dataFile;
    std::u16string configFile;
    std::u16string port;
    DWORD attributes;
    std::vector<BYTE> devmode;  // empty: no default DEVMODE
    std::vector<SPL_VALUE> values;
};

struct SPL_PORT {
    std::u16string name;
    std::u16string output;  // Windows path of the output file
};

struct SPL_FORM {
    std::u16string name;
    DWORD flags;
    LONG cx, cy;
    LONG left, top, right, bottom;
};

struct SPL_STATE {
    std::vector<SPL_PORT> ports;
    std::vector<SPL_FORM> forms;  // the forms added; the built-in ones are not stored
    std::vector<SPL_PRINTER> printers;
};

// Reads the state under a shared lock. A machine without a spooler file has an empty state.
// FALSE with ERROR_PATH_NOT_FOUND when there is no machine root, ERROR_INVALID_DATA when the
// file is damaged.
BOOL SPL_StateRead(SPL_STATE *pState);
// Reads the state under an exclusive lock, lets change alter it and writes it back when change
// returns NO_ERROR. Returns change's result or the error of reading or writing.
DWORD SPL_StateChange(const std::function<DWORD(SPL_STATE &)> &change);
// Forgets the store failures seen so far; the first change of this process whose write failed
// after that (NO_ERROR while none has).
void SPL_MarkStores(void);
DWORD SPL_StoreFailure(void);

// The host path of the state file.
DWORD SPL_StateFile(std::string *pPath);
// Sets a damaged state file aside, renamed beside itself ("state.dat.damaged", numbered when
// one is there already), so that the spooler starts afresh; its new path in *pKept. A state
// that reads is left alone (*pKept empty). NO_ERROR, or the error of locking or renaming.
DWORD SPL_StateSetAside(std::string *pKept);

// Copies a caller's name or path of at most SPL_MAX_NAME characters; FALSE for NULL or longer.
BOOL SPL_CopyName(LPCWSTR psz, std::u16string *pOut);

// Lookups by name, without regard to case; NULL when absent.
SPL_PRINTER *SPL_FindPrinter(SPL_STATE &state, LPCWSTR pszName);
SPL_PORT *SPL_FindPort(SPL_STATE &state, LPCWSTR pszName);

// The smallest DEVMODE the spooler takes: one that holds dmSize and dmDriverExtra.
#define SPL_DEVMODE_MIN 72u
// The size of a DEVMODE of at least SPL_DEVMODE_MIN bytes, from its dmSize and dmDriverExtra;
// 0 when dmSize is below SPL_DEVMODE_MIN.
DWORD SPL_DevmodeSize(const BYTE *pDevMode);
