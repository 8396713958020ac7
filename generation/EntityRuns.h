#pragma once

// One reference for several entities in one command: each entity's run on a connection of
// its own, one after another or in parallel (see ParallelRuns.h), their changes to shared
// rows made once (SharedChanges), and, when all have ended, LOG_TCEAL.XML as the same runs
// one after another in the list's order would leave it. What each run shows and how is
// the front's business (the command line keeps each run's output and prints it whole).

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Result.h"
#include "base/Severity.h"
#include "generation/ErrorLog.h"
#include "generation/ParallelRuns.h"
#include "generation/RunFrontEnd.h"
#include "generation/RunHistory.h"

namespace kumba {

class DatabaseSession;
class SharedChanges;

// What a run came to, from the best to the worst: the worst of several runs is the
// outcome of the command that made them.
enum class RunOutcome {
    Success,                // done; nothing logged
    GeneratedWithWarnings,  // files written, only "Indicativo" entries logged
    GeneratedWithErrors,    // files written, at least one "Impeditivo" entry logged
    Refused,                // refused before doing anything: bad input, a gate
    Failed,                 // stopped by an error
    Cancelled,              // stopped by Cancel, SIGINT or SIGTERM: wins over every other
};
RunOutcome worse(RunOutcome a, RunOutcome b);
// The outcome of a run that generated, by the worst class it logged.
RunOutcome generatedOutcome(std::optional<Severity> worst);

// One entity's run of the command, and what it came to.
struct EntityRun {
    QString entidade;  // the number, without leading zeros
    QString nome;
    bool known = true;  // a row of TABEMPRESA
    QString destino;    // the folder given to the run (its subfolder is made inside)
    RunOutcome outcome = RunOutcome::Failed;
    bool ended = false;  // came to the end of the run: its log is the last run's log
    std::unique_ptr<ErrorLog> log = std::make_unique<ErrorLog>();
    std::vector<StatusRow> status;
    std::vector<RunMessage> messages;
    QString errorTitle;  // the error that stopped the run, as the handler shows it
    QString errorText;
    QString runFolder;
    QString historyFile;
    std::vector<LoggedProblem> problems;
    LogComparison comparison;
    std::optional<Severity> worst;
    QJsonObject totals;  // the control totals, as the run's manifest holds them
    QDateTime endedAt;   // when the run ended (the printed log's generation date)
};

// The entities of a list: every row of TABEMPRESA, by number, for "todas"; else the numbers
// of "1,2,3" in their order, each once (one not in TABEMPRESA is kept, not known).
Expected<std::vector<EntityRun>> entityList(const QString& text, DatabaseSession& session);
// True for "todas" and for a list: one run per entity, each into its own subfolder.
bool namesSeveralEntities(const QString& text);
// The entity's subfolder of the output folder: ENT01, ENT02, ..., ENT123.
QString entityFolderName(const QString& entidade);

// How the runs of `count` entities go: in parallel on a server that can take them, else
// one after another (see ParallelRuns.h). Reads the settings and asks the server of
// `lookup`, an open session.
ParallelRuns planEntityRuns(DatabaseSession& lookup, int count, bool sequentialAsked);

// Makes every entity's run: `run(i, session, shared)` on workers threads (one: on this
// thread, one after another), each on a session of its own opened just before (in
// parallel: all opened here first); a session that cannot be opened is handed over as
// `openError` instead, with a null session. `done(i)` is called on this thread for each
// run in the list's order, as soon as it and those before it have ended.
using EntityRunner = std::function<void(std::size_t i, DatabaseSession* session,
                                        std::exception_ptr openError, SharedChanges& shared)>;
void runEntities(std::size_t count, int workers, const EntityRunner& run,
                 const std::function<void(std::size_t i)>& done);

// LOG_TCEAL.XML after several runs: the log of the last run in the list that came to its
// end (a refused or cancelled run leaves it as it was).
Result replaceLastRunLog(const std::vector<EntityRun>& runs);

}  // namespace kumba
