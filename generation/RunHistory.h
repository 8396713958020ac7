#pragma once

// The error logs of the last runs, kept in the program's folder per reference and entity
// (historico/LOG_<ref>_<entity>_<yyyyMMdd-HHmmss-zzz>.xml, the same form as LOG_TCEAL.XML,
// the last five of each), and what a run's log says against the previous one of the same
// reference and entity: each problem new or still there, and the previous problems that
// are gone (corrected). LOG_TCEAL.XML itself stays the last run's log, nothing more.

#include <QDateTime>
#include <QString>
#include <vector>

#include "base/Result.h"
#include "generation/ReportDocument.h"

namespace kumba {

class ErrorLog;

// One entry of an error log.
struct LoggedProblem {
    QString arquivo;
    QString tipoErro;  // "Indicativo", "Impeditivo"
    QString problema;
    QString correcao;
};
std::vector<LoggedProblem> problemsOf(const ErrorLog& log);

enum class ProblemMark { Novo, Persiste };
// "novo", "persiste"; "corrigido" for a problem of the previous run that is gone.
QString markText(ProblemMark mark);
QString correctedText();

// A run's log against the previous run of the same reference and entity.
struct LogComparison {
    bool hasPrevious = false;  // a previous run was kept; without one nothing is marked
    QString previousFile;
    QDateTime previousTime;                // local time of the previous run
    std::vector<ProblemMark> marks;        // one per problem of the run, in its order
    std::vector<LoggedProblem> corrected;  // the previous run's problems that are gone
};

// A problem is the same when its file, class and text are; a problem logged twice is
// matched twice (the second "novo" when the previous run had it once).
LogComparison compareLogs(const std::vector<LoggedProblem>& current,
                          const std::vector<LoggedProblem>* previous);

// The error-log report with the marks: without a previous run, exactly ErrorLog::report();
// with one, a summary line under the title, "[novo]" or "[persiste]" before each problem,
// and the corrected problems at the end.
ReportDocument markedReport(const std::vector<LoggedProblem>& current,
                            const LogComparison& comparison);

// One kept log.
struct HistoryEntry {
    QString path;
    QString referencia;
    QString entidade;
    QDateTime time;  // local time of the run
};

class RunHistory {
  public:
    static constexpr int kKept = 5;

    // historico/ in the program's folder.
    static QString folder();
    // The kept logs of a reference and entity, newest first.
    static std::vector<HistoryEntry> entries(const QString& referencia, const QString& entidade);
    // Every kept log, newest first.
    static std::vector<HistoryEntry> allEntries();
    // Keeps a run's log (also an empty one: the run found nothing) and leaves the newest
    // kKept of its reference and entity. Gives the file written.
    static Expected<QString> keep(const ErrorLog& log, const QString& referencia,
                                  const QString& entidade, const QDateTime& when);
    // The log of a kept entry.
    static Expected<std::vector<LoggedProblem>> load(const HistoryEntry& entry);
    // `current` against the newest of `earlier` that can be read (the previous run); not
    // marked when none can.
    static LogComparison compareWithPrevious(const std::vector<LoggedProblem>& current,
                                             const std::vector<HistoryEntry>& earlier);
};

}  // namespace kumba
