#pragma once

// A generation run: the inputs checked, the run context computed, the gates and fix-ups
// before the files, every file generator of the order table through one lifecycle, and
// the end of the run. It talks to its window (or the terminal) only through RunFrontEnd.
//
// The lifecycle of every file lives here, once: CRIAR_ARQ opens the status row, the
// generator fills a SicapFile (its record set streamed to a temporary file), Fecha_arq
// writes the file under its final name and completes the row; a cancel or an error
// abandons the file (nothing of it is left that looks whole).

#include <QDate>
#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "generation/ErrorLog.h"
#include "generation/FileAssurance.h"
#include "generation/GeneralQuery.h"
#include "generation/Generators.h"
#include "generation/RunContext.h"
#include "generation/RunFrontEnd.h"
#include "generation/RunHistory.h"
#include "generation/SicapRecordSet.h"

namespace kumba {

class DatabaseSession;
class SharedChanges;

// What the user chose.
struct RunInputs {
    // The reference: its code ("03") or its list item ("03 - BIMESTRE"); the first two
    // characters count.
    QString referencia;
    // The entity number ("3"), or its list item ("00003 - PREFEITURA ..."): the number in
    // the first five characters, without leading zeros.
    QString entidade;
    // The output folder as typed; the run's subfolder is created inside it.
    QString caminho;
};

struct GenerationResult {
    enum class Kind {
        Refused,    // stopped before generating: an input check or a gate
        Generated,  // the generators ran (see erroGeral / erroTipoGeral)
        Cancelled,  // CANCELA_GERACAO was set
    };
    enum class Refusal {
        None,
        NoReference,
        BadReference,
        BadEntity,
        NoFolder,
        MissingFolder,
        UnwritableFolder,
        Gate
    };

    Kind kind = Kind::Refused;
    Refusal refusal = Refusal::None;
    int gate = 0;  // the gate (1 to 11) that stopped the run
    bool erroGeral = false;
    QString erroTipoGeral;
    // The error log could not be saved (the message); the files themselves were written.
    QString logProblem;
};

class GenerationRun {
  public:
    // session and log belong to the program's session and outlive the run.
    GenerationRun(DatabaseSession& session, ErrorLog& log, RunFrontEnd& frontEnd);
    ~GenerationRun();
    GenerationRun(const GenerationRun&) = delete;
    GenerationRun& operator=(const GenerationRun&) = delete;

    // One run, steps 1 to 14. An error (a failed query, a value that cannot be converted)
    // is thrown after the end of the run (step 13) has run; the caller shows it as the
    // application handler does. Files already written stay whole.
    GenerationResult gerar(const RunInputs& inputs);

    // Cancela&r while a run is in progress (or after a gate stopped it): sets the flag and
    // enables the inputs. Safe to call from a signal handler's thread through the flag
    // alone: CANCELA_GERACAO = true.
    void cancel();
    // From another thread while the run goes on (the window's Cancela&r): sets the flag
    // and interrupts the query in progress, so the run stops without waiting for it.
    // True when a query was interrupted.
    bool requestCancel();
    // From another thread when the program is ending (SIGINT, SIGTERM): this run, and any
    // run started after, is cancelled, and the diary lock is left as it is.
    void requestShutdown();

    // The generators this run calls, in order (the order table by default).
    void setGenerators(std::vector<GeneratorStep> generators) {
        generators_ = std::move(generators);
    }
    // Sees every generator the run calls, as it starts (true) and as it ends (false, also
    // after an error): what a benchmark times.
    using StepObserver = std::function<void(const FileGenerator& generator, bool starting)>;
    void setStepObserver(StepObserver observer) { stepObserver_ = std::move(observer); }
    // Debug mode: every written SICAP record set is also saved in this folder, in the
    // data-packet form, under the file's name. Empty: off.
    void setDebugFolder(const QString& folder) { debugFolder_ = folder; }
    const QString& debugFolder() const { return debugFolder_; }
    // One of several runs of a command, one per entity, on their own connections: the
    // changes to rows every entity shares are made one at a time, the period's posting
    // numbers once (see SharedChanges). Null (the default): a run on its own.
    void setSharedChanges(SharedChanges* shared) { sharedChanges_ = shared; }
    // Makes `change` unless another run of the command already made the change `key`
    // (on its own, a run always makes it).
    void changeShared(const QByteArray& key, const std::function<void()>& change);
    // Whether the end of the run replaces LOG_TCEAL.XML (on by default). A command that
    // runs several entities saves it once itself, when all have ended.
    void setSavesLastRunLog(bool saves) { savesLastRunLog_ = saves; }
    // Whether a run that ends whole keeps its log in the history and marks its problems
    // against the previous run of the same reference and entity (on by default).
    void setKeepsHistory(bool keeps) { keepsHistory_ = keeps; }

    // The run context, as the run computed it (read-only for the generators).
    const RunContext& context() const { return context_; }
    // The context to set by hand, for calling one generator outside a run (tests,
    // benchmarks); a run computes its own.
    RunContext& mutableContext() { return context_; }
    // Makes one file through the frame: its status row, the generator, the atomic write.
    void generate(const FileGenerator& generator);

    bool cancelled() const { return CANCELA_GERACAO; }
    const std::atomic_bool& cancelFlag() const { return CANCELA_GERACAO; }
    // The flag itself, for a signal handler (which may do nothing but set it).
    std::atomic_bool& cancelFlag() { return CANCELA_GERACAO; }
    // What the run logged: a problem of any class, and "E" as soon as one was blocking.
    bool erroGeral() const { return ErroGeral; }
    const QString& erroTipoGeral() const { return ErroTipoGeral; }

    // --- Fix-ups around the run -----------------------------------------------------------
    // The account-code repair, first step of the protected part of the run. The entity's
    // diary lock is lifted during the repair and put back in the same transaction, so a
    // failure, a cancel or a kill leaves the database as it was.
    void ACERTA_ERRO();
    void acertaErro();
    // Locks the entity's diary up to DATA; the lock never moves back.
    void TRAVA_DIARIO(const QDate& DATA);
    // The diary agreement checks of the gates; true when the totals agree. first and last
    // are "dd/mm/yyyy", as dtini and dtfim.
    bool verificaReceitas(const QString& first, const QString& last);
    bool verificaDespesas(const QString& first, const QString& last);

    DatabaseSession& DM() { return session_; }
    ErrorLog& log() { return log_; }
    RunFrontEnd& frontEnd() { return frontEnd_; }
    RunShared& shared() { return shared_; }
    const std::vector<StatusRow>& statusList() const { return status_; }
    // The self-check of every file this run wrote, and its manifest.
    const RunAssurance& assurance() const { return assurance_; }
    RunAssurance& assurance() { return assurance_; }
    // The run's log against the previous run of the same reference and entity (empty, with
    // hasPrevious false, when there was none or the run did not end whole).
    const LogComparison& logComparison() const { return comparison_; }
    // True when the run came to its end (step 13) not cancelled: it saved (or would have
    // saved) LOG_TCEAL.XML.
    bool ended() const { return ended_; }
    // The history file this run's log was kept in; empty when none.
    const QString& historyFile() const { return historyFile_; }
    int overallPosition() const { return overall_; }
    int overallTotal() const { return overallTotal_; }

  private:
    friend class SicapFile;

    // --- Per-file operations (the frame's, around every generator) -------------------------
    // Opens the status entry of file `arq` (deleting an earlier file of that name).
    void CRIAR_ARQ(const QString& Tipo, const QString& arq);
    // Runs query T into CdsGeral; FILTER keeps only the chosen entity's rows.
    GeneralQuery& SQL(const QByteArray& T, bool FILTER);
    // Records one problem of the current file: TipoErro "I" or "E".
    void LOG(const QString& TipoErro, const QString& Problema, const QString& correcao);
    // Writes the file from Cds and completes its status entry; size is the number of
    // records the generator made. False when the run was cancelled; a file that could not
    // be written throws FileWriteError.
    bool Fecha_arq(const QString& Tipo, const QString& arquivo, qint64 size, SicapRecordSet& Cds);
    // After each row: the file's progress; false once the run is cancelled.
    bool advance();
    void showWait(const QString& text);
    void hideWait();
    // The rows of a one-statement generator, one record each.
    void fillFromRows(const FileGenerator& generator, SicapFile& file);

    GenerationResult refuse(GenerationResult::Refusal refusal, const QString& text);
    // Runs the gates in their order; false when one stopped the run (gate_ tells which).
    bool runGates();
    // The gates, one function each, in their order; false: the gate stopped the run.
    bool checkPlanRevision();
    bool repairLevelCodes();
    bool checkRevenueOrganUnit();
    bool checkAuxiliaryRevenueFile();
    bool warnPaymentsWithoutApportionment();
    bool warnDiaryDisagreement();
    bool checkResourceLinks();
    bool checkTrialBalanceComputed();
    bool checkYearClosed();
    bool checkYearClosedForEveryEntity();
    bool checkRevenueBreakdown();
    bool gateFailed(int gate, const RunMessage& message);
    void showMessage(const QString& title, const QString& text, MessageIcon icon,
                     bool stopsRun = false);
    void runGenerators();
    // True when the error is a query interrupted by requestCancel().
    bool stoppedByCancel(const std::exception_ptr& error) const;
    void endOfRun(bool interruptedByError);
    // Keeps the log in the history and compares it with the previous run's.
    void keepHistory();
    // Holds back the other runs' shared changes (an empty lock for a run on its own).
    std::unique_lock<std::mutex> sharedChangesLock();
    void updateFileProgress(bool visible);

    DatabaseSession& session_;
    ErrorLog& log_;
    RunFrontEnd& frontEnd_;
    std::vector<GeneratorStep> generators_;
    QString debugFolder_;
    StepObserver stepObserver_;
    SharedChanges* sharedChanges_ = nullptr;
    bool savesLastRunLog_ = true;
    bool keepsHistory_ = true;
    LogComparison comparison_;
    bool ended_ = false;
    QString historyFile_;

    RunContext context_;
    RunShared shared_;
    bool Erro = false;       // the current file has logged a problem
    QString ErroTipo;        // class of the current file's last problem, "I" or "E"
    bool ErroGeral = false;  // the run has logged a problem
    QString ErroTipoGeral;   // "E" as soon as one blocking problem was logged, else "I"
    QString Arquivo;         // the file being generated, as the log names it
    std::atomic_bool CANCELA_GERACAO{false};
    std::atomic_bool shutdown_{false};

    GeneralQuery cdsGeral_;
    RunAssurance assurance_;
    std::vector<StatusRow> status_;
    int ilst_ = -1;  // status row of the current file
    qint64 pbPosition_ = 0;
    qint64 pbTotal_ = -1;
    int overall_ = 0;
    int overallTotal_ = 0;
    int gate_ = 0;
    QString logProblem_;
};

}  // namespace kumba
