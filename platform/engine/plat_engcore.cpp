// The graphics engine's registry of objects, its handles, its call record, its failure
// switches and its devices.
#include "platform/engine/plat_engcore.h"
#include "platform/engine/plat_enghost.h"
#include "platform/engine/plat_engtest.h"
#include "platform/kernel/plat_handle.h"
#include "platform/kernel/plat_kernel.h"

#include <math.h>
#include <string.h>

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr DWORD kHandleSlots = 1u << 16;
constexpr size_t kMaxCalls = 1u << 20;  // the record keeps the first million calls

struct Slot {
    void *pObj;
    EmuKind kind;
};

struct EmuDevice {
    DHPDEV dhpdev;
    std::map<ULONG, PFN> hooks;
};

struct Engine {
    std::recursive_mutex lock;
    std::unordered_map<const void *, EmuKind> objects;
    PLAT_HANDLESPACE *space = PLAT_HandleSpaceCreate(kHandleSlots);
    std::vector<Slot> slots = std::vector<Slot>(kHandleSlots, Slot{nullptr, ENG_SURFACE});
    DWORD next = 1;
    std::vector<PLAT_ENGCALL> calls;
    std::map<std::string, LONG> fail;
};

Engine &TheEngine()
{
    static Engine *e = new Engine;  // never destroyed: modules may delete objects at exit
    return *e;
}

}  // namespace

void EmuRegister(const void *pObj, EmuKind kind)
{
    Engine &e = TheEngine();
    std::lock_guard<std::recursive_mutex> g(e.lock);
    e.objects[pObj] = kind;
}

void EmuUnregister(const void *pObj)
{
    Engine &e = TheEngine();
    std::lock_guard<std::recursive_mutex> g(e.lock);
    e.objects.erase(pObj);
}

BOOL EmuIsObject(const void *pObj, EmuKind kind)
{
    if (!pObj)
        return FALSE;
    Engine &e = TheEngine();
    std::lock_guard<std::recursive_mutex> g(e.lock);
    auto it = e.objects.find(pObj);
    return it != e.objects.end() && it->second == kind;
}

HANDLE EmuHandleCreate(void *pObj, EmuKind kind)
{
    Engine &e = TheEngine();
    std::lock_guard<std::recursive_mutex> g(e.lock);
    if (!e.space)
        return nullptr;
    for (DWORD n = 0; n < kHandleSlots - 1; n++) {
        DWORD i = e.next;
        e.next = e.next + 1 < kHandleSlots ? e.next + 1 : 1;
        if (!e.slots[i].pObj) {
            e.slots[i] = Slot{pObj, kind};
            return (HANDLE)PLAT_HandleSpaceValue(e.space, i);
        }
    }
    return nullptr;
}

void *EmuHandleObject(HANDLE h, EmuKind kind)
{
    Engine &e = TheEngine();
    std::lock_guard<std::recursive_mutex> g(e.lock);
    DWORD i;
    if (e.space && PLAT_HandleSpaceSlot(e.space, (UINT_PTR)h, &i) && e.slots[i].pObj &&
        e.slots[i].kind == kind)
        return e.slots[i].pObj;
    return nullptr;
}

void EmuHandleClose(HANDLE h)
{
    Engine &e = TheEngine();
    std::lock_guard<std::recursive_mutex> g(e.lock);
    DWORD i;
    if (e.space && PLAT_HandleSpaceSlot(e.space, (UINT_PTR)h, &i))
        e.slots[i].pObj = nullptr;
}

void EmuLog(const char *pszService, ULONG_PTR a0, ULONG_PTR a1, ULONG_PTR a2, ULONG_PTR a3,
            ULONG_PTR ulResult)
{
    Engine &e = TheEngine();
    std::lock_guard<std::recursive_mutex> g(e.lock);
    if (e.calls.size() >= kMaxCalls)
        return;
    PLAT_ENGCALL c = {};
    strncpy(c.szService, pszService, sizeof c.szService - 1);
    c.aArg[0] = a0;
    c.aArg[1] = a1;
    c.aArg[2] = a2;
    c.aArg[3] = a3;
    c.ulResult = ulResult;
    e.calls.push_back(c);
}

BOOL EmuShouldFail(const char *pszService)
{
    Engine &e = TheEngine();
    std::lock_guard<std::recursive_mutex> g(e.lock);
    auto it = e.fail.find(pszService);
    if (it == e.fail.end() || it->second == 0)
        return FALSE;
    if (it->second > 0 && --it->second > 0)
        return FALSE;
    if (it->second == 0)
        e.fail.erase(it);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return TRUE;
}

LONG EmuRound(double v)
{
    double r = v < 0 ? -floor(-v + 0.5) : floor(v + 0.5);
    if (r > 2147483647.0)
        return 0x7FFFFFFF;
    if (r < -2147483648.0)
        return (LONG)0x80000000;
    return (LONG)r;
}

// ---- devices

PLATAPI HDEV PLAT_EngCreateDevice(const DRVENABLEDATA *pded)
{
    if (!pded || (pded->c && !pded->pdrvfn) || pded->c > 1024) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    EmuDevice *d = new EmuDevice{};
    for (ULONG i = 0; i < pded->c; i++)
        if (pded->pdrvfn[i].iFunc < INDEX_LAST && pded->pdrvfn[i].pfn)
            d->hooks[pded->pdrvfn[i].iFunc] = pded->pdrvfn[i].pfn;
    HDEV h = (HDEV)EmuHandleCreate(d, ENG_DEVICE);
    if (!h) {
        delete d;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    EmuRegister(d, ENG_DEVICE);
    return h;
}

PLATAPI BOOL PLAT_EngSetDevicePdev(HDEV hdev, DHPDEV dhpdev)
{
    EmuDevice *d = (EmuDevice *)EmuHandleObject(hdev, ENG_DEVICE);
    if (!d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    d->dhpdev = dhpdev;
    return TRUE;
}

PLATAPI BOOL PLAT_EngDeleteDevice(HDEV hdev)
{
    EmuDevice *d = (EmuDevice *)EmuHandleObject(hdev, ENG_DEVICE);
    if (!d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    EmuHandleClose(hdev);
    EmuUnregister(d);
    delete d;
    return TRUE;
}

PLATAPI PFN PLAT_EngDeviceHook(HDEV hdev, ULONG iFunc)
{
    return EmuDeviceHook(hdev, iFunc);
}

PFN EmuDeviceHook(HDEV hdev, ULONG iFunc)
{
    Engine &e = TheEngine();
    std::lock_guard<std::recursive_mutex> g(e.lock);
    EmuDevice *d = (EmuDevice *)EmuHandleObject(hdev, ENG_DEVICE);
    if (!d)
        return nullptr;
    auto it = d->hooks.find(iFunc);
    return it == d->hooks.end() ? nullptr : it->second;
}

DHPDEV EmuDevicePdev(HDEV hdev)
{
    Engine &e = TheEngine();
    std::lock_guard<std::recursive_mutex> g(e.lock);
    EmuDevice *d = (EmuDevice *)EmuHandleObject(hdev, ENG_DEVICE);
    return d ? d->dhpdev : nullptr;
}

// ---- the record and switches tests read

PLATAPI ULONG PLAT_EngCallCount(void)
{
    Engine &e = TheEngine();
    std::lock_guard<std::recursive_mutex> g(e.lock);
    return (ULONG)e.calls.size();
}

PLATAPI BOOL PLAT_EngCallAt(ULONG i, PLAT_ENGCALL *pCall)
{
    Engine &e = TheEngine();
    std::lock_guard<std::recursive_mutex> g(e.lock);
    if (!pCall || i >= e.calls.size())
        return FALSE;
    *pCall = e.calls[i];
    return TRUE;
}

PLATAPI ULONG PLAT_EngCountCalls(LPCSTR pszService)
{
    Engine &e = TheEngine();
    std::lock_guard<std::recursive_mutex> g(e.lock);
    ULONG n = 0;
    for (const PLAT_ENGCALL &c : e.calls)
        if (pszService && strcmp(c.szService, pszService) == 0)
            n++;
    return n;
}

PLATAPI BOOL PLAT_EngLastCall(LPCSTR pszService, PLAT_ENGCALL *pCall)
{
    Engine &e = TheEngine();
    std::lock_guard<std::recursive_mutex> g(e.lock);
    for (size_t i = e.calls.size(); pszService && pCall && i-- > 0;)
        if (strcmp(e.calls[i].szService, pszService) == 0) {
            *pCall = e.calls[i];
            return TRUE;
        }
    return FALSE;
}

PLATAPI void PLAT_EngResetCalls(void)
{
    Engine &e = TheEngine();
    std::lock_guard<std::recursive_mutex> g(e.lock);
    e.calls.clear();
}

PLATAPI void PLAT_EngFailService(LPCSTR pszService, LONG k)
{
    Engine &e = TheEngine();
    std::lock_guard<std::recursive_mutex> g(e.lock);
    if (!pszService) {
        e.fail.clear();
        return;
    }
    if (k == 0)
        e.fail.erase(pszService);
    else
        e.fail[pszService] = k < 0 ? -1 : k;
}

PLATAPI LONG PLAT_EngLiveObjects(void)
{
    Engine &e = TheEngine();
    std::lock_guard<std::recursive_mutex> g(e.lock);
    return (LONG)e.objects.size();
}
