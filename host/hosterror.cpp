// Words for the system error codes the host reports.
#include "host/hosterror.h"
#include "platform/kernel/platform.h"

std::string HOST_ErrorText(DWORD dwError)
{
    static const struct {
        DWORD code;
        const char *words;
    } kWords[] = {
        {ERROR_FILE_NOT_FOUND, "file not found"},
        {ERROR_PATH_NOT_FOUND, "path not found"},
        {ERROR_ACCESS_DENIED, "access denied"},
        {ERROR_NOT_ENOUGH_MEMORY, "not enough memory"},
        {ERROR_BAD_FORMAT, "not a printer description"},
        {ERROR_INVALID_DATA, "damaged data"},
        {ERROR_WRITE_FAULT, "write fault"},
        {ERROR_GEN_FAILURE, "general failure"},
        {ERROR_NOT_SUPPORTED, "not supported"},
        {ERROR_FILE_EXISTS, "the name is taken"},
        {ERROR_INVALID_PARAMETER, "invalid parameter"},
        {ERROR_DISK_FULL, "disk full"},
        {ERROR_BAD_DRIVER_LEVEL, "engine version not supported"},
        {ERROR_INVALID_NAME, "invalid name"},
        {ERROR_MOD_NOT_FOUND, "module not found"},
        {ERROR_PROC_NOT_FOUND, "entry point not found"},
        {ERROR_ALREADY_EXISTS, "already exists"},
        {ERROR_BAD_EXE_FORMAT, "not a module"},
        {ERROR_FILENAME_EXCED_RANGE, "name too long"},
        {ERROR_DLL_INIT_FAILED, "the module's initialisation failed"},
        {ERROR_UNKNOWN_PORT, "unknown port"},
        {ERROR_INVALID_PRINTER_NAME, "no such printer"},
        {ERROR_PRINTER_ALREADY_EXISTS, "the printer name is in use"},
    };
    std::string n = "error " + std::to_string(dwError);
    for (const auto &w : kWords)
        if (w.code == dwError)
            return std::string(w.words) + " (" + n + ")";
    return n;
}

BOOL HOST_Fail(DWORD dwError, std::string *pWhy, const std::string &why)
{
    if (pWhy)
        *pWhy = why;
    SetLastError(dwError);
    return FALSE;
}
