/*
 * Turns a FieldValue into text, numbers, dates and times. Text is produced byte by byte: dates as
 * dd/mm/yyyy, timestamps as dd/mm/yyyy hh:mm:ss, decimals with exactly their scale, and doubles in
 * the shortest plain form that reads back exactly. In the other direction, text is read leniently:
 * a comma or a point as the decimal mark, several date and time layouts, and a fallback to
 * floating-point reading. Decimal keeps an exact integer count of units with a scale, and
 * conversions to integers round halves away from zero.
 */
#include "app/FieldValue.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// kPow10[i] is ten to the power i for i from 0 to 18. Ten to the 18th is the largest power of ten
// an int64 holds, and decimalToInt() keeps its index within this range.
constexpr std::int64_t kPow10[] = {1,
                                   10,
                                   100,
                                   1000,
                                   10000,
                                   100000,
                                   1000000,
                                   10000000,
                                   100000000,
                                   1000000000,
                                   10000000000,
                                   100000000000,
                                   1000000000000,
                                   10000000000000,
                                   100000000000000,
                                   1000000000000000,
                                   10000000000000000,
                                   100000000000000000,
                                   1000000000000000000};

// Appends the decimal digits of an unsigned value.
void appendDigits(QByteArray& out, std::uint64_t v) {
    // 24 bytes exceed the 20 digits of the largest uint64. Digits are written least significant
    // first, then reversed.
    char buf[24];
    int n = 0;
    do {
        buf[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    std::reverse(buf, buf + n);
    out.append(buf, n);
}

void appendTwo(QByteArray& out, int v) {
    // The tens digit is taken modulo 10, so a value above 99 keeps only its last two digits.
    out.append(static_cast<char>('0' + v / 10 % 10));
    out.append(static_cast<char>('0' + v % 10));
}

void appendDate(QByteArray& out, const QDate& d) {
    // An invalid date appends nothing, so it prints as empty text.
    if (!d.isValid()) return;
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);  // one calendar conversion for the three parts
    char buf[16];
    int n = 0;
    buf[n++] = static_cast<char>('0' + day / 10);
    buf[n++] = static_cast<char>('0' + day % 10);
    buf[n++] = '/';
    buf[n++] = static_cast<char>('0' + m / 10);
    buf[n++] = static_cast<char>('0' + m % 10);
    buf[n++] = '/';
    // For day 5, month 3, year 987, the buffer holds "05/03/0987". Years below 10000 are padded to
    // four digits. A negative year gets a leading '-' before its magnitude.
    if (y < 0) buf[n++] = '-';
    const int a = std::abs(y);
    // Years of five or more digits are written in full, without padding.
    if (a >= 10000) {
        out.append(buf, n);
        appendDigits(out, static_cast<std::uint64_t>(a));
        return;
    }
    buf[n++] = static_cast<char>('0' + a / 1000);
    buf[n++] = static_cast<char>('0' + a / 100 % 10);
    buf[n++] = static_cast<char>('0' + a / 10 % 10);
    buf[n++] = static_cast<char>('0' + a % 10);
    out.append(buf, n);
}

void appendTime(QByteArray& out, const QTime& t) {
    if (!t.isValid()) return;
    appendTwo(out, t.hour());
    out.append(':');
    appendTwo(out, t.minute());
    out.append(':');
    appendTwo(out, t.second());
}

// units * 10^-scale with exactly `scale` decimals, without a temporary buffer.
void appendDecimal(QByteArray& out, const Decimal& d) {
    const bool negative = d.units < 0;
    // The magnitude comes from unsigned subtraction, so even the most negative int64 gets a
    // representable absolute value.
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(d.units)
                 : static_cast<std::uint64_t>(d.units);
    if (negative) out.append('-');
    // A zero or negative scale appends zeros: units 12 with scale -2 gives "1200". A zero value
    // stays "0" instead of "000".
    if (d.scale <= 0) {
        appendDigits(out, magnitude);
        if (magnitude != 0)
            for (int i = 0; i < -d.scale; ++i) out.append('0');
        return;
    }
    // Digits from the right: the decimals, the point, then at least one integer digit.
    char buf[72];
    int n = 0;
    std::uint64_t v = magnitude;
    const int scale = std::min(d.scale, 48);
    for (int i = 0; i < scale; ++i) {
        buf[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    buf[n++] = '.';
    do {
        buf[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    std::reverse(buf, buf + n);
    out.append(buf, n);
}

// The shortest text that reads back as the same double, in plain decimal notation
// ("1500000", "0.0001", "-12.5") unless the magnitude is extreme.
QByteArray doubleText(double v) {
    // NaN and infinities have no exponent form to rearrange, so the 'g' format writes them.
    if (std::isnan(v) || std::isinf(v))
        return QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
    if (v == 0) return "0";
    // "d.ddde[+-]xx": the shortest digits and the decimal exponent.
    const QByteArray e = QByteArray::number(v, 'e', QLocale::FloatingPointShortest);
    const qsizetype ePos = e.indexOf('e');
    // If the 'e' format produced no exponent, that text is returned unchanged.
    if (ePos < 0) return e;
    const int exponent = e.mid(ePos + 1).toInt();
    // Outside exponents -9 to 20, the plain form would be long, so 'g' keeps its exponent
    // notation.
    if (exponent < -9 || exponent > 20)
        return QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
    QByteArray digits;
    bool negative = false;
    for (qsizetype i = 0; i < ePos; ++i) {
        const char c = e[i];
        if (c == '-')
            negative = true;
        else if (c >= '0' && c <= '9')
            digits.append(c);
    }
    // digits = d1 d2 ... dn, value = 0.d1d2...dn * 10^(exponent + 1)
    const int pointAt = exponent + 1;  // digits before the point
    QByteArray out;
    if (negative) out.append('-');
    if (pointAt <= 0) {
        out.append("0.");
        out.append(QByteArray(-pointAt, '0'));
        out.append(digits);
    } else if (pointAt >= digits.size()) {
        out.append(digits);
        out.append(QByteArray(pointAt - digits.size(), '0'));
    } else {
        out.append(digits.left(pointAt));
        out.append('.');
        out.append(digits.mid(pointAt));
    }
    return out;
}

// Reads "[-+]digits[.,digits]" (blanks around allowed) as an exact decimal.
bool parsePlainDecimal(QByteArrayView text, Decimal& out) {
    text = text.trimmed();
    if (text.isEmpty()) return false;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        ++i;
    }
    std::uint64_t units = 0;
    int scale = 0;
    int digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            // Zeros before the first significant digit are skipped only before the point. In
            // "0.05", the zero after the point counts, giving units 5 and scale 2.
            if (digits == 0 && c == '0' && !point) continue;  // leading zeros
            if (digits >= 18) {
                // More digits than an int64 holds: drop further decimals, refuse integers.
                if (point) continue;
                return false;
            }
            units = units * 10 + static_cast<std::uint64_t>(c - '0');
            ++digits;
            if (point) ++scale;
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // A lone sign or a lone point is not a number.
    const QByteArrayView body = text.sliced(negative || text[0] == '+' ? 1 : 0);
    if (body.isEmpty() || body == "." || body == ",") return false;
    // units is below ten to the 18th, so its negation fits an int64.
    out.units = negative ? -static_cast<std::int64_t>(units) : static_cast<std::int64_t>(units);
    out.scale = scale;
    return true;
}

bool parseDecimal(QByteArrayView text, Decimal& out) {
    // With both separators present, points are taken as thousands separators and the comma as the
    // decimal mark: "1.234,5" becomes "1234,5", which is 12345 at scale 1. A single kind of
    // separator is always decimal, so "1.234" reads as 1.234.
    if (text.contains(',') && text.contains('.')) {
        QByteArray plain = text.toByteArray();
        plain.replace(".", "");
        return parsePlainDecimal(plain, out);
    }
    return parsePlainDecimal(text, out);
}

std::int64_t roundToInt(double v) {
    // NaN becomes 0. Results beyond the int64 range, whose bound is about 9.22e18, clamp to its
    // limits.
    if (std::isnan(v)) return 0;
    const double r = std::round(v);  // halves away from zero
    if (r >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (r <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

std::int64_t decimalToInt(const Decimal& d) {
    // A zero or negative scale multiplies by a power of ten. The exponent is capped at 18 so the
    // table index stays valid.
    if (d.scale <= 0) {
        const int s = std::min(-d.scale, 18);
        return d.units * kPow10[s];
    }
    // A scale above 18 has no table entry, and the result is 0.
    if (d.scale > 18) return 0;
    const std::int64_t p = kPow10[d.scale];
    const std::int64_t q = d.units / p;
    const std::int64_t r = d.units % p;
    // Halves away from zero.
    const std::uint64_t twice = static_cast<std::uint64_t>(r < 0 ? -r : r) * 2;
    // For units -25 at scale 1, p is 10, q is -2, r is -5 and twice is 10. Since twice is not
    // below p, the result is -3: -2.5 rounds away from zero.
    if (twice >= static_cast<std::uint64_t>(p)) return d.units < 0 ? q - 1 : q + 1;
    return q;
}

double decimalToDouble(const Decimal& d) {
    // Through the text form, so the nearest double of the exact value is found.
    return d.toText().toDouble();
}

// "dd/mm/yyyy" (also "d/m/yyyy"), optionally followed by a time; or ISO "yyyy-mm-dd".
QDate parseDate(QByteArrayView text) {
    // Anything after the first blank, such as a time, is dropped. The three layouts are tried in
    // order, and an invalid QDate results if none matches.
    text = text.trimmed();
    const qsizetype blank = text.indexOf(' ');
    if (blank >= 0) text = text.first(blank);
    const QString s = QString::fromLatin1(text);
    QDate d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(s, QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) d = QDate::fromString(s, Qt::ISODate);
    return d;
}

// "hh:mm:ss" or "hh:mm" (blanks around allowed).
QTime parseTime(QByteArrayView text) {
    // Times with milliseconds are accepted too. Text that fits none of the three layouts gives an
    // invalid QTime.
    const QString s = QString::fromLatin1(text.trimmed());
    QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
    if (!t.isValid()) t = QTime::fromString(s, QStringLiteral("HH:mm:ss.zzz"));
    if (!t.isValid()) t = QTime::fromString(s, QStringLiteral("HH:mm"));
    return t;
}

}  // namespace

bool Decimal::parse(QByteArrayView text, Decimal& out) { return parseDecimal(text, out); }

QByteArray Decimal::toText() const {
    QByteArray out;
    appendDecimal(out, *this);
    return out;
}

QByteArray FieldValue::toText() const {
    // When textPtr() yields a stored text, that text is returned as it is. Every other kind is
    // formatted by appendText().
    if (const QByteArray* t = textPtr()) return *t;
    QByteArray out;
    appendText(out);
    return out;
}

void FieldValue::appendText(QByteArray& out) const {
    switch (kind()) {
        // Null appends nothing, so a null value reads as empty text.
        case Kind::Null:
            return;
        case Kind::Text:
            out.append(std::get<QByteArray>(data_));
            return;
        case Kind::Integer: {
            const std::int64_t v = std::get<std::int64_t>(data_);
            if (v < 0) out.append('-');
            appendDigits(out, v < 0 ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(v)
                                    : static_cast<std::uint64_t>(v));
            return;
        }
        case Kind::Decimal:
            appendDecimal(out, std::get<Decimal>(data_));
            return;
        case Kind::Double:
            out.append(doubleText(std::get<double>(data_)));
            return;
        case Kind::Date:
            appendDate(out, std::get<QDate>(data_));
            return;
        case Kind::Timestamp: {
            const QDateTime& dt = std::get<QDateTime>(data_);
            // An invalid timestamp appends nothing. Otherwise milliseconds are dropped, because
            // appendTime() stops at seconds.
            if (!dt.isValid()) return;
            appendDate(out, dt.date());
            out.append(' ');
            appendTime(out, dt.time());
            return;
        }
        case Kind::Time:
            appendTime(out, std::get<QTime>(data_));
            return;
    }
}

// The bytes are read as Windows-1252.
QString FieldValue::toString() const { return fromWindows1252(toText()); }

std::int64_t FieldValue::toInt() const {
    switch (kind()) {
        case Kind::Integer:
            return std::get<std::int64_t>(data_);
        case Kind::Decimal:
            return decimalToInt(std::get<Decimal>(data_));
        case Kind::Double:
            return roundToInt(std::get<double>(data_));
        // Text is tried first as an exact decimal, so "2,5" gives 3. Forms like "1e3" fall through
        // to the floating-point reading. Unreadable text gives 0.
        case Kind::Text: {
            const QByteArray& t = std::get<QByteArray>(data_);
            Decimal d;
            if (parseDecimal(t, d)) return decimalToInt(d);
            bool ok = false;
            const double v = t.trimmed().toDouble(&ok);
            return ok ? roundToInt(v) : 0;
        }
        // Null, dates and times give 0.
        default:
            return 0;
    }
}

double FieldValue::toDouble() const {
    switch (kind()) {
        case Kind::Integer:
            return static_cast<double>(std::get<std::int64_t>(data_));
        case Kind::Decimal:
            return decimalToDouble(std::get<Decimal>(data_));
        case Kind::Double:
            return std::get<double>(data_);
        case Kind::Text: {
            const QByteArray& t = std::get<QByteArray>(data_);
            Decimal d;
            if (parseDecimal(t, d)) return decimalToDouble(d);
            bool ok = false;
            const double v = t.trimmed().toDouble(&ok);  // "1e-3" and the like
            return ok ? v : 0.0;
        }
        default:
            return 0.0;
    }
}

QDate FieldValue::toDate() const {
    switch (kind()) {
        case Kind::Date:
            return std::get<QDate>(data_);
        case Kind::Timestamp:
            return std::get<QDateTime>(data_).date();
        case Kind::Text:
            // Text is read with parseDate(), so a trailing time is ignored.
            return parseDate(std::get<QByteArray>(data_));
        default:
            return {};
    }
}

QDateTime FieldValue::toDateTime() const {
    switch (kind()) {
        case Kind::Timestamp:
            return std::get<QDateTime>(data_);
        case Kind::Date: {
            const QDate& d = std::get<QDate>(data_);
            // A date becomes midnight UTC. An invalid date gives an invalid QDateTime.
            return d.isValid() ? QDateTime(d, QTime(0, 0), Qt::UTC) : QDateTime();
        }
        case Kind::Text: {
            const QByteArrayView t = QByteArrayView(std::get<QByteArray>(data_)).trimmed();
            const QDate d = parseDate(t);
            if (!d.isValid()) return {};
            const qsizetype blank = t.indexOf(' ');
            if (blank < 0) return QDateTime(d, QTime(0, 0), Qt::UTC);
            const QTime time = parseTime(t.sliced(blank + 1));
            // If the text after the blank is not a valid time, the whole result is invalid,
            // instead of falling back to midnight.
            return time.isValid() ? QDateTime(d, time, Qt::UTC) : QDateTime();
        }
        default:
            return {};
    }
}

QTime FieldValue::toTime() const {
    switch (kind()) {
        case Kind::Time:
            return std::get<QTime>(data_);
        case Kind::Timestamp:
            return std::get<QDateTime>(data_).time();
        case Kind::Text: {
            // "hh:mm:ss", or the time of "dd/mm/yyyy hh:mm:ss".
            const QByteArrayView t = QByteArrayView(std::get<QByteArray>(data_)).trimmed();
            const qsizetype blank = t.indexOf(' ');
            // With a blank, only the part after the first blank is read, so the date in front is
            // ignored.
            return parseTime(blank < 0 ? t : t.sliced(blank + 1));
        }
        default:
            return {};
    }
}

Decimal FieldValue::toDecimal() const {
    switch (kind()) {
        case Kind::Integer:
            return Decimal{std::get<std::int64_t>(data_), 0};
        case Kind::Decimal:
            return std::get<Decimal>(data_);
        case Kind::Double: {
            Decimal d;
            const double v = std::get<double>(data_);
            // The double goes through its shortest text, so 0.1 becomes units 1 at scale 1 and not
            // its binary expansion. Values of 1e18 or more, non-finite values, and tiny values
            // whose text keeps an exponent (such as "1e-10", which the parser rejects) all give a
            // default Decimal.
            if (!std::isfinite(v) || std::abs(v) >= 1e18) return {};
            return parseDecimal(doubleText(v), d) ? d : Decimal{};
        }
        case Kind::Text: {
            Decimal d;
            return parseDecimal(std::get<QByteArray>(data_), d) ? d : Decimal{};
        }
        // Null, dates and times give a default Decimal.
        default:
            return {};
    }
}

}  // namespace kumba
