#pragma once

// "MetaFiscalAnexoI.xml" (reference "00"): the annual fiscal targets of the budget
// guidelines law, one record, read from the targets file LDOMETAS.XML of the data folder
// (the suite's budget guidelines module writes it).

#include <QByteArray>
#include <QHash>
#include <QString>

#include "base/Result.h"

namespace kumba {

struct FileGenerator;

const FileGenerator& MetasFiscaisAnexoI();

// The targets file's name in the data folder (path code "D").
inline constexpr char kArquivoMetasFiscais[] = "LDOMETAS.XML";

// Reads a targets file: its values (`VCRRA`, as text) by key (`COD`, trimmed); the first
// row of a key is the one used. A file that cannot be read, or that lacks either field,
// fails with the reason for the user; `metas` is then empty.
Result lerMetasFiscais(const QString& caminho, QHash<QByteArray, QByteArray>& metas);

}  // namespace kumba
