// Unnamed mutexes (recursive for the owning thread, released by the owner only) and
// critical sections.
#include "platform/kernel/plat_handle.h"
#include "platform/kernel/plat_kernel.h"
#include "platform/kernel/plat_test.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

struct Mutex {
    PLAT_OBJECT obj;
    std::mutex m;
    std::condition_variable cv;
    DWORD owner;  // thread id, 0 when free
    DWORD count;
};

void DestroyMutex(PLAT_OBJECT *p)
{
    delete reinterpret_cast<Mutex *>(p);
}

}  // namespace

PLATAPI DWORD WINAPI GetCurrentThreadId(void)
{
    static thread_local DWORD tid = (DWORD)syscall(SYS_gettid);
    return tid;
}

PLATAPI DWORD WINAPI GetCurrentProcessId(void)
{
    return (DWORD)getpid();
}

PLATAPI void WINAPI Sleep(DWORD dwMilliseconds)
{
    struct timespec ts = {(time_t)(dwMilliseconds / 1000), (long)(dwMilliseconds % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

namespace {
std::atomic<bool> gTickFixed{false};
std::atomic<DWORD> gTickValue{0};
}  // namespace

PLATAPI void PLAT_SetTickCount(BOOL fFixed, DWORD dwTick)
{
    gTickValue = dwTick;
    gTickFixed = fFixed != FALSE;
}

PLATAPI DWORD WINAPI GetTickCount(void)
{
    if (gTickFixed)
        return gTickValue;
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (DWORD)((ULONGLONG)ts.tv_sec * 1000u + (ULONGLONG)ts.tv_nsec / 1000000u);
}

// Only unnamed mutexes exist on this machine: a name is refused.
PLATAPI HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCWSTR lpName)
{
    if (lpName) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    Mutex *p = new Mutex;
    p->obj = {PLAT_OBJ_MUTEX, 1, DestroyMutex};
    p->owner = bInitialOwner ? GetCurrentThreadId() : 0;
    p->count = bInitialOwner ? 1 : 0;
    HANDLE h = PLAT_HandleCreate(&p->obj);
    if (!h) {
        delete p;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    SetLastError(NO_ERROR);
    return h;
}

PLATAPI DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    PLAT_OBJECT *o = PLAT_HandleRef(hHandle, PLAT_OBJ_MUTEX);
    if (!o)
        return WAIT_FAILED;
    Mutex *p = reinterpret_cast<Mutex *>(o);
    DWORD self = GetCurrentThreadId();
    DWORD result = WAIT_OBJECT_0;
    {
        std::unique_lock<std::mutex> g(p->m);
        auto free_or_mine = [&] { return p->owner == 0 || p->owner == self; };
        if (dwMilliseconds == INFINITE)
            p->cv.wait(g, free_or_mine);
        else if (!p->cv.wait_for(g, std::chrono::milliseconds(dwMilliseconds), free_or_mine))
            result = WAIT_TIMEOUT;
        if (result == WAIT_OBJECT_0) {
            p->owner = self;
            p->count++;
        }
    }
    PLAT_ObjectRelease(o);
    return result;
}

PLATAPI BOOL WINAPI ReleaseMutex(HANDLE hMutex)
{
    PLAT_OBJECT *o = PLAT_HandleRef(hMutex, PLAT_OBJ_MUTEX);
    if (!o)
        return FALSE;
    Mutex *p = reinterpret_cast<Mutex *>(o);
    BOOL ok = TRUE;
    {
        std::lock_guard<std::mutex> g(p->m);
        if (p->owner != GetCurrentThreadId() || p->count == 0) {
            ok = FALSE;
        } else if (--p->count == 0) {
            p->owner = 0;
            p->cv.notify_one();
        }
    }
    PLAT_ObjectRelease(o);
    if (!ok)
        SetLastError(ERROR_NOT_OWNER);
    return ok;
}

// ---- critical sections: a recursive pthread mutex kept in DebugInfo

PLATAPI void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCS)
{
    pthread_mutex_t *m = new pthread_mutex_t;
    pthread_mutexattr_t a;
    pthread_mutexattr_init(&a);
    pthread_mutexattr_settype(&a, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(m, &a);
    pthread_mutexattr_destroy(&a);
    *lpCS = CRITICAL_SECTION{m, -1, 0, nullptr, nullptr, 0};
}

static void NoteEntered(LPCRITICAL_SECTION lpCS)
{
    lpCS->OwningThread = (HANDLE)(UINT_PTR)GetCurrentThreadId();
    lpCS->RecursionCount++;
}

PLATAPI void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCS)
{
    pthread_mutex_lock((pthread_mutex_t *)lpCS->DebugInfo);
    NoteEntered(lpCS);
}

PLATAPI BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCS)
{
    if (pthread_mutex_trylock((pthread_mutex_t *)lpCS->DebugInfo) != 0)
        return FALSE;
    NoteEntered(lpCS);
    return TRUE;
}

PLATAPI void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCS)
{
    if (--lpCS->RecursionCount == 0)
        lpCS->OwningThread = nullptr;
    pthread_mutex_unlock((pthread_mutex_t *)lpCS->DebugInfo);
}

PLATAPI void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCS)
{
    pthread_mutex_t *m = (pthread_mutex_t *)lpCS->DebugInfo;
    if (m) {
        pthread_mutex_destroy(m);
        delete m;
    }
    lpCS->DebugInfo = nullptr;
}
