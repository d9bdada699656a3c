// The line reader of the printer description.
#include "settings/pddlines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

struct LineCase {
    const char *name;
    std::string data;
    std::vector<std::string> lines;   // without their CR LF
};

std::vector<std::string> ReadAll(const std::string &data, int size, std::vector<bool> *longs)
{
    PDDLINES *pl = new PDDLINES;
    PDD_LinesMemory(pl, (const BYTE *)data.data(), (DWORD)data.size());
    std::vector<std::string> out;
    std::vector<char> buf((size_t)size);
    for (int guard = 0; guard < 100000; guard++) {
        int n = _lgets(buf.data(), size, pl);
        if (!n)
            break;
        EXPECT_EQ(buf[(size_t)n - 2], '\r');
        EXPECT_EQ(buf[(size_t)n - 1], '\n');
        EXPECT_EQ(buf[(size_t)n], 0);
        out.push_back(std::string(buf.data(), (size_t)n - 2));
        if (longs)
            longs->push_back(pl->fLong);
    }
    EXPECT_EQ(_lgets(buf.data(), size, pl), 0);   // the end stays the end
    delete pl;
    return out;
}

TEST(LineReader, LineEndsTable)
{
    // Two lines of 1000 and one that puts its line end's first byte last in the first chunk.
    const std::string a(1000, 'a'), b(1000, 'b'), c45(2048 - 2002 - 1, 'c');
    std::string crAtBoundary = a + "\n" + b + "\n" + c45 + "\r\nd";
    std::string lfcrAtBoundary = a + "\n" + b + "\n" + c45 + "\n\re";
    std::string ccAtBoundary = a + "\n" + b + "\n" + c45 + "\r\rf";
    const LineCase cases[] = {
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF CR", "a\n\rb\n\r", {"a", "b"}},
        {"CR CR is an empty line", "a\r\rb", {"a", "", "b"}},
        {"LF LF is an empty line", "a\n\nb", {"a", "", "b"}},
        {"CR LF CR LF is an empty line", "a\r\n\r\nb", {"a", "", "b"}},
        {"mixed", "a\r\nb\nc\rd\n\re", {"a", "b", "c", "d", "e"}},
        {"line end at the start skipped", "\na\nb", {"a", "b"}},
        {"CR LF at the start skipped", "\r\na", {"a"}},
        {"two line ends at the start", "\n\na", {"", "a"}},
        {"no final line end", "a\nlast", {"a", "last"}},
        {"empty", "", {}},
        {"only a line end", "\r\n", {}},
        {"NUL at a line start ends the data", "a\n\0b\nc"s, {"a"}},
        {"NUL inside a line ends it", "ab\0cd\nef"s, {"ab", "cd", "ef"}},
        {"CR LF across the chunk boundary", crAtBoundary, {a, b, c45, "d"}},
        {"LF CR across the chunk boundary", lfcrAtBoundary, {a, b, c45, "e"}},
        {"CR CR across the chunk boundary", ccAtBoundary, {a, b, c45, "", "f"}},
        {"line of exactly one chunk", std::string(2048, 'x') + "\ny",
         {std::string(1021, 'x'), "y"}},
    };
    for (const LineCase &c : cases) {
        EXPECT_EQ(ReadAll(c.data, 1024, nullptr), c.lines) << c.name;
        }
}

TEST(LineReader, LongLinesAreCutAndFlagged)
{
    std::vector<bool> longs;
    std::string fits(1021, 'f'), over(1022, 'o'), huge(10000, 'h');
    auto lines = ReadAll(fits + "\r\n" + over + "\r\n" + huge + "\nnext", 1024, &longs);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], fits);
    EXPECT_FALSE(longs[0]);
    EXPECT_EQ(lines[1], std::string(1021, 'o'));
    EXPECT_TRUE(longs[1]);
    EXPECT_EQ(lines[2], std::string(1021, 'h'));
    EXPECT_TRUE(longs[2]);
    EXPECT_EQ(lines[3], "next");   // the rest of a long line never becomes a line
    EXPECT_FALSE(longs[3]);
}

}  // namespace
