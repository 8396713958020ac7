// sicapto gerar: one generation run from the command line, or one per entity of a list.

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <optional>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "cli/Commands.h"
#include "cli/RunJson.h"
#include "cli/TerminalFrontEnd.h"
#include "files/GeneratorTable.h"
#include "generation/EntityRuns.h"
#include "generation/ErrorLog.h"
#include "generation/ErrorLogHeader.h"
#include "generation/FileAssurance.h"
#include "generation/GenerationRun.h"
#include "generation/Referencia.h"
#include "generation/SignalWatcher.h"

namespace kumba::cli {

namespace {

const QString kUsage = QStringLiteral(
    "Uso: sicapto gerar --referencia REF --entidade N --destino PASTA [--pdf ARQUIVO] [--json]\n"
    "     [--sequencial]\n"
    "     (-r REF -e N -d PASTA); REF de 00 a 08, N o número da entidade (TABEMPRESA),\n"
    "     uma lista (1,2,3) ou todas.");

// Writes the message and a line end to the given stream and returns Outcome::Refused, so a caller
// can report and leave in one `return refused(...)`; the one-argument overload below writes to
// err().
Outcome refused(QTextStream& stream, const QString& message) {
    stream << message << Qt::endl;
    return Outcome::Refused;
}
Outcome refused(const QString& message) { return refused(err(), message); }

// Accepts only the ASCII digits 0 to 9: an empty text, a sign, a space or any other digit script
// gives false, so "+3" and " 3" are rejected.
bool onlyDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Holds the options as typed: entidade may still be a list, and an empty pdf means no PDF is
// wanted.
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
    // Each value option is described once here and written through a member pointer, so one loop
    // handles the short, long and "--name=value" forms; --pdf has no short form (nullptr).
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
    // The two flags take no value and are tested before the option table.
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
            // "--referencia=03" gives "03": mid skips the name and its '='; "--referencia=" gives
            // an empty value, which the required check below refuses.
            if (arg.startsWith(longName + "=")) {
                value = arg.mid(longName.size() + 1);
            } else if (arg == longName ||
                       (option.shortName && arg == QLatin1String(option.shortName))) {
                // The separate form takes the next argument as its value, whatever it is; with
                // none left, the command is refused.
                if (i + 1 >= args.size()) {
                    refused("A opção " + arg + " exige um valor.\n" + kUsage);
                    return std::nullopt;
                }
                value = args[++i];
            } else {
                continue;
            }
            // A repeated option overwrites the earlier one: "-r 01 -r 02" keeps 02.
            options.*option.target = value;
            known = true;
            break;
        }
        // Anything that is neither a flag nor an option, positional words included, is refused.
        if (!known) {
            refused("Argumento desconhecido: " + arg + "\n" + kUsage);
            return std::nullopt;
        }
    }
    // Reference, entity and destination are required; --pdf, --json and --sequencial are not.
    if (options.referencia.isEmpty() || options.entidade.isEmpty() || options.destino.isEmpty()) {
        refused(kUsage);
        return std::nullopt;
    }
    return options;
}

// At most nine digits, so toLongLong cannot overflow and the largest value, 999999999, fits any
// integer column.
bool isEntityNumber(const QString& text) { return onlyDigits(text) && text.size() <= 9; }

// The command's outcome of a run's.
Outcome outcomeOf(RunOutcome outcome) {
    // A one-to-one mapping; the return after the switch covers values outside the enumeration.
    switch (outcome) {
        case RunOutcome::Success:
            return Outcome::Success;
        case RunOutcome::GeneratedWithWarnings:
            return Outcome::GeneratedWithWarnings;
        case RunOutcome::GeneratedWithErrors:
            return Outcome::GeneratedWithErrors;
        case RunOutcome::Refused:
            return Outcome::Refused;
        case RunOutcome::Failed:
            return Outcome::Failed;
        case RunOutcome::Cancelled:
            return Outcome::Cancelled;
    }
    return Outcome::Failed;
}

// One entity's run, as `gerar -e N` makes it: the entity checked, the run, the control
// totals; the output goes to `out` and `err`.
RunOutcome runEntity(const GerarOptions& options, EntityRun& r, DatabaseSession& session,
                     TerminalFrontEnd& frontEnd, QTextStream& out, QTextStream& err,
                     SharedChanges* shared) {
    SignalWatcher& watcher = *SignalWatcher::current();
    // Used wherever a signal is noticed: it reports the cancellation on err and gives the
    // Cancelled result.
    const auto cancelled = [&err] {
        err << "Geração cancelada." << Qt::endl;
        return RunOutcome::Cancelled;
    };
    // Empty until the entity is known to exist, so collect and the catch block can tell whether a
    // run was ever made.
    std::optional<GenerationRun> run;
    // Copies what the run left into r, on the normal path and in the catch block alike; the end
    // time and front-end messages are kept even when no run was made, and the folder and control
    // totals only when the file assurance has files.
    const auto collect = [&] {
        r.endedAt = QDateTime::currentDateTime();
        r.messages = frontEnd.messages();
        if (!run) return;
        r.status = run->statusList();
        r.ended = run->ended();
        r.worst = run->worst();
        r.problems = problemsOf(*r.log);
        r.comparison = run->logComparison();
        r.historyFile = run->historyFile();
        if (run->assurance() && !run->assurance()->files().empty()) {
            r.runFolder = localPath(run->context().Caminho);
            r.totals = run->assurance()->manifest(run->context(), session.database(), *r.log);
        }
    };
    // Dereferences run, so it is called only after run was emplaced; a failed write is reported
    // but does not change the outcome.
    const auto writePdf = [&] {
        const Result written =
            withErrorLogHeader(markedReport(r.problems, r.comparison),
                               errorLogHeader(session, run->context(), r.endedAt))
                .writePdf(options.pdf);
        if (!written) err << written.error << Qt::endl;
    };
    try {
        // The entity number goes in as a bound integer parameter; r.entidade was already reduced
        // to digits by the caller.
        const std::int64_t found = session
                                       .scalar("SELECT COUNT(*) FROM TABEMPRESA WHERE EMPRESA = ?",
                                               {FieldValue::integer(r.entidade.toLongLong())})
                                       .toInt();
        // A signal that arrived during the query cancels before any generation starts.
        if (watcher.received()) return cancelled();
        if (found == 0) {
            refused(err, "Entidade " + r.entidade +
                             " não encontrada no cadastro de entidades (TABEMPRESA).");
            return RunOutcome::Refused;
        }
        run.emplace(session, *r.log, frontEnd, generatorTable());
        run->setSharedChanges(shared);
        // A run alone saves the last-run log itself; with shared changes (several entities),
        // runSeveralEntities replaces that log once after all runs.
        run->setSavesLastRunLog(shared == nullptr);
        // Registered only while gerar runs and removed right after, and in the catch block, so the
        // watcher never keeps a pointer to a destroyed run.
        watcher.add(&*run);
        const GenerationResult result = run->gerar({options.referencia, r.entidade, r.destino});
        watcher.remove(&*run);
        frontEnd.clearProgress();
        collect();
        // A signal counts as cancellation even when the run itself finished.
        if (result.kind == GenerationResult::Kind::Cancelled || watcher.received())
            return cancelled();
        if (result.kind == GenerationResult::Kind::Refused) return RunOutcome::Refused;
        if (!options.pdf.isEmpty()) {
            // result.worst is set only when something was logged; with no log records no PDF is
            // made and the user is told why.
            if (result.worst)
                writePdf();
            else
                err << "Não há registros de Log: o PDF não foi gerado." << Qt::endl;
        }
        // Control totals are printed only as text; with --json they travel in the document's
        // "totais".
        if (!options.json && run->assurance())
            printControlTotals(out, *run->assurance(), run->context());
        // A log problem makes the run Failed even though files were generated, after the PDF and
        // totals were already written.
        if (!result.logProblem.isEmpty()) {
            err << result.logProblem << Qt::endl;
            return RunOutcome::Failed;
        }
        return generatedOutcome(result.worst);
    } catch (const std::exception& error) {
        // The run is removed from the watcher before anything else, and collect records the
        // partial state so the JSON and summary still describe it.
        if (run) watcher.remove(&*run);
        frontEnd.clearProgress();
        collect();
        if (watcher.received()) return cancelled();
        // The files the run completed stay; its log was saved and, when something was
        // logged, shown. Then the error, as the application handler shows it.
        if (!options.pdf.isEmpty() && run && r.worst) writePdf();
        // Title and text are kept in r so the JSON "erro" field shows the same error that is
        // printed.
        const ErrorMessage described = describeError(error);
        r.errorTitle = described.title;
        r.errorText = described.text;
        printError(err, described);
        return RunOutcome::Failed;
    }
}

// Names used for "resultado" in the JSON; Deviations has no name of its own and falls to "erro".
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

// An empty text becomes JSON null rather than "".
QJsonValue orNull(const QString& text) {
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// Carriage returns in message and error texts become line feeds, so "\r\n" turns into two line
// feeds; empty totals become null.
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
    if (!r.errorText.isEmpty())
        error = QJsonObject{{"titulo", r.errorTitle},
                            {"texto", QString(r.errorText).replace('\r', '\n')}};
    return {{"entidade", r.entidade},
            {"nome", r.nome},
            {"destino", r.destino},
            {"pasta", orNull(r.runFolder)},
            {"resultado", outcomeName(outcomeOf(r.outcome))},
            {"saida", exitStatus(outcomeOf(r.outcome))},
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
    // Checked before the path tests, so a session that cannot make PDFs is refused whatever path
    // was given.
    if (!options.pdf.isEmpty() && !canWritePdf())
        return refused("Não é possível gerar PDF nesta sessão.");
    // Where the run writes is checked with the arguments, before anything is touched: a
    // folder found unwritable only after the gates and fix-ups would leave them done.
    if (!options.pdf.isEmpty()) {
        // The folder is derived from the absolute path: "out/r.pdf" resolves against the current
        // directory.
        const QFileInfo pdf(options.pdf);
        const QFileInfo pdfFolder(pdf.absolutePath());
        if (!pdfFolder.isDir())
            return refused("A pasta do arquivo PDF não existe: " + pdfFolder.filePath());
        // Refused when the PDF path is itself a folder, its folder is not writable, or an existing
        // file there cannot be overwritten.
        if (pdf.isDir() || !pdfFolder.isWritable() || (pdf.exists() && !pdf.isWritable()))
            return refused("Não é possível gravar o arquivo PDF: " + pdf.filePath());
    }
    // The settings name the database: a missing, huge or yearless ZEFRA.INI is refused.
    if (const Result settings = checkSuiteSettings(); !settings) return refused(settings.error);
    // No refusal: every check without a database passed.
    return std::nullopt;
}

// The reference is tested before the entity, so when both are wrong only the reference error is
// shown.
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
    // Signals are taken over only after the arguments pass, so a refusal never involves the
    // watcher.
    watcher.takeOver();
    if (watcher.received()) return Outcome::Cancelled;

    EntityRun r;
    // Leading zeros are dropped: "007" becomes "7".
    r.entidade = QString::number(options.entidade.toLongLong());
    r.destino = options.destino;
    DatabaseSession session;
    // --json: the terminal's text is not printed; the document says it all.
    QString dropped;
    // With --json, normal terminal text goes into this string and is discarded; only errors still
    // reach err.
    QTextStream droppedStream(&dropped);
    std::optional<TerminalFrontEnd> frontEnd;
    if (options.json)
        frontEnd.emplace(droppedStream, err());
    else
        frontEnd.emplace();
    try {
        // A database that cannot be opened ends the command as Failed, with no JSON document
        // printed.
        session.open();
    } catch (const std::exception& error) {
        printError(describeError(error));
        return Outcome::Failed;
    }
    // A null SharedChanges marks the single-entity mode for runEntity.
    r.outcome = runEntity(options, r, session, *frontEnd, options.json ? droppedStream : out(),
                          err(), nullptr);
    // The JSON document is printed whatever the outcome, with this entity as the only element of
    // "entidades".
    if (options.json)
        printJson({{"comando", "gerar"},
                   {"referencia", options.referencia},
                   {"destino", options.destino},
                   {"execucao", "uma"},
                   {"saida", exitStatus(outcomeOf(r.outcome))},
                   {"entidades", QJsonArray{entityJson(r)}}});
    return outcomeOf(r.outcome);
}

// The summary table of several entities' runs.
void printSummary(const std::vector<EntityRun>& runs, const ParallelRuns& plan,
                  RunOutcome outcome) {
    // With 3 workers the heading reads "em paralelo, 3 de cada vez"; with one worker it says the
    // runs were sequential, adding plan.reason when it has one.
    out() << "\nResumo por entidade ("
          << (plan.workers > 1        ? QString("em paralelo, %1 de cada vez").arg(plan.workers)
              : plan.reason.isEmpty() ? QString("uma após a outra")
                                      : "uma após a outra: " + plan.reason)
          << ")\n";
    std::vector<QStringList> rows;
    for (const EntityRun& r : runs) {
        // Only status rows whose record count parses as an integer count as files: counts "120",
        // "-", "30" give 2 files and 150 records.
        qint64 records = 0;
        int files = 0;
        for (const StatusRow& s : r.status) {
            bool number = false;
            const qint64 n = s.registros.toLongLong(&number);
            if (!number) continue;
            ++files;
            records += n;
        }
        // "-" when the run never ended, "nenhuma" when it ended with nothing logged, otherwise the
        // worst severity's name.
        QString worst = "-";
        if (r.ended) worst = !r.worst ? QStringLiteral("nenhuma") : severityName(*r.worst);
        rows.push_back({r.entidade + " - " + r.nome,
                        QDir::toNativeSeparators(r.runFolder.isEmpty() ? r.destino : r.runFolder),
                        QString::number(files), QString::number(records), worst,
                        QString::number(exitStatus(outcomeOf(r.outcome)))});
    }
    printTable({"Entidade", "Pasta", "Arquivos", "Registros", "Pior classe", "Saída"}, rows);
    out() << "Saída: " << exitStatus(outcomeOf(outcome)) << Qt::endl;
}

Outcome runSeveralEntities(const GerarOptions& options) {
    // --pdf is refused outright here, before any other check.
    if (!options.pdf.isEmpty())
        return refused(
            "--pdf vale para uma entidade só; com várias entidades, use sicapto log --pdf "
            "depois de cada uma, ou gere cada entidade com -e N --pdf.");
    if (const std::optional<Outcome> refusal = checkArguments(options)) return *refusal;
    const QString destino = options.destino;
    // The destination must already exist as a folder; a blank or whitespace-only one is refused.
    if (destino.trimmed().isEmpty() || !QFileInfo(localPath(destino)).isDir())
        return refused("Local onde o Arquivo será gerado Inexistente!\n" +
                       QDir::toNativeSeparators(localPath(destino)) +
                       "\nCrie a pasta ou escolha outra.");

    SignalWatcher& watcher = *SignalWatcher::current();
    watcher.takeOver();
    if (watcher.received()) return Outcome::Cancelled;

    std::vector<EntityRun> runs;
    ParallelRuns plan;
    try {
        // This session serves only the entity list and the plan, and is closed when the try block
        // ends; the runs get their own sessions from runEntities.
        DatabaseSession lookup;
        lookup.open();
        Expected<std::vector<EntityRun>> list = entityList(options.entidade, lookup);
        if (!list) return refused(list.error());
        runs = std::move(*list);
        plan = planEntityRuns(lookup, static_cast<int>(runs.size()), options.sequential);
    } catch (const std::exception& error) {
        printError(describeError(error));
        return Outcome::Failed;
    }
    const bool parallel = plan.workers > 1;
    QDir base(localPath(destino));
    // Each entity writes into its own subfolder of the destination, given a trailing "/".
    for (EntityRun& r : runs) r.destino = base.filePath(entityFolderName(r.entidade)) + "/";
    const auto header = [&](const EntityRun& r) {
        return "\n== Entidade " + r.entidade + " - " + r.nome + " (" + r.destino + ") ==\n";
    };
    // In parallel each run's output is kept and printed whole, in the list's order.
    std::vector<QString> outText(runs.size()), errText(runs.size());

    runEntities(
        runs.size(), plan.workers,
        [&](std::size_t i, DatabaseSession* session, std::exception_ptr openError,
            SharedChanges& shared) {
            EntityRun& r = runs[i];
            QTextStream keptOut(&outText[i]);
            QTextStream keptErr(&errText[i]);
            QString dropped;
            QTextStream droppedStream(&dropped);
            // --json discards normal output; in parallel it goes to the entity's buffer; one after
            // another it goes straight to the console.
            QTextStream& o = options.json ? droppedStream : parallel ? keptOut : out();
            QTextStream& e = parallel ? keptErr : err();
            if (!parallel && !options.json) o << header(r) << Qt::flush;
            // One after another on the console, each run draws its progress line.
            TerminalFrontEnd frontEnd(o, e, !parallel && !options.json);
            // Checked in order: cancellation, a session that failed to open, an entity missing
            // from TABEMPRESA, a subfolder that cannot be made, and only then the run.
            if (watcher.received()) {
                e << "Geração cancelada." << Qt::endl;
                r.outcome = RunOutcome::Cancelled;
            } else if (openError) {
                try {
                    // Rethrown so the open failure is described and recorded like any other run
                    // error.
                    std::rethrow_exception(openError);
                } catch (const std::exception& error) {
                    const ErrorMessage described = describeError(error);
                    r.errorTitle = described.title;
                    r.errorText = described.text;
                    printError(e, described);
                }
                r.outcome = RunOutcome::Failed;
            } else if (!r.known) {
                refused(e, "Entidade " + r.entidade +
                               " não encontrada no cadastro de entidades (TABEMPRESA).");
                r.outcome = RunOutcome::Refused;
            } else if (!base.mkpath(entityFolderName(r.entidade))) {
                refused(e, "Não é possível criar o diretório: " + r.destino);
                r.outcome = RunOutcome::Refused;
            } else {
                r.outcome = runEntity(options, r, *session, frontEnd, o, e, &shared);
            }
            // Flushed so the buffers hold all the text before the second callback prints them.
            keptOut.flush();
            keptErr.flush();
        },
        [&](std::size_t i) {
            // Run one after another, the output was already printed as it came.
            if (!parallel) return;
            if (!options.json) out() << header(runs[i]) << outText[i] << Qt::flush;
            err() << errText[i] << Qt::flush;
        });

    RunOutcome outcome = RunOutcome::Success;
    // Starting from Success, the overall outcome becomes the worst of all entity outcomes.
    for (const EntityRun& r : runs) outcome = worse(outcome, r.outcome);
    // The last-run log is replaced once for all entities; failing to save it makes the overall
    // outcome at least Failed.
    if (const Result saved = replaceLastRunLog(runs); !saved) {
        err() << saved.error << Qt::endl;
        outcome = worse(outcome, RunOutcome::Failed);
    }

    if (options.json) {
        QJsonArray entities;
        for (const EntityRun& r : runs) entities.append(entityJson(r));
        printJson({{"comando", "gerar"},
                   {"referencia", options.referencia},
                   {"destino", options.destino},
                   {"execucao", parallel ? "paralela" : "sequencial"},
                   {"motivo", plan.reason},
                   {"saida", exitStatus(outcomeOf(outcome))},
                   {"entidades", entities}});
    } else {
        printSummary(runs, plan, outcome);
    }
    return outcomeOf(outcome);
}

}  // namespace

// A parse failure was already reported; an entidade naming several entities, a list or "todas",
// takes the multi-entity path.
Outcome runGerar(const QStringList& args) {
    const std::optional<GerarOptions> options = parse(args);
    if (!options) return Outcome::Refused;
    if (namesSeveralEntities(options->entidade)) return runSeveralEntities(*options);
    return runOneEntity(*options);
}

}  // namespace kumba::cli
