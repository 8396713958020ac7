#pragma once

// A generation run, from the button to the files: the inputs checked and the run context
// computed (RunSetup), the gates of the gate table, the account-code repair, every file
// of the order table through the file frame (FileFrame), and the end of the run (RunEnd):
// LOG_TCEAL.XML, the history, the final message, the diary lock. It talks to its window
// (or the terminal) only through RunFrontEnd.

#include <QDate>
#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Severity.h"
#include "generation/FileFrame.h"
#include "generation/FileGenerator.h"
#include "generation/RunContext.h"
#include "generation/RunFrontEnd.h"
#include "generation/RunHistory.h"
#include "generation/RunSetup.h"

namespace kumba {

class DatabaseSession;
class ErrorLog;
class SharedChanges;

struct GenerationResult {
    enum class Kind {
        Refused,    // stopped before generating: an input check or a gate
        Generated,  // the generators ran (see worst)
        Cancelled,  // CANCELA_GERACAO was set
    };
    using Refusal = kumba::Refusal;

    Kind kind = Kind::Refused;
    Refusal refusal = Refusal::None;
    int gate = 0;  // the gate (1 to 11) that stopped the run
    // The worst class the run logged (ErroGeral / ErroTipoGeral); empty: nothing logged.
    std::optional<Severity> worst;
    // The error log could not be saved (the message); the files themselves were written.
    QString logProblem;
};

class GenerationRun {
  public:
    // session and log belong to the program's session and outlive the run; so does the
    // table of generators (files/GeneratorTable.h), called in its order.
    GenerationRun(DatabaseSession& session, ErrorLog& log, RunFrontEnd& frontEnd,
                  const GeneratorTable& generators);
    ~GenerationRun();
    GenerationRun(const GenerationRun&) = delete;
    GenerationRun& operator=(const GenerationRun&) = delete;

    // One run, steps 1 to 14. An error (a failed query, a value that cannot be converted)
    // is thrown after the end of the run (step 13) has run; the caller shows it as the
    // application handler does. Files already written stay whole.
    GenerationResult gerar(const RunInputs& inputs);

    // Cancela&r while a run is in progress (or after a gate stopped it): sets the flag and
    // enables the inputs.
    void cancel();
    // From another thread while the run goes on (the window's Cancela&r): sets the flag
    // and interrupts the query in progress, so the run stops without waiting for it.
    // True when a query was interrupted.
    bool requestCancel();
    // From another thread when the program is ending (SIGINT, SIGTERM): this run, and any
    // run started after, is cancelled, and the diary lock is left as it is.
    void requestShutdown();
    bool cancelled() const { return CANCELA_GERACAO; }
    // The flag itself, for a signal handler (which may do nothing but set it).
    std::atomic_bool& cancelFlag() { return CANCELA_GERACAO; }

    // --- Options, set before gerar() ----------------------------------------------------
    // The generators this run calls, in order (the table given by default).
    void setGenerators(GeneratorTable generators) { generators_ = std::move(generators); }
    // Sees every generator the run calls, as it starts (true) and as it ends (false, also
    // after an error): what a benchmark times.
    using StepObserver = std::function<void(const FileGenerator& generator, bool starting)>;
    void setStepObserver(StepObserver observer) { stepObserver_ = std::move(observer); }
    // Debug mode: every written record set is also saved in this folder (see FileFrame).
    void setDebugFolder(const QString& folder) { debugFolder_ = folder; }
    // One of several runs of a command, one per entity, on their own connections: the
    // changes to rows every entity shares are made one at a time, the period's posting
    // numbers once (see SharedChanges). Null (the default): a run on its own.
    void setSharedChanges(SharedChanges* shared) { sharedChanges_ = shared; }
    // Whether the end of the run replaces LOG_TCEAL.XML (on by default). A command that
    // runs several entities saves it once itself, when all have ended.
    void setSavesLastRunLog(bool saves) { savesLastRunLog_ = saves; }
    // Whether a run that ends whole keeps its log in the history and marks its problems
    // against the previous run of the same reference and entity (on by default).
    void setKeepsHistory(bool keeps) { keepsHistory_ = keeps; }
    // Whether the previous run's files are kept aside before a run overwrites its folder
    // ("<folder>.anterior", to compare with; off by default).
    void setKeepsPreviousRun(bool keeps) { keepsPreviousRun_ = keeps; }

    // --- What the last run made -----------------------------------------------------------
    // The run context, as the run computed it.
    const RunContext& context() const { return context_; }
    const std::vector<StatusRow>& statusList() const;
    std::optional<Severity> worst() const;
    // The self-check of every file the run wrote, and its manifest; null before a run.
    const RunAssurance* assurance() const;
    // The run's log against the previous run of the same reference and entity (empty, with
    // hasPrevious false, when there was none or the run did not end whole).
    const LogComparison& logComparison() const { return comparison_; }
    // True when the run came to its end (step 13) not cancelled: it saved (or would have
    // saved) LOG_TCEAL.XML.
    bool ended() const { return ended_; }
    // The history file this run's log was kept in; empty when none.
    const QString& historyFile() const { return historyFile_; }
    int overallPosition() const { return frame_ ? frame_->overallPosition() : 0; }
    int overallTotal() const { return frame_ ? frame_->overallTotal() : 0; }

  private:
    GenerationResult refuse(Refusal refusal, const QString& text);
    // Runs the gates in their order; false when one stopped the run (gate_ tells which).
    bool runGates();
    void runGenerators();
    // True when the error is a query interrupted by requestCancel().
    bool stoppedByCancel(const std::exception_ptr& error) const;
    void endOfRun(bool interruptedByError);
    void lockDiary();

    DatabaseSession& session_;
    ErrorLog& log_;
    RunFrontEnd& frontEnd_;
    GeneratorTable generators_;
    QString debugFolder_;
    StepObserver stepObserver_;
    SharedChanges* sharedChanges_ = nullptr;
    bool savesLastRunLog_ = true;
    bool keepsHistory_ = true;
    bool keepsPreviousRun_ = false;

    RunContext context_;
    std::unique_ptr<FileFrame> frame_;
    std::atomic_bool CANCELA_GERACAO{false};
    std::atomic_bool shutdown_{false};
    LogComparison comparison_;
    bool ended_ = false;
    QString historyFile_;
    int gate_ = 0;
    QString logProblem_;
};

}  // namespace kumba
