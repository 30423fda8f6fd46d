// The file calls of Windows.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>

#include "rom/files/file.h"

namespace kestrivo::rom {

namespace {

// Keeps no state: each call takes the HANDLE carried in the integer handle and passes it to one
// Win32 call.
class Win32FileSystem final : public FileSystem {
  public:
    std::optional<Handle> open(const std::filesystem::path& path, OpenMode mode) override {
        DWORD access = GENERIC_READ;
        DWORD disposition = OPEN_EXISTING;
        // read_write and create_new both need write access; OPEN_EXISTING makes read_write fail on
        // a missing file, and CREATE_NEW fails on any existing one.
        if (mode != OpenMode::read_only) access |= GENERIC_WRITE;
        if (mode == OpenMode::create_new) disposition = CREATE_NEW;  // never an existing file
        // Other opens of the same file may read and write it meanwhile.
        HANDLE file = ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return std::nullopt;
        // Only a disk file has an end: a pipe or a console could stall every read.
        if (::GetFileType(file) != FILE_TYPE_DISK) {
            ::CloseHandle(file);
            return std::nullopt;
        }
        return reinterpret_cast<Handle>(file);
    }

    std::optional<std::size_t> read(Handle file, std::uint64_t offset,
                                    std::span<std::uint8_t> out) override {
        // An OVERLAPPED offset on this synchronous handle makes ReadFile read at that place and
        // wait until it is done.
        OVERLAPPED at = place(offset);
        DWORD got = 0;
        // Capped at 1 GiB so the count fits a DWORD; a longer span gets at most that much per
        // call.
        DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(out.size(), 1u << 30));
        if (!::ReadFile(native(file), out.data(), wanted, &got, &at)) {
            // Reading at or past the end this way fails with ERROR_HANDLE_EOF, which the read
            // contract turns into zero bytes.
            if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
            return std::nullopt;
        }
        return static_cast<std::size_t>(got);
    }

    bool write(Handle file, std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            OVERLAPPED at = place(offset + done);
            DWORD put = 0;
            DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
            // A write of zero bytes counts as failure, so the loop cannot spin forever.
            if (!::WriteFile(native(file), bytes.data() + done, wanted, &put, &at) || put == 0) {
                return false;
            }
            done += put;
        }
        return true;
    }

    std::optional<std::uint64_t> size(Handle file) override {
        LARGE_INTEGER bytes{};
        if (!::GetFileSizeEx(native(file), &bytes)) return std::nullopt;
        return static_cast<std::uint64_t>(bytes.QuadPart);
    }

    bool flush(Handle file) override { return ::FlushFileBuffers(native(file)) != 0; }

    bool close(Handle file) override { return ::CloseHandle(native(file)) != 0; }

  private:
    static HANDLE native(Handle file) { return reinterpret_cast<HANDLE>(file); }
    // Splits the 64-bit offset into two halves: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
    static OVERLAPPED place(std::uint64_t offset) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        return at;
    }
};

}  // namespace

FileSystem& native_file_system() {
    static Win32FileSystem calls;
    return calls;
}

}  // namespace kestrivo::rom
