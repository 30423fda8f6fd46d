// window_probe.exe: looks at the windows of another Windows program from the outside, for the
// tests that run the real kestrivo.exe under Wine and Xvfb. Plain Win32, no Qt.
//
//   window_probe wait TITLE SECONDS        waits for a shown top-level window of that title and
//                                          prints its place and size: X Y WIDTH HEIGHT
//   window_probe shot TITLE FILE SCALE     writes what the screen shows of that window as a grey
//                                          picture (PGM), each pixel SCALE times wide and high,
//                                          while a window of its own has the focus
//   window_probe message TITLE SECONDS     waits for a message box of that title, prints its text
//                                          and presses its OK button
//   window_probe close TITLE SECONDS       asks that window to close and waits until it is gone
//
// Titles and texts are UTF-8. The exit status is 0 on success and 1 on a timeout or failure.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#define NOMINMAX
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, result.data(), length, nullptr, nullptr);
    return result;
}

// A shown top-level window of that title, and of that class where one is given.
HWND find_window(const std::wstring& title, const wchar_t* window_class = nullptr) {
    HWND window = ::FindWindowW(window_class, title.c_str());
    return window && ::IsWindowVisible(window) ? window : nullptr;
}

HWND wait_for_window(const std::wstring& title, double seconds,
                     const wchar_t* window_class = nullptr) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (HWND window = find_window(title, window_class)) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::fprintf(stderr, "window_probe: no window \"%s\" after %g s\n", utf8(title).c_str(),
                 seconds);
    return nullptr;
}

int wait(const std::wstring& title, double seconds) {
    HWND window = wait_for_window(title, seconds);
    if (!window) return 1;
    RECT place{};
    ::GetWindowRect(window, &place);
    std::printf("%ld %ld %ld %ld\n", place.left, place.top, place.right - place.left,
                place.bottom - place.top);
    return 0;
}

int shot(const std::wstring& title, const std::wstring& file, int scale) {
    HWND window = find_window(title);
    if (!window || scale < 1) return 1;
    // A small window of our own takes the focus, as a click elsewhere would: the window then shows
    // its selected rows as an inactive window does, light, and tesseract reads them.
    HWND focus =
        ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"window_probe", WS_POPUP | WS_VISIBLE, 0, 0,
                          1, 1, nullptr, nullptr, nullptr, nullptr);
    ::SetForegroundWindow(focus);
    for (int i = 0; i < 10; ++i) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    RECT place{};
    ::GetWindowRect(window, &place);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;

    // What the screen shows there, window and frame, as 32-bit pixels from top to bottom.
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP picture = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = ::SelectObject(memory, picture);
    ::BitBlt(memory, 0, 0, width, height, screen, place.left, place.top, SRCCOPY);
    ::SelectObject(memory, old);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    const auto columns = static_cast<std::size_t>(width);
    const auto lines = static_cast<std::size_t>(height);
    const auto times = static_cast<std::size_t>(scale);
    std::vector<unsigned char> pixels(columns * lines * 4);
    const int rows = ::GetDIBits(memory, picture, 0, static_cast<UINT>(height), pixels.data(),
                                 &format, DIB_RGB_COLORS);
    ::DeleteObject(picture);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    if (rows != height) return 1;

    std::FILE* out = ::_wfopen(file.c_str(), L"wb");
    if (!out) return 1;
    std::fprintf(out, "P5\n%d %d\n255\n", width * scale, height * scale);
    std::vector<unsigned char> line(columns * times);
    for (std::size_t y = 0; y < lines; ++y) {
        for (std::size_t x = 0; x < columns; ++x) {
            const unsigned char* bgr = &pixels[(y * columns + x) * 4];
            const auto grey =
                static_cast<unsigned char>((bgr[0] * 11 + bgr[1] * 59 + bgr[2] * 30) / 100);
            for (std::size_t k = 0; k < times; ++k) line[x * times + k] = grey;
        }
        for (std::size_t k = 0; k < times; ++k) std::fwrite(line.data(), 1, line.size(), out);
    }
    ::DestroyWindow(focus);
    return std::fclose(out) == 0 ? 0 : 1;
}

int message(const std::wstring& title, double seconds) {
    HWND box = wait_for_window(title, seconds, L"#32770");
    if (!box) return 1;
    // A message box shows its text in the static control 0xFFFF.
    wchar_t text[4096] = {};
    ::GetDlgItemTextW(box, 0xFFFF, text, static_cast<int>(std::size(text)));
    std::printf("%s\n", utf8(text).c_str());
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return 0;
}

int close(const std::wstring& title, double seconds) {
    HWND window = find_window(title);
    if (!window) return 1;
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (!::IsWindow(window)) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc < 3) {
        std::fputs("usage: window_probe wait|shot|message|close TITLE ...\n", stderr);
        return 2;
    }
    const std::wstring command = argv[1];
    const std::wstring title = argv[2];
    if (command == L"wait" && argc == 4) return wait(title, std::wcstod(argv[3], nullptr));
    if (command == L"shot" && argc == 5) {
        return shot(title, argv[3], static_cast<int>(std::wcstol(argv[4], nullptr, 10)));
    }
    if (command == L"message" && argc == 4) return message(title, std::wcstod(argv[3], nullptr));
    if (command == L"close" && argc == 4) return close(title, std::wcstod(argv[3], nullptr));
    std::fputs("window_probe: unknown command or wrong number of arguments\n", stderr);
    return 2;
}
