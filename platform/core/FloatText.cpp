#include "platform/core/FloatText.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace up {

namespace {

// A finite value as sign, significant digits and scale: value = 0.d1d2d3... * 10^scale.
// `digits` has no leading or trailing zeros; it is empty for zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    // Position of the decimal point relative to the first digit: 1234.5 is "12345" with scale 4,
    // 0.00123 is "123" with scale -2.
    int scale = 0;
};

// Parses std::to_chars' scientific output ("-1.2345e+07") into a Decimal.
Decimal FromScientific(const char* first, const char* last) {
    Decimal d;
    const char* p = first;
    if (p < last && *p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p < last && *p != 'e'; ++p)
        if (*p != '.') d.digits.push_back(*p);
    int exponent = 0;
    if (p < last) std::from_chars(p + 1 + (p[1] == '+'), last, exponent);
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    std::size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        d.digits.clear();
        return d;
    }
    d.digits.erase(0, lead);
    d.scale = exponent + 1 - int(lead);
    return d;
}

#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
template <typename T>
Decimal ToDecimal(T v, int significantDigits) {
    char buf[64];
    std::to_chars_result r = significantDigits > 0
                                 ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific,
                                                 significantDigits - 1)
                                 : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    return FromScientific(buf, r.ptr);
}
#else
// Standard libraries without floating-point to_chars (libc++ before 17, the web
// build's): printf's correctly rounded "%.*e" gives the same digits. The shortest
// form is the first precision whose text reads back as the same value; that text
// is then the nearest of the shortest, as to_chars picks it.
template <typename T>
Decimal ToDecimal(T v, int significantDigits) {
    char buf[64];
    int n = 0;
    if (significantDigits > 0) {
        n = std::snprintf(buf, sizeof buf, "%.*e", significantDigits - 1, double(v));
    } else {
        constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
        for (int digits = 1; digits <= kMaxDigits; ++digits) {
            n = std::snprintf(buf, sizeof buf, "%.*e", digits - 1, double(v));
            T back = sizeof(T) == sizeof(float) ? T(std::strtof(buf, nullptr)) : T(std::strtod(buf, nullptr));
            if (back == v) break;
        }
    }
    return FromScientific(buf, buf + n);
}
#endif

const char* NonFinite(double v) {
    if (std::isnan(v)) return "NaN";
    return v > 0 ? "Infinity" : "-Infinity";
}

// Rounds d half away from zero to `decimals` places and writes it in fixed form.
std::string WriteFixed(Decimal d, int decimals, bool group) {
    int keep = d.scale + decimals;  // digits that survive the rounding
    if (keep < 0) {
        d.digits.clear();
    } else if (keep < int(d.digits.size())) {
        bool up = d.digits[std::size_t(keep)] >= '5';
        d.digits.resize(std::size_t(keep));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && d.digits[std::size_t(i)] == '9') d.digits[std::size_t(i--)] = '0';
            if (i < 0) {
                d.digits.insert(d.digits.begin(), '1');
                ++d.scale;
            } else {
                ++d.digits[std::size_t(i)];
            }
        }
    }
    auto digitAt = [&](int k) { return k >= 0 && k < int(d.digits.size()) ? d.digits[std::size_t(k)] : '0'; };

    std::string intPart;
    for (int k = 0; k < d.scale; ++k) intPart.push_back(digitAt(k));
    if (intPart.empty()) intPart.push_back('0');
    if (group)
        for (int pos = int(intPart.size()) - 3; pos > 0; pos -= 3) intPart.insert(std::size_t(pos), 1, ',');

    std::string out;
    bool zero = d.digits.find_first_not_of('0') == std::string::npos;
    if (d.negative && !zero) out.push_back('-');
    out += intPart;
    if (decimals > 0) {
        out.push_back('.');
        for (int j = 0; j < decimals; ++j) out.push_back(digitAt(d.scale + j));
    }
    return out;
}

template <typename T>
std::string FixedOf(T v, int decimals, int significantDigits, bool group) {
    UPSHIFT_ASSERT(decimals >= 0 && decimals <= 9, "decimals out of range");
    if (!std::isfinite(v)) return NonFinite(double(v));
    return WriteFixed(ToDecimal(v, significantDigits), decimals, group);
}

constexpr int kFloatDigits = 7;    // significant digits a float is written with before fixed rounding
constexpr int kDoubleDigits = 15;  // the same for a double
constexpr int kGeneralDigits = 9;  // general form stays plain up to this many integer digits

}  // namespace

std::string FloatToText(float v) {
    if (!std::isfinite(v)) return NonFinite(double(v));
    Decimal d = ToDecimal(v, 0);  // shortest round-trip digits
    if (d.digits.empty()) return "0";
    std::string out = d.negative ? "-" : "";
    int count = int(d.digits.size());
    int maxPlain = std::max(count, kGeneralDigits);
    if (d.scale > maxPlain || d.scale < -3) {
        out.push_back(d.digits[0]);
        if (count > 1) {
            out.push_back('.');
            out.append(d.digits, 1);
        }
        int exponent = d.scale - 1;
        out += exponent < 0 ? "E-" : "E+";
        int mag = std::abs(exponent);
        if (mag < 10) out.push_back('0');
        out += std::to_string(mag);
    } else if (d.scale <= 0) {
        out += "0." + std::string(std::size_t(-d.scale), '0') + d.digits;
    } else if (d.scale >= count) {
        out += d.digits + std::string(std::size_t(d.scale - count), '0');
    } else {
        out += d.digits.substr(0, std::size_t(d.scale)) + "." + d.digits.substr(std::size_t(d.scale));
    }
    return out;
}

std::string FormatFixed(float v, int decimals) { return FixedOf(v, decimals, kFloatDigits, false); }
std::string FormatFixed(double v, int decimals) { return FixedOf(v, decimals, kDoubleDigits, false); }

std::string FormatN0(float v) { return FixedOf(v, 0, kFloatDigits, true); }
std::string FormatN0(double v) { return FixedOf(v, 0, kDoubleDigits, true); }
std::string FormatN0(long long v) {
    // Dropping the sign from the text avoids negating the lowest long long, which would overflow.
    std::string digits = std::to_string(v);
    bool negative = v < 0;
    if (negative) digits.erase(0, 1);
    for (int pos = int(digits.size()) - 3; pos > 0; pos -= 3) digits.insert(std::size_t(pos), 1, ',');
    return negative ? "-" + digits : digits;
}

}  // namespace up
