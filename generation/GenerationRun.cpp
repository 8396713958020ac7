#include "generation/GenerationRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "generation/ErrorLogHeader.h"
#include "generation/ModuleSettings.h"
#include "generation/Referencia.h"
#include "generation/SharedChanges.h"
#include "generation/SicapFile.h"
#include "sicap/SicapXmlWriter.h"

namespace kumba {

namespace {

bool allDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The entity number of the entity input: the whole text when it is a number, else the
// number in the first five characters of the list item ("00003 - PREFEITURA").
QString entityNumber(const QString& input) {
    const QString text = input.trimmed();
    const QString digits = allDigits(text) ? text : text.left(5).trimmed();
    if (!allDigits(digits) || digits.size() > 9) return {};
    return QString::number(digits.toLongLong());
}

QString today() { return QDate::currentDate().toString("dd/MM/yyyy"); }

}  // namespace

GenerationRun::GenerationRun(DatabaseSession& session, ErrorLog& log, RunFrontEnd& frontEnd)
    : session_(session), log_(log), frontEnd_(frontEnd), generators_(generatorTable()) {}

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

void GenerationRun::showMessage(const QString& title, const QString& text, MessageIcon icon,
                                bool stopsRun) {
    frontEnd_.showMessage({title, text, icon, stopsRun});
}

GenerationResult GenerationRun::refuse(GenerationResult::Refusal refusal, const QString& text) {
    showMessage("Atenção", text, MessageIcon::Warning, true);
    GenerationResult result;
    result.kind = GenerationResult::Kind::Refused;
    result.refusal = refusal;
    return result;
}

GenerationResult GenerationRun::gerar(const RunInputs& inputs) {
    // 1-2. A fresh flag (unless the program is ending); a reference must be chosen.
    CANCELA_GERACAO = shutdown_.load();
    gate_ = 0;
    ended_ = false;
    comparison_ = {};
    historyFile_.clear();
    shared_ = {};
    const QString reference = inputs.referencia.trimmed();
    if (reference.isEmpty())
        return refuse(GenerationResult::Refusal::NoReference,
                      QStringLiteral("Selecione o Bimestre de Referência!"));
    // Values pasted into the gates' and generators' statements: only what the lists offer.
    if (!isReferenceCode(reference.left(2)))
        return refuse(
            GenerationResult::Refusal::BadReference,
            "Referência inválida: \"" + reference + "\". Escolha uma das referências de 00 a 08.");
    const QString entity = entityNumber(inputs.entidade);
    if (entity.isEmpty())
        return refuse(GenerationResult::Refusal::BadEntity,
                      "Entidade inválida: \"" + inputs.entidade.trimmed() +
                          "\". Informe o número da entidade.");

    // 3. Reference, year and entity.
    context_.Ano =
        QString::fromLatin1(session_.scalar("SELECT MEXER FROM CADCLI").toText().trimmed());
    {
        // The database of another year than the settings name is most likely a mistake.
        const QString settingsYear = suiteSettings().read("ZEFRA", "Ano").trimmed();
        if (!settingsYear.isEmpty() && !context_.Ano.isEmpty() && settingsYear != context_.Ano)
            showMessage("Atenção",
                        "O exercício da base de dados (" + context_.Ano +
                            ") é diferente do ano do ZEFRA.INI (" + settingsYear +
                            "). Confira se a base de dados aberta é a do exercício desejado.",
                        MessageIcon::Warning);
    }
    context_.Bim = reference.left(2);
    context_.Entidade = entity;

    // 4. The period and the overall progress total.
    const Periodo periodo = periodoDaReferencia(context_.Bim, context_.Ano);
    overallTotal_ = periodo.progressTotal;
    overall_ = 0;
    frontEnd_.overallProgress(overall_, overallTotal_);
    if (periodo.set) {
        context_.Mes1 = periodo.Mes1;
        context_.Mes2 = periodo.Mes2;
        context_.dtini = periodo.dtini;
        context_.dtfim = periodo.dtfim;
    }

    // 5. The output folder.
    context_.Caminho = inputs.caminho;
    if (context_.Caminho.trimmed().isEmpty())
        return refuse(GenerationResult::Refusal::NoFolder,
                      QStringLiteral("Local onde o Arquivo será gerado deve ser informado!"));
    if (!QFileInfo(localPath(context_.Caminho)).isDir())
        return refuse(GenerationResult::Refusal::MissingFolder,
                      "Local onde o Arquivo será gerado Inexistente!\r" +
                          QDir::toNativeSeparators(localPath(context_.Caminho)) +
                          "\rCrie a pasta ou escolha outra.");
    // The folder and the run's subfolder must take files: found only when the first file
    // is written, the gates, fix-ups and settings would already be done.
    {
        QString folder = context_.Caminho;
        if (!folder.endsWith('/') && !folder.endsWith('\\')) folder += '/';
        const QFileInfo base(localPath(folder));
        QString subfolder = folder + pastaDaReferencia(context_.Bim, context_.Ano);
        subfolder.chop(1);  // without its separator, a file of that name is seen as a file
        const QFileInfo sub(localPath(subfolder));
        if (!base.isWritable() || (sub.exists() && (!sub.isDir() || !sub.isWritable())))
            return refuse(
                GenerationResult::Refusal::UnwritableFolder,
                "Não é possível gravar em " +
                    QDir::toNativeSeparators(sub.exists() ? sub.filePath() : base.filePath()) +
                    " (sem permissão de escrita).");
    }

    // 6. The module settings: the folder and the entity's position in the entity list.
    {
        int position = -1;
        auto entities = session_.cursor("SELECT EMPRESA FROM TABEMPRESA ORDER BY  NOME ASC");
        for (int i = 0; entities->fetch(); ++i)
            if (QString::number(entities->value(0).toInt()) == context_.Entidade) {
                position = i;
                break;
            }
        ModuleSettings::write(context_.Caminho, position);
    }

    // 7. A clean slate.
    ErroGeral = false;
    ErroTipoGeral.clear();
    frontEnd_.setInputsEnabled(false);
    status_.clear();
    ilst_ = -1;
    frontEnd_.statusCleared();
    log_.empty();
    Erro = false;
    assurance_.start({});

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
            result.refusal = GenerationResult::Refusal::Gate;
            result.gate = gate_;
        }
        return result;
    }

    // 9-12. Whatever happens here, the end of the run (13) runs.
    std::exception_ptr error;
    try {
        ACERTA_ERRO();
        context_.Pasta = pastaDaReferencia(context_.Bim, context_.Ano);
        // A folder typed without its final separator is still the folder the user chose.
        if (!context_.Caminho.endsWith('/') && !context_.Caminho.endsWith('\\'))
            context_.Caminho += '/';
        context_.Caminho += context_.Pasta;
        const QString folder = localPath(context_.Caminho);
        if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
            throw FolderError("Não é possível criar o diretório: " + context_.Caminho);
        assurance_.start(folder);
        context_.Tipo_Arq = tipoArquivoCadastro(context_.Bim);
        context_.FILTRA_ENTIDADE = context_.Bim != "08";
        runGenerators();
    } catch (...) {
        error = std::current_exception();
        if (stoppedByCancel(error)) error = nullptr;  // a query interrupted by Cancela&r
    }
    cdsGeral_.close();
    endOfRun(error != nullptr);
    if (error) std::rethrow_exception(error);

    // 14. The diary lock, also after a cancel; not when the program is ending on a signal,
    // which changes nothing more.
    if (!context_.dtfim.isEmpty() && !shutdown_) {
        const QDate lock = QDate::fromString(context_.dtfim, "dd/MM/yyyy");
        try {
            TRAVA_DIARIO(lock);
        } catch (...) {
            // A Cancela&r pressed just now interrupts a read of the lock; the lock still moves.
            if (!stoppedByCancel(std::current_exception())) throw;
            TRAVA_DIARIO(lock);
        }
    }

    GenerationResult result;
    result.kind =
        CANCELA_GERACAO ? GenerationResult::Kind::Cancelled : GenerationResult::Kind::Generated;
    result.erroGeral = ErroGeral;
    result.erroTipoGeral = ErroTipoGeral;
    result.logProblem = logProblem_;
    return result;
}

void GenerationRun::runGenerators() {
    for (const Fase fase : {Fase::Cadastro, Fase::Periodo}) {
        if (fase == Fase::Periodo) context_.Tipo_Arq = tipoArquivoPeriodo(context_.Bim);
        for (const GeneratorStep& step : generators_) {
            // After a cancel the remaining generators would do nothing visible; skip them.
            if (CANCELA_GERACAO) return;
            if (step.fase != fase || !runsFor(step, context_.Bim)) continue;
            if (!stepObserver_) {
                generate(step.generator);
                continue;
            }
            struct Observed {
                const StepObserver& observer;
                const FileGenerator& generator;
                ~Observed() { observer(generator, false); }
            } observed{stepObserver_, step.generator};
            stepObserver_(step.generator, true);
            generate(step.generator);
        }
    }
}

void GenerationRun::endOfRun(bool interruptedByError) {
    frontEnd_.setInputsEnabled(true);
    if (CANCELA_GERACAO) return;
    ended_ = true;

    if (!assurance_.files().empty()) {  // beside the run folder, never inside it
        const Result manifest = assurance_.writeManifest(context_, session_.database(), log_);
        if (!manifest) showMessage("Erro", manifest.error, MessageIcon::Error);
    }

    logProblem_.clear();
    if (savesLastRunLog_) {
        const QString logPath = ErrorLog::filePath();
        if (QFileInfo::exists(logPath) && !QFile::remove(logPath))
            logProblem_ = "Não foi possível substituir o log de erros " +
                          QDir::toNativeSeparators(logPath) + " (em uso ou sem permissão).";
        if (logProblem_.isEmpty() && log_.exists()) {
            const Result saved = log_.save(logPath);
            if (!saved) logProblem_ = saved.error;
        }
        if (!logProblem_.isEmpty()) showMessage("Erro", logProblem_, MessageIcon::Error);
    }
    // A run stopped by an error checked only part of its files: its log is not kept, and
    // nothing is marked against it or by it.
    if (keepsHistory_ && !interruptedByError) keepHistory();

    const bool corrections = !comparison_.corrected.empty();
    const QDateTime endedAt = QDateTime::currentDateTime();
    if (ErroGeral) {
        if (ErroTipoGeral == "I")
            showMessage("Atenção", "Arquivos gerados com erros Indicativos!", MessageIcon::Warning);
        else
            showMessage("Erro", "Arquivos gerados com erros Impeditivos!", MessageIcon::Error);
        frontEnd_.previewReport(withErrorLogHeader(markedReport(problemsOf(log_), comparison_),
                                                   errorLogHeader(session_, context_, endedAt)));
    } else if (!interruptedByError) {
        // After an error the run did not generate everything: no success message.
        showMessage("OK", "Arquivos gerados com sucesso!", MessageIcon::Information);
        // What the previous run logged and this one no longer finds.
        if (corrections)
            frontEnd_.previewReport(withErrorLogHeader(
                markedReport({}, comparison_), errorLogHeader(session_, context_, endedAt)));
    }
}

void GenerationRun::keepHistory() {
    const std::vector<HistoryEntry> before = RunHistory::entries(context_.Bim, context_.Entidade);
    std::vector<LoggedProblem> previous;
    bool hasPrevious = false;
    // The newest earlier log that can be read is the previous run.
    for (const HistoryEntry& entry : before) {
        if (!RunHistory::load(entry, previous)) continue;
        hasPrevious = true;
        const std::vector<LoggedProblem> current = problemsOf(log_);
        comparison_ = compareLogs(current, &previous);
        comparison_.previousFile = entry.path;
        comparison_.previousTime = entry.time;
        break;
    }
    if (!hasPrevious) comparison_ = compareLogs(problemsOf(log_), nullptr);
    const Result kept = RunHistory::keep(log_, context_.Bim, context_.Entidade,
                                         QDateTime::currentDateTime(), &historyFile_);
    if (!kept)
        showMessage("Atenção", "O log desta geração não foi guardado no histórico: " + kept.error,
                    MessageIcon::Warning);
}

void GenerationRun::changeShared(const QByteArray& key, const std::function<void()>& change) {
    if (sharedChanges_)
        sharedChanges_->once(key, change);
    else
        change();
}

std::unique_lock<std::mutex> GenerationRun::sharedChangesLock() {
    if (!sharedChanges_) return {};
    return sharedChanges_->lock();
}

// --- The lifecycle of a file ---------------------------------------------------------------

void GenerationRun::generate(const FileGenerator& generator) {
    if (CANCELA_GERACAO) return;  // a cancelled run opens no entry
    const SicapLayout* layout =
        generator.layout != nullptr ? generator.layout : sicapLayout(generator.fileName);
    if (layout == nullptr)
        throw std::out_of_range("SICAP layout not found: " + generator.fileName.toStdString());
    CRIAR_ARQ(context_.Tipo_Arq, generator.statusText());
    // Until Fecha_arq completes it, the file exists only under its temporary name; the
    // record set's destructor removes that on a cancel or an error.
    SicapFile file(*this, *layout, generator.fileName, generator.mode);
    {
        struct WaitGuard {
            SicapFile& file;
            ~WaitGuard() { file.hideWait(); }
        } wait{file};
        if (generator.produce)
            generator.produce(file);
        else
            fillFromRows(generator, file);
    }
    if (CANCELA_GERACAO) return;
    Fecha_arq(context_.Tipo_Arq, generator.fileName, file.recordCount(), file.records());
}

void GenerationRun::fillFromRows(const FileGenerator& generator, SicapFile& file) {
    GeneralQuery& q =
        SQL(generator.statement(context_), entityFilterOn(generator.filter, context_));
    const int fUg = file.layout().fieldIndex("idUnidadeGestora");
    const int cUg = fUg >= 0 && q.hasColumn("CODUNDGESTORA") ? q.column("CODUNDGESTORA") : -1;
    while (!q.eof()) {
        SicapRecord& r = file.append();
        if (cUg >= 0) r.set(fUg, q.text(cUg));
        generator.fill(q, r, file);
        file.post();
        q.next();
        if (!file.advance()) return;
    }
}

// --- Per-file operations ------------------------------------------------------------------

void GenerationRun::CRIAR_ARQ(const QString& Tipo, const QString& arq) {
    if (CANCELA_GERACAO) return;
    const QString path = localPath(context_.Caminho + arq);
    if (QFileInfo::exists(path)) QFile::remove(path);
    Arquivo = arq;
    StatusRow row;
    row.arquivo = arq;
    row.tipo = Tipo;
    status_.push_back(row);
    ilst_ = static_cast<int>(status_.size()) - 1;
    frontEnd_.statusRowAdded(ilst_, row);
    pbPosition_ = 0;
    pbTotal_ = -1;
    updateFileProgress(false);
    frontEnd_.keepAlive();
    Erro = false;
    ErroTipo.clear();
}

GeneralQuery& GenerationRun::SQL(const QByteArray& T, bool FILTER) {
    frontEnd_.keepAlive();
    // A cancel that came while no query was running (between two statements, or while
    // this side worked) stops the run here rather than after a query it no longer wants.
    if (CANCELA_GERACAO) throw RunCancelled();
    QByteArray entity;
    if (FILTER) {
        if (context_.Entidade.isEmpty()) context_.Entidade = "0";
        if (context_.Entidade.toLongLong() != 0) entity = context_.Entidade.toLatin1();
    }
    cdsGeral_.open(session_, T, entity);
    pbPosition_ = 0;
    pbTotal_ = -1;
    updateFileProgress(true);
    return cdsGeral_;
}

void GenerationRun::LOG(const QString& TipoErro, const QString& Problema, const QString& correcao) {
    Erro = true;
    ErroGeral = true;
    ErroTipo = TipoErro.left(1);
    if (ErroTipoGeral != "E") ErroTipoGeral = TipoErro.left(1);
    log_.append(Arquivo, TipoErro, Problema, correcao);
}

bool GenerationRun::Fecha_arq(const QString& Tipo, const QString& arquivo, qint64 size,
                              SicapRecordSet& Cds) {
    Q_UNUSED(Tipo)
    if (CANCELA_GERACAO) return false;

    if (!debugFolder_.isEmpty() && QDir().mkpath(debugFolder_)) {
        const Result copy = saveDataPacket(Cds.toRecordSet(), debugFolder_ + "/" + arquivo);
        Q_UNUSED(copy)  // a debug copy that cannot be written does not concern the run
    }

    const WriteResult written = Cds.finish();
    if (written.status == WriteStatus::Cancelled) return false;
    if (written.status == WriteStatus::Written)  // what the court would reject is blocking
        assurance_.add(Cds.checkedFile(localPath(context_.Caminho + arquivo)), Arquivo,
                       [this](const QString& problem, const QString& correction) {
                           LOG("E", problem, correction);
                       });
    updateFileProgress(false);
    if (written.status == WriteStatus::Failed) {
        // A file that could not be written (a full disk, a folder without permission) is
        // not a file sent: its row says so and the run stops as stopped by an error, whose
        // message (the writer's) the handler shows; never the success message.
        if (ilst_ >= 0) {
            StatusRow& row = status_[static_cast<std::size_t>(ilst_)];
            row.registros = QString::number(size);
            row.data = today();
            row.status = QStringLiteral("Arquivo não Gravado");
            row.icon = kIconImpeditivo;
            frontEnd_.statusRowChanged(ilst_, row);
        }
        throw FileWriteError(written.message);
    }

    if (ilst_ < 0) return true;  // no entry was opened for it
    StatusRow& row = status_[static_cast<std::size_t>(ilst_)];
    row.registros = QString::number(size);
    row.data = today();
    const QFileInfo file(localPath(context_.Caminho + arquivo));
    const double kb =
        file.isFile() ? static_cast<double>(file.size()) / 1024.0 : (Cds.isEmpty() ? 0.0 : 1.0);
    row.tamanho = QString::number(kb, 'f', 3).replace('.', ',') + " Kb";
    if (Erro) {
        if (ErroTipo == "I") {
            row.status = "Arquivo com Erros Indicativos";
            row.icon = kIconIndicativo;
        } else if (ErroTipo == "E") {
            row.status = "Arquivo com Erros Impeditivos";
            row.icon = kIconImpeditivo;
        }
    } else {
        row.status = "Arquivo Gerado com Sucesso";
        row.icon = kIconSucesso;
    }
    if (size == 0) {
        row.status = "Arquivo sem Registros";
        row.icon = kIconSemRegistros;
    }
    row.detalhes = assurance_.details(arquivo);
    frontEnd_.statusRowChanged(ilst_, row);

    Erro = false;
    ++overall_;
    frontEnd_.overallProgress(overall_, overallTotal_);
    frontEnd_.keepAlive();
    return true;
}

bool GenerationRun::advance() {
    ++pbPosition_;
    if ((pbPosition_ & 0xFF) == 0) {
        updateFileProgress(true);
        frontEnd_.keepAlive();
    }
    return !CANCELA_GERACAO;
}

void GenerationRun::updateFileProgress(bool visible) {
    if (ilst_ >= 0) frontEnd_.fileProgress(ilst_, pbPosition_, pbTotal_, visible);
}

void GenerationRun::showWait(const QString& text) {
    frontEnd_.showWait(QStringLiteral("Aguarde..."), text);
}

void GenerationRun::hideWait() { frontEnd_.hideWait(); }

}  // namespace kumba
