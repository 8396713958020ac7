#pragma once

// Remittance assurance: every file a run writes is checked against its layout as it is
// written (what the court would reject is logged as "Impeditivo"), and the run
// leaves a manifest beside its folder, never inside it (the folder keeps exactly the
// court's files): per file its records, bytes, SHA-256, log entries by class and control
// totals. `sicapto verificar` checks a folder again against its manifest and the layouts.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "base/Result.h"
#include "records/SicapLayout.h"

namespace kumba {

class ErrorLog;
struct RunContext;

// One written file as the self-check read it.
struct FileAssurance {
    QString fileName;  // "Empenho.xml"
    QString logName;   // the file as the error log names it
    const SicapLayout* layout = nullptr;
    SicapFileFacts facts;
    QStringList problems;
};

// Reads the file once: its problems against the layout, its size, hash and totals.
FileAssurance assureFile(const QString& path, const SicapLayout& layout);

// The control totals of a file as lines: "valor = 1234.56", "tipo 3: 12 registros".
QStringList controlTotalLines(const SicapLayout& layout, const SicapFileFacts& facts);

// The manifest of a run folder: "<folder>.manifesto.json" beside it.
QString manifestPath(const QString& runFolder);

// The self-check of a run and the manifest it leaves.
class RunAssurance {
  public:
    using Logger = std::function<void(const QString& problem, const QString& correction)>;

    // A new run: nothing checked yet; a manifest an earlier run left beside `runFolder`
    // no longer describes it and is removed (an empty folder: only forget the files).
    void start(const QString& runFolder);
    // Before a run overwrites its folder, the files of the previous run are copied to
    // "<folder>.anterior" beside it, to compare the new run with (the desktop's
    // "Comparar com a geração anterior"). Off by default.
    void setKeepPreviousRun(bool keep) { keepPrevious_ = keep; }
    // The folder the previous run's files were kept in by start(); empty when there was
    // none (or keeping is off).
    const QString& previousRunFolder() const { return previousFolder_; }
    const QString& runFolder() const { return runFolder_; }
    // Checks the file just written; every deviation is passed to `log` as the court's
    // rejection, with its correction.
    const FileAssurance& check(const QString& path, const SicapLayout& layout,
                               const QString& logName, const Logger& log);
    // The same for a file checked as it was written.
    const FileAssurance& add(FileAssurance assured, const QString& logName, const Logger& log);
    const std::vector<FileAssurance>& files() const { return files_; }
    // The control totals of a file checked in this run, as one text (empty when none).
    QString details(const QString& fileName) const;

    // The entity's CNPJ as the remittance information writes it, for the manifest (the
    // package of the run is named by it).
    void setCnpj(const QString& cnpj) { cnpj_ = cnpj; }

    // The manifest: the run's reference, entity and its CNPJ, year, the program's version,
    // when, the database, the run's log entries by class, and every checked file (log
    // entries counted from `log`).
    QJsonObject manifest(const RunContext& context, const QString& database,
                         const ErrorLog& log) const;
    Result writeManifest(const RunContext& context, const QString& database,
                         const ErrorLog& log) const;

  private:
    QString runFolder_;
    QString previousFolder_;
    bool keepPrevious_ = false;
    QString cnpj_;
    std::vector<FileAssurance> files_;
};

// What `sicapto verificar` found in a run folder.
struct FolderVerification {
    bool manifestRead = false;
    QStringList lines;   // one line per file and per problem, in Portuguese
    bool holds = false;  // every file as the manifest says and as its layout wants
};
FolderVerification verifyRunFolder(const QString& runFolder);

}  // namespace kumba
