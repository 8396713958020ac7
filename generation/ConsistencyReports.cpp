/*
 * Builds the two inconsistency reports as ReportDocuments from the rows a gate's query found. Each
 * report reads its columns by name, so a missing column prints as empty (or as zero for VALOR)
 * instead of failing. Both open with the same heading lines before their body.
 */
#include "generation/ConsistencyReports.h"

#include <QLocale>

namespace kumba {

namespace {

const QString kHeader = QStringLiteral("ERRO DE INCONSISTÊNCIA");

// Looks the column up by name on every call; a name the record set lacks gives an empty string,
// and any value found is trimmed.
QString field(const RecordSet& records, const RecordSet::Row& row, const char* name) {
    const int index = records.fieldIndex(QString::fromLatin1(name));
    return index < 0 ? QString() : row[static_cast<std::size_t>(index)].toString().trimmed();
}

// "#,0.00;-#,0.00" in the Brazilian form.
QString amount(const RecordSet& records, const RecordSet::Row& row) {
    // A record set without VALOR prints 0,00; otherwise, for example, 1234.5 becomes "1.234,50"
    // and -7 becomes "-7,00".
    const int index = records.fieldIndex("VALOR");
    const double value = index < 0 ? 0.0 : row[static_cast<std::size_t>(index)].toDouble();
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', 2);
}

// Red spans set both flags, bold ones only the first, plain ones neither.
ReportSpan red(const QString& text) { return {text, true, true}; }
ReportSpan plain(const QString& text) { return {text, false, false}; }
ReportSpan bold(const QString& text) { return {text, true, false}; }

}  // namespace

ReportDocument resourceLinkReport(const RecordSet& records) {
    ReportDocument report(QStringLiteral("PROBLEMAS NO RELACIONAMENTO DE VINCULOS"));
    report.line(kHeader, true)
        .line(QStringLiteral("PROBLEMAS NO RELACIONAMENTO DE VINCULOS"), true)
        .blank();
    // One block per commitment, closed by a rule; an empty record set leaves only the heading
    // lines.
    for (const RecordSet::Row& row : records.rows()) {
        report.line({bold("EMPENHO: "), plain(field(records, row, "NEMPG")), bold("   VALOR: "),
                     plain(amount(records, row)), bold("   FICHA: "),
                     plain(field(records, row, "FICHA"))});
        report.line({red(QStringLiteral("DIFERÊNÇA:"))});
        // The red tails of this line and the next read together as one warning, split across the
        // two links being compared.
        report.line(
            {bold("VINCULO DO EMPENHO: "),
             plain(field(records, row, "GRUPO_EMP") + " " + field(records, row, "CODIGO_EMP")),
             bold(" RELACIONADO COM O VINCULO DO TCE: "),
             plain(field(records, row, "VIN_TCE_EMPENHO")),
             red(QStringLiteral("   Esses Códigos devem "))},
            1);
        report.line(
            {bold("VINCULO DA FICHA: "),
             plain(field(records, row, "GRUPO_FICHA") + " " + field(records, row, "CODIGO_FICHA")),
             bold(" RELACIONADO COM O VINCULO DO TCE: "),
             plain(field(records, row, "VINCULO_FICHA")), red(QStringLiteral("   ser iguais"))},
            1);
        report.line(
            QStringLiteral(
                "Os codigos relacionados com os vinculos do TCE devem ser os mesmo no vinculo "
                "do EMPENHO e no vinculo da FICHA"),
            false, 1);
        report.rule();
    }
    return report;
}

ReportDocument revenueBreakdownReport(const RecordSet& records) {
    ReportDocument report(QStringLiteral("PROBLEMAS NOS DESDOBRAMENTOS DAS CONTA DE RECEITA"));
    report.line(kHeader, true)
        .line(QStringLiteral("PROBLEMAS NOS DESDOBRAMENTOS DAS CONTA DE RECEITA"), true)
        .blank();
    std::vector<std::vector<ReportSpan>> rows;
    // One table row per account, the code in red, in the same order as the three headings passed
    // to table below.
    for (const RecordSet::Row& row : records.rows())
        rows.push_back({red(field(records, row, "CODRE")), plain(field(records, row, "NOMRE")),
                        plain(field(records, row, "NIVEL"))});
    report.table({QStringLiteral("RECEITA"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("NIVEL")},
                 std::move(rows));
    report.blank()
        .line(QStringLiteral(
            "Corrija os desdobramentos acima listados de maneira que não utilizem o nivel 11"))
        .line(QStringLiteral(
            "ou seja tire o desdobro do ultimo nivel, de preferencia não deixe niveis subsequentes "
            "com ZEROS"));
    return report;
}

}  // namespace kumba
