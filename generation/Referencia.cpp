/*
 * Tables of the reference codes and what each implies for a run. The period function scans a fixed
 * table by code and derives both months and the first and last dates from one starting month. The
 * folder and file type texts are built from the code directly. A code outside the table gets a
 * period not set.
 */
#include "generation/Referencia.h"

#include <QDate>

#include "sicap/Funcoes.h"

namespace kumba {

const QStringList& referenceCodes() {
    static const QStringList codes{"00", "01", "02", "03", "04", "05", "06", "07", "08"};
    return codes;
}

const QStringList& referenceItems() {
    static const QStringList items{
        QStringLiteral("00 - ORÇAMENTO"), QStringLiteral("01 - BIMESTRE"),
        QStringLiteral("02 - BIMESTRE"),  QStringLiteral("03 - BIMESTRE"),
        QStringLiteral("04 - BIMESTRE"),  QStringLiteral("05 - BIMESTRE"),
        QStringLiteral("06 - BIMESTRE"),  QStringLiteral("07ª  REMESSA"),
        QStringLiteral("08ª  REMESSA")};
    return items;
}

bool isReferenceCode(const QString& code) { return referenceCodes().contains(code); }

Periodo periodoDaReferencia(const QString& bim, const QString& ano) {
    struct Row {
        const char* bim;
        int firstMonth;  // of the bimester; 0 for the whole year; -1: no period
    };
    static constexpr Row kRows[] = {
        {"00", -1}, {"01", 1},  {"02", 3}, {"03", 5}, {"04", 7},
        {"05", 9},  {"06", 11}, {"07", 0}, {"08", 0},
    };
    for (const Row& row : kRows) {
        if (bim != QLatin1String(row.bim)) continue;
        Periodo p;
        if (row.firstMonth < 0) return p;
        p.set = true;
        // Year-end remittances use the table's 0 for the whole year: months 11 and 12, dates from
        // 1 January. For example, "07" gives Mes1 "11", Mes2 "12", dtini "01/01/" + ano and dtfim
        // "31/12/" + ano.
        const int first = row.firstMonth == 0 ? 11 : row.firstMonth;
        p.Mes1 = QString::number(first).rightJustified(2, '0');
        p.Mes2 = QString::number(first + 1).rightJustified(2, '0');
        const int startMonth = row.firstMonth == 0 ? 1 : first;
        const int endMonth = first + 1;
        static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // endMonth runs from 2 to 12 here, so the index stays inside kDays. "01" ends in February:
        // 28 days, or 29 when isLeapYear holds for the year.
        int lastDay = kDays[endMonth - 1];
        if (endMonth == 2 && isLeapYear(ano.toInt())) lastDay = 29;
        p.dtini = "01/" + QString::number(startMonth).rightJustified(2, '0') + "/" + ano;
        p.dtfim = QString::number(lastDay) + "/" + p.Mes2 + "/" + ano;
        return p;
    }
    return {};
}

QString pastaDaReferencia(const QString& bim, const QString& ano) {
    if (bim == "00") return QStringLiteral("ORC_INICIAL/");
    return "BIM" + bim + ano + "/";
}

QString tipoArquivoCadastro(const QString& bim) {
    if (bim == "07" || bim == "08") return bim + QStringLiteral("ª Remessa");
    return QStringLiteral("Relacional");
}

QString tipoArquivoPeriodo(const QString& bim) {
    if (bim == "00") return QStringLiteral("Orçamento");
    if (bim == "07" || bim == "08") return bim + QStringLiteral("ª Remessa");
    return bim + QStringLiteral("º Bimestre");
}

}  // namespace kumba
