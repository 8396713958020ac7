#pragma once

// What the tests of several entities in one command share: the JSON documents checked
// against the schemas in schemas/ (with Debian's python3-jsonschema), and the posting
// numbers of a MovimentoContabil.xml against those the database holds.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <map>

#include "app/DatabaseSession.h"
#include "tests/TestSupport.h"

namespace kumba::test {

inline QString schemaPath(const QString& name) { return testDataPath("../../schemas/" + name); }

// Empty when `document` is valid against schemas/<schema>; else what jsonschema says.
inline QString schemaViolation(const QByteArray& document, const QString& schema) {
    TempFolder folder;
    folder.write("documento.json", document);
    QProcess python;
    python.start("python3",
                 {"-c",
                  "import json, sys, jsonschema\n"
                  "schema = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                  "jsonschema.validators.validator_for(schema).check_schema(schema)\n"
                  "jsonschema.validate(json.load(open(sys.argv[2], encoding='utf-8')), schema)\n",
                  schemaPath(schema), folder.path("documento.json")});
    if (!python.waitForFinished(60000)) return "python3 não terminou";
    if (python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return QString::fromUtf8(python.readAllStandardError()).right(2000);
    return {};
}

inline QJsonObject jsonObject(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n"
                                                     << bytes.left(2000).toStdString();
    return document.object();
}

// numeroRegistro -> numeroLancamento of every record of a MovimentoContabil.xml.
inline std::map<qint64, qint64> postingNumbersInFile(const QString& path) {
    static const QRegularExpression record(
        "<numeroRegistro>([0-9]+)</numeroRegistro>\\s*<numeroLancamento>([0-9]+)</"
        "numeroLancamento>");
    std::map<qint64, qint64> numbers;
    const QString text = QString::fromLatin1(readFile(path));
    for (auto it = record.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        numbers[m.captured(1).toLongLong()] = m.captured(2).toLongLong();
    }
    return numbers;
}

// The same lines' numbers as the database holds them now.
inline std::map<qint64, qint64> postingNumbersInDatabase(DatabaseSession& session,
                                                         const std::map<qint64, qint64>& lines) {
    std::map<qint64, qint64> numbers;
    for (const auto& [line, number] : lines) {
        Q_UNUSED(number)
        numbers[line] = session
                            .scalar("SELECT SEQ_SAGRES FROM CONDIA_TCE WHERE SEQUENCIA = ?",
                                    {FieldValue::integer(line)})
                            .toInt();
    }
    return numbers;
}

}  // namespace kumba::test
