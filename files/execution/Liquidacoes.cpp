#include "files/execution/Liquidacoes.h"

#include "generation/GeneratorSupport.h"
#include "generation/Generators.h"
#include "generation/SicapFile.h"
#include "sicap/FieldFormatter.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// The first 255 characters of a description blob. A text that fits a VARCHAR is cast
// whole and cut there: the database keeps every blob SUBSTRING makes of a blob until the
// transaction ends.
QString inicioDoTexto(const QString& blob) {
    return "CASE WHEN OCTET_LENGTH(" + blob + ") <= 8191 THEN CAST(SUBSTRING(CAST(" + blob +
           " AS VARCHAR(8191)) FROM 1 FOR 255) AS VARCHAR(255)) ELSE CAST(SUBSTRING(" + blob +
           " FROM 1 FOR 255) AS VARCHAR(255)) END";
}

const char* const kExercicio = "(SELECT CADCLI.MEXER FROM CADCLI)";

QString selectLiquidacoes(const QString& where) {
    // A reinforcement or an annulment is numbered with its parent commitment's year and
    // month (its own when the parent is missing), under its own number.
    const QString filho = "(B.REFORCO = 'S' OR B.VADEM < 0)";
    return QString("SELECT C.EMPRESA, D.CGC AS CODUNDGESTORA, ") + kExercicio +
           " AS EXERCICIO, B.NEMPG AS NUMEROEMPENHO, CASE WHEN " + filho +
           " THEN COALESCE(EXTRACT(YEAR FROM F.DATAE), EXTRACT(YEAR FROM B.DATAE))"
           " ELSE EXTRACT(YEAR FROM B.DATAE) END AS ANOEMPENHO, CASE WHEN " +
           filho +
           " THEN COALESCE(EXTRACT(MONTH FROM F.DATAE), EXTRACT(MONTH FROM B.DATAE))"
           " ELSE EXTRACT(MONTH FROM B.DATAE) END AS MESEMPENHO, A.NUMSUB AS NUMLIQUIDACAO,"
           " CAST(A.DATAE AS DATE) AS DATA, ABS(A.VADEM) AS VALOR,"
           " CASE WHEN A.VADEM < 0 THEN '-' ELSE '+' END AS SINAL, " +
           inicioDoTexto("A.PRODU") +
           " AS HISTORICO, '000' AS CODOPERACAO, B.NEMPG AS NUMPROCESSO, E.INSMF AS CODCREDOR,"
           " E.CODTIP, EXTRACT(MONTH FROM A.DATAE) AS MESREFERENCIA,"
           " EXTRACT(YEAR FROM A.DATAE) AS ANOREFERENCIA"
           " FROM VIEWLIQ A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP"
           " INNER JOIN DESDIS C ON C.FICHA = B.FICHA"
           " INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA"
           " INNER JOIN DESFOR E ON E.CODIF = B.CODIF"
           " LEFT JOIN DESPES F ON F.PKEMP = B.PKEMPA WHERE " +
           where;
}

// Commitment number: year (4), month (2), number (7).
QByteArray numeroEmpenho(const GeneralQuery& q, const QByteArray& ano, const QByteArray& mes,
                         const QByteArray& numero) {
    return q.text(ano).trimmed() + numeroComZeros(q.text(mes), 2) +
           numeroComZeros(q.text(numero), 7);
}

// Liquidation number: year (4), number (9).
QByteArray numeroLiquidacao(const GeneralQuery& q, const QByteArray& ano,
                            const QByteArray& numero) {
    return q.text(ano).trimmed() + numeroComZeros(q.text(numero), 9);
}

void liquidacao(const GeneralQuery& q, SicapRecord& r, SicapFile&) {
    r.set("numeroEmpenho", numeroEmpenho(q, "ANOEMPENHO", "MESEMPENHO", "NUMEROEMPENHO"));
    r.set("numeroLiquidacao", numeroLiquidacao(q, "ANOREFERENCIA", "NUMLIQUIDACAO"));
    r.set("data", q.text("DATA"));
    r.set("valor", q.text("VALOR"));
    r.set("sinal", q.text("SINAL"));
    r.set("historico", q.text("HISTORICO"));
    r.set("codigoOperacao", q.text("CODOPERACAO"));
    r.set("numeroProcesso", numeroComZeros(q.text("NUMPROCESSO"), 15));
    r.setShaped("idCredor", documentoCredor(q.text("CODTIP"), q.text("CODCREDOR")));
    r.set("referenciaMes", q.text("MESREFERENCIA"));
    r.set("referenciaAno", q.text("ANOREFERENCIA"));
}

const QString kCorrecaoAutorizacao =
    QStringLiteral("Altere a liquidação e informe a Autorização na tela de Nota Fiscal!!!");
const QString kCorrecaoSerie =
    QStringLiteral("Altere a liquidação e informe o Número de Série na tela de Nota Fiscal!!!");

void comprovantes(SicapFile& file) {
    const RunContext& run = file.context();
    GeneralQuery& q = file.SQL(sqlComprovanteLiquidacao(run.Mes1, run.Mes2), true);
    while (!q.eof()) {
        // A document without a positive value (an invoice whose invoice rows are
        // missing) is not reported.
        const FieldValue valor = q.value("VALOR");
        if (!valor.isNull() && valor.toDecimal().units > 0) {
            SicapRecord& r = file.append();
            r.set("idUnidadeGestora", q.text("CODUNDGESTORA"));
            r.set("numeroEmpenho", numeroEmpenho(q, "ANOEMPENHO", "MESEMPENHO", "NUMEMPENHO"));
            r.set("numeroLiquidacao", numeroLiquidacao(q, "ANOLIQUIDACAO", "NUMLIQUIDACAO"));
            const QByteArray tipo = q.text("TIPODOCUMENTO").trimmed();
            r.set("tipoDocumento", tipo);
            r.set("numeroDocumento", q.text("NUMDOCUMENTO"));
            r.set("sinal", q.text("SINAL"));
            r.set("valor", q.text("VALOR"));
            r.set("dataDocumento", q.text("DATADOCUMENTO"));
            r.set("descricao", q.text("DESCRICAO"));
            if (tipo == "1") {
                const QString liquidacao =
                    "(Empenho: " + fromWindows1252(q.text("NUMEMPENHO").trimmed()) +
                    " - Liq: " + fromWindows1252(q.text("NUMLIQUIDACAO").trimmed()) + ")";
                const QByteArray autorizacao = q.text("AUTORIZACAONOTAFISCAL");
                r.set("autorizacaoNotaFiscal", autorizacao);
                if (autorizacao.isEmpty())
                    file.LOG("I",
                             QStringLiteral("Autorização da Nota Fiscal não pode ser vazio ") +
                                 liquidacao,
                             kCorrecaoAutorizacao);
                const QByteArray modelo = q.text("MODELONOTAFISCAL");
                r.set("modeloNotaFiscal", modelo);
                if (modelo.isEmpty())
                    file.LOG("I",
                             QStringLiteral("Número de Série da Nota Fiscal não pode ser vazio ") +
                                 liquidacao,
                             kCorrecaoSerie);
            }
            file.post();
        }
        q.next();
        if (!file.advance()) return;
    }
}

}  // namespace

QByteArray sqlLiquidacao(const QString& mes1, const QString& mes2, const QString& dtini,
                         const QString& dtfim) {
    const QString periodoRestos =
        mes1 == "01" ? "CAST(A.DATAE AS DATE) <= " + dataSql(dtfim)
                     : "CAST(A.DATAE AS DATE) BETWEEN " + dataSql(dtini) + " AND " + dataSql(dtfim);
    return toWindows1252(
        selectLiquidacoes("C.EXTRA = 'N' AND A.VADEM <> 0 AND EXTRACT(MONTH FROM A.DATAE) IN (" +
                          mesSql(mes1) + ", " + mesSql(mes2) +
                          ") AND EXTRACT(YEAR FROM A.DATAE) = " + kExercicio) +
        " UNION ALL " +
        selectLiquidacoes("C.EXTRA = 'S' AND C.FICHA BETWEEN 8000 AND 9000 AND A.VADEM <> 0 AND " +
                          periodoRestos));
}

QByteArray sqlComprovanteLiquidacao(const QString& mes1, const QString& mes2) {
    const QString numero = "B.NEMPG||'.'||A.NUMSUB";
    return toWindows1252(
        QString("SELECT DISTINCT C.EMPRESA, D.CGC AS CODUNDGESTORA, ") + kExercicio +
        " AS EXERCICIO, B.NEMPG AS NUMEMPENHO, EXTRACT(MONTH FROM B.DATAE) AS MESEMPENHO,"
        " EXTRACT(YEAR FROM B.DATAE) AS ANOEMPENHO, EXTRACT(MONTH FROM A.DATAE) AS MESLIQUIDACAO,"
        " EXTRACT(YEAR FROM A.DATAE) AS ANOLIQUIDACAO, A.NUMSUB AS NUMLIQUIDACAO,"
        " CASE WHEN A.DOC LIKE '%NOTA%' THEN '1' WHEN A.DOC LIKE '%RECIBO%' THEN '2'"
        " WHEN A.DOC LIKE '%DIÁRIA%' THEN '3' WHEN A.DOC LIKE '%FOLHA%' THEN '4'"
        " WHEN A.DOC LIKE '%BILHETE%' THEN '5' ELSE '9' END AS TIPODOCUMENTO,"
        " CASE WHEN A.DOC LIKE '%NOTA%' THEN F.NOTA"
        " WHEN A.DOC NOT LIKE '%RECIBO%' AND A.DOC NOT LIKE '%DIÁRIA%' AND A.DOC NOT LIKE "
        "'%FOLHA%' AND A.DOC LIKE '%BILHETE%' THEN COALESCE(E.NUMBILH, " +
        numero + ") ELSE " + numero +
        " END AS NUMDOCUMENTO,"
        " CASE WHEN A.DOC LIKE '%NOTA%' THEN F.VALOR"
        " WHEN A.DOC NOT LIKE '%RECIBO%' AND A.DOC NOT LIKE '%DIÁRIA%' AND A.DOC NOT LIKE "
        "'%FOLHA%' AND A.DOC LIKE '%BILHETE%' THEN COALESCE(E.VALORBILH, A.VADEM)"
        " ELSE A.VADEM END AS VALOR,"
        " CASE WHEN A.DOC LIKE '%NOTA%' THEN F.AUTORIZANF END AS AUTORIZACAONOTAFISCAL,"
        " CASE WHEN A.DOC LIKE '%NOTA%' THEN F.SERIE END AS MODELONOTAFISCAL,"
        " CAST(A.DATAE AS DATE) AS DATADOCUMENTO, " +
        inicioDoTexto("A.PRODU") +
        " AS DESCRICAO, CASE WHEN A.VADEM < 0 THEN '-' ELSE '+' END AS SINAL"
        " FROM VIEWLIQ A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP"
        " INNER JOIN DESDIS C ON C.FICHA = B.FICHA"
        " INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA"
        " LEFT JOIN DESPESAD E ON E.PKEMP = A.PKEMP AND E.NUMSUB = A.NUMSUB"
        " LEFT JOIN NOTA F ON F.PKEMP = A.PKEMP AND F.NUMSUB = A.NUMSUB"
        " WHERE C.EXTRA = 'N' AND A.VADEM > 0 AND EXTRACT(MONTH FROM A.DATAE) IN (" +
        mesSql(mes1) + ", " + mesSql(mes2) + ") AND EXTRACT(YEAR FROM A.DATAE) = " + kExercicio);
}

const FileGenerator& Liquidacao() {
    static const FileGenerator generator{"Liquidacao",
                                         QStringLiteral("Liquidacao.xml"),
                                         {},
                                         [](const RunContext& run) {
                                             return sqlLiquidacao(run.Mes1, run.Mes2, run.dtini,
                                                                  run.dtfim);
                                         },
                                         EntityFilter::Always,
                                         liquidacao};
    return generator;
}

const FileGenerator& ComprovanteLiquidacao() {
    static const FileGenerator generator{"ComprovanteLiquidacao",
                                         QStringLiteral("ComprovanteLiquidacao.xml"),
                                         {},
                                         {},
                                         EntityFilter::Always,
                                         {},
                                         comprovantes};
    return generator;
}

}  // namespace kumba
