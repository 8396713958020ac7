/*
 * Runs a dry check of a reference. conferir prepares the run as generation would and opens a dry
 * run on the session that a scope guard ends. It then runs every gate and the automatic account
 * repair, and makes every file into a temporary folder through FileFrame. Finally it reads back
 * the files' error log and looks for revenue deductions without a court code. Each problem goes
 * through Coleta into the Conferencia's Pendencia list, classed as stopping the run, blocking in
 * the files, or a warning; texto and json render that list for a person or a program.
 */
#include "generation/Conferencia.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <map>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "base/Errors.h"
#include "base/ScopeGuard.h"
#include "errors/AppException.h"
#include "generation/ErrorLog.h"
#include "generation/FileFrame.h"
#include "generation/FixUps.h"
#include "generation/GateTable.h"
#include "generation/OndeCorrigir.h"
#include "generation/Referencia.h"
#include "generation/RunContext.h"
#include "generation/RunFrontEnd.h"
#include "generation/RunSetup.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

using Classe = Pendencia::Classe;

// The list's texts break lines with "\n" (the run's messages, with a carriage return).
QString linhas(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

// What the check passes on to its caller's front end: the files' progress, nothing the
// run would show or ask.
class Progresso : public RunFrontEnd {
  public:
    explicit Progresso(RunFrontEnd& destino) : destino_(destino) {}
    // Messages and report previews are dropped, so the check never stops to show or ask anything.
    void showMessage(const RunMessage&) override {}
    void previewReport(const ReportDocument&) override {}
    void statusRowAdded(int row, const StatusRow& status) override {
        destino_.statusRowAdded(row, status);
    }
    void overallProgress(int position, int total) override {
        destino_.overallProgress(position, total);
    }
    void fileProgress(int row, qint64 position, qint64 total, bool visible) override {
        destino_.fileProgress(row, position, total, visible);
    }
    void keepAlive() override { destino_.keepAlive(); }
    void phase(const QString& text) override { destino_.phase(text); }
    // A wait dialog becomes a phase line with its text, and hideWait clears the phase with an
    // empty text.
    void showWait(const QString&, const QString& text) override { phase(text); }
    void hideWait() override { phase({}); }

  private:
    RunFrontEnd& destino_;
};

// The only writer of the pendency list here. Each method fills a Pendencia in the order class,
// gate number, file, problem, correction, window, origin.
class Coleta {
  public:
    explicit Coleta(Conferencia& c) : c_(c) {}
    // The origin reads "Verificação N" with the gate's number, which json later writes as
    // verificacao because it is above zero. The finding's problem text goes in without linhas.
    void verificacao(int numero, Classe classe, const GateFinding& f, const QString& janela) {
        c_.pendencias.push_back({classe,
                                 numero,
                                 {},
                                 f.problema,
                                 f.correcao,
                                 janela,
                                 QStringLiteral("Verificação ") + QString::number(numero)});
    }
    // A problem found outside the checks and the files (a fix-up, a parameter table).
    void parametro(const QString& origem, Classe classe, const QString& problema,
                   const QString& correcao, const QString& janela) {
        // Gate number 0 and an empty file make json write null for both.
        c_.pendencias.push_back({classe, 0, {}, linhas(problema), correcao, janela, origem});
    }
    // An entry of the run's log, as the run logs it.
    void entrada(const QString& arquivo, const QString& tipoErro, const QString& problema,
                 const QString& correcao) {
        // Any severity name other than the blocking one, including an unknown name, is classed as
        // a warning. The window is derived from the correction text through ondeCorrigir.
        const Classe classe = tipoErro == severityName(Severity::Impeditivo) ? Classe::Impeditivo
                                                                             : Classe::Indicativo;
        c_.pendencias.push_back(
            {classe, 0, arquivo, linhas(problema), correcao, ondeCorrigir(correcao), arquivo});
    }
    // An error that would stop the run while it made `arquivo`.
    // An error that would stop the run at `onde` (a file, or a fix-up).
    void erro(const QString& onde, const QString& texto) {
        // A place ending in .xml, in any letter case, is taken as a file and stored as arquivo; a
        // fix-up or other place leaves arquivo empty.
        const bool arquivo = onde.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive);
        c_.pendencias.push_back(
            {Classe::Interrompe, 0, arquivo ? onde : QString(),
             QStringLiteral("A geração pararia aqui com o erro: ") + linhas(texto),
             QStringLiteral("Corrija a causa do erro e confira de novo."),
             QStringLiteral("Dados da suíte"), onde});
    }

  private:
    Conferencia& c_;
};

// Every gate of the reference, each with everything it finds; the repairs made as the run
// makes them (they are undone with the rest).
void verificacoes(DatabaseSession& dm, RunContext& run, Coleta& coleta, RunFrontEnd& progresso,
                  const std::atomic_bool& cancel) {
    GateContext g{dm, run, true};
    for (const Gate& gate : gateTable()) {
        if (cancel) return;
        // Gates that do not run for this reference's bimester are skipped, as the run skips them.
        if (!gate.runsFor(run.Bim)) continue;
        progresso.phase(gate.fase());
        // A failing Check would stop the run, so its findings are classed as stopping; the
        // findings of other gates are warnings.
        const Classe classe =
            gate.kind == Gate::Kind::Check ? Classe::Interrompe : Classe::Indicativo;
        const GateResult found = gate.find(g);
        for (const GateFinding& f : found.findings)
            coleta.verificacao(gate.number, classe, f, gate.window);
        // The repair runs now, inside the dry run, so later gates and the files see the repaired
        // data as they would during the run.
        if (gate.kind == Gate::Kind::Repair && found.found()) gate.repair(dm);
    }
    if (const std::optional<GateFinding> f = accountRepairFinding(dm))
        coleta.parametro(QStringLiteral("Correção automática"), Classe::Indicativo, f->problema,
                         f->correcao, janela::kCorrecaoAutomatica);
    progresso.phase(QStringLiteral("Correção automática dos códigos de conta"));
    try {
        ACERTA_ERRO(dm, run.Entidade);
    } catch (const fb::Error& e) {
        // A cancellation is rethrown to end the check. Any other database error is listed as
        // stopping, and the check continues.
        if (e.isCancelled()) throw;
        // The run would stop here, after its checks; the check goes on to the files.
        coleta.erro(QStringLiteral("Correção automática"), mensagemDaExcecao(e).text);
    }
}

// Every file of the reference through the frame, as the run makes them, into `pasta`; a
// file whose generator fails is listed and the others still made. Gives what they logged.
void arquivos(DatabaseSession& dm, RunContext& run, const GeneratorTable& table,
              const QString& pasta, RunFrontEnd& progresso, std::atomic_bool& cancel, ErrorLog& log,
              Coleta& coleta) {
    // The files go under a subfolder named for the bimester and year, inside the temporary folder
    // conferir passes.
    run.Pasta = pastaDaReferencia(run.Bim, run.Ano);
    run.Caminho = pasta + "/" + run.Pasta;
    QDir().mkpath(localPath(run.Caminho));
    FileFrame frame(dm, log, progresso, run, cancel);
    frame.startOverallProgress(filesFor(table, run.Bim));
    frame.assurance().start(localPath(run.Caminho));
    run.Tipo_Arq = tipoArquivoCadastro(run.Bim);
    run.FILTRA_ENTIDADE = run.Bim != "08";
    // Registration files are made before period files. The file type changes between the two
    // passes, and each step runs only in its own phase.
    for (const Fase fase : {Fase::Cadastro, Fase::Periodo}) {
        if (fase == Fase::Periodo) run.Tipo_Arq = tipoArquivoPeriodo(run.Bim);
        for (const GeneratorStep& step : table) {
            if (cancel) return;
            if (step.fase != fase || !runsFor(step, run.Bim)) continue;
            try {
                frame.generate(step.generator);
            } catch (const RunCancelled&) {
                return;
            } catch (const std::exception& e) {
                if (cancel) return;
                coleta.erro(step.generator.statusText(), mensagemDaExcecao(e).text);
            }
        }
    }
}

// The deductions of the entity's revenue sheets without a court code. The revenue files
// of a municipality (entity type "1") read the deductions by COD_TCE and pass over a
// deduction without one without a word: its amount is missing from the files.
void deducoesSemCodigo(DatabaseSession& dm, const RunContext& run, Coleta& coleta) {
    // The entity is read as a number, so only digits reach the SQL, and a non-numeric entity
    // becomes 0.
    const QByteArray e = QByteArray::number(run.Entidade.toLongLong());
    // Only entity type "1", after trimming, is checked; any other type returns with nothing
    // listed.
    if (dm.scalar("SELECT TIPO FROM TABEMPRESA WHERE EMPRESA = " + e).toText().trimmed() != "1")
        return;
    const RecordSet semCodigo = dm.query(
        "SELECT DISTINCT Z.CODRE_REF, Z.FICHA, Z.CODRE FROM RECORC_DEDUCOES Z INNER JOIN RECDIS R "
        "ON R.FICHA = Z.FICHA WHERE R.EMPRESA = " +
        e + " AND TRIM(COALESCE(Z.COD_TCE, '')) = '' ORDER BY Z.CODRE_REF, Z.FICHA");
    // The row's columns are CODRE_REF, FICHA and CODRE at indexes 0, 1 and 2. The message names
    // the deduction (2), the revenue (0) and the sheet (1).
    for (const RecordSet::Row& row : semCodigo.rows())
        coleta.parametro(
            QStringLiteral("Deduções da receita"), Classe::Indicativo,
            QStringLiteral("Dedução ") + fromWindows1252(row[2].toText().trimmed()) +
                QStringLiteral(" da receita ") + fromWindows1252(row[0].toText().trimmed()) +
                QStringLiteral(" (ficha ") + fromWindows1252(row[1].toText().trimmed()) +
                QStringLiteral(") sem Código TCE: o valor não entra nos arquivos de receita."),
            QStringLiteral("Informe o Código TCE da dedução."), janela::kReceitasDeduc);
}

// A text broken into lines of at most `largura` characters at spaces (a longer word stays
// whole), every line after the first indented by `recuo`; its own line breaks are kept.
QString quebra(const QString& texto, int largura, const QString& recuo) {
    QStringList linhas;
    for (const QString& paragrafo : texto.split('\n')) {
        QString linha;
        for (const QString& palavra : paragrafo.split(' ')) {
            // Example with largura 10: "aa bbb" is 6 characters, and adding " cccc" would make 11,
            // so the line breaks there and "cccc dd" (7) follows. The check needs a non-empty
            // line, so a word longer than largura starts a line of its own.
            if (!linha.isEmpty() && linha.size() + 1 + palavra.size() > largura) {
                linhas << linha;
                linha.clear();
            }
            linha += (linha.isEmpty() ? QString() : QStringLiteral(" ")) + palavra;
        }
        linhas << linha;
    }
    // Lines are joined with a newline plus recuo, so every later line is indented, those after a
    // paragraph break included.
    return linhas.join("\n" + recuo);
}

// The bracketed label texto prints; nomeDaClasse gives the lowercase key json writes instead.
QString rotulo(Classe classe) {
    switch (classe) {
        case Classe::Interrompe:
            return QStringLiteral("IMPEDE A GERAÇÃO");
        case Classe::Impeditivo:
            return QStringLiteral("Impeditivo");
        case Classe::Indicativo:
            return QStringLiteral("Indicativo");
    }
    return {};
}

}  // namespace

QString nomeDaClasse(Pendencia::Classe classe) {
    switch (classe) {
        case Classe::Interrompe:
            return QStringLiteral("interrompe");
        case Classe::Impeditivo:
            return QStringLiteral("impeditivo");
        case Classe::Indicativo:
            return QStringLiteral("indicativo");
    }
    return {};
}

int Conferencia::conta(Pendencia::Classe classe) const {
    int n = 0;
    for (const Pendencia& p : pendencias)
        if (p.classe == classe) ++n;
    return n;
}

// Stopping and blocking problems both prevent delivery; warnings alone do not.
bool Conferencia::impede() const {
    return conta(Classe::Interrompe) > 0 || conta(Classe::Impeditivo) > 0;
}

QString Conferencia::texto() const {
    QString t = QStringLiteral("Conferência da referência ") + referencia + QStringLiteral(" de ") +
                exercicio + QStringLiteral(", entidade ") + entidade + "\n\n";
    if (pendencias.empty())
        return t + QStringLiteral(
                       "Nenhum problema encontrado.\nPronto para envio: a geração "
                       "pode ser feita e os arquivos enviados.\n");
    // Grouped by where each problem is fixed, the places in the order first met.
    std::vector<QString> lugares;
    // Groups come in the order each window first appears, which is the order Coleta added the
    // problems: gates and repair, then files, log entries and deductions.
    for (const Pendencia& p : pendencias)
        if (std::find(lugares.begin(), lugares.end(), p.janela) == lugares.end())
            lugares.push_back(p.janela);
    for (const QString& lugar : lugares) {
        t += QStringLiteral("== Onde corrigir: ") + lugar + " ==\n\n";
        for (const Pendencia& p : pendencias) {
            if (p.janela != lugar) continue;
            t += "  [" + rotulo(p.classe) + "] " + p.origem + "\n";
            // The indents of 14 and 13 are the widths of "    Problema: " and "    Solução: ", so
            // wrapped lines align under the text.
            t += QStringLiteral("    Problema: ") + quebra(p.problema, 86, QString(14, ' ')) + "\n";
            t +=
                QStringLiteral("    Solução: ") + quebra(p.correcao, 86, QString(13, ' ')) + "\n\n";
        }
    }
    t += QString::number(pendencias.size()) + QStringLiteral(" problema(s): ") +
         QString::number(conta(Classe::Interrompe)) + QStringLiteral(" impede(m) a geração, ") +
         QString::number(conta(Classe::Impeditivo)) +
         QStringLiteral(" impeditivo(s) nos arquivos, ") +
         QString::number(conta(Classe::Indicativo)) + QStringLiteral(" indicativo(s).\n");
    t += prontoParaEnvio()
             ? QStringLiteral(
                   "Pronto para envio: só há avisos (indicativos); o tribunal aceita os "
                   "arquivos.\n")
             : QStringLiteral(
                   "NÃO está pronto para envio: corrija os problemas que impedem a "
                   "geração e os impeditivos, e confira de novo.\n");
    return t;
}

QByteArray Conferencia::json(int status) const {
    QJsonArray lista;
    for (const Pendencia& p : pendencias) {
        QJsonObject o;
        o["classe"] = nomeDaClasse(p.classe);
        // A zero gate number and an empty file become JSON null, not 0 or an empty string.
        o["verificacao"] = p.verificacao > 0 ? QJsonValue(p.verificacao) : QJsonValue();
        o["arquivo"] = p.arquivo.isEmpty() ? QJsonValue() : QJsonValue(p.arquivo);
        o["problema"] = p.problema;
        o["correcao"] = p.correcao;
        o["janela"] = p.janela;
        lista.append(o);
    }
    QJsonObject resumo;
    resumo["interrompe"] = conta(Classe::Interrompe);
    resumo["impeditivo"] = conta(Classe::Impeditivo);
    resumo["indicativo"] = conta(Classe::Indicativo);
    QJsonObject doc;
    doc["comando"] = QStringLiteral("conferir");
    doc["referencia"] = referencia;
    doc["entidade"] = entidade;
    doc["exercicio"] = exercicio;
    doc["problemas"] = lista;
    doc["resumo"] = resumo;
    doc["prontoParaEnvio"] = prontoParaEnvio();
    doc["status"] = status;
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}

Conferencia conferir(DatabaseSession& session, const QString& referencia, const QString& entidade,
                     const GeneratorTable& generators, RunFrontEnd& frontEnd,
                     std::atomic_bool& cancel) {
    Conferencia c;
    c.referencia = referencia;
    c.entidade = entidade;
    Coleta coleta(c);
    Progresso progresso(frontEnd);
    // The files go to a folder of their own, which goes with the check.
    QTemporaryDir pasta(QDir::tempPath() + "/kumba-conferir-XXXXXX");
    if (!pasta.isValid())
        throw FolderError(QStringLiteral("Não é possível criar a pasta temporária da conferência "
                                         "em ") +
                          QDir::toNativeSeparators(QDir::tempPath()) + ".");
    Expected<RunContext, RunRefusal> preparada =
        prepareRun(session, {referencia, entidade, pasta.path()}, progresso);
    // A refused preparation is the only problem listed: no gate, file or deduction is checked, and
    // exercicio stays empty.
    if (!preparada) {
        coleta.parametro(QStringLiteral("Entradas"), Classe::Interrompe, preparada.error().message,
                         {}, QStringLiteral("Dados da suíte"));
        return c;
    }
    RunContext run = std::move(*preparada);
    c.exercicio = run.Ano;

    // Every write from here on happens inside the dry run. The guard ends it on each way out,
    // including exceptions from the gates or the files.
    session.beginDryRun();
    const auto desfaz = onScopeExit([&session] { session.endDryRun(); });
    verificacoes(session, run, coleta, progresso, cancel);
    ErrorLog log;
    // After a cancel no files are made, but the log and the deductions are still read.
    if (!cancel) arquivos(session, run, generators, pasta.path(), progresso, cancel, log, coleta);
    // Each log row holds file, error type, problem and correction, in the order entrada takes
    // them.
    if (const RecordSet* entradas = log.recordsIfAny())
        for (const RecordSet::Row& row : entradas->rows())
            coleta.entrada(row[0].toString(), row[1].toString(), row[2].toString(),
                           row[3].toString());
    deducoesSemCodigo(session, run, coleta);
    return c;
}

// For callers without a front end: a local one that ignores messages and previews, and a cancel
// flag that stays false.
Conferencia conferir(DatabaseSession& session, const QString& referencia, const QString& entidade,
                     const GeneratorTable& generators) {
    class Nada : public RunFrontEnd {
        void showMessage(const RunMessage&) override {}
        void previewReport(const ReportDocument&) override {}
    } nada;
    std::atomic_bool cancel{false};
    return conferir(session, referencia, entidade, generators, nada, cancel);
}

}  // namespace kumba
