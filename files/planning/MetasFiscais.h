#pragma once

// "MetaFiscalAnexoI.xml" (reference "00"): the annual fiscal targets of the budget
// guidelines law, one record, read from the targets file LDOMETAS.XML of the data folder
// (the suite's budget guidelines module writes it).

#include <QString>

namespace kumba {

struct FileGenerator;

const FileGenerator& MetasFiscaisAnexoI();

// The targets file's name in the data folder (path code "D").
inline constexpr char kArquivoMetasFiscais[] = "LDOMETAS.XML";

}  // namespace kumba
