// Module loading: export tables with decorated names, entry point calls, load counts, errors.
#include "platform/kernel/plat_path.h"
#include "platform/kernel/plat_setup.h"
#include "platform/kernel/platform.h"
#include "tests/testmachine.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

typedef LONG(WINAPI *PFNADD)(LONG, LONG);
typedef LONG(WINAPI *PFNCOUNT)(void);
typedef void(WINAPI *PFNNOTIFY)(DWORD);
typedef void(WINAPI *PFNSETNOTIFY)(PFNNOTIFY);

std::vector<DWORD> gEvents;
void WINAPI Record(DWORD reason) { gEvents.push_back(reason); }

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override { mod_ = machine_.InstallDriverFile(KTQ_TESTMOD_PATH); }
    TestMachine machine_;
    std::u16string mod_;
};

TEST_F(ModuleTest, DecoratedAndPlainNamesResolve)
{
    HMODULE h = LoadLibraryExW(mod_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(h, nullptr) << GetLastError();
    PFNADD add = PLAT_ProcCast<PFNADD>(GetProcAddress(h, "_AddNumbers@8"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(40, 2), 42);
    EXPECT_NE(GetProcAddress(h, "GetAttachCount"), nullptr);
    EXPECT_NE(GetProcAddress(h, "SetNotifyProc"), nullptr) << "an export bound to another name";

    EXPECT_EQ(GetProcAddress(h, "AddNumbers"), nullptr) << "only the .def's name is exported";
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetProcAddress(h, "SetNotify"), nullptr);
    EXPECT_EQ(GetProcAddress(h, "getattachcount"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(GetProcAddress(h, (LPCSTR)1), nullptr) << "no ordinals";
    EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(ModuleTest, EntryPointSeesAttachOnceThenDetachAtLastFree)
{
    HMODULE h = LoadLibraryW(mod_.c_str());
    ASSERT_NE(h, nullptr);
    PFNCOUNT count = PLAT_ProcCast<PFNCOUNT>(GetProcAddress(h, "GetAttachCount"));
    PFNSETNOTIFY setNotify = PLAT_ProcCast<PFNSETNOTIFY>(GetProcAddress(h, "SetNotifyProc"));
    ASSERT_TRUE(count && setNotify);
    EXPECT_EQ(count(), 1);

    EXPECT_EQ(LoadLibraryW(mod_.c_str()), h) << "a second load counts, same module";
    EXPECT_EQ(GetModuleHandleW(u"testmod.dll"), h) << "found by file name without case";
    EXPECT_EQ(LoadLibraryW(u"TESTMOD"), h) << "a bare name finds the loaded module";
    EXPECT_EQ(count(), 1) << "attach is called once";

    gEvents.clear();
    setNotify(Record);
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_TRUE(gEvents.empty()) << "still loaded once";
    EXPECT_TRUE(FreeLibrary(h));
    ASSERT_EQ(gEvents.size(), 1u);
    EXPECT_EQ(gEvents[0], DLL_PROCESS_DETACH);

    EXPECT_FALSE(FreeLibrary(h)) << "unloaded";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetModuleHandleW(u"testmod.dll"), nullptr);
}

TEST_F(ModuleTest, FileNameAndTruncation)
{
    HMODULE h = LoadLibraryW(mod_.c_str());
    ASSERT_NE(h, nullptr);
    WCHAR name[1024];
    DWORD n = GetModuleFileNameW(h, name, 1024);
    EXPECT_EQ(n, mod_.size());
    EXPECT_EQ(std::u16string(name), mod_);
    WCHAR small[5];
    EXPECT_EQ(GetModuleFileNameW(h, small, 5), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(lstrlenW(small), 4) << "truncated and terminated";
    FreeLibrary(h);
}

TEST_F(ModuleTest, ProgramPathAsSetUp)
{
    WCHAR own[1024], name[1024];
    const DWORD n = GetModuleFileNameW(nullptr, own, 1024);
    ASSERT_GT(n, 0u);
    PLAT_SetProcessPath(u"C:\\WINDOWS\\Explorer.exe");
    EXPECT_EQ(GetModuleFileNameW(nullptr, name, 1024), 23u);
    EXPECT_EQ(std::u16string(name), u"C:\\WINDOWS\\Explorer.exe");
    EXPECT_EQ(GetModuleFileNameW(nullptr, name, 8), 8u) << "a short buffer as for any name";
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    PLAT_SetProcessPath(nullptr);
    EXPECT_EQ(GetModuleFileNameW(nullptr, name, 1024), n);
    EXPECT_EQ(std::u16string(name), std::u16string(own)) << "the program's own path again";
}

TEST_F(ModuleTest, MissingModulesAndBadNames)
{
    EXPECT_EQ(LoadLibraryW(u"C:\\WINDOWS\\system32\\NOSUCH.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(LoadLibraryW(u"NOTLOADED.DLL"), nullptr) << "a bare name never searches the current directory";
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    std::u16string notElf = machine_.Install(KTQ_TESTMOD_DIR "/CMakeFiles/CMakeDirectoryInformation.cmake",
                                             u"C:\\WINDOWS\\system32\\NOTELF.DLL");
    EXPECT_EQ(LoadLibraryW(notElf.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
    std::u16string hostPath;
    for (const char *c = KTQ_TESTMOD_PATH; *c; c++)
        hostPath += (WCHAR)*c;
    EXPECT_EQ(LoadLibraryW(hostPath.c_str()), nullptr) << "a host path stays inside the machine";
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    int x;
    EXPECT_EQ(GetProcAddress((HMODULE)&x, "GetAttachCount"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// A module file cut short, as a full disk leaves it: the loader refuses it while any segment
// it maps lies past the end, and loads it once only what nothing maps is missing. Each load
// runs in a child process, so a loader that maps the cut file and dies fails its row only.
TEST_F(ModuleTest, CutModuleFilesAreRefusedNotMapped)
{
    std::ifstream in(KTQ_TESTMOD_PATH, std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(whole.size(), sizeof(Elf32_Ehdr));
    Elf32_Ehdr eh;
    memcpy(&eh, whole.data(), sizeof eh);
    const size_t cbHeaders = eh.e_phoff + (size_t)eh.e_phnum * eh.e_phentsize;
    ASSERT_LE(cbHeaders, whole.size());
    struct Row {
        std::string name;
        size_t cb;
        bool loads;
    };
    std::vector<Row> rows = {{"empty", 0, false},
                             {"the magic only", 4, false},
                             {"half the file header", sizeof eh / 2, false},
                             {"the file header only", sizeof eh, false},
                             {"one byte short of the segment table", cbHeaders - 1, false}};
    size_t cbMapped = 0;
    for (int i = 0; i < eh.e_phnum; i++) {
        Elf32_Phdr ph;
        memcpy(&ph, whole.data() + eh.e_phoff + (size_t)i * eh.e_phentsize, sizeof ph);
        if (ph.p_type != PT_LOAD || ph.p_filesz == 0)
            continue;
        std::string seg = "segment " + std::to_string(i);
        rows.push_back({seg + " cut in half", ph.p_offset + ph.p_filesz / 2, false});
        rows.push_back({seg + " one byte short", ph.p_offset + ph.p_filesz - 1, false});
        cbMapped = std::max(cbMapped, (size_t)(ph.p_offset + ph.p_filesz));
    }
    ASSERT_GE(rows.size(), 9u) << "the module maps at least two segments";
    rows.push_back({"every segment, no section table", cbMapped, true});
    rows.push_back({"the whole file", whole.size(), true});

    for (size_t k = 0; k < rows.size(); k++) {
        const Row &r = rows[k];
        std::u16string path = PLAT_DRIVER_DIR u"\\3\\CUT" + std::u16string(1, (char16_t)(u'A' + k)) + u".DLL";
        char host[4096];
        ASSERT_TRUE(PLAT_MapPath(path.c_str(), host, sizeof host));
        std::ofstream(host, std::ios::binary).write(whole.data(), (std::streamsize)r.cb);
        pid_t pid = fork();
        if (pid == 0) {
            HMODULE h = LoadLibraryW(path.c_str());
            _exit(h ? 10 : GetLastError() == ERROR_BAD_EXE_FORMAT ? 20 : 30);
        }
        int st = 0;
        ASSERT_EQ(waitpid(pid, &st, 0), pid);
        ASSERT_TRUE(WIFEXITED(st)) << r.name << " (" << r.cb << " bytes): the load killed the process";
        EXPECT_EQ(WEXITSTATUS(st), r.loads ? 10 : 20) << r.name << " (" << r.cb << " bytes)";
    }
}

}  // namespace

namespace {

TEST_F(ModuleTest, BareNameSearchesSystemDirectory)
{
    machine_.Install(KTQ_TESTMOD_PATH, u"C:\\WINDOWS\\system32\\TestMod.dll");
    HMODULE h = LoadLibraryW(u"testmod");
    ASSERT_NE(h, nullptr) << GetLastError();
    WCHAR name[MAX_PATH];
    GetModuleFileNameW(h, name, MAX_PATH);
    EXPECT_EQ(std::u16string(name), u"C:\\WINDOWS\\system32\\testmod.DLL")
        << "the full name it was loaded by";
    EXPECT_TRUE(FreeLibrary(h));
}

}  // namespace

namespace {

// Resources are found by numeric type and name in the module's own table; their bytes stay
// where the module holds them, and every failure names its cause.
TEST_F(ModuleTest, ResourcesByTypeAndName)
{
    HMODULE h = LoadLibraryW(mod_.c_str());
    ASSERT_NE(h, nullptr) << GetLastError();
    struct Case {
        const char *name;
        WORD wType, wName;
        const char *bytes;  // NULL: not found
        DWORD dwError;
    } cases[] = {
        {"first of its type", 258, 1, "one", 0},
        {"second of its type", 258, 2, "second", 0},
        {"same name, other type", 10, 1, "x", 0},
        {"name missing in a known type", 258, 3, nullptr, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"type missing", 259, 1, nullptr, ERROR_RESOURCE_TYPE_NOT_FOUND},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        HRSRC r = FindResourceW(h, MAKEINTRESOURCEW(c.wName), MAKEINTRESOURCEW(c.wType));
        if (!c.bytes) {
            EXPECT_EQ(r, nullptr);
            EXPECT_EQ(GetLastError(), c.dwError);
            continue;
        }
        ASSERT_NE(r, nullptr) << GetLastError();
        HGLOBAL g = LoadResource(h, r);
        ASSERT_NE(g, nullptr);
        const char *p = (const char *)LockResource(g);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(SizeofResource(h, r), strlen(c.bytes));
        EXPECT_EQ(std::string(p, SizeofResource(h, r)), c.bytes);
        FreeResource(g);
        EXPECT_EQ(std::string(p, strlen(c.bytes)), c.bytes) << "still there after the free";
    }

    SetLastError(0);
    EXPECT_EQ(FindResourceW(h, u"NAMED", MAKEINTRESOURCEW(258)), nullptr) << "names are numbers";
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(FindResourceW(h, MAKEINTRESOURCEW(1), nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    int x;
    EXPECT_EQ(FindResourceW((HMODULE)&x, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(258)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << "no module there";
    EXPECT_EQ(LoadResource(h, (HRSRC)&x), nullptr) << "a handle not of this module";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SizeofResource(h, nullptr), 0u);

    HRSRC r = FindResourceW(h, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(258));
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(LoadResource(h, r), nullptr) << "not once the module is gone";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
