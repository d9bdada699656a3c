// Message boxes that record themselves, and per-thread queues of posted messages.
#include "platform/kernel/plat_user.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_setup.h"
#include "platform/kernel/plat_string.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace {

constexpr size_t kKeptBoxes = 256;
constexpr size_t kQueueLimit = 10000;

struct Box {
    std::u16string text, caption;
    UINT type;
};

struct Boxes {
    std::mutex lock;
    int answer = IDOK;
    LONG count = 0;       // shown since the reset
    std::deque<Box> kept;  // the last kKeptBoxes of them
};

Boxes &TheBoxes()
{
    static Boxes *b = new Boxes;
    return *b;
}

struct Queues {
    std::mutex lock;
    std::map<DWORD, std::deque<MSG>> byThread;
};

Queues &TheQueues()
{
    static Queues *q = new Queues;
    return *q;
}

BOOL Peek(LPMSG lpMsg, HWND hWnd, UINT wMin, UINT wMax, UINT wRemove)
{
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A window handle names no window here, so it selects nothing.
    if (hWnd && hWnd != (HWND)(LONG_PTR)-1)
        return FALSE;
    Queues &qs = TheQueues();
    std::lock_guard<std::mutex> g(qs.lock);
    auto it = qs.byThread.find(GetCurrentThreadId());
    if (it == qs.byThread.end())
        return FALSE;
    std::deque<MSG> &q = it->second;
    for (size_t i = 0; i < q.size(); i++) {
        if ((wMin || wMax) && (q[i].message < wMin || q[i].message > wMax))
            continue;
        *lpMsg = q[i];
        if (wRemove & PM_REMOVE)
            q.erase(q.begin() + (ptrdiff_t)i);
        if (q.empty())
            qs.byThread.erase(it);
        return TRUE;
    }
    return FALSE;
}

void CopyOut(const std::u16string &s, LPWSTR p, DWORD cch)
{
    if (p && cch)
        lstrcpynW(p, s.c_str(), (int)(cch > 0x7FFFFFFF ? 0x7FFFFFFF : cch));
}

}  // namespace

PLATAPI int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType)
{
    (void)hWnd;
    Boxes &b = TheBoxes();
    std::lock_guard<std::mutex> g(b.lock);
    b.kept.push_back(Box{lpText ? lpText : u"", lpCaption ? lpCaption : u"Error", uType});
    if (b.kept.size() > kKeptBoxes)
        b.kept.pop_front();
    b.count++;
    SetLastError(ERROR_SUCCESS);
    return b.answer;
}

PLATAPI void PLAT_MessageBoxSetAnswer(int nAnswer)
{
    Boxes &b = TheBoxes();
    std::lock_guard<std::mutex> g(b.lock);
    b.answer = nAnswer;
}

PLATAPI LONG PLAT_MessageBoxCount(void)
{
    Boxes &b = TheBoxes();
    std::lock_guard<std::mutex> g(b.lock);
    return b.count;
}

PLATAPI BOOL PLAT_MessageBoxGet(LONG i, LPWSTR pszText, DWORD cchText, LPWSTR pszCaption,
                                DWORD cchCaption, UINT *puType)
{
    Boxes &b = TheBoxes();
    std::lock_guard<std::mutex> g(b.lock);
    LONG first = b.count - (LONG)b.kept.size();
    if (i < first || i >= b.count)
        return FALSE;
    const Box &box = b.kept[(size_t)(i - first)];
    CopyOut(box.text, pszText, cchText);
    CopyOut(box.caption, pszCaption, cchCaption);
    if (puType)
        *puType = box.type;
    return TRUE;
}

PLATAPI void PLAT_MessageBoxReset(void)
{
    Boxes &b = TheBoxes();
    std::lock_guard<std::mutex> g(b.lock);
    b.count = 0;
    b.kept.clear();
    b.answer = IDOK;
}

PLATAPI BOOL WINAPI PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (idThread == 0) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    Queues &qs = TheQueues();
    std::lock_guard<std::mutex> g(qs.lock);
    std::deque<MSG> &q = qs.byThread[idThread];
    if (q.size() >= kQueueLimit) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    q.push_back(MSG{nullptr, Msg, wParam, lParam, GetTickCount(), POINT{0, 0}});
    return TRUE;
}

PLATAPI BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                                 UINT wRemoveMsg)
{
    return Peek(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg);
}

PLATAPI BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                                 UINT wRemoveMsg)
{
    return Peek(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg);
}

PLATAPI BOOL WINAPI TranslateMessage(const MSG *lpMsg)
{
    (void)lpMsg;
    return FALSE;
}

PLATAPI LRESULT WINAPI DispatchMessageW(const MSG *lpMsg)
{
    (void)lpMsg;
    return 0;
}

PLATAPI LRESULT WINAPI DispatchMessageA(const MSG *lpMsg)
{
    (void)lpMsg;
    return 0;
}
