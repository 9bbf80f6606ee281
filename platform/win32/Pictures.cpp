// Pixels at the monitor's resolution, fonts, colours, and the pictures the
// build compiled into the program's resources under their names.
#include "platform/win32/Win32Backend.h"

#include "platform/core/PixelArt.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

namespace win32 {

namespace {

// Functions of newer Windows versions, looked up so that the program still
// starts where they are missing.
template <typename Function> Function User32Function(const char *name) {
    HMODULE user32 = GetModuleHandleA("user32.dll");
    // A function that user32 lacks comes back as a null pointer, which survives both casts, so
    // each caller tests the pointer before calling through it.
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
    // The 2-byte packing matters here: an entry takes 14 bytes in the resource, while default
    // alignment would pad the struct to 16 and shift every entry after the first.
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
    // Resource memory belongs to the module and is not freed. A resource that cannot be loaded, or
    // is shorter than the header, gives an empty size with IsIcon unset.
    if (bytes == nullptr || SizeofResource(module, resource) < sizeof(IconGroupHeader)) {
        return {};
    }
    IconGroupHeader header{};
    std::copy_n(bytes, sizeof header, reinterpret_cast<BYTE *>(&header));
    // A width of 0 means no entry has been taken yet; a group without entries therefore returns as
    // an icon of size 0 by 0.
    PictureSize smallest{.IsIcon = true};
    for (WORD i = 0; i < header.Count; ++i) {
        IconGroupEntry entry{};
        std::copy_n(bytes + sizeof header + i * sizeof entry, sizeof entry, reinterpret_cast<BYTE *>(&entry));
        const int width = entry.Width == 0 ? 256 : entry.Width; // 0 stands for 256
        const int height = entry.Height == 0 ? 256 : entry.Height;
        // Only widths are compared and the height comes along with the chosen entry. Entries of
        // 48, 16 and 32 give 16; of two equally wide ones the first stays.
        if (smallest.Width == 0 || width < smallest.Width) {
            smallest.Width = width;
            smallest.Height = height;
        }
    }
    return smallest;
}

} // namespace

int Scale(int designed, int dpi) {
    // MulDiv rounds to the nearest integer instead of cutting off: at one and a half times the
    // design resolution, 5 becomes 7.5 and so 8.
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
    // The screen's own answer serves where GetDpiForSystem is missing, and the design resolution
    // where the screen gives none.
    return dpi > 0 ? dpi : kDesignDpi;
}

int WindowDpi(HWND window) {
    static const auto forWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    // Without a window, without the function, or with a handle for which it answers 0, the
    // system's resolution is used instead.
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
    // The older call takes no resolution, so on that path `dpi` has no effect and the metric is
    // the system's own.
    return forDpi != nullptr ? forDpi(index, static_cast<UINT>(dpi)) : GetSystemMetrics(index);
}

// `client` is a copy that grows outwards into the result. For a client area starting at 0, 0 the
// left and top usually turn negative, so the outer size is right minus left and bottom minus top.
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
    // Looked up at each call, so a changed system colour shows at the next use.
    if (color == clWindowText) {
        return GetSysColor(COLOR_WINDOWTEXT);
    }
    // COLORREF holds red in the lowest byte: red 0x12, green 0x34 and blue 0x56 give 0x00563412.
    return static_cast<COLORREF>(RedOf(color)) | (static_cast<COLORREF>(GreenOf(color)) << 8U) |
           (static_cast<COLORREF>(BlueOf(color)) << 16U);
}

namespace {

// Windows calls this once for each match it finds, so a single call proves the face is installed;
// TRUE asks for the next match.
int CALLBACK HasSizeOf(const LOGFONTA * /*font*/, const TEXTMETRICA *metrics, DWORD type, LPARAM found) {
    auto &sizes = *reinterpret_cast<FaceSizes *>(found);
    sizes.Installed = true;
    if ((type & RASTER_FONTTYPE) == 0) {
        sizes.Scalable = true;
    } else {
        // Cell height less internal leading is the character height, the same measure a negative
        // lfHeight asks for: a cell of 16 with a leading of 3 counts as 13. FaceAt compares
        // against these values.
        sizes.CharacterHeights.push_back(static_cast<int>(metrics->tmHeight - metrics->tmInternalLeading));
    }
    return TRUE;
}

} // namespace

// Each family is enumerated once and the answer kept, also for a face that is not installed; one
// installed while the program runs is not noticed if it was asked for before.
FaceSizes SizesOfFace(const char *family) {
    static std::map<std::string, FaceSizes> known;
    const auto found = known.find(family);
    if (found != known.end()) {
        return found->second;
    }
    FaceSizes sizes;
    LOGFONTA wanted{};
    wanted.lfCharSet = ANSI_CHARSET;
    lstrcpynA(wanted.lfFaceName, family, LF_FACESIZE);
    HDC screen = GetDC(nullptr);
    // The callbacks run before this call returns, so handing them the address of the local `sizes`
    // is sound.
    EnumFontFamiliesExA(screen, &wanted, &HasSizeOf, reinterpret_cast<LPARAM>(&sizes), 0);
    ReleaseDC(nullptr, screen);
    known.emplace(family, sizes);
    return sizes;
}

const char *FaceAt(const char *family, int characterHeight) {
    const FaceSizes sizes = SizesOfFace(family);
    // An uninstalled face keeps its name here, which leaves the replacement to the system's font
    // mapper. The result is the caller's own pointer or a constant, not a copy.
    if (!sizes.Installed || sizes.Scalable ||
        std::find(sizes.CharacterHeights.begin(), sizes.CharacterHeights.end(), characterHeight) !=
            sizes.CharacterHeights.end()) {
        return family;
    }
    // A face of fixed sizes asked for a size it lacks would be drawn at a
    // neighbouring size or stretched: Windows' own scalable twin of the
    // window face takes its place, as Windows puts it there for "MS Shell Dlg".
    return kScalableWindowFamily;
}

// Makes a new font at each call; nothing is cached here, so the caller owns the handle and has to
// delete it.
HFONT CreateLookFont(const TFontLook &look, int dpi, int widthPercent) {
    const int height = Scale(look.Pixels, dpi);
    LOGFONTA font{};
    // A negative height asks for the character height, as designed; a face
    // that is not installed is replaced as the system replaces it.
    font.lfHeight = -height;
    font.lfWeight = look.Bold ? FW_BOLD : FW_NORMAL;
    font.lfItalic = look.Italic ? TRUE : FALSE;
    font.lfCharSet = ANSI_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    // The face is chosen by the scaled height, not the designed one: 11 pixels at one and a half
    // times the design resolution look for a fixed size of 17.
    lstrcpynA(font.lfFaceName, FaceAt(look.Family, height), LF_FACESIZE);
    if (widthPercent != 100) {
        // Narrower by its average character width, the height kept.
        HFONT natural = CreateFontIndirectA(&font);
        HDC screen = GetDC(nullptr);
        HGDIOBJ previous = SelectObject(screen, natural);
        TEXTMETRICA metrics{};
        GetTextMetricsA(screen, &metrics);
        // The font has to leave the device context before DeleteObject, since a selected font
        // cannot be deleted properly.
        SelectObject(screen, previous);
        ReleaseDC(nullptr, screen);
        DeleteObject(natural);
        // Integer division rounds down: an average width of 6 at 80 percent gives 4. The floor of
        // 1 matters because an lfWidth of 0 asks for the natural width again.
        font.lfWidth = std::max(1L, metrics.tmAveCharWidth * widthPercent / 100);
    }
    return CreateFontIndirectA(&font);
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
    // Icon groups are tried first, so a name that is both an icon and a bitmap counts as an icon.
    if (HRSRC group = FindResourceA(module, name, MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */)) {
        size = IconGroupSize(module, group);
    } else if (HBITMAP bitmap = BitmapOf(name)) {
        BITMAP info{};
        GetObjectA(bitmap, sizeof info, &info);
        size = {.Width = info.bmWidth, .Height = info.bmHeight, .IsIcon = false};
    }
    // A name found as neither is remembered too, with size 0 by 0, and is not searched for again.
    sizes.emplace(name, size);
    return size;
}

namespace {

// A bitmap's pixels as 32-bit top-down rows (0xAARRGGBB in memory order).
std::vector<std::uint32_t> RowsOf(HBITMAP bitmap, int width, int height) {
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    BITMAPINFO info = TopDownArgbInfo(width, height);
    HDC screen = GetDC(nullptr);
    // GDI converts any source depth to 32 bits, so a one-bit mask arrives as black or white
    // pixels. If the call fails the rows stay all zero.
    GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), rows.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return rows;
}

pixel_art::Pixels ReadPixels(const char *name) {
    const PictureSize size = SizeOfPicture(name);
    pixel_art::Pixels pixels{.Width = size.Width, .Height = size.Height, .Argb = {}};
    if (size.Width <= 0 || size.Height <= 0) {
        return {};
    }
    if (!size.IsIcon) {
        pixels.Argb = RowsOf(BitmapOf(name), size.Width, size.Height);
        for (std::uint32_t &pixel : pixels.Argb) {
            // A plain bitmap's fourth byte carries no dependable alpha, and IconOfPixels would
            // take 0 there for a clear pixel.
            pixel |= 0xFF000000U; // opaque
        }
        return pixels;
    }
    // The drawing at its own size, which the icon holds as drawn: nothing is scaled.
    auto *icon = static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), name, IMAGE_ICON, size.Width, size.Height, LR_DEFAULTCOLOR));
    ICONINFO parts{};
    if (icon == nullptr || GetIconInfo(icon, &parts) == FALSE) {
        return {};
    }
    pixels.Argb = RowsOf(parts.hbmColor, size.Width, size.Height);
    const std::vector<std::uint32_t> mask = RowsOf(parts.hbmMask, size.Width, size.Height);
    // Icons drawn without an alpha channel have 0 in every top byte; for them the mask decides,
    // where white means clear.
    const bool hasAlpha = std::any_of(pixels.Argb.begin(), pixels.Argb.end(),
                                      [](std::uint32_t pixel) { return (pixel >> 24U) != 0; });
    for (std::size_t i = 0; i < pixels.Argb.size(); ++i) {
        // Alpha is cut to all or nothing: 0x7F becomes clear and 0x80 opaque, so the result holds
        // only 0 or a top byte of 0xFF.
        const bool clear = hasAlpha ? (pixels.Argb[i] >> 24U) < 0x80U : (mask[i] & 0xFFFFFFU) != 0;
        pixels.Argb[i] = clear ? 0U : pixels.Argb[i] | 0xFF000000U;
    }
    // GetIconInfo hands out copies of both bitmaps, which are deleted separately from the icon.
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    DestroyIcon(icon);
    return pixels;
}

HICON IconOfPixels(const pixel_art::Pixels &pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.Width;
    // A negative height makes the rows run from the top down, the order of `Argb`, so the pixels
    // can be copied in one piece.
    info.bmiHeader.biHeight = -pixels.Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (colour == nullptr || bits == nullptr) {
        return nullptr;
    }
    std::copy(pixels.Argb.begin(), pixels.Argb.end(), static_cast<std::uint32_t *>(bits));
    // The mask: one bit a pixel, rows of whole 16-bit words, set where clear.
    const int rowBytes = (pixels.Width + 15) / 16 * 2;
    // Rows are padded to 16 bits: 16 pixels take 2 bytes and 17 take 4. The bits start at 0, which
    // is opaque.
    std::vector<BYTE> maskBits(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(pixels.Height));
    for (int y = 0; y < pixels.Height; ++y) {
        for (int x = 0; x < pixels.Width; ++x) {
            if ((pixels.At(x, y) >> 24U) == 0) {
                // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in the row's
                // second byte.
                maskBits[static_cast<std::size_t>(y) * static_cast<std::size_t>(rowBytes) +
                         static_cast<std::size_t>(x / 8)] |= static_cast<BYTE>(0x80U >> (x % 8));
            }
        }
    }
    HBITMAP mask = CreateBitmap(pixels.Width, pixels.Height, 1, 1, maskBits.data());
    ICONINFO parts{.fIcon = TRUE, .xHotspot = 0, .yHotspot = 0, .hbmMask = mask, .hbmColor = colour};
    HICON icon = CreateIconIndirect(&parts);
    // CreateIconIndirect copies both bitmaps into the icon, so the originals are deleted whether
    // or not it succeeded.
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

} // namespace

const pixel_art::Pixels &PixelsOfPicture(const char *name) {
    static std::map<std::string, pixel_art::Pixels> pictures;
    static const pixel_art::Pixels none;
    if (name == nullptr) {
        return none;
    }
    const auto known = pictures.find(name);
    if (known != pictures.end()) {
        return known->second;
    }
    // The returned reference stays valid while other pictures are added: map nodes do not move,
    // and nothing is erased.
    return pictures.emplace(name, ReadPixels(name)).first->second;
}

HICON IconOf(std::span<const char *const> drawings, int size) {
    static std::map<std::pair<std::string, int>, HICON> icons;
    std::vector<const char *> named;
    std::vector<int> sides;
    for (const char *drawing : drawings) {
        // Empty names and plain bitmaps are left out. `named` and `sides` grow together, so the
        // index in the plan refers to them and not to `drawings`.
        if (drawing != nullptr && SizeOfPicture(drawing).IsIcon) {
            named.push_back(drawing);
            sides.push_back(std::max(SizeOfPicture(drawing).Width, SizeOfPicture(drawing).Height));
        }
    }
    const pixel_art::IconPlan plan = pixel_art::PlanIcon(sides, size);
    if (plan.Drawing < 0) {
        return nullptr;
    }
    const char *chosen = named[static_cast<std::size_t>(plan.Drawing)];
    // Keyed by the name's text and the size asked for. The cache keeps the handle and gives it out
    // again, so callers must not destroy it.
    const auto key = std::make_pair(std::string(chosen), size);
    const auto known = icons.find(key);
    if (known != icons.end()) {
        return known->second;
    }
    HICON icon = IconOfPixels(pixel_art::OnSquare(PixelsOfPicture(chosen), plan.Factor, plan.Divisor, size));
    icons.emplace(key, icon);
    return icon;
}

// `name` must not be null, as it becomes a std::string for the lookup. The bitmap is shared and
// stays with the cache, so callers must not delete it; a failed load is remembered as null.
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
    // Only the pointers are kept, so the names must outlive the list.
    std::vector<const char *> drawings{picture};
    if (largeDrawing != nullptr) {
        drawings.push_back(largeDrawing);
    }
    drawings_.push_back(std::move(drawings));
}

std::vector<const char *> ImageList::Drawings(int index) const {
    // An index outside the list, such as -1, means no picture and gives no drawings.
    if (index < 0 || index >= static_cast<int>(drawings_.size())) {
        return {};
    }
    return drawings_[static_cast<std::size_t>(index)];
}

std::vector<const char *> DrawingsOf(const TImageList *images, int index) {
    if (images == nullptr) {
        return {};
    }
    // The cast is unchecked and relies on the peer of each image list passed here being this
    // backend's ImageList.
    return static_cast<const ImageList &>(images->Peer()).Drawings(index);
}

} // namespace win32
