// sicapto empacotar: the package of a run folder, to send to the court, recorded in the
// ledger of remittances.

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "cli/Commands.h"
#include "generation/RemittanceLedger.h"
#include "generation/RemittancePackage.h"

namespace kumba::cli {

// Any word starting with '-' other than --forcar is refused, and exactly one folder is required.
Outcome runEmpacotar(const QStringList& args) {
    const QString usage = QStringLiteral(
        "Uso: sicapto empacotar PASTA [--forcar]   (a pasta de uma geração, p. ex. "
        "saida/BIM012026)");
    QStringList folders;
    bool force = false;
    for (const QString& a : args) {
        if (a == "--forcar") {
            force = true;
        } else if (a.startsWith('-')) {
            err() << "Opção desconhecida: " << a << "\n" << usage << Qt::endl;
            return Outcome::Refused;
        } else {
            folders << a;
        }
    }
    if (folders.size() != 1) {
        err() << usage << Qt::endl;
        return Outcome::Refused;
    }
    // A ledger that cannot take the package refuses before anything is written.
    const QString ledgerPath = RemittanceLedger::filePath();
    // The ledger read here is discarded; only its success matters, so a damaged ledger refuses
    // before packaging.
    if (const Expected<RemittanceLedger> ledger = RemittanceLedger::read(ledgerPath); !ledger) {
        err() << ledger.error() << Qt::endl;
        return Outcome::Refused;
    }

    // Refusals print their detail lines to standard output and the message to standard error.
    // NotVerified maps to Deviations, Impeditivo to GeneratedWithErrors and Failed to Failed; any
    // other kind is Refused.
    const Expected<RemittancePackage, PackageRefusal> made = packageRunFolder(folders[0], force);
    if (!made) {
        const PackageRefusal& refusal = made.error();
        for (const QString& line : refusal.lines) out() << line << "\n";
        out().flush();
        err() << refusal.message << Qt::endl;
        switch (refusal.kind) {
            case PackageRefusal::Kind::NotVerified:
                return Outcome::Deviations;
            case PackageRefusal::Kind::Impeditivo:
                return Outcome::GeneratedWithErrors;
            case PackageRefusal::Kind::Failed:
                return Outcome::Failed;
            default:
                return Outcome::Refused;
        }
    }
    const RemittancePackage& package = *made;
    // The file count is entries.size() - 1 because one entry is the manifest.
    out() << "Pacote: " << QDir::toNativeSeparators(package.zipPath) << "\n"
          << "  referência " << package.referencia << ", entidade " << package.entidade
          << ", exercício " << package.exercicio << ", CNPJ " << package.cnpj << "\n"
          << "  " << package.entries.size() - 1 << " arquivo(s) e o manifesto, " << package.zipBytes
          << " bytes, SHA-256 " << package.zipSha256 << "\n"
          << "  manifesto: SHA-256 " << package.manifestSha256 << Qt::endl;
    // Only a warning: the outcome stays Success when packaging went ahead with blocking entries.
    if (package.impeditivos > 0)
        err() << "Atenção: empacotado com " << package.impeditivos
              << " erro(s) impeditivo(s) no log da geração (--forcar)." << Qt::endl;

    bool added = false;
    // The update itself always succeeds; record() returning false means the same package was
    // already in the ledger.
    const Result recorded = updateLedger(ledgerPath, [&](RemittanceLedger& ledger) {
        added = ledger.record(LedgerEntry::fromPackage(package, QDateTime::currentDateTimeUtc()));
        return Result::success();
    });
    // The zip stays on disk but the ledger lacks it, so the outcome is Failed rather than Success.
    if (!recorded) {
        err() << "O pacote foi gravado, mas não entrou no registro de remessas: " << recorded.error
              << Qt::endl;
        return Outcome::Failed;
    }
    if (added)
        out() << "Registrado em " << QDir::toNativeSeparators(ledgerPath)
              << " (veja sicapto remessas; depois do envio: sicapto remessas enviada "
              << package.referencia << " -e " << package.entidade << " --protocolo NÚMERO)."
              << Qt::endl;
    else
        out() << "O mesmo pacote já estava no registro de remessas "
              << QDir::toNativeSeparators(ledgerPath) << " (veja sicapto remessas)." << Qt::endl;
    // Success both for a new entry and for a package already recorded.
    return Outcome::Success;
}

}  // namespace kumba::cli
