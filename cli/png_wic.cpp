/*
 * Encodes and decodes the same 64×64 pictures through the Windows Imaging Component. png_of sends
 * the pixels through a PNG encoder into a growable memory stream and copies the stream's bytes
 * out. picture_of_png decodes a memory stream and converts its first frame to 32-bit BGRA. Each
 * call sets up COM for its own duration with ComScope and holds every interface in a Com wrapper,
 * so an early return releases whatever was already made. Pixels are RGBA outside these functions
 * and BGRA inside them, swapped on the way in and out.
 */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <wincodec.h>
#include <windows.h>

#include <cstring>

#include "cli/png.h"

namespace kestrivo::cli {

namespace {

// Releases a COM object when it goes out of scope.
template <class T>
class Com {
  public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (object_ != nullptr) object_->Release();
    }
    // Hands the address of the held pointer to a creating call; it is meant for a wrapper that
    // still holds nothing, since the old object would not be released.
    T** out() { return &object_; }
    T* operator->() const { return object_; }
    T* get() const { return object_; }

  private:
    T* object_ = nullptr;
};

// COM for this thread, for as long as it lives.
class ComScope {
  public:
    // CoInitializeEx also succeeds with S_FALSE when COM is already set up on the thread, and that
    // still needs a matching CoUninitialize; when the thread chose another apartment model it
    // fails, and the destructor then undoes nothing.
    ComScope() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope() {
        if (ok_) CoUninitialize();
    }

  private:
    bool ok_;
};

bool make_factory(Com<IWICImagingFactory>& factory) {
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(factory.out())));
}

constexpr UINT side = rom::picture_side;
// Bytes per row: 64 pixels of 4 bytes give 256.
constexpr UINT stride = side * 4;

// WIC's own order of the bytes of a pixel is blue, green, red, alpha; swapped both ways.
void swap_red_and_blue(std::span<std::uint8_t> pixels) {
    // The k + 3 bound stops before a trailing partial pixel; for 8 bytes, k takes 0 and 4.
    for (std::size_t k = 0; k + 3 < pixels.size(); k += 4) std::swap(pixels[k], pixels[k + 2]);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> png_of(const rom::Picture& picture) {
    ComScope com;
    Com<IWICImagingFactory> factory;
    Com<IStream> stream;
    Com<IWICBitmapEncoder> encoder;
    Com<IWICBitmapFrameEncode> frame;
    // CreateStreamOnHGlobal with a null handle and TRUE allocates its own memory, which is freed
    // when the stream is released.
    if (!make_factory(factory) || FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.out())) ||
        FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) ||
        FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(frame.out(), nullptr)) ||
        FAILED(frame->Initialize(nullptr)) || FAILED(frame->SetSize(side, side))) {
        return std::nullopt;
    }
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    // SetPixelFormat may replace the requested format with the nearest one the encoder supports,
    // so the value is checked again afterwards.
    if (FAILED(frame->SetPixelFormat(&format)) ||
        !IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)) {
        return std::nullopt;
    }
    rom::Picture bgra = picture;
    swap_red_and_blue(bgra.rgba);
    if (FAILED(frame->WritePixels(side, stride, static_cast<UINT>(bgra.rgba.size()),
                                  bgra.rgba.data())) ||
        FAILED(frame->Commit()) || FAILED(encoder->Commit())) {
        return std::nullopt;
    }
    HGLOBAL memory = nullptr;
    if (FAILED(GetHGlobalFromStream(stream.get(), &memory))) return std::nullopt;
    STATSTG stat{};
    // The stream's size, not the allocation's, bounds the copy, since the HGLOBAL may be larger
    // than what the encoder wrote.
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(memory));
    if (bytes == nullptr) return std::nullopt;
    std::vector<std::uint8_t> png(bytes, bytes + stat.cbSize.QuadPart);
    GlobalUnlock(memory);
    return png;
}

std::optional<rom::Picture> picture_of_png(std::span<const std::uint8_t> png) {
    ComScope com;
    Com<IWICImagingFactory> factory;
    Com<IWICStream> stream;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    Com<IWICBitmapSource> converted;
    // InitializeFromMemory takes a writable pointer, hence the copy of the const input.
    std::vector<std::uint8_t> bytes(png.begin(), png.end());
    UINT width = 0, height = 0;
    if (!make_factory(factory) || FAILED(factory->CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromMemory(bytes.data(), static_cast<DWORD>(bytes.size()))) ||
        FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, decoder.out())) ||
        FAILED(decoder->GetFrame(0, frame.out())) || FAILED(frame->GetSize(&width, &height)) ||
        width != side || height != side ||
        FAILED(
            WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.get(), converted.out()))) {
        return std::nullopt;
    }
    rom::Picture picture;
    if (FAILED(converted->CopyPixels(nullptr, stride, static_cast<UINT>(picture.rgba.size()),
                                     picture.rgba.data()))) {
        return std::nullopt;
    }
    swap_red_and_blue(picture.rgba);
    return picture;
}

}  // namespace kestrivo::cli
