/*
 * Builds the fixed-asset movement file. sqlBemAtivoImobilizado selects the acquisition,
 * revaluation and disposal movements dated within the run's period. It joins each one to its
 * asset, sector, department and entity, and to the commitment of the asset's first link. preenche
 * turns each row into one record, logging a blocking entry when the department lacks its organ or
 * unit but still writing the record. BemAtivoImobilizado builds the generator pairing the two
 * once, on its first call.
 */
#include "files/treasury/BemAtivoImobilizado.h"

#include "generation/FileGenerator.h"
#include "generation/GeneratorSupport.h"
#include "generation/SicapFile.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// The integer a column holds, written with at least `digitos` digits. Nothing reads as 0.
QByteArray comZeros(const QByteArray& texto, int digitos) {
    // rightJustified does not truncate, so a value wider than `digitos` is kept whole. Example:
    // "3" with 2 digits gives "03", and "45" with 7 gives "0000045".
    return QByteArray::number(FieldValue::text(texto).toInt()).rightJustified(digitos, '0');
}

// Reads the aliases of sqlBemAtivoImobilizado by name, so a column renamed there must be renamed
// here too.
void preenche(const GeneralQuery& q, SicapRecord& r, SicapFile& file) {
    const QString unidadeDoBem = fromWindows1252(q.text("CODIGO_DES"));
    const QString corrigir = QStringLiteral("CORRIJA NO MÓDULO PATRIMONIO, TABELAS, UNIDADES");
    const QByteArray orgao = q.text("CODORGAO");
    const QByteArray unidade = q.text("CODUNDORCAMENTARIA");
    // Both checks only log. The field is still set to the blank value below, and the message names
    // the department by CODIGO_DES so the user can find it.
    if (orgao.trimmed().isEmpty())
        file.LOG(Severity::Impeditivo,
                 QStringLiteral("CAMPO PODER DA UNIDADE DO PATRIMONIO NÃO INFORMADO (UNIDADE: ") +
                     unidadeDoBem + ")",
                 corrigir);
    if (unidade.trimmed().isEmpty())
        file.LOG(Severity::Impeditivo,
                 QStringLiteral(
                     "CAMPO ORGÃO/UNIDADE DA UNIDADE DO PATRIMONIO NÃO INFORMADO (UNIDADE: ") +
                     unidadeDoBem + ")",
                 corrigir);

    r.set("idOrgao", orgao);
    r.set("idUnidadeOrcamentaria", unidade);
    // The same asset number fills both numeroRegistroBem and numeroTombamento.
    const QByteArray numero = q.text("NUMERO");
    r.set("numeroRegistroBem", numero);
    r.set("descricao", q.text("DISCR_PAT"));
    // The commitment that bought the asset, when it is one of the fiscal year's: year,
    // month (2) and number (7); otherwise thirteen zeros.
    const QByteArray ano = q.text("ANOEMPENHO");
    // An asset with no link gets an empty year from the LEFT JOIN and takes the zeros branch.
    // Example for the run's year Y, month "3" and number "45": Y + "03" + "0000045".
    if (!ano.isEmpty() && ano == toWindows1252(file.context().Ano))
        r.set("numeroEmpenho",
              ano + comZeros(q.text("MESEMPENHO"), 2) + comZeros(q.text("NUMEMPENHO"), 7));
    else
        r.set("numeroEmpenho", "0000000000000");
    r.set("data", q.text("DATA_MOV"));
    r.set("valor", q.text("VALOR_MOV"));
    r.set("setor", q.text("NOSET_SET"));
    r.set("numeroTombamento", numero);
    r.set("contaContabil", q.text("CODIGO_CPL_MOV"));
    r.set("estadoBem", q.text("ESTADOBEM"));
    // TIPOMOV is one of '01', '02', '06' or '11', from the statement's CASE. The WHERE keeps only
    // A, B and R, each of which the CASE maps.
    r.set("alteracaoBemAtivoImobilizado", q.text("TIPOMOV"));
    r.set("percentual", q.text("PERCENTUAL_MOV"));  // the layout writes a zero as "0"
}

}  // namespace

// In the CASE, the R-with-depreciation branch must come before plain R, or every R would give
// '06'. ORDER BY 11, 6, 18 are select positions (DATA_MOV, NUMERO, TIPOMOV), so adding or moving a
// column shifts them.
QByteArray sqlBemAtivoImobilizado(const RunContext& run) {
    const QString sql =
        "SELECT D.EMPRESA_DES AS EMPRESA, D.EMPRESA_DES AS CODORGAO, T.CGC AS CODUNDGESTORA,"
        " D.CODIGO_DES, D.ORGAO_DES||D.UNIDADE_DES AS CODUNDORCAMENTARIA,"
        " P.CODIGO_GRU_PAT||P.CHAPA_PAT AS NUMERO, P.DISCR_PAT, R.NEMPG AS NUMEMPENHO,"
        " EXTRACT(MONTH FROM R.DATAE) AS MESEMPENHO, EXTRACT(YEAR FROM R.DATAE) AS ANOEMPENHO,"
        " M.DATA_MOV, M.CODIGO_SET_MOV, S.NOSET_SET, M.CODIGO_CPL_MOV, M.VALOR_MOV,"
        " M.PERCENTUAL_MOV, '02' AS ESTADOBEM,"
        " CASE WHEN M.TIPO_MOV = 'A' THEN '01'"
        " WHEN M.TIPO_MOV = 'R' AND M.DEPRECIACAO_MOV = 'S' THEN '02'"
        " WHEN M.TIPO_MOV = 'R' THEN '06'"
        " WHEN M.TIPO_MOV = 'B' THEN '11' END AS TIPOMOV"
        " FROM PT_MOVBEM M INNER JOIN PT_CADPAT P ON P.CODIGO_PAT = M.CODIGO_PAT_MOV"
        " INNER JOIN PT_CADPATS S ON S.CODIGO_SET = M.CODIGO_SET_MOV"
        " INNER JOIN PT_CADPATD D ON D.CODIGO_DES = S.CODIGO_DES_SET"
        " INNER JOIN TABEMPRESA T ON T.EMPRESA = D.EMPRESA_DES"
        // The commitment of the asset's first link (the lowest CODIGO_PTE).
        " LEFT JOIN DESPES R ON R.PKEMP = (SELECT E.PKEMP_PTE FROM PT_CADPAT_EMPEN E"
        " WHERE E.CODIGO_PTE = (SELECT MIN(X.CODIGO_PTE) FROM PT_CADPAT_EMPEN X"
        " WHERE X.CODIGO_PAT_PTE = P.CODIGO_PAT))"
        " WHERE M.TIPO_MOV IN ('A', 'B', 'R') AND M.DATA_MOV BETWEEN " +
        dataSql(run.dtini) + " AND " + dataSql(run.dtfim) +
        // A steady order: by date, asset and kind of movement.
        " ORDER BY 11, 6, 18";
    return toWindows1252(sql);
}

// A function-local static, built on the first call and returned by reference. The lambda rebuilds
// the statement from each run's context, so the period follows the run.
const FileGenerator& BemAtivoImobilizado() {
    static const FileGenerator generator{
        "BemAtivoImobilizado",
        QStringLiteral("BemAtivoImobilizado.xml"),
        {},
        [](const RunContext& run) { return sqlBemAtivoImobilizado(run); },
        EntityFilter::Run,
        preenche};
    return generator;
}

}  // namespace kumba
