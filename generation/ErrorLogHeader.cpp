/*
 * Builds the page header of a printed error log, either from a live run's context or, for a saved
 * log file, by matching its bytes against the logs kept in the run history. Both paths pass the
 * entity through entityWithName, which adds the company name read from TABEMPRESA and falls back
 * to the bare number when that fails. For a log file, the year comes from CADCLI when a session is
 * open and from the suite settings otherwise. withErrorLogHeader then stamps the header, and the
 * file name derived from it, onto a report.
 */
#include "generation/ErrorLogHeader.h"

#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <optional>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "generation/RunContext.h"
#include "generation/RunHistory.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// "1 - PREFEITURA ...", or "1" when the name cannot be read.
QString entityWithName(DatabaseSession* session, const QString& entidade) {
    // A missing or closed session, or an empty entity, skips the query. A query that throws also
    // returns the number unchanged, so a header can still be built without a database.
    if (!session || !session->isOpen() || entidade.isEmpty()) return entidade;
    try {
        const FieldValue nome = session->scalar("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = ?",
                                                {FieldValue::integer(entidade.toLongLong())});
        if (nome.isNull()) return entidade;
        // The stored name is decoded from Windows-1252 and trimmed, so entity "1" with the name
        // "PREFEITURA " gives "1 - PREFEITURA".
        return entidade + " - " + fromWindows1252(nome.toText()).trimmed();
    } catch (const std::exception&) {
        return entidade;
    }
}

// The kept log the file is a copy of: the same bytes, the run nearest in time to the
// file's own (two runs may well have logged the same problems).
std::optional<HistoryEntry> keptEntryOf(const QString& logFile) {
    QFile file(logFile);
    // An unreadable log file gives no entry, and the header is then left without reference, entity
    // name or time.
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    const QDateTime written = QFileInfo(logFile).lastModified();
    std::optional<HistoryEntry> best;
    for (const HistoryEntry& entry : RunHistory::allEntries()) {
        QFile kept(entry.path);
        if (!kept.open(QIODevice::ReadOnly) || kept.readAll() != bytes) continue;
        // Among the entries with identical bytes, the smaller absolute gap to the file's
        // modification time wins. A run 2 s away therefore beats one 10 min away.
        if (!best ||
            std::llabs(entry.time.msecsTo(written)) < std::llabs(best->time.msecsTo(written)))
            best = entry;
    }
    return best;
}

}  // namespace

ReportPageHeader errorLogHeader(DatabaseSession& session, const RunContext& context,
                                const QDateTime& when) {
    return {entityWithName(&session, context.Entidade), context.Bim, context.Ano, when};
}

ReportPageHeader errorLogHeader(const QString& logFile, DatabaseSession* session) {
    ReportPageHeader header;
    if (const std::optional<HistoryEntry> kept = keptEntryOf(logFile)) {
        header.referencia = kept->referencia;
        header.entidade = entityWithName(session, kept->entidade);
        header.geradoEm = kept->time;
    }
    // The CADCLI year is read only with an open session. A failing query is ignored, which leaves
    // the year empty so that the ZEFRA settings fallback below applies.
    if (session && session->isOpen()) {
        try {
            header.ano =
                QString::fromLatin1(session->scalar("SELECT MEXER FROM CADCLI").toText()).trimmed();
        } catch (const std::exception&) {
        }
    }
    if (header.ano.isEmpty()) header.ano = suiteSettings().read("ZEFRA", "Ano").trimmed();
    return header;
}

ReportDocument withErrorLogHeader(ReportDocument report, const ReportPageHeader& header) {
    report.setPageHeader(header);
    report.setFileName(errorLogFileName(header));
    return report;
}

}  // namespace kumba
