// Native icons made from the component layer's icon images.
#include "toolkit/win32/win32_icons.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "toolkit/icon.h"

namespace win32 {
namespace {

/// A native icon of a bitmap image: a 32-bit colour bitmap with its alpha, and a mask set
/// exactly where alpha is 0. nullptr when the system cannot make it.
HICON IconOfPixels(const TIconImage& image) {
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = image.Width;
  header.bV5Height = -image.Height;  // top row first, as the layer's pixels
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (colour == nullptr) return nullptr;
  std::memcpy(bits, image.Pixels.data(), image.Pixels.size() * sizeof(image.Pixels[0]));
  // Monochrome rows are padded to 16 bits.
  const std::size_t stride = (static_cast<std::size_t>(image.Width) + 15) / 16 * 2;
  std::vector<unsigned char> mask_bits(stride * static_cast<std::size_t>(image.Height), 0);
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x)
      if ((image.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width) +
                        static_cast<std::size_t>(x)] >>
           24) == 0)
        mask_bits[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) / 8] |=
            static_cast<unsigned char>(0x80 >> (x % 8));
  HBITMAP mask = CreateBitmap(image.Width, image.Height, 1, 1, mask_bits.data());
  HICON icon = nullptr;
  if (mask != nullptr) {
    ICONINFO info{TRUE, 0, 0, mask, colour};
    icon = CreateIconIndirect(&info);
    DeleteObject(mask);
  }
  DeleteObject(colour);
  return icon;
}

}  // namespace

HICON IconOfImage(const TIconImage& image) {
  if (!image.IsPng()) return IconOfPixels(image);
  // The resource form of an icon image is the image itself; version 3 reads PNG images too.
  auto* bytes = reinterpret_cast<BYTE*>(const_cast<char*>(image.Png.data()));
  return CreateIconFromResourceEx(bytes, static_cast<DWORD>(image.Png.size()), TRUE, 0x00030000, image.Width,
                                  image.Height, LR_DEFAULTCOLOR);
}

namespace {

/// A native icon of `size` pixels from the image of `icon` that fits that size best, or nullptr.
HICON IconOfSize(const TIcon& icon, int size) {
  const int best = icon.BestFit(size);
  if (best < 0) return nullptr;
  const TIconImage& image = icon.Images()[static_cast<std::size_t>(best)];
  HICON native = IconOfImage(image);
  if (native == nullptr || (image.Width == size && image.Height == size)) return native;
  // No image of exactly that size: the system scales the best one.
  return static_cast<HICON>(CopyImage(native, IMAGE_ICON, size, size, LR_COPYDELETEORG));
}

}  // namespace

void WindowIcons::Apply(HWND window, const TIcon& icon) {
  HICON large_icon = IconOfSize(icon, GetSystemMetrics(SM_CXICON));
  HICON small_icon = IconOfSize(icon, GetSystemMetrics(SM_CXSMICON));
  if (large_icon == nullptr || small_icon == nullptr) {  // keep the class icon
    if (large_icon != nullptr) DestroyIcon(large_icon);
    if (small_icon != nullptr) DestroyIcon(small_icon);
    return;
  }
  made_.push_back(large_icon);
  made_.push_back(small_icon);
  SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large_icon));
  SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
}

WindowIcons::~WindowIcons() {
  for (HICON icon : made_) DestroyIcon(icon);
}

void ShowIconsOf(HWND from, HWND window) {
  if (from == nullptr) return;
  for (const WPARAM kind : {ICON_BIG, ICON_SMALL})
    if (const LRESULT icon = SendMessageW(from, WM_GETICON, kind, 0)) SendMessageW(window, WM_SETICON, kind, icon);
}

}  // namespace win32
