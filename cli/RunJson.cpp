/*
 * Builds the JSON objects that the command line prints for a run's error log and status list, and
 * writes a finished document to the standard output. logJson turns each logged problem into an
 * object through problemJson and attaches the mark from the comparison with the previous run. It
 * then lists the problems that disappeared as corrected. statusRowJson pairs each display text of
 * a status row with a machine value, either parsed from that text or read from the file on disk.
 */
#include "cli/RunJson.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include "app/Settings.h"
#include "cli/Commands.h"

namespace kumba::cli {

namespace {

// The mark is taken as a QJsonValue so that callers can pass either a mark text or JSON null.
QJsonObject problemJson(const LoggedProblem& p, const QJsonValue& mark) {
    return {{"arquivo", p.arquivo},
            {"tipoErro", p.tipoErro},
            {"problema", p.problema},
            {"correcao", p.correcao},
            {"marca", mark}};
}

}  // namespace

QJsonObject logJson(const std::vector<LoggedProblem>& problems, const LogComparison& comparison) {
    QJsonArray current;
    // Marks are matched to problems by index. A problem gets a mark only when a previous run
    // exists and its index is within the marks; a marks vector shorter than the problems leaves
    // null for the rest.
    for (std::size_t i = 0; i < problems.size(); ++i)
        current.append(
            problemJson(problems[i], comparison.hasPrevious && i < comparison.marks.size()
                                         ? QJsonValue(markText(comparison.marks[i]))
                                         : QJsonValue(QJsonValue::Null)));
    QJsonArray corrected;
    for (const LoggedProblem& p : comparison.corrected)
        corrected.append(problemJson(p, correctedText()));
    // Stays JSON null when there is no previous run, so "anterior" is always present in the
    // document.
    QJsonValue previous(QJsonValue::Null);
    if (comparison.hasPrevious)
        previous = QJsonObject{{"arquivo", comparison.previousFile},
                               {"data", comparison.previousTime.toString(Qt::ISODateWithMs)}};
    return {{"anterior", previous}, {"problemas", current}, {"corrigidos", corrected}};
}

QJsonObject statusRowJson(const StatusRow& s, const QString& runFolder) {
    bool number = false;
    // A text that is not a plain integer, an empty one for example, leaves `number` false and
    // "registros" null.
    const qint64 records = s.registros.toLongLong(&number);
    // For example, "05/03/2026" gives "2026-03-05" in "dataIso"; a text that does not parse gives
    // an invalid date and a null field.
    const QDate day = QDate::fromString(s.data, QStringLiteral("dd/MM/yyyy"));
    // The list names a few files as the court's layout does ("...Orcamentaria.XML"); the
    // file on disk is found whatever its case.
    const QFileInfo file(runFolder.isEmpty() ? QString() : findFileNoCase(runFolder, s.arquivo));
    return {
        {"arquivo", s.arquivo},
        {"status", s.status},
        {"tipo", s.tipo},
        {"registros", number ? QJsonValue(records) : QJsonValue()},
        {"data", s.data},
        {"dataIso", day.isValid() ? QJsonValue(day.toString(Qt::ISODate)) : QJsonValue()},
        {"tamanho", s.tamanho},
        {"bytes", !runFolder.isEmpty() && file.isFile() ? QJsonValue(file.size()) : QJsonValue()},
        {"icone", s.icon}};
}

void printJson(const QJsonObject& document) {
    out() << QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented))
          << Qt::flush;
}

}  // namespace kumba::cli
