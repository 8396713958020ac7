// The demo municipality's revenue budget and its changes, the court links of its revenue
// sheets, the changes of its expense allocations, its liquidations and payments, and a
// journal whose lines carry a debit and a credit at once. Everything is derived from
// what the other contributors wrote (no random draw, no current date), so the demo stays
// the same from run to run and the totals the run's checks compare stay untouched.

#include <QDate>

#include "demo/DemoData.h"

namespace kumba::demo {

namespace {

std::int64_t maxOf(DemoContext& context, const QByteArray& sql) {
    fb::Statement statement(context.transaction, sql);
    statement.open();
    return statement.fetch() ? statement.value(0).toInt() : 0;
}

FieldValue integer(std::int64_t n) { return FieldValue::integer(n); }
FieldValue cents(std::int64_t n) { return FieldValue::decimal(n, 2); }

// Every revenue account a sheet collects on has a budget, per entity; the budget of a
// few sheets changes during the year, and so does that of two deduction sheets.
void revenueBudget(DemoContext& context) {
    // The accounts the annual budget's forecast left without one get a budget here.
    struct Conta {
        QByteArray codre;
        std::int64_t empresa;
    };
    std::vector<Conta> contas;
    {
        fb::Statement sheets(context.transaction,
                             "SELECT DISTINCT CODRE, EMPRESA FROM RECDIS WHERE CODRE IS NOT NULL "
                             "AND EMPRESA IS NOT NULL AND CODRE NOT LIKE '95%' AND NOT EXISTS "
                             "(SELECT 1 FROM RECORC O WHERE O.CODRE = RECDIS.CODRE AND "
                             "O.EMPRESA = RECDIS.EMPRESA) ORDER BY 1, 2");
        sheets.open();
        while (sheets.fetch())
            contas.push_back({sheets.value(0).toText(), sheets.value(1).toInt()});
    }
    fb::Statement budget(context.transaction,
                         "INSERT INTO RECORC (CODRE, EMPRESA, TOTOR) VALUES (?, ?, ?)");
    for (std::size_t i = 0; i < contas.size(); ++i) {
        budget.bind(0, FieldValue::text(contas[i].codre));
        budget.bind(1, integer(contas[i].empresa));
        budget.bind(2, cents(1000000 * static_cast<std::int64_t>(1 + i % 7) + 12345));
        budget.execute();
    }

    std::vector<std::int64_t> fichas;
    {
        fb::Statement sheets(context.transaction,
                             "SELECT FIRST 8 FICHA FROM RECDIS WHERE CODRE IS NOT NULL AND CODRE "
                             "NOT LIKE '95%' AND CODRE NOT LIKE '9999%' ORDER BY FICHA");
        sheets.open();
        while (sheets.fetch()) fichas.push_back(sheets.value(0).toInt());
    }
    fb::Statement change(
        context.transaction,
        "INSERT INTO RECALP (ID, FICHA, FICHA_DEDUZ, DTLAN, VALOR) VALUES (?, ?, ?, ?, ?)");
    int id = 0;
    for (std::size_t i = 0; i < fichas.size(); ++i) {
        const int month = 1 + static_cast<int>(i * 3 % 12);
        change.bind(0, integer(++id));
        change.bind(1, integer(fichas[i]));
        change.bind(2, FieldValue());
        change.bind(3, FieldValue::date(QDate(context.year, month, 15)));
        change.bind(4, cents(i % 3 == 2 ? -250000 : 500000 + 1000 * static_cast<int>(i)));
        change.execute();
    }
    for (const auto& [ficha, month] : {std::pair{51, 3}, std::pair{52, 10}}) {
        change.bind(0, integer(++id));
        change.bind(1, FieldValue());
        change.bind(2, integer(ficha));
        change.bind(3, FieldValue::date(QDate(context.year, month, 20)));
        change.bind(4, cents(-4000000));
        change.execute();
    }

    // The municipality's own taxes are tied to the free resources, its transfers to the
    // health and education links.
    context.exec(
        "UPDATE RECDIS SET VINGRUPO = '001', VINCODIGO = '001' WHERE FICHA BETWEEN 1 AND 9");
    context.exec(
        "UPDATE RECDIS SET VINGRUPO = '003', VINCODIGO = '001' WHERE FICHA BETWEEN 11 AND 13");
    context.exec(
        "UPDATE RECDIS SET VINGRUPO = '004', VINCODIGO = '001' WHERE FICHA BETWEEN 14 AND 15");
}

// The expense allocations: their classification spelled out, changes of every kind
// through the year, sheets without initial allocation that receive special and
// extraordinary credits, and a second sheet of an allocation.
void expenseAllocations(DemoContext& context) {
    context.exec(
        "UPDATE DESDIS SET CATEGORIA = SUBSTRING(BALCO FROM 1 FOR 1), GRUPO = SUBSTRING(BALCO "
        "FROM 2 FOR 1), MODALIDADE = SUBSTRING(BALCO FROM 3 FOR 2), ELEMENTO = SUBSTRING(BALCO "
        "FROM 5 FOR 2), DESDOBRO = SUBSTRING(BALCO FROM 7 FOR 2) WHERE EXTRA = 'N'");
    std::vector<std::int64_t> fichas;
    {
        fb::Statement sheets(context.transaction,
                             "SELECT FICHA FROM DESDIS WHERE EXTRA = 'N' ORDER BY FICHA");
        sheets.open();
        while (sheets.fetch()) fichas.push_back(sheets.value(0).toInt());
    }
    if (fichas.size() < 4) return;

    // Copies of the first sheets' classification: with an initial allocation of its own,
    // without one (special credits), without one as an extraordinary credit, and without
    // one nor any change (never reported).
    std::int64_t ficha = maxOf(context, "SELECT MAX(FICHA) FROM DESDIS");
    struct Copia {
        std::int64_t de;
        std::int64_t dotacao;
        const char* credito;
    };
    const Copia copias[] = {
        {fichas[0], 1000000, nullptr},
        {fichas[1], 0, nullptr},
        {fichas[2], 0, "EX"},
        {fichas[3], 0, nullptr},
    };
    std::vector<std::int64_t> novas;
    for (const Copia& c : copias) {
        context.exec(
            "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, "
            "PROGRAMA, PROJATIV, BALCO, VINGRUPO, VINCODIGO, DOTAC, EXTRA, CATEGORIA, GRUPO, "
            "MODALIDADE, ELEMENTO, DESDOBRO, CREDITO) SELECT ?, EMPRESA, PODER, ORGAO, UNIDADE, "
            "FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, BALCO, VINGRUPO, VINCODIGO, ?, EXTRA, "
            "CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, ? FROM DESDIS WHERE FICHA = ?",
            {integer(++ficha), cents(c.dotacao),
             c.credito != nullptr ? FieldValue::text(c.credito) : FieldValue(), integer(c.de)});
        novas.push_back(ficha);
    }

    // Changes: every kind (1 reduction of another allocation, 2 excess revenue, 3 and 5
    // financial surplus, 4 credit operation), additions and reductions, spread over the
    // year.
    fb::Statement change(context.transaction,
                         "INSERT INTO DESALD (FICHA, DTLAN, VALOR, IE) VALUES (?, ?, ?, ?)");
    auto altera = [&](std::int64_t f, int month, std::int64_t valor, int ie) {
        change.bind(0, integer(f));
        change.bind(1, FieldValue::date(QDate(context.year, month, 10)));
        change.bind(2, cents(valor));
        change.bind(3, integer(ie));
        change.execute();
    };
    for (std::size_t i = 0; i < fichas.size(); ++i) {
        const int ie = 1 + static_cast<int>(i % 5);
        const int month = 1 + static_cast<int>(i * 5 % 12);
        altera(fichas[i], month, 1500000 + 10000 * static_cast<std::int64_t>(i), ie);
        if (i % 3 == 0) altera(fichas[i], 1 + (month + 2) % 12, -500000, 1);
    }
    for (int ie = 1; ie <= 5; ++ie) altera(novas[1], 2 * ie, 300000 * ie, ie);
    altera(novas[2], 6, 800000, 2);
}

// A few postings whose two lines move the same account become one line carrying both the
// debit and the credit: every account's totals stay as they were.
void linesWithDebitAndCredit(DemoContext& context) {
    std::vector<std::int64_t> primeiras;
    {
        fb::Statement pairs(
            context.transaction,
            "SELECT FIRST 12 D.SEQUENCIA FROM CONDIA_TCE D INNER JOIN CONDIA_TCE C ON "
            "C.SEQUENCIA = D.SEQUENCIA + 1 WHERE MOD(D.SEQUENCIA, 2) = 1 AND C.BALCO = D.BALCO "
            "AND C.UG = D.UG AND C.IE = D.IE AND C.DATAE = D.DATAE AND C.CHAVE = D.CHAVE AND "
            "D.CREDI = 0 AND C.DEBIT = 0 AND D.IE > 1 ORDER BY D.SEQUENCIA");
        pairs.open();
        while (pairs.fetch()) primeiras.push_back(pairs.value(0).toInt());
    }
    for (const std::int64_t s : primeiras) {
        context.exec(
            "UPDATE CONDIA_TCE D SET CREDI = (SELECT C.CREDI FROM CONDIA_TCE C WHERE C.SEQUENCIA "
            "= D.SEQUENCIA + 1) WHERE D.SEQUENCIA = ?",
            {integer(s)});
        context.exec("DELETE FROM CONDIA_TCE WHERE SEQUENCIA = ?", {integer(s + 1)});
    }
}

// Each month, two lines with an account the court's chart lacks and no amount: one in a
// posting of the month, one a posting of its own. The posting numbers pass them by (a
// number they had is cleared) and the movements file has no record for them.
void linesOutsideTheChart(DemoContext& context) {
    struct Line {
        FieldValue ie, date, event, key, entity;
    };
    std::vector<Line> postings;
    for (int month = 1; month <= 12; ++month) {
        fb::Statement first(context.transaction,
                            "SELECT FIRST 1 IE, DATAE, EVENTO, CHAVE, UG FROM CONDIA_TCE WHERE "
                            "EXTRACT(MONTH FROM DATAE) = " +
                                QByteArray::number(month) + " AND IE > 1 ORDER BY SEQUENCIA");
        first.open();
        if (first.fetch())
            postings.push_back(
                {first.value(0), first.value(1), first.value(2), first.value(3), first.value(4)});
    }
    std::int64_t sequencia = maxOf(context, "SELECT MAX(SEQUENCIA) FROM CONDIA_TCE");
    for (const Line& l : postings)
        for (const QByteArray& suffix : {QByteArray(), QByteArray("F")})
            context.exec(
                "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, EVENTO, CHAVE, BALCO, DEBIT, "
                "CREDI, DISCRI, UG) VALUES (?, ?, ?, ?, ?, '99999999999999999', 0, 0, ?, ?)",
                {integer(++sequencia), l.ie, l.date, l.event,
                 FieldValue::text(l.key.toText() + suffix), FieldValue::text("Conta fora do plano"),
                 l.entity});
}

}  // namespace

void fillAccounting(DemoContext& context) {
    revenueBudget(context);
    expenseAllocations(context);
    // The liquidations and payments the expense balance sums are the demo's liquidation
    // and payment data.
    linesWithDebitAndCredit(context);
    linesOutsideTheChart(context);
}

}  // namespace kumba::demo
