// Read-only file mapping: the file's content in a view that outlives the file and mapping
// handles, views at offsets, and the refusals.
#include "tests/platform/filetest.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>

namespace {

const WCHAR kFile[] = u"C:\\WINDOWS\\Temp\\cache.bdd";

// Makes repeatable content of n letters. i * 7 alone would repeat every 26 bytes, so i / 251
// shifts the sequence now and then, and a view at the wrong offset is noticed: byte 0 is 'a' but
// byte 65536 is 'j'.
std::string Pattern(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++)
        s[i] = (char)('a' + (i * 7 + i / 251) % 26);
    return s;
}

// Opens, maps and closes as a reader of a cached file does, keeping only the view.
const BYTE *MapWhole(LPCWSTR path, DWORD *pcb)
{
    // The size is taken while the file handle is open and stored in *pcb, because the view itself
    // does not tell its length. The caller owns the view and must unmap it.
    HANDLE f = OpenFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_NE(f, INVALID_HANDLE_VALUE);
    *pcb = GetFileSize(f, nullptr);
    HANDLE map = CreateFileMappingW(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
    EXPECT_NE(map, nullptr);
    // Offset 0 and length 0 map everything the mapping covers.
    const BYTE *p = (const BYTE *)MapViewOfFile(map, FILE_MAP_READ, 0, 0, 0);
    EXPECT_NE(p, nullptr);
    // From here only the view keeps the mapping and the file alive, which is what the tests below
    // rely on.
    EXPECT_TRUE(CloseHandle(map));
    EXPECT_TRUE(CloseHandle(f));
    return p;
}

TEST(FileMap, ViewOutlivesTheHandles)
{
    TestMachine m;
    // More than 65536 bytes, so the content extends past the first step at which a view may start.
    const std::string content = Pattern(70000);
    PutFile(kFile, content);
    // Counted before mapping, so the comparison shows that a view is not a handle and that both
    // handles really went.
    LONG handles = PLAT_LiveHandles();
    DWORD cb = 0;
    const BYTE *p = MapWhole(kFile, &cb);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PLAT_LiveHandles(), handles) << "both handles are closed";
    ASSERT_EQ(cb, content.size());
    EXPECT_EQ(memcmp(p, content.data(), cb), 0);

    // The view still holds the file open with its reader's sharing.
    EXPECT_EQ(OpenFile(kFile, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);

    // Another process shortening the file cannot pull the bytes from under the view.
    PutFile(kFile, "short");
    EXPECT_EQ(memcmp(p, content.data(), cb), 0);

    // The first call releases the view and its hold on the file. The address is then unknown, so a
    // second call must fail without touching the memory.
    EXPECT_TRUE(UnmapViewOfFile(p));
    EXPECT_FALSE(UnmapViewOfFile(p)) << "unmapped twice";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
    // Sharing 0 makes this the strictest open there is: any claim left behind by the view would
    // refuse it.
    HANDLE w = OpenFile(kFile, GENERIC_WRITE, 0, OPEN_EXISTING);
    EXPECT_NE(w, INVALID_HANDLE_VALUE) << "the last view gone, the file is free";
    CloseHandle(w);
}

TEST(FileMap, ViewsAtOffsetsAndPartialMappings)
{
    TestMachine m;
    const std::string content = Pattern(70000);
    PutFile(kFile, content);
    HANDLE f = OpenFile(kFile, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    HANDLE map = CreateFileMappingW(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(map, nullptr);

    // A length of 0 runs to the end of the mapping, here 70000 - 65536 = 4464 bytes.
    const BYTE *tail = (const BYTE *)MapViewOfFile(map, FILE_MAP_READ, 0, 65536, 0);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(memcmp(tail, content.data() + 65536, content.size() - 65536), 0);
    // A second view of the same mapping while the first is still in use; each has its own address
    // and is unmapped by itself.
    const BYTE *head = (const BYTE *)MapViewOfFile(map, FILE_MAP_READ, 0, 0, 100);
    ASSERT_NE(head, nullptr);
    EXPECT_NE(head, tail);
    EXPECT_EQ(memcmp(head, content.data(), 100), 0);

    // 4096 is no multiple of 65536. 131072 is one but lies past the 70000 bytes, and a view of
    // 70000 bytes from 65536 would end at 135536. Each case has one thing wrong, so the error can
    // only come from that.
    struct {
        const char *name;
        DWORD access, offset;
        SIZE_T bytes;
        DWORD error;
    } refused[] = {
        {"offset not on the granularity", FILE_MAP_READ, 4096, 0, ERROR_MAPPED_ALIGNMENT},
        {"offset past the end", FILE_MAP_READ, 131072, 0, ERROR_ACCESS_DENIED},
        {"range past the end", FILE_MAP_READ, 65536, 70000, ERROR_ACCESS_DENIED},
        {"write access", FILE_MAP_READ | 0x2, 0, 0, ERROR_ACCESS_DENIED},
        {"no access", 0, 0, 0, ERROR_INVALID_PARAMETER},
    };
    for (const auto &c : refused) {
        SetLastError(0);
        EXPECT_EQ(MapViewOfFile(map, c.access, 0, c.offset, c.bytes), nullptr) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    EXPECT_TRUE(UnmapViewOfFile(tail));
    EXPECT_TRUE(UnmapViewOfFile(head));
    // The file handle stays open, as the mappings below are made from it.
    CloseHandle(map);

    // A mapping smaller than the file; one larger cannot be read-only.
    map = CreateFileMappingW(f, nullptr, PAGE_READONLY, 0, 10, nullptr);
    ASSERT_NE(map, nullptr);
    const BYTE *part = (const BYTE *)MapViewOfFile(map, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(memcmp(part, content.data(), 10), 0);
    // The mapping's size is the limit, not the file's: 11 bytes are refused although the file has
    // 70000.
    EXPECT_EQ(MapViewOfFile(map, FILE_MAP_READ, 0, 0, 11), nullptr);
    EXPECT_TRUE(UnmapViewOfFile(part));
    CloseHandle(map);
    // One byte more than the file. The file would have to grow, which a read-only mapping cannot
    // do.
    EXPECT_EQ(CreateFileMappingW(f, nullptr, PAGE_READONLY, 0, 70001, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    CloseHandle(f);
}

TEST(FileMap, Refusals)
{
    TestMachine m;
    // A size of 0 asks for the file's own length, and with an empty file that leaves nothing to
    // map.
    PutFile(kFile, "");
    HANDLE f = OpenFile(kFile, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_EQ(CreateFileMappingW(f, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID) << "an empty file";
    CloseHandle(f);

    PutFile(kFile, "data");
    // A view is read, so the file handle must itself have been opened for reading; write access
    // does not include it.
    HANDLE w = OpenFile(kFile, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_EQ(CreateFileMappingW(w, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << "a handle without read access";
    CloseHandle(w);

    f = OpenFile(kFile, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_EQ(CreateFileMappingW(f, nullptr, 0x04, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "protection other than read-only";
    EXPECT_EQ(CreateFileMappingW(f, nullptr, PAGE_READONLY, 0, 0, u"Local\\Named"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(MapViewOfFile(f, FILE_MAP_READ, 0, 0, 0), nullptr) << "a file handle is no mapping";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    int local = 0;
    // Only the address of a live view is accepted. A pointer to other memory and a null pointer
    // are both refused.
    EXPECT_FALSE(UnmapViewOfFile(&local));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
    EXPECT_FALSE(UnmapViewOfFile(nullptr));
    CloseHandle(f);
}

}  // namespace
