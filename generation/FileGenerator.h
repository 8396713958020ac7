#pragma once

// The file generators a run calls, in the order the court's remittances expect.
//
// A generator is one FileGenerator: the court's name of its operation, its file (whose
// layout shapes every field), and either what to read and how to fill a record from a
// row (one record per row of one statement), or a hook that makes the whole file
// (generators that sum, sort or read several statements). The frame owns everything
// else: the status row, the record set, the cancel checks, the progress, the atomic
// write, completing or abandoning the file.
//
// The order table (files/GeneratorTable.cpp) says which references each generator runs
// for and in which order; the fronts hand it to the run. Adding a file: HACKING.md.

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

#include "base/Errors.h"
#include "generation/FaltaDeCodigo.h"
#include "generation/GeneralQuery.h"
#include "generation/RunContext.h"
#include "generation/SicapRecordSet.h"

namespace kumba {

class DatabaseSession;
class SicapFile;

// RunCancelled (base/Errors.h) is thrown once the run's cancel was seen where no query was
// there to interrupt: by the frame when a generator asks for a query, or by a generator
// inside a step the frame cannot see (a change it rolled back). The frame stops the run as
// for any cancel.

// Which rows of a one-statement generator's query the run keeps.
enum class EntityFilter {
    Run,       // FILTRA_ENTIDADE: the chosen entity's, but for "08" (every entity's)
    Registry,  // as Run, but "00" always speaks of the chosen entity alone
    Always,    // the chosen entity's, whatever the reference
    Never,     // every row (the statement itself names the entity where it must)
};

struct FileGenerator {
    const char* operation;  // the court's name of the operation ("Empenhos")
    QString fileName;       // the file and its layout ("Empenho.xml")
    // The file's name in the status list and the log when it is written another way
    // ("BalanceteVerificacao.XML"); empty: the file name.
    QString statusName;

    // One record per row: the statement, its entity filter, and how a row fills a record
    // (bimestre and exercicio already set; idUnidadeGestora from the row's CODUNDGESTORA
    // when the layout has the field and the row the column).
    std::function<QByteArray(const RunContext&)> statement;
    EntityFilter filter = EntityFilter::Run;
    std::function<void(const GeneralQuery& row, SicapRecord& record, SicapFile& file)> fill;

    // Or the whole file: the hook reads, appends and posts itself, checking advance().
    std::function<void(SicapFile& file)> produce;

    // Records kept in memory until the file is closed (the generator revisits them).
    SicapRecordSet::Mode mode = SicapRecordSet::Mode::Streamed;
    // The layout, when the file's name does not name one of the table's (a file written
    // under another name); null: the layout of fileName.
    const SicapLayout* layout = nullptr;

    // The court codes this file needs from the parameter tables, found on the generator's
    // own rows with the check the generator logs them with: what "sicapto conferir" lists
    // before a run. Empty: the file needs none.
    struct CodeCheck {
        QString window;  // where the user gives the codes ("Parâmetros → Tipo Conta Banc.")
        std::function<void(DatabaseSession& session, const RunContext& context,
                           const RelataFalta& report)>
            run;
    } codes;

    const QString& statusText() const { return statusName.isEmpty() ? fileName : statusName; }
};

// A set of references: bit n stands for reference "0n".
using References = unsigned;
constexpr References kRef00 = 1u << 0;
constexpr References kBimestres = 0x7Eu;  // "01" to "06"
constexpr References kRef07 = 1u << 7;
constexpr References kRef08 = 1u << 8;
constexpr References kRemessas = kRef07 | kRef08;
constexpr References kTodas = kRef00 | kBimestres | kRemessas;
constexpr References kMenos00 = kBimestres | kRemessas;

// Where a generator runs relative to the change of the file type text: the registry
// files keep "Relacional" (or the remittance text), the period files get "03º Bimestre",
// "Orçamento" or "07ª Remessa".
enum class Fase { Cadastro, Periodo };

struct GeneratorStep {
    FileGenerator generator;
    References references;
    Fase fase;
    const char* name() const { return generator.operation; }
};

// The order table: every generator of a remittance in the court's order, each with the
// references it runs for (files/GeneratorTable.cpp).
using GeneratorTable = std::vector<GeneratorStep>;

// A code check that reads `statement` as the run reads it (with `filter`, the entity filter
// of the run) and hands the query, on its first row, to `check`.
FileGenerator::CodeCheck codeCheck(
    QString window, std::function<QByteArray(const RunContext&)> statement, EntityFilter filter,
    std::function<void(GeneralQuery& query, const RelataFalta& report)> check);
// The same with `check` called on each row.
FileGenerator::CodeCheck rowCheck(
    QString window, std::function<QByteArray(const RunContext&)> statement, EntityFilter filter,
    void (*check)(const GeneralQuery& row, const RelataFalta& report));

// How many files a run of the reference ("00" to "08") writes: its overall progress total.
int filesFor(const GeneratorTable& table, const QString& bim);
// Whether the rows of a one-statement generator are kept to the chosen entity in a run.
bool entityFilterOn(EntityFilter filter, const RunContext& context);
// True when the step runs for the reference code ("00" to "08").
bool runsFor(const GeneratorStep& step, const QString& bim);

}  // namespace kumba
