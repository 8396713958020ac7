#include "sicap/FieldFormatter.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "sicap/Funcoes.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

[[noreturn]] void failValue(const char* what, QByteArrayView value) {
    const QString text = QStringLiteral("O valor \"%1\" não é %2.")
                             .arg(fromWindows1252(value), QString::fromUtf8(what));
    throw FormatError(text.toStdString());
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Puts the bytes into `out`, reusing its buffer when it has room.
void assign(QByteArray& out, const char* data, qsizetype size) {
    out.resize(size);
    if (size > 0) std::memcpy(out.data(), data, static_cast<std::size_t>(size));
}

// Reads 1 to `maxDigits` digits at pos; -1 when there is none or too many.
int readNumber(QByteArrayView s, qsizetype& pos, int maxDigits) {
    const qsizetype start = pos;
    int n = 0;
    while (pos < s.size() && isDigit(s[pos])) n = n * 10 + (s[pos++] - '0');
    const qsizetype count = pos - start;
    return count >= 1 && count <= maxDigits ? n : -1;
}

// The time part of a time stamp's text form: h:mm, h:mm:ss or h:mm:ss.zzz.
bool isTime(QByteArrayView s) {
    qsizetype pos = 0;
    const int hour = readNumber(s, pos, 2);
    if (hour < 0 || hour > 23 || pos >= s.size() || s[pos++] != ':') return false;
    qsizetype start = pos;
    const int minute = readNumber(s, pos, 2);
    if (minute < 0 || minute > 59 || pos - start != 2) return false;
    if (pos == s.size()) return true;
    if (s[pos++] != ':') return false;
    start = pos;
    const int second = readNumber(s, pos, 2);
    if (second < 0 || second > 59 || pos - start != 2) return false;
    if (pos == s.size()) return true;
    if (s[pos++] != '.') return false;
    return readNumber(s, pos, 3) >= 0 && pos == s.size();
}

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// "D": dd/mm/yyyy (day and month may have one digit) in, yyyy-mm-dd out. A time part
// after a space, as a time stamp's text form has, is ignored.
void formatDate(QByteArrayView value, int width, QByteArray& result) {
    const QByteArrayView s = value.trimmed();
    if (s.isEmpty()) return assign(result, nullptr, 0);
    qsizetype pos = 0;
    const int day = readNumber(s, pos, 2);
    const bool slash1 = pos < s.size() && s[pos++] == '/';
    const int month = readNumber(s, pos, 2);
    const bool slash2 = pos < s.size() && s[pos++] == '/';
    const qsizetype yearStart = pos;
    const int year = readNumber(s, pos, 4);
    bool ok = slash1 && slash2 && pos - yearStart == 4 && year >= 1 && month >= 1 && month <= 12 &&
              day >= 1 && day <= daysInMonth(year, month);
    if (ok && pos < s.size()) ok = s[pos] == ' ' && isTime(s.sliced(pos).trimmed());
    if (!ok) failValue("uma data válida (dd/mm/aaaa)", value);
    const char out[10] = {char('0' + year / 1000),
                          char('0' + year / 100 % 10),
                          char('0' + year / 10 % 10),
                          char('0' + year % 10),
                          '-',
                          char('0' + month / 10),
                          char('0' + month % 10),
                          '-',
                          char('0' + day / 10),
                          char('0' + day % 10)};
    assign(result, out, std::clamp(width, 0, 10));
}

// 128 bits hold any amount the court accepts, in units of 10^-4, with room to spare.
__extension__ typedef __int128 Int128;

// The most digits an amount may have in units of 10^-4; a larger one is refused.
constexpr int kMaxUnitDigits = 36;

// An amount read exactly from its text: the value is 0.d1d2d3... x 10^point.
struct DecimalText {
    bool negative = false;
    char digits[kMaxUnitDigits + 2];  // significant digits, the first one not zero
    int count = 0;
    bool sticky = false;  // a non-zero digit beyond those kept in `digits`
    long long point = 0;
};

// Reads "1234.5", "1234,5", "1.234,56" (a text with both separators is the Brazilian
// form: "." groups thousands, "," is the decimal point), "-12.345", "1.5e+20".
bool parseDecimal(QByteArrayView value, DecimalText& out) {
    QByteArrayView s = value.trimmed();
    if (s.isEmpty()) return false;
    qsizetype pos = 0;
    if (s[0] == '-' || s[0] == '+') {
        out.negative = s[0] == '-';
        ++pos;
    }
    qsizetype ePos = pos;
    while (ePos < s.size() && s[ePos] != 'e' && s[ePos] != 'E') ++ePos;
    const QByteArrayView mantissa = s.sliced(pos, ePos - pos);
    const bool hasComma = mantissa.contains(',');
    const char decimalPoint = hasComma ? ',' : '.';
    const bool dotGroups = hasComma && mantissa.contains('.');

    bool seenPoint = false;
    bool anyDigit = false;
    int groupDigits = -1;  // digits since the last thousands dot; -1 before the first dot
    long long intDigits = 0;
    long long leadingZeros = 0;  // zeros before the first significant digit
    for (const char c : mantissa) {
        if (isDigit(c)) {
            anyDigit = true;
            if (!seenPoint) {
                ++intDigits;
                if (groupDigits >= 0) ++groupDigits;
            }
            if (out.count == 0 && c == '0') {
                ++leadingZeros;
            } else if (out.count < static_cast<int>(sizeof out.digits)) {
                out.digits[out.count++] = c;
            } else if (c != '0') {
                out.sticky = true;
            }
        } else if (c == decimalPoint && !seenPoint) {
            if (groupDigits >= 0 && groupDigits != 3) return false;
            seenPoint = true;
        } else if (c == '.' && dotGroups && !seenPoint) {
            // thousands dot: 1 to 3 digits before the first, exactly 3 between them
            if ((groupDigits < 0 && (intDigits < 1 || intDigits > 3)) ||
                (groupDigits >= 0 && groupDigits != 3))
                return false;
            groupDigits = 0;
        } else {
            return false;
        }
    }
    if (!anyDigit) return false;
    long long exponent = 0;
    if (ePos < s.size()) {
        QByteArrayView e = s.sliced(ePos + 1);
        bool expNegative = false;
        if (!e.isEmpty() && (e[0] == '+' || e[0] == '-')) {
            expNegative = e[0] == '-';
            e = e.sliced(1);
        }
        if (e.isEmpty() || e.size() > 4) return false;
        for (const char c : e) {
            if (!isDigit(c)) return false;
            exponent = exponent * 10 + (c - '0');
        }
        if (expNegative) exponent = -exponent;
    }
    out.point = intDigits - leadingZeros + exponent;
    return true;
}

// The magnitude in units of 10^-4, rounded halves to the even neighbour; false when it
// does not fit.
bool toUnits4(const DecimalText& d, Int128& units) {
    units = 0;
    if (d.count == 0) return true;       // zero
    const long long kept = d.point + 4;  // digits of the amount in units of 10^-4
    if (kept > kMaxUnitDigits) return false;
    if (kept < 0) return true;  // below half a unit
    const int fromDigits = static_cast<int>(std::min<long long>(kept, d.count));
    for (int i = 0; i < fromDigits; ++i) units = units * 10 + (d.digits[i] - '0');
    for (long long i = fromDigits; i < kept; ++i) units *= 10;
    if (kept < d.count) {
        const char first = d.digits[kept];
        bool beyondHalf = d.sticky;
        for (int i = static_cast<int>(kept) + 1; i < d.count && !beyondHalf; ++i)
            beyondHalf = d.digits[i] != '0';
        if (first > '5' || (first == '5' && (beyondHalf || units % 2 != 0))) ++units;
    }
    return true;
}

// "V": two decimals (one when width is 1), "." as decimal point, no thousands separator.
void formatValue(QByteArrayView value, int width, QByteArray& result) {
    if (value.trimmed().isEmpty()) return assign(result, "0.00", 4);
    DecimalText d;
    Int128 units = 0;
    if (!parseDecimal(value, d)) failValue("um número válido", value);
    if (!toUnits4(d, units)) failValue("um valor dentro do limite", value);
    // From four decimals to two (or one), halves away from zero.
    const int decimals = width == 1 ? 1 : 2;
    const int divisor = decimals == 1 ? 1000 : 100;
    // Most amounts fit in 64 bits, where division is a single instruction.
    constexpr Int128 kMax64 = std::numeric_limits<std::uint64_t>::max();
    Int128 amount = 0;
    int remainder = 0;
    if (units <= kMax64) {
        const auto u = static_cast<std::uint64_t>(units);
        amount = u / static_cast<unsigned>(divisor);
        remainder = static_cast<int>(u % static_cast<unsigned>(divisor));
    } else {
        amount = units / divisor;
        remainder = static_cast<int>(units % divisor);
    }
    if (remainder * 2 >= divisor) ++amount;
    const bool negative = d.negative && amount != 0;  // no "-0.00"
    char buf[64];
    char* p = buf + sizeof buf;
    const auto putDigits = [&p](auto v, int fractionDigits) {
        for (int i = 0; i < fractionDigits; ++i) {
            *--p = static_cast<char>('0' + static_cast<int>(v % 10));
            v /= 10;
        }
        *--p = '.';
        do {
            *--p = static_cast<char>('0' + static_cast<int>(v % 10));
            v /= 10;
        } while (v != 0);
    };
    if (amount <= kMax64)
        putDigits(static_cast<std::uint64_t>(amount), decimals);
    else
        putDigits(amount, decimals);
    if (negative) *--p = '-';
    assign(result, p, buf + sizeof buf - p);
}

// "I": the digits; up to ten read as a number (leading zeros dropped), longer ones kept
// as they are (a CNPJ keeps its leading zeros); then padded and cut to the width.
void formatInteger(QByteArrayView value, int width, QByteArray& result) {
    qsizetype count = 0;
    for (const char c : value) count += isDigit(c);
    if (count == 0) return assign(result, "0", 1);
    qsizetype skip = 0;  // leading zeros to drop
    if (count <= 10) {
        for (const char c : value) {
            if (!isDigit(c)) continue;
            if (c != '0' || skip == count - 1) break;
            ++skip;
        }
    }
    const qsizetype size = std::max(width, 0);
    result.resize(size);
    char* out = result.data();
    const qsizetype digits = count - skip;
    qsizetype at = digits >= size ? 0 : size - digits;  // where the first digit goes
    std::memset(out, '0', static_cast<std::size_t>(at));
    qsizetype index = 0;
    for (const char c : value) {
        if (at == size) break;
        if (!isDigit(c) || index++ < skip) continue;
        out[at++] = c;
    }
}

// "S": cut to the width, accents and symbols replaced.
void formatText(QByteArrayView value, int width, QByteArray& result) {
    const QByteArrayView cut = value.first(std::clamp<qsizetype>(width, 0, value.size()));
    assign(result, cut.data(), cut.size());
    removeAccentsInPlace(result.data(), result.size());
}

}  // namespace

void FORMATA_CAMPO(char code, QByteArrayView value, int width, QByteArray& result) {
    switch (code) {
        case 'D':
        case 'd':
            return formatDate(value, width, result);
        case 'V':
        case 'v':
            return formatValue(value, width, result);
        case 'S':
        case 's':
            return formatText(value, width, result);
        case 'I':
        case 'i':
            return formatInteger(value, width, result);
        default:
            throw FormatError(
                QStringLiteral("Código de formato \"%1\" desconhecido para o valor \"%2\".")
                    .arg(QChar::fromLatin1(code), fromWindows1252(value))
                    .toStdString());
    }
}

QByteArray FORMATA_CAMPO(char code, QByteArrayView value, int width) {
    QByteArray result;
    FORMATA_CAMPO(code, value, width, result);
    return result;
}

QByteArray documentoCredor(QByteArrayView kind, QByteArrayView number) {
    const QByteArrayView k = kind.trimmed();
    if (k == "01") return FORMATA_CAMPO('I', number, 14);
    if (k == "02") return FORMATA_CAMPO('I', number, 11);
    return {};
}

}  // namespace kumba
