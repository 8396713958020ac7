/*
 * Tests FORMATA_CAMPO, which turns a Windows-1252 value into the text of a field according to a
 * one-letter code: 'V' for money, 'I' for integers, 'S' for text and 'D' for dates, lower case
 * giving the same results as upper. One parameterised test checks both forms of the call: the one
 * that returns the text and the one that writes it into a caller's buffer. A second parameterised
 * test feeds values each code must refuse. For those, it checks that FormatError is thrown, that
 * the buffer is left untouched, and that the message names both the value and the kind of problem.
 */
#include <gtest/gtest.h>

#include "sicap/FieldFormatter.h"
#include "sicap/Windows1252.h"
#include "tests/TestText.h"

namespace kumba {
namespace {

using test::cp1252;

// One accepted value with the code, the width and the Windows-1252 text expected back.
struct FormatCase {
    char code;
    const char* value;  // UTF-8; the formatter gets it as Windows-1252
    int width;
    const char* expected;
};

// GoogleTest prints a failing parameter with this, so a failure shows the code, value and width
// instead of raw struct bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.code << " \"" << c.value << "\" width " << c.width;
}

class FormataCampo : public testing::TestWithParam<FormatCase> {};

TEST_P(FormataCampo, Formats) {
    const FormatCase& c = GetParam();
    // Both sides go through cp1252, so accented expectations are compared as Windows-1252 bytes,
    // not UTF-8.
    EXPECT_EQ(FORMATA_CAMPO(c.code, cp1252(c.value), c.width), cp1252(c.expected));
    // Into a buffer that held a longer and a shorter value before.
    for (const QByteArray& before : {QByteArray(300, '#'), QByteArray("#")}) {
        // A 300-byte buffer catches leftovers past the new text, and a 1-byte one makes sure the
        // buffer grows, so the buffer overload must replace the whole content.
        QByteArray buffer = before;
        FORMATA_CAMPO(c.code, cp1252(c.value), c.width, buffer);
        EXPECT_EQ(buffer, cp1252(c.expected));
    }
}

// For 'V' the width sets the number of decimals: 1 gives one decimal, and widths of 2 and 15 both
// give two. Width 0 leaves "2,25" as "2.25". A single separator, comma or dot, is the decimal
// point, and dots are thousands only when a comma follows. Tie trace for "1.00015" at width 1: to
// four decimals 1.0001|5 goes to the even 1.0002, then to one decimal 1.0.
INSTANTIATE_TEST_SUITE_P(
    Money, FormataCampo,
    testing::Values(
        // empty: "0.00" whatever the width
        FormatCase{'V', "", 1, "0.00"}, FormatCase{'V', "", 2, "0.00"},
        FormatCase{'V', "", 15, "0.00"}, FormatCase{'V', "  ", 15, "0.00"},
        // comma, dot, and the Brazilian form with thousands
        FormatCase{'V', "1234,5", 15, "1234.50"}, FormatCase{'V', "-12,345", 2, "-12.35"},
        FormatCase{'V', "10", 2, "10.00"}, FormatCase{'V', "2,5", 1, "2.5"},
        FormatCase{'V', "1234567,891", 15, "1234567.89"},
        FormatCase{'V', "1234567.891", 15, "1234567.89"},
        FormatCase{'V', "1.234,56", 15, "1234.56"},
        FormatCase{'V', "12.345.678,9", 15, "12345678.90"},
        FormatCase{'V', "1.234", 2, "1.23"},  // a single dot is the decimal point
        FormatCase{'V', " +3 ", 2, "3.00"}, FormatCase{'V', ",5", 2, "0.50"},
        FormatCase{'V', "7.", 2, "7.00"},
        // halves: to four decimals to the even neighbour, then away from zero
        FormatCase{'V', "0.125", 2, "0.13"}, FormatCase{'V', "-0.125", 2, "-0.13"},
        FormatCase{'V', "0,135", 15, "0.14"}, FormatCase{'V', "99.995", 2, "100.00"},
        FormatCase{'V', "-99.995", 2, "-100.00"}, FormatCase{'V', "0.12345", 2, "0.12"},
        FormatCase{'V', "0.00495", 2, "0.01"},  // 0.0049|5 -> 0.0050 -> 0.01
        FormatCase{'V', "0.00485", 2, "0.00"},  // 0.0048|5 -> 0.0048 -> 0.00
        FormatCase{'V', "0.0049501", 2, "0.01"}, FormatCase{'V', "0.99999", 2, "1.00"},
        FormatCase{'V', "1.00005", 2, "1.00"}, FormatCase{'V', "1.00015", 1, "1.0"},
        FormatCase{'V', "0.05", 1, "0.1"}, FormatCase{'V', "0.04", 1, "0.0"},
        FormatCase{'V', "-0.05", 1, "-0.1"}, FormatCase{'V', "-2,25", 1, "-2.3"},
        FormatCase{'V', "2,25", 0, "2.25"},
        // no negative zero
        FormatCase{'V', "-0.001", 2, "0.00"}, FormatCase{'V', "-0", 2, "0.00"},
        FormatCase{'V', "0", 2, "0.00"},
        // exact beyond what a double holds; exponent forms from doubles
        FormatCase{'V', "123456789012345.67", 15, "123456789012345.67"},
        FormatCase{'V', "98765432109876543210.125", 2, "98765432109876543210.13"},
        FormatCase{'V', "12345678901234567890123456789012.34565", 2,
                   "12345678901234567890123456789012.35"},
        FormatCase{'V', "000123,40", 2, "123.40"}, FormatCase{'V', "0,000", 2, "0.00"},
        FormatCase{'V', "0.0000000000000000000000000000000000000000000051", 2, "0.00"},
        FormatCase{'V', "1.5e+20", 2, "150000000000000000000.00"},
        FormatCase{'V', "1E-3", 2, "0.00"}, FormatCase{'V', "5e-3", 2, "0.01"},
        FormatCase{'V', "-1.2345e2", 2, "-123.45"}, FormatCase{'v', "3,1", 2, "3.10"}));

// For 'I' only the digits are kept. A sign is dropped, so "-5" gives "05", and no digits gives
// "0". With eleven or more digits the leading zeros stay and the text is padded or cut from the
// right. With ten or fewer it is read as a number, so "0012345678" at width 8 loses its zeros and
// becomes "12345678".
INSTANTIATE_TEST_SUITE_P(
    Integer, FormataCampo,
    testing::Values(
        FormatCase{'I', "", 4, "0"}, FormatCase{'I', "abc", 3, "0"},
        FormatCase{'I', "12.345.678/0001-95", 14, "12345678000195"},
        FormatCase{'I', "00.345.678/0001-95", 14, "00345678000195"},  // eleven or more: zeros kept
        FormatCase{'I', "00123456789", 11, "00123456789"},
        FormatCase{'I', "00123456789", 14, "00000123456789"},
        FormatCase{'I', "00123456789", 9, "001234567"},   // kept, then cut from the right
        FormatCase{'I', "0012345678", 10, "0012345678"},  // ten: read as a number, then padded
        FormatCase{'I', "0012345678", 8, "12345678"}, FormatCase{'I', "07", 1, "7"},
        FormatCase{'I', "5", 2, "05"}, FormatCase{'I', "1234", 2, "12"},
        FormatCase{'I', "000", 1, "0"}, FormatCase{'I', "000", 3, "000"},
        FormatCase{'I', "-5", 2, "05"}, FormatCase{'I', "9999999999", 10, "9999999999"},
        FormatCase{'i', "2016", 4, "2016"}));

// For 'S' accents lose their marks, "&" becomes "E" and "<" ">" become spaces, with one byte out
// for each byte in. The result is then cut to the width, so width 0 gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Text, FormataCampo,
    testing::Values(FormatCase{'S', "Ação & Cia <Ltda>", 100, "Acao E Cia  Ltda "},
                    FormatCase{'S', "abcdef", 3, "abc"}, FormatCase{'S', "", 5, ""},
                    FormatCase{'S', "São Paulo", 3, "Sao"}, FormatCase{'S', "abc", 0, ""},
                    FormatCase{'S', "Nº 1, “A”", 20, "No 1  “A”"},  // quotes outside the table stay
                    FormatCase{'s', "É", 1, "E"}));

// For 'D' a day/month/year date with an optional time becomes year-month-day. A one-digit day or
// month and surrounding spaces are accepted, and the width cuts the result, so width 4 keeps only
// the year.
INSTANTIATE_TEST_SUITE_P(
    Date, FormataCampo,
    testing::Values(FormatCase{'D', "", 10, ""}, FormatCase{'D', "31/12/2016", 10, "2016-12-31"},
                    FormatCase{'D', "01/02/2017 10:20:30", 10, "2017-02-01"},
                    FormatCase{'D', "01/02/2017 10:20", 10, "2017-02-01"},
                    FormatCase{'D', "01/02/2017  9:05:00.120", 10, "2017-02-01"},
                    FormatCase{'D', "1/2/2017", 10, "2017-02-01"},
                    FormatCase{'D', "29/02/2016", 10, "2016-02-29"},
                    FormatCase{'D', " 05/06/2015 ", 10, "2015-06-05"},
                    FormatCase{'D', "31/12/2016", 4, "2016"},
                    FormatCase{'d', "31/12/2016", 10, "2016-12-31"}));

// One refused value and a word the error message must contain.
struct BadCase {
    char code;
    const char* value;
    const char* mentions;  // part of the message
};

class FormataCampoRejects : public testing::TestWithParam<BadCase> {};

TEST_P(FormataCampoRejects, WithAMessageNamingTheValue) {
    const BadCase& c = GetParam();
    // A known content, to prove a throwing call leaves the buffer as it was.
    QByteArray buffer = "kept";
    EXPECT_THROW(FORMATA_CAMPO(c.code, cp1252(c.value), 10, buffer), FormatError);
    EXPECT_EQ(buffer, "kept");  // a refused value changes nothing
    try {
        FORMATA_CAMPO(c.code, cp1252(c.value), 10);
        FAIL() << "accepted " << c.value;
    } catch (const FormatError& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.value))) << e.what();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.mentions))) << e.what();
    }
}

// Money is refused when the separators mix or repeat against the rules, or when the value is not a
// number at all. It is also refused past a size limit, whether by exponent or by digit count.
// Dates are refused for impossible days, two-digit years, the year-first form, bad times or
// trailing text. The unknown code 'X' is refused with its letter in the message.
INSTANTIATE_TEST_SUITE_P(
    Values, FormataCampoRejects,
    testing::Values(BadCase{'V', "abc", "número"}, BadCase{'V', "1,234.56", "número"},
                    BadCase{'V', "1.2.3", "número"}, BadCase{'V', "1,2,3", "número"},
                    BadCase{'V', "1.23,4", "número"}, BadCase{'V', "1234.567,8", "número"},
                    BadCase{'V', "12a", "número"}, BadCase{'V', "1e", "número"},
                    BadCase{'V', "--1", "número"}, BadCase{'V', ".", "número"},
                    BadCase{'V', "nan", "número"}, BadCase{'V', "R$ 10", "número"},
                    BadCase{'V', "1e9999", "limite"}, BadCase{'V', "1e40", "limite"},
                    BadCase{'D', "29/02/2017", "data"}, BadCase{'D', "2016-12-31", "data"},
                    BadCase{'D', "31/12/16", "data"}, BadCase{'D', "32/01/2016", "data"},
                    BadCase{'D', "abc", "data"}, BadCase{'D', "31/12/2016x", "data"},
                    BadCase{'D', "31/12/2016 25:00:00", "data"},
                    BadCase{'D', "31/12/2016 10:2", "data"}, BadCase{'D', "00/12/2016", "data"},
                    BadCase{'D', "31/13/2016", "data"}, BadCase{'D', "31/04/2016", "data"},
                    BadCase{'V', "123456789012345678901234567890123.4567", "limite"},
                    BadCase{'D', "São João", "data"}, BadCase{'X', "1", "X"}));

}  // namespace
}  // namespace kumba
