// User services: message boxes and the thread's message queue.
//
// There is no screen: a message box is recorded (see plat_setup.h) and gives the answer the
// host set at once. A thread's queue holds only thread messages posted to it; no window
// exists, so dispatching one calls nothing.
#pragma once
#include "platform/kernel/plat_types.h"

typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_ICONHAND 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Records the box and returns the set answer (IDOK unless the host set another). A NULL
// caption is "Error", as on the real system.
PLATAPI int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *PMSG, *LPMSG;
static_assert(sizeof(MSG) == 28, "MSG");

#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u
#define WM_NULL 0x0000u
#define WM_QUIT 0x0012u
#define WM_USER 0x0400u

// Posts a message to a thread's queue (at most 10000 waiting, then ERROR_NOT_ENOUGH_QUOTA).
PLATAPI BOOL WINAPI PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
// The first waiting message of the calling thread within the filter (0, 0: any); hWnd NULL
// or (HWND)-1 selects the thread messages, which are all there are. FALSE when none waits.
PLATAPI BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                                 UINT wRemoveMsg);
PLATAPI BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                                 UINT wRemoveMsg);
// No keyboard messages exist, so nothing is ever translated (FALSE).
PLATAPI BOOL WINAPI TranslateMessage(const MSG *lpMsg);
// A thread message has no window procedure: 0.
PLATAPI LRESULT WINAPI DispatchMessageW(const MSG *lpMsg);
PLATAPI LRESULT WINAPI DispatchMessageA(const MSG *lpMsg);
