// Text between the component layer and USER32, and its size in the message font.
#include "toolkit/win32/win32_text.h"

#include <algorithm>

#include "toolkit/text_utils.h"
#include "toolkit/win32/win32_process.h"

namespace win32 {

// Text crosses between UTF-8 and UTF-16 in two passes: the first call asks the system for the
// length, the second fills a buffer of exactly that size. Window texts are read into a WideText,
// then either narrowed or measured. All measuring ends in MeasureText, which shares one device
// context through Process().
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

WideText::~WideText() {
  if (!text_.empty()) WipeBytes(text_.data(), text_.size() * sizeof(wchar_t));
}

std::u16string_view WideText::units() const { return {reinterpret_cast<const char16_t*>(text_.data()), text_.size()}; }

void Widen(std::string_view utf8, WideText& out) {
  out.resize(0);
  if (utf8.empty()) return;
  const int length = static_cast<int>(utf8.size());
  // The explicit length keeps a terminating zero out of the count: the two bytes C3 A9 give one
  // unit.
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  if (units <= 0) return;
  out.resize(static_cast<std::size_t>(units));
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, out.data(), units);
}

std::wstring Widen(std::string_view utf8) {
  WideText text;
  Widen(utf8, text);
  return text.str();
}

std::string Narrow(const wchar_t* text, int units) {
  if (units <= 0) return {};
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string result(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, units, result.data(), bytes, nullptr, nullptr);
  return result;
}

void ReadWindowText(HWND hwnd, WideText& out) {
  const int length = GetWindowTextLengthW(hwnd);
  // One unit more for the zero GetWindowTextW writes: "abc" needs 4, and the trim to `copied`
  // leaves 3. The reported length may exceed the real one, so only `copied` is trusted.
  out.resize(static_cast<std::size_t>(std::max(length, 0)) + 1);
  const int copied = GetWindowTextW(hwnd, out.data(), static_cast<int>(out.size()));
  out.resize(static_cast<std::size_t>(std::max(copied, 0)));
}

std::string WindowTextUtf8(HWND hwnd) {
  WideText text;
  ReadWindowText(hwnd, text);
  return Narrow(text.c_str(), static_cast<int>(text.size()));
}

SIZE MeasureText(const wchar_t* text, int length) {
  SIZE size{0, 0};
  // One memory DC with the font selected, made on first use and kept for the process's life (the
  // widget set frees it): a window DC for each measurement costs the window server a round trip.
  HDC& dc = Process().measure_dc;
  // The font is selected only here, so Process().font must be set before the first measurement; a
  // later change is not picked up.
  if (dc == nullptr) {
    dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return size;
    SelectObject(dc,
                 Process().font != nullptr ? static_cast<HGDIOBJ>(Process().font) : GetStockObject(DEFAULT_GUI_FONT));
  }
  if (length > 0) {
    GetTextExtentPoint32W(dc, text, length, &size);
  } else {
    // An empty text has no extent to take a height from, so a sample supplies it and the width
    // goes back to 0.
    GetTextExtentPoint32W(dc, L"Wg", 2, &size);
    size.cx = 0;
  }
  return size;
}

int FontHeight() { return static_cast<int>(MeasureText(L"", 0).cy); }

TSize TextSizeOf(const WideText& text) {
  const SIZE size = MeasureText(text.c_str(), static_cast<int>(text.str().size()));
  return {static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

TSize WindowTextSize(HWND hwnd) {
  WideText text;
  ReadWindowText(hwnd, text);
  return TextSizeOf(text);
}

void SetWindowTextUtf8(HWND hwnd, const std::string& utf8) {
  WideText text;
  Widen(utf8, text);
  SetWindowTextW(hwnd, text.c_str());
}

TSize KeptTextSize(HWND hwnd, TSize& kept) {
  // Height 0 means not yet measured, so a failed measurement is tried again at the next call.
  // Whoever changes the window's text must empty `kept`, or the old size is returned.
  if (kept.Height == 0) kept = WindowTextSize(hwnd);
  return kept;
}

}  // namespace win32
