// Pixels at the monitor's resolution, fonts, colours, and the pictures the
// build compiled into the program's resources under their names.
#include "platform/win32/Win32Backend.h"

#include <algorithm>
#include <map>
#include <utility>

namespace win32 {

namespace {

// Functions of newer Windows versions, looked up so that the program still
// starts where they are missing.
template <typename Function> Function User32Function(const char *name) {
    HMODULE user32 = GetModuleHandleA("user32.dll");
    return user32 != nullptr
               ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)))
               : nullptr;
}

using GetDpiForWindowFunction = UINT(WINAPI *)(HWND);
using GetDpiForSystemFunction = UINT(WINAPI *)();
using GetSystemMetricsForDpiFunction = int(WINAPI *)(int, UINT);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI *)(LPRECT, DWORD, BOOL, DWORD, UINT);

// One entry of an icon group resource (GRPICONDIRENTRY), as stored.
#pragma pack(push, 2)
struct IconGroupEntry {
    BYTE Width;
    BYTE Height;
    BYTE ColourCount;
    BYTE Reserved;
    WORD Planes;
    WORD BitCount;
    DWORD BytesInResource;
    WORD Id;
};
struct IconGroupHeader {
    WORD Reserved;
    WORD Type;
    WORD Count;
};
#pragma pack(pop)

// An icon resource's smallest drawing: the picture as designed.
PictureSize IconGroupSize(HMODULE module, HRSRC resource) {
    HGLOBAL loaded = LoadResource(module, resource);
    const auto *bytes = static_cast<const BYTE *>(loaded != nullptr ? LockResource(loaded) : nullptr);
    if (bytes == nullptr || SizeofResource(module, resource) < sizeof(IconGroupHeader)) {
        return {};
    }
    IconGroupHeader header{};
    std::copy_n(bytes, sizeof header, reinterpret_cast<BYTE *>(&header));
    PictureSize smallest{.IsIcon = true};
    for (WORD i = 0; i < header.Count; ++i) {
        IconGroupEntry entry{};
        std::copy_n(bytes + sizeof header + i * sizeof entry, sizeof entry, reinterpret_cast<BYTE *>(&entry));
        const int width = entry.Width == 0 ? 256 : entry.Width; // 0 stands for 256
        const int height = entry.Height == 0 ? 256 : entry.Height;
        if (smallest.Width == 0 || width < smallest.Width) {
            smallest.Width = width;
            smallest.Height = height;
        }
    }
    return smallest;
}

} // namespace

int Scale(int designed, int dpi) {
    return MulDiv(designed, dpi, kDesignDpi);
}

int SystemDpi() {
    static const auto forSystem = User32Function<GetDpiForSystemFunction>("GetDpiForSystem");
    if (forSystem != nullptr) {
        return static_cast<int>(forSystem());
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDesignDpi;
}

int WindowDpi(HWND window) {
    static const auto forWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    if (forWindow != nullptr && window != nullptr) {
        const UINT dpi = forWindow(window);
        if (dpi != 0) {
            return static_cast<int>(dpi);
        }
    }
    return SystemDpi();
}

int SystemMetric(int index, int dpi) {
    static const auto forDpi = User32Function<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
    return forDpi != nullptr ? forDpi(index, static_cast<UINT>(dpi)) : GetSystemMetrics(index);
}

RECT OuterRect(RECT client, DWORD style, bool menu, DWORD exStyle, int dpi) {
    static const auto forDpi = User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    if (forDpi != nullptr) {
        forDpi(&client, style, menu ? TRUE : FALSE, exStyle, static_cast<UINT>(dpi));
    } else {
        AdjustWindowRectEx(&client, style, menu ? TRUE : FALSE, exStyle);
    }
    return client;
}

COLORREF ColorRefOf(TColor color) {
    if (color == clWindowText) {
        return GetSysColor(COLOR_WINDOWTEXT);
    }
    return static_cast<COLORREF>(RedOf(color)) | (static_cast<COLORREF>(GreenOf(color)) << 8U) |
           (static_cast<COLORREF>(BlueOf(color)) << 16U);
}

HFONT CreateLookFont(const TFontLook &look, int dpi) {
    // A negative height asks for the character height, as designed; a face
    // that is not installed is replaced as the system replaces it.
    return CreateFontA(-Scale(look.Pixels, dpi), 0, 0, 0, look.Bold ? FW_BOLD : FW_NORMAL,
                       look.Italic ? TRUE : FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, look.Family);
}

PictureSize SizeOfPicture(const char *name) {
    static std::map<std::string, PictureSize> sizes;
    if (name == nullptr) {
        return {};
    }
    const auto known = sizes.find(name);
    if (known != sizes.end()) {
        return known->second;
    }
    HMODULE module = GetModuleHandleA(nullptr);
    PictureSize size;
    if (HRSRC group = FindResourceA(module, name, MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */)) {
        size = IconGroupSize(module, group);
    } else if (HBITMAP bitmap = BitmapOf(name)) {
        BITMAP info{};
        GetObjectA(bitmap, sizeof info, &info);
        size = {.Width = info.bmWidth, .Height = info.bmHeight, .IsIcon = false};
    }
    sizes.emplace(name, size);
    return size;
}

HICON IconOf(std::span<const char *const> drawings, int size) {
    static std::map<std::pair<std::string, int>, HICON> icons;
    const char *chosen = nullptr;
    for (const char *drawing : drawings) {
        if (drawing == nullptr || !SizeOfPicture(drawing).IsIcon) {
            continue;
        }
        chosen = drawing;
        if (SizeOfPicture(drawing).Width >= size) {
            break;
        }
    }
    if (chosen == nullptr) {
        return nullptr;
    }
    const auto key = std::make_pair(std::string(chosen), size);
    const auto known = icons.find(key);
    if (known != icons.end()) {
        return known->second;
    }
    auto *icon = static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), chosen, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    icons.emplace(key, icon);
    return icon;
}

HBITMAP BitmapOf(const char *name) {
    static std::map<std::string, HBITMAP> bitmaps;
    const auto known = bitmaps.find(name);
    if (known != bitmaps.end()) {
        return known->second;
    }
    auto *bitmap = static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    bitmaps.emplace(name, bitmap);
    return bitmap;
}

void ImageList::Add(const char *picture, const char *largeDrawing) {
    std::vector<const char *> drawings{picture};
    if (largeDrawing != nullptr) {
        drawings.push_back(largeDrawing);
    }
    drawings_.push_back(std::move(drawings));
}

std::vector<const char *> ImageList::Drawings(int index) const {
    if (index < 0 || index >= static_cast<int>(drawings_.size())) {
        return {};
    }
    return drawings_[static_cast<std::size_t>(index)];
}

std::vector<const char *> DrawingsOf(const TImageList *images, int index) {
    if (images == nullptr) {
        return {};
    }
    return static_cast<const ImageList &>(images->Peer()).Drawings(index);
}

} // namespace win32
