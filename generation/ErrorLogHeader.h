#pragma once

// What a printed error log says about the run it comes from, on every page: the entity
// (with its name when the database is at hand), the reference, the year and when the run
// ended; and the name a printed copy is offered under.

#include <QDateTime>
#include <QString>

#include "generation/ReportDocument.h"

namespace kumba {

class DatabaseSession;
struct RunContext;

// The header of a run's log: the entity's name read from TABEMPRESA (the number alone
// when it cannot be read).
ReportPageHeader errorLogHeader(DatabaseSession& session, const RunContext& context,
                                const QDateTime& when);

// The header of a log file: LOG_TCEAL.XML is the last run's log, whose reference, entity
// and time the history keeps (the newest kept log with the same bytes). The year and the
// entity's name come from the session when one is given and open, else the year from
// ZEFRA.INI. What cannot be known is left out.
ReportPageHeader errorLogHeader(const QString& logFile, DatabaseSession* session);

// The report with its page header and the file name it is offered under.
ReportDocument withErrorLogHeader(ReportDocument report, const ReportPageHeader& header);

}  // namespace kumba
