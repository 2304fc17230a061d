// The one check of a shown password that every window test makes: its length in a range and
// every character one of the sixty. Written out here, independent of the generator's own table.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

/// The sixty characters a password may hold: lower-case g and h are not among them.
inline constexpr std::string_view kPasswordAlphabet = "abcdefijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

/// The text is a password of a length in [shortest, longest] from the sixty characters. A failure
/// says what is wrong without showing the text.
inline ::testing::AssertionResult IsPassword(const std::string& text, int shortest, int longest) {
  if (static_cast<int>(text.size()) < shortest || static_cast<int>(text.size()) > longest)
    return ::testing::AssertionFailure() << "length " << text.size() << " outside " << shortest << ".." << longest;
  for (char c : text)
    if (kPasswordAlphabet.find(c) == std::string_view::npos)
      return ::testing::AssertionFailure() << "character " << int(static_cast<unsigned char>(c)) << " not allowed";
  return ::testing::AssertionSuccess();
}
