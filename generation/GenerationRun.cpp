#include "generation/GenerationRun.h"

#include <QDir>
#include <QFileInfo>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "base/Errors.h"
#include "base/ScopeGuard.h"
#include "generation/ErrorLog.h"
#include "generation/ErrorLogHeader.h"
#include "generation/FixUps.h"
#include "generation/GateTable.h"
#include "generation/Referencia.h"
#include "generation/RunEnd.h"
#include "generation/SharedChanges.h"
#include "records/SicapLayout.h"
#include "sicap/Funcoes.h"

namespace kumba {

namespace {

// The entity's CNPJ as the remittance information writes it (its idUnidadeGestora).
QString cnpjDaEntidade(DatabaseSession& session, const QString& entidade) {
    const QByteArray cgc = session
                               .scalar("SELECT CGC FROM TABEMPRESA WHERE EMPRESA = ?",
                                       {FieldValue::integer(entidade.toLongLong())})
                               .toText()
                               .trimmed();
    if (cgc.isEmpty()) return {};
    const SicapLayout& info = *sicapLayout(QStringLiteral("InfoRemessa.xml"));
    try {
        return QString::fromLatin1(info.shape(info.requireField("idUnidadeGestora"), cgc));
    } catch (const FormatError&) {
        return QString::fromLatin1(SO_NUMEROS(cgc));
    }
}

}  // namespace

GenerationRun::GenerationRun(DatabaseSession& session, ErrorLog& log, RunFrontEnd& frontEnd,
                             const GeneratorTable& generators)
    : session_(session), log_(log), frontEnd_(frontEnd), generators_(generators) {}

GenerationRun::~GenerationRun() = default;

void GenerationRun::cancel() {
    CANCELA_GERACAO = true;
    frontEnd_.setInputsEnabled(true);
}

void GenerationRun::requestShutdown() {
    shutdown_ = true;
    requestCancel();
}

bool GenerationRun::requestCancel() {
    CANCELA_GERACAO = true;
    // A long query would otherwise only see the flag when it returns.
    return session_.interruptRead();
}

bool GenerationRun::stoppedByCancel(const std::exception_ptr& error) const {
    if (!error || !CANCELA_GERACAO) return false;
    try {
        std::rethrow_exception(error);
    } catch (const fb::Error& e) {
        return e.isCancelled();
    } catch (const RunCancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

const std::vector<StatusRow>& GenerationRun::statusList() const {
    static const std::vector<StatusRow> none;
    return frame_ ? frame_->statusList() : none;
}

std::optional<Severity> GenerationRun::worst() const {
    return frame_ ? frame_->worst() : std::nullopt;
}

const RunAssurance* GenerationRun::assurance() const {
    return frame_ ? &frame_->assurance() : nullptr;
}

GenerationResult GenerationRun::refuse(Refusal refusal, const QString& text) {
    frontEnd_.showMessage({"Atenção", text, MessageIcon::Warning, true});
    GenerationResult result;
    result.kind = GenerationResult::Kind::Refused;
    result.refusal = refusal;
    return result;
}

GenerationResult GenerationRun::gerar(const RunInputs& inputs) {
    // 1. A fresh flag (unless the program is ending).
    CANCELA_GERACAO = shutdown_.load();
    gate_ = 0;
    ended_ = false;
    comparison_ = {};
    historyFile_.clear();
    logProblem_.clear();

    // 2-5. The inputs and the run context.
    Expected<RunContext, RunRefusal> prepared = prepareRun(session_, inputs, frontEnd_);
    if (!prepared) return refuse(prepared.error().kind, prepared.error().message);
    context_ = std::move(*prepared);
    frame_ = std::make_unique<FileFrame>(session_, log_, frontEnd_, context_, CANCELA_GERACAO);
    frame_->setDebugFolder(debugFolder_);
    frame_->setSharedChanges(sharedChanges_);
    frame_->assurance().setKeepPreviousRun(keepsPreviousRun_);
    // The overall progress counts the files the table writes for the reference.
    frame_->startOverallProgress(filesFor(generators_, context_.Bim));
    // 6. The module settings.
    writeModuleSettings(session_, context_);

    // 7. A clean slate.
    frontEnd_.setInputsEnabled(false);
    frontEnd_.statusCleared();
    log_.empty();

    // 8. The gates.
    bool gatesPassed = false;
    try {
        gatesPassed = runGates();
    } catch (...) {
        if (!stoppedByCancel(std::current_exception())) throw;
    }
    if (!gatesPassed) {
        GenerationResult result;
        if (CANCELA_GERACAO) {
            result.kind = GenerationResult::Kind::Cancelled;
        } else {
            result.kind = GenerationResult::Kind::Refused;
            result.refusal = Refusal::Gate;
            result.gate = gate_;
        }
        return result;
    }

    // 9-12. Whatever happens here, the end of the run (13) runs.
    std::exception_ptr error;
    try {
        // The repairs touch every entity's rows: the runs of one command make them once
        // (the first run's), while the others wait; those would find nothing to change.
        frontEnd_.phase(QStringLiteral("Correção automática dos códigos de conta"));
        frame_->changeShared("ACERTA_ERRO", [this] { ACERTA_ERRO(session_, context_.Entidade); });
        frontEnd_.phase({});
        context_.Pasta = pastaDaReferencia(context_.Bim, context_.Ano);
        // A folder typed without its final separator is still the folder the user chose.
        if (!context_.Caminho.endsWith('/') && !context_.Caminho.endsWith('\\'))
            context_.Caminho += '/';
        context_.Caminho += context_.Pasta;
        const QString folder = localPath(context_.Caminho);
        if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
            throw FolderError("Não é possível criar o diretório: " + context_.Caminho);
        frame_->assurance().start(folder);
        frame_->assurance().setCnpj(cnpjDaEntidade(session_, context_.Entidade));
        context_.Tipo_Arq = tipoArquivoCadastro(context_.Bim);
        context_.FILTRA_ENTIDADE = context_.Bim != "08";
        runGenerators();
    } catch (...) {
        error = std::current_exception();
        if (stoppedByCancel(error)) error = nullptr;  // a query interrupted by Cancela&r
    }
    frame_->closeQuery();
    endOfRun(error != nullptr);
    if (error) std::rethrow_exception(error);

    // 14. The diary lock, also after a cancel; not when the program is ending on a signal,
    // which changes nothing more.
    if (!context_.dtfim.isEmpty() && !shutdown_) lockDiary();

    GenerationResult result;
    result.kind =
        CANCELA_GERACAO ? GenerationResult::Kind::Cancelled : GenerationResult::Kind::Generated;
    result.worst = frame_->worst();
    result.logProblem = logProblem_;
    return result;
}

bool GenerationRun::runGates() {
    GateContext g{session_, context_, false};
    for (const Gate& gate : gateTable()) {
        // A cancel from the terminal (SIGINT) between two checks ends the run here.
        if (CANCELA_GERACAO) return false;
        if (!gate.runsFor(context_.Bim)) continue;
        frontEnd_.phase(gate.fase());
        if (gate.kind == Gate::Kind::Repair) {
            // Found and corrected while the other runs of the command keep off shared rows.
            std::unique_lock<std::mutex> shared;
            if (sharedChanges_) shared = sharedChanges_->lock();
            if (gate.find(g).found()) gate.repair(session_);
            continue;
        }
        const GateResult found = gate.find(g);
        if (CANCELA_GERACAO) return false;
        for (const GateNotice& notice : found.notices) {
            if (notice.report && notice.reportFirst) frontEnd_.previewReport(*notice.report);
            frontEnd_.showMessage(notice.message);
            if (notice.report && !notice.reportFirst) frontEnd_.previewReport(*notice.report);
        }
        if (found.found() && gate.kind == Gate::Kind::Check) {
            gate_ = gate.number;
            return false;
        }
    }
    return !CANCELA_GERACAO;
}

void GenerationRun::runGenerators() {
    for (const Fase fase : {Fase::Cadastro, Fase::Periodo}) {
        if (fase == Fase::Periodo) context_.Tipo_Arq = tipoArquivoPeriodo(context_.Bim);
        for (const GeneratorStep& step : generators_) {
            // After a cancel the remaining generators would do nothing visible; skip them.
            if (CANCELA_GERACAO) return;
            if (step.fase != fase || !runsFor(step, context_.Bim)) continue;
            if (!stepObserver_) {
                frame_->generate(step.generator);
                continue;
            }
            const auto ended = onScopeExit([&] { stepObserver_(step.generator, false); });
            stepObserver_(step.generator, true);
            frame_->generate(step.generator);
        }
    }
}

void GenerationRun::endOfRun(bool interruptedByError) {
    frontEnd_.setInputsEnabled(true);
    if (CANCELA_GERACAO) return;
    ended_ = true;

    // Beside the run folder, never inside it; only for a run that wrote every file: a run
    // stopped by an error leaves a folder that is not a remittance.
    const RunAssurance& assurance = frame_->assurance();
    if (!assurance.files().empty() && !interruptedByError) {
        const Result manifest = assurance.writeManifest(context_, session_.database(), log_);
        if (!manifest) frontEnd_.showMessage({"Erro", manifest.error, MessageIcon::Error});
    }

    if (savesLastRunLog_) {
        if (const Result saved = replaceLastRunLog(log_); !saved) {
            logProblem_ = saved.error;
            frontEnd_.showMessage({"Erro", logProblem_, MessageIcon::Error});
        }
    }
    // A run stopped by an error checked only part of its files: its log is not kept, and
    // nothing is marked against it or by it.
    if (keepsHistory_ && !interruptedByError) {
        KeptLog kept = keepInHistory(log_, context_.Bim, context_.Entidade);
        comparison_ = std::move(kept.comparison);
        historyFile_ = kept.file;
        if (!kept.problem.isEmpty())
            frontEnd_.showMessage(
                {"Atenção", "O log desta geração não foi guardado no histórico: " + kept.problem,
                 MessageIcon::Warning});
    }
    announceEnd(frontEnd_, frame_->worst(), log_, comparison_, interruptedByError,
                errorLogHeader(session_, context_, QDateTime::currentDateTime()));
}

void GenerationRun::lockDiary() {
    const QDate lock = QDate::fromString(context_.dtfim, "dd/MM/yyyy");
    try {
        TRAVA_DIARIO(session_, context_.Entidade, lock);
    } catch (...) {
        // A Cancela&r pressed just now interrupts a read of the lock; the lock still moves.
        if (!stoppedByCancel(std::current_exception())) throw;
        TRAVA_DIARIO(session_, context_.Entidade, lock);
    }
}

}  // namespace kumba
