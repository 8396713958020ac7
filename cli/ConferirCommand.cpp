// sicapto conferir: every problem of a reference at once, changing nothing.

#include <optional>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "cli/Commands.h"
#include "files/GeneratorTable.h"
#include "generation/Conferencia.h"
#include "generation/Referencia.h"

namespace kumba::cli {

namespace {

// Shared by every refusal of this command, so each error is followed by the usage.
const QString kUsage = QStringLiteral(
    "Uso: sicapto conferir --referencia REF --entidade N [--json]\n"
    "     (-r REF -e N); REF de 00 a 08, N o número da entidade (TABEMPRESA).");

// Prints the message and returns Refused, so callers can write `return refused(...)`.
Outcome refused(const QString& message) {
    err() << message << Qt::endl;
    return Outcome::Refused;
}

// Only ASCII '0' to '9' count. An empty text is false, so "" and "+1" are rejected.
bool onlyDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

struct ConferirOptions {
    QString referencia;
    QString entidade;
    bool json = false;
};

// "-r 03", "--referencia 03", "--referencia=03", as gerar takes them.
std::optional<ConferirOptions> parse(const QStringList& args) {
    // An option given twice keeps its last value. "--json" may appear anywhere.
    ConferirOptions options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == "--json") {
            options.json = true;
            continue;
        }
        QString* target = nullptr;
        QString value;
        // Each argument is tried against both option pairs. The long form also takes "=value", but
        // "-r=03" is unknown because the short form needs a separate value.
        for (const auto& [shortName, longName, field] :
             {std::tuple{"-r", "--referencia", &options.referencia},
              std::tuple{"-e", "--entidade", &options.entidade}}) {
            const QString longText = QString::fromLatin1(longName);
            if (arg.startsWith(longText + "=")) {
                target = field;
                value = arg.mid(longText.size() + 1);
            } else if (arg == longText || arg == QLatin1String(shortName)) {
                if (i + 1 >= args.size()) {
                    refused("A opção " + arg + " exige um valor.\n" + kUsage);
                    return std::nullopt;
                }
                target = field;
                value = args[++i];
            }
            // Stops at the first pair that matched.
            if (target) break;
        }
        if (!target) {
            refused("Argumento desconhecido: " + arg + "\n" + kUsage);
            return std::nullopt;
        }
        *target = value;
    }
    // Both are required. "--referencia=" passes parsing with an empty value and is refused here.
    if (options.referencia.isEmpty() || options.entidade.isEmpty()) {
        refused(kUsage);
        return std::nullopt;
    }
    return options;
}

}  // namespace

Outcome runConferir(const QStringList& args) {
    const std::optional<ConferirOptions> options = parse(args);
    if (!options) return Outcome::Refused;
    // What a person typed reaches no statement before it is known to be one of the codes.
    if (!isReferenceCode(options->referencia))
        return refused("Referência inválida: \"" + options->referencia +
                       "\". Use 00 (orçamento), 01 a 06 (bimestres), 07 ou 08 (remessas).");
    // Digits only, at most nine, so toLongLong below cannot overflow.
    if (!onlyDigits(options->entidade) || options->entidade.size() > 9)
        return refused("Entidade inválida: \"" + options->entidade +
                       "\". Informe o número da entidade, somente com dígitos.");
    // Settings are checked before any database session is opened.
    if (const Result settings = checkSuiteSettings(); !settings) return refused(settings.error);

    // A fresh session: the entity's lookup and the whole check are one read-only
    // transaction.
    DatabaseSession session;
    session.open();
    // Normalizes leading zeros: "007" becomes "7", both for the lookup and for conferir.
    const QString entidade = QString::number(options->entidade.toLongLong());
    // The entity goes in as a bound integer parameter. An entity with no row in TABEMPRESA is
    // refused.
    if (session
            .scalar("SELECT COUNT(*) FROM TABEMPRESA WHERE EMPRESA = ?",
                    {FieldValue::integer(entidade.toLongLong())})
            .toInt() == 0)
        return refused("Entidade " + options->entidade +
                       " não encontrada no cadastro de entidades (TABEMPRESA).");

    const Conferencia conferencia = conferir(session, options->referencia, entidade, generatorTable());
    // The statuses of gerar: 1 warnings only, 2 something that stops or blocks the run.
    const Outcome outcome = conferencia.impede()             ? Outcome::GeneratedWithErrors
                            : conferencia.pendencias.empty() ? Outcome::Success
                                                             : Outcome::GeneratedWithWarnings;
    // The JSON carries the numeric exit status of the chosen outcome.
    if (options->json)
        out() << QString::fromUtf8(conferencia.json(exitStatus(outcome)));
    else
        out() << conferencia.texto();
    out().flush();
    return outcome;
}

}  // namespace kumba::cli
