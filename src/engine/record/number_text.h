#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace Function {

// The number rules of the photo record: how EXIF numbers are printed and how a
// printable text is parsed back into a number.

// A number parsed from a printable text: an integer (any size, kept as its
// normalised decimal text) or a real quotient (a double).
struct ParsedNumber {
    bool is_integer = false;
    QString integer; // when is_integer: optional "-", digits, no leading zeros ("0" for zero)
    double quotient = 0.0; // when !is_integer

    // Whether the value is 1 or more.
    bool at_least_one() const;
    bool operator==(const ParsedNumber&) const = default;
};

// Parses exactly "-?[0-9]+" (an integer) or "-?[0-9]+/[0-9]+" (a ratio,
// numerator divided by denominator, correctly rounded to a double, even
// when whole). ASCII digits only, no white space. Returns nullopt for any
// other text, for a zero denominator, and for a quotient too large for a
// double.
std::optional<ParsedNumber> parse_number(QStringView text);

// Number text of a double: the shortest decimal text that reads back as the
// same double; plain notation for 1e-4 <= |x| < 1e16 with ".0" on whole
// values, otherwise exponent form with a signed exponent of at least two
// digits (1e-05, 1.5e+16). Also "0.0", "-0.0", "inf", "-inf", "nan".
QString number_text(double value);

// Number text of a parsed number: the integer's digits, or number_text of
// the quotient.
QString number_text(const ParsedNumber& number);

// Printable text of a rational: the fraction in lowest terms with the sign
// on the numerator ("1/200", "-1/3"), the numerator alone when the reduced
// denominator is 1 ("8", "0", "-1"). A zero denominator is kept unreduced
// ("5/0", "0/0") so that parsing it fails.
QString fraction_text(std::int64_t numerator, std::int64_t denominator);

} // namespace Function
