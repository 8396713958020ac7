// sicapto gerar: one generation run from the command line.

#include <QFileInfo>
#include <atomic>
#include <csignal>
#include <optional>

#include "app/DatabaseSession.h"
#include "cli/Commands.h"
#include "cli/TerminalFrontEnd.h"
#include "generation/ErrorLog.h"
#include "generation/GenerationRun.h"
#include "generation/Referencia.h"

namespace kumba::cli {

namespace {

const QString kUsage = QStringLiteral(
    "Uso: sicapto gerar --referencia REF --entidade N --destino PASTA [--pdf ARQUIVO]\n"
    "     (-r REF -e N -d PASTA); REF de 00 a 08, N o número da entidade (TABEMPRESA).");

// The flag of the run in progress, for the signal handler. An atomic_bool that is always
// lock free is safe to set from a handler.
std::atomic<std::atomic_bool*> g_cancel{nullptr};
static_assert(std::atomic_bool::is_always_lock_free);

extern "C" void cancelRun(int) {
    if (std::atomic_bool* flag = g_cancel.load()) flag->store(true);
}

// SIGINT and SIGTERM cancel the run while it is installed; the previous handlers return
// afterwards.
class CancelOnSignals {
  public:
    explicit CancelOnSignals(std::atomic_bool& flag) {
        g_cancel = &flag;
        struct sigaction action {};
        action.sa_handler = cancelRun;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInt_);
        sigaction(SIGTERM, &action, &previousTerm_);
    }
    ~CancelOnSignals() {
        sigaction(SIGINT, &previousInt_, nullptr);
        sigaction(SIGTERM, &previousTerm_, nullptr);
        g_cancel = nullptr;
    }
    CancelOnSignals(const CancelOnSignals&) = delete;
    CancelOnSignals& operator=(const CancelOnSignals&) = delete;

  private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

Outcome refused(const QString& message) {
    err() << message << Qt::endl;
    return Outcome::Refused;
}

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

}  // namespace

Outcome runGerar(const QStringList& args) {
    const std::optional<GerarOptions> options = parse(args);
    if (!options) return Outcome::Refused;

    // What a person typed reaches no statement before it is known to be one of the codes.
    if (!isReferenceCode(options->referencia))
        return refused("Referência inválida: \"" + options->referencia +
                       "\". Use 00 (orçamento), 01 a 06 (bimestres), 07 ou 08 (remessas).");
    if (!onlyDigits(options->entidade) || options->entidade.size() > 9)
        return refused("Entidade inválida: \"" + options->entidade +
                       "\". Informe o número da entidade, somente com dígitos.");
    if (!options->pdf.isEmpty() && !canWritePdf())
        return refused("Não é possível gerar PDF nesta sessão.");
    // Where the run writes is checked with the arguments, before anything is touched: a
    // folder found unwritable only after the gates and fix-ups would leave them done.
    if (!options->pdf.isEmpty()) {
        const QFileInfo pdf(options->pdf);
        const QFileInfo pdfFolder(pdf.absolutePath());
        if (!pdfFolder.isDir())
            return refused("A pasta do arquivo PDF não existe: " + pdfFolder.filePath());
        if (pdf.isDir() || !pdfFolder.isWritable() || (pdf.exists() && !pdf.isWritable()))
            return refused("Não é possível gravar o arquivo PDF: " + pdf.filePath());
    }

    DatabaseSession session;
    ErrorLog log;
    TerminalFrontEnd frontEnd;
    std::optional<GenerationRun> run;
    try {
        session.open();
        const std::int64_t found =
            session
                .scalar("SELECT COUNT(*) FROM TABEMPRESA WHERE EMPRESA = ?",
                        {FieldValue::integer(options->entidade.toLongLong())})
                .toInt();
        if (found == 0)
            return refused("Entidade " + options->entidade +
                           " não encontrada no cadastro de entidades (TABEMPRESA).");

        run.emplace(session, log, frontEnd);
        GenerationResult result;
        {
            CancelOnSignals cancelOnSignals(run->cancelFlag());
            result = run->gerar({options->referencia, options->entidade, options->destino});
        }
        frontEnd.clearProgress();
        if (result.kind == GenerationResult::Kind::Refused) return Outcome::Refused;
        if (result.kind == GenerationResult::Kind::Cancelled) {
            err() << "Geração cancelada." << Qt::endl;
            return Outcome::Cancelled;
        }
        if (!options->pdf.isEmpty()) {
            if (result.erroGeral) {
                const Result written = log.report().writePdf(options->pdf);
                if (!written) err() << written.error << Qt::endl;
            } else {
                err() << "Não há registros de Log: o PDF não foi gerado." << Qt::endl;
            }
        }
        if (!result.logProblem.isEmpty()) {
            err() << result.logProblem << Qt::endl;
            return Outcome::Failed;
        }
        if (!result.erroGeral) return Outcome::Success;
        return result.erroTipoGeral == "I" ? Outcome::GeneratedWithWarnings
                                           : Outcome::GeneratedWithErrors;
    } catch (const std::exception& error) {
        frontEnd.clearProgress();
        // The files the run completed stay; its log was saved and, when something was
        // logged, shown. Then the error, as the application handler shows it.
        if (!options->pdf.isEmpty() && run && run->erroGeral()) log.report().writePdf(options->pdf);
        printError(describeError(error));
        return Outcome::Failed;
    }
}

}  // namespace kumba::cli
