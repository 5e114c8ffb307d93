// Decimal text of real numbers for GBuffer: the fixed-point writer and the reader, on Boost.Spirit's Karma
// real-number generator and Qi real-number parser.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include <boost/spirit/include/karma.hpp>
#include <boost/spirit/include/qi.hpp>

#include "core/text/GBuffer.h"

namespace {

constexpr int32_t kMaxFractionDigits = 16;

// Fixed notation with a per-call precision, without trailing zeros: a zero fraction writes neither the
// point nor any digit.
struct FixedPointPolicy : boost::spirit::karma::real_policies<double> {
  typedef boost::spirit::karma::real_policies<double> Base;
  explicit FixedPointPolicy(unsigned digits) : fDigits(digits) {}
  static int floatfield(double) { return fmtflags::fixed; }
  unsigned precision(double) const { return fDigits; }
  template <typename OutputIterator>
  static bool dot(OutputIterator& sink, double fraction, unsigned precision) {
    return fraction == 0 || Base::dot(sink, fraction, precision);
  }
  template <typename OutputIterator>
  static bool fraction_part(OutputIterator& sink, double fraction, unsigned digits, unsigned precision) {
    return fraction == 0 || Base::fraction_part(sink, fraction, digits, precision);
  }
  unsigned fDigits;
};

std::string FixedPointText(double magnitude, int32_t fractionDigits) {
  std::string text;
  const FixedPointPolicy policy(static_cast<unsigned>(fractionDigits));
  const boost::spirit::karma::real_generator<double, FixedPointPolicy> generator(policy);
  boost::spirit::karma::generate(std::back_inserter(text), generator, magnitude);
  return text;
}

}  // namespace

void GBuffer::SetDouble(double value, int32_t fractionDigits) {
  std::string text = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) {
    text += "nan";
  } else if (std::isinf(value)) {
    text += "inf";
  } else {
    if (fractionDigits < 0 || fractionDigits > kMaxFractionDigits) fractionDigits = kMaxFractionDigits;
    const std::string digits = FixedPointText(std::fabs(value), fractionDigits);
    // A value that rounds to zero carries no sign, and neither does negative zero.
    if (value >= 0 || digits == "0") text.clear();
    text += digits;
  }
  Assign(text.data(), static_cast<int32_t>(text.size()));
}

void GBuffer::SetDouble(double value, const GBuffer& format) {
  char text[1024];
  int length = std::snprintf(text, sizeof text, format.GetCString(), value);
  length = std::clamp(length, 0, static_cast<int>(sizeof text) - 1);
  if (std::find(text, text + length, '.') != text + length) {
    while (length > 0 && text[length - 1] == '0') --length;
    if (length > 0 && text[length - 1] == '.') --length;
  }
  Assign(text, length);
}

double GBuffer::ToDouble() const {
  double value = 0.0;
  const uint8_t* first = fData;
  const uint8_t* last = fData + fSize;
  if (fSize == 0 || !boost::spirit::qi::parse(first, last, boost::spirit::qi::double_, value)) return 0.0;
  return value;
}
