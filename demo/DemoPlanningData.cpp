// The demo municipality's planning: the plan, guidelines and budget laws, the targets of
// the plan's actions and a plan change, the budget's expense lines with their amounts,
// the revenue forecast, the budget-change decrees of the year with their changes, and
// the fiscal targets file of the data folder. It fills the columns the planning files
// read on the rows the execution and revenue contributors wrote, and adds its own rows.

#include <QDate>
#include <array>
#include <stdexcept>

#include "app/RecordSet.h"
#include "demo/DemoData.h"
#include "files/planning/MetasFiscais.h"
#include "sicap/Windows1252.h"

namespace kumba::demo {

namespace {

FieldValue text(const char* s) { return FieldValue::text(toWindows1252(QString::fromUtf8(s))); }
FieldValue integer(std::int64_t n) { return FieldValue::integer(n); }
FieldValue cents(std::int64_t c) { return FieldValue::decimal(c, 2); }

QByteArray lei(int numero, int ano) {
    return QByteArray::number(numero).rightJustified(4, '0') + "/" + QByteArray::number(ano);
}

// The laws: the plan (law 1) and the plan changes the execution contributor registered
// (law 2 in force before the year, law 3 from June), and the guidelines law; the budget law.
void laws(DemoContext& context) {
    const int y = context.year;
    struct Lei {
        int codlei;
        const char* modulo;
        int numero;
        QDate dtlei;
        QDate dtpubl;
    };
    const Lei kLeis[] = {
        {1, "PPA", 845, QDate(y - 1, 8, 28), QDate(y - 1, 8, 30)},
        {2, "ALT", 902, QDate(y - 1, 11, 14), QDate(y - 1, 11, 18)},
        {3, "ALT", 118, QDate(y, 6, 5), QDate(y, 6, 8)},
    };
    for (const Lei& l : kLeis)
        context.exec(
            "UPDATE PPA_CADASTRO SET MODULO = ?, LEI = ?, DTLEI = ?, DTPUBL = ? WHERE CODLEI = ?",
            {text(l.modulo), FieldValue::text(lei(l.numero, l.dtlei.year())),
             FieldValue::date(l.dtlei), FieldValue::date(l.dtpubl), integer(l.codlei)});
    context.exec(
        "INSERT INTO PPA_CADASTRO (CODLEI, MODULO, LEI, DTLEI, DTPUBL) VALUES (4, 'LDO', ?, ?, ?)",
        {FieldValue::text(lei(861, y - 1)), FieldValue::date(QDate(y - 1, 7, 10)),
         FieldValue::date(QDate(y - 1, 7, 12))});
    context.exec("INSERT INTO PARAMORC (LEI, DTLEI, DTPUBLICACAO, PERCE) VALUES (?, ?, ?, ?)",
                 {FieldValue::text(lei(930, y - 1)), FieldValue::date(QDate(y - 1, 12, 10)),
                  FieldValue::date(QDate(y - 1, 12, 12)), cents(2000)});
}

// The targets of the plan's actions for its four years (physical, then money), and a
// change of an included action by the law in force before the year; the June law's
// change is not in force on the first day and counts for nothing.
void planTargets(DemoContext& context) {
    struct Metas {
        int codacao;
        std::array<std::int64_t, 4> meta;  // cents
        std::array<std::int64_t, 4> ano;
    };
    static constexpr Metas kMetas[] = {
        {1, {1200, 1200, 1200, 1200}, {48000000, 50000000, 52000000, 54000000}},
        {2, {150000, 155000, 160000, 165000}, {240000000, 250000000, 260000000, 270000000}},
        {3, {100, 100, 100, 100}, {90000000, 95000000, 100000000, 105000000}},
        {4, {1000000, 1050000, 1100000, 1150000}, {180000050, 185000000, 190000000, 195000000}},
        {5, {100, 0, 0, 0}, {150000000, 0, 0, 0}},
        {6, {100, 100, 100, 100}, {10000000, 10000000, 10000000, 10000000}},
    };
    for (const Metas& m : kMetas)
        context.exec(
            "UPDATE PPA_ACOES SET META1 = ?, META2 = ?, META3 = ?, META4 = ?, ANO1 = ?, ANO2 = ?, "
            "ANO3 = ?, ANO4 = ? WHERE CODACAO = ?",
            {cents(m.meta[0]), cents(m.meta[1]), cents(m.meta[2]), cents(m.meta[3]),
             cents(m.ano[0]), cents(m.ano[1]), cents(m.ano[2]), cents(m.ano[3]),
             integer(m.codacao)});
    context.exec(
        "INSERT INTO PPA_ACAOALT (CODACAO, CODLEI, META1, META2, META3, META4, ANO1, ANO2, ANO3, "
        "ANO4) VALUES (5, 2, 0, 1, 0, 0, 0, 250000.00, 0, 0)");
    context.exec(
        "INSERT INTO PPA_ACAOALT (CODACAO, CODLEI, META1, META2, META3, META4, ANO1, ANO2, ANO3, "
        "ANO4) VALUES (1, 3, 0, 0, 0, 0, 99999.00, 0, 0, 0)");
}

// The budget's expense lines: each line of the year's expense table (same number) gets
// its expense item, resource link and amount; the first line is budgeted in two parts.
void expenseBudget(DemoContext& context) {
    // Amounts in cents by line: 50000.00 leaves December a remainder (4166.66 a month,
    // 4166.74 in December), 100.00 too (8.33 and 8.37).
    static constexpr std::int64_t kDotacoes[] = {120000000, 250000000, 5000000,  80000000, 10000,
                                                 35000000,  42000000,  90000000, 27500050};
    std::int64_t id = 0;
    for (const std::int64_t dotac : kDotacoes)
        context.exec(
            "UPDATE DESORC D SET DOTAC = ?, CATEC = (SELECT SUBSTRING(B.BALCO FROM 1 FOR 1)||'.'||"
            "SUBSTRING(B.BALCO FROM 2 FOR 1)||'.'||SUBSTRING(B.BALCO FROM 3 FOR 2)||'.'||"
            "SUBSTRING(B.BALCO FROM 5 FOR 2)||'.'||SUBSTRING(B.BALCO FROM 7 FOR 2) FROM DESDIS B "
            "WHERE B.FICHA = D.ID), VINGRUPO = (SELECT B.VINGRUPO FROM DESDIS B WHERE B.FICHA = "
            "D.ID), VINCODIGO = (SELECT B.VINCODIGO FROM DESDIS B WHERE B.FICHA = D.ID) WHERE "
            "D.ID = ?",
            {cents(dotac), integer(++id)});
    context.exec(
        "INSERT INTO DESORC (ID, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, "
        "PROJATIV, CATEC, VINGRUPO, VINCODIGO, DOTAC) SELECT 100, EMPRESA, PODER, ORGAO, UNIDADE, "
        "FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC, VINGRUPO, VINCODIGO, 3000000 FROM DESORC "
        "WHERE ID = 1");
    // The year's expense lines by the parts of their expense item.
    context.exec(
        "UPDATE DESDIS SET CATEGORIA = SUBSTRING(BALCO FROM 1 FOR 1), GRUPO = SUBSTRING(BALCO "
        "FROM 2 FOR 1), MODALIDADE = SUBSTRING(BALCO FROM 3 FOR 2), ELEMENTO = SUBSTRING(BALCO "
        "FROM 5 FOR 2), DESDOBRO = SUBSTRING(BALCO FROM 7 FOR 2) WHERE EXTRA = 'N'");
    // The works line of the municipality runs on an extraordinary credit.
    context.exec("UPDATE DESDIS SET CREDITO = 'EX' WHERE FICHA = 5");
}

// The decrees of the year and the changes they made to the budget lines: a
// supplementation under the budget law itself (no law change for the court), two decrees
// of one law in the second bimester, a law published only by its date, and one in
// November; every kind of change the lines allow.
void decrees(DemoContext& context) {
    const int y = context.year;
    struct Decreto {
        const char* decreto;
        int lei;
        int anoLei;
        QDate dtlei;
        QDate datapub;  // invalid: not published apart from the law
        QDate dtlan;
    };
    const Decreto kDecretos[] = {
        {"001", 930, y - 1, QDate(y - 1, 12, 10), QDate(y, 2, 11), QDate(y, 2, 10)},
        {"002", 101, y, QDate(y, 3, 5), QDate(y, 3, 6), QDate(y, 3, 8)},
        {"003", 101, y, QDate(y, 3, 5), QDate(), QDate(y, 4, 20)},
        {"004", 150, y, QDate(y, 5, 10), QDate(), QDate(y, 5, 12)},
        {"005", 180, y, QDate(y, 11, 3), QDate(y, 11, 4), QDate(y, 11, 15)},
    };
    for (const Decreto& d : kDecretos)
        context.exec(
            "INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, DATAPUB, DTLAN) VALUES (?, ?, ?, ?, ?)",
            {text(d.decreto), FieldValue::text(lei(d.lei, d.anoLei)), FieldValue::date(d.dtlei),
             d.datapub.isValid() ? FieldValue::date(d.datapub) : FieldValue(),
             FieldValue::date(d.dtlan)});
    struct Alteracao {
        int nlanc;
        const char* decreto;
        int ficha;
        int mes;
        int dia;
        int ie;
        std::int64_t valor;  // cents
    };
    static constexpr Alteracao kAlteracoes[] = {
        {1, "001", 1, 2, 10, 3, 1500000},   // supplementation
        {2, "001", 2, 2, 10, 1, -1500000},  // reduction that pays for it
        {3, "002", 3, 3, 8, 2, 250000},     // special credit
        {4, "002", 4, 3, 8, 1, 400000},     // increase
        {5, "003", 6, 4, 20, 4, 120000},    // the council's line
        {6, "003", 8, 4, 20, 5, 330000},    // the health fund's line
        {7, "004", 5, 5, 12, 3, 2000000},   // extraordinary credit
        {8, "004", 1, 5, 12, 1, 0},         // nothing changed: never reported
        {9, "005", 9, 11, 15, 8, 75000},    // transposition
        {10, "005", 7, 11, 15, 1, -10050},  // reduction
        {11, "999", 1, 11, 16, 3, 99900},   // a decree the register lacks: not reported
    };
    for (const Alteracao& a : kAlteracoes)
        context.exec(
            "INSERT INTO DESALD (FICHA, DECRETO, DTLAN, NLANC, IE, VALOR) VALUES (?, ?, ?, ?, ?, "
            "?)",
            {integer(a.ficha), text(a.decreto), FieldValue::date(QDate(y, a.mes, a.dia)),
             integer(a.nlanc), integer(a.ie), cents(a.valor)});
}

// The revenue forecast of the entities' accounts, the resource links of the transfer
// sheets, and the deductions forecast as the suite keeps them (positive amounts).
void revenueForecast(DemoContext& context) {
    struct Previsao {
        const char* codre;
        int empresa;
        std::int64_t totor;  // cents
    };
    static constexpr Previsao kPrevisoes[] = {
        {"1112.02.01.00.00.00.00.00", 1, 180000000}, {"1112.02.02.00.00.00.00.00", 1, 12000000},
        {"1112.02.03.00.00.00.00.00", 1, 35000000},  {"1112.04.31.00.00.00.00.00", 1, 90000000},
        {"1113.05.01.00.00.00.00.00", 1, 150000000}, {"1113.05.01.01.00.00.00.00", 1, 60000000},
        {"1121.90.01.00.00.00.00.00", 1, 5000000},   {"1121.90.02.00.00.00.00.00", 1, 4500000},
        {"1121.10.00.00.00.00.00.00", 1, 1200000},   {"1325.01.00.00.00.00.00.00", 1, 24000000},
        {"1721.01.02.00.00.00.00.00", 1, 960000000}, {"1721.01.05.00.00.00.00.00", 1, 18000000},
        {"1722.01.01.00.00.00.00.00", 1, 840000000}, {"1722.01.02.00.00.00.00.00", 1, 120000050},
        {"2471.99.00.00.00.00.00.00", 1, 300000000}, {"9000.01.00.00.00.00.00.00", 1, 500000},
        {"1325.01.00.00.00.00.00.00", 2, 600000},    {"1325.01.00.00.00.00.00.00", 3, 3000000},
        {"2471.99.00.00.00.00.00.00", 3, 150000000},
    };
    for (const Previsao& p : kPrevisoes)
        context.exec("INSERT INTO RECORC (CODRE, EMPRESA, TOTOR) VALUES (?, ?, ?)",
                     {text(p.codre), integer(p.empresa), cents(p.totor)});
    // The federal and state transfers, and the agreements, are tied to their resources.
    context.exec(
        "UPDATE RECDIS SET VINGRUPO = '002', VINCODIGO = '001' WHERE CODRE LIKE '1721%' OR "
        "CODRE LIKE '1722%'");
    context.exec(
        "UPDATE RECDIS SET VINGRUPO = '004', VINCODIGO = '001' WHERE CODRE LIKE '2471.99%'");
    context.exec("UPDATE RECORC_DEDUCOES SET VALOR = ABS(VALOR)");
}

// The fiscal targets of the guidelines law, as its module saves them: no key 8 (the net
// debt is not set), a nominal result below zero.
void fiscalTargets(DemoContext& context) {
    RecordSet metas({{"COD", FieldType::String, 1},
                     {"DESCRICAO", FieldType::String, 60},
                     {"VCRRA", FieldType::Decimal, 2}});
    static constexpr struct {
        const char* cod;
        const char* descricao;
        std::int64_t valor;  // cents
    } kMetas[] = {
        {"1", "RECEITA TOTAL", 3185000050},
        {"2", "RECEITAS PRIMÁRIAS", 3120000000},
        {"3", "DESPESA TOTAL", 3185000050},
        {"4", "DESPESAS PRIMÁRIAS", 3090000000},
        {"5", "RESULTADO PRIMÁRIO", 30000000},
        {"6", "RESULTADO NOMINAL", -150050},
        {"7", "DÍVIDA PÚBLICA CONSOLIDADA", 420000000},
    };
    for (const auto& m : kMetas) {
        metas.append();
        metas.setValue("COD", FieldValue::text(m.cod));
        metas.setValue("DESCRICAO", text(m.descricao));
        metas.setValue("VCRRA", cents(m.valor));
        metas.post();
    }
    const Result saved = saveDataPacket(metas, context.dataFolder + kArquivoMetasFiscais);
    if (!saved.ok) throw std::runtime_error(saved.error.toStdString());
}

}  // namespace

void fillPlanning(DemoContext& context) {
    laws(context);
    planTargets(context);
    expenseBudget(context);
    decrees(context);
    revenueForecast(context);
    fiscalTargets(context);
}

}  // namespace kumba::demo
