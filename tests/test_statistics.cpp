// The generator's output is uniform: chi-square tests of lengths and characters over the real source.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "gen/password.h"
#include "gen/random.h"
#include "tests/password_check.h"

namespace {

// A check fails only when the counts are this unlikely under the rule: with six checks a run,
// fewer than one false failure in 10^8 runs.
constexpr double kFailBelow = 1e-9;

// The upper tail Q(x | df) of the chi-square distribution for a whole number of degrees of
// freedom, in closed form (Abramowitz and Stegun 26.4.4 for odd df, 26.4.5 for even df).
double ChiSquareUpperTail(double x, int df) {
  const double half = x / 2;
  if (df % 2 == 0) {  // e^(-x/2) * sum over r < df/2 of (x/2)^r / r!
    double term = 1, sum = 1;
    for (int r = 1; r < df / 2; ++r) sum += term *= half / r;
    return std::exp(-half) * sum;
  }
  // 2 Q(chi) + 2 Z(chi) * sum over r = 1 .. (df-1)/2 of chi^(2r-1) / (1 * 3 * ... * (2r-1)),
  // with chi = sqrt(x), Q the normal upper tail and Z the normal density.
  const double chi = std::sqrt(x);
  double term = chi, sum = 0;
  for (int r = 1; r <= (df - 1) / 2; ++r) {
    sum += term;
    term *= x / (2 * r + 1);
  }
  const double density = std::exp(-half) / std::sqrt(2 * std::numbers::pi);
  return std::erfc(chi / std::numbers::sqrt2) + 2 * density * sum;
}

// The x at which the upper tail is kFailBelow, by bisection (the tail falls as x grows).
// For the df used here (checked below against values computed once with mpmath's regularised
// incomplete gamma function, 40 digits): df 2: 41.4465, df 7: 55.8748, df 8: 58.3076,
// df 59: 148.9410. (The Wilson-Hilferty approximation gives 48.18, 59.16, 61.34 and 149.83.)
double CriticalValue(int df) {
  double low = 0, high = 1000;
  for (int i = 0; i < 200; ++i) {
    const double mid = (low + high) / 2;
    (ChiSquareUpperTail(mid, df) > kFailBelow ? low : high) = mid;
  }
  return high;
}

// The chance of each result of a draw below n: result k comes from the words
// ceil(k * 2^32 / n) .. ceil((k+1) * 2^32 / n) - 1 of the 2^32 equally likely words. For 3, 8, 9
// and 60 the chances differ by at most one word, 2^-32 = 2.3e-10 (for 60: sixteen results have
// one word more): over the at most 2 million draws of one check that moves an expected count by
// less than a thousandth, far below anything this test can see; the exact chances are used all
// the same.
std::vector<double> DrawChances(int n) {
  const std::uint64_t words = std::uint64_t{1} << 32;
  const auto first_word = [&](std::uint64_t k) { return (k * words + static_cast<std::uint64_t>(n) - 1) / n; };
  std::vector<double> chances;
  for (std::uint64_t k = 0; k < static_cast<std::uint64_t>(n); ++k)
    chances.push_back(static_cast<double>(first_word(k + 1) - first_word(k)) / static_cast<double>(words));
  return chances;
}

struct Verdict {
  double statistic = 0;
  int df = 0;
  double critical = 0;
  std::string counts;
};

// Pearson's statistic of `observed` against the chances, with its degrees of freedom (cells - 1).
Verdict ChiSquare(const std::vector<long long>& observed, const std::vector<double>& chances) {
  long long total = 0;
  for (long long count : observed) total += count;
  Verdict v;
  std::ostringstream counts;
  for (std::size_t i = 0; i < observed.size(); ++i) {
    const double expected = static_cast<double>(total) * chances[i];
    const double diff = static_cast<double>(observed[i]) - expected;
    v.statistic += diff * diff / expected;
    counts << observed[i] << (i + 1 < observed.size() ? " " : "");
  }
  v.df = static_cast<int>(observed.size()) - 1;
  v.critical = CriticalValue(v.df);
  v.counts = counts.str();
  return v;
}

::testing::AssertionResult Uniform(const Verdict& v) {
  if (v.statistic <= v.critical) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "chi-square " << v.statistic << " above " << v.critical << " (df " << v.df
                                       << ", p < " << kFailBelow << "); counts: " << v.counts;
}

struct Item {
  int index, shortest, longest;
};
void PrintTo(const Item& item, std::ostream* out) {
  *out << "item " << item.index << " (" << item.shortest << " to " << item.longest << ")";
}

class PasswordStatistics : public ::testing::TestWithParam<Item> {};

// Per item: the lengths of 300,000 passwords are uniform over the item's range (df 2, 7 and 8)
// and the characters of the first 100,000 of them (0.7 to 2 million, pooled over all positions)
// uniform over the sixty (df 59). Each draw is one call to the OS's source (about 2 us on a
// virtual machine), so the characters are counted over fewer passwords to keep the run short;
// every cell still expects more than 10,000.
TEST_P(PasswordStatistics, LengthsAndCharactersAreUniform) {
  constexpr int kPasswords = 300000;
  constexpr int kPasswordsSpelledOut = 100000;
  const Item item = GetParam();
  const int span = item.longest - item.shortest + 1;
  std::vector<long long> lengths(static_cast<std::size_t>(span)), characters(kPasswordAlphabet.size());
  std::string password;
  for (int i = 0; i < kPasswords; ++i) {
    const int length = PasswordLength(SystemRandomWords(), item.index);
    ASSERT_GE(length, item.shortest);
    ASSERT_LE(length, item.longest);
    ++lengths[static_cast<std::size_t>(length - item.shortest)];
    if (i >= kPasswordsSpelledOut) continue;
    password.clear();
    AppendPasswordCharacters(SystemRandomWords(), password, length);
    ASSERT_EQ(password.size(), static_cast<std::size_t>(length));
    for (char c : password) {
      const std::size_t at = kPasswordAlphabet.find(c);
      ASSERT_NE(at, std::string_view::npos) << int(static_cast<unsigned char>(c));
      ++characters[at];
    }
  }
  EXPECT_TRUE(Uniform(ChiSquare(lengths, DrawChances(span)))) << "lengths of item " << item.index;
  EXPECT_TRUE(Uniform(ChiSquare(characters, DrawChances(static_cast<int>(kPasswordAlphabet.size())))))
      << "characters of item " << item.index;
}

INSTANTIATE_TEST_SUITE_P(Items, PasswordStatistics, ::testing::Values(Item{0, 6, 8}, Item{1, 8, 15}, Item{2, 16, 24}),
                         [](const auto& case_info) { return "Item" + std::to_string(case_info.param.index); });

TEST(ChiSquareBound, CriticalValuesMatchTheTable) {
  struct Row {
    int df;
    double critical;  // mpmath, 40 digits
  };
  for (const Row r : {Row{1, 37.3249}, Row{2, 41.4465}, Row{7, 55.8748}, Row{8, 58.3076}, Row{59, 148.9410}})
    EXPECT_NEAR(CriticalValue(r.df), r.critical, 1e-3) << "df " << r.df;
}

}  // namespace
