/*
 * Decides which references an order-table step runs for and whether a one-statement generator's
 * rows are kept to the chosen entity. It also builds the code checks that read a generator's
 * statement the same way the run does. entityFilterOn chooses the filter inside codeCheck,
 * rowCheck wraps codeCheck with a loop over rows, and filesFor counts the steps runsFor accepts to
 * give the overall progress total.
 */
#include "generation/FileGenerator.h"

namespace kumba {

bool entityFilterOn(EntityFilter filter, const RunContext& context) {
    switch (filter) {
        case EntityFilter::Run:
            return context.FILTRA_ENTIDADE;
        case EntityFilter::Registry:
            return context.Bim == "00" || context.FILTRA_ENTIDADE;
        case EntityFilter::Always:
            return true;
        case EntityFilter::Never:
            return false;
    }
    // Reached only by a value outside the four listed enumerators; such a value filters.
    return true;
}

bool runsFor(const GeneratorStep& step, const QString& bim) {
    bool ok = false;
    const int n = bim.toInt(&ok);
    // Only two-digit codes from "00" to "08" pass: "03" tests bit 3, while "3" (one digit) and
    // "09" give false.
    if (!ok || bim.size() != 2 || n < 0 || n > 8) return false;
    return (step.references & (1u << n)) != 0;
}

FileGenerator::CodeCheck codeCheck(
    QString window, std::function<QByteArray(const RunContext&)> statement, EntityFilter filter,
    std::function<void(GeneralQuery& query, const RelataFalta& report)> check) {
    return {std::move(window),
            [statement = std::move(statement), filter, check = std::move(check)](
                DatabaseSession& session, const RunContext& run, const RelataFalta& report) {
                // As SQL(T, FILTER) of the run: entity 0 keeps every row.
                const bool filtered = entityFilterOn(filter, run) && run.Entidade.toLongLong() != 0;
                GeneralQuery q;
                // Entity "12" with filter Always passes "12" as the filter; an empty or "0" entity
                // reads as 0 and passes an empty filter, which keeps every row.
                q.open(session, statement(run), filtered ? run.Entidade.toLatin1() : QByteArray());
                check(q, report);
            }};
}

FileGenerator::CodeCheck rowCheck(
    QString window, std::function<QByteArray(const RunContext&)> statement, EntityFilter filter,
    void (*check)(const GeneralQuery& row, const RelataFalta& report)) {
    return codeCheck(std::move(window), std::move(statement), filter,
                     [check](GeneralQuery& q, const RelataFalta& report) {
                         // Runs from the query's current row to its end, calling check once per
                         // row.
                         for (; !q.eof(); q.next()) check(q, report);
                     });
}

int filesFor(const GeneratorTable& table, const QString& bim) {
    int files = 0;
    for (const GeneratorStep& step : table)
        if (runsFor(step, bim)) ++files;
    return files;
}

}  // namespace kumba
