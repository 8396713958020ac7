// The trial balance file: netting, rows left out, levels, the two trial balances of a
// remittance, the opening balance of each bimester, and the whole file compared with
// what the suite's own statement (one correlated sum per account, level and column)
// gives on the same data.

#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <array>
#include <map>

#include "files/accounting/BalanceteVerificacao.h"
#include "sicap/FieldFormatter.h"
#include "tests/GeneratorFixture.h"

using namespace kumba;
using namespace kumba::test;

namespace {

// The court's codes: 17 digits in eleven levels, five of one digit and six of two.
constexpr std::array<int, 11> kFimDoNivel{1, 2, 3, 4, 5, 7, 9, 11, 13, 15, 17};
QByteArray ancestral(const QByteArray& codigo, int nivel) {
    return codigo.left(kFimDoNivel[static_cast<std::size_t>(nivel - 1)]).leftJustified(17, '0');
}

const QByteArray kBanco = "11111011900000101";         // level 11, analytic
const QByteArray kAgencia = "11111011900000100";       // level 10, synthetic
const QByteArray kBancos = "11111011900000000";        // level 7, synthetic
const QByteArray kCaixa = "11111021000000000";         // level 7, analytic
const QByteArray kFornecedores = "21311010100000000";  // level 7, analytic
const QByteArray kControle = "72110000000000000";      // level 4, analytic
const QByteArray kParado = "81110000000000000";        // level 4, analytic, no entries

class TrialBalance : public GeneratorFixture {
  protected:
    void SetUp() override {
        GeneratorFixture::SetUp();
        exec(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC) VALUES (1, 'PREFEITURA', "
            "'01.234.567/0001-95')");
        exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC) VALUES (2, 'CAMARA', '02345678000110')");
        for (const QByteArray& conta : {kBanco, kCaixa, kFornecedores, kControle, kParado})
            plano(conta);

        // Opening entries (type 1 or less), the year's entries (up to 30 in a bimester,
        // 33 and 34 at the end of the year), another entity's, one on an account that is
        // not in the chart.
        diario(1, 1, "2026-01-01", kBanco, 10000, 0);
        diario(1, 1, "2026-01-01", kBanco, 0, 3000);
        diario(1, 5, "2026-01-15", kBanco, 2000, 0);
        diario(1, 5, "2026-03-10", kBanco, 0, 1500);
        diario(1, 1, "2026-01-01", kFornecedores, 3000, 10000);
        diario(1, 1, "2026-01-01", kControle, 5000, 5000);
        diario(1, 0, "2026-05-01", kCaixa, 4000, 0);
        diario(1, 10, "2026-02-05", kCaixa, 2500, 0);
        diario(1, 31, "2026-02-10", kCaixa, 99900, 0);
        diario(1, 33, "2026-12-31", kCaixa, 0, 1000);
        diario(1, 34, "2026-12-31", kCaixa, 0, 700);
        diario(2, 5, "2026-01-20", kBanco, 100000, 0);
        diario(1, 5, "2026-01-20", "99999999999999999", 100, 0);
    }

    // An account with every ancestor it lacks: synthetic ancestors, the account itself
    // analytic; every one with its ancestor codes and a financial-surplus indicator.
    void plano(const QByteArray& conta) {
        for (int nivel = 1; nivel <= 11; ++nivel) {
            const QByteArray codigo = ancestral(conta, nivel);
            std::vector<FieldValue> valores{
                FieldValue::text(codigo), FieldValue::text("CONTA " + codigo),
                FieldValue::text(codigo == conta ? "A" : "S"),
                FieldValue::text(QByteArray(1, codigo[0] <= '4' ? 'P' : 'C'))};
            for (int n = 1; n <= 11; ++n) valores.push_back(FieldValue::text(ancestral(codigo, n)));
            exec(
                "UPDATE OR INSERT INTO CONPLA_TCE (BALCO, TITCO, TIPO, GRUPO, D_C, "
                "IDENTIFICADOR_SUP_FINAN, N1, N2, "
                "N3, N4, N5, N6, N7, N8, N9, N10, N11) VALUES (?, ?, ?, ?, 'D', 'F', ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, "
                "?) MATCHING (BALCO)",
                valores);
            if (codigo == conta) break;
        }
    }

    void diario(int ug, int ie, const char* data, const QByteArray& conta, std::int64_t debito,
                std::int64_t credito) {
        exec(
            "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, BALCO, DEBIT, CREDI, UG) VALUES (?, ?, "
            "?, ?, ?, ?, ?)",
            {FieldValue::integer(++sequencia_), FieldValue::integer(ie), FieldValue::text(data),
             FieldValue::text(conta), FieldValue::decimal(debito, 2),
             FieldValue::decimal(credito, 2), FieldValue::integer(ug)});
    }

    std::vector<Registro> gerar(const QString& bim, const QString& entidade = "1") {
        contexto(bim, entidade);
        run->context().CODIGO_ORGAO_RECEITA = entidade;
        run->context().CODIGO_UNIDADE_RECEITA = "0201";
        run->generate(BalanceteVerificacao());
        return registros("BalanceteVerificacao.xml");
    }

    // The records of one account: tipoBalancete, the six amounts, escrituracao,
    // indicator and level, joined by "/".
    static QStringList da(const std::vector<Registro>& lista, const QByteArray& conta) {
        QStringList linhas;
        for (const Registro& r : lista) {
            if (r["contaContabil"] != conta) continue;
            QByteArrayList partes{r["tipoBalancete"]};
            for (const char* campo :
                 {"saldoAnteriorContaDevedora", "saldoAnteriorContaCredora",
                  "movimentoContaDevedora", "movimentoContaCredora", "saldoAtualContaDevedora",
                  "saldoAtualContaCredora", "escrituracao", "indicadorSuperavitFinanceiro",
                  "numeroNivelConta"})
                partes << r[campo];
            linhas << QString::fromLatin1(partes.join('/'));
        }
        return linhas;
    }

    std::int64_t sequencia_ = 0;
};

struct ContaCase {
    const char* bim;
    const char* entidade;
    QByteArray conta;
    QStringList registros;  // see TrialBalance::da
};

void PrintTo(const ContaCase& c, std::ostream* os) {
    *os << c.bim << " / " << c.entidade << " / " << c.conta.toStdString();
}

class TrialBalanceAccount : public TrialBalance, public ::testing::WithParamInterface<ContaCase> {};

TEST_P(TrialBalanceAccount, AmountsLevelAndIndicator) {
    const ContaCase& c = GetParam();
    EXPECT_EQ(da(gerar(c.bim, c.entidade), c.conta), c.registros);
}

INSTANTIATE_TEST_SUITE_P(
    Contas, TrialBalanceAccount,
    ::testing::Values(
        // Opening 100 debit and 30 credit net to 70 on the debit side; a level-11 account
        // is reported as level 10, with its indicator.
        ContaCase{"01", "1", kBanco, {"1/70.00/0.00/20.00/0.00/90.00/0.00/S/F/10"}},
        // Synthetic: escrituracao "N"; the indicator only at levels 10 and 11.
        ContaCase{"01", "1", kAgencia, {"1/70.00/0.00/20.00/0.00/90.00/0.00/N/F/10"}},
        ContaCase{"01", "1", kBancos, {"1/70.00/0.00/20.00/0.00/90.00/0.00/N//7"}},
        // Its sums are those of every account below it.
        ContaCase{"01", "1", "11111000000000000", {"1/110.00/0.00/45.00/0.00/115.00/0.00/N//5"}},
        // Opening 30 debit and 100 credit: 70 on the credit side.
        ContaCase{"01", "1", kFornecedores, {"1/0.00/70.00/0.00/0.00/0.00/70.00/S/F/7"}},
        // Bimester "01" opens with the entries of type 1 or less, whatever their date
        // (the type 0 of May); the year's entries up to February move the account.
        ContaCase{"01", "1", kCaixa, {"1/40.00/0.00/25.00/0.00/25.00/0.00/S/F/7"}},
        // Bimester "02" opens with January and February's entries up to type 30.
        ContaCase{"02", "1", kCaixa, {"1/25.00/0.00/0.00/0.00/25.00/0.00/S/F/7"}},
        ContaCase{"02", "1", kBanco, {"1/90.00/0.00/0.00/15.00/75.00/0.00/S/F/10"}},
        // Equal debit and credit and no movement: no record, even with sums that are not
        // zero; an account without entries neither.
        ContaCase{"01", "1", kControle, {}}, ContaCase{"01", "1", "70000000000000000", {}},
        ContaCase{"06", "1", kParado, {}},
        // Remittances: a trial balance up to type 33 and one up to type 34.
        ContaCase{"07",
                  "1",
                  kCaixa,
                  {"1/40.00/0.00/1024.00/10.00/1054.00/0.00/S/F/7",
                   "2/40.00/0.00/1024.00/17.00/1047.00/0.00/S/F/7"}},
        // "07" is the entity's; "08" every entity's.
        ContaCase{"07",
                  "1",
                  kBanco,
                  {"1/70.00/0.00/20.00/15.00/75.00/0.00/S/F/10",
                   "2/70.00/0.00/20.00/15.00/75.00/0.00/S/F/10"}},
        ContaCase{"08",
                  "1",
                  kBanco,
                  {"1/70.00/0.00/1020.00/15.00/1075.00/0.00/S/F/10",
                   "2/70.00/0.00/1020.00/15.00/1075.00/0.00/S/F/10"}},
        // Another entity's bimester.
        ContaCase{"01", "2", kBanco, {"1/0.00/0.00/1000.00/0.00/1000.00/0.00/S/F/10"}}),
    [](const auto& info) {
        return std::string("Ref") + info.param.bim + "Ent" + info.param.entidade + "Conta" +
               info.param.conta.toStdString();
    });

TEST_F(TrialBalance, FileIsOrderedByAccountAndCarriesTheSuitesOwnEntity) {
    // The run is for entity 2; the managing unit is the entity CADCLI names.
    const auto lista = gerar("07", "2");
    ASSERT_FALSE(lista.empty());
    QByteArrayList contas;
    for (const Registro& r : lista) {
        EXPECT_EQ(r["idUnidadeGestora"], "01234567000195");
        EXPECT_EQ(r["bimestre"], "7");
        EXPECT_EQ(r["exercicio"], "2026");
        EXPECT_EQ(r["idOrgao"], "02");
        EXPECT_EQ(r["idUnidadeOrcamentaria"], "0201");
        contas << r["contaContabil"] + r["tipoBalancete"];
    }
    QByteArrayList ordenadas = contas;
    std::sort(ordenadas.begin(), ordenadas.end());
    EXPECT_EQ(contas, ordenadas);
    EXPECT_EQ(
        lista.front().elementos(),
        (QByteArrayList{
            "idUnidadeGestora", "bimestre", "exercicio", "idOrgao", "idUnidadeOrcamentaria",
            "contaContabil", "saldoAnteriorContaDevedora", "saldoAnteriorContaCredora",
            "movimentoContaDevedora", "movimentoContaCredora", "saldoAtualContaDevedora",
            "saldoAtualContaCredora", "descricao", "escrituracao", "indicadorSuperavitFinanceiro",
            "numeroNivelConta", "sistemaContabil", "tipoBalancete"}));
    ASSERT_EQ(ui.rows.size(), 1u);
    EXPECT_EQ(ui.rows[0].arquivo, "BalanceteVerificacao.XML");
    EXPECT_EQ(ui.rows[0].registros, QString::number(lista.size()));
}

TEST_F(TrialBalance, WaitWindowAroundTheWorkAndNoFileWhenCancelled) {
    gerar("03");
    EXPECT_EQ(ui.waitShown, 1);
    EXPECT_EQ(ui.waitHidden, 1);
    contexto("04");
    run->cancelFlag() = true;
    run->generate(BalanceteVerificacao());
    // A cancelled run does not start the file: no wait window either.
    EXPECT_EQ(ui.waitShown, 1);
    EXPECT_EQ(ui.waitHidden, 1);
    EXPECT_FALSE(QFile::exists(run->context().Caminho + "BalanceteVerificacao.xml"));
    EXPECT_EQ(ui.rows.size(), 1u);  // the cancelled file opened no entry
}

TEST_F(TrialBalance, DesignModeWritesTheStatementsItRuns) {
    const QByteArray temp = qgetenv("TMPDIR");
    qputenv("TMPDIR", home.path().toLocal8Bit());
    run->setDebugFolder(home.path("debug"));
    gerar("02");
    qputenv("TMPDIR", temp);
    const QByteArray dump = readFile(home.path("BALAC_VERIFICACAO_TO.txt"));
    EXPECT_TRUE(dump.contains(sqlPlanoBalancete())) << dump.toStdString();
    EXPECT_TRUE(dump.contains(sqlSomasBalancete("02", "03", "04", "30/04/2026", "1")));
    EXPECT_EQ(dump.count("\r\n"), 2);
}

// The suite's own statements, as they are written: for each account and level, six
// correlated sums over the journal of every account below it.
QByteArray statementOfTheSuite(const QString& bim, int primeiro, int ultimo, int limite,
                               const QString& entidade, const Periodo& p) {
    const bool remessa = bim == "07" || bim == "08";
    const QString ini = QString(p.dtini).replace('/', '.');
    const QString fim = QString(p.dtfim).replace('/', '.');
    QString abertura, movimento, encerramento;
    if (remessa) {
        abertura = "Z.IE <= 1";
        movimento = "Z.DATAE BETWEEN '" + ini + "' AND '" + fim +
                    "' AND Z.IE > 1 AND Z.IE <= " + QString::number(limite);
        encerramento = "Z.DATAE <= '" + fim + "' AND Z.IE <= " + QString::number(limite);
    } else {
        abertura = p.Mes1 == "01" ? QString("Z.IE <= 1")
                                  : "Z.IE <= 30 AND EXTRACT(MONTH FROM Z.DATAE) < '" + p.Mes1 + "'";
        movimento = "EXTRACT(MONTH FROM Z.DATAE) IN ('" + p.Mes1 + "', '" + p.Mes2 +
                    "') AND Z.IE > 1 AND Z.IE <= 30";
        encerramento = "EXTRACT(MONTH FROM Z.DATAE) <= '" + p.Mes2 + "' AND Z.IE <= 30";
    }
    const QString ug = bim == "08" ? QString() : " AND Z.UG = '" + entidade + "' ";
    QString nivel = "CASE";
    for (int n = 1; n <= 10; ++n)
        nivel += " WHEN A.BALCO = A.N" + QString::number(n) + " THEN '" + QString::number(n) + "'";
    nivel += " ELSE '10' END";
    QStringList selects;
    for (int k = primeiro; k <= ultimo; ++k) {
        const QString nk = "N" + QString::number(k);
        auto soma = [&](const QString& coluna, const QString& condicao) {
            return "(SELECT COALESCE(SUM(Z." + coluna +
                   "), 0) FROM CONDIA_TCE Z INNER JOIN CONPLA_TCE Y ON Y.BALCO = "
                   "Z.BALCO WHERE Y." +
                   nk + " = A." + nk + ug + " AND " + condicao + ")";
        };
        QString onde;
        if (k == 1)
            onde = "A.BALCO = A.N1";
        else if (!remessa && (k == 2 || k == 3))
            onde = "A.BALCO = SUBSTRING(A." + nk + " FROM 1 FOR 17) AND A." + nk + " <> A.N" +
                   QString::number(k - 1);
        else
            onde = "A.BALCO = A." + nk + " AND A." + nk + " <> A.N" + QString::number(k - 1);
        selects << "SELECT A.BALCO AS CODCONTABALANCETE, A.TITCO AS DESCRICAO, A.TIPO AS "
                   "TIPONIVELCONTA, A.D_C, "
                   "A.IDENTIFICADOR_SUP_FINAN, " +
                       nivel +
                       " AS NUMNIVELCONTA, A.GRUPO AS SISTEMACONTABIL, "
                       "'1' AS TIPOBALANCETE, " +
                       soma("DEBIT", abertura) + " AS SALDOANTCONTADEVEDORA, " +
                       soma("CREDI", abertura) + " AS SALDOANTCONTACREDORA, " +
                       soma("DEBIT", movimento) + " AS MOVCONTADEVEDORA, " +
                       soma("CREDI", movimento) + " AS MOVCONTACREDORA, " +
                       soma("DEBIT", encerramento) + " AS SALDOATUALCONTADEVEDORA, " +
                       soma("CREDI", encerramento) +
                       " AS SALDOATUALCONTACREDORA FROM CONPLA_TCE A WHERE " + onde;
    }
    return (selects.join(" UNION ") + " ORDER BY 1").toLatin1();
}

class TrialBalanceAsTheSuite : public TrialBalance,
                               public ::testing::WithParamInterface<const char*> {};

// The file holds exactly the records the suite's statements give, row by row as the
// suite processes them.
TEST_P(TrialBalanceAsTheSuite, SameRecordsAsTheCorrelatedStatements) {
    const QString bim = GetParam();
    // More entries, spread over the year and the entry types, on more accounts.
    const QByteArray contas[] = {kBanco,
                                 kCaixa,
                                 kFornecedores,
                                 kControle,
                                 "52110000000000000",
                                 "62213010000000000",
                                 "11111021000000000"};
    plano("52110000000000000");
    plano("62213010000000000");
    for (int i = 0; i < 120; ++i) {
        const QDate dia = QDate(2026, 1, 1).addDays((i * 37) % 365);
        diario(1 + i % 2, (i * 7) % 36, qPrintable(dia.toString("yyyy-MM-dd")), contas[i % 7],
               (i * 1013) % 5000, (i * 577) % 3000);
    }
    // The edges of the rules: the first and last days of the bimesters, the entry types
    // on either side of each limit, and lines without a type or a date.
    int n = 0;
    for (const char* dia : {"2026-01-01", "2026-02-28", "2026-03-01", "2026-04-30", "2026-05-01",
                            "2026-06-30", "2026-07-01", "2026-12-31"})
        for (int ie : {0, 1, 2, 30, 31, 33, 34, 35}) {
            ++n;
            diario(1, ie, dia, contas[n % 7], 100 * ie + n, 3 * n);
        }
    for (const char* linha :
         {"9001, NULL, DATE '2026-02-01', '11111021000000000', 11",
          "9002, 0, NULL, '11111021000000000', 13", "9003, 5, NULL, '11111011900000101', 17"})
        exec("INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, BALCO, DEBIT, CREDI, UG) VALUES (" +
             QByteArray(linha) + ", 0, 1)");
    const std::vector<Registro> arquivo = gerar(bim);

    const Periodo p = periodoDaReferencia(bim, "2026");
    const bool remessa = bim == "07" || bim == "08";
    const QByteArray cgc = FORMATA_CAMPO('I', "01.234.567/0001-95", 14);
    QStringList esperados;
    const std::vector<std::pair<int, QByteArray>> passadas =
        remessa ? std::vector<std::pair<int, QByteArray>>{{33, "1"}, {34, "2"}}
                : std::vector<std::pair<int, QByteArray>>{{30, "1"}};
    for (const auto& [limite, tipo] : passadas) {
        for (const auto& [primeiro, ultimo] : {std::pair{1, 9}, std::pair{10, 11}}) {
            const RecordSet linhas =
                session.query(statementOfTheSuite(bim, primeiro, ultimo, limite, "1", p));
            for (const RecordSet::Row& linha : linhas.rows()) {
                auto v = [&](const char* campo) { return linha[linhas.fieldIndex(campo)]; };
                std::array<std::int64_t, 6> s{};
                int i = 0;
                for (const char* campo :
                     {"SALDOANTCONTADEVEDORA", "SALDOANTCONTACREDORA", "MOVCONTADEVEDORA",
                      "MOVCONTACREDORA", "SALDOATUALCONTADEVEDORA", "SALDOATUALCONTACREDORA"})
                    s[static_cast<std::size_t>(i++)] = v(campo).toDecimal().units;
                if (std::all_of(s.begin(), s.end(), [](std::int64_t x) { return x == 0; }))
                    continue;
                const std::int64_t anterior = s[0] - s[1];
                const std::int64_t atual = s[4] - s[5];
                const std::array<std::int64_t, 6> valores{std::max<std::int64_t>(anterior, 0),
                                                          std::max<std::int64_t>(-anterior, 0),
                                                          s[2],
                                                          s[3],
                                                          std::max<std::int64_t>(atual, 0),
                                                          std::max<std::int64_t>(-atual, 0)};
                QByteArrayList valoresTexto;
                for (std::int64_t x : valores)
                    valoresTexto << FORMATA_CAMPO('V', Decimal{x, 2}.toText(), 2);
                const bool saldos = valoresTexto[0] != "0.00" || valoresTexto[1] != "0.00" ||
                                    valoresTexto[4] != "0.00" || valoresTexto[5] != "0.00";
                if (!saldos && s[2] == 0 && s[3] == 0) continue;
                const QByteArray escrituracao = v("TIPONIVELCONTA").toText() == "S" ? "N" : "S";
                QByteArrayList r{cgc,    bim.right(1).toLatin1(),        "2026", "01",
                                 "0201", v("CODCONTABALANCETE").toText()};
                r << valoresTexto;
                r << v("DESCRICAO").toText() << escrituracao
                  << (primeiro == 10 || escrituracao == "S" ? v("IDENTIFICADOR_SUP_FINAN").toText()
                                                            : QByteArray())
                  << v("NUMNIVELCONTA").toText().trimmed() << v("SISTEMACONTABIL").toText() << tipo;
                esperados << QString::fromLatin1(r.join('|'));
            }
        }
    }
    std::stable_sort(esperados.begin(), esperados.end(), [](const QString& a, const QString& b) {
        return a.section('|', 5, 5) < b.section('|', 5, 5);
    });

    QStringList obtidos;
    for (const Registro& r : arquivo) {
        QByteArrayList valores;
        for (const auto& campo : r.campos) valores << campo.second;
        obtidos << QString::fromLatin1(valores.join('|'));
    }
    ASSERT_GT(esperados.size(), 20);
    EXPECT_EQ(obtidos.join('\n').toStdString(), esperados.join('\n').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Referencias, TrialBalanceAsTheSuite,
                         ::testing::Values("01", "02", "04", "06", "07", "08"));

}  // namespace
