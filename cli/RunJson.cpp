#include "cli/RunJson.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "cli/Commands.h"

namespace kumba::cli {

namespace {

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
    for (std::size_t i = 0; i < problems.size(); ++i)
        current.append(
            problemJson(problems[i], comparison.hasPrevious && i < comparison.marks.size()
                                         ? QJsonValue(markText(comparison.marks[i]))
                                         : QJsonValue(QJsonValue::Null)));
    QJsonArray corrected;
    for (const LoggedProblem& p : comparison.corrected)
        corrected.append(problemJson(p, correctedText()));
    QJsonValue previous(QJsonValue::Null);
    if (comparison.hasPrevious)
        previous = QJsonObject{{"arquivo", comparison.previousFile},
                               {"data", comparison.previousTime.toString(Qt::ISODateWithMs)}};
    return {{"anterior", previous}, {"problemas", current}, {"corrigidos", corrected}};
}

void printJson(const QJsonObject& document) {
    out() << QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented))
          << Qt::flush;
}

}  // namespace kumba::cli
