// The demo municipality's liquidations and payments: the court's resource links of the
// year and the expense items, the creditors' registration data (and a few creditors whose
// documents are wrong, named only by entries the court never sees), the liquidations of
// the year's commitments and of those carried over, with their annulments and supporting
// documents of every kind, and the payment orders that pay them, split over bank
// accounts, cheques and the cash, with a few annulled payments.

#include <QDate>
#include <array>
#include <vector>

#include "demo/DemoData.h"
#include "sicap/Windows1252.h"

namespace kumba::demo {

namespace {

// Literals are written in UTF-8 and bound as Windows-1252 bytes.
FieldValue text(const char* utf8) {
    return FieldValue::text(toWindows1252(QString::fromUtf8(utf8)));
}
// A null pointer becomes a default FieldValue, which is bound as NULL.
FieldValue textOrNull(const char* utf8) { return utf8 == nullptr ? FieldValue() : text(utf8); }
FieldValue integer(std::int64_t v) { return FieldValue::integer(v); }
// The amount is kept in centavos and bound as a decimal with two places, so 12345 is stored as
// 123.45.
FieldValue money(std::int64_t centavos) { return FieldValue::decimal(centavos, 2); }

// Returns the first column of the first row, or 0 when the query returns no row. It also serves
// for MIN queries.
std::int64_t maxOf(DemoContext& context, const QByteArray& sql) {
    fb::Statement statement(context.transaction, sql);
    statement.open();
    return statement.fetch() ? statement.value(0).toInt() : 0;
}

// The court's resource links beyond the catalogue (which holds those the suite maps its
// links to): one more of the year, and one of the year before (not listed).
void resourceLinks(DemoContext& context) {
    struct Link {
        int ano;
        const char* grupo;
        const char* descricao;
        const char* finalidade;
        const char* tipo;
    };
    // The second link belongs to the year before the demo year.
    const std::array<Link, 2> links{{
        {context.year, "3000", "ALIENAÇÃO DE BENS", "Investimentos", "3 - Municipal"},
        {context.year - 1, "1880", "FONTE EXTINTA", "Não vale mais", "1 - Federal"},
    }};
    for (const Link& l : links) {
        // UPDATE OR INSERT … MATCHING updates a row the catalogue already holds instead of failing
        // on it. Each link needs its group, its subgroup '00' and then the link row with DESDOBRO
        // '000'.
        context.exec(
            "UPDATE OR INSERT INTO TCEAL_GRUPO (GRUPO, DESCRICAO, TCE, DESDOBRA) VALUES (?, ?, "
            "'S', 'N') MATCHING (GRUPO)",
            {text(l.grupo), text(l.descricao)});
        context.exec(
            "UPDATE OR INSERT INTO TCEAL_SUBGRUPO (GRUPO, SUBGRUPO, DESCRICAO, TCE, DESDOBRA) "
            "VALUES (?, '00', ?, 'S', 'N') MATCHING (GRUPO, SUBGRUPO)",
            {text(l.grupo), text(l.descricao)});
        context.exec(
            "UPDATE OR INSERT INTO TCEAL_VINCULO (GRUPO, SUBGRUPO, DESDOBRO, DESCRICAO, "
            "FINALIDADE, TIPO, TCE, ANO) VALUES (?, '00', '000', ?, ?, ?, 'S', ?) "
            "MATCHING (GRUPO, SUBGRUPO, DESDOBRO, ANO)",
            {text(l.grupo), text(l.descricao), text(l.finalidade), text(l.tipo),
             FieldValue::text(QByteArray::number(l.ano))});
    }
}

// Expense items at every level, and one no longer valid.
void expenseItems(DemoContext& context) {
    struct Item {
        const char* codigo;
        const char* nome;
        const char* tipo;
        const char* valido;
    };
    static constexpr Item kItens[] = {
        {"3.0.00.00.00.00.00.00.00", "DESPESAS CORRENTES", "S", "S"},
        {"3.1.00.00.00.00.00.00.00", "PESSOAL E ENCARGOS SOCIAIS", "S", "S"},
        {"3.1.90.00.00.00.00.00.00", "APLICAÇÕES DIRETAS", "S", "S"},
        {"3.1.90.11.00.00.00.00.00", "VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL", "A", "S"},
        {"3.3.00.00.00.00.00.00.00", "OUTRAS DESPESAS CORRENTES", "S", "S"},
        {"3.3.90.00.00.00.00.00.00", "APLICAÇÕES DIRETAS", "S", "S"},
        {"3.3.90.30.00.00.00.00.00", "MATERIAL DE CONSUMO", "S", "S"},
        {"3.3.90.30.01.00.00.00.00", "COMBUSTÍVEIS E LUBRIFICANTES AUTOMOTIVOS", "S", "S"},
        {"3.3.90.30.01.01.00.00.00", "GASOLINA", "S", "S"},
        {"3.3.90.30.01.01.01.00.00", "GASOLINA COMUM", "S", "S"},
        {"3.3.90.30.01.01.01.01.00", "GASOLINA COMUM - FROTA DA SAÚDE", "S", "S"},
        {"3.3.90.30.01.01.01.01.01", "GASOLINA COMUM - AMBULÂNCIAS", "A", "S"},
        {"3.3.90.39.00.00.00.00.00", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA", "A", "S"},
        {"3.3.90.36.00.00.00.00.00", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA FÍSICA", "A", "N"},
        {"4.0.00.00.00.00.00.00.00", "DESPESAS DE CAPITAL", "S", "S"},
        {"4.4.90.51.00.00.00.00.00", "OBRAS E INSTALAÇÕES", "A", "S"},
    };
    for (const Item& i : kItens)
        context.exec(
            "INSERT INTO TABCATEC_SUB (CATECSUB, NOME, TIPO_CAT, VALIDO) VALUES (?, ?, ?, ?)",
            {text(i.codigo), text(i.nome), text(i.tipo), text(i.valido)});
}

// Registration data of every creditor (some without a postcode, phone or fax), and three
// creditors with wrong documents plus one that repeats another's number: they are named
// only by entries marked 'RD', which the commitment file never reports.
void creditors(DemoContext& context) {
    // Updates every creditor at once, deriving each field from CODIF. For example, CODIF 21 gets
    // DTCAD 189 days after January 10 of three years back, and a NULL CEP because 21 is a multiple
    // of 7. Its phone is '(63) 3218-0021', and its FAX is '(63) 3218-9021' when CODTIP is '01'. A
    // CASE without ELSE leaves FAX NULL for every other creditor.
    context.exec(
        "UPDATE DESFOR SET DTCAD = DATEADD(CODIF * 9 DAY TO DATE '" +
        QByteArray::number(context.year - 3) +
        "-01-10'), ENDER = 'RUA ' || CODIF || ', CENTRO', CEPCI = 'PALMAS', UF = 'TO', "
        "CEP = CASE WHEN MOD(CODIF, 7) = 0 THEN NULL ELSE '77' || LPAD(CODIF, 3, '0') || '-000' "
        "END, TELEF = CASE WHEN MOD(CODIF, 5) = 0 THEN NULL ELSE '(63) 3218-' || LPAD(CODIF, 4, "
        "'0') END, FAX = CASE WHEN CODTIP = '01' AND MOD(CODIF, 3) = 0 THEN '(63) 3218-9' || "
        "LPAD(CODIF, 3, '0') END");
    // The new creditors take the codes right after the highest existing one.
    const std::int64_t codif = maxOf(context, "SELECT MAX(CODIF) FROM DESFOR");
    // The document number of creditor 1, or empty text when there is no such creditor. It is
    // reused to make a duplicate.
    const QByteArray primeiro = [&] {
        fb::Statement s(context.transaction, "SELECT INSMF FROM DESFOR WHERE CODIF = 1");
        s.open();
        return s.fetch() ? s.value(0).toText() : QByteArray();
    }();
    struct Errado {
        const char* tipo;
        QByteArray documento;
        const char* nome;
    };
    // The documents are stored as given: punctuated for types 01 and 02, bare digits for 03. The
    // third entry repeats creditor 1's number.
    const std::array<Errado, 4> errados{{
        {"01", "11.222.333/0001-00", "EMPRESA DE CNPJ ERRADO LTDA"},
        {"02", "111.444.777-00", "PESSOA DE CPF ERRADO"},
        {"01", primeiro, "FORNECEDORA 1 FILIAL DUPLICADA"},
        {"03", "98765432100", "EMPRESA ESTRANGEIRA COM NUMERO"},
    }};
    // All the 'RD' entries go on the lowest non-extra allocation of entity 1.
    const std::int64_t ficha =
        maxOf(context, "SELECT MIN(FICHA) FROM DESDIS WHERE EMPRESA = 1 AND EXTRA = 'N'");
    // PKEMP continues from the highest existing value.
    std::int64_t pkemp = maxOf(context, "SELECT MAX(PKEMP) FROM DESPES");
    std::int64_t n = 0;
    for (const Errado& e : errados) {
        ++n;
        context.exec(
            "INSERT INTO DESFOR (CODIF, CODTIP, INSMF, NOME, DTCAD, CEPCI, UF) VALUES (?, ?, ?, ?, "
            "?, 'PALMAS', 'TO')",
            {integer(codif + n), text(e.tipo), FieldValue::text(e.documento), text(e.nome),
             FieldValue::date(QDate(context.year - 1, 6, 1))});
        // One entry in every bimester.
        for (int mes = 1; mes <= 11; mes += 2)
            context.exec(
                "INSERT INTO DESPES (PKEMP, FICHA, NEMPG, DATAE, VADEM, TPEM, CODIF, CATEC) "
                "VALUES (?, ?, ?, ?, 10, 'RD', ?, '3.3.90.39.00')",
                {integer(++pkemp), integer(ficha), integer(900000 + pkemp),
                 FieldValue::date(QDate(context.year, mes, 10 + static_cast<int>(n))),
                 integer(codif + n)});
    }
}

// Bank accounts and the cash.
struct Conta {
    const char* conta;
    const char* balco;
    const char* balcoTce;
    const char* banco;
    const char* agencia;
    const char* contaXml;
};
// Index 0 is the cash, with no bank, agency or XML account. pay picks an account by this index, so
// the order matters.
constexpr Conta kContas[] = {
    {"CX01", "3111", "11111010100000000", nullptr, nullptr, nullptr},
    {"BB01", "11111019", "11111011900000101", "001", "1234", "12345-6"},
    {"CEF01", "11111019", "11111011900000102", "104", "0987", nullptr},
};

// Picked by a running counter modulo 7. supportingDocuments matches on the prefixes "NOTA" and
// "BILHETE", so indices 0 and 5 get invoices and index 4 gets tickets.
const char* const kDocumentos[] = {
    "NOTA FISCAL",          "RECIBO",   "DIÁRIA", "FOLHA DE PAGAMENTO", "BILHETE DE PASSAGEM",
    "NOTA FISCAL / RECIBO", "CONTRATO",
};

// Writes the liquidations, their documents and their payments through statements prepared once and
// reused for every row. Member counters supply the IDs, order numbers and per-entity sequences.
// The counters start at zero in each instance, so one instance has to handle all the commitments
// of a run.
class Execucao {
  public:
    explicit Execucao(DemoContext& context)
        : context_(context),
          dessub_(context.transaction,
                  "INSERT INTO DESSUB (PKEMP, NUMSUB, TIPO, DATAE, VADEM, PRODU, DOC, NUMLIQ, "
                  "NUMSUBA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          nota_(context.transaction,
                "INSERT INTO NOTA (ID, PKEMP, NUMSUB, NOTA, SERIE, AUTORIZANF, VALOR) VALUES (?, "
                "?, ?, ?, ?, ?, ?)"),
          bilhete_(context.transaction,
                   "INSERT INTO DESPESAD (PKEMP, NUMSUB, NUMBILH, VALORBILH) VALUES (?, ?, ?, ?)"),
          ordem_(context.transaction,
                 "INSERT INTO ORDPAG (ORDPG, COMP, DTPAG, EMPRESA, ORDPGSEQ, PRODU) VALUES (?, "
                 "'S', ?, ?, ?, ?)"),
          subord_(context.transaction,
                  "INSERT INTO SUBORD (ORDPG, PKEMP, NUMSUB) VALUES (?, ?, ?)"),
          rateio_(context.transaction,
                  "INSERT INTO RATEIO_PAGAMENTO (ID, ORDPG, EMPRESA, PKEMP, NUMSUB, NEMPG, "
                  "ORDPGSEQ, DTLAN, VALOR, CONTA, CHEQN, TIPODOCFINAN) VALUES (?, ?, ?, ?, ?, ?, "
                  "?, ?, ?, ?, ?, ?)") {}

    // empresa indexes sequencia_, so it must be below 8. centavos is the commitment's value in
    // hundredths.
    struct Empenho {
        std::int64_t pkemp;
        std::int64_t nempg;
        std::int64_t empresa;
        QDate data;
        std::int64_t centavos;
    };

    // Draws in a fixed order from the shared generator, so the same commitments in the same order
    // give the same rows.
    void liquidate(const Empenho& e) {
        std::uniform_int_distribution<int> percentual(0, 99);
        std::uniform_int_distribution<int> prazo(3, 40);
        const QDate fim(context_.year, 12, 31);
        // A commitment carried over from an earlier year starts on January 1 plus 0 to 297 days (a
        // draw times 3). A commitment of the year starts 3 to 40 days after its own date.
        QDate dia = e.data.year() < context_.year
                        ? QDate(context_.year, 1, 1).addDays(percentual(context_.random) * 3)
                        : e.data.addDays(prazo(context_.random));
        // About a quarter of the commitments are left unliquidated, as are those whose first date
        // falls past December 31.
        if (percentual(context_.random) >= 75 || dia > fim) return;
        int numsub = 0;
        // Liquidated whole, or in two parts.
        const bool partes = percentual(context_.random) < 25;
        std::int64_t resta = e.centavos;
        // The loop stops once the date passes the end of the year, so the second part of a split
        // may never be liquidated.
        for (int parte = 0; parte < (partes ? 2 : 1) && dia <= fim; ++parte) {
            // The first part takes three fifths, rounded down, and the second takes the rest:
            // 10001 centavos gives 6000 and then 4001.
            const std::int64_t valor = partes && parte == 0 ? resta * 3 / 5 : resta;
            resta -= valor;
            // numsub counts every DESSUB row of the commitment, including annulments and the
            // payment reversals pay adds through its reference. A liquidation's NUMLIQ is its own
            // number.
            const int liquidacao = ++numsub;
            // Runs across all commitments. It chooses the document kind and, in
            // supportingDocuments, the irregularities.
            const int documento = contador_++;
            const char* doc = kDocumentos[documento % std::size(kDocumentos)];
            sub(e.pkemp, liquidacao, "L", dia, valor, doc, liquidacao, 0);
            supportingDocuments(e, liquidacao, documento, valor);
            // Now and then a liquidation is annulled in part.
            if (percentual(context_.random) < 8 && dia.addDays(3) <= fim) {
                const int anulada = ++numsub;
                sub(e.pkemp, anulada, "L", dia.addDays(3), -(valor / 4 + 1), doc, anulada, 0);
            } else if (percentual(context_.random) < 70) {
                pay(e, liquidacao, valor, dia, numsub);
            }
            // The next part comes 3 to 40 days later.
            dia = dia.addDays(prazo(context_.random));
        }
    }

  private:
    // A NUMLIQ or NUMSUBA of zero is written as NULL. The PRODU text is plain ASCII and is bound
    // without conversion.
    void sub(std::int64_t pkemp, int numsub, const char* tipo, const QDate& dia,
             std::int64_t centavos, const char* doc, int numliq, int numsuba) {
        const std::vector<FieldValue> values{
            integer(pkemp),
            integer(numsub),
            text(tipo),
            FieldValue::date(dia),
            money(centavos),
            FieldValue::text("Liquidacao " + QByteArray::number(numsub) + " do empenho " +
                             QByteArray::number(pkemp)),
            text(doc),
            numliq == 0 ? FieldValue() : integer(numliq),
            numsuba == 0 ? FieldValue() : integer(numsuba)};
        for (std::size_t i = 0; i < values.size(); ++i)
            dessub_.bind(static_cast<int>(i), values[i]);
        dessub_.execute();
    }

    // Invoices (one or two rows, now and then without authorisation or series, or without
    // any row) and tickets (with or without their data).
    void supportingDocuments(const Empenho& e, int numsub, int documento, std::int64_t valor) {
        // The irregularities depend only on the document number, not on the generator. Invoices
        // get no rows when the number modulo 17 is 3, and two rows when it is a multiple of 5.
        // With two rows the odd centavo goes to the second: 1001 gives 500 and 501. SERIE is NULL
        // on multiples of 13 and AUTORIZANF on multiples of 11. Tickets get a row only for even
        // numbers. Every other document kind gets no rows.
        const QByteArray doc = kDocumentos[documento % std::size(kDocumentos)];
        if (doc.startsWith("NOTA")) {
            if (documento % 17 == 3) return;
            const int notas = documento % 5 == 0 ? 2 : 1;
            for (int i = 0; i < notas; ++i) {
                const std::int64_t parte = notas == 1 ? valor
                                           : i == 0   ? valor / 2
                                                      : valor - valor / 2;
                const std::vector<FieldValue> values{
                    integer(++nota),
                    integer(e.pkemp),
                    integer(numsub),
                    FieldValue::text(QByteArray::number(1000 + documento * 2 + i)),
                    documento % 13 == 0 ? FieldValue() : text("A1"),
                    documento % 11 == 0
                        ? FieldValue()
                        : FieldValue::text("NFE" + QByteArray::number(700000 + documento)),
                    money(parte)};
                for (std::size_t k = 0; k < values.size(); ++k)
                    nota_.bind(static_cast<int>(k), values[k]);
                nota_.execute();
            }
        } else if (doc.startsWith("BILHETE") && documento % 2 == 0) {
            bilhete_.bind(0, integer(e.pkemp));
            bilhete_.bind(1, integer(numsub));
            bilhete_.bind(2, FieldValue::text("BLH" + QByteArray::number(documento)));
            bilhete_.bind(3, money(valor));
            bilhete_.execute();
        }
    }

    // Each entity has its own sequence, while ORDPG is global across entities. The new order
    // number is left in ordpg_, which callers read right after the call.
    std::int64_t order(std::int64_t empresa, const QDate& dia, const QByteArray& historico) {
        const std::int64_t seq = ++sequencia_[static_cast<std::size_t>(empresa)];
        ordem_.bind(0, integer(++ordpg_));
        ordem_.bind(1, FieldValue::date(dia));
        ordem_.bind(2, integer(empresa));
        ordem_.bind(3, integer(seq));
        ordem_.bind(4, FieldValue::text(historico));
        ordem_.execute();
        return seq;
    }

    void split(std::int64_t ordpg, std::int64_t seq, const Empenho& e, int numsub, const QDate& dia,
               std::int64_t centavos, const Conta& conta, const FieldValue& cheque,
               const char* tipoDoc) {
        // The ID comes from a counter that every split, including a reversal's, increments.
        const std::vector<FieldValue> values{integer(++rateio),
                                             integer(ordpg),
                                             integer(e.empresa),
                                             integer(e.pkemp),
                                             integer(numsub),
                                             integer(e.nempg),
                                             integer(seq),
                                             FieldValue::date(dia),
                                             money(centavos),
                                             text(conta.conta),
                                             cheque,
                                             text(tipoDoc)};
        for (std::size_t i = 0; i < values.size(); ++i)
            rateio_.bind(static_cast<int>(i), values[i]);
        rateio_.execute();
    }

    // One payment order for the liquidation, split over one or two entries of the same
    // account; now and then annulled by an order of its own.
    void pay(const Empenho& e, int liquidacao, std::int64_t valor, const QDate& liquidada,
             int& numsub) {
        std::uniform_int_distribution<int> percentual(0, 99);
        std::uniform_int_distribution<int> prazo(1, 20);
        const QDate fim(context_.year, 12, 31);
        // Payment falls 1 to 20 days after the liquidation. When that passes the end of the year,
        // nothing is paid.
        const QDate dia = liquidada.addDays(prazo(context_.random));
        if (dia > fim) return;
        const int forma = percentual(context_.random);
        // Roughly 20% of payments go to the cash, 50% to the first bank and 30% to the second.
        const Conta& conta = kContas[forma < 20 ? 0 : forma < 70 ? 1 : 2];
        const int numero = ++pagamentos_;
        FieldValue cheque;
        // Cash payments carry no cheque. For bank payments the count decides: every tenth is
        // 'DESCONTO EM FOLHA', other multiples of 3 have none, and the rest get 850000 + the count
        // (payment 7 gives 850007).
        if (forma >= 20) {
            if (numero % 10 == 0)
                cheque = text("DESCONTO EM FOLHA");
            else if (numero % 3 != 0)
                cheque = FieldValue::text(QByteArray::number(850000 + numero));
        }
        // Every fourth payment gets document type "2" and the others get "1".
        const char* tipoDoc = numero % 4 == 0 ? "2" : "1";
        const std::int64_t seq =
            order(e.empresa, dia, "Pagamento do empenho " + QByteArray::number(e.nempg));
        // Kept aside because a reversal's own order advances ordpg_.
        const std::int64_t ordpg = ordpg_;
        subord_.bind(0, integer(ordpg));
        subord_.bind(1, integer(e.pkemp));
        subord_.bind(2, integer(liquidacao));
        subord_.execute();
        // About 15% of payments are split into two entries on the same account: 1000 becomes 333
        // and 667, which still adds up to the full value.
        if (percentual(context_.random) < 15) {
            split(ordpg, seq, e, liquidacao, dia, valor / 3, conta, cheque, tipoDoc);
            split(ordpg, seq, e, liquidacao, dia, valor - valor / 3, conta, cheque, tipoDoc);
        } else {
            split(ordpg, seq, e, liquidacao, dia, valor, conta, cheque, tipoDoc);
        }
        // About 6% of payments are reversed four days later, if that is still in the year. The
        // reversal is an 'E' row for the negative value that points back to the liquidation, with
        // its own order and sequence. It has a negative entry on the same account with the same
        // cheque.
        if (percentual(context_.random) < 6 && dia.addDays(4) <= fim) {
            const QDate estorno = dia.addDays(4);
            const int anulacao = ++numsub;
            sub(e.pkemp, anulacao, "E", estorno, -valor, "ESTORNO", liquidacao, liquidacao);
            const std::int64_t seqAnulacao =
                order(e.empresa, estorno, "Estorno do pagamento " + QByteArray::number(seq));
            subord_.bind(0, integer(ordpg_));
            subord_.bind(1, integer(e.pkemp));
            subord_.bind(2, integer(anulacao));
            subord_.execute();
            split(ordpg_, seqAnulacao, e, anulacao, estorno, -valor, conta, cheque, tipoDoc);
        }
    }

    DemoContext& context_;
    fb::Statement dessub_;
    fb::Statement nota_;
    fb::Statement bilhete_;
    fb::Statement ordem_;
    fb::Statement subord_;
    fb::Statement rateio_;
    int contador_ = 0;
    int pagamentos_ = 0;
    std::int64_t nota = 0;
    std::int64_t rateio = 0;
    std::int64_t ordpg_ = 0;
    // One payment sequence per entity value from 0 to 7.
    std::array<std::int64_t, 8> sequencia_{};
};

}  // namespace

// The steps run in this order: the creditors step adds 'RD' entries that the query below leaves
// out, and the accounts are written before the payments that name them.
void fillLiquidations(DemoContext& context) {
    resourceLinks(context);
    expenseItems(context);
    creditors(context);
    for (const Conta& c : kContas)
        context.exec(
            "INSERT INTO DESCON (CONTA, BALCO, BALCO_TCE, BANCO, AGENCIA, CONTA_XML) VALUES (?, ?, "
            "?, ?, ?, ?)",
            {text(c.conta), text(c.balco), text(c.balcoTce), textOrNull(c.banco),
             textOrNull(c.agencia), textOrNull(c.contaXml)});

    // The year's commitments and reinforcements, and those carried over, in their order.
    std::vector<Execucao::Empenho> empenhos;
    {
        // Takes positive commitments that are not 'RD', on non-extra allocations or allocations
        // 8000 to 9000. They are ordered by PKEMP so the draws fall on the same commitments every
        // run.
        fb::Statement s(context.transaction,
                        "SELECT A.PKEMP, A.NEMPG, B.EMPRESA, CAST(A.DATAE AS DATE), A.VADEM FROM "
                        "DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA WHERE A.VADEM > 0 AND "
                        "A.TPEM <> 'RD' AND (B.EXTRA = 'N' OR B.FICHA BETWEEN 8000 AND 9000) "
                        "ORDER BY A.PKEMP");
        s.open();
        while (s.fetch())
            empenhos.push_back({s.value(0).toInt(), s.value(1).toInt(), s.value(2).toInt(),
                                s.value(3).toDate(), s.value(4).toDecimal().units});
    }
    Execucao execucao(context);
    for (const Execucao::Empenho& e : empenhos) execucao.liquidate(e);
}

}  // namespace kumba::demo
