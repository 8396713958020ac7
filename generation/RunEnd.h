#pragma once

// The end of a run that was not cancelled, shared by one entity and several: the error
// log replaces LOG_TCEAL.XML, is kept in the history and compared with the previous run's,
// and the final message and report are shown.

#include <QString>
#include <optional>

#include "base/Result.h"
#include "base/Severity.h"
#include "generation/ReportDocument.h"
#include "generation/RunHistory.h"

namespace kumba {

class ErrorLog;
class RunFrontEnd;

// LOG_TCEAL.XML in the program's folder becomes `log`, or is removed when the session
// has no log. The old file stays whole until the new one is complete.
Result replaceLastRunLog(const ErrorLog& log);

// The run's log kept in the history of its reference and entity, and compared with the
// previous run's there.
struct KeptLog {
    LogComparison comparison;
    QString file;     // the history file; empty when it could not be written
    QString problem;  // why it could not, for the user
};
KeptLog keepInHistory(const ErrorLog& log, const QString& referencia, const QString& entidade);

// The final message of a run that came to its end (the worst class logged, empty when
// nothing was) and, when anything was logged, the error-log report; after a run stopped by
// an error there is no success message. A run that found nothing still shows what the
// previous run logged and this one no longer finds.
// `header` heads every page of the report (entity, reference, year, when).
void announceEnd(RunFrontEnd& frontEnd, std::optional<Severity> worst, const ErrorLog& log,
                 const LogComparison& comparison, bool interruptedByError,
                 const ReportPageHeader& header);

}  // namespace kumba
