// The period table of the references, the run's subfolder and the file type texts.

#include <gtest/gtest.h>

#include "generation/Referencia.h"

using namespace kumba;

namespace {

// One row of the period table: the reference code and year passed in, then the expected set flag,
// first and second month, and start and end dates as dd/MM/yyyy. The unset rows expect every text
// to be empty.
struct PeriodCase {
    const char* bim;
    const char* ano;
    bool set;
    const char* mes1;
    const char* mes2;
    const char* dtini;
    const char* dtfim;
};

// A parameterized fixture with no state of its own; the test below runs once for each PeriodCase
// listed in the instantiation.
class PeriodTable : public ::testing::TestWithParam<PeriodCase> {};

}  // namespace

// Compares all five fields of the Periodo built from the code and the year, so an unset period
// must also leave its months and dates empty rather than merely clearing the flag.
TEST_P(PeriodTable, GivesTheMonthsAndDatesOfTheReference) {
    const PeriodCase& c = GetParam();
    const Periodo p = periodoDaReferencia(c.bim, c.ano);
    EXPECT_EQ(p.set, c.set);
    EXPECT_EQ(p.Mes1, QString(c.mes1));
    EXPECT_EQ(p.Mes2, QString(c.mes2));
    EXPECT_EQ(p.dtini, QString(c.dtini));
    EXPECT_EQ(p.dtfim, QString(c.dtfim));
}

INSTANTIATE_TEST_SUITE_P(
    References, PeriodTable,
    ::testing::Values(
        // The budget covers no period: nothing is set.
        PeriodCase{"00", "2017", false, "", "", "", ""},
        // February ends on the 29th in leap years, by the Gregorian rule.
        PeriodCase{"01", "2017", true, "01", "02", "01/01/2017", "28/02/2017"},
        PeriodCase{"01", "2016", true, "01", "02", "01/01/2016", "29/02/2016"},
        PeriodCase{"01", "2000", true, "01", "02", "01/01/2000", "29/02/2000"},
        PeriodCase{"01", "2100", true, "01", "02", "01/01/2100", "28/02/2100"},
        PeriodCase{"02", "2014", true, "03", "04", "01/03/2014", "30/04/2014"},
        PeriodCase{"03", "2017", true, "05", "06", "01/05/2017", "30/06/2017"},
        PeriodCase{"04", "2017", true, "07", "08", "01/07/2017", "31/08/2017"},
        PeriodCase{"05", "2017", true, "09", "10", "01/09/2017", "31/10/2017"},
        PeriodCase{"06", "2017", true, "11", "12", "01/11/2017", "31/12/2017"},
        // The remittances cover the whole year, with the months of the last bimester.
        PeriodCase{"07", "2017", true, "11", "12", "01/01/2017", "31/12/2017"},
        PeriodCase{"08", "2016", true, "11", "12", "01/01/2016", "31/12/2016"},
        // Not a reference: nothing at all.
        PeriodCase{"09", "2017", false, "", "", "", ""}));

// For 2017 the subfolder is "BIM", the code, the year and a slash, except "00", which gets
// "ORC_INICIAL/". Codes 07 and 08 use their remittance text for both file types; the other codes
// use "Relacional" as the register type.
TEST(Referencia, SubfolderAndFileTypesFollowTheReference) {
    struct Case {
        const char* bim;
        const char* pasta;
        const char* cadastro;
        const char* periodo;
    };
    const Case cases[] = {
        {"00", "ORC_INICIAL/", "Relacional", "Orçamento"},
        {"01", "BIM012017/", "Relacional", "01º Bimestre"},
        {"03", "BIM032017/", "Relacional", "03º Bimestre"},
        {"06", "BIM062017/", "Relacional", "06º Bimestre"},
        {"07", "BIM072017/", "07ª Remessa", "07ª Remessa"},
        {"08", "BIM082017/", "08ª Remessa", "08ª Remessa"},
    };
    for (const Case& c : cases) {
        // Tags each failure with its code, because every case runs inside this one test.
        SCOPED_TRACE(c.bim);
        EXPECT_EQ(pastaDaReferencia(c.bim, "2017"), QString(c.pasta));
        // The expected texts hold º, ª and ç, so they are decoded as UTF-8 before the comparison.
        EXPECT_EQ(tipoArquivoCadastro(c.bim), QString::fromUtf8(c.cadastro));
        EXPECT_EQ(tipoArquivoPeriodo(c.bim), QString::fromUtf8(c.periodo));
    }
}

TEST(Referencia, OnlyTheNineCodesAreReferences) {
    for (const QString& code : referenceCodes())
        EXPECT_TRUE(isReferenceCode(code)) << code.toStdString();
    // The rejected inputs cover empty, one-digit, out-of-range, three-digit, padded and other
    // non-matching texts. The check must therefore accept only the exact listed codes, with no
    // trimming and no numeric parsing.
    for (const char* other : {"", "0", "1", "09", "10", "001", " 01", "01 ", "0x", "01' OR '1'='1"})
        EXPECT_FALSE(isReferenceCode(other)) << other;
    // Items and codes line up by index for all nine entries: item i starts with code i.
    ASSERT_EQ(referenceItems().size(), 9);
    for (qsizetype i = 0; i < 9; ++i) EXPECT_EQ(referenceItems()[i].left(2), referenceCodes()[i]);
    // The item text keeps both of its inner spaces; only its first two characters are read as the
    // code.
    EXPECT_EQ(referenceItems()[7], QString::fromUtf8("07ª  REMESSA"));
}
