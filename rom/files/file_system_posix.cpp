// The file calls of POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "rom/files/file.h"

namespace kestrivo::rom {

namespace {

class PosixFileSystem final : public FileSystem {
  public:
    std::optional<Handle> open(const std::filesystem::path& path, OpenMode mode) override {
        // Without O_NONBLOCK a FIFO would block the open until a writer comes; a terminal chosen
        // by mistake must not become ours.
        int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
        switch (mode) {
            case OpenMode::read_only: flags |= O_RDONLY; break;
            case OpenMode::read_write: flags |= O_RDWR; break;
            case OpenMode::create_new: flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW; break;
        }
        int fd;
        do {
            fd = ::open(path.c_str(), flags, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return std::nullopt;
        // Only a regular file has an end: a pipe or a device could stall every read.
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return std::nullopt;
        }
        return fd;
    }

    std::optional<std::size_t> read(Handle file, std::uint64_t offset,
                                    std::span<std::uint8_t> out) override {
        if (offset > static_cast<std::uint64_t>(max_offset)) return 0;  // far past any end
        ssize_t got;
        do {
            got = ::pread(descriptor(file), out.data(), out.size(), static_cast<off_t>(offset));
        } while (got < 0 && errno == EINTR);
        if (got < 0) return std::nullopt;
        return static_cast<std::size_t>(got);
    }

    bool write(Handle file, std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            if (offset + done > static_cast<std::uint64_t>(max_offset)) return false;
            ssize_t put = ::pwrite(descriptor(file), bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return false;
            done += static_cast<std::size_t>(put);
        }
        return true;
    }

    std::optional<std::uint64_t> size(Handle file) override {
        struct stat info {};
        if (::fstat(descriptor(file), &info) != 0) return std::nullopt;
        if (!S_ISREG(info.st_mode)) return std::nullopt;
        return static_cast<std::uint64_t>(info.st_size);
    }

    bool flush(Handle file) override { return ::fsync(descriptor(file)) == 0; }

    // POSIX leaves the descriptor closed even when close reports an error, so it is never retried.
    bool close(Handle file) override { return ::close(descriptor(file)) == 0; }

  private:
    static constexpr off_t max_offset = static_cast<off_t>((std::uint64_t{1} << 62) - 1);
    static int descriptor(Handle file) { return static_cast<int>(file); }
};

}  // namespace

FileSystem& native_file_system() {
    static PosixFileSystem calls;
    return calls;
}

}  // namespace kestrivo::rom
