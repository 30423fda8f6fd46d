// The program's command-line answers on Windows, where kestrivo.exe is a program with windows
// (the GUI subsystem): Windows gives it no console, and a command prompt does not wait for it.
// The text goes where a user will see it:
//   1. to the output handle it was given, when it was started with one (redirected to a file or
//      a pipe, as `kestrivo --help > help.txt` or a script does): the UTF-8 bytes as they are;
//   2. else to the console of the program that started it (a command prompt, PowerShell), as
//      UTF-16, so that every letter shows in any code page; the prompt may already stand above it,
//      as it does for every such program;
//   3. else, started from the Explorer or a shortcut, into a message box.
#include "gui/console_text.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

namespace kestrivo::windows {

namespace {

std::wstring utf16(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), length);
    return text;
}

bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

bool write_console(HANDLE console, const std::wstring& text) {
    DWORD written = 0;
    return ::WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written,
                           nullptr) != 0;
}

// The given handle, when it leads somewhere: a file, a pipe or a console.
bool write_to_handle(HANDLE handle, std::string_view utf8_text) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    if (::GetFileType(handle) == FILE_TYPE_UNKNOWN) return false;
    if (is_console(handle)) return write_console(handle, utf16(utf8_text));
    DWORD written = 0;
    return ::WriteFile(handle, utf8_text.data(), static_cast<DWORD>(utf8_text.size()), &written,
                       nullptr) != 0;
}

bool write_to_parent_console(std::string_view utf8_text) {
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    const HANDLE console =
        ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    bool written = false;
    if (console != INVALID_HANDLE_VALUE) {
        // On a line of its own, below the prompt that the command prompt has written already.
        written = write_console(console, L"\r\n" + utf16(utf8_text));
        ::CloseHandle(console);
    }
    ::FreeConsole();
    return written;
}

}  // namespace

void show_console_text(std::string_view utf8_text, bool is_error) {
    if (write_to_handle(::GetStdHandle(is_error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE),
                        utf8_text)) {
        return;
    }
    if (write_to_parent_console(utf8_text)) return;
    // The last line break would leave an empty line at the foot of the box.
    std::string_view box_text = utf8_text;
    while (!box_text.empty() && (box_text.back() == '\n' || box_text.back() == '\r')) {
        box_text.remove_suffix(1);
    }
    const UINT icon = is_error ? MB_ICONERROR : MB_ICONINFORMATION;
    ::MessageBoxW(nullptr, utf16(box_text).c_str(), L"Kestrivo", MB_OK | icon | MB_SETFOREGROUND);
}

}  // namespace kestrivo::windows
