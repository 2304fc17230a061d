// The program icon file (built from the drawings in app/icon/) as pieces for the resource list.
#pragma once

#include <span>
#include <string_view>

/// The bytes of kvirlind.ico in order; joined, they are the icon file.
std::span<const std::string_view> MainIconPieces();
