// Number-to-text forms used by labels and analytics values. Culture-free:
// '.' is the decimal point, ',' the thousands separator, '-' the sign.
#pragma once

#include <concepts>
#include <string>

namespace up {

// Shortest text that reads back as the same float, in general form:
//   1.5 -> "1.5", 20 -> "20", 0.25 -> "0.25", 1/3 -> "0.33333334".
// Plain digits while the decimal exponent lies in -4..8 (0.0001 up to below 1e9);
// outside that a scientific form with a signed two-digit-minimum exponent:
//   0.00001 -> "1E-05", 1e9 -> "1E+09", 1.5e-7 -> "1.5E-07", FLT_MAX -> "3.4028235E+38".
// -0 prints as "0"; non-finite values print "NaN", "Infinity", "-Infinity".
std::string FloatToText(float v);

// Fixed forms with `decimals` digits after the point ("F0", "F1", ...).
// Rounding: the value is first written with 7 significant digits (float) or
// 15 (double) - which strips the binary representation error - and that decimal
// is rounded half away from zero. So 0.25 -> "0.3", 2.5 -> "3", -2.5 -> "-3",
// 0.05f -> "0.1", and 1.05f -> "1.1" although the float holds 1.04999995.
// Pass floats as floats: double(1.05f) keeps the error at 15 digits and gives "1.0".
// A result that rounds to zero has no sign ("-0.04" -> "0.0"). decimals is 0..9.
std::string FormatFixed(float v, int decimals);
std::string FormatFixed(double v, int decimals);

inline std::string FormatF0(float v) { return FormatFixed(v, 0); }
inline std::string FormatF0(double v) { return FormatFixed(v, 0); }
inline std::string FormatF1(float v) { return FormatFixed(v, 1); }
inline std::string FormatF1(double v) { return FormatFixed(v, 1); }
template <std::integral T>
std::string FormatF0(T v) { return std::to_string(v); }
template <std::integral T>
std::string FormatF1(T v) { return std::to_string(v) + ".0"; }

// Whole number with thousands separators ("N0"): 1234567 -> "1,234,567";
// fractional input rounds as FormatFixed does (1234.5 -> "1,235").
std::string FormatN0(float v);
std::string FormatN0(double v);
std::string FormatN0(long long v);
template <std::integral T>
std::string FormatN0(T v) { return FormatN0(static_cast<long long>(v)); }

}  // namespace up
