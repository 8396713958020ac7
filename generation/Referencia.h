#pragma once

// The references a run is made for and what each implies: the period table, the run's
// subfolder and the file type texts.

#include <QString>
#include <QStringList>

namespace kumba {

// The reference codes, in the order of the reference list: "00" (budget), "01" to "06"
// (bimesters), "07" and "08" (the two year-end remittances).
const QStringList& referenceCodes();
// The items of the reference list: "00 - ORÇAMENTO", "01 - BIMESTRE", ..., "07ª  REMESSA".
const QStringList& referenceItems();
bool isReferenceCode(const QString& code);

// One row of the period table. For "00" the months and dates are not set (`set` false):
// the run keeps whatever an earlier run left in them.
struct Periodo {
    bool set = false;
    QString Mes1;
    QString Mes2;
    QString dtini;  // "dd/mm/yyyy"
    QString dtfim;
};

// The period of a reference in the year `ano` (four digits); February ends on the 29th
// in leap years. An unknown reference gives a period not set.
Periodo periodoDaReferencia(const QString& bim, const QString& ano);

// The run's subfolder: "BIM" + reference + year + "/" for "01" to "08", "ORC_INICIAL/"
// for "00" (the suite writes "\"; on this platform the separator is "/").
QString pastaDaReferencia(const QString& bim, const QString& ano);

// The file type text of the registry files ("Relacional", or "07ª Remessa") and of the
// period files ("03º Bimestre", "Orçamento", "08ª Remessa").
QString tipoArquivoCadastro(const QString& bim);
QString tipoArquivoPeriodo(const QString& bim);

}  // namespace kumba
