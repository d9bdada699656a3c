// The registry: the keys the modules read under HKEY_LOCAL_MACHINE.
//
// SOFTWARE\Microsoft\Windows NT\CurrentVersion\Fonts holds one REG_SZ value per font file of
// the fonts folder (C:\WINDOWS\Fonts): named "<full name> (TrueType)" ("<full name> (OpenType)"
// for PostScript outlines; the names of a collection joined by " & "), with the file name as
// data; the host can add values (plat_setup.h). The keys above it open and hold no values;
// any other key does not exist. A key's values are read when it is opened.
// The functions return their result code (and set it as the last error).
#pragma once
#include "platform/kernel/plat_types.h"

typedef struct KTQ_HKEY__ *HKEY;
typedef HKEY *PHKEY;
typedef DWORD REGSAM;
typedef LONG LSTATUS;

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002u)
#define HKEY_USERS ((HKEY)(ULONG_PTR)0x80000003u)

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_READ 0x00020019u
#define KEY_WRITE 0x00020006u
#define KEY_ALL_ACCESS 0x000F003Fu

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_MULTI_SZ 7u

// Opens a subkey (NULL or empty: the key itself again); ERROR_FILE_NOT_FOUND when it does
// not exist, ERROR_INVALID_HANDLE for a key that is not open.
PLATAPI LSTATUS WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions,
                                     REGSAM samDesired, PHKEY phkResult);
PLATAPI LSTATUS WINAPI RegCloseKey(HKEY hKey);
// Value dwIndex of a key: its name (*lpcchValueName in characters: the buffer's size in, the
// name's length out), type and data (*lpcbData in bytes; lpData NULL asks for the size).
// ERROR_NO_MORE_ITEMS past the last value; ERROR_MORE_DATA when the name or the data does
// not fit, with the data size needed in *lpcbData and nothing copied.
PLATAPI LSTATUS WINAPI RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName,
                                     LPDWORD lpcchValueName, LPDWORD lpReserved, LPDWORD lpType,
                                     LPBYTE lpData, LPDWORD lpcbData);
// The type and data of a named value (without regard to case); ERROR_FILE_NOT_FOUND when
// there is none, ERROR_MORE_DATA with the size needed when the data does not fit.
PLATAPI LSTATUS WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved,
                                        LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
