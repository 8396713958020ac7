#include "sicap/Funcoes.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>

#include "BuildVersion.h"

namespace kumba {

namespace {

// The accent and symbol table, as Windows-1252 bytes: each byte of kFrom becomes the
// byte at the same position of kTo. "&" becomes "E" and the double dagger (byte 87,
// what a "ç" turns into when it went through the wrong code page) becomes "c".
constexpr std::string_view kFrom =
    "\xE2\xE3\xE1\xE0\xE4\xAA"                                 // â ã á à ä ª
    "\xEA\xE9\xE8\xEB"                                         // ê é è ë
    "\xEE\xED\xEC\xEF"                                         // î í ì ï
    "\xF4\xF5\xF3\xF2\xF6\xBA\xB0"                             // ô õ ó ò ö º °
    "\xFB\xFA\xF9\xFC"                                         // û ú ù ü
    "\xE7\x87"                                                 // ç ‡
    "\xC0\xC2\xC3\xC1\xC4"                                     // À Â Ã Á Ä
    "\xCA\xC9\xC8\xCB&"                                        // Ê É È Ë &
    "\xCD\xCC\xCF"                                             // Í Ì Ï
    "\xD4\xD5\xD3\xD2\xD6"                                     // Ô Õ Ó Ò Ö
    "\xDB\xDA\xD9\xDC"                                         // Û Ú Ù Ü
    "\xC7"                                                     // Ç
    "\x96"                                                     // en dash
    "*?!@#\xB4`\xA8^~\"><\xA7\xA2\xAC\xA3\xB3\xB2\xB9'\x0C,";  // symbols
constexpr std::string_view kTo =
    "aaaaaa"
    "eeee"
    "iiii"
    "ooooooo"
    "uuuu"
    "cc"
    "AAAAA"
    "EEEEE"
    "III"
    "OOOOO"
    "UUUU"
    "C"
    "-"
    "                       ";
static_assert(kFrom.size() == kTo.size());

constexpr std::array<char, 256> makeAccentTable() {
    std::array<char, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<char>(i);
    // First occurrence wins, as a search of the table from its start would find.
    std::array<bool, 256> seen{};
    for (std::size_t i = 0; i < kFrom.size(); ++i) {
        const auto b = static_cast<unsigned char>(kFrom[i]);
        if (seen[b]) continue;
        seen[b] = true;
        table[b] = kTo[i];
    }
    return table;
}
constexpr std::array<char, 256> kAccentTable = makeAccentTable();

// Rounds the shortest exact decimal text of the value to `decimals` decimals, halves
// away from zero, and reads it back. Binary arithmetic would see 0.125 as itself but
// 1.005 as 1.00499999..., which is not what the amount on the screen says.
double roundDecimal(int decimals, double value) {
    if (!std::isfinite(value) || value == 0.0) return value;
    char text[64];
    const auto [end, ec] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    if (ec != std::errc()) return value;
    const std::string_view s(text, static_cast<std::size_t>(end - text));
    // s is "[-]d[.ddd]e[+-]xx": gather the significant digits and the exponent of the last one.
    const bool negative = s.front() == '-';
    const std::size_t ePos = s.find('e');
    std::string digits;
    for (char c : s.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0)))
        if (c != '.') digits.push_back(c);
    int exponent = 0;
    std::from_chars(s.data() + ePos + 1 + (s[ePos + 1] == '+' ? 1 : 0), s.data() + s.size(),
                    exponent);
    // value = digits * 10^lastPlace
    const int lastPlace = exponent - static_cast<int>(digits.size()) + 1;
    if (lastPlace >= -decimals) return value;  // already within the decimals
    const auto drop = static_cast<std::size_t>(-decimals - lastPlace);
    std::string kept;
    bool up = false;
    if (drop > digits.size()) {
        up = false;  // below half of the last kept place
    } else {
        kept = digits.substr(0, digits.size() - drop);
        up = digits[digits.size() - drop] >= '5';
    }
    if (up) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9')
            kept[static_cast<std::size_t>(i--)] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[static_cast<std::size_t>(i)];
    }
    if (kept.empty() || kept.find_first_not_of('0') == std::string::npos) return 0.0;
    const std::string back = (negative ? "-" : "") + kept + "e" + std::to_string(-decimals);
    double result = 0.0;
    std::from_chars(back.data(), back.data() + back.size(), result);
    return result;
}

}  // namespace

void removeAccentsInPlace(char* text, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i)
        text[i] = kAccentTable[static_cast<unsigned char>(text[i])];
}

QByteArray REMOVE_ACENTOS(QByteArrayView text) {
    QByteArray out(text.data(), text.size());
    removeAccentsInPlace(out.data(), out.size());
    return out;
}

QByteArray SO_NUMEROS(QByteArrayView text) {
    QByteArray out;
    out.reserve(text.size());
    for (char c : text)
        if (c >= '0' && c <= '9') out.append(c);
    return out;
}

QByteArray ZEROS_ESQUERDA(int width, QByteArrayView text) {
    if (width <= 0) return {};
    if (text.size() >= width) return text.first(width).toByteArray();
    return QByteArray(width - text.size(), '0').append(text);
}

double ARREDONDA(int decimals, double value) { return roundDecimal(decimals, value); }

double ARREDONDA_ABS(int decimals, double value) {
    return roundDecimal(decimals, std::fabs(value));
}

LikeFilter FILTRO_LIKE(const QString& expression, const QString& words) {
    LikeFilter filter;
    const QString condition = QStringLiteral("UPPER(%1) LIKE ?").arg(expression);
    const QStringList parts = words.split(u';');  // empty words are kept
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString word = parts[i].trimmed();
        // Only a-z change case: the database's UPPER of an accented letter depends on its
        // collation, so the words keep their accented letters as typed.
        for (QChar& c : word)
            if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
        if (!filter.condition.isEmpty()) filter.condition += QStringLiteral(" AND ");
        filter.condition += condition;
        filter.values << (i == 0 ? word + u'%' : u'%' + word + u'%');
    }
    return filter;
}

QString VERSAO_EXE() {
    // A version part CMake leaves empty counts as 0.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(KUMBA_VERSION_MAJOR + 0)
        .arg(KUMBA_VERSION_MINOR + 0)
        .arg(KUMBA_VERSION_PATCH + 0)
        .arg(KUMBA_VERSION_TWEAK + 0);
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace kumba
