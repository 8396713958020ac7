// The accounting files: the posting numbers of the journal and the movements file, the
// expense balance and the revenue balance, on small hand-made databases.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>

#include "files/accounting/Balancetes.h"
#include "files/accounting/MovimentoContabil.h"
#include "tests/GeneratorFixture.h"

using namespace kumba;
using namespace kumba::test;

namespace {

// --- Posting numbers and movements -------------------------------------------------------

struct Linha {
    int sequencia;
    int ie;
    const char* data;
    std::optional<int> evento;
    const char* chave;
    const char* debito = "10.00";
    const char* credito = "0.00";
    int ug = 1;
    const char* balco = "11111011900000000";
};

class Movimentos : public GeneratorFixture {
  protected:
    void SetUp() override {
        GeneratorFixture::SetUp();
        exec(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO) VALUES (1, 'PREFEITURA', "
            "'01234567000195', '1')");
        exec(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO) VALUES (2, 'CAMARA', "
            "'02345678000110', '2')");
        exec("INSERT INTO CONPLA_TCE (BALCO, GRUPO) VALUES ('11111011900000000', 'P')");
        exec("INSERT INTO CONPLA_TCE (BALCO, GRUPO) VALUES ('52110000000000000', 'O')");
        exec("ALTER SEQUENCE GEN_CONPLA_SAGRES_ID RESTART WITH 100");
    }

    void insere(const std::vector<Linha>& linhas) {
        for (const Linha& l : linhas)
            exec(
                "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, EVENTO, CHAVE, BALCO, DEBIT, "
                "CREDI, DISCRI, UG) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {FieldValue::integer(l.sequencia), FieldValue::integer(l.ie),
                 FieldValue::text(l.data), l.evento ? FieldValue::integer(*l.evento) : FieldValue(),
                 l.chave ? FieldValue::text(l.chave) : FieldValue(), FieldValue::text(l.balco),
                 FieldValue::text(l.debito), FieldValue::text(l.credito), t("Lançamento"),
                 FieldValue::integer(l.ug)});
    }

    // SEQ_SAGRES of every line, by SEQUENCIA (absent: null).
    std::map<int, std::int64_t> numeros() {
        std::map<int, std::int64_t> n;
        const RecordSet rs = session.query(
            "SELECT SEQUENCIA, SEQ_SAGRES FROM CONDIA_TCE WHERE SEQ_SAGRES IS NOT NULL");
        for (const RecordSet::Row& row : rs.rows()) n[row[0].toInt()] = row[1].toInt();
        return n;
    }
    std::int64_t gerador() {
        return session.scalar("SELECT GEN_ID(GEN_CONPLA_SAGRES_ID, 0) FROM RDB$DATABASE").toInt();
    }
    FieldValue trava(int empresa = 1) {
        return session.scalar("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = " +
                              QByteArray::number(empresa));
    }

    std::vector<Registro> gerar(const QString& bim, const QString& entidade = "1") {
        contexto(bim, entidade);
        run->generate(MovimentoContabil());
        return registros("MovimentoContabil.xml");
    }
};

// Lines that share their type group, date, event and key are one posting, whatever their
// order in the table; the numbers come from the sequence, one per posting.
TEST_F(Movimentos, PostingsShareTypeGroupDateEventAndKey) {
    insere({
        {1, 5, "2026-03-10", 7, "K1"},
        {2, 5, "2026-03-10", 7, "K1"},
        {3, 31, "2026-03-10", 7, "K1"},            // types 4 to 31 are one group
        {4, 5, "2026-03-10", 8, "K1"},             // another event
        {5, 2, "2026-03-10", 7, "K1"},             // types below 4 are another group
        {6, 5, "2026-03-10", std::nullopt, "K2"},  // no event counts as event 0
        {7, 5, "2026-03-10", 0, "K2"},
        {8, 33, "2026-04-30", 7, nullptr},  // closing entries are a third group
        {9, 32, "2026-04-30", 7, nullptr},
        {10, 5, "2026-04-30", 7, "K3", "0.00", "5.00", 1, "52110000000000000"},
        {11, 5, "2026-05-01", 7, "K1"},  // after the period: left as it is
        // An account outside the chart: its old number is cleared, no new one given.
        {12, 5, "2026-03-10", 7, "K1", "1.00", "0.00", 1, "99999999999999999"},
        {13, 5, "2026-03-10", 7, "K1 "},  // a key's trailing blanks do not count
        // Nor an account's.
        {14, 5, "2026-03-10", 7, "K1", "2.00", "0.00", 1, "52110000000000000 "},
        // An account the chart has in other letters is another account.
        {15, 5, "2026-03-10", 7, "K1", "3.00", "0.00", 1, "52110000000000000a"},
    });
    exec("INSERT INTO CONPLA_TCE (BALCO, GRUPO) VALUES ('52110000000000000A', 'O')");
    exec("UPDATE CONDIA_TCE SET SEQ_SAGRES = 9 WHERE SEQUENCIA IN (11, 12)");
    gerar("02");
    auto n = numeros();
    ASSERT_EQ(n.size(), 13u);
    EXPECT_EQ(n.count(12), 0u);
    EXPECT_EQ(n.count(15), 0u);
    // Posting order: type group, date, event, key.
    EXPECT_EQ(n[5], 101);  // group 1
    EXPECT_EQ(n[6], 102);  // group 2, 10/03, event 0
    EXPECT_EQ(n[7], 102);
    EXPECT_EQ(n[1], 103);  // group 2, 10/03, event 7
    EXPECT_EQ(n[2], 103);
    EXPECT_EQ(n[3], 103);
    EXPECT_EQ(n[13], 103);
    EXPECT_EQ(n[14], 103);
    EXPECT_EQ(n[4], 104);   // event 8
    EXPECT_EQ(n[10], 105);  // group 2, 30/04
    EXPECT_EQ(n[8], 106);   // group 3, 30/04, key null
    EXPECT_EQ(n[9], 106);
    EXPECT_EQ(n[11], 9);
    EXPECT_EQ(gerador(), 106);

    // A rerun numbers the same postings the same way, with new numbers.
    gerar("02");
    const auto de_novo = numeros();
    for (const auto& [sequencia, numero] : n)
        EXPECT_EQ(de_novo.at(sequencia), sequencia == 11 ? 9 : numero + 6) << sequencia;
    EXPECT_EQ(gerador(), 112);

    // Written a few lines at a time, a posting split between two batches keeps one
    // number and the sequence still takes one number per posting.
    for (const std::size_t lote : {1u, 2u, 3u, 5u}) {
        SCOPED_TRACE(lote);
        exec("ALTER SEQUENCE GEN_CONPLA_SAGRES_ID RESTART WITH 100");
        ASSERT_TRUE(numerarLancamentos(session, run->context(), {}, lote));
        EXPECT_EQ(numeros(), n);
        EXPECT_EQ(gerador(), 106);
    }
}

// Where the chart's codes compare in a collation that folds case, the database's
// comparison decides which lines have an account of the chart.
TEST_F(Movimentos, AChartThatFoldsCaseFindsAccountsInOtherLetters) {
    exec("DROP TABLE CONPLA_TCE");
    exec(
        "CREATE TABLE CONPLA_TCE (BALCO VARCHAR(20) NOT NULL PRIMARY KEY COLLATE WIN_PTBR, "
        "GRUPO VARCHAR(1))");
    exec("INSERT INTO CONPLA_TCE (BALCO, GRUPO) VALUES ('52110000000000000A', 'O')");
    insere({
        {1, 5, "2026-03-10", 7, "K1", "1.00", "0.00", 1, "52110000000000000a"},
        {2, 5, "2026-03-11", 7, "K1", "1.00", "0.00", 1, "52110000000000000A "},
        {3, 5, "2026-03-12", 7, "K1", "1.00", "0.00", 1, "52110000000000000B"},
    });
    exec("UPDATE CONDIA_TCE SET SEQ_SAGRES = 7");
    gerar("02");
    EXPECT_EQ(numeros(), (std::map<int, std::int64_t>{{1, 101}, {2, 102}}));
}

// "07" clears the closing entries' numbers only and numbers what has none; the lines
// already numbered keep their numbers.
TEST_F(Movimentos, RemittanceRenumbersOnlyClosingEntriesAndUnnumberedLines) {
    insere({
        {1, 5, "2026-02-10", 7, "K1"},
        {2, 5, "2026-02-10", 7, "K1"},
        {3, 33, "2026-12-31", 1, "F"},
        {4, 34, "2026-12-31", 1, "F"},
        {5, 32, "2026-12-31", 1, "F"},
        {6, 5, "2026-06-10", 7, "K9"},
        {7, 34, "2025-12-31", 1, "F"},  // last year's: cleared, not numbered
    });
    exec("UPDATE CONDIA_TCE SET SEQ_SAGRES = 50 WHERE SEQUENCIA IN (1, 2, 5)");
    exec("UPDATE CONDIA_TCE SET SEQ_SAGRES = 60 WHERE SEQUENCIA IN (3, 4, 7)");
    const auto lista = gerar("07");
    auto n = numeros();
    EXPECT_EQ(n[1], 50);
    EXPECT_EQ(n[2], 50);
    EXPECT_EQ(n[5], 50);
    EXPECT_EQ(n[6], 101);
    EXPECT_EQ(n[3], 102);
    EXPECT_EQ(n[4], 102);
    EXPECT_EQ(n.count(7), 0u);
    // "07" reports the closing entries (up to 34) of the whole year.
    EXPECT_EQ(lista.size(), 6u);
}

// A debit and a credit of one line are two records, the debit first; an amount that
// rounds to zero is no record; the opening entries, the types above the reference's
// limit and the other entities' lines are left out; records follow the posting numbers.
TEST_F(Movimentos, RecordsOfTheMovementsFile) {
    insere({
        {1, 5, "2026-03-10", 7, "B", "12.34", "12.34"},
        {2, 5, "2026-03-10", 7, "B", "0.004", "3.00"},
        {3, 2, "2026-04-01", 7, "A", "1.00", "0.00"},
        {4, 1, "2026-03-02", 7, "A"},                     // opening entry
        {5, 31, "2026-03-02", 7, "A"},                    // above the bimesters' limit
        {6, 5, "2026-03-10", 7, "B", "9.00", "0.00", 2},  // another entity
    });
    const auto lista = gerar("02");
    ASSERT_EQ(lista.size(), 4u);
    const std::vector<std::array<QByteArray, 4>> esperado{
        // numeroRegistro, numeroLancamento, identificador, valor
        {"0000000000003", "0000000000102", "D", "1.00"},
        {"0000000000001", "0000000000104", "D", "12.34"},
        {"0000000000001", "0000000000104", "C", "12.34"},
        {"0000000000002", "0000000000104", "C", "3.00"},
    };
    for (std::size_t i = 0; i < esperado.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lista[i]["numeroRegistro"], esperado[i][0]);
        EXPECT_EQ(lista[i]["numeroLancamento"], esperado[i][1]);
        EXPECT_EQ(lista[i]["identificador"], esperado[i][2]);
        EXPECT_EQ(lista[i]["valor"], esperado[i][3]);
    }
    EXPECT_EQ(lista[0]["idUnidadeGestora"], "01234567000195");
    EXPECT_EQ(lista[0]["bimestre"], "2");
    EXPECT_EQ(lista[0]["dataLancamento"], "2026-04-01");
    EXPECT_EQ(lista[0]["contaContabil"], "11111011900000000");
    EXPECT_EQ(lista[0]["historico"], "Lancamento");
}

// The lock is lifted only inside the numbering's transaction: after a run the entity's
// lock date is as it was; after a numbering that fails midway, the journal too.
TEST_F(Movimentos, AFailedNumberingLeavesJournalAndLockAsTheyWere) {
    // The database will refuse the number of the third line once told to.
    exec("CREATE TABLE RECUSAR (SIM INTEGER)");
    exec("CREATE EXCEPTION RECUSADO 'recusado'");
    exec(
        "CREATE TRIGGER RECUSA FOR CONDIA_TCE BEFORE UPDATE AS BEGIN IF (NEW.SEQUENCIA = 3 "
        "AND NEW.SEQ_SAGRES IS NOT NULL AND EXISTS (SELECT 1 FROM RECUSAR)) THEN EXCEPTION "
        "RECUSADO; END");
    insere({
        {1, 5, "2026-03-10", 7, "A"},
        {2, 5, "2026-03-11", 7, "B"},
        {3, 5, "2026-03-12", 7, "C"},
    });
    exec("UPDATE TABEMPRESA SET TRAVADIARIO = '2026-02-28' WHERE EMPRESA = 1");
    exec("UPDATE CONDIA_TCE SET SEQ_SAGRES = 7");
    gerar("02");
    EXPECT_EQ(trava().toDate(), QDate(2026, 2, 28));
    EXPECT_EQ(numeros(), (std::map<int, std::int64_t>{{1, 101}, {2, 102}, {3, 103}}));

    exec("INSERT INTO RECUSAR VALUES (1)");
    contexto("02");
    EXPECT_ANY_THROW(run->generate(MovimentoContabil()));
    EXPECT_EQ(trava().toDate(), QDate(2026, 2, 28));
    EXPECT_EQ(numeros(), (std::map<int, std::int64_t>{{1, 101}, {2, 102}, {3, 103}}));
    EXPECT_FALSE(QFile::exists(run->context().Caminho + "MovimentoContabil.xml"));

    // A cancel seen between two writes rolls everything back too.
    exec("DELETE FROM RECUSAR");
    int perguntas = 0;
    EXPECT_FALSE(numerarLancamentos(
        session, run->context(), [&] { return ++perguntas > 1; }, 1));
    EXPECT_EQ(perguntas, 2);
    EXPECT_EQ(trava().toDate(), QDate(2026, 2, 28));
    EXPECT_EQ(numeros(), (std::map<int, std::int64_t>{{1, 101}, {2, 102}, {3, 103}}));

    // An entity without a lock keeps none.
    gerar("02", "2");
    EXPECT_TRUE(trava(2).isNull());
}

// --- Expense balance ---------------------------------------------------------------------

struct Ficha {
    int ficha;
    const char* dotac;
    const char* elemento = "39";
    const char* vingrupo = "001";
    const char* credito = nullptr;
    int empresa = 1;
};

class BalancoDespesa : public GeneratorFixture {
  protected:
    void SetUp() override {
        GeneratorFixture::SetUp();
        exec(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO) VALUES (1, 'PREFEITURA', "
            "'01234567000195', '1')");
        exec(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO) VALUES (2, 'CAMARA', "
            "'02345678000110', '2')");
        exec(
            "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('001', '001', "
            "'001000000')");
        exec(
            "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('002', '001', "
            "'101000000')");
        exec(
            "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('003', '001', NULL)");
    }
    void fichas(const std::vector<Ficha>& lista) {
        for (const Ficha& f : lista)
            exec(
                "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, "
                "PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, VINGRUPO, "
                "VINCODIGO, DOTAC, EXTRA, CREDITO) VALUES (?, ?, '01', '02', '01', '04', '122', "
                "'0002', '2002', '3', '3', '90', ?, '00', ?, '001', ?, 'N', ?)",
                {FieldValue::integer(f.ficha), FieldValue::integer(f.empresa),
                 FieldValue::text(f.elemento), FieldValue::text(f.vingrupo),
                 FieldValue::text(f.dotac),
                 f.credito ? FieldValue::text(f.credito) : FieldValue()});
    }
    void altera(int ficha, const char* data, const char* valor, int ie) {
        exec("INSERT INTO DESALD (FICHA, DTLAN, VALOR, IE) VALUES (?, ?, ?, ?)",
             {FieldValue::integer(ficha), FieldValue::text(data), FieldValue::text(valor),
              FieldValue::integer(ie)});
    }
    void empenha(int pkemp, int ficha, const char* data, const char* valor, const char* tpem,
                 int pkempa = 0, const char* vingrupo = "001") {
        exec(
            "INSERT INTO DESPES (PKEMP, PKEMPA, FICHA, DATAE, VADEM, TPEM, VINGRUPO, VINCODIGO) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, '001')",
            {FieldValue::integer(pkemp), pkempa ? FieldValue::integer(pkempa) : FieldValue(),
             FieldValue::integer(ficha), FieldValue::text(data), FieldValue::text(valor),
             FieldValue::text(tpem), FieldValue::text(vingrupo)});
    }
    std::vector<Registro> gerar(const QString& bim, const QString& entidade = "1") {
        contexto(bim, entidade);
        run->generate(BalanceteDespesa());
        return registros("BalanceteDespesa.xml");
    }
    static const Registro* daRubrica(const std::vector<Registro>& lista, const char* elemento,
                                     const char* vinculo, const char* orgao = "01") {
        const QByteArray rubrica = QByteArray("339") + "0" + elemento + "00000000000";
        for (const Registro& r : lista)
            if (r["idRubricaDespesa"] == rubrica.left(16) && r["idRecursoVinculado"] == vinculo &&
                r["idOrgao"] == orgao)
                return &r;
        return nullptr;
    }
};

TEST_F(BalancoDespesa, AllocationsCreditsAndExecution) {
    fichas({
        {1, "1000.00"},                  // "39", free resources
        {2, "200.50"},                   // same allocation: one record
        {3, "0.00", "39", "001"},        // no allocation, a special credit
        {4, "500.00", "30", "002"},      // another link
        {5, "0.00", "36", "002", "EX"},  // extraordinary credit
        {6, "0.00", "14", "001"},        // no allocation, no change: no record
        {7, "0.00", "32", "001"},        // no allocation, change after the period
        {8, "300.00", "39", "003"},      // link without court code: 001000000
    });
    altera(1, "2026-03-05", "100.00", 1);   // supplementary, reduction of another allocation
    altera(1, "2026-04-05", "-500.00", 1);  // reduction
    altera(2, "2026-04-06", "10.00", 3);    // supplementary, financial surplus
    altera(2, "2026-04-06", "20.00", 2);    // supplementary, excess revenue
    altera(2, "2026-02-06", "999.00", 2);   // before the period
    altera(3, "2026-03-07", "40.00", 4);    // special, credit operation
    altera(4, "2026-03-08", "70.00", 5);    // supplementary surplus, on a linked resource
    altera(4, "2026-03-08", "-30.00", 1);
    altera(5, "2026-04-09", "80.00", 1);  // extraordinary only
    altera(7, "2026-06-01", "5.00", 1);
    empenha(1, 1, "2026-03-10", "300.00", "OR");
    empenha(2, 1, "2026-04-10", "-50.00", "OR", 1);
    empenha(3, 1, "2026-03-11", "70.00", "RD");
    empenha(4, 1, "2026-03-12", "-7.00", "OR", 3);  // its parent is RD
    empenha(5, 2, "2026-05-12", "9.00", "OR");      // after the period
    empenha(6, 4, "2026-03-15", "40.00", "OR", 0, "002");
    exec(
        "INSERT INTO DESSUB (PKEMP, NUMSUB, TIPO, DATAE, VADEM) VALUES (1, 1, 'L', '2026-03-20', "
        "120.00)");
    exec(
        "INSERT INTO DESSUB (PKEMP, NUMSUB, TIPO, DATAE, VADEM) VALUES (1, 2, 'L', '2026-05-20', "
        "1.00)");
    exec(
        "INSERT INTO RATEIO_PAGAMENTO (ID, PKEMP, DTLAN, VALOR) VALUES (1, 1, '2026-04-01', "
        "100.00)");

    const auto lista = gerar("02");
    ASSERT_EQ(lista.size(), 3u);
    const Registro* livre = daRubrica(lista, "39", "001000000");
    const Registro* vinculado = daRubrica(lista, "30", "101000000");
    const Registro* extra = daRubrica(lista, "36", "101000000");
    ASSERT_TRUE(livre && vinculado && extra);

    struct Caso {
        const Registro* r;
        const char* campo;
        const char* valor;
    };
    const Caso casos[] = {
        {livre, "dotacaoInicial", "1500.50"},  // sheets 1, 2, 3 and 8 (whose link is null)
        {livre, "creditoSuplementarReducaoDotacao", "100.00"},
        {livre, "creditoSuplementarSuperavitFinanceiro", "10.00"},
        {livre, "creditoSuplementarExcessoArrecadacao", "20.00"},
        {livre, "creditoEspecialOperacaoCredito", "40.00"},
        {livre, "creditoSuplementarOperacaoCredito", "0.00"},
        {livre, "reducaoDotacaoOrcamentaria", "500.00"},
        {livre, "suplementaRecursoVinculado", "0.00"},  // "0010" links never count
        {livre, "reducaoRecursoVinculado", "0.00"},
        {livre, "cronogramaDesenvolvimentoMensal1", "125.04"},  // 1500.50 / 12, cut
        {livre, "cronogramaDesenvolvimentoMensal2", "125.04"},
        {livre, "valorEmpenhado", "250.00"},  // RD and its child left out
        {livre, "valorLiquidado", "120.00"},
        {livre, "valorPago", "100.00"},
        {livre, "atualizacaoMonetaria", "0.00"},
        {livre, "aumentoMovimentoOrcamentoQdd", "0.00"},
        {livre, "reducaoMovimentoOrcamentoQdd", "0.00"},
        {livre, "idUnidadeOrcamentaria", "0201"},
        {vinculado, "creditoSuplementarSuperavitFinanceiro", "70.00"},
        {vinculado, "suplementaRecursoVinculado", "70.00"},
        {vinculado, "reducaoRecursoVinculado", "30.00"},
        {vinculado, "reducaoDotacaoOrcamentaria", "30.00"},
        {vinculado, "valorEmpenhado", "40.00"},
        {extra, "creditoExtraordinario", "80.00"},
        {extra, "creditoEspecialReducaoDotacao", "0.00"},
        {extra, "dotacaoInicial", "0.00"},
    };
    for (const Caso& c : casos) EXPECT_EQ((*c.r)[c.campo], c.valor) << c.campo;
    EXPECT_FALSE(daRubrica(lista, "14", "001000000"));
    EXPECT_FALSE(daRubrica(lista, "32", "001000000"));
}

// The remittances take the year up to its end; "08" every entity's allocations.
TEST_F(BalancoDespesa, RemittancesTakeTheYearAndTheConsolidatedOneEveryEntity) {
    fichas({{1, "100.00"}, {2, "0.00", "32"}, {3, "60.00", "39", "001", nullptr, 2}});
    altera(2, "2026-06-01", "5.00", 1);
    altera(1, "2026-01-10", "7.00", 2);
    const auto sete = gerar("07");
    ASSERT_EQ(sete.size(), 2u);
    EXPECT_EQ(
        daRubrica(sete, "39", "001000000")->operator[]("creditoSuplementarExcessoArrecadacao"),
        "7.00");
    EXPECT_EQ(daRubrica(sete, "32", "001000000")->operator[]("creditoEspecialReducaoDotacao"),
              "5.00");
    const auto oito = gerar("08");
    ASSERT_EQ(oito.size(), 3u);
    ASSERT_TRUE(daRubrica(oito, "39", "001000000", "02"));
    EXPECT_EQ((*daRubrica(oito, "39", "001000000", "02"))["idUnidadeGestora"], "02345678000110");
}

// --- Revenue balance ---------------------------------------------------------------------

struct Conta {
    const char* codre;
    const char* tipo;
    int nivel;
    const char* nome;
};

class BalancoReceita : public GeneratorFixture {
  protected:
    void SetUp() override {
        GeneratorFixture::SetUp();
        // A council (type "2"): no deduction records.
        exec(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO) VALUES (2, 'CAMARA', "
            "'02345678000110', '2')");
        exec(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC, TIPO) VALUES (3, 'FUNDO', "
            "'03456789000110', '3')");
        exec(
            "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('002', '001', "
            "'101000000')");
        const Conta contas[] = {
            {"1100.00.00.00.00.00.00.00", "S", 2, "Impostos"},
            {"1112.00.00.00.00.00.00.00", "S", 4, "Patrimônio"},
            // Registered at level 3: its level-3 code (1110) is not in the table.
            {"1113.00.00.00.00.00.00.00", "S", 3, "Outros"},
            {"1112.02.00.00.00.00.00.00", "A", 5, "IPTU"},
            {"1112.04.00.00.00.00.00.00", "A", 5, "IRRF"},
            {"1113.05.00.00.00.00.00.00", "A", 5, "ISS"},
            {"9999.01.00.00.00.00.00.00", "A", 5, "Transito"},
            {"9000.01.00.00.00.00.00.00", "A", 5, "Dedução"},
            {"9510.01.00.00.00.00.00.00", "A", 5, "Dedução FUNDEB"},
        };
        for (const Conta& c : contas)
            exec(
                "INSERT INTO RECTAB (CODRE, NOMRE, TIPO, NIVEL, CODRE_ORIGEM, IMPORTADO, VALIDO) "
                "VALUES (?, ?, ?, ?, ?, 'S', 'S')",
                {FieldValue::text(c.codre), t(c.nome), FieldValue::text(c.tipo),
                 FieldValue::integer(c.nivel), FieldValue::text(c.codre)});
        // Sheets: IPTU of the council with a court link, IPTU of the fund, IRRF with a
        // budget only, ISS with nothing at all, and the excluded codes.
        const struct {
            int ficha;
            const char* codre;
            int empresa;
            const char* vingrupo;
        } fichas[] = {
            {1, "1112.02.00.00.00.00.00.00", 2, "002"},
            {2, "1112.02.00.00.00.00.00.00", 3, nullptr},
            {3, "1112.04.00.00.00.00.00.00", 2, nullptr},
            {4, "1113.05.00.00.00.00.00.00", 2, nullptr},
            {5, "9999.01.00.00.00.00.00.00", 2, nullptr},
            {6, "9000.01.00.00.00.00.00.00", 2, nullptr},
            {7, "9510.01.00.00.00.00.00.00", 2, nullptr},
        };
        for (const auto& f : fichas)
            exec(
                "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, VINGRUPO, VINCODIGO) VALUES "
                "(?, ?, ?, 'N', ?, ?)",
                {FieldValue::integer(f.ficha), FieldValue::text(f.codre),
                 FieldValue::integer(f.empresa),
                 f.vingrupo ? FieldValue::text(f.vingrupo) : FieldValue(),
                 f.vingrupo ? FieldValue::text("001") : FieldValue()});
        exec(
            "INSERT INTO RECORC (CODRE, EMPRESA, TOTOR) VALUES ('1112.02.00.00.00.00.00.00', 2, "
            "1000.00)");
        exec(
            "INSERT INTO RECORC (CODRE, EMPRESA, TOTOR) VALUES ('1112.04.00.00.00.00.00.00', 2, "
            "300.00)");
        exec(
            "INSERT INTO RECORC (CODRE, EMPRESA, TOTOR) VALUES ('1112.02.00.00.00.00.00.00', 3, "
            "5000.00)");
        exec("INSERT INTO RECALP (ID, FICHA, DTLAN, VALOR) VALUES (1, 1, '2026-04-02', 50.00)");
        exec("INSERT INTO RECALP (ID, FICHA, DTLAN, VALOR) VALUES (2, 1, '2026-07-02', 70.00)");
        const struct {
            int nlanc;
            int ficha;
            const char* data;
            const char* valor;
        } lancamentos[] = {
            {1, 1, "2026-01-15", "10.00"}, {2, 1, "2026-03-15", "20.00"},
            {3, 1, "2026-04-15", "30.00"}, {4, 1, "2026-06-15", "40.00"},
            {5, 2, "2026-03-15", "99.00"}, {6, 5, "2026-03-15", "1.00"},
            {7, 6, "2026-03-15", "2.00"},  {8, 7, "2026-03-15", "-3.00"},
        };
        for (const auto& l : lancamentos)
            exec("INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (?, ?, ?, ?)",
                 {FieldValue::integer(l.nlanc), FieldValue::integer(l.ficha),
                  FieldValue::text(l.data), FieldValue::text(l.valor)});
    }
    std::map<QByteArray, Registro> gerar(const QString& bim, const QString& entidade = "2") {
        contexto(bim, entidade);
        run->context().CODIGO_ORGAO_RECEITA = entidade;
        run->context().CODIGO_UNIDADE_RECEITA = "0101";
        run->generate(BalanceteReceita());
        std::map<QByteArray, Registro> porCodigo;
        for (const Registro& r : registros("BalanceteReceita.xml"))
            porCodigo[r["idContaReceitaOrcamentaria"]] = r;
        return porCodigo;
    }
};

TEST_F(BalancoReceita, LevelsAmountsLinksAndNames) {
    const auto m = gerar("02");
    // The level codes of the accounts registered at each level; ISS has no amount;
    // 9999 and 95 are left out of a bimester.
    const std::set<QByteArray> esperados{"1100000000000000", "1110000000000000",
                                         "1112000000000000", "1112020000000000",
                                         "1112040000000000", "9000010000000000"};
    std::set<QByteArray> codigos;
    for (const auto& [codigo, r] : m) codigos.insert(codigo);
    EXPECT_EQ(codigos, esperados);

    const Registro& iptu = m.at("1112020000000000");
    EXPECT_EQ(iptu["valorReceitaOrcadaInicial"], "1000.00");
    EXPECT_EQ(iptu["valorReceitaOrcadaAtualizada"], "1050.00");  // changes up to April
    EXPECT_EQ(iptu["valorReceitaRealizadaBimestral"], "50.00");  // March and April
    EXPECT_EQ(iptu["metaArrecadacaoBimestral"], "50.00");
    EXPECT_EQ(iptu["valorReceitaRealizadaAcumulada"], "60.00");
    EXPECT_EQ(iptu["idRecursoVinculado"], "101000000");  // analytic: its sheet's link
    EXPECT_EQ(iptu["tipoNivelConta"], "A");
    EXPECT_EQ(iptu["numeroNivelConta"], "5");
    EXPECT_EQ(iptu["descricao"], "IPTU");
    EXPECT_EQ(iptu["idOrgao"], "02");
    EXPECT_EQ(iptu["idUnidadeOrcamentaria"], "0101");
    EXPECT_EQ(iptu["contaContabil"], "62120000000000000");
    EXPECT_EQ(iptu["idUnidadeGestora"], "02345678000110");
    // Only a budget: still written; analytic without a link: the default link.
    EXPECT_EQ(m.at("1112040000000000")["valorReceitaOrcadaInicial"], "300.00");
    EXPECT_EQ(m.at("1112040000000000")["idRecursoVinculado"], "001000000");
    // Synthetic: no link; the catalogue's name without accents.
    EXPECT_EQ(m.at("1112000000000000")["idRecursoVinculado"], "000000000");
    EXPECT_EQ(m.at("1112000000000000")["descricao"], "Patrimonio");
    EXPECT_EQ(m.at("1112000000000000")["valorReceitaOrcadaInicial"], "1300.00");
    // A level code the catalogue lacks.
    EXPECT_EQ(m.at("1110000000000000")["descricao"], cp1252("NÃO ENCONTRADO"));
    EXPECT_EQ(m.at("1110000000000000")["tipoNivelConta"], "S");
    EXPECT_EQ(m.at("1110000000000000")["numeroNivelConta"], "3");
    EXPECT_EQ(m.at("1110000000000000")["valorReceitaOrcadaInicial"], "1300.00");
    // 9000 belongs to a bimester; its account is the deductions'.
    EXPECT_EQ(m.at("9000010000000000")["valorReceitaRealizadaBimestral"], "2.00");
    EXPECT_EQ(m.at("9000010000000000")["contaContabil"], "62131010000000000");
}

TEST_F(BalancoReceita, RemittancesLeaveOut9000AndTheConsolidatedOneTakesEveryEntity) {
    const auto sete = gerar("07");
    EXPECT_TRUE(sete.count("9999010000000000"));
    EXPECT_FALSE(sete.count("9000010000000000"));
    EXPECT_FALSE(sete.count("9510010000000000"));
    EXPECT_EQ(sete.at("1112020000000000")["valorReceitaRealizadaBimestral"], "100.00");
    EXPECT_EQ(sete.at("1112020000000000")["valorReceitaOrcadaAtualizada"], "1120.00");
    const auto oito = gerar("08");
    EXPECT_EQ(oito.at("1112020000000000")["valorReceitaOrcadaInicial"], "6000.00");
    EXPECT_EQ(oito.at("1112020000000000")["valorReceitaRealizadaBimestral"], "199.00");
    EXPECT_EQ(oito.at("1112020000000000")["idUnidadeGestora"], "02345678000110");
}

}  // namespace

// The file holds, for every code, what the statement of its level gives (the first row of
// a code, in the statement's order, with any amount): the statement with its correlated
// sums per row, run here level by level, is the reference the balance is made against.
TEST_F(BalancoReceita, EachCodeCarriesWhatTheStatementOfItsLevelGives) {
    // A local account derived from an imported synthetic one (summed by its own code), an
    // imported analytic one published under another code (summed by origin), and postings
    // of other months, of no sheet and of another year.
    exec(
        "INSERT INTO RECTAB (CODRE, NOMRE, TIPO, NIVEL, CODRE_ORIGEM, IMPORTADO, VALIDO) VALUES "
        "('1112.02.01.00.00.00.00.00', 'IPTU local', 'A', 6, '1112.00.00.00.00.00.00.00', 'N', "
        "'S')");
    exec(
        "INSERT INTO RECTAB (CODRE, NOMRE, TIPO, NIVEL, CODRE_ORIGEM, IMPORTADO, VALIDO) VALUES "
        "('1113.06.00.00.00.00.00.00', 'ISS novo', 'A', 5, '1113.05.00.00.00.00.00.00', 'S', "
        "'S')");
    exec(
        "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, VINGRUPO, VINCODIGO) VALUES (8, "
        "'1112.02.01.00.00.00.00.00', 2, 'N', '002', '001')");
    exec(
        "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA) VALUES (9, "
        "'1113.06.00.00.00.00.00.00', 2, 'N')");
    exec("INSERT INTO RECORC (CODRE, EMPRESA, TOTOR) VALUES ('1113.06.00.00.00.00.00.00', 2, 80)");
    exec("INSERT INTO RECALP (ID, FICHA, DTLAN, VALOR) VALUES (3, 8, '2026-02-02', -15.50)");
    exec("INSERT INTO RECALP (ID, FICHA, DTLAN, VALOR) VALUES (4, 9, '2026-11-02', 12.25)");
    const struct {
        int nlanc;
        std::optional<int> ficha;
        const char* data;
        const char* valor;
    } lancamentos[] = {
        {20, 8, "2026-03-20", "7.10"},
        {21, 8, "2026-11-20", "8.20"},
        {22, 9, "2026-04-20", "0.30"},
        {23, 9, "2025-04-20", "100.00"},
        {24, std::nullopt, "2026-03-20", "9.99"},
        {25, 4, "2026-04-01", "-4.00"},
    };
    for (const auto& l : lancamentos)
        exec("INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (?, ?, ?, ?)",
             {FieldValue::integer(l.nlanc), l.ficha ? FieldValue::integer(*l.ficha) : FieldValue(),
              FieldValue::text(l.data), FieldValue::text(l.valor)});

    const SicapLayout& layout = *sicapLayout(QStringLiteral("BalanceteReceita.xml"));
    const int fId = layout.requireField("idContaReceitaOrcamentaria");
    for (const char* referencia : {"02", "06", "07", "08"}) {
        SCOPED_TRACE(referencia);
        contexto(referencia, "2");
        const RunContext& ctx = run->context();
        std::map<QByteArray, std::array<QByteArray, 5>> esperado;
        for (int nivel = 1; nivel <= 10; ++nivel) {
            const RecordSet rs = session.query(sqlBalanceteReceita(ctx, nivel));
            for (const RecordSet::Row& row : rs.rows()) {
                const auto coluna = [&](const char* nome) {
                    return row[static_cast<std::size_t>(rs.fieldIndex(nome))];
                };
                if (ctx.FILTRA_ENTIDADE && coluna("EMPRESA").toInt() != 2) continue;
                const std::array<QByteArray, 5> valores{
                    coluna("ORC_INCIAL").toText(), coluna("ORC_ATUAL").toText(),
                    coluna("BIMESTRE").toText(), coluna("BIM_ACUMULADO").toText(),
                    coluna("VINCULO").toText()};
                if (std::all_of(valores.begin(), valores.begin() + 4,
                                [](const QByteArray& v) { return v.toDouble() == 0; }))
                    continue;
                esperado.emplace(layout.shape(fId, coluna("CODCONTARECEITA").toText()), valores);
            }
        }
        EXPECT_GT(esperado.size(), 5u);
        const auto m = gerar(referencia);
        ASSERT_EQ(m.size(), esperado.size());
        for (const auto& [codigo, valores] : esperado) {
            SCOPED_TRACE(codigo.toStdString());
            ASSERT_TRUE(m.count(codigo));
            const Registro& r = m.at(codigo);
            EXPECT_EQ(r["valorReceitaOrcadaInicial"], valores[0]);
            EXPECT_EQ(r["valorReceitaOrcadaAtualizada"], valores[1]);
            EXPECT_EQ(r["valorReceitaRealizadaBimestral"], valores[2]);
            EXPECT_EQ(r["valorReceitaRealizadaAcumulada"], valores[3]);
            if (r["tipoNivelConta"] == "A") {
                EXPECT_EQ(r["idRecursoVinculado"], valores[4]);
            }
        }
    }
}
