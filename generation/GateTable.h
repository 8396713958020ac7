#pragma once

// The checks made before any file is written, in their order: one table that the run
// and "sicapto conferir" both read. The run shows what a gate found and stops at the
// first gate that stops it; conferir lists everything every gate finds. A gate only
// reads (through the session's read transaction), except the repair of the plan's level
// codes, whose change the run makes and conferir only reports.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "base/Messages.h"
#include "generation/FileGenerator.h"
#include "generation/ReportDocument.h"
#include "generation/RunContext.h"

namespace kumba {

class DatabaseSession;

// One thing a gate found, as conferir lists it.
struct GateFinding {
    QString problema;  // line breaks as "\n"
    QString correcao;
};

// What the run shows for a gate's finding: a message, and a report printed before or
// after it.
struct GateNotice {
    RunMessage message;
    std::optional<ReportDocument> report;
    bool reportFirst = false;
};

struct GateResult {
    std::vector<GateFinding> findings;  // every finding (conferir)
    std::vector<GateNotice> notices;    // what the run shows, in order
    bool found() const { return !findings.empty(); }
};

struct GateContext {
    DatabaseSession& session;
    // The run's context; the organ/unit gate gives it the revenue organ and unit.
    RunContext& run;
    // Every finding (conferir), or only what the run needs to stop or warn (the run, which
    // names only the first entity without its closing entries).
    bool every = false;
};

struct Gate {
    enum class Kind {
        Check,    // a finding stops the run
        Warning,  // the run shows the finding and goes on
        Repair,   // the run corrects what it finds (repair) and goes on
    };
    int number;  // 1 to 11, as the messages and conferir count them
    References references;
    Kind kind;
    // What it looks at, for the progress of a run ("o diário do período").
    QString descricao;
    // Where the user fixes what the gate finds: a button of the main window, a suite module.
    QString window;
    std::function<GateResult(GateContext&)> find;
    // Repair: the change the run makes for what find found.
    std::function<void(DatabaseSession&)> repair;

    bool runsFor(const QString& bim) const;
    // "Verificação 6: o diário do período", the run's progress while it checks.
    QString fase() const;
};

const std::vector<Gate>& gateTable();

// The account-code repair of the protected part of the run (ACERTA_ERRO): what it would
// correct, as conferir lists it (the tables that hold the account's 18-digit code).
std::optional<GateFinding> accountRepairFinding(DatabaseSession& session);

// Where each problem is fixed, as conferir and the gates name them.
namespace janela {
extern const QString kOrgUnidReceitas;
extern const QString kTipoUnidOrcam;
extern const QString kTipoContaBanc;
extern const QString kTipoFichaExtra;
extern const QString kVinculoTce;
extern const QString kReceitasDeduc;
extern const QString kCorrecaoAutomatica;
}  // namespace janela

}  // namespace kumba
