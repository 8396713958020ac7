// The demo municipality's treasury: cash and bank accounts with their movements and the
// transfers between them, the court journal's lines of each account, extra-budget payments
// and receipts (retentions and deposits), and the fixed assets with their movements.
// Every table it fills is one the other files do not read, but for the court journal, of
// which it only marks the lines of the cash and bank accounts with their account.

#include <array>

#include "demo/DemoData.h"
#include "sicap/Windows1252.h"

namespace kumba::demo {

namespace {

FieldValue text(const char* utf8) {
    return utf8 == nullptr ? FieldValue()
                           : FieldValue::text(toWindows1252(QString::fromUtf8(utf8)));
}
FieldValue integer(std::int64_t n) { return FieldValue::integer(n); }
FieldValue cents(std::int64_t n) { return FieldValue::decimal(n, 2); }

std::int64_t maxOf(DemoContext& context, const QByteArray& sql) {
    fb::Statement statement(context.transaction, sql);
    statement.open();
    return statement.fetch() ? statement.value(0).toInt() : 0;
}

constexpr char kCaixaTce[] = "11111011900000000";
constexpr char kBancoTce[] = "11111021000000000";

struct Conta {
    const char* conta;
    int empresa;
    bool caixa;
    const char* banco;
    const char* agencia;
    const char* contaXml;  // the number the court knows, when it differs
    const char* tipo;
    const char* classe;
    std::int64_t saldoInicial;  // cents; -1: none
    const char* vingrupo;
    int primeiroMes;  // month of its first treasury movement; 0: none
};

// The entities' accounts: a cash account, banks whose agencies carry a check digit, a
// letter or six digits, an account with no balance and no debit (not reported), one
// whose resource link has no court code (left out of the account file), and an account
// that moves only from March on.
constexpr Conta kContas[] = {
    {"1001", 1, true, nullptr, nullptr, nullptr, "5", "1", 150000, "001", 1},
    {"1002", 1, false, "001", "1234-5", "12345-6", "1", "1", 2500000, "001", 1},
    {"1003", 1, false, "104", "0012-X", nullptr, "2", "2", 830050, "002", 1},
    {"1004", 1, false, "237", "123456", nullptr, "3", "3", -1, "003", 3},
    {"1005", 1, false, "341", "0001", nullptr, "1", "9", 0, "009", 1},
    {"1006", 1, false, "033", "0100", nullptr, "4", "1", 0, "001", 2},
    {"2001", 2, true, nullptr, nullptr, nullptr, "5", "1", 20000, "001", 1},
    {"2002", 2, false, "001", "4321-0", "98765-4", "1", "1", 310000, "004", 1},
    {"3001", 3, false, "104", "0999-9", nullptr, "1", "2", 100000, "002", 5},
};

void contas(DemoContext& context) {
    for (const Conta& c : kContas)
        context.exec(
            "INSERT INTO DESCON (CONTA, EMPRESA, BALCO, BALCO_TCE, BANCO, AGENCIA, CONTA_XML, "
            "TIPO_AL, CLASS_AL, SALDOINICIAL, VINGRUPO, VINCODIGO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, '001')",
            {text(c.conta), integer(c.empresa), text(c.caixa ? "311110100" : "311210100"),
             text(c.caixa ? kCaixaTce : kBancoTce), text(c.banco), text(c.agencia),
             text(c.contaXml), text(c.tipo), text(c.classe),
             c.saldoInicial < 0 ? FieldValue() : cents(c.saldoInicial), text(c.vingrupo)});
    // The court journal's lines of the cash and bank accounts, spread over the entity's
    // accounts that have a journal (1005 and 1006 have none) by the day of the line.
    context.exec("UPDATE CONDIA_TCE SET CONTA = CAST(UG AS VARCHAR(1)) || '001' WHERE BALCO = '" +
                 QByteArray(kCaixaTce) + "' AND UG IN (1, 2)");
    context.exec(
        "UPDATE CONDIA_TCE SET CONTA = '100' || CAST(2 + MOD(EXTRACT(DAY FROM DATAE), 3) AS "
        "VARCHAR(1)) "
        "WHERE BALCO = '" +
        QByteArray(kBancoTce) + "' AND UG = 1");
    context.exec(
        "UPDATE CONDIA_TCE SET CONTA = CASE UG WHEN 2 THEN '2002' ELSE '3001' END WHERE "
        "BALCO = '" +
        QByteArray(kBancoTce) + "' AND UG IN (2, 3)");
    // The current balance: the year's opening balance and every movement of the journal.
    context.exec(
        "UPDATE DESCON A SET SALDO = COALESCE(A.SALDOINICIAL, 0) + (SELECT "
        "COALESCE(SUM(D.DEBIT), 0) - COALESCE(SUM(D.CREDI), 0) FROM CONDIA_TCE D WHERE D.BALCO = "
        "A.BALCO_TCE AND D.CONTA = A.CONTA)");
}

// The treasury book: each month, movements of every account from its first month on, and
// transfers between two accounts of the same entity (one named, one without a name),
// the cash account among them.
void tesouraria(DemoContext& context) {
    fb::Statement movimento(context.transaction,
                            "INSERT INTO ORDCAI (SEQUENCIA, CONTA, DTLAN, NTRANSF, DEBIT, CREDI, "
                            "NOME) VALUES (?, ?, ?, ?, ?, ?, ?)");
    fb::Statement transferencia(context.transaction,
                                "INSERT INTO TRANSFERENCIA (NTRANSF, DATA) VALUES (?, ?)");
    std::int64_t sequencia = 0;
    std::int64_t ntransf = 0;
    std::uniform_int_distribution<int> dia(1, 28);
    std::uniform_int_distribution<std::int64_t> valor(1000, 2000000);
    auto lanca = [&](const char* conta, const QDate& data, std::int64_t transf, std::int64_t debito,
                     std::int64_t credito, const char* nome) {
        movimento.bind(0, integer(++sequencia));
        movimento.bind(1, text(conta));
        movimento.bind(2, FieldValue::date(data));
        movimento.bind(3, transf == 0 ? FieldValue() : integer(transf));
        movimento.bind(4, cents(debito));
        movimento.bind(5, cents(credito));
        movimento.bind(6, text(nome));
        movimento.execute();
    };
    // Pairs of accounts of one entity between which money is moved.
    static constexpr std::array<std::pair<const char*, const char*>, 4> kPares{{
        {"1001", "1002"},
        {"1002", "1003"},
        {"1004", "1005"},
        {"2001", "2002"},
    }};
    for (int mes = 1; mes <= 12; ++mes) {
        for (const Conta& c : kContas) {
            if (c.primeiroMes == 0 || mes < c.primeiroMes) continue;
            for (int i = 0; i < context.scale; ++i)
                lanca(c.conta, QDate(context.year, mes, dia(context.random)), 0,
                      valor(context.random), 0, "Movimento de caixa");
        }
        for (const auto& [origem, destino] : kPares) {
            if (QByteArray(origem) == "1004" && mes < 3) continue;
            for (int i = 0; i < context.scale; ++i) {
                const QDate data(context.year, mes, dia(context.random));
                const std::int64_t quanto = valor(context.random);
                const char* nome = (mes + i) % 2 == 0 ? "Transferência para aplicação" : nullptr;
                transferencia.bind(0, integer(++ntransf));
                transferencia.bind(1, FieldValue::date(data));
                transferencia.execute();
                lanca(destino, data, ntransf, quanto, 0, nome);
                lanca(origem, data, ntransf, 0, quanto, nome);
            }
        }
    }
}

struct Extra {
    int extra;
    int empresa;
    const char* balcoTce;
    const char* tipoTce;
    const char* descricao;
};

// Extra-budget kinds: a retention (credit side) and a deposit (debit side) of the
// municipality, a retention of the council.
constexpr Extra kExtras[] = {
    {1, 1, "21311010100000000", "1", "INSS RETIDO NA FONTE"},
    {2, 1, "11211010100000000", "4", "DEPÓSITOS JUDICIAIS"},
    {3, 2, "21311010100000000", "2", "IRRF RETIDO"},
};

// Extra-budget payments (allotments of payments on extra-budget lines) and receipts
// (postings on extra-budget revenue sheets). Each month: a payment made of two cheques
// (one record), a payment and its reversal on the same day (a zero sum, not reported),
// a reversal of a deposit, and receipts, one of them with the number of a payment.
void extraOrcamentarias(DemoContext& context) {
    for (const Extra& e : kExtras)
        context.exec(
            "INSERT INTO EXTRA (EMPRESA, EXTRA, BALCO_TCE, DESCRICAO, TIPO_TCE) VALUES (?, ?, ?, "
            "?, ?)",
            {integer(e.empresa), integer(e.extra), text(e.balcoTce), text(e.descricao),
             text(e.tipoTce)});
    // Above 9000: the sheets 8000 to 9000 hold the commitments carried over from earlier
    // years, whose payments the payment files report.
    const std::int64_t ficha =
        std::max<std::int64_t>(maxOf(context, "SELECT MAX(FICHA) FROM DESDIS") + 1, 9001);
    const std::int64_t folha = std::max<std::int64_t>(
        maxOf(context, "SELECT MAX(FICHA) FROM RECDIS"), 80000);  // below the checks' sheets
    for (const Extra& e : kExtras) {
        context.exec(
            "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA, VINGRUPO, VINCODIGO) VALUES "
            "(?, ?, 'S', ?, ?, '001')",
            {integer(ficha + e.extra), integer(e.empresa), integer(e.extra),
             text(e.extra == 2 ? "002" : "001")});
        context.exec(
            "INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA, VINGRUPO, VINCODIGO) VALUES "
            "(?, ?, 'S', ?, ?, '001')",
            {integer(folha + e.extra), integer(e.empresa), integer(e.extra),
             text(e.extra == 2 ? "002" : "001")});
    }
    std::int64_t pkemp = maxOf(context, "SELECT MAX(PKEMP) FROM DESPES");
    std::int64_t id = maxOf(context, "SELECT MAX(ID) FROM RATEIO_PAGAMENTO");
    std::int64_t nlanc = maxOf(context, "SELECT MAX(NLANC) FROM RECEIT");
    fb::Statement despesa(context.transaction,
                          "INSERT INTO DESPES (PKEMP, FICHA, NEMPG, DATAE, VADEM, TPEM) VALUES (?, "
                          "?, ?, ?, ?, 'OR')");
    fb::Statement rateio(
        context.transaction,
        "INSERT INTO RATEIO_PAGAMENTO (ID, EMPRESA, PKEMP, CONTA, DTLAN, "
        "ORDPGSEQ, VALOR, CHEQN, TIPODOCFINAN) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    fb::Statement receita(context.transaction,
                          "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, CONTA, CHEQUE, "
                          "TIPODOCFINAN) VALUES (?, ?, ?, ?, ?, ?, ?)");
    std::uniform_int_distribution<int> dia(1, 28);
    std::uniform_int_distribution<std::int64_t> valor(500, 300000);
    auto paga = [&](const Extra& e, const char* conta, const QDate& data, std::int64_t numero,
                    std::int64_t quanto, const char* cheque, const char* doc) {
        despesa.bind(0, integer(++pkemp));
        despesa.bind(1, integer(ficha + e.extra));
        despesa.bind(2, integer(pkemp));
        despesa.bind(3, FieldValue::date(data));
        despesa.bind(4, cents(quanto < 0 ? -quanto : quanto));
        despesa.execute();
        rateio.bind(0, integer(++id));
        rateio.bind(1, integer(e.empresa));
        rateio.bind(2, integer(pkemp));
        rateio.bind(3, text(conta));
        rateio.bind(4, FieldValue::date(data));
        rateio.bind(5, integer(numero));
        rateio.bind(6, cents(quanto));
        rateio.bind(7, text(cheque));
        rateio.bind(8, text(doc));
        rateio.execute();
    };
    auto recebe = [&](const Extra& e, const char* conta, const QDate& data, std::int64_t numero,
                      std::int64_t quanto, const char* cheque) {
        receita.bind(0, integer(numero));
        receita.bind(1, integer(folha + e.extra));
        receita.bind(2, FieldValue::date(data));
        receita.bind(3, cents(quanto));
        receita.bind(4, text(conta));
        receita.bind(5, text(cheque));
        receita.bind(6, text("1"));
        receita.execute();
    };
    for (int mes = 1; mes <= 12; ++mes) {
        for (int i = 0; i < context.scale; ++i) {
            const QDate data(context.year, mes, dia(context.random));
            const QDate depois = data.addDays(1);
            // A retention paid with two cheques from two accounts, on two days, and a
            // retention received under the same number.
            const std::int64_t numero = ++nlanc;
            paga(kExtras[0], "1002", data, numero, valor(context.random), "000101", "1");
            paga(kExtras[0], "1003", depois, numero, valor(context.random), "000102", "2");
            recebe(kExtras[0], "1002", data, numero, valor(context.random), "000101");
            // Paid and reversed on the same day: nothing to report.
            const std::int64_t anulado = valor(context.random);
            const std::int64_t zero = ++nlanc;
            paga(kExtras[0], "1002", data, zero, anulado, "000103", "1");
            paga(kExtras[0], "1002", data, zero, -anulado, "000103", "1");
            // A deposit returned: a negative payment on a debit-side account.
            paga(kExtras[1], "1004", data, ++nlanc, -valor(context.random), nullptr, "2");
            // The council's retention, paid in cash.
            paga(kExtras[2], "2001", data, ++nlanc, valor(context.random), nullptr, "1");
            // A deposit received in cash, the council's retention received in the bank.
            recebe(kExtras[1], "1001", data, ++nlanc, valor(context.random), nullptr);
            recebe(kExtras[2], "2002", data, ++nlanc, valor(context.random), "000900");
        }
    }
}

// Fixed assets: two departments of the municipality and one of the council, their
// sectors and assets; each asset bought in the year (with a commitment of the year, of an
// earlier year, or none), revalued or depreciated every month, one sold. Movements of
// another kind or of the year before are not reported.
void bens(DemoContext& context) {
    static constexpr struct {
        int codigo;
        int empresa;
        const char* orgao;
        const char* unidade;
    } kDepartamentos[] = {{1, 1, "02", "01"}, {2, 1, "02", "10"}, {3, 2, "01", "01"}};
    for (const auto& d : kDepartamentos)
        context.exec(
            "INSERT INTO PT_CADPATD (CODIGO_DES, EMPRESA_DES, PODER_DES, ORGAO_DES, UNIDADE_DES) "
            "VALUES (?, ?, '01', ?, ?)",
            {integer(d.codigo), integer(d.empresa), text(d.orgao), text(d.unidade)});
    static constexpr struct {
        int codigo;
        int departamento;
        const char* nome;
    } kSetores[] = {{10, 1, "GABINETE DO PREFEITO"},
                    {11, 2, "ALMOXARIFADO DA SAÚDE"},
                    {12, 3, "SECRETARIA DA CÂMARA"}};
    for (const auto& s : kSetores)
        context.exec(
            "INSERT INTO PT_CADPATS (CODIGO_SET, CODIGO_DES_SET, NOSET_SET) VALUES (?, ?, ?)",
            {integer(s.codigo), integer(s.departamento), text(s.nome)});

    // A commitment of the year and one carried over from an earlier year.
    const std::int64_t doAno =
        maxOf(context,
              "SELECT FIRST 1 PKEMP FROM DESPES WHERE ANO_RESTO IS NULL AND VADEM > 0 AND "
              "EXTRACT(YEAR FROM DATAE) = " +
                  QByteArray::number(context.year) + " ORDER BY DATAE, PKEMP");
    const std::int64_t anterior =
        maxOf(context, "SELECT MIN(PKEMP) FROM DESPES WHERE EXTRACT(YEAR FROM DATAE) < " +
                           QByteArray::number(context.year));
    static constexpr struct {
        int codigo;
        const char* grupo;
        const char* chapa;
        const char* descricao;
        int setor;
        int compra;  // month bought
        std::int64_t valor;
        int empenho;              // 0 none, 1 of the year, 2 of an earlier year
        const char* depreciacao;  // mark of its monthly revaluations
    } kBens[] = {
        {1, "0101", "000123", "COMPUTADOR DESKTOP COM MONITOR", 10, 2, 450000, 1, "S"},
        {2, "0102", "000124", "VEÍCULO UTILITÁRIO 4X4", 11, 3, 18990000, 2, "N"},
        {3, "0201", "000200", "MESA DE REUNIÃO EM MADEIRA", 10, 5, 120050, 0, nullptr},
        {4, "0101", "000300", "NOTEBOOK DA PRESIDÊNCIA", 12, 4, 520000, 1, "S"},
    };
    int pte = 0;
    for (const auto& b : kBens) {
        context.exec(
            "INSERT INTO PT_CADPAT (CODIGO_PAT, CODIGO_GRU_PAT, CHAPA_PAT, DISCR_PAT) VALUES (?, "
            "?, ?, ?)",
            {integer(b.codigo), text(b.grupo), text(b.chapa), text(b.descricao)});
        const std::int64_t pkemp = b.empenho == 1 ? doAno : b.empenho == 2 ? anterior : 0;
        if (pkemp != 0) {
            // The link that counts is the first; a later one points elsewhere.
            context.exec(
                "INSERT INTO PT_CADPAT_EMPEN (CODIGO_PTE, CODIGO_PAT_PTE, PKEMP_PTE) VALUES (?, "
                "?, ?)",
                {integer(100 - ++pte), integer(b.codigo), integer(pkemp)});
            context.exec(
                "INSERT INTO PT_CADPAT_EMPEN (CODIGO_PTE, CODIGO_PAT_PTE, PKEMP_PTE) VALUES (?, "
                "?, ?)",
                {integer(100 + pte), integer(b.codigo),
                 integer(b.empenho == 1 ? anterior : doAno)});
        }
    }
    fb::Statement movimento(
        context.transaction,
        "INSERT INTO PT_MOVBEM (CODIGO_MOV, CODIGO_PAT_MOV, CODIGO_SET_MOV, TIPO_MOV, "
        "DEPRECIACAO_MOV, DATA_MOV, VALOR_MOV, PERCENTUAL_MOV, CODIGO_CPL_MOV) VALUES (?, ?, ?, ?, "
        "?, ?, ?, ?, ?)");
    int codigo = 0;
    auto move = [&](int bem, int setor, const char* tipo, const char* depreciacao,
                    const QDate& data, std::int64_t valor, std::int64_t percentual,
                    const char* conta) {
        movimento.bind(0, integer(++codigo));
        movimento.bind(1, integer(bem));
        movimento.bind(2, integer(setor));
        movimento.bind(3, text(tipo));
        movimento.bind(4, text(depreciacao));
        movimento.bind(5, FieldValue::date(data));
        movimento.bind(6, cents(valor));
        movimento.bind(7, FieldValue::decimal(percentual, 4));
        movimento.bind(8, text(conta));
        movimento.execute();
    };
    for (const auto& b : kBens) {
        const QDate compra(context.year, b.compra, 10);
        move(b.codigo, b.setor, "A", nullptr, compra, b.valor, 0, "12311010100000000");
        for (int mes = b.compra + 1; mes <= 12; ++mes)
            move(b.codigo, b.setor, "R", b.depreciacao, QDate(context.year, mes, 28), b.valor / 100,
                 125000, "12381010100000000");
    }
    // The table sold in December; a transfer between sectors (not reported); a movement of
    // the year before.
    move(3, 10, "B", nullptr, QDate(context.year, 12, 15), 100000, 0, "12311010100000000");
    move(1, 11, "T", nullptr, QDate(context.year, 9, 1), 450000, 0, "12311010100000000");
    move(2, 11, "R", "S", QDate(context.year - 1, 12, 31), 5000, 10000, "12381010100000000");
}

}  // namespace

void fillTreasury(DemoContext& context) {
    contas(context);
    tesouraria(context);
    extraOrcamentarias(context);
    bens(context);
}

}  // namespace kumba::demo
