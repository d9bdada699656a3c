// Reads of the data file during a replay. The replay reads many small ranges in its new order,
// which for most layouts is a few runs through the file (a booklet reads from both ends at
// once); a few windows of the file kept in memory serve them without a system call each.
#pragma once
#include "platform/kernel/plat_types.h"

// Serves the reads of this thread from windows of the file until SORTEndReads. Without the
// memory for them the reads go to the file directly.
void SORTBeginReads(HANDLE hFile);
void SORTEndReads(void);
// Reads cb bytes at a position; FALSE (ERROR_HANDLE_EOF past the end) unless all are read.
BOOL SORTReadAt(HANDLE hFile, DWORD dwPosition, LPVOID pv, DWORD cb);
