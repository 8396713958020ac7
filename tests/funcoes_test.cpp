/*
 * Tests the text and number helpers. Conversion between Unicode and Windows-1252 must round-trip
 * every byte and turn what the code page lacks into "?". The other helpers under test strip
 * accents, keep only digits, pad with zeros, round decimals, apply the leap-year rule, build LIKE
 * filters and report the build version. Each test is independent and compares fixed inputs with
 * expected outputs.
 */
#include "sicap/Funcoes.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cmath>

#include "BuildVersion.h"
#include "sicap/Windows1252.h"
#include "tests/TestText.h"

namespace kumba {
namespace {

using test::cp1252;

// --- Windows-1252 -------------------------------------------------------------------

TEST(Windows1252, EveryByteSurvivesARoundTrip) {
    // All 256 byte values, so no two bytes may decode to the same character or the round trip
    // would lose one.
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
    EXPECT_EQ(toWindows1252(fromWindows1252(all)), all);
}

TEST(Windows1252, MapsTheBytesWhereItDiffersFromLatin1) {
    struct Case {
        unsigned char byte;
        char16_t unicode;
    };
    // Mostly bytes 0x80–0x9F, where the code page puts printable characters, plus 0xA0, 0xE7 and
    // 0x41, which must map to the same code point as in Latin-1.
    const Case cases[] = {
        {0x80, u'€'}, {0x87, u'‡'}, {0x8A, u'Š'}, {0x93, u'“'},      {0x96, u'–'},
        {0x99, u'™'}, {0x9F, u'Ÿ'}, {0xE7, u'ç'}, {0xA0, u'\u00A0'}, {0x41, u'A'},
    };
    for (const Case& c : cases) {
        const QByteArray byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(fromWindows1252(byte), QString(QChar(c.unicode))) << int(c.byte);
        EXPECT_EQ(toWindows1252(QString(QChar(c.unicode))), byte) << int(c.byte);
    }
}

TEST(Windows1252, WhatTheCodePageCannotHoldBecomesAQuestionMark) {
    EXPECT_EQ(toWindows1252(u"a\u03A9b"), "a?b");      // Greek omega
    EXPECT_EQ(toWindows1252(u"x\U0001F600y"), "x?y");  // outside the basic plane: one "?"
    EXPECT_EQ(toWindows1252(u"\u0085"), "?");          // C1 control the code page uses for "…"
    EXPECT_EQ(toWindows1252(u"S\u00E3o Jo\u00E3o"), "S\xE3o Jo\xE3o");
}

// --- REMOVE_ACENTOS ----------------------------------------------------------------

TEST(RemoveAcentos, ReplacesAccentsAndSymbols) {
    struct Case {
        const char* in;  // UTF-8, converted to Windows-1252
        const char* out;
    };
    // Inputs are written in UTF-8 and converted, so "ª", "º" and "°" are single bytes mapped to
    // letters, while other symbols become spaces.
    const Case cases[] = {
        {"São João, 1ª & Cia", "Sao Joao  1a E Cia"},
        {"âãáàäª êéèë îíìï ôõóòöº° ûúùü ç‡", "aaaaaa eeee iiii ooooooo uuuu cc"},
        {"ÀÂÃÁÄ ÊÉÈË& ÍÌÏ ÔÕÓÒÖ ÛÚÙÜ Ç", "AAAAA EEEEE III OOOOO UUUU C"},
        {"a–b", "a-b"},
        {"*?!@#´`¨^~\"><§¢¬£³²¹',", "                      "},
        {"\f", " "},
        {"Rua 7, nº 10 - (fundos); ap_1/2: ok.", "Rua 7  no 10 - (fundos); ap_1/2: ok."},
        // Not in the table: left as they are.
        {"Î Ñ ñ ý €", "Î Ñ ñ ý €"},
    };
    for (const Case& c : cases) EXPECT_EQ(REMOVE_ACENTOS(cp1252(c.in)), cp1252(c.out)) << c.in;
}

TEST(RemoveAcentos, KeepsTheLengthOfEveryByte) {
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
    const QByteArray out = REMOVE_ACENTOS(all);
    ASSERT_EQ(out.size(), 256);
    // Only these ASCII characters must come through untouched. Any other byte may be replaced, but
    // each replacement must still be one byte, since the size stays 256.
    for (int i = 0; i < 256; ++i) {
        const bool keptAsIs = (i >= '0' && i <= '9') || (i >= 'a' && i <= 'z') ||
                              (i >= 'A' && i <= 'Z') || QByteArray(".-/:;()_ ").contains(char(i));
        if (keptAsIs) {
            EXPECT_EQ(out[i], all[i]) << i;
        }
    }
}

// --- SO_NUMEROS, ZEROS_ESQUERDA -------------------------------------------------------

TEST(SoNumeros, KeepsOnlyDigits) {
    EXPECT_EQ(SO_NUMEROS("12.345.678/0001-95"), "12345678000195");
    EXPECT_EQ(SO_NUMEROS("sem numero"), "");
    EXPECT_EQ(SO_NUMEROS(""), "");
    // "²" and "³" are single Windows-1252 bytes outside 0–9, so they are dropped and "1²3"
    // contributes only "1" and "3".
    EXPECT_EQ(SO_NUMEROS(cp1252("nº 1²3")), "13");  // superscripts are not digits
}

TEST(ZerosEsquerda, PadsOrCuts) {
    struct Case {
        int width;
        const char* in;
        const char* out;
    };
    // The width comes first. Short text is padded with '0' on the left, long text keeps its
    // leftmost characters, and width 0 gives an empty string.
    const Case cases[] = {
        {5, "abc", "00abc"}, {5, "abcdefg", "abcde"}, {4, "", "0000"},
        {2, "12345", "12"},  {3, "123", "123"},       {0, "12", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZEROS_ESQUERDA(c.width, c.in), c.out) << c.width << " " << c.in;
}

// --- ARREDONDA ------------------------------------------------------------------------

TEST(Arredonda, RoundsTheDecimalTextHalvesAwayFromZero) {
    struct Case {
        int decimals;
        double in;
        double out;
    };
    // Rounding works from the decimal text of the double, so 1.005, stored just below, still
    // rounds up to 1.01. The results are compared exactly, so each must be the double nearest the
    // literal.
    const Case cases[] = {
        {2, 0.125, 0.13},
        {2, -0.125, -0.13},
        {2, 1.005, 1.01},  // 1.005 is 1.00499... in binary
        {2, 2.675, 2.68},
        {2, 0.994, 0.99},
        {2, 0.995, 1.0},
        {2, 9.995, 10.0},
        {0, 2.5, 3.0},
        {0, -2.5, -3.0},
        {0, 0.49, 0.0},
        {2, 0.005, 0.01},
        {2, 0.0049, 0.0},
        {2, 1e-10, 0.0},
        {3, 1234.5, 1234.5},
        {1, 1e20, 1e20},
        {2, 123456789.125, 123456789.13},
        {4, 0.00015, 0.0002},
        {2, 0.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ARREDONDA(c.decimals, c.in), c.out) << c.decimals << " " << c.in;
}

TEST(Arredonda, AbsoluteValueIsNeverNegative) {
    EXPECT_EQ(ARREDONDA_ABS(2, -0.125), 0.13);
    EXPECT_EQ(ARREDONDA_ABS(2, -3.14159), 3.14);
    EXPECT_EQ(ARREDONDA_ABS(2, 7.5), 7.5);
    // EXPECT_EQ treats -0.0 as equal to 0.0, so the sign bit is checked separately: -0.001 rounds
    // to zero and must come back as +0.
    EXPECT_FALSE(std::signbit(ARREDONDA_ABS(2, -0.001)));
}

// --- leap year --------------------------------------------------------------------------

TEST(LeapYear, GregorianRule) {
    // Divisible by 4 and not by 100, unless also by 400: 1900 and 2100 are not leap years, while
    // 2000 and 2400 are.
    const std::pair<int, bool> cases[] = {{2000, true},  {2100, false}, {2016, true}, {2017, false},
                                          {1900, false}, {2400, true},  {2024, true}};
    for (const auto& [year, leap] : cases) EXPECT_EQ(isLeapYear(year), leap) << year;
}

// --- FILTRO_LIKE --------------------------------------------------------------------------

TEST(FiltroLike, FirstWordIsAPrefixTheOthersAreContained) {
    struct Case {
        const char* words;
        const char* condition;
        QStringList values;
    };
    // The words are split on ';' and trimmed, while inner spaces stay ("de f" gives "%DE F%"). The
    // first word gets only a trailing '%' and the rest are wrapped in '%'. An empty word gives
    // "%%", which matches any name. Each word adds one "UPPER(col) LIKE ?".
    const Case cases[] = {
        {"abc", "UPPER(NOME) LIKE ?", {"ABC%"}},
        {"abc;def", "UPPER(NOME) LIKE ? AND UPPER(NOME) LIKE ?", {"ABC%", "%DEF%"}},
        {" abc ; de f ;x",
         "UPPER(NOME) LIKE ? AND UPPER(NOME) LIKE ? AND UPPER(NOME) LIKE ?",
         {"ABC%", "%DE F%", "%X%"}},
        {"a;;b",
         "UPPER(NOME) LIKE ? AND UPPER(NOME) LIKE ? AND UPPER(NOME) LIKE ?",
         {"A%", "%%", "%B%"}},
        // Only a-z change case: accented letters stay as typed.
        {"são joão", "UPPER(NOME) LIKE ?", {QString::fromUtf8("SãO JOãO%")}},
    };
    for (const Case& c : cases) {
        const LikeFilter f = FILTRO_LIKE(QStringLiteral("NOME"), QString::fromUtf8(c.words));
        EXPECT_EQ(f.condition, QString::fromUtf8(c.condition)) << c.words;
        EXPECT_EQ(f.values, c.values) << c.words;
    }
}

TEST(FiltroLike, AWordWithAnApostropheIsBoundNotPasted) {
    // The words are only ever bound as values, so the condition holds placeholders and never a
    // quote.
    const LikeFilter f =
        FILTRO_LIKE(QStringLiteral("C.NOME"), QStringLiteral("olho d'agua; x' OR 1=1 --"));
    EXPECT_EQ(f.condition, QStringLiteral("UPPER(C.NOME) LIKE ? AND UPPER(C.NOME) LIKE ?"));
    EXPECT_FALSE(f.condition.contains(u'\''));
    EXPECT_EQ(f.values, QStringList({"OLHO D'AGUA%", "%X' OR 1=1 --%"}));
}

// --- VERSAO_EXE ------------------------------------------------------------------------------

TEST(VersaoExe, FourPartsFromTheBuild) {
    // The version must be four dot-separated numbers, the first being the major number of the
    // build.
    const QString version = VERSAO_EXE();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch())
        << version.toStdString();
    EXPECT_TRUE(version.startsWith(QString::number(KUMBA_VERSION_MAJOR) + u'.'))
        << version.toStdString();
}

}  // namespace
}  // namespace kumba
