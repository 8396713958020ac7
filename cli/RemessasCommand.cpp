// sicapto remessas: the ledger of remittances (the packages made and those sent), and
// "remessas enviada", which marks a package sent with the court's protocol number.

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <map>
#include <optional>

#include "cli/Commands.h"
#include "generation/Referencia.h"
#include "generation/RemittanceLedger.h"

namespace kumba::cli {

namespace {

// Two forms: no arguments lists the ledger; "enviada" marks one package sent.
const QString kUsage = QStringLiteral(
    "Uso: sicapto remessas\n"
    "     sicapto remessas enviada REF -e N --protocolo NÚMERO [--data dd/mm/aaaa] [--ano AAAA]");

// Reports on err and gives Outcome::Refused so callers can return in one step.
Outcome refused(const QString& message) {
    err() << message << Qt::endl;
    return Outcome::Refused;
}

// Pads on the right to the width; a longer text is not cut, so it pushes the later columns along.
QString cell(const QString& text, int width) { return text.leftJustified(width); }

// An unreadable ledger is refused with the reader's message; its path is printed before the
// entries.
Outcome list() {
    const QString path = RemittanceLedger::filePath();
    const Expected<RemittanceLedger> ledger = RemittanceLedger::read(path);
    if (!ledger) return refused(ledger.error());
    out() << "Registro de remessas: " << QDir::toNativeSeparators(path) << "\n";
    if (ledger->entries().empty()) {
        out() << "Nenhuma remessa empacotada ainda (sicapto empacotar PASTA)." << Qt::endl;
        return Outcome::Success;
    }
    // Header widths match the cells below; the protocol column is 20 wide plus a separating space,
    // matching the header's 21.
    out() << cell("Ref", 4) << cell("Entidade", 9) << cell("Exercício", 10) << cell("CNPJ", 15)
          << cell("Empacotada em", 17) << cell("Enviada em", 11) << cell("Protocolo", 21)
          << "Pacote\n";
    for (const LedgerEntry& e : ledger->entries())
        out() << cell(e.referencia, 4) << cell(e.entidade, 9) << cell(e.exercicio, 10)
              << cell(e.cnpj, 15)
              << cell(e.empacotadaEm.toLocalTime().toString("dd/MM/yyyy HH:mm"), 17)
              << cell(e.enviada() ? e.enviadaEm.toString("dd/MM/yyyy") : QStringLiteral("-"), 11)
              << cell(e.enviada() ? e.protocolo : QStringLiteral("-"), 20) << " "
              << QDir::toNativeSeparators(e.pacote) << "\n";
    out() << ledger->entries().size() << " pacote(s)." << Qt::endl;
    return Outcome::Success;
}

Outcome markSent(const QStringList& args) {
    // Values are stored under the long name, so "-e 5" and "--entidade=5" land in the same entry
    // and a repeat overwrites.
    std::map<QString, QString> values;  // by the option's long name
    QStringList positional;
    const struct {
        const char* shortName;
        const char* longName;
    } kOptions[] = {
        {"-e", "--entidade"}, {nullptr, "--protocolo"}, {nullptr, "--data"}, {nullptr, "--ano"}};
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        bool known = false;
        for (const auto& option : kOptions) {
            const QString longName = QString::fromLatin1(option.longName);
            if (arg.startsWith(longName + "=")) {
                values[longName] = arg.mid(longName.size() + 1);
            } else if (arg == longName ||
                       (option.shortName && arg == QLatin1String(option.shortName))) {
                if (i + 1 >= args.size()) return refused("A opção " + arg + " exige um valor.");
                values[longName] = args[++i];
            } else {
                continue;
            }
            known = true;
            break;
        }
        if (known) continue;
        // A word starting with '-' that matches no option is refused; anything else is positional,
        // and exactly one positional, the reference, is required.
        if (arg.startsWith('-')) return refused("Argumento desconhecido: " + arg + "\n" + kUsage);
        positional << arg;
    }
    if (positional.size() != 1 || !values.count("--entidade") || !values.count("--protocolo"))
        return refused(kUsage);
    const QString referencia = positional[0];
    if (!isReferenceCode(referencia))
        return refused("Referência inválida: " + referencia + " (00 a 08).");
    // One to nine digits only; "0042" is accepted and reduced to "42" below.
    static const QRegularExpression entity(QStringLiteral("^[0-9]{1,9}$"));
    const QString& entidadeText = values["--entidade"];
    if (!entity.match(entidadeText).hasMatch())
        return refused("Entidade inválida: " + entidadeText + ".");
    const QString entidade = QString::number(entidadeText.toLongLong());
    QString ano;
    if (values.count("--ano")) {
        ano = values["--ano"];
        // An exercise, when given, must be exactly four digits; without --ano an empty text goes
        // to markSent.
        static const QRegularExpression year(QStringLiteral("^[0-9]{4}$"));
        if (!year.match(ano).hasMatch()) return refused("Exercício inválido: " + ano + ".");
    }
    QDate data = QDate::currentDate();
    if (values.count("--data")) {
        // The format is strict: a day or month written with a single digit gives an invalid date
        // and is refused.
        data = QDate::fromString(values["--data"], QStringLiteral("dd/MM/yyyy"));
        if (!data.isValid())
            return refused("Data inválida: " + values["--data"] + " (use dd/mm/aaaa).");
    }

    // A ledger that cannot be read is refused as it is, before its lock is taken.
    const QString path = RemittanceLedger::filePath();
    // This copy is only a check and is dropped; updateLedger reads the ledger again under its
    // lock.
    if (const Expected<RemittanceLedger> ledger = RemittanceLedger::read(path); !ledger)
        return refused(ledger.error());
    std::optional<RemittanceLedger::Marked> marked;
    QString refusal;
    // A failure from markSent is kept in refusal, which tells a refused request from a ledger that
    // could not be locked or written.
    const Result updated = updateLedger(path, [&](RemittanceLedger& ledger) {
        Expected<RemittanceLedger::Marked> m =
            ledger.markSent(referencia, entidade, ano, values["--protocolo"], data);
        if (!m) {
            refusal = m.error();
            return Result::failure(m.error());
        }
        marked = *m;
        return Result::success();
    });
    if (!updated) {
        err() << updated.error << Qt::endl;
        // What the user gave will not do (nothing changed), or the ledger could not be
        // written.
        return refusal.isEmpty() ? Outcome::Failed : Outcome::Refused;
    }
    const LedgerEntry& e = marked->entry;
    out() << "Remessa " << e.referencia << " da entidade " << e.entidade << " (exercício "
          << e.exercicio << ") marcada como enviada: protocolo " << e.protocolo << " em "
          << e.enviadaEm.toString("dd/MM/yyyy") << ".\n"
          << "Pacote: " << QDir::toNativeSeparators(e.pacote) << "\n";
    // When the package was already marked sent, the protocol and date it replaced are shown too.
    if (!marked->protocoloAnterior.isEmpty())
        out() << "Antes: protocolo " << marked->protocoloAnterior << " em "
              << marked->enviadaAnterior.toString("dd/MM/yyyy") << " (substituído).\n";
    out().flush();
    return Outcome::Success;
}

}  // namespace

// No arguments lists the ledger; "enviada" passes the remaining arguments to markSent; any other
// first word is refused.
Outcome runRemessas(const QStringList& args) {
    if (args.isEmpty()) return list();
    if (args[0] == "enviada") return markSent(args.mid(1));
    return refused("Argumento desconhecido: " + args[0] + "\n" + kUsage);
}

}  // namespace kumba::cli
