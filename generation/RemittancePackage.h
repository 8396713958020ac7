#pragma once

// The package of a run: one zip with the run folder and its manifest, to send to the court,
// named by the entity's CNPJ, the reference and the year ("01234567000195_01_2026.zip")
// and written beside the run folder, as the manifest is. Only a folder that still holds
// (the check of `sicapto verificar`) is packaged, and a run that logged "Impeditivo" entries
// only when the user insists. The same folder always gives the same bytes: the entries in
// a fixed order (the court's files by name, then the manifest), each with the run's time
// from the manifest and the same attributes. The zip is written under a temporary name,
// read back and checked against the manifest, and named only then.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "base/Result.h"

namespace kumba {

struct RemittancePackage {
    QString zipPath;    // absolute
    QString runFolder;  // absolute, without a final separator
    QString referencia;
    QString entidade;
    QString exercicio;
    QString cnpj;
    QByteArray manifestSha256;  // lower-case hex, of the manifest's bytes in the zip
    QByteArray zipSha256;       // lower-case hex
    qint64 zipBytes = 0;
    qint64 impeditivos = 0;  // "Impeditivo" entries of the run's log (packaged when forced)
    qint64 indicativos = 0;
    QStringList entries;  // the names inside the zip, in their order
};

struct PackageRefusal {
    enum class Kind {
        NoFolder,     // not a folder
        NotVerified,  // the folder no longer holds against its manifest or the layouts
        Impeditivo,   // the run logged "Impeditivo" entries and packaging was not forced
        Unusable,     // the manifest lacks what names the package (year, reference, CNPJ)
        Failed,       // the zip could not be written, or did not read back as the manifest says
    };
    Kind kind = Kind::Failed;
    QString message;    // in Portuguese, says what to do next
    QStringList lines;  // NotVerified: what the check found, one line per file and problem
    qint64 impeditivos = 0;
};

// Packages `runFolder` (a run folder with its manifest beside it); `force` packages a run
// whose log holds "Impeditivo" entries.
Expected<RemittancePackage, PackageRefusal> packageRunFolder(const QString& runFolder, bool force);

// The name of a run's package: "<CNPJ>_<reference>_<year>.zip".
QString packageFileName(const QString& cnpj, const QString& referencia, const QString& exercicio);

}  // namespace kumba
