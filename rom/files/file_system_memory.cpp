// The browser build has no file system of its own: its files are the ones the page hands over.
#include "rom/files/memory_file_system.h"

namespace kestrivo::rom {

MemoryFileSystem& memory_files() {
    static MemoryFileSystem files;
    return files;
}

FileSystem& native_file_system() {
    return memory_files();
}

}  // namespace kestrivo::rom
