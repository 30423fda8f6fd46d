/*
 * Tests an in-memory file system that, once a ScopedFileSystem installs it, serves File::open and
 * the file's reads and writes from bytes held under each name. The cases check each open mode
 * against whether the name already exists, zero-filled reads past the end, a late write that
 * lengthens the file, that a name cannot be removed while a file on it is open, and that the raw
 * handle calls fail once their handle is closed.
 */
#include "rom/files/memory_file_system.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrivo::rom {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(MemoryFileSystem, OpensAsTheModeAsks) {
    struct Case {
        const char* what;
        bool there;
        OpenMode mode;
        bool opens;
    };
    const Case cases[] = {
        {"read a file that is there", true, OpenMode::read_only, true},
        {"write a file that is there", true, OpenMode::read_write, true},
        {"make a file where one is", true, OpenMode::create_new, false},
        {"read a file that is not there", false, OpenMode::read_only, false},
        {"write a file that is not there", false, OpenMode::read_write, false},
        {"make a new file", false, OpenMode::create_new, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFileSystem files;
        // Only a file that is there gets bytes, so files.exists afterwards shows whether the open
        // made one: create_new on a missing name does, and the two other modes never do.
        if (c.there) files.bytes("rom.gba") = {1, 2, 3};
        ScopedFileSystem in_memory(files);
        Result<File> file = File::open("rom.gba", c.mode);
        EXPECT_EQ(file.ok(), c.opens);
        EXPECT_EQ(files.exists("rom.gba"), c.there || c.opens);
    }
}

// Reads past the end give zeros, a write past it makes the file longer, and what was written is
// in the bytes the page takes back.
TEST(MemoryFileSystem, ReadsAndWritesTheBytesHeld) {
    MemoryFileSystem files;
    files.bytes("rom.gba") = {1, 2, 3, 4};
    ScopedFileSystem in_memory(files);
    Result<File> file = File::open("rom.gba", OpenMode::read_write);
    ASSERT_TRUE(file.ok());
    // Filled with 0xFF first, so the zeros that come back past the held four bytes are what the
    // read wrote, not what was already in the buffer.
    Bytes read(6, 0xFF);
    ASSERT_TRUE(file->read_at(2, read).ok());
    EXPECT_EQ(read, (Bytes{3, 4, 0, 0, 0, 0}));
    ASSERT_TRUE(file->write_at(1, Bytes{9, 9}).ok());
    // The first write stays inside the four bytes and leaves the size at 4; this one at offset 6
    // lengthens the file to 7 and zero-fills offsets 4 and 5, giving {1, 9, 9, 4, 0, 0, 7}.
    ASSERT_TRUE(file->write_at(6, Bytes{7}).ok());
    EXPECT_EQ(*file->size(), 7u);
    // An open file stays, a closed one can go.
    EXPECT_FALSE(files.remove("rom.gba"));
    ASSERT_TRUE(file->close().ok());
    EXPECT_EQ(files.bytes("rom.gba"), (Bytes{1, 9, 9, 4, 0, 0, 7}));
    EXPECT_TRUE(files.remove("rom.gba"));
    EXPECT_FALSE(files.exists("rom.gba"));
}

TEST(MemoryFileSystem, RefusesAHandleItDidNotGiveOrHasClosed) {
    MemoryFileSystem files;
    files.bytes("rom.gba") = {1};
    // The handle goes to the file system directly, not through File, so the calls after close show
    // the system itself rejecting it: each gives false or an empty value, and a second close fails
    // too.
    const std::optional<FileSystem::Handle> handle = files.open("rom.gba", OpenMode::read_only);
    ASSERT_TRUE(handle);
    EXPECT_TRUE(files.close(*handle));
    Bytes out(1);
    EXPECT_FALSE(files.read(*handle, 0, out));
    EXPECT_FALSE(files.write(*handle, 0, out));
    EXPECT_FALSE(files.size(*handle));
    EXPECT_FALSE(files.flush(*handle));
    EXPECT_FALSE(files.close(*handle));
}

}  // namespace
}  // namespace kestrivo::rom
