// sicapto verificar: a run folder checked again against its manifest and the layouts.

#include <QFileInfo>

#include "cli/Commands.h"
#include "generation/FileAssurance.h"

namespace kumba::cli {

// Expects exactly one argument, the run folder. It prints each verification line and then a
// verdict. The exit status is 0 when the folder holds, 1 (Deviations) when it does not, and 3 when
// refused.
Outcome runVerificar(const QStringList& args) {
    // A single argument starting with '-', such as "--json", is refused with the usage line
    // instead of being taken as a folder name.
    if (args.size() != 1 || args[0].startsWith('-')) {
        err() << "Uso: sicapto verificar PASTA   (a pasta de uma geração, p. ex. saida/BIM012026)"
              << Qt::endl;
        return Outcome::Refused;
    }
    const QString folder = args[0];
    // A missing path and a path to a regular file are both refused, before any verification runs.
    if (!QFileInfo(folder).isDir()) {
        err() << "A pasta " << folder << " não existe ou não é uma pasta." << Qt::endl;
        return Outcome::Refused;
    }
    const FolderVerification verification = verifyRunFolder(folder);
    for (const QString& line : verification.lines) out() << line << "\n";
    out() << (verification.holds
                  ? QStringLiteral("Tudo confere: os arquivos são os do manifesto e seguem os "
                                   "layouts do tribunal.")
                  : QStringLiteral("A pasta NÃO confere com o manifesto ou com os layouts."))
          << Qt::endl;
    return verification.holds ? Outcome::Success : Outcome::Deviations;
}

}  // namespace kumba::cli
