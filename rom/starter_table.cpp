#include "starter_table.h"

#include <charconv>

#include "file.h"

namespace kestrivo::rom {

std::string byte_text(std::uint8_t byte) { return std::to_string(byte); }

std::optional<std::uint8_t> parse_byte_text(std::string_view text) {
    if (text.empty() || text.size() > 3) return std::nullopt;
    if (text.size() > 1 && text.front() == '0') return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

std::optional<std::uint8_t> parse_level_text(std::string_view text) {
    if (text.empty() || text.size() > 3) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < min_level || value > max_level) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

namespace {

// Reads `out.size()` bytes at an offset of a file opened only for that.
Status read_bytes_at(const std::filesystem::path& rom, std::uint64_t offset,
                     std::span<std::uint8_t> out) {
    Result<File> file = File::open(rom, OpenMode::read_only);
    if (!file) return file.failure();
    if (Status read = file->read_at(offset, out); !read) return read.failure();
    // The handle is given up either way, and a file opened only for reading loses nothing when
    // its close fails: the bytes read stand.
    (void)file->close();
    return success();
}

}  // namespace

Result<TableTexts> read_starters(const std::filesystem::path& rom,
                                 std::optional<std::uint32_t> table_offset) {
    if (!table_offset) return Failure::no_table_offset;
    std::array<std::uint8_t, table_size> bytes{};
    if (Status read = read_bytes_at(rom, *table_offset, bytes); !read) return read.failure();
    TableTexts texts;
    for (std::size_t k = 0; k < table_size; ++k) texts[k] = byte_text(bytes[k]);
    return texts;
}

Result<std::string> read_level(const std::filesystem::path& rom,
                               std::optional<std::uint32_t> level_offset) {
    if (!level_offset) return Failure::no_level_offset;
    std::array<std::uint8_t, 1> level{};
    if (Status read = read_bytes_at(rom, *level_offset, level); !read) return read.failure();
    return byte_text(level[0]);
}

namespace {

// Whether the file could be opened if only reading were asked: then it is only write-protected.
Failure open_for_writing_failure(const std::filesystem::path& rom) {
    Result<File> readable = File::open(rom, OpenMode::read_only);
    if (readable) return Failure::read_only;
    return Failure::open_failed;
}

}  // namespace

Status write_starters(const std::filesystem::path& rom, const Header& shown,
                      const TableTexts& texts, std::optional<std::string_view> level) {
    if (!shown.table_offset) return Failure::no_table_offset;
    const std::uint32_t table_offset = *shown.table_offset;
    std::array<std::uint8_t, table_size> bytes{};
    for (std::size_t k = 0; k < table_size; ++k) {
        std::optional<std::uint8_t> byte = parse_byte_text(texts[k]);
        if (!byte) return Failure::not_byte_text;
        bytes[k] = *byte;
    }
    std::array<std::uint8_t, 1> level_byte{};
    if (level) {
        if (!shown.level_offset) return Failure::no_level_offset;
        std::optional<std::uint8_t> value = parse_level_text(*level);
        if (!value) return Failure::level_out_of_range;
        level_byte[0] = *value;
    }

    Result<File> file = File::open(rom, OpenMode::read_write);
    if (!file) return open_for_writing_failure(rom);
    // Another program may have put another ROM at this path since it was opened; its table lies
    // elsewhere, so the bytes go nowhere but into the ROM that the user sees.
    Result<Header> now = read_header(*file);
    if (!now) return now.failure();
    if (*now != shown) return Failure::rom_changed;
    Result<std::uint64_t> size = file->size();
    if (!size) return size.failure();
    if (*size < std::uint64_t{table_offset} + table_size) return Failure::table_past_end;
    if (level && *size <= *shown.level_offset) return Failure::table_past_end;

    std::array<std::uint8_t, table_size> before{};
    if (Status read = file->read_at(table_offset, before); !read) return read.failure();
    if (Status written = file->write_at(table_offset, bytes); !written) {
        // A write may fail after some of its bytes went through: the old ones go back.
        if (!file->write_at(table_offset, before)) return Failure::partly_written;
        return written.failure();
    }
    // The six bytes are in the file: from here on a failure must not say that nothing was saved.
    if (level && !file->write_at(*shown.level_offset, level_byte)) {
        (void)file->flush();
        return Failure::level_not_written;
    }
    if (Status flushed = file->flush(); !flushed) return flushed.failure();
    return file->close();
}

}  // namespace kestrivo::rom
