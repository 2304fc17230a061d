// Rectangles and sizes in device pixels, shared by the layout rules, the controls and the
// widget sets.
#pragma once

struct TRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int Bottom() const { return Top + Height; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

struct TSize {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};
