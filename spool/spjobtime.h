// The job-time log: how long the spool-side module spends on a job, from document start to
// close, shown in a message box, appended to "\JOBTIME.LOG" in the Windows directory, or
// both, as the "JOBTIME" switch of the private INI file asks. Off by default.
#pragma once
#include "platform/kernel/plat_types.h"

// Report flags: the "JOBTIME" value.
#define JT_POPUP 0x1u  // message box
#define JT_LOG 0x2u    // log file

// The log, and the previous log it is rotated to: appending a line that would take the log
// past JT_LOG_LIMIT bytes first renames it to JT_OLD_NAME (replacing an older one), so the two
// files together never hold much more than twice the limit.
#define JT_LOG_NAME u"\\JOBTIME.LOG"
#define JT_OLD_NAME u"\\JOBTIME.OLD"
#define JT_LOG_LIMIT (1024u * 1024u)

// The ANSI document name of a log line, terminator included.
#define JT_NAME_SIZE 520
#define JT_UNKNOWN_NAME "(Unknown JobName)"

// The timer, two 32-bit fields of the job context.
typedef struct JOBTIMER {
    DWORD dwStart;  // tick count at document start; the elapsed milliseconds at close; 0 when
                    // off or already reported
    DWORD dwFlags;  // JT_* from the INI file
} JOBTIMER;
static_assert(sizeof(JOBTIMER) == 8);

// At document start: reads the report flags and, when any is set, the start tick. Nothing
// when the timer already runs.
void JT_SetStartTime(JOBTIMER *pTimer);
// At job close, before the document-name block is freed: the elapsed time reported as the
// flags ask; the timer is then off. hDocName is the movable block of the UTF-16 document
// name, or NULL.
void JT_ShowEndTime(JOBTIMER *pTimer, HGLOBAL hDocName);
// The elapsed time ("%lu.%03lu" seconds) in a message box without owner, captioned
// "Elapsed Job Time"; then the thread's waiting messages are handled.
void PopUpJobTime(const JOBTIMER *pTimer);
// Appends "<seconds>.<ms> : <document name>" and CR LF to the log; FALSE when nothing could
// be written (no Windows directory, the log busy or not writable), and the log is left as it
// was. The name is cut to JT_NAME_SIZE - 1 ANSI bytes and its control characters become
// spaces, so a name cannot start a line of its own.
BOOL LogJobTime(const JOBTIMER *pTimer, HGLOBAL hDocName);
