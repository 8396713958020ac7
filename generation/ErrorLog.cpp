/*
 * Keeps the generation's error log as a four-column record set, created on first use. Entries are
 * appended to it, and it is saved to and loaded from a data packet file. It is printed as a report
 * grouped by file and error class.
 */
#include "generation/ErrorLog.h"

#include <QFile>
#include <QFileInfo>

#include "app/Settings.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

const QString kTitle = QStringLiteral("Log de Erros da Geração de Arquivos do TCE/TO");

// Cuts to the field's width before converting to Windows-1252, matching the sizes in fieldDefs.
FieldValue cutText(const QString& text, int size) {
    return FieldValue::text(toWindows1252(text.left(size)));
}

}  // namespace

// append, load and report address these columns by position, so this order must stay.
std::vector<FieldDef> ErrorLog::fieldDefs() {
    return {{"ARQUIVO", FieldType::String, 100},
            {"TIPOERRO", FieldType::String, 30},
            {"PROBLEMA", FieldType::String, 255},
            {"CORRECAO", FieldType::String, 255}};
}

QString ErrorLog::filePath() { return programFolder() + "LOG_TCEAL.XML"; }

RecordSet& ErrorLog::records() {
    if (!records_) records_.emplace(fieldDefs());
    return *records_;
}

void ErrorLog::append(const QString& arquivo, Severity tipoErro, const QString& problema,
                      const QString& correcao) {
    RecordSet& log = records();
    log.append();
    log.setValue(0, cutText(arquivo, 100));
    log.setValue(1, cutText(severityName(tipoErro), 30));
    log.setValue(2, cutText(problema, 255));
    log.setValue(3, cutText(correcao, 255));
    log.post();
}

void ErrorLog::empty() {
    if (records_) records_->clear();
}

Result ErrorLog::save(const QString& path) const {
    // A log never used writes no file, while one emptied with empty() still writes an empty
    // packet.
    if (!records_) return Result::success();
    return saveDataPacket(*records_, path);
}

Result ErrorLog::load(const QString& path) {
    RecordSet loaded;
    const Result result = loadDataPacket(path, loaded);
    if (!result.ok) return result;
    // All four fields are checked before anything is copied, so a rejected file leaves the current
    // log as it was.
    for (const FieldDef& def : fieldDefs())
        if (loaded.fieldIndex(def.name) < 0)
            return Result::failure("O arquivo " + QFileInfo(path).fileName() +
                                   " não é um log de erros da geração (falta o campo " + def.name +
                                   ").");
    // Keep the log's own field order whatever the file's.
    RecordSet log(fieldDefs());
    const int columns[] = {loaded.fieldIndex("ARQUIVO"), loaded.fieldIndex("TIPOERRO"),
                           loaded.fieldIndex("PROBLEMA"), loaded.fieldIndex("CORRECAO")};
    for (const RecordSet::Row& row : loaded.rows()) {
        log.append();
        // Values are copied as stored, without the width cuts append applies.
        for (int i = 0; i < 4; ++i) log.setValue(i, row[static_cast<std::size_t>(columns[i])]);
        log.post();
    }
    records_ = std::move(log);
    return Result::success();
}

ReportDocument ErrorLog::report() const {
    ReportDocument report(kTitle);
    if (!records_) return report;
    QString file;
    QString classe;
    bool first = true;
    for (const RecordSet::Row& row : records_->rows()) {
        const QString rowFile = row[0].toString();
        const QString rowClass = row[1].toString();
        // Rows are grouped only while consecutive: A, A, B prints one page for A with a single
        // class line and two problems, then a page break and B's page; a later A starts a new
        // group.
        const bool newFile = first || rowFile != file;
        if (newFile) {
            if (!first) report.pageBreak();
            report.line(kTitle, true).blank();
            report.line({{"Arquivo: ", true, false}, {rowFile, true, false}});
        }
        if (newFile || rowClass != classe)
            report.line({{"Tipo de Erro: ", false, false}, {rowClass, true, false}}, 1);
        report.line({{"Problema: ", true, false}, {row[2].toString(), false, false}}, 2);
        report.line({{"Solução: ", true, false}, {row[3].toString(), false, false}}, 2);
        report.rule();
        file = rowFile;
        classe = rowClass;
        first = false;
    }
    return report;
}

}  // namespace kumba
