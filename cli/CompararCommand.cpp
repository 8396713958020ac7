// sicapto comparar: what changed between two run folders.

#include <QFileInfo>
#include <QJsonDocument>

#include "cli/Commands.h"
#include "generation/RunComparison.h"

namespace kumba::cli {

// Arguments may come in any order and --json anywhere. Any other word starting with '-' is
// refused, and exactly two existing folders are required.
Outcome runComparar(const QStringList& args) {
    const QString usage = QStringLiteral("Uso: sicapto comparar PASTA_A PASTA_B [--json]");
    QStringList folders;
    bool json = false;
    for (const QString& a : args) {
        if (a == "--json") {
            json = true;
        } else if (a.startsWith('-')) {
            err() << "Opção desconhecida: " << a << "\n" << usage << Qt::endl;
            return Outcome::Refused;
        } else {
            folders << a;
        }
    }
    if (folders.size() != 2) {
        err() << usage << Qt::endl;
        return Outcome::Refused;
    }
    for (const QString& folder : folders)
        if (!QFileInfo(folder).isDir()) {
            err() << "A pasta " << folder << " não existe ou não é uma pasta." << Qt::endl;
            return Outcome::Refused;
        }
    // Folder A is compared with folder B in that order.
    const RunComparison comparison = compareRunFolders(folders[0], folders[1]);
    if (json)
        out() << QString::fromUtf8(
            QJsonDocument(comparison.toJson()).toJson(QJsonDocument::Indented));
    else
        out() << comparison.toText();
    out() << Qt::flush;
    // Deviations, not Failed, when the folders differ. The report has already been written either
    // way.
    return comparison.differs() ? Outcome::Deviations : Outcome::Success;
}

}  // namespace kumba::cli
