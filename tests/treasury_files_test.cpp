// The treasury files: cash and bank accounts (balances by reference, bank and agency,
// the accounts left out, the type checks), fixed assets (movement types, commitment key,
// percentage, entity filter, department check), extra-budget records (sums per key, the
// side rule, zero sums, the classification check) and transfers; a bank or agency that
// cannot be read ends the file.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <map>

#include "files/treasury/BemAtivoImobilizado.h"
#include "files/treasury/ContaDisponibilidade.h"
#include "files/treasury/ExtraOrcamentarias.h"
#include "generation/FileGenerator.h"
#include "sicap/FieldFormatter.h"
#include "tests/GenerationFixture.h"
#include "tests/GeneratorFixture.h"

using namespace kumba;
using namespace kumba::test;

namespace {

constexpr char kBancoTce[] = "11111021000000000";

class Treasury : public GeneratorFixture {
  protected:
    void SetUp() override {
        GeneratorFixture::SetUp();
        exec(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC) VALUES (1, 'PREFEITURA', "
            "'01.234.567/0001-95')");
        exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CGC) VALUES (2, 'CAMARA', '02345678000110')");
        exec(
            "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCULO_TCE) VALUES ('001', '001', "
            "'101000000')");
        exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO) VALUES ('002', '001')");
    }

    // A cash or bank account of DESCON (null where a text is null).
    void conta(const char* numero, int empresa, const char* balco, const char* banco,
               const char* agencia, const char* contaXml = nullptr, const char* tipo = "1",
               const char* classe = "2", const char* saldoInicial = "1000.00",
               const char* saldo = "1500.00", const char* vingrupo = "001") {
        auto v = [](const char* s) { return s ? t(s) : FieldValue(); };
        exec(
            "INSERT INTO DESCON (CONTA, EMPRESA, BALCO, BALCO_TCE, BANCO, AGENCIA, CONTA_XML, "
            "TIPO_AL, CLASS_AL, SALDOINICIAL, SALDO, VINGRUPO, VINCODIGO) VALUES (?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, '001')",
            {t(numero), FieldValue::integer(empresa), t(balco), t(kBancoTce), v(banco), v(agencia),
             v(contaXml), v(tipo), v(classe), v(saldoInicial), v(saldo), v(vingrupo)});
    }
    int seq = 0;
    // A treasury movement (ORDCAI) of an account; `ntransf` 0: not a transfer.
    void movimento(const char* numero, const char* data, int ntransf = 0,
                   const char* debito = "10.00", const char* credito = "0.00",
                   const char* nome = nullptr) {
        exec(
            "INSERT INTO ORDCAI (SEQUENCIA, CONTA, DTLAN, NTRANSF, DEBIT, CREDI, NOME) VALUES "
            "(?, ?, ?, ?, ?, ?, ?)",
            {FieldValue::integer(++seq), t(numero), t(data),
             ntransf ? FieldValue::integer(ntransf) : FieldValue(), t(debito), t(credito),
             nome ? t(nome) : FieldValue()});
        if (ntransf)
            exec("UPDATE OR INSERT INTO TRANSFERENCIA (NTRANSF) VALUES (?) MATCHING (NTRANSF)",
                 {FieldValue::integer(ntransf)});
    }
    // A line of the court journal on the account.
    void diario(const char* numero, const char* data, const char* debito, const char* credito) {
        exec(
            "INSERT INTO CONDIA_TCE (SEQUENCIA, DATAE, BALCO, CONTA, DEBIT, CREDI, UG) VALUES "
            "(?, ?, ?, ?, ?, ?, 1)",
            {FieldValue::integer(++seq), t(data), t(kBancoTce), t(numero), t(debito), t(credito)});
    }

    std::vector<Registro> gerar(const FileGenerator& generator, const QString& bim,
                                const QString& entidade = "1") {
        contexto(bim, entidade);
        run->context().CODIGO_ORGAO_RECEITA = "2";
        run->context().CODIGO_UNIDADE_RECEITA = "0201";
        run->generate(generator);
        return registros(generator.fileName);
    }

    static std::map<QByteArray, Registro> por(const std::vector<Registro>& lista,
                                              const QByteArray& campo) {
        std::map<QByteArray, Registro> mapa;
        for (const Registro& r : lista) {
            EXPECT_FALSE(mapa.count(r[campo])) << "two records of " << r[campo].toStdString();
            mapa[r[campo]] = r;
        }
        return mapa;
    }
};

// The opening and closing balances by reference: a bimester adds the journal's movements
// up to the month before it and up to its last month to the year's opening balance (the
// first bimester starts from the opening balance alone); the remittances take both
// balances from the account row.
TEST_F(Treasury, BalancesOfAnAccountByReference) {
    conta("77", 1, "311210100", "1", "1");
    movimento("77", "2026-01-05");
    for (int mes = 1; mes <= 6; ++mes)
        diario("77", QByteArray("2026-0" + QByteArray::number(mes) + "-10").constData(),
               QByteArray::number(mes * 100).constData(), "1.00");
    // Another account's journal, and a line of the account after the period's end.
    diario("78", "2026-01-10", "5000.00", "0.00");
    const struct {
        const char* bim;
        const char* inicial;
        const char* final;
    } casos[] = {
        {"01", "1000.00", "1298.00"},  // 1000 + (100 - 1) + (200 - 1)
        {"03", "1996.00", "3094.00"},  // 1000 + months 1 to 4; 1000 + months 1 to 6
        {"07", "1000.00", "1500.00"},
        {"08", "1000.00", "1500.00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.bim);
        const auto lista = gerar(ContaDisponibilidade(), c.bim);
        ASSERT_EQ(lista.size(), 1u);
        EXPECT_EQ(lista[0]["saldoFonteInicial"], c.inicial);
        EXPECT_EQ(lista[0]["saldoFonteFinal"], c.final);
    }
}

// What an account record holds, and which accounts are left out: those without movement
// in the period, those whose balances and debits are all zero, those of another entity
// (for "08" too) and those whose resource link has no court row.
TEST_F(Treasury, AccountsOfTheFile) {
    conta("10", 1, "311110100", nullptr, nullptr, nullptr, "5", "1");  // cash
    conta("11", 1, "311210100", "1", "1234-5", "12345-6");
    conta("12", 1, "311210100", "104", "0012-X");
    conta("13", 1, "311210100", "237", "123456", nullptr, "3", "3", nullptr, nullptr, "002");
    conta("14", 1, "311210100", "1", "1", nullptr, "1", "1", "0.00", "0.00");  // all zero
    conta("15", 1, "311210100", "1", "1");                                     // no movement
    conta("16", 2, "311210100", "1", "1");                                     // another entity
    conta("17", 1, "311210100", "1", "1", nullptr, "1", "1", "1.00", "1.00", "009");  // no link
    for (const char* numero : {"10", "11", "12", "13", "14", "16", "17"}) {
        movimento(numero, "2026-03-05");
        movimento(numero, "2026-11-20");
    }
    movimento("15", "2025-12-31");
    diario("13", "2026-02-01", "40.00", "40.00");  // the zero balances, but a debit

    for (const char* bim : {"03", "08"}) {
        SCOPED_TRACE(bim);
        const auto contas = por(gerar(ContaDisponibilidade(), bim), "numeroContaCorrente");
        ASSERT_EQ(contas.size(), 4u);
        const Registro& caixa = contas.at("10");
        EXPECT_EQ(caixa["banco"], "000");
        EXPECT_EQ(caixa["agenciaBanco"], "00000");
        EXPECT_EQ(caixa["idUnidadeGestora"], "01234567000195");
        EXPECT_EQ(caixa["idOrgao"], "02");
        EXPECT_EQ(caixa["idUnidadeOrcamentaria"], "0201");
        EXPECT_EQ(caixa["contaContabil"], kBancoTce);
        EXPECT_EQ(caixa["idRecursoVinculado"], "101000000");
        EXPECT_EQ(caixa["tipo"], "5");
        EXPECT_EQ(caixa["classificacao"], "1");
        // The number the court knows replaces the account's own.
        const Registro& banco = contas.at("12345-6");
        EXPECT_EQ(banco["banco"], "001");
        EXPECT_EQ(banco["agenciaBanco"], "12345");
        EXPECT_EQ(contas.at("12")["agenciaBanco"], "00012");
        // Six digits make six, of which the field keeps five; a null link is the default.
        const Registro& seis = contas.at("13");
        EXPECT_EQ(seis["agenciaBanco"], "12345");
        EXPECT_EQ(seis["idRecursoVinculado"], "001000000");
        EXPECT_EQ(seis["saldoFonteInicial"], "0.00");
        EXPECT_EQ(seis["tipo"], "3");
    }
}

TEST_F(Treasury, AccountWithoutCourtTypeOrClassificationIsLoggedAndWritten) {
    conta("20", 1, "311210100", "1", "1", "20-X", nullptr, " ");
    movimento("20", "2026-01-05");
    const auto lista = gerar(ContaDisponibilidade(), "01");
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0]["tipo"], "");
    EXPECT_EQ(lista[0]["classificacao"], "");
    EXPECT_EQ(logged(), QStringList({QString::fromUtf8("Impeditivo: Tipo (TCE) da Conta Bancária "
                                                       "não Informado (Conta: 20-X)"),
                                     QString::fromUtf8("Impeditivo: Classificação (TCE) da Conta "
                                                       "Bancária não Informado (Conta: 20-X)")}));
    const QString corrigir =
        QString::fromUtf8("Clique no botão \"Tipo Conta Banc.\" no Módulo Gerador e informe!!!");
    EXPECT_EQ(correcoes(), QStringList({corrigir, corrigir}));
}

// A bank code that is not a whole number, or an agency without a digit, ends the file
// with a message that names the account and the value; nothing is written.
TEST_F(Treasury, UnreadableBankOrAgencyEndsTheFile) {
    const struct {
        const char* banco;
        const char* agencia;
        const char* valor;
    } casos[] = {{"BB", "1234", "\"BB\""}, {nullptr, "1234", "\"\""}, {"1", "X-Y", "\"X-Y\""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        exec("DELETE FROM DESCON");
        exec("DELETE FROM ORDCAI");
        conta("30", 1, "311210100", c.banco, c.agencia);
        movimento("30", "2026-01-05", 9, "10.00");
        for (const FileGenerator* g : {&ContaDisponibilidade(), &Transferencias()}) {
            SCOPED_TRACE(g->operation);
            contexto("01");
            try {
                run->generate(*g);
                ADD_FAILURE() << "no error";
            } catch (const FormatError& e) {
                const QString message = QString::fromUtf8(e.what());
                EXPECT_TRUE(message.contains("30")) << e.what();
                EXPECT_TRUE(message.contains(c.valor)) << e.what();
            }
            EXPECT_TRUE(QDir(run->context().Caminho).entryList(QDir::Files).isEmpty());
        }
    }
}

class Transfers : public Treasury {};

TEST_F(Transfers, OneRecordPerMovementOfTheBimesterTransfers) {
    conta("10", 1, "311110100", nullptr, nullptr);                              // cash
    conta("11", 1, "311210100", "104", "0012-X", "11-9");                       // bank
    conta("12", 1, "311210100", "1", "1", nullptr, "1", "1", "0", "0", "009");  // no link row
    conta("16", 2, "311210100", "1", "1");
    movimento("10", "2026-05-03", 7, "0.00", "250.00", "Depósito do caixa");
    movimento("11", "2026-05-03", 7, "250.00", "0.00", "Depósito do caixa");
    movimento("11", "2026-06-30", 8, "0.00", "80.10");
    movimento("12", "2026-06-30", 8, "80.10", "0.00", "");
    movimento("12", "2025-06-01", 9, "5.00");   // same month of another year: taken
    movimento("11", "2026-04-30", 10, "7.00");  // another month
    movimento("11", "2026-05-04", 0, "9.00");   // not a transfer
    movimento("16", "2026-05-04", 11, "9.00");  // another entity

    const auto lista = gerar(Transferencias(), "03");
    ASSERT_EQ(lista.size(), 5u);
    QByteArrayList ordem;
    for (const Registro& r : lista) ordem << r["numeroRegistro"];
    EXPECT_EQ(ordem, QByteArrayList({"0000000000007", "0000000000007", "0000000000008",
                                     "0000000000008", "0000000000009"}));
    const Registro& caixa = lista[1];  // by date, then the debit first
    EXPECT_EQ(lista[0]["numeroContaCorrente"], "11-9");
    EXPECT_EQ(lista[0]["debitoCredito"], "D");
    EXPECT_EQ(lista[0]["banco"], "104");
    EXPECT_EQ(lista[0]["agenciaBanco"], "00012");
    EXPECT_EQ(caixa["numeroContaCorrente"], "10");
    EXPECT_EQ(caixa["debitoCredito"], "C");
    EXPECT_EQ(caixa["valor"], "250.00");
    EXPECT_EQ(caixa["banco"], "000");
    EXPECT_EQ(caixa["agenciaBanco"], "00000");
    EXPECT_EQ(caixa["descricao"], "Deposito do caixa");
    EXPECT_EQ(caixa["idRecursoVinculado"], "101000000");
    EXPECT_EQ(caixa["tipoTransferencia"], "03");
    EXPECT_EQ(caixa["data"], "2026-05-03");
    EXPECT_EQ(caixa["idUnidadeGestora"], "01234567000195");
    // Without a name, the default one; without the link's row, "0".
    EXPECT_EQ(lista[2]["descricao"], "TRANSFERENCIA BANCARIA");
    EXPECT_EQ(lista[2]["idRecursoVinculado"], "0");
    EXPECT_EQ(lista[3]["descricao"], "TRANSFERENCIA BANCARIA");
    EXPECT_EQ(lista[3]["valor"], "80.10");
}

class FixedAssets : public Treasury {
  protected:
    void SetUp() override {
        Treasury::SetUp();
        exec(
            "INSERT INTO PT_CADPATD (CODIGO_DES, EMPRESA_DES, ORGAO_DES, UNIDADE_DES) VALUES "
            "(1, 1, '02', '01')");
        exec(
            "INSERT INTO PT_CADPATD (CODIGO_DES, EMPRESA_DES, ORGAO_DES, UNIDADE_DES) VALUES "
            "(2, 2, '01', '01')");
        exec("INSERT INTO PT_CADPATD (CODIGO_DES, EMPRESA_DES, ORGAO_DES) VALUES (3, 1, '02')");
        for (int s : {1, 2, 3})
            exec("INSERT INTO PT_CADPATS (CODIGO_SET, CODIGO_DES_SET, NOSET_SET) VALUES (" +
                 QByteArray::number(s * 10) + ", " + QByteArray::number(s) + ", 'SETOR " +
                 QByteArray::number(s) + "')");
        // Commitments: of the year (month 3, number 45), of the year before.
        exec("INSERT INTO DESPES (PKEMP, NEMPG, DATAE) VALUES (1, 45, '2026-03-10 10:00:00')");
        exec("INSERT INTO DESPES (PKEMP, NEMPG, DATAE) VALUES (2, 46, '2025-07-01')");
    }
    // An asset (number = group + tag) and its commitment links (code, commitment).
    void bem(int codigo, const char* chapa, std::vector<std::pair<int, int>> links = {}) {
        exec(
            "INSERT INTO PT_CADPAT (CODIGO_PAT, CODIGO_GRU_PAT, CHAPA_PAT, DISCR_PAT) VALUES "
            "(?, '0101', ?, ?)",
            {FieldValue::integer(codigo), t(chapa), t("Computador portátil")});
        for (const auto& [pte, pkemp] : links)
            exec(
                "INSERT INTO PT_CADPAT_EMPEN (CODIGO_PTE, CODIGO_PAT_PTE, PKEMP_PTE) VALUES (?, "
                "?, ?)",
                {FieldValue::integer(pte), FieldValue::integer(codigo),
                 FieldValue::integer(pkemp)});
    }
    void mov(int bem, int setor, const char* tipo, const char* depreciacao, const char* data,
             const char* percentual = "0") {
        exec(
            "INSERT INTO PT_MOVBEM (CODIGO_MOV, CODIGO_PAT_MOV, CODIGO_SET_MOV, TIPO_MOV, "
            "DEPRECIACAO_MOV, DATA_MOV, VALOR_MOV, PERCENTUAL_MOV, CODIGO_CPL_MOV) VALUES (?, ?, "
            "?, ?, ?, ?, 1234.5, ?, '12311010100000000')",
            {FieldValue::integer(++seq), FieldValue::integer(bem), FieldValue::integer(setor),
             t(tipo), depreciacao ? t(depreciacao) : FieldValue(), t(data), t(percentual)});
    }
};

// The movement types, the commitment key and the percentage; movements of other kinds or
// outside the year are left out.
TEST_F(FixedAssets, MovementsOfTheYear) {
    bem(1, "000123", {{5, 1}, {9, 2}});  // the lowest link: the year's commitment
    bem(2, "000124", {{3, 2}, {4, 1}});  // the lowest link: the year before's
    bem(3, "000125");
    mov(1, 10, "A", nullptr, "2026-03-15");
    mov(2, 10, "R", "S", "2026-04-30", "12.5");
    mov(3, 10, "R", nullptr, "2026-05-31");
    mov(3, 10, "R", "N", "2026-06-30");
    mov(3, 10, "B", nullptr, "2026-12-31");
    mov(3, 10, "T", nullptr, "2026-07-01");
    mov(3, 10, "A", nullptr, "2025-12-31");

    const auto lista = gerar(BemAtivoImobilizado(), "07");
    ASSERT_EQ(lista.size(), 5u);
    const struct {
        const char* tipo;
        const char* numero;
        const char* empenho;
        const char* percentual;
    } esperados[] = {
        {"01", "000000101000123", "2026030000045", "0"},
        {"02", "000000101000124", "0000000000000", "12.50"},
        {"06", "000000101000125", "0000000000000", "0"},
        {"06", "000000101000125", "0000000000000", "0"},
        {"11", "000000101000125", "0000000000000", "0"},
    };
    for (std::size_t i = 0; i < lista.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lista[i]["alteracaoBemAtivoImobilizado"], esperados[i].tipo);
        EXPECT_EQ(lista[i]["numeroRegistroBem"], esperados[i].numero);
        EXPECT_EQ(lista[i]["numeroTombamento"], esperados[i].numero);
        EXPECT_EQ(lista[i]["numeroEmpenho"], esperados[i].empenho);
        EXPECT_EQ(lista[i]["percentual"], esperados[i].percentual);
    }
    const Registro& compra = lista[0];
    EXPECT_EQ(compra["idUnidadeGestora"], "01234567000195");
    EXPECT_EQ(compra["bimestre"], "7");
    EXPECT_EQ(compra["idOrgao"], "01");
    EXPECT_EQ(compra["idUnidadeOrcamentaria"], "0201");
    EXPECT_EQ(compra["descricao"], "Computador portatil");
    EXPECT_EQ(compra["data"], "2026-03-15");
    EXPECT_EQ(compra["valor"], "1234.50");
    EXPECT_EQ(compra["setor"], "SETOR 1");
    EXPECT_EQ(compra["contaContabil"], "12311010100000000");
    EXPECT_EQ(compra["estadoBem"], "02");
    EXPECT_TRUE(logged().isEmpty());
}

// "07" keeps the entity's movements, "08" writes every entity's; a department without
// its organ and unit is logged for each movement and still written.
TEST_F(FixedAssets, EntitiesAndDepartmentCheck) {
    bem(1, "1");
    mov(1, 10, "A", nullptr, "2026-02-01");
    mov(1, 20, "A", nullptr, "2026-02-02");
    mov(1, 30, "A", nullptr, "2026-02-03");
    mov(1, 30, "R", "S", "2026-02-04");
    EXPECT_EQ(gerar(BemAtivoImobilizado(), "07", "2").size(), 1u);
    const auto todos = gerar(BemAtivoImobilizado(), "08", "2");
    ASSERT_EQ(todos.size(), 4u);
    EXPECT_EQ(todos[2]["idUnidadeOrcamentaria"], "");
    const QString problema = QString::fromUtf8(
        "Impeditivo: CAMPO ORGÃO/UNIDADE DA UNIDADE DO PATRIMONIO NÃO INFORMADO (UNIDADE: 3)");
    EXPECT_EQ(logged(), QStringList({problema, problema}));
    EXPECT_EQ(correcoes().value(0),
              QString::fromUtf8("CORRIJA NO MÓDULO PATRIMONIO, TABELAS, UNIDADES"));
}

class ExtraBudget : public Treasury {
  protected:
    void SetUp() override {
        Treasury::SetUp();
        exec("INSERT INTO CONPLA_TCE (BALCO, D_C) VALUES ('21881010100000000', 'C')");
        exec("INSERT INTO CONPLA_TCE (BALCO, D_C) VALUES ('11351010100000000', 'D')");
        exec("INSERT INTO EXTRA (EXTRA, BALCO_TCE, TIPO_TCE) VALUES (1, '21881010100000000', '1')");
        exec("INSERT INTO EXTRA (EXTRA, BALCO_TCE, TIPO_TCE) VALUES (2, '11351010100000000', '4')");
        exec("INSERT INTO EXTRA (EXTRA, BALCO_TCE) VALUES (3, '21881010100000000')");
        conta("10", 1, "311110100", nullptr, nullptr);
        conta("11", 1, "311210100", "1", "1");
        // Payment lines and revenue sheets of kinds 1 to 3, a budget line, another
        // entity's line.
        for (int k : {1, 2, 3}) {
            const QByteArray n = QByteArray::number(k);
            exec(
                "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA, VINGRUPO, VINCODIGO) "
                "VALUES (" +
                n + ", 1, 'S', " + n + ", '001', '001')");
            exec(
                "INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA, VINGRUPO, VINCODIGO) "
                "VALUES (" +
                n + ", 1, 'S', " + n + ", '001', '001')");
        }
        exec(
            "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA, VINGRUPO, VINCODIGO) "
            "VALUES (4, 1, 'N', 1, '001', '001')");
        exec(
            "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA, VINGRUPO, VINCODIGO) "
            "VALUES (5, 2, 'S', 1, '001', '001')");
    }
    // An allotment of a payment on line `ficha`, document `numero`.
    void paga(int ficha, int numero, const char* data, const char* valor, const char* conta = "11",
              const char* cheque = "1") {
        ++seq;
        exec("INSERT INTO DESPES (PKEMP, FICHA, DATAE) VALUES (?, ?, ?)",
             {FieldValue::integer(seq), FieldValue::integer(ficha), t(data)});
        exec(
            "INSERT INTO RATEIO_PAGAMENTO (ID, EMPRESA, PKEMP, CONTA, DTLAN, ORDPGSEQ, VALOR, "
            "CHEQN) VALUES (?, (SELECT EMPRESA FROM DESDIS WHERE FICHA = ?), ?, ?, ?, ?, ?, ?)",
            {FieldValue::integer(seq), FieldValue::integer(ficha), FieldValue::integer(seq),
             t(conta), t(data), FieldValue::integer(numero), t(valor), t(cheque)});
    }
    void recebe(int folha, int numero, const char* data, const char* valor) {
        exec("INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, CONTA) VALUES (?, ?, ?, ?, '11')",
             {FieldValue::integer(numero), FieldValue::integer(folha), t(data), t(valor)});
    }
};

// Rows that share a record's key are summed into it (it keeps the first row's date);
// a new key whose amount is zero is dropped; the side follows the sign of the sum and
// the account's normal side.
TEST_F(ExtraBudget, SumsPerDocumentAndTheSideRule) {
    paga(1, 100, "2026-05-10", "30.00", "11", "A");
    paga(1, 100, "2026-05-11", "12.35", "10", "B");  // another day, cheque and account
    paga(1, 101, "2026-05-12", "40.00", "11", "C");
    paga(1, 101, "2026-05-12", "-40.00", "11", "C");  // sums to zero: dropped
    paga(2, 102, "2026-06-01", "-15.00");             // a reversal on a debit-side account
    paga(2, 103, "2026-06-02", "8.00");
    paga(1, 104, "2026-06-03", "-2.00");
    recebe(1, 100, "2026-05-10", "55.00");  // a receipt with the payment's number
    paga(4, 105, "2026-05-10", "1.00");     // a budget line
    paga(5, 106, "2026-05-10", "1.00");     // another entity's
    paga(1, 107, "2026-04-30", "1.00");     // another bimester
    paga(1, 108, "2025-05-10", "1.00");     // another year

    const auto lista = gerar(RecDespExtraOrcamentarias(), "03");
    const struct {
        const char* numero;
        const char* dr;
        const char* dc;
        const char* tipo;
        const char* valor;
        const char* data;
        const char* conta;
        const char* classe;
    } esperados[] = {
        {"100", "D", "C", "01", "42.35", "2026-05-10", "21881010100000000", "01"},
        {"100", "R", "C", "02", "55.00", "2026-05-10", "21881010100000000", "01"},
        {"102", "D", "C", "03", "15.00", "2026-06-01", "11351010100000000", "04"},
        {"103", "D", "D", "01", "8.00", "2026-06-02", "11351010100000000", "04"},
        {"104", "D", "D", "03", "2.00", "2026-06-03", "21881010100000000", "01"},
    };
    ASSERT_EQ(lista.size(), std::size(esperados));
    for (std::size_t i = 0; i < lista.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& e = esperados[i];
        EXPECT_EQ(lista[i]["numeroExtraOrcamentario"],
                  QByteArray(e.numero).rightJustified(13, '0'));
        EXPECT_EQ(lista[i]["despesaReceita"], e.dr);
        EXPECT_EQ(lista[i]["debitoCredito"], e.dc);
        EXPECT_EQ(lista[i]["tipoMovimentacao"], e.tipo);
        EXPECT_EQ(lista[i]["valor"], e.valor);
        EXPECT_EQ(lista[i]["data"], e.data);
        EXPECT_EQ(lista[i]["contaContabil"], e.conta);
        EXPECT_EQ(lista[i]["classificacao"], e.classe);
        EXPECT_EQ(lista[i]["idRecursoVinculado"], "101000000");
        EXPECT_EQ(lista[i]["idUnidadeGestora"], "01234567000195");
    }
    EXPECT_TRUE(logged().isEmpty());
}

// A kind without the court's type: logged once per record, naming the payment or the
// receipt; the record is written without classification, under the status name with the
// upper-case extension.
TEST_F(ExtraBudget, KindWithoutCourtTypeIsLoggedPerRecord) {
    paga(3, 200, "2026-01-10", "10.00");
    paga(3, 200, "2026-01-10", "5.00", "11", "2");
    recebe(3, 201, "2026-02-10", "7.00");
    const auto lista = gerar(RecDespExtraOrcamentarias(), "01");
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0]["valor"], "15.00");
    EXPECT_EQ(lista[0]["classificacao"], "");
    EXPECT_EQ(logged(),
              QStringList({QString::fromUtf8("Impeditivo: Classificação (TCE) da Ficha Extra não "
                                             "Informado (Empenho: 200)"),
                           QString::fromUtf8("Impeditivo: Classificação (TCE) da Ficha Extra não "
                                             "Informado (Receita: 201)")}));
    EXPECT_EQ(correcoes().value(1),
              QString::fromUtf8("Clique no botão \"Tipo Extra\" no Módulo Gerador e informe!!!"));
    ASSERT_EQ(ui.rows.size(), 1u);
    EXPECT_EQ(ui.rows[0].arquivo, "ReceitaDespesaExtraOrcamentaria.XML");
    EXPECT_EQ(log.recordsIfAny()->rows()[0][0].toString(), "ReceitaDespesaExtraOrcamentaria.XML");
    EXPECT_TRUE(QFileInfo::exists(run->context().Caminho + "ReceitaDespesaExtraOrcamentaria.xml"));
}

// From the command line the unreadable bank ends the run with status 4 and its message;
// the files written before it stay, the cash accounts file is not written.
TEST(TreasuryCommand, AnUnreadableBankEndsTheRunWithStatusFour) {
    TempFolder home;
    const QString database = makeInstallation(home, 2017);
    {
        DatabaseSession session;
        session.open(database);
        insertPassingData(session, 2017);
        session.execute("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO) VALUES ('001', '001')");
        session.execute(
            "INSERT INTO DESCON (CONTA, EMPRESA, BALCO, BALCO_TCE, BANCO, AGENCIA, VINGRUPO, "
            "VINCODIGO, SALDOINICIAL) VALUES ('4455', 1, '311210100', '11111021000000000', 'B1', "
            "'0001', '001', '001', 10)");
        session.execute(
            "INSERT INTO ORDCAI (SEQUENCIA, CONTA, DTLAN, DEBIT) VALUES (1, '4455', '2017-01-03', "
            "10)");
    }
    const RunResult result = runSicapto(
        {"--home", home.path(), "gerar", "-r", "01", "-e", "1", "-d", home.path("saida")});
    EXPECT_EQ(result.exitCode, 4);
    const QString err = QString::fromUtf8(result.err);
    EXPECT_TRUE(err.contains("\"B1\"") && err.contains("4455")) << err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(home.path("saida/BIM012017/Orgao.xml")));
    EXPECT_FALSE(QFileInfo::exists(home.path("saida/BIM012017/ContaDisponibilidade.xml")));
}

}  // namespace
