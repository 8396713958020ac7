#pragma once

// The first two files of every run: "Orgao.xml", one record per organ (an entity of
// TABEMPRESA), and "UnidadeOrcamentaria.xml", one record per budget unit that the
// budget (reference "00") or the year's expense lines use.

#include <QByteArray>
#include <QString>

#include "generation/FaltaDeCodigo.h"

namespace kumba {

struct FileGenerator;

const FileGenerator& Orgao();
const FileGenerator& Unidade();

// The statements, as the generators run them (Windows-1252 text).
QByteArray sqlOrgao();
QByteArray sqlUnidade(const QString& bim, const QString& ano);

class GeneralQuery;
// A unit without its identifier (TABUNIDADE.CODAUDESP), on the current row of
// sqlUnidade: what Unidade logs for it.
void faltasDaUnidade(const GeneralQuery& q, const RelataFalta& relata);

}  // namespace kumba
