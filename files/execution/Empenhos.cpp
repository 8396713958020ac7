#include "files/execution/Empenhos.h"

#include <array>
#include <stdexcept>

#include "generation/FileGenerator.h"
#include "generation/GeneratorSupport.h"
#include "generation/SicapFile.h"
#include "sicap/FieldFormatter.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// The commitment's description, its first 255 characters. The database keeps every blob
// that SUBSTRING makes of a blob until the transaction ends (a few hundred bytes a row,
// held for the rest of the run): a text that fits a VARCHAR is cast whole and cut there
// instead, and only a longer one is cut as a blob.
QString historico() {
    return "CASE WHEN OCTET_LENGTH(A.PRODU) <= 8191"
           " THEN CAST(SUBSTRING(CAST(A.PRODU AS VARCHAR(8191)) FROM 1 FOR 255) AS VARCHAR(255))"
           " ELSE CAST(SUBSTRING(A.PRODU FROM 1 FOR 255) AS VARCHAR(255)) END";
}

// The columns of both selects; `valor`, `rubrica` and `tipo` are what differs.
QString colunas(const QString& valor, const QString& rubrica, const QString& tipo) {
    // A reinforcement or an annulment is reported under its parent commitment's number
    // and date; when the parent is missing, under its own.
    const QString filho = "(A.REFORCO = 'S' OR A.VADEM < 0)";
    const QString naoRegistro = "(COALESCE(G.REGISTROPRECO, '') IN ('N', ''))";
    return "SELECT B.EMPRESA, C.CGC AS CODUNDGESTORA, (SELECT CADCLI.MEXER FROM CADCLI) AS "
           "EXERCICIO, "
           "CASE WHEN " +
           filho +
           " THEN COALESCE(D.NEMPG, A.NEMPG) ELSE A.NEMPG END AS NUMEROEMPENHO, CASE WHEN " +
           filho +
           " THEN COALESCE(EXTRACT(YEAR FROM D.DATAE), EXTRACT(YEAR FROM A.DATAE))"
           " ELSE EXTRACT(YEAR FROM A.DATAE) END AS ANOEMPENHO, CASE WHEN " +
           filho +
           " THEN COALESCE(EXTRACT(MONTH FROM D.DATAE), EXTRACT(MONTH FROM A.DATAE))"
           " ELSE EXTRACT(MONTH FROM A.DATAE) END AS MESEMPENHO, "
           "CAST(A.DATAE AS DATE) AS DATA, " +
           valor +
           " AS VALOR, CASE WHEN A.VADEM < 0 THEN '-' ELSE '+' END AS SINAL, B.EMPRESA AS "
           "CODORGAO, "
           "COALESCE(SUBSTRING(A.CODLO_ANT FROM 3 FOR 4), B.ORGAO||B.UNIDADE) AS "
           "CODUNDORCAMENTARIA, "
           "COALESCE(SUBSTRING(A.CFPRO_ANT FROM 1 FOR 2), B.FUNCAO) AS CODFUNCAO, "
           "COALESCE(SUBSTRING(A.CFPRO_ANT FROM 4 FOR 3), B.SUBFUNCAO) AS CODSUBFUNCAO, "
           "COALESCE(SUBSTRING(A.CFPRO_ANT FROM 8 FOR 4), B.PROGRAMA) AS CODPROGRAMA, "
           "COALESCE(SUBSTRING(A.CFPRO_ANT FROM 13 FOR 4), B.PROJATIV) AS CODPROJATIVIDADE, "
           "REPLACE(" +
           rubrica +
           ", '.', '') AS CODRUBRICA, COALESCE(E.VINCULO_TCE, '001000000') AS CODRECVINCULADO, "
           "F.INSMF AS CODCREDOR, F.CODTIP, " +
           historico() +
           " AS HISTORICO, "
           "CASE WHEN A.LICIT IS NULL OR A.LICIT = '' THEN '01'"
           " WHEN A.LICIT LIKE '%DISPENSA%' THEN '01'"
           " WHEN A.LICIT LIKE '%INEX%' THEN '02'"
           " WHEN A.LICIT LIKE '%CONVITE%' AND " +
           naoRegistro + " THEN '03' WHEN A.LICIT LIKE '%TOMADA%' AND " + naoRegistro +
           " THEN '04' WHEN A.LICIT LIKE '%CONCORR%' AND " + naoRegistro +
           " THEN '05' WHEN A.LICIT LIKE '%PREGÃO PRESENCIAL%' AND " + naoRegistro +
           " THEN '07' WHEN A.LICIT LIKE '%PREGÃO ELETRÔNICO%' AND " + naoRegistro +
           " THEN '08' WHEN A.LICIT LIKE '%PREGÃO PRESENCIAL%' AND G.REGISTROPRECO = 'S' THEN '09'"
           " WHEN A.LICIT LIKE '%PREGÃO ELETRÔNICO%' AND G.REGISTROPRECO = 'S' THEN '10'"
           " WHEN G.REGISTROPRECO = 'S' THEN '06' ELSE '99' END AS MODALLICITA, "
           "'000' AS CARACPECULIAR, A.NEMPG AS NUMPROCESSO, "
           "SUBSTRING(A.CONTRATO FROM 1 FOR 4)||H.ANO AS NUMCONTRATO, H.DTASSI AS DATACONTRATO, "
           "I.NUMCONV AS NUMCONVENIO, J.NUMERO AS NUMOBRA, " +
           tipo + " AS TIPO ";
}

// Commitment type: global 1, estimate 2, ordinary 3; first matching line wins.
const char* const kTipoEmpenho =
    "CASE WHEN B.BALCO LIKE '3211%' AND A.TPEM_RESTO = 'GL' THEN '1'"
    " WHEN A.VADEM > 0 AND A.TPEM = 'GL' THEN '1'"
    " WHEN A.VADEM < 0 AND D.TPEM = 'GL' THEN '1'"
    " WHEN B.BALCO LIKE '3211%' AND A.TPEM_RESTO = 'ES' THEN '2'"
    " WHEN A.VADEM > 0 AND A.TPEM = 'ES' THEN '2'"
    " WHEN A.VADEM < 0 AND D.TPEM = 'ES' THEN '2'"
    " WHEN B.BALCO LIKE '3211%' AND A.TPEM_RESTO = 'OR' THEN '3'"
    " WHEN A.VADEM > 0 AND A.TPEM = 'OR' THEN '3'"
    " WHEN A.VADEM < 0 AND D.TPEM = 'OR' THEN '3'"
    " WHEN A.VADEM > 0 AND A.TPEM = 'AD' THEN '3'"
    " WHEN A.VADEM < 0 AND A.TPEM = 'DA' THEN '3'"
    " ELSE '' END";

const char* const kJuncoes =
    "FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA"
    " INNER JOIN TABEMPRESA C ON C.EMPRESA = B.EMPRESA"
    " LEFT JOIN DESPES D ON D.PKEMP = A.PKEMPA"
    " LEFT JOIN VINCODIGO E ON E.VINGRUPO = A.VINGRUPO AND E.VINCODIGO = A.VINCODIGO"
    " INNER JOIN DESFOR F ON F.CODIF = A.CODIF"
    " LEFT JOIN CADLIC G ON G.NUMLIC = A.NUMLIC"
    " LEFT JOIN CONTRATOS H ON H.CODIGO = A.CONTRATO"
    " LEFT JOIN CADCONV I ON I.CONVENIO = A.CONVENIO"
    " LEFT JOIN CADOBRA J ON J.SEQUENCIAL = A.CODOBRA";

// Movements marked 'RD', and those whose parent is, are never reported.
const char* const kSemRD =
    " WHERE (A.TPEM NOT IN ('RD'))"
    " AND (NOT EXISTS (SELECT Z.PKEMP FROM DESPES Z WHERE Z.PKEMP = A.PKEMPA AND Z.TPEM = 'RD'))";

// The integer a column holds, written with at least `digitos` digits (the suite's
// picture "00", "0000000"...). Nothing reads as 0.
QByteArray comZeros(QByteArrayView texto, int digitos) {
    const qint64 n = FieldValue::text(texto.toByteArray()).toInt();
    QByteArray s = QByteArray::number(n < 0 ? -n : n).rightJustified(digitos, '0');
    if (n < 0) s.prepend('-');
    return s;
}

}  // namespace

QByteArray sqlEmpenhos(const QString& mes1, const QString& mes2, const QString& dtini,
                       const QString& dtfim) {
    // The carried-over movements of the period only: the first bimester reports every
    // movement up to its end (the commitments as they were carried over, and what
    // happened to them since), the other references the annulments of their own dates.
    const QString periodoRestos =
        mes1 == "01" ? " AND A.VADEM <> 0 AND CAST(A.DATAE AS DATE) <= " + dataSql(dtfim)
                     : " AND A.VADEM < 0 AND CAST(A.DATAE AS DATE) BETWEEN " + dataSql(dtini) +
                           " AND " + dataSql(dtfim);
    const QString sql =
        colunas("ABS(A.VADEM)", "A.CATEC", kTipoEmpenho) + kJuncoes + kSemRD +
        " AND B.EXTRA = 'N' AND A.VADEM <> 0 AND EXTRACT(MONTH FROM A.DATAE) IN (" + mesSql(mes1) +
        ", " + mesSql(mes2) +
        ") AND EXTRACT(YEAR FROM A.DATAE) = (SELECT CADCLI.MEXER FROM CADCLI)"
        " UNION ALL " +
        colunas("SUM(ABS(A.VADEM))", "A.CATEC_ANT", "'2'") + kJuncoes + kSemRD +
        " AND B.EXTRA = 'S' AND A.ANO_RESTO IS NOT NULL"
        " AND EXTRACT(YEAR FROM A.DATAE) <= (SELECT CADCLI.MEXER FROM CADCLI)" +
        periodoRestos +
        " GROUP BY 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, "
        "24, 25,"
        " 26, 27, 28";
    return toWindows1252(sql);
}

namespace {

void empenhos(SicapFile& file) {
    const RunContext& run = file.context();
    // Rows of other entities are never seen, whatever the reference.
    GeneralQuery& q = file.SQL(sqlEmpenhos(run.Mes1, run.Mes2, run.dtini, run.dtfim), true);

    // Columns and fields by name, resolved once: the loop below runs for every
    // commitment of the year.
    const SicapLayout& layout = file.layout();
    auto par = [&](const char* campo, const char* coluna) {
        return campoColuna(layout, q, campo, coluna);
    };
    // Fields copied from their column as they are (the layout shapes them).
    const std::array<CampoColuna, 14> diretos{
        par("idUnidadeGestora", "CODUNDGESTORA"),
        par("idOrgao", "CODORGAO"),
        par("idUnidadeOrcamentaria", "CODUNDORCAMENTARIA"),
        par("idFuncao", "CODFUNCAO"),
        par("idSubFuncao", "CODSUBFUNCAO"),
        par("idPrograma", "CODPROGRAMA"),
        par("idProjetoAtividade", "CODPROJATIVIDADE"),
        par("idRecursoVinculado", "CODRECVINCULADO"),
        par("data", "DATA"),
        par("valor", "VALOR"),
        par("sinal", "SINAL"),
        par("historico", "HISTORICO"),
        par("modalidadeLicitacao", "MODALLICITA"),
        par("caracteristicaPeculiar", "CARACPECULIAR"),
    };
    // Fields left out (empty) when their column is.
    const std::array<CampoColuna, 3> seHouver{par("numeroContrato", "NUMCONTRATO"),
                                              par("numeroConvenio", "NUMCONVENIO"),
                                              par("numeroObra", "NUMOBRA")};
    const CampoColuna rubrica = par("idRubricaDespesa", "CODRUBRICA");
    const CampoColuna credor = par("idCredor", "CODCREDOR");
    const int cCodTip = q.column("CODTIP");
    const int fNumero = layout.requireField("numeroEmpenho");
    const int cAno = q.column("ANOEMPENHO");
    const int cMes = q.column("MESEMPENHO");
    const int cNumero = q.column("NUMEROEMPENHO");
    const CampoColuna processo = par("numeroProcesso", "NUMPROCESSO");
    const CampoColuna dataContrato = par("dataContrato", "DATACONTRATO");
    const CampoColuna tipo = par("tipo", "TIPO");
    const int fConta = layout.requireField("contaContabil");

    // One scratch buffer per column: a value's text stays valid until its column is read
    // again, and no row allocates once the buffers have grown.
    std::vector<QByteArray> scratch(static_cast<std::size_t>(q.columnCount()));
    fb::Statement& st = q.statement();
    auto col = [&](int c) { return st.textForm(c, scratch[static_cast<std::size_t>(c)]); };

    while (!q.eof()) {
        SicapRecord& r = file.append();
        for (const CampoColuna& p : diretos) r.set(p.campo, col(p.coluna));
        r.set(fConta, "62213010000000000");
        r.set(rubrica.campo, col(rubrica.coluna).toByteArray() + "000000000");
        r.setShaped(credor.campo, documentoCredor(col(cCodTip), col(credor.coluna)));
        // Year (4), month (2) and number (7) of the commitment.
        r.set(fNumero,
              col(cAno).toByteArray() + comZeros(col(cMes), 2) + comZeros(col(cNumero), 7));
        r.set(processo.campo, comZeros(col(processo.coluna), 15));
        for (const CampoColuna& p : seHouver)
            if (!col(p.coluna).isEmpty()) r.set(p.campo, col(p.coluna));
        r.set(dataContrato.campo, col(dataContrato.coluna));
        const QByteArrayView t = col(tipo.coluna).trimmed();
        r.set(tipo.campo, t == "1" || t == "2" || t == "3" ? t : QByteArrayView("1"));
        file.post();
        q.next();
        if (!file.advance()) return;
    }
}

}  // namespace

const FileGenerator& Empenhos() {
    static const FileGenerator generator{
        "Empenhos", QStringLiteral("Empenho.xml"), {}, {}, EntityFilter::Always, {}, empenhos};
    return generator;
}

}  // namespace kumba
