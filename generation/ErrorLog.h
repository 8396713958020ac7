#pragma once

// The generation error log CdsLog: one record per data problem found while generating,
// with its file, its class ("Indicativo" or "Impeditivo"), the problem and the correction.
// It belongs to the session: created at the first problem logged, emptied at the start of
// each run, saved as LOG_TCEAL.XML in the program's folder at the end of each run that
// was not cancelled, and read back by "Log de Erros".

#include <QString>
#include <optional>

#include "app/RecordSet.h"
#include "base/Result.h"
#include "base/Severity.h"
#include "generation/ReportDocument.h"

namespace kumba {

class ErrorLog {
  public:
    // ARQUIVO string 100, TIPOERRO string 30, PROBLEMA string 255, CORRECAO string 255.
    static std::vector<FieldDef> fieldDefs();
    // LOG_TCEAL.XML in the program's folder.
    static QString filePath();

    // True once the log was created in this session (by a problem logged or a load).
    bool exists() const { return records_.has_value(); }
    // The log's records; creates the log, empty, when it does not exist yet.
    RecordSet& records();
    const RecordSet* recordsIfAny() const { return records_ ? &*records_ : nullptr; }
    int count() const { return records_ ? records_->recordCount() : 0; }

    // Appends one problem of class tipoErro. Texts longer than their field are cut to it.
    void append(const QString& arquivo, Severity tipoErro, const QString& problema,
                const QString& correcao);
    // Empties the log if it exists (it keeps existing).
    void empty();

    // Saves the log in the data-packet form.
    Result save(const QString& path) const;
    // Replaces the log by the file's content.
    Result load(const QString& path);

    // The error-log report RelLog: the problems in the order they were logged, grouped by
    // file (each file on a new page) and, inside, by class; a group starts whenever the
    // file or the class changes from one problem to the next.
    ReportDocument report() const;

  private:
    std::optional<RecordSet> records_;
};

}  // namespace kumba
