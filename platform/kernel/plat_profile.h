// Profile (INI) files: the private profile functions and the Windows profile (WIN.INI).
//
// A file named without a directory lives in the Windows directory. Section and key names are
// compared without regard to case. A NULL section lists the section names and a NULL key the
// key names of a section, as strings each ended by a NUL, with one more NUL after the last.
#pragma once
#include "platform/kernel/plat_types.h"

// Copies the value of a key, with the quotes around it removed, or else the default (NULL:
// empty) without its trailing blanks. Returns the characters copied without the terminator;
// a value cut short returns nSize - 1, a list cut short nSize - 2 (the last name cut and two
// NULs after it). Last error ERROR_FILE_NOT_FOUND when the default (or an empty list) was given.
PLATAPI DWORD WINAPI GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName,
                                              LPCWSTR lpDefault, LPWSTR lpReturnedString,
                                              DWORD nSize, LPCWSTR lpFileName);
// The leading decimal number of a key's value (with its sign), or the default when the key
// is absent or its value empty.
PLATAPI UINT WINAPI GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault,
                                          LPCWSTR lpFileName);
// Sets a key (creating the file and the section when needed); a NULL value deletes the key,
// a NULL key deletes the section. Names and values holding line breaks, "=" in a key or "]"
// in a section name are refused with ERROR_INVALID_PARAMETER.
PLATAPI BOOL WINAPI WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName,
                                               LPCWSTR lpString, LPCWSTR lpFileName);

// The same on the Windows profile, "win.ini" in the Windows directory.
PLATAPI DWORD WINAPI GetProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                       LPWSTR lpReturnedString, DWORD nSize);
PLATAPI BOOL WINAPI WriteProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString);
