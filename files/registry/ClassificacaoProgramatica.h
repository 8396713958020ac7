#pragma once

// The programmatic classification of the expense: "Funcao.xml", "SubFuncao.xml",
// "Programa.xml" and "ProjetoAtividade.xml", each with the codes the budget (reference
// "00") or the year's expense lines use, named from the suite's code tables.

#include <QByteArray>
#include <QString>

namespace kumba {

struct FileGenerator;

const FileGenerator& Funcao();
const FileGenerator& SubFuncao();
const FileGenerator& Programa();
const FileGenerator& ProjAtiv();

// The statements, as the generators run them (Windows-1252 text). entidade is the
// chosen entity's number, pasted into the bimester statements of the first three.
QByteArray sqlFuncao(const QString& bim, const QString& ano, const QString& entidade);
QByteArray sqlSubFuncao(const QString& bim, const QString& ano, const QString& entidade);
QByteArray sqlPrograma(const QString& bim, const QString& ano, const QString& entidade);
QByteArray sqlProjAtiv(const QString& bim, const QString& ano);

}  // namespace kumba
