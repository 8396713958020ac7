#include "sicap/FieldFormatter.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <algorithm>
#include <string>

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

// Reads 1 to `maxDigits` digits at pos; -1 when there is none or too many.
int readNumber(QByteArrayView s, qsizetype& pos, int maxDigits) {
    const qsizetype start = pos;
    int n = 0;
    while (pos < s.size() && isDigit(s[pos])) n = n * 10 + (s[pos++] - '0');
    const qsizetype count = pos - start;
    return count >= 1 && count <= maxDigits ? n : -1;
}

// "D": dd/mm/yyyy (day and month may have one digit) in, yyyy-mm-dd out. A time part
// after a space, as a time stamp's text form has, is ignored.
QByteArray formatDate(QByteArrayView value, int width) {
    const QByteArrayView s = value.trimmed();
    if (s.isEmpty()) return {};
    qsizetype pos = 0;
    const int day = readNumber(s, pos, 2);
    const bool slash1 = pos < s.size() && s[pos++] == '/';
    const int month = readNumber(s, pos, 2);
    const bool slash2 = pos < s.size() && s[pos++] == '/';
    const qsizetype yearStart = pos;
    const int year = readNumber(s, pos, 4);
    bool ok = day >= 0 && month >= 0 && year >= 0 && slash1 && slash2 && pos - yearStart == 4;
    if (ok && pos < s.size()) {
        const QString rest = QString::fromLatin1(s.sliced(pos));
        ok = rest.front() == u' ' &&
             (QTime::fromString(rest.trimmed(), QStringLiteral("h:mm:ss")).isValid() ||
              QTime::fromString(rest.trimmed(), QStringLiteral("h:mm:ss.zzz")).isValid() ||
              QTime::fromString(rest.trimmed(), QStringLiteral("h:mm")).isValid());
    }
    const QDate date(year, month, day);
    if (!ok || !date.isValid()) failValue("uma data válida (dd/mm/aaaa)", value);
    const QByteArray out = QByteArray::number(year).rightJustified(4, '0') + '-' +
                           QByteArray::number(month).rightJustified(2, '0') + '-' +
                           QByteArray::number(day).rightJustified(2, '0');
    return out.left(std::max(width, 0));
}

// 128 bits hold any amount the court accepts, in units of 10^-4, with room to spare.
__extension__ typedef __int128 Int128;

// An amount read exactly from its text: sign and the digits of the magnitude with the
// position of the decimal point among them.
struct DecimalText {
    bool negative = false;
    std::string digits;   // no sign, no separator
    long long point = 0;  // digits before the decimal point (may be < 0 or > digits.size())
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
    const bool hasDot = mantissa.contains('.');
    const char decimalPoint = hasComma ? ',' : '.';

    qsizetype seenPoint = -1;
    int groupDigits = -1;  // digits since the last thousands dot; -1 before the first dot
    int intDigits = 0;
    for (qsizetype i = 0; i < mantissa.size(); ++i) {
        const char c = mantissa[i];
        if (isDigit(c)) {
            out.digits.push_back(c);
            if (seenPoint < 0) {
                ++intDigits;
                if (groupDigits >= 0) ++groupDigits;
            }
        } else if (c == decimalPoint && seenPoint < 0) {
            if (groupDigits >= 0 && groupDigits != 3) return false;
            seenPoint = i;
        } else if (c == '.' && hasComma && hasDot && seenPoint < 0) {
            // thousands dot: 1 to 3 digits before the first, exactly 3 between them
            if ((groupDigits < 0 && (intDigits < 1 || intDigits > 3)) ||
                (groupDigits >= 0 && groupDigits != 3))
                return false;
            groupDigits = 0;
        } else {
            return false;
        }
    }
    if (out.digits.empty()) return false;
    long long exponent = 0;
    if (ePos < s.size()) {
        QByteArrayView e = s.sliced(ePos + 1);
        bool expNegative = false;
        if (!e.isEmpty() && (e[0] == '+' || e[0] == '-')) {
            expNegative = e[0] == '-';
            e = e.sliced(1);
        }
        if (e.isEmpty() || e.size() > 4) return false;
        for (char c : e) {
            if (!isDigit(c)) return false;
            exponent = exponent * 10 + (c - '0');
        }
        if (expNegative) exponent = -exponent;
    }
    out.point = intDigits + exponent;
    return true;
}

// The magnitude in units of 10^-4, rounded halves to the even neighbour; false when it
// does not fit.
bool toUnits4(const DecimalText& d, Int128& units) {
    // Digit at position i (0-based in d.digits) has place d.point - 1 - i; keep places >= -4.
    const long long keptCount = d.point + 4;  // digits of d.digits that are kept
    std::string kept;
    std::string rest;
    if (keptCount <= 0) {
        rest = std::string(static_cast<std::size_t>(-keptCount), '0') + d.digits;
    } else if (static_cast<std::size_t>(keptCount) >= d.digits.size()) {
        if (keptCount > 60) {
            if (d.digits.find_first_not_of('0') != std::string::npos) return false;
            units = 0;
            return true;
        }
        kept = d.digits + std::string(static_cast<std::size_t>(keptCount) - d.digits.size(), '0');
    } else {
        kept = d.digits.substr(0, static_cast<std::size_t>(keptCount));
        rest = d.digits.substr(static_cast<std::size_t>(keptCount));
    }
    const std::size_t firstNonZero = kept.find_first_not_of('0');
    if (firstNonZero != std::string::npos && kept.size() - firstNonZero > 36) return false;
    units = 0;
    for (char c : kept) units = units * 10 + (c - '0');
    if (!rest.empty()) {
        const char first = rest[0];
        const bool beyondHalf = rest.find_first_not_of('0', 1) != std::string::npos;
        const bool odd = (units % 2) != 0;
        if (first > '5' || (first == '5' && (beyondHalf || odd))) ++units;
    }
    return true;
}

QByteArray int128Text(Int128 v) {
    if (v == 0) return QByteArrayLiteral("0");
    char buf[48];
    int i = sizeof buf;
    while (v > 0) {
        buf[--i] = static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
    }
    return QByteArray(buf + i, static_cast<qsizetype>(sizeof buf) - i);
}

// "V": two decimals (one when width is 1), "." as decimal point, no thousands separator.
QByteArray formatValue(QByteArrayView value, int width) {
    if (value.trimmed().isEmpty()) return QByteArrayLiteral("0.00");
    DecimalText d;
    Int128 units = 0;
    if (!parseDecimal(value, d)) failValue("um número válido", value);
    if (!toUnits4(d, units)) failValue("um valor dentro do limite", value);
    const int decimals = width == 1 ? 1 : 2;
    const Int128 divisor = decimals == 1 ? 1000 : 100;
    Int128 amount = units / divisor;
    if ((units % divisor) * 2 >= divisor) ++amount;  // halves away from zero
    const Int128 scale = decimals == 1 ? 10 : 100;
    QByteArray out;
    if (d.negative && amount != 0) out.append('-');
    out.append(int128Text(amount / scale));
    out.append('.');
    const QByteArray fraction = int128Text(amount % scale);
    out.append(QByteArray(decimals - fraction.size(), '0'));
    out.append(fraction);
    return out;
}

// "I": the digits; up to ten read as a number (leading zeros dropped), longer ones kept
// as they are (a CNPJ keeps its leading zeros); then padded and cut to the width.
QByteArray formatInteger(QByteArrayView value, int width) {
    QByteArray digits = SO_NUMEROS(value);
    if (digits.isEmpty()) return QByteArrayLiteral("0");
    if (digits.size() <= 10) {
        const qsizetype firstNonZero = [&] {
            qsizetype i = 0;
            while (i < digits.size() - 1 && digits[i] == '0') ++i;
            return i;
        }();
        digits = digits.mid(firstNonZero);
    }
    return ZEROS_ESQUERDA(width, digits);
}

// "S": cut to the width, accents and symbols replaced.
QByteArray formatText(QByteArrayView value, int width) {
    return REMOVE_ACENTOS(value.first(std::clamp<qsizetype>(width, 0, value.size())));
}

}  // namespace

QByteArray FORMATA_CAMPO(char code, QByteArrayView value, int width) {
    switch (code) {
        case 'D':
        case 'd':
            return formatDate(value, width);
        case 'V':
        case 'v':
            return formatValue(value, width);
        case 'S':
        case 's':
            return formatText(value, width);
        case 'I':
        case 'i':
            return formatInteger(value, width);
        default:
            throw FormatError(
                QStringLiteral("Código de formato \"%1\" desconhecido para o valor \"%2\".")
                    .arg(QChar::fromLatin1(code), fromWindows1252(value))
                    .toStdString());
    }
}

}  // namespace kumba
