// What a generation run checks before it writes any file, made true for the demo
// municipality: the plan-of-accounts revision of its year, the entities' organ and unit
// codes, the court's revenue chart in TABDEF, the budget revenue in agreement with the
// diary, the computed trial balances of every month and the year's closing entries.
// It runs after the other contributors, since it balances what they wrote.

#include <QFileInfo>
#include <QHash>
#include <map>
#include <set>
#include <stdexcept>

#include "app/RecordSet.h"
#include "app/Settings.h"
#include "demo/DemoData.h"
#include "sicap/Windows1252.h"

namespace kumba::demo {

namespace {

std::int64_t maxOf(DemoContext& context, const QByteArray& sql) {
    fb::Statement statement(context.transaction, sql);
    statement.open();
    return statement.fetch() ? statement.value(0).toInt() : 0;
}

// The plan-of-accounts revision: from 2016 on the chart has account 11214710000000000
// and 43391090000000000 is analytic; before 2016 neither.
void planRevision(DemoContext& context) {
    if (context.year >= 2016) {
        for (const char* balco : {"11214710000000000", "43391090000000000"})
            context.exec(
                "UPDATE OR INSERT INTO CONPLA_TCE (BALCO, TIPO) VALUES (?, 'A') MATCHING (BALCO)",
                {FieldValue::text(balco)});
    } else {
        context.exec("DELETE FROM CONPLA_TCE WHERE BALCO = '11214710000000000'");
        context.exec("UPDATE CONPLA_TCE SET TIPO = 'S' WHERE BALCO = '43391090000000000'");
    }
}

// Every entity needs the organ and unit under which its revenue is reported.
void entityUnits(DemoContext& context) {
    static constexpr struct {
        int entity;
        const char* codlo;
    } kUnits[] = {{1, "0201001"}, {2, "0101001"}, {3, "0210001"}};
    for (const auto& unit : kUnits)
        context.exec(
            "UPDATE TABEMPRESA SET CODLO_TCE = ? WHERE EMPRESA = ? AND (CODLO_TCE IS NULL OR "
            "CODLO_TCE = '')",
            {FieldValue::text(unit.codlo), FieldValue::integer(unit.entity)});
    // Any other entity gets a unit of its own.
    context.exec(
        "UPDATE TABEMPRESA SET CODLO_TCE = '02' || LPAD(CAST(EMPRESA AS VARCHAR(5)), 5, '0') WHERE "
        "CODLO_TCE IS NULL OR CODLO_TCE = ''");
}

// The court's revenue chart; the revenue files bring the full one.
void revenueChart(DemoContext& context) {
    const QString file = findFileNoCase(context.tabdefFolder, "TCETO_RECEITAS_2013.XML");
    if (QFileInfo::exists(file)) return;
    RecordSet chart({{"CODIGO", FieldType::String, 30},
                     {"DESCRICAO", FieldType::String, 256},
                     {"TIPO", FieldType::String, 10},
                     {"NIVEL", FieldType::String, 10}});
    static constexpr struct {
        const char* codigo;
        const char* descricao;
        const char* tipo;
        const char* nivel;
    } kAccounts[] = {
        {"1000000000000000", "RECEITAS CORRENTES", "S", "1"},
        {"1100000000000000", "IMPOSTOS, TAXAS E CONTRIBUIÇÕES DE MELHORIA", "S", "2"},
        {"9000000000000000", "DEDUÇÕES DA RECEITA", "S", "1"},
        {"9170000000000000", "DEDUÇÕES DE TRANSFERÊNCIAS CORRENTES", "S", "2"},
    };
    for (const auto& a : kAccounts) {
        chart.append();
        chart.setValue("CODIGO", FieldValue::text(a.codigo));
        chart.setValue("DESCRICAO",
                       FieldValue::text(toWindows1252(QString::fromUtf8(a.descricao))));
        chart.setValue("TIPO", FieldValue::text(a.tipo));
        chart.setValue("NIVEL", FieldValue::text(a.nivel));
        chart.post();
    }
    const Result saved =
        saveDataPacket(chart, context.tabdefFolder + "TCETO_RECEITAS_2013.XML");
    if (!saved.ok) throw std::runtime_error(saved.error.toStdString());
}

// The budget revenue of every entity and day equals the revenue the diary records for
// it, so the diary agreement check finds nothing to report for any period: a revenue
// posting makes up each difference, on a revenue sheet of the entity kept for it.
void revenueAgreesWithDiary(DemoContext& context) {
    using Key = std::pair<std::int64_t, QDate>;
    std::map<Key, std::int64_t> difference;  // cents: diary minus budget
    {
        fb::Statement diary(
            context.transaction,
            "SELECT UG, DATAE, CAST(SUM(CREDI) - SUM(DEBIT) AS NUMERIC(18,2)) FROM CONDIA_TCE "
            "WHERE (BALCO LIKE '6212%' OR BALCO LIKE '6213%') AND IE NOT IN (32, 33, 34) "
            "AND UG IS NOT NULL AND DATAE IS NOT NULL GROUP BY UG, DATAE");
        diary.open();
        while (diary.fetch())
            difference[{diary.value(0).toInt(), diary.value(1).toDate()}] +=
                diary.value(2).toDecimal().units;
    }
    {
        fb::Statement budget(
            context.transaction,
            "SELECT D.EMPRESA, R.DTLAN, CAST(SUM(R.VAREC) AS NUMERIC(18,2)) FROM RECEIT R "
            "INNER JOIN RECDIS D ON D.FICHA = R.FICHA WHERE D.EXTRA = 'N' AND D.EMPRESA IS NOT "
            "NULL AND R.DTLAN IS NOT NULL GROUP BY D.EMPRESA, R.DTLAN");
        budget.open();
        while (budget.fetch())
            difference[{budget.value(0).toInt(), budget.value(1).toDate()}] -=
                budget.value(2).toDecimal().units;
    }

    std::int64_t nlanc = maxOf(context, "SELECT MAX(NLANC) FROM RECEIT");
    const std::int64_t firstSheet =
        std::max<std::int64_t>(maxOf(context, "SELECT MAX(FICHA) FROM RECDIS"), 90000);
    QHash<std::int64_t, std::int64_t> sheetOf;
    fb::Statement insert(context.transaction,
                         "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (?, ?, ?, ?)");
    for (const auto& [key, cents] : difference) {
        if (cents == 0) continue;
        const std::int64_t entity = key.first;
        if (!sheetOf.contains(entity)) {
            const std::int64_t sheet = firstSheet + 1 + sheetOf.size();
            context.exec("INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA) VALUES (?, ?, 'N')",
                         {FieldValue::integer(sheet), FieldValue::integer(entity)});
            sheetOf.insert(entity, sheet);
        }
        insert.bind(0, FieldValue::integer(++nlanc));
        insert.bind(1, FieldValue::integer(sheetOf.value(entity)));
        insert.bind(2, FieldValue::date(key.second));
        insert.bind(3, FieldValue::decimal(cents, 2));
        insert.execute();
    }
}

// The entities of the run: every entity and every entity of the budget.
std::set<std::int64_t> allEntities(DemoContext& context) {
    std::set<std::int64_t> entities;
    fb::Statement statement(context.transaction,
                            "SELECT EMPRESA FROM TABEMPRESA UNION SELECT EMPRESA FROM DESDIS WHERE "
                            "EMPRESA IS NOT NULL");
    statement.open();
    while (statement.fetch()) entities.insert(statement.value(0).toInt());
    return entities;
}

// Each month's trial balance computed, for every entity.
void trialBalances(DemoContext& context, const std::set<std::int64_t>& entities) {
    for (const std::int64_t entity : entities)
        for (int month = 1; month <= 12; ++month)
            context.exec("INSERT INTO CONPLA_TCE_MES (UG, MES) VALUES (?, ?)",
                         {FieldValue::integer(entity), FieldValue::integer(month)});
}

// The year closed by every entity: a closing entry (kind 34) on the last day, outside
// the revenue and expense accounts the agreement check adds up.
void closingEntries(DemoContext& context, const std::set<std::int64_t>& entities) {
    std::int64_t sequence = maxOf(context, "SELECT MAX(SEQUENCIA) FROM CONDIA_TCE");
    for (const std::int64_t entity : entities) {
        static constexpr struct {
            const char* balco;
            int debit;
            int credit;
        } kSides[] = {{"72110000000000000", 100, 0}, {"52110000000000000", 0, 100}};
        for (const auto& side : kSides)
            context.exec(
                "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, CHAVE, BALCO, DEBIT, CREDI, DISCRI, "
                "UG) "
                "VALUES (?, 34, ?, ?, ?, ?, ?, ?, ?)",
                {FieldValue::integer(++sequence), FieldValue::date(QDate(context.year, 12, 31)),
                 FieldValue::text("ENCERRAMENTO"), FieldValue::text(side.balco),
                 FieldValue::decimal(side.debit, 2), FieldValue::decimal(side.credit, 2),
                 FieldValue::text("Encerramento do exercicio"), FieldValue::integer(entity)});
    }
}

}  // namespace

void fillRunChecks(DemoContext& context) {
    planRevision(context);
    entityUnits(context);
    revenueChart(context);
    revenueAgreesWithDiary(context);
    const std::set<std::int64_t> entities = allEntities(context);
    trialBalances(context, entities);
    closingEntries(context, entities);
}

}  // namespace kumba::demo
