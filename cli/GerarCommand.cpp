// sicapto gerar: one generation run from the command line, or one per entity of a list.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QMap>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "cli/Commands.h"
#include "cli/RunJson.h"
#include "cli/TerminalFrontEnd.h"
#include "generation/ErrorLog.h"
#include "generation/ErrorLogHeader.h"
#include "generation/FileAssurance.h"
#include "generation/GenerationRun.h"
#include "generation/ParallelRuns.h"
#include "generation/Referencia.h"
#include "generation/SharedChanges.h"
#include "generation/SignalWatcher.h"
#include "sicap/Windows1252.h"

namespace kumba::cli {

namespace {

const QString kUsage = QStringLiteral(
    "Uso: sicapto gerar --referencia REF --entidade N --destino PASTA [--pdf ARQUIVO] [--json]\n"
    "     [--sequencial]\n"
    "     (-r REF -e N -d PASTA); REF de 00 a 08, N o número da entidade (TABEMPRESA),\n"
    "     uma lista (1,2,3) ou todas.");

Outcome refused(QTextStream& stream, const QString& message) {
    stream << message << Qt::endl;
    return Outcome::Refused;
}
Outcome refused(const QString& message) { return refused(err(), message); }

bool onlyDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

struct GerarOptions {
    QString referencia;
    QString entidade;
    QString destino;
    QString pdf;
    bool json = false;
    bool sequential = false;  // several entities one after another, also on a server
};

// Parses "-r 03", "--referencia 03" and "--referencia=03". An empty optional: bad usage
// (already reported).
std::optional<GerarOptions> parse(const QStringList& args) {
    GerarOptions options;
    struct Option {
        const char* shortName;
        const char* longName;
        QString GerarOptions::*target;
    };
    static const Option kOptions[] = {
        {"-r", "--referencia", &GerarOptions::referencia},
        {"-e", "--entidade", &GerarOptions::entidade},
        {"-d", "--destino", &GerarOptions::destino},
        {nullptr, "--pdf", &GerarOptions::pdf},
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == "--json") {
            options.json = true;
            continue;
        }
        if (arg == "--sequencial") {
            options.sequential = true;
            continue;
        }
        bool known = false;
        for (const Option& option : kOptions) {
            const QString longName = QString::fromLatin1(option.longName);
            QString value;
            if (arg.startsWith(longName + "=")) {
                value = arg.mid(longName.size() + 1);
            } else if (arg == longName ||
                       (option.shortName && arg == QLatin1String(option.shortName))) {
                if (i + 1 >= args.size()) {
                    refused("A opção " + arg + " exige um valor.\n" + kUsage);
                    return std::nullopt;
                }
                value = args[++i];
            } else {
                continue;
            }
            options.*option.target = value;
            known = true;
            break;
        }
        if (!known) {
            refused("Argumento desconhecido: " + arg + "\n" + kUsage);
            return std::nullopt;
        }
    }
    if (options.referencia.isEmpty() || options.entidade.isEmpty() || options.destino.isEmpty()) {
        refused(kUsage);
        return std::nullopt;
    }
    return options;
}

bool isEntityNumber(const QString& text) { return onlyDigits(text) && text.size() <= 9; }

// "-e todas" or a list "1,2,3": one run per entity, each into its own subfolder.
bool namesSeveralEntities(const QString& text) {
    return text.compare("todas", Qt::CaseInsensitive) == 0 || text.contains(',');
}

// What one entity's run came to, for the summary table and the JSON document.
struct EntityRun {
    QString entidade;  // the number, without leading zeros
    QString nome;
    bool known = true;  // a row of TABEMPRESA
    QString destino;    // the folder given to the run (its subfolder is made inside)
    Outcome outcome = Outcome::Failed;
    bool ended = false;  // came to the end of the run: its log is the last run's log
    std::unique_ptr<ErrorLog> log = std::make_unique<ErrorLog>();
    std::vector<StatusRow> status;
    std::vector<RunMessage> messages;
    ErrorMessage error;
    QString runFolder;
    QString historyFile;
    std::vector<LoggedProblem> problems;
    LogComparison comparison;
    QJsonObject totals;
    QDateTime endedAt;  // when the run ended (the printed log's generation date)
    QString erroTipoGeral;
    bool erroGeral = false;
    // The run's terminal output, kept until it can be printed whole (runs in parallel).
    QString outText;
    QString errText;
};

// The session a run uses, opened before the run (on the command's thread).
struct OpenedSession {
    std::unique_ptr<DatabaseSession> session = std::make_unique<DatabaseSession>();
    std::exception_ptr error;
};

Outcome cancelledOutcome(QTextStream& err) {
    err << "Geração cancelada." << Qt::endl;
    return Outcome::Cancelled;
}

// One entity's run, as `gerar -e N` makes it: the entity checked, the run, the control
// totals; the output goes to `out` and `err`.
Outcome runEntity(const GerarOptions& options, EntityRun& r, DatabaseSession& session,
                  TerminalFrontEnd& frontEnd, QTextStream& out, QTextStream& err,
                  SharedChanges* shared) {
    SignalWatcher& watcher = *SignalWatcher::current();
    std::optional<GenerationRun> run;
    const auto collect = [&] {
        r.endedAt = QDateTime::currentDateTime();
        r.messages = frontEnd.messages();
        if (!run) return;
        r.status = run->statusList();
        r.ended = run->ended();
        r.erroGeral = run->erroGeral();
        r.erroTipoGeral = run->erroTipoGeral();
        r.problems = problemsOf(*r.log);
        r.comparison = run->logComparison();
        r.historyFile = run->historyFile();
        if (!run->assurance().files().empty()) {
            r.runFolder = localPath(run->context().Caminho);
            r.totals = run->assurance().manifest(run->context(), session.database(), *r.log);
        }
    };
    try {
        const std::int64_t found = session
                                       .scalar("SELECT COUNT(*) FROM TABEMPRESA WHERE EMPRESA = ?",
                                               {FieldValue::integer(r.entidade.toLongLong())})
                                       .toInt();
        if (watcher.received()) return cancelledOutcome(err);
        if (found == 0)
            return refused(err, "Entidade " + r.entidade +
                                    " não encontrada no cadastro de entidades (TABEMPRESA).");

        run.emplace(session, *r.log, frontEnd);
        run->setSharedChanges(shared);
        run->setSavesLastRunLog(shared == nullptr);
        watcher.add(&*run);
        const GenerationResult result = run->gerar({options.referencia, r.entidade, r.destino});
        watcher.remove(&*run);
        frontEnd.clearProgress();
        collect();
        if (result.kind == GenerationResult::Kind::Cancelled || watcher.received())
            return cancelledOutcome(err);
        if (result.kind == GenerationResult::Kind::Refused) return Outcome::Refused;
        if (!options.pdf.isEmpty()) {
            if (result.erroGeral) {
                const Result written =
                    withErrorLogHeader(markedReport(r.problems, r.comparison),
                                       errorLogHeader(session, run->context(), r.endedAt))
                        .writePdf(options.pdf);
                if (!written) err << written.error << Qt::endl;
            } else {
                err << "Não há registros de Log: o PDF não foi gerado." << Qt::endl;
            }
        }
        if (!options.json) printControlTotals(out, run->assurance(), run->context());
        if (!result.logProblem.isEmpty()) {
            err << result.logProblem << Qt::endl;
            return Outcome::Failed;
        }
        if (!result.erroGeral) return Outcome::Success;
        return result.erroTipoGeral == "I" ? Outcome::GeneratedWithWarnings
                                           : Outcome::GeneratedWithErrors;
    } catch (const std::exception& error) {
        if (run) watcher.remove(&*run);
        frontEnd.clearProgress();
        collect();
        if (watcher.received()) return cancelledOutcome(err);
        // The files the run completed stay; its log was saved and, when something was
        // logged, shown. Then the error, as the application handler shows it.
        if (!options.pdf.isEmpty() && run && run->erroGeral())
            withErrorLogHeader(markedReport(r.problems, r.comparison),
                               errorLogHeader(session, run->context(), r.endedAt))
                .writePdf(options.pdf);
        r.error = describeError(error);
        printError(err, r.error);
        return Outcome::Failed;
    }
}

// The worst of two exit statuses: a cancel wins, then 4 > 3 > 2 > 1 > 0.
int worse(int a, int b) {
    if (a == 130 || b == 130) return 130;
    return std::max(a, b);
}

QString outcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Success:
            return "concluido";
        case Outcome::GeneratedWithWarnings:
            return "avisos";
        case Outcome::GeneratedWithErrors:
            return "impeditivos";
        case Outcome::Refused:
            return "recusado";
        case Outcome::Failed:
            return "erro";
        case Outcome::Cancelled:
            return "cancelado";
        case Outcome::Deviations:
            break;
    }
    return "erro";
}

QString iconName(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return "informacao";
        case MessageIcon::Warning:
            return "aviso";
        case MessageIcon::Error:
            return "erro";
        case MessageIcon::None:
            break;
    }
    return "nenhum";
}

QJsonValue orNull(const QString& text) {
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QJsonObject entityJson(const EntityRun& r) {
    QJsonArray messages;
    for (const RunMessage& m : r.messages)
        messages.append(QJsonObject{{"titulo", m.title},
                                    {"texto", QString(m.text).replace('\r', '\n')},
                                    {"icone", iconName(m.icon)},
                                    {"interrompe", m.stopsRun}});
    QJsonArray files;
    for (const StatusRow& s : r.status) files.append(statusRowJson(s, r.runFolder));
    QJsonValue error(QJsonValue::Null);
    if (!r.error.text.isEmpty())
        error = QJsonObject{{"titulo", r.error.title},
                            {"texto", QString(r.error.text).replace('\r', '\n')}};
    return {{"entidade", r.entidade},
            {"nome", r.nome},
            {"destino", r.destino},
            {"pasta", orNull(r.runFolder)},
            {"resultado", outcomeName(r.outcome)},
            {"saida", exitStatus(r.outcome)},
            {"mensagens", messages},
            {"erro", error},
            {"arquivos", files},
            {"log", logJson(r.problems, r.comparison)},
            {"historico", orNull(r.historyFile)},
            {"totais", r.totals.isEmpty() ? QJsonValue() : QJsonValue(r.totals)}};
}

// The checks that need no database, common to one entity and many.
std::optional<Outcome> checkArguments(const GerarOptions& options) {
    // What a person typed reaches no statement before it is known to be one of the codes.
    if (!isReferenceCode(options.referencia))
        return refused("Referência inválida: \"" + options.referencia +
                       "\". Use 00 (orçamento), 01 a 06 (bimestres), 07 ou 08 (remessas).");
    if (!options.pdf.isEmpty() && !canWritePdf())
        return refused("Não é possível gerar PDF nesta sessão.");
    // Where the run writes is checked with the arguments, before anything is touched: a
    // folder found unwritable only after the gates and fix-ups would leave them done.
    if (!options.pdf.isEmpty()) {
        const QFileInfo pdf(options.pdf);
        const QFileInfo pdfFolder(pdf.absolutePath());
        if (!pdfFolder.isDir())
            return refused("A pasta do arquivo PDF não existe: " + pdfFolder.filePath());
        if (pdf.isDir() || !pdfFolder.isWritable() || (pdf.exists() && !pdf.isWritable()))
            return refused("Não é possível gravar o arquivo PDF: " + pdf.filePath());
    }
    // The settings name the database: a missing, huge or yearless ZEFRA.INI is refused.
    if (const Result settings = checkSuiteSettings(); !settings) return refused(settings.error);
    return std::nullopt;
}

Outcome runOneEntity(const GerarOptions& options) {
    if (!isReferenceCode(options.referencia))
        return refused("Referência inválida: \"" + options.referencia +
                       "\". Use 00 (orçamento), 01 a 06 (bimestres), 07 ou 08 (remessas).");
    if (!isEntityNumber(options.entidade))
        return refused("Entidade inválida: \"" + options.entidade +
                       "\". Informe o número da entidade, somente com dígitos, uma lista "
                       "(1,2,3) ou todas.");
    if (const std::optional<Outcome> refusal = checkArguments(options)) return *refusal;

    // From here a SIGINT or SIGTERM, whenever it comes, ends the command as cancelled.
    SignalWatcher& watcher = *SignalWatcher::current();
    watcher.takeOver();
    if (watcher.received()) return Outcome::Cancelled;

    EntityRun r;
    r.entidade = QString::number(options.entidade.toLongLong());
    r.destino = options.destino;
    DatabaseSession session;
    // --json: the terminal's text is not printed; the document says it all.
    QString dropped;
    QTextStream droppedStream(&dropped);
    std::optional<TerminalFrontEnd> frontEnd;
    if (options.json)
        frontEnd.emplace(droppedStream, err());
    else
        frontEnd.emplace();
    try {
        session.open();
    } catch (const std::exception& error) {
        printError(describeError(error));
        return Outcome::Failed;
    }
    r.outcome = runEntity(options, r, session, *frontEnd, options.json ? droppedStream : out(),
                          err(), nullptr);
    if (options.json) {
        const int status = exitStatus(r.outcome);
        printJson({{"comando", "gerar"},
                   {"referencia", options.referencia},
                   {"destino", options.destino},
                   {"execucao", "uma"},
                   {"saida", status},
                   {"entidades", QJsonArray{entityJson(r)}}});
    }
    return r.outcome;
}

// The entities of "-e": every row of TABEMPRESA for "todas", else the list in its order
// (each once). Empty with a message when the list is not one.
std::optional<std::vector<EntityRun>> entityList(const QString& text, DatabaseSession& session) {
    std::vector<EntityRun> runs;
    QMap<QString, QString> names;
    auto all = session.cursor("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA");
    QStringList every;
    while (all->fetch()) {
        const QString number = QString::number(all->value(0).toInt());
        names.insert(number, fromWindows1252(all->value(1).toText()).trimmed());
        every << number;
    }
    QStringList chosen;
    if (text.compare("todas", Qt::CaseInsensitive) == 0) {
        chosen = every;
    } else {
        for (const QString& item : text.split(',')) {
            const QString t = item.trimmed();
            if (!isEntityNumber(t)) {
                refused("Entidade inválida na lista: \"" + t +
                        "\". Informe números de entidade separados por vírgula, ou todas.");
                return std::nullopt;
            }
            const QString number = QString::number(t.toLongLong());
            if (!chosen.contains(number)) chosen << number;
        }
    }
    if (chosen.isEmpty()) {
        refused("Não há entidades no cadastro de entidades (TABEMPRESA).");
        return std::nullopt;
    }
    for (const QString& number : chosen) {
        EntityRun r;
        r.entidade = number;
        r.nome = names.value(number);
        r.known = names.contains(number);
        runs.push_back(std::move(r));
    }
    return runs;
}

// The entity's subfolder of the output folder: ENT01, ENT02, ..., ENT123.
QString entityFolderName(const QString& entidade) {
    return "ENT" + entidade.rightJustified(2, '0');
}

Outcome runSeveralEntities(const GerarOptions& options) {
    if (!options.pdf.isEmpty())
        return refused(
            "--pdf vale para uma entidade só; com várias entidades, use sicapto log --pdf "
            "depois de cada uma, ou gere cada entidade com -e N --pdf.");
    if (const std::optional<Outcome> refusal = checkArguments(options)) return *refusal;
    const QString destino = options.destino;
    if (destino.trimmed().isEmpty() || !QFileInfo(localPath(destino)).isDir())
        return refused("Local onde o Arquivo será gerado Inexistente!\n" +
                       QDir::toNativeSeparators(localPath(destino)) +
                       "\nCrie a pasta ou escolha outra.");

    SignalWatcher& watcher = *SignalWatcher::current();
    watcher.takeOver();
    if (watcher.received()) return Outcome::Cancelled;

    const bool server = !suiteSettings().read("ZEFRA", "Servidor").trimmed().isEmpty();
    std::vector<EntityRun> runs;
    std::optional<fb::Attachment::Cache> cache;
    try {
        DatabaseSession lookup;
        lookup.open();
        std::optional<std::vector<EntityRun>> list = entityList(options.entidade, lookup);
        if (!list) return Outcome::Refused;
        runs = std::move(*list);
        // Unknown when the server does not say: the runs then go in parallel, as before.
        if (server && runs.size() > 1) {
            try {
                cache = lookup.attachment().cache();
            } catch (const fb::Error&) {
            }
        }
    } catch (const std::exception& error) {
        printError(describeError(error));
        return Outcome::Failed;
    }

    const ParallelRuns plan =
        planParallelRuns(server, options.sequential, static_cast<int>(runs.size()),
                         QThread::idealThreadCount(), cache);
    const int workers = plan.workers;
    const bool parallel = workers > 1;

    SharedChanges shared;
    QDir base(localPath(destino));
    std::vector<OpenedSession> sessions(runs.size());
    std::vector<char> done(runs.size(), 0);
    std::mutex doneMutex;
    std::condition_variable doneChanged;

    // Makes entity i's run; its output goes to the console (one after another) or is
    // kept and printed whole in the list's order (in parallel).
    const auto runOne = [&](std::size_t i) {
        EntityRun& r = runs[i];
        QTextStream keptOut(&r.outText);
        QTextStream keptErr(&r.errText);
        QString dropped;
        QTextStream droppedStream(&dropped);
        QTextStream& o = options.json ? droppedStream : parallel ? keptOut : out();
        QTextStream& e = parallel ? keptErr : err();
        if (!parallel && !options.json)
            o << "\n== Entidade " << r.entidade << " - " << r.nome << " (" << r.destino << ") ==\n"
              << Qt::flush;
        TerminalFrontEnd frontEnd(o, e);
        if (watcher.received()) {
            r.outcome = cancelledOutcome(e);
        } else if (sessions[i].error) {
            try {
                std::rethrow_exception(sessions[i].error);
            } catch (const std::exception& error) {
                r.error = describeError(error);
                printError(e, r.error);
            }
            r.outcome = Outcome::Failed;
        } else if (!r.known) {
            r.outcome = refused(e, "Entidade " + r.entidade +
                                       " não encontrada no cadastro de entidades (TABEMPRESA).");
        } else if (!base.mkpath(entityFolderName(r.entidade))) {
            r.outcome = refused(e, "Não é possível criar o diretório: " + r.destino);
        } else {
            r.outcome = runEntity(options, r, *sessions[i].session, frontEnd, o, e, &shared);
        }
        sessions[i].session.reset();  // the connection ends with the run
        keptOut.flush();
        keptErr.flush();
        std::lock_guard lock(doneMutex);
        done[i] = 1;
        doneChanged.notify_all();
    };

    for (std::size_t i = 0; i < runs.size(); ++i)
        runs[i].destino = base.filePath(entityFolderName(runs[i].entidade)) + "/";
    // In parallel each run's connection is opened here, one after another, before the runs
    // start; one after another, each just before its run.
    const auto openSession = [&](std::size_t i) {
        try {
            sessions[i].session->open();
        } catch (...) {
            sessions[i].error = std::current_exception();
        }
    };
    if (parallel) {
        for (std::size_t i = 0; i < runs.size(); ++i) openSession(i);
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w)
            threads.emplace_back([&] {
                for (std::size_t i = next++; i < runs.size(); i = next++) runOne(i);
            });
        // Each run's output, whole and in the list's order, as soon as it and those before
        // it have ended.
        for (std::size_t i = 0; i < runs.size(); ++i) {
            {
                std::unique_lock lock(doneMutex);
                doneChanged.wait(lock, [&] { return done[i] != 0; });
            }
            if (!options.json)
                out() << "\n== Entidade " << runs[i].entidade << " - " << runs[i].nome << " ("
                      << runs[i].destino << ") ==\n"
                      << runs[i].outText << Qt::flush;
            err() << runs[i].errText << Qt::flush;
        }
        for (std::thread& t : threads) t.join();
    } else {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            openSession(i);
            runOne(i);
        }
    }

    // LOG_TCEAL.XML: as after the same runs one after another in the list's order, the
    // log of the last run that came to its end (a refused or cancelled run leaves it).
    int status = 0;
    for (const EntityRun& r : runs) status = worse(status, exitStatus(r.outcome));
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        if (!it->ended) continue;
        const QString logPath = ErrorLog::filePath();
        QString problem;
        if (QFileInfo::exists(logPath) && !QFile::remove(logPath))
            problem = "Não foi possível substituir o log de erros " +
                      QDir::toNativeSeparators(logPath) + " (em uso ou sem permissão).";
        if (problem.isEmpty() && it->log->exists())
            if (const Result saved = it->log->save(logPath); !saved) problem = saved.error;
        if (!problem.isEmpty()) {
            err() << problem << Qt::endl;
            status = worse(status, exitStatus(Outcome::Failed));
        }
        break;
    }

    if (options.json) {
        QJsonArray entities;
        for (const EntityRun& r : runs) entities.append(entityJson(r));
        printJson({{"comando", "gerar"},
                   {"referencia", options.referencia},
                   {"destino", options.destino},
                   {"execucao", parallel ? "paralela" : "sequencial"},
                   {"motivo", plan.reason},
                   {"saida", status},
                   {"entidades", entities}});
    } else {
        out() << "\nResumo por entidade ("
              << (parallel                ? QString("em paralelo, %1 de cada vez").arg(workers)
                  : plan.reason.isEmpty() ? QString("uma após a outra")
                                          : "uma após a outra: " + plan.reason)
              << ")\n";
        std::vector<QStringList> rows;
        for (const EntityRun& r : runs) {
            qint64 records = 0;
            int files = 0;
            for (const StatusRow& s : r.status) {
                bool number = false;
                const qint64 n = s.registros.toLongLong(&number);
                if (!number) continue;
                ++files;
                records += n;
            }
            QString worst = "-";
            if (r.ended)
                worst = !r.erroGeral             ? QStringLiteral("nenhuma")
                        : r.erroTipoGeral == "E" ? QStringLiteral("Impeditivo")
                                                 : QStringLiteral("Indicativo");
            rows.push_back(
                {r.entidade + " - " + r.nome,
                 QDir::toNativeSeparators(r.runFolder.isEmpty() ? r.destino : r.runFolder),
                 QString::number(files), QString::number(records), worst,
                 QString::number(exitStatus(r.outcome))});
        }
        printTable({"Entidade", "Pasta", "Arquivos", "Registros", "Pior classe", "Saída"}, rows);
        out() << "Saída: " << status << Qt::endl;
    }
    if (status == 130) return Outcome::Cancelled;
    switch (status) {
        case 0:
            return Outcome::Success;
        case 1:
            return Outcome::GeneratedWithWarnings;
        case 2:
            return Outcome::GeneratedWithErrors;
        case 3:
            return Outcome::Refused;
        default:
            return Outcome::Failed;
    }
}

}  // namespace

Outcome runGerar(const QStringList& args) {
    const std::optional<GerarOptions> options = parse(args);
    if (!options) return Outcome::Refused;
    if (namesSeveralEntities(options->entidade)) return runSeveralEntities(*options);
    return runOneEntity(*options);
}

}  // namespace kumba::cli
