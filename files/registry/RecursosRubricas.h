#pragma once

// The court's catalogue of resource links of the year ("RecursoVinculado.xml") and the
// expense items with their level ("RubricaDespesa.xml"), for every reference.

#include <QByteArray>
#include <QString>

namespace kumba {

struct FileGenerator;

const FileGenerator& RecursoVinculado();
const FileGenerator& RubricaDespesa();

// The statements (Windows-1252 text) for the fiscal year `ano` and the chosen entity.
QByteArray sqlRecursoVinculado(const QString& ano, const QString& entidade);
QByteArray sqlRubricaDespesa(const QString& entidade);

// The level of a masked expense item code (9.9.99.99.99.99.99.99.99): the number of its
// last group that is not zero, "01" to "09"; empty when every group is zero.
QString NIVEL_RUBRICA(const QString& code);

}  // namespace kumba
