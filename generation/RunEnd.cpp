/*
 * Finishes a run in three separate steps. replaceLastRunLog writes or removes the last-run error
 * log at ErrorLog::filePath(). keepInHistory compares the log with the history entries of its
 * reference and entity and then keeps it there. announceEnd shows the closing message and the
 * error-log report through the front end.
 */
#include "generation/RunEnd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "generation/ErrorLog.h"
#include "generation/ErrorLogHeader.h"
#include "generation/RunFrontEnd.h"

namespace kumba {

Result replaceLastRunLog(const ErrorLog& log) {
    const QString path = ErrorLog::filePath();
    const QString cannot =
        "Não foi possível substituir o log de erros " + QDir::toNativeSeparators(path);
    // Saved under a temporary name and renamed over the old one: never a moment without a
    // whole log.
    if (log.exists()) {
        const Result saved = log.save(path);
        return saved ? saved : Result::failure(cannot + ": " + saved.error);
    }
    // With nothing logged, an existing old log is removed; a missing file counts as success.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return Result::failure(cannot + " (em uso ou sem permissão).");
    return Result::success();
}

KeptLog keepInHistory(const ErrorLog& log, const QString& referencia, const QString& entidade) {
    KeptLog kept;
    const std::vector<LoggedProblem> current = problemsOf(log);
    // The history entries are read before this run's log is kept among them.
    kept.comparison =
        RunHistory::compareWithPrevious(current, RunHistory::entries(referencia, entidade));
    const Expected<QString> file =
        RunHistory::keep(log, referencia, entidade, QDateTime::currentDateTime());
    // A failed keep does not fail the step: the comparison is still returned, with file empty and
    // the reason in problem.
    if (file)
        kept.file = *file;
    else
        kept.problem = file.error();
    return kept;
}

void announceEnd(RunFrontEnd& frontEnd, std::optional<Severity> worst, const ErrorLog& log,
                 const LogComparison& comparison, bool interruptedByError,
                 const ReportPageHeader& header) {
    if (worst) {
        // Any logged severity other than Indicativo takes the error message.
        if (*worst == Severity::Indicativo)
            frontEnd.showMessage(
                {"Atenção", "Arquivos gerados com erros Indicativos!", MessageIcon::Warning});
        else
            frontEnd.showMessage(
                {"Erro", "Arquivos gerados com erros Impeditivos!", MessageIcon::Error});
        frontEnd.previewReport(withErrorLogHeader(markedReport(problemsOf(log), comparison), header));
    } else if (!interruptedByError) {
        frontEnd.showMessage({"OK", "Arquivos gerados com sucesso!", MessageIcon::Information});
        // A clean run shows a report only when comparison.corrected is not empty, and that report
        // has no current problems.
        if (!comparison.corrected.empty())
            frontEnd.previewReport(withErrorLogHeader(markedReport({}, comparison), header));
    }
}

}  // namespace kumba
