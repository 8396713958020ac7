// The revenue code mapping: the SQL building blocks run against a small embedded database
// holding one account of every kind, the lookups over the catalogue and the mapped code
// list, and the pure level rules.

#include <gtest/gtest.h>

#include <QFile>
#include <map>

#include "app/DatabaseSession.h"
#include "app/SuiteDatabase.h"
#include "files/accounting/MapeamentoReceita.h"
#include "sicap/Windows1252.h"
#include "tests/TestSupport.h"
#include "tests/TestText.h"

namespace kumba {
namespace {

using test::cp1252;

// --- Level rules ---------------------------------------------------------------------------

struct NivelCase {
    const char* codigo;
    const char* nivel;
};

class NivelReceita : public testing::TestWithParam<NivelCase> {};

TEST_P(NivelReceita, IsTheLastLevelThatIsNotZero) {
    EXPECT_EQ(receita::NIVEL_RECEITA(GetParam().codigo), QByteArray(GetParam().nivel))
        << GetParam().codigo;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, NivelReceita,
    testing::Values(
        NivelCase{"1112.02.00.00.00.00.00", "05"}, NivelCase{"1100.00.00.00.00.00.00", "02"},
        NivelCase{"1000.00.00.00.00.00.01", "10"}, NivelCase{"1112.00.00.00.00.00.00", "04"},
        NivelCase{"0000.00.00.00.00.00.01", "10"}, NivelCase{"1110.00.00.00.00.00.00", "03"},
        NivelCase{"1000.00.00.00.00.00.00", "01"}, NivelCase{"0100.00.00.00.00.00.00", "02"},
        NivelCase{"1112.02.03.04.05.06.00", "09"}, NivelCase{"1112.02.00.00.10.00.00", "08"},
        // level 11 is never looked at
        NivelCase{"1112.00.00.00.00.00.00.07", "04"},
        // the separators are not looked at either
        NivelCase{"1112x02x00x00x00x00x00", "05"},
        // a level cut short is not zero
        NivelCase{"1112.02", "10"}, NivelCase{"9172010200000000", "10"},
        // no level at all
        NivelCase{"0000.00.00.00.00.00.00", "00"}));

struct CodigoNivelCase {
    const char* mapeado;
    int nivel;
    const char* esperado;
};

class CodigoNivel : public testing::TestWithParam<CodigoNivelCase> {};

TEST_P(CodigoNivel, IsTheAncestorAtTheLevelWithEveryLaterLevelZero) {
    const CodigoNivelCase& c = GetParam();
    const QByteArray codigo = receita::codigoNivel(QByteArrayView(c.mapeado), c.nivel);
    EXPECT_EQ(codigo, QByteArray(c.esperado));
    if (QByteArrayView(c.mapeado).size() >= 23) {
        EXPECT_EQ(codigo.size(), 25);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, CodigoNivel,
    testing::Values(CodigoNivelCase{"1112.02.03.00.00.00.00.00", 1, "1000.00.00.00.00.00.00.00"},
                    CodigoNivelCase{"1112.02.03.00.00.00.00.00", 2, "1100.00.00.00.00.00.00.00"},
                    CodigoNivelCase{"1112.02.03.00.00.00.00.00", 3, "1110.00.00.00.00.00.00.00"},
                    // level 4 takes the four digits and the "."
                    CodigoNivelCase{"1112.02.03.00.00.00.00.00", 4, "1112.00.00.00.00.00.00.00"},
                    CodigoNivelCase{"1112.02.03.00.00.00.00.00", 5, "1112.02.00.00.00.00.00.00"},
                    CodigoNivelCase{"1112.02.03.00.00.00.00.00", 6, "1112.02.03.00.00.00.00.00"},
                    CodigoNivelCase{"1112.02.03.04.05.06.07.08", 9, "1112.02.03.04.05.06.00.00"},
                    // level 10 keeps ten levels and zeroes level 11
                    CodigoNivelCase{"1112.02.03.04.05.06.07.08", 10, "1112.02.03.04.05.06.07.00"},
                    CodigoNivelCase{"1112.02.03.04.05.06.77.08", 10, "1112.02.03.04.05.06.77.00"},
                    // a short code gives what it has, then the mask
                    CodigoNivelCase{"1112", 5, "111200.00.00.00.00.00"}));

TEST(PrefixoDeducao, CountsTheDigitsThatCarryTheLevel) {
    const std::map<QByteArray, int> casos{{"01", 1},  {"02", 2},  {"03", 3},  {"04", 4},
                                          {"05", 6},  {"06", 8},  {"07", 10}, {"08", 12},
                                          {"09", 14}, {"10", 16}, {"5", -1},  {"11", -1},
                                          {"", -1},   {"00", -1}, {" 05", -1}};
    for (const auto& [nivel, prefixo] : casos)
        EXPECT_EQ(receita::prefixoDeducao(nivel), prefixo) << nivel.data();
}

// --- The building blocks on a database -------------------------------------------------------

struct ContaTeste {
    const char* codre;
    const char* tipo;
    int nivel;
    const char* origem;
    const char* importado;
    const char* valido;
    const char* enviado;
    const char* nome;
};

// One account of every kind. What each becomes is in the tables of the tests.
constexpr ContaTeste kContas[] = {
    // imported synthetic accounts (one kept under another court code)
    {"1112.00.00.00.00.00.00.00", "S", 4, "1112.00.00.00.00.00.00.00", "S", "S", nullptr,
     "IMPOSTOS"},
    {"1112.02.00.00.00.00.00.00", "S", 5, "1112.02.00.00.00.00.00.00", "S", "S", nullptr, "IPTU"},
    {"1112.90.00.00.00.00.00.00", "S", 5, "1112.08.00.00.00.00.00.00", "S", "S", nullptr,
     "IMPORTADA SINTETICA"},
    // imported analytic accounts
    {"1113.05.01.00.00.00.00.00", "A", 6, "1113.05.01.00.00.00.00.00", "S", "S", "N", "ISS"},
    {"1113.90.01.00.00.00.00.00", "A", 6, "1113.05.02.00.00.00.00.00", "S", "S", nullptr,
     "IMPORTADA ANALITICA"},
    // local analytic under an imported synthetic: its own code
    {"1112.02.01.00.00.00.00.00", "A", 6, "1112.02.00.00.00.00.00.00", "N", "S", nullptr,
     "IPTU PRINCIPAL"},
    // local copy of an imported analytic: the imported account's code (not published)
    {"1113.05.01.01.00.00.00.00", "A", 7, "1113.05.01.00.00.00.00.00", "N", "S", nullptr,
     "ISS RETIDO"},
    // local analytic whose origin is no account / has no origin: its own code (not published)
    {"1114.01.00.00.00.00.00.00", "A", 5, "1114.00.00.00.00.00.00.00", "N", "S", nullptr,
     "SEM ORIGEM"},
    {"1114.02.00.00.00.00.00.00", "A", 5, nullptr, "N", "S", nullptr, "ORIGEM NULA"},
    // local synthetic under an imported synthetic: its own code; its analytic child hangs
    // under a local synthetic, so it is not published
    {"1112.03.00.00.00.00.00.00", "S", 5, "1112.00.00.00.00.00.00.00", "N", "S", nullptr,
     "LOCAL SINTETICA"},
    {"1112.03.01.00.00.00.00.00", "A", 6, "1112.03.00.00.00.00.00.00", "N", "S", nullptr,
     "FILHA DA LOCAL"},
    // not valid / already sent
    {"1112.02.02.00.00.00.00.00", "A", 6, "1112.02.00.00.00.00.00.00", "N", "N", nullptr,
     "INVALIDA"},
    {"1112.02.03.00.00.00.00.00", "A", 6, "1112.02.00.00.00.00.00.00", "N", "S", "S", "ENVIADA"},
    // deductions, accounts to be classified, accounts in transit
    {"9510.00.00.00.00.00.00.00", "S", 4, "9510.00.00.00.00.00.00.00", "S", "S", nullptr,
     "DEDUCOES"},
    {"9510.01.00.00.00.00.00.00", "A", 5, "9510.00.00.00.00.00.00.00", "N", "S", nullptr,
     "DEDUCAO FPM"},
    {"9172.01.02.00.00.00.00.00", "A", 6, "9172.01.02.00.00.00.00.00", "S", "S", nullptr,
     "DEDUCAO TCE"},
    {"9999.01.00.00.00.00.00.00", "A", 5, "9999.01.00.00.00.00.00.00", "S", "S", nullptr,
     "A CLASSIFICAR"},
    {"9000.01.00.00.00.00.00.00", "A", 5, "9000.01.00.00.00.00.00.00", "S", "S", nullptr,
     "EM TRANSITO"},
    // two codes that differ only in level 11, the later one inserted first
    {"1721.01.02.00.00.00.00.02", "A", 11, "1721.01.02.00.00.00.00.02", "S", "S", nullptr,
     "SEGUNDA"},
    {"1721.01.02.00.00.00.00.01", "A", 11, "1721.01.02.00.00.00.00.01", "S", "S", nullptr,
     "PRIMEIRA ÇÃO"},
};

class MapeamentoReceitaBanco : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        pasta_ = new test::TempFolder;
        const QString banco = pasta_->path("RECEITA.FDB");
        createSuiteDatabase(banco);
        session_ = new DatabaseSession;
        session_->open(banco);
        for (const ContaTeste& c : kContas) insere(*session_, c);
        session_->refresh();
    }
    static void TearDownTestSuite() {
        delete session_;
        delete pasta_;
    }

    static void insere(DatabaseSession& session, const ContaTeste& c) {
        auto t = [](const char* s) {
            return s == nullptr ? FieldValue() : FieldValue::text(cp1252(s));
        };
        session.execute(
            "INSERT INTO RECTAB (CODRE, NOMRE, TIPO, NIVEL, CODRE_ORIGEM, IMPORTADO, VALIDO, "
            "ENVIADO_TCE) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {t(c.codre), t(c.nome), t(c.tipo), FieldValue::integer(c.nivel), t(c.origem),
             t(c.importado), t(c.valido), t(c.enviado)});
    }

    // Column `expression` of every account, by code.
    static std::map<QByteArray, QByteArray> porConta(const QByteArray& expressao,
                                                     const QByteArray& where = {}) {
        std::map<QByteArray, QByteArray> valores;
        auto cursor = session_->cursor("SELECT A.CODRE, " + expressao + " FROM " +
                                       receita::receitasPublicadasFrom() +
                                       (where.isEmpty() ? QByteArray() : " WHERE " + where));
        while (cursor->fetch()) valores[cursor->value(0).toText()] = cursor->value(1).toText();
        return valores;
    }

    static test::TempFolder* pasta_;
    static DatabaseSession* session_;
};

test::TempFolder* MapeamentoReceitaBanco::pasta_ = nullptr;
DatabaseSession* MapeamentoReceitaBanco::session_ = nullptr;

TEST_F(MapeamentoReceitaBanco, MappedCodeFollowsTheFirstBranchThatHolds) {
    const std::map<QByteArray, QByteArray> esperado{
        {"1112.00.00.00.00.00.00.00", "1112.00.00.00.00.00.00.00"},  // imported synthetic
        {"1112.90.00.00.00.00.00.00",
         "1112.08.00.00.00.00.00.00"},  // imported synthetic, other code
        {"1113.90.01.00.00.00.00.00", "1113.05.02.00.00.00.00.00"},  // imported analytic
        {"1112.02.01.00.00.00.00.00",
         "1112.02.01.00.00.00.00.00"},  // local under imported synthetic
        {"1113.05.01.01.00.00.00.00", "1113.05.01.00.00.00.00.00"},  // local copy of an analytic
        {"1114.01.00.00.00.00.00.00", "1114.01.00.00.00.00.00.00"},  // origin is no account
        {"1114.02.00.00.00.00.00.00", "1114.02.00.00.00.00.00.00"},  // no origin
        {"1112.03.00.00.00.00.00.00", "1112.03.00.00.00.00.00.00"},  // local synthetic
        {"1112.03.01.00.00.00.00.00", "1112.03.01.00.00.00.00.00"},  // local under local synthetic
    };
    const auto mapeados = porConta(receita::codigoMapeado());
    for (const auto& [codre, mapeado] : esperado)
        EXPECT_EQ(mapeados.at(codre), mapeado) << codre.data();
}

TEST_F(MapeamentoReceitaBanco, OriginCodeAccountingAccountAndCharacteristic) {
    struct Caso {
        const char* codre;
        const char* origem;
        const char* conta;
        const char* caracteristica;
    };
    // The origin is the account's CODRE_ORIGEM only when its synthetic origin row itself
    // has one.
    const Caso casos[] = {
        {"1112.02.01.00.00.00.00.00", "1112.02.00.00.00.00.00.00", "62120000000000000", "000"},
        {"1112.90.00.00.00.00.00.00", "1112.90.00.00.00.00.00.00", "62120000000000000", "000"},
        {"1113.90.01.00.00.00.00.00", "1113.90.01.00.00.00.00.00", "62120000000000000", "000"},
        {"9510.01.00.00.00.00.00.00", "9510.00.00.00.00.00.00.00", "62131010000000000", "000"},
        {"9172.01.02.00.00.00.00.00", "9172.01.02.00.00.00.00.00", "62131010000000000", "105"},
        {"9999.01.00.00.00.00.00.00", "9999.01.00.00.00.00.00.00", "62131010000000000", "000"},
    };
    const auto origens = porConta(receita::codigoOrigem());
    const auto contas = porConta(receita::contaContabil());
    const auto caracteristicas = porConta(receita::caracteristicaPeculiar());
    for (const Caso& c : casos) {
        EXPECT_EQ(origens.at(c.codre), QByteArray(c.origem)) << c.codre;
        EXPECT_EQ(contas.at(c.codre), QByteArray(c.conta)) << c.codre;
        EXPECT_EQ(caracteristicas.at(c.codre), QByteArray(c.caracteristica)) << c.codre;
    }
}

TEST_F(MapeamentoReceitaBanco,
       PublishedRowsAreValidUnsentAndImportedOrDerivedFromAnImportedSynthetic) {
    const auto publicadas = porConta("A.TIPO", receita::receitasPublicadasWhere());
    const std::map<QByteArray, bool> esperado{
        {"1112.00.00.00.00.00.00.00", true},
        {"1113.05.01.00.00.00.00.00", true},  // imported (ENVIADO 'N')
        {"1112.02.01.00.00.00.00.00", true},
        {"1112.03.00.00.00.00.00.00", true},  // derived
        {"1113.05.01.01.00.00.00.00", false},
        {"1112.03.01.00.00.00.00.00", false},  // origin not imported S
        {"1114.01.00.00.00.00.00.00", false},
        {"1114.02.00.00.00.00.00.00", false},
        {"1112.02.02.00.00.00.00.00", false},  // not valid
        {"1112.02.03.00.00.00.00.00", false},  // already sent
        {"9510.01.00.00.00.00.00.00", true},
        {"9999.01.00.00.00.00.00.00", true},
        {"9000.01.00.00.00.00.00.00", true},
    };
    for (const auto& [codre, publicada] : esperado)
        EXPECT_EQ(publicadas.count(codre) == 1, publicada) << codre.data();
}

TEST_F(MapeamentoReceitaBanco, LevelCodeInSqlMatchesTheProgramsOwn) {
    for (int nivel = 1; nivel <= 10; ++nivel) {
        const auto sql = porConta(receita::codigoNivel(nivel));
        const auto mapeados = porConta(receita::codigoMapeado());
        ASSERT_FALSE(sql.empty());
        for (const auto& [codre, codigo] : sql)
            EXPECT_EQ(codigo, receita::codigoNivel(QByteArrayView(mapeados.at(codre)), nivel))
                << codre.data() << " nivel " << nivel;
    }
}

TEST_F(MapeamentoReceitaBanco, CatalogueLookupsByTheFirst22Characters) {
    CatalogoReceitas catalogo;
    struct Caso {
        const char* codigo;
        const char* tipo;
        const char* nome;  // UTF-8
    };
    const Caso casos[] = {
        {"1112.02.00.00.00.00.00.00", "S", "IPTU"},
        {"1113.05.01.00.00.00.00", "A", "ISS"},
        // two codes share their first 22 characters: the first in code order
        {"1721.01.02.00.00.00.00.99", "A", "PRIMEIRA CAO"},
        {"1721.01.02.00.00.00.00", "A", "PRIMEIRA CAO"},
        // absent
        {"1999.00.00.00.00.00.00.00", "S", "NÃO ENCONTRADO"},
        {"", "S", "NÃO ENCONTRADO"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(catalogo.TIPO_RECEITA(*session_, c.codigo), QByteArray(c.tipo)) << c.codigo;
        EXPECT_EQ(catalogo.NOME_RECEITA(*session_, c.codigo), cp1252(c.nome)) << c.codigo;
    }
    EXPECT_EQ(catalogo.recordCount(), static_cast<int>(std::size(kContas)));
}

TEST_F(MapeamentoReceitaBanco, MappedCodeListHoldsEveryPublishedRowOnce) {
    CodigosMapeados lista;
    lista.carregar(*session_);
    std::map<QByteArray, QByteArray> tipos;
    for (const auto& linha : lista.linhas()) {
        EXPECT_TRUE(tipos.emplace(linha.codre, linha.tipo).second)
            << "repetido: " << linha.codre.data();
        EXPECT_LE(linha.codre.size(), 22);
    }
    const std::map<QByteArray, QByteArray> esperado{
        {"1112.00.00.00.00.00.00", "S"},
        {"1112.08.00.00.00.00.00", ""},  // the mapped code is no account: no type
        {"1113.05.02.00.00.00.00", ""},
        {"1113.05.01.00.00.00.00", "A"},
        {"1112.02.01.00.00.00.00", "A"},
        {"1112.03.00.00.00.00.00", "S"},
        {"9510.01.00.00.00.00.00", "A"},  // 95 and 9999 accounts are in the list
        {"9999.01.00.00.00.00.00", "A"},
        {"1721.01.02.00.00.00.00", "A"},  // both level-11 codes collapse into one
    };
    for (const auto& [codre, tipo] : esperado) {
        ASSERT_EQ(tipos.count(codre), 1u) << codre.data();
        EXPECT_EQ(tipos.at(codre), tipo) << codre.data();
    }
    EXPECT_EQ(tipos.count("1112.02.03.00.00.00.00"), 0u);  // already sent
    EXPECT_EQ(tipos.count("1112.02.02.00.00.00.00"), 0u);  // not valid
}

TEST_F(MapeamentoReceitaBanco, HasAnalyticLooksForAnAnalyticCodeUnderTheLevelPrefix) {
    CodigosMapeados lista;
    lista.carregar(*session_);
    struct Caso {
        const char* codigo;
        const char* nivel;
        bool tem;
    };
    const Caso casos[] = {
        // level 5: the eight characters "1112.02." (1112.02.01 is analytic)
        {"1112.02.00.00.00.00.00.00", "05", true},
        // 1112.08 is in the list but without a type; 1112.03 is synthetic with no analytic
        {"1112.08.00.00.00.00.00.00", "05", false},
        {"1112.03.00.00.00.00.00.00", "05", false},
        {"1112.00.00.00.00.00.00.00", "04", true},
        {"1113.05.00.00.00.00.00.00", "05", true},
        {"1113.05.01.00.00.00.00.00", "06", true},
        {"1113.05.02.00.00.00.00.00", "06", false},
        // level 10: 23 characters, longer than any code of the list
        {"1113.05.01.00.00.00.00.00", "10", false},
        {"1113.05.01.00.00.00.00.00", "09", true},
        // a number outside 1 to 10: empty prefix, any analytic code
        {"8888.00.00.00.00.00.00.00", "11", true},
        {"8888.00.00.00.00.00.00.00", "01", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(lista.TEM_ANALITICA(c.codigo, c.nivel), c.tem) << c.codigo << " " << c.nivel;
    EXPECT_THROW(lista.TEM_ANALITICA("1112.02.00.00.00.00.00.00", "cinco"), std::invalid_argument);
}

TEST(CatalogoReceitas, IsReadAgainWhileTheTableIsEmpty) {
    test::TempFolder pasta;
    const QString banco = pasta.path("VAZIO.FDB");
    createSuiteDatabase(banco);
    DatabaseSession session;
    session.open(banco);
    CatalogoReceitas catalogo;
    EXPECT_EQ(catalogo.TIPO_RECEITA(session, "1112.02.00.00.00.00.00"), "S");
    EXPECT_TRUE(catalogo.isEmpty());
    session.execute(
        "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('1112.02.00.00.00.00.00.00', 'IPTU', "
        "'A')");
    session.refresh();
    EXPECT_EQ(catalogo.TIPO_RECEITA(session, "1112.02.00.00.00.00.00"), "A");
    // Once loaded it is kept.
    session.execute("UPDATE RECTAB SET TIPO = 'S'");
    session.refresh();
    EXPECT_EQ(catalogo.TIPO_RECEITA(session, "1112.02.00.00.00.00.00"), "A");
}

TEST(ListaDeducoes, IsReadInCodeOrderAndAMissingFileIsAnError) {
    test::TempFolder pasta;
    RecordSet lista(receita::camposListaReceitas());
    for (const char* codigo : {"9172020100000000", "9170000000000000", "9172010200000000"})
        receita::acrescentaConta(lista, codigo, cp1252("DEDUÇÃO"), "A", "06");
    ASSERT_TRUE(saveDataPacket(lista, pasta.path(receita::kArquivoDeducoes)).ok);
    const auto contas = carregaListaDeducoes(pasta.path(receita::kArquivoDeducoes));
    ASSERT_EQ(contas.size(), 3u);
    EXPECT_EQ(contas[0].codigo, "9170000000000000");
    EXPECT_EQ(contas[1].codigo, "9172010200000000");
    EXPECT_EQ(contas[2].codigo, "9172020100000000");
    EXPECT_EQ(contas[0].descricao, cp1252("DEDUÇÃO"));
    EXPECT_EQ(contas[0].nivel, "06");

    try {
        carregaListaDeducoes(pasta.path("NAO_EXISTE.XML"));
        FAIL() << "a missing list must be an error";
    } catch (const ReceitaError& e) {
        EXPECT_TRUE(e.message().contains("NAO_EXISTE.XML")) << e.message().toStdString();
    }
    pasta.write("TORTO.XML",
                "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"OUTRO\" fieldtype=\"string\" "
                "WIDTH=\"3\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>");
    EXPECT_THROW(carregaListaDeducoes(pasta.path("TORTO.XML")), ReceitaError);
}

}  // namespace
}  // namespace kumba
