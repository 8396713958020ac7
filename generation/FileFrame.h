#pragma once

// The frame every SICAP file is made in, once: CRIAR_ARQ opens the file's status row, the
// generator fills a SicapFile (its records streamed to a file without a name), Fecha_arq
// names the file, checks it against its layout and completes the row; a cancel or an
// error abandons the file (nothing of it is left that looks whole).
//
// The frame lives for one run (or for a test that calls generators by hand): it keeps the
// status list, the classes of what was logged, the overall progress, the run's general
// query and what generators leave for later ones. It never decides what a run does next.

#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include "base/Severity.h"
#include "generation/FaltaDeCodigo.h"
#include "generation/FileAssurance.h"
#include "generation/GeneralQuery.h"
#include "generation/RunContext.h"
#include "generation/RunFrontEnd.h"

namespace kumba {

class DatabaseSession;
class ErrorLog;
class SharedChanges;
class SicapRecordSet;
struct FileGenerator;

class FileFrame {
  public:
    // Everything given outlives the frame; `context` is the run's (the frame reads it, and
    // SQL gives an empty entity its "0" as the suite does).
    FileFrame(DatabaseSession& session, ErrorLog& log, RunFrontEnd& frontEnd, RunContext& context,
              std::atomic_bool& cancel);
    ~FileFrame();
    FileFrame(const FileFrame&) = delete;
    FileFrame& operator=(const FileFrame&) = delete;

    // Makes one file: its status row, the generator, the atomic write, the check.
    void generate(const FileGenerator& generator);

    // --- Options ---------------------------------------------------------------------------
    // Debug mode: every written SICAP record set is also saved in this folder, in the
    // data-packet form, under the file's name. Empty: off.
    void setDebugFolder(const QString& folder) { debugFolder_ = folder; }
    const QString& debugFolder() const { return debugFolder_; }
    // One of several runs of a command: their changes to rows every entity shares go one at
    // a time, and each change named once is made once (see SharedChanges). Null: on its own.
    void setSharedChanges(SharedChanges* shared) { sharedChanges_ = shared; }
    // The overall progress: one step per closed file, out of `total`.
    void startOverallProgress(int total);

    // --- What a generator reaches through its SicapFile --------------------------------------
    const RunContext& context() const { return context_; }
    DatabaseSession& session() { return session_; }
    // Runs query T into CdsGeral; FILTER keeps only the chosen entity's rows.
    GeneralQuery& SQL(const QByteArray& T, bool FILTER);
    // Records one problem of the current file.
    void LOG(Severity TipoErro, const QString& Problema, const QString& correcao);
    // After each row: the file's progress; false once the run is cancelled.
    bool advance();
    bool cancelled() const { return cancel_; }
    const std::atomic_bool& cancelFlag() const { return cancel_; }
    RunShared& shared() { return shared_; }
    // Makes `change` unless another run of the command already made the change `key`; never
    // while another run of the command changes shared rows.
    void changeShared(const QByteArray& key, const std::function<void()>& change);
    void showWait(const QString& text);
    void hideWait();
    // What a long step is doing (RunFrontEnd::phase).
    void fase(const QString& text) { frontEnd_.phase(text); }

    // --- What the run made --------------------------------------------------------------------
    const std::vector<StatusRow>& statusList() const { return status_; }
    // The worst class logged in the run (ErroGeral / ErroTipoGeral); empty: nothing logged.
    std::optional<Severity> worst() const { return worst_; }
    // The self-check of every file written, and the manifest it gives.
    const RunAssurance& assurance() const { return assurance_; }
    RunAssurance& assurance() { return assurance_; }
    int overallPosition() const { return overall_; }
    int overallTotal() const { return overallTotal_; }
    // Closes the general query (the end of the run).
    void closeQuery();

  private:
    // Opens the status entry of file `arq` (deleting an earlier file of that name).
    void CRIAR_ARQ(const QString& Tipo, const QString& arq);
    // Writes the file from Cds and completes its status entry; size is the number of
    // records the generator made. False when the run was cancelled; a file that could not
    // be written throws FileWriteError.
    bool Fecha_arq(const QString& Tipo, const QString& arquivo, qint64 size, SicapRecordSet& Cds);
    // The rows of a one-statement generator, one record each.
    void fillFromRows(const FileGenerator& generator, class SicapFile& file);
    void completeRow(qint64 size, const SicapRecordSet& Cds, const QString& arquivo);
    void updateFileProgress(bool visible);

    DatabaseSession& session_;
    ErrorLog& log_;
    RunFrontEnd& frontEnd_;
    RunContext& context_;
    std::atomic_bool& cancel_;
    QString debugFolder_;
    SharedChanges* sharedChanges_ = nullptr;
    RunShared shared_;
    GeneralQuery cdsGeral_;
    RunAssurance assurance_;
    std::vector<StatusRow> status_;

    // The current file.
    int ilst_ = -1;                // its status row
    QString Arquivo;               // as the log names it
    std::optional<Severity> Erro;  // the class of its last problem (ErroTipo); empty: none
    qint64 pbPosition_ = 0;
    qint64 pbTotal_ = -1;

    std::optional<Severity> worst_;
    int overall_ = 0;
    int overallTotal_ = 0;
};

}  // namespace kumba
