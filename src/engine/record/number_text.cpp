/*
 * Parses the photo record's number texts and prints numbers back. parse_number keeps an integer
 * exactly, as normalised digit text, and turns a digit ratio into a correctly rounded double
 * through divide. divide uses one double division for short operands and, for long ones,
 * BigUnsigned long division with explicit rounding to nearest, ties to even. number_text prints
 * doubles from std::to_chars's shortest round-trip digits, and fraction_text reduces a 64-bit
 * rational by its gcd.
 */
#include "engine/record/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace Function {

namespace {

// A small unsigned big integer (little-endian 32-bit words), enough for a
// correctly rounded quotient of two arbitrarily long digit strings.
class BigUnsigned {
public:
    // Multiplies by 10 and adds each digit, carrying into a new top word when needed; callers pass
    // only ASCII digits. Leading zeros leave words_ empty, so the top word is never zero, which
    // compare and bit_length rely on.
    static BigUnsigned from_digits(QStringView digits)
    {
        BigUnsigned b;
        for (QChar c : digits) {
            std::uint64_t carry = static_cast<std::uint64_t>(c.unicode() - u'0');
            for (std::uint32_t& w : b.words_) {
                const std::uint64_t v = static_cast<std::uint64_t>(w) * 10u + carry;
                w = static_cast<std::uint32_t>(v);
                carry = v >> 32;
            }
            if (carry)
                b.words_.push_back(static_cast<std::uint32_t>(carry));
        }
        return b;
    }

    bool is_zero() const { return words_.empty(); }

    // Example: words {0, 1}, that is 2^32, give 32 + 1 = 33 bits.
    int bit_length() const
    {
        if (words_.empty())
            return 0;
        int n = static_cast<int>(words_.size() - 1) * 32;
        for (std::uint32_t top = words_.back(); top; top >>= 1)
            ++n;
        return n;
    }

    BigUnsigned shifted_left(int bits) const
    {
        BigUnsigned r;
        if (words_.empty())
            return r;
        // A zero part is handled separately because shifting a 32-bit word by 32 is undefined.
        // Example: a shift by 40 prepends one zero word and shifts each word by 8, carrying its
        // top 8 bits into the next word.
        const int whole = bits / 32, part = bits % 32;
        r.words_.assign(static_cast<std::size_t>(whole), 0u);
        std::uint32_t carry = 0;
        for (std::uint32_t w : words_) {
            r.words_.push_back(part ? (w << part) | carry : w);
            carry = part ? w >> (32 - part) : 0;
        }
        if (carry)
            r.words_.push_back(carry);
        return r;
    }

    friend int compare(const BigUnsigned& a, const BigUnsigned& b)
    {
        // Word counts decide first, which holds only because neither operand keeps zero top words.
        if (a.words_.size() != b.words_.size())
            return a.words_.size() < b.words_.size() ? -1 : 1;
        for (std::size_t i = a.words_.size(); i-- > 0;)
            if (a.words_[i] != b.words_[i])
                return a.words_[i] < b.words_[i] ? -1 : 1;
        return 0;
    }

    // *this -= b, with *this >= b.
    void subtract(const BigUnsigned& b)
    {
        // The borrow runs through every word of *this; trailing zero words are then trimmed to
        // keep the no-zero-top-word rule.
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < words_.size(); ++i) {
            std::int64_t v = static_cast<std::int64_t>(words_[i]) - borrow
                - (i < b.words_.size() ? static_cast<std::int64_t>(b.words_[i]) : 0);
            borrow = v < 0 ? 1 : 0;
            if (v < 0)
                v += (std::int64_t{1} << 32);
            words_[i] = static_cast<std::uint32_t>(v);
        }
        while (!words_.empty() && words_.back() == 0)
            words_.pop_back();
    }

private:
    std::vector<std::uint32_t> words_;
};

// Correctly rounded (to nearest, ties to even) n / d for n, d > 0, as
// Python's true division of integers. nullopt when the quotient is too
// large for a double.
std::optional<double> divide(QStringView n_digits, QStringView d_digits)
{
    // Below 10^15 < 2^53 both convert exactly, and one IEEE division rounds once.
    if (n_digits.size() <= 15 && d_digits.size() <= 15) {
        // Fifteen digits stay below 10^15, within long long and exact as doubles.
        const double n = static_cast<double>(std::stoll(n_digits.toString().toStdString()));
        const double d = static_cast<double>(std::stoll(d_digits.toString().toStdString()));
        return n / d;
    }
    const BigUnsigned n = BigUnsigned::from_digits(n_digits);
    const BigUnsigned d = BigUnsigned::from_digits(d_digits);
    // Scale by 2^s so that the integer quotient q lies in [2^54, 2^56).
    const int s = 55 - (n.bit_length() - d.bit_length());
    BigUnsigned rem = s >= 0 ? n.shifted_left(s) : n;
    const BigUnsigned den = s >= 0 ? d : d.shifted_left(-s);
    std::uint64_t q = 0;
    // Restoring long division, one quotient bit at a time from bit 56 down, so q always fits in 64
    // bits.
    for (int i = 56; i >= 0; --i) {
        const BigUnsigned t = den.shifted_left(i);
        if (compare(t, rem) <= 0) {
            rem.subtract(t);
            q |= std::uint64_t{1} << i;
        }
    }
    // A nonzero remainder means the true value lies above q, which breaks exact ties in the
    // rounding below.
    const bool sticky = !rem.is_zero();
    int length = 0;
    for (std::uint64_t v = q; v; v >>= 1)
        ++length;
    const int exponent = length - 1 - s; // value in [2^exponent, 2^(exponent+1))
    if (exponent > 1023)
        return std::nullopt;
    // Normal doubles keep 53 significant bits; below 2^-1022 the count falls with the exponent,
    // reaching 1 at 2^-1074 and 0 just below it.
    int precision = 53;
    if (exponent < -1022)
        precision = exponent + 1075; // subnormal: fewer significant bits
    if (precision < 0)
        return 0.0; // below half the smallest subnormal
    const int drop = length - precision; // 2 .. length
    std::uint64_t mantissa = drop >= 64 ? 0 : q >> drop;
    const std::uint64_t low = q & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    // A low part above half rounds up; exactly half rounds up only when the remainder was nonzero
    // or the kept mantissa is odd. A carry up to 2^53 is still exact for ldexp.
    if (low > half || (low == half && (sticky || (mantissa & 1u))))
        ++mantissa;
    // Multiplying by 2^(drop - s) restores both the dropped bits and the initial scaling; a value
    // that rounds up past the largest double becomes infinity here and gives nullopt.
    const double result = std::ldexp(static_cast<double>(mantissa), drop - s);
    if (std::isinf(result))
        return std::nullopt;
    return result;
}

bool all_ascii_digits(QStringView t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QStringView strip_leading_zeros(QStringView digits)
{
    qsizetype i = 0;
    // Keeps the last digit, so "000" becomes "0" rather than empty.
    while (i + 1 < digits.size() && digits[i] == u'0')
        ++i;
    return digits.mid(i);
}

std::uint64_t gcd64(std::uint64_t a, std::uint64_t b)
{
    while (b) {
        const std::uint64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

} // namespace

bool ParsedNumber::at_least_one() const
{
    // The integer text is normalised, so zero is exactly "0" and never "-0"; any other text
    // without "-" is 1 or more.
    if (is_integer)
        return !integer.startsWith(u'-') && integer != u"0";
    return quotient >= 1.0;
}

std::optional<ParsedNumber> parse_number(QStringView text)
{
    // Only one leading "-" is accepted; "--1" and a lone "-" fail the digit check.
    const bool negative = text.startsWith(u'-');
    const QStringView body = negative ? text.mid(1) : text;
    // A second "/" lands in the denominator and fails the digit check.
    const qsizetype slash = body.indexOf(u'/');
    ParsedNumber result;
    if (slash < 0) {
        if (!all_ascii_digits(body))
            return std::nullopt;
        const QStringView digits = strip_leading_zeros(body);
        result.is_integer = true;
        // "-000" becomes "0", losing its sign, and "007" becomes "7".
        result.integer = (negative && digits != u"0" ? QStringLiteral("-") : QString())
            + digits.toString();
        return result;
    }
    const QStringView num = body.left(slash);
    const QStringView den = body.mid(slash + 1);
    if (!all_ascii_digits(num) || !all_ascii_digits(den))
        return std::nullopt;
    const QStringView n = strip_leading_zeros(num);
    const QStringView d = strip_leading_zeros(den);
    if (d == u"0")
        return std::nullopt;
    result.is_integer = false;
    // A zero numerator skips divide, which needs n > 0; the sign is dropped, so "-0/5" gives +0.0.
    if (n == u"0") {
        result.quotient = 0.0; // an integer zero divided gives +0.0, as in Python
        return result;
    }
    const std::optional<double> q = divide(n, d);
    if (!q)
        return std::nullopt;
    result.quotient = negative ? -*q : *q;
    return result;
}

QString number_text(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    if (value == 0.0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits, in scientific form: [-]d[.ddd]e(+|-)xx
    char buf[64];
    // Without a precision, scientific to_chars gives the shortest digits that read back as the
    // same double, e.g. 1234.5 as "1.2345e+03".
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string sci(buf, res.ptr);
    const bool negative = sci[0] == '-';
    const std::size_t e_pos = sci.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e_pos; ++i)
        if (sci[i] != '.')
            digits += sci[i];
    const int exponent = std::atoi(sci.c_str() + e_pos + 1);

    std::string out = negative ? "-" : "";
    // Examples: "1.2345e+03" gives digits "12345" and exponent 3, so "1234" + "." + "5"; "1e+02"
    // pads to "100" and adds ".0"; "1.2e-04" becomes "0.00012".
    if (exponent >= -4 && exponent < 16) {
        if (exponent >= 0) {
            std::string int_part = digits.substr(0, std::min<std::size_t>(digits.size(), exponent + 1));
            int_part.append(static_cast<std::size_t>(exponent + 1) - int_part.size(), '0');
            std::string frac = digits.size() > static_cast<std::size_t>(exponent + 1)
                ? digits.substr(static_cast<std::size_t>(exponent + 1))
                : "0";
            out += int_part + "." + frac;
        } else {
            out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        }
    } else {
        out += digits.substr(0, 1);
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        const int mag = exponent < 0 ? -exponent : exponent;
        out += exponent < 0 ? "e-" : "e+";
        if (mag < 10)
            out += '0';
        out += std::to_string(mag);
    }
    return QString::fromLatin1(out);
}

QString number_text(const ParsedNumber& number)
{
    return number.is_integer ? number.integer : number_text(number.quotient);
}

QString fraction_text(std::int64_t numerator, std::int64_t denominator)
{
    if (denominator == 0)
        return QString::number(numerator) + QStringLiteral("/0");
    // Work on magnitudes in unsigned 64-bit so INT64_MIN cannot overflow.
    const bool negative = (numerator < 0) != (denominator < 0) && numerator != 0;
    const std::uint64_t n = numerator < 0 ? 0 - static_cast<std::uint64_t>(numerator)
                                          : static_cast<std::uint64_t>(numerator);
    const std::uint64_t d = denominator < 0 ? 0 - static_cast<std::uint64_t>(denominator)
                                            : static_cast<std::uint64_t>(denominator);
    // With n zero the gcd is d, so the result reduces to 0/1 and prints "0". Examples: (-2, 6)
    // gives n 2, d 6, gcd 2, so "-1/3"; (10, 5) gives "2".
    const std::uint64_t g = n == 0 ? d : gcd64(n, d);
    const std::uint64_t rn = n / g, rd = d / g;
    QString text = (negative ? QStringLiteral("-") : QString()) + QString::number(rn);
    if (rd != 1)
        text += u'/' + QString::number(rd);
    return text;
}

} // namespace Function
