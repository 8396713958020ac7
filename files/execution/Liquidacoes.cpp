/*
 * Builds the two liquidation files: sqlLiquidacao and sqlComprovanteLiquidacao compose SQL
 * statements as text, and the liquidacoes and comprovantes loops walk each result through a
 * LinhaDaConsulta. Most columns go straight into layout fields, while the commitment and
 * liquidation numbers are composed from several columns. Both loops resolve every column and field
 * before the first row. For each row they append a record, fill it, post it, move the query on,
 * and stop when the file does not advance. Liquidacao and ComprovanteLiquidacao hand those loops
 * out as static generators.
 */
#include "files/execution/Liquidacoes.h"

#include <array>

#include "files/execution/LinhaDaConsulta.h"
#include "generation/FileGenerator.h"
#include "generation/GeneratorSupport.h"
#include "generation/SicapFile.h"
#include "sicap/FieldFormatter.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// The first 255 characters of a description blob. A text that fits a VARCHAR is cast
// whole and cut there: the database keeps every blob SUBSTRING makes of a blob until the
// transaction ends.
QString inicioDoTexto(const QString& blob) {
    // For example, a 300-byte description takes the first branch through VARCHAR(8191). A
    // 10000-byte one is too long for that cast, so it is cut straight from the blob.
    return "CASE WHEN OCTET_LENGTH(" + blob + ") <= 8191 THEN CAST(SUBSTRING(CAST(" + blob +
           " AS VARCHAR(8191)) FROM 1 FOR 255) AS VARCHAR(255)) ELSE CAST(SUBSTRING(" + blob +
           " FROM 1 FOR 255) AS VARCHAR(255)) END";
}

// The exercise year as the statements see it: reported as EXERCICIO and compared with the year of
// each date in the period conditions. It is a scalar subquery, so CADCLI must yield a single row.
const char* const kExercicio = "(SELECT CADCLI.MEXER FROM CADCLI)";

// Both halves of sqlLiquidacao use this one column list, so their UNION ALL lines up column by
// column; only the WHERE text differs. VADEM's sign goes to SINAL and its absolute value to VALOR,
// so a liquidation of -150 is written as 150 with '-'.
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
void numeroEmpenho(QByteArray& numero, LinhaDaConsulta& linha, int ano, int mes, int empenho) {
    // The buffer is emptied first because it is reused for every number of every row. The year
    // goes in as its trimmed text; month and number are appended through acrescentaComZeros with 2
    // and 7 digits.
    numero.truncate(0);
    numero += linha[ano].trimmed();
    acrescentaComZeros(numero, linha[mes], 2);
    acrescentaComZeros(numero, linha[empenho], 7);
}

// Liquidation number: year (4), number (9).
void numeroLiquidacao(QByteArray& numero, LinhaDaConsulta& linha, int ano, int liquidacao) {
    // Same scheme as numeroEmpenho, with the year column chosen by the caller and 9 digits for the
    // number.
    numero.truncate(0);
    numero += linha[ano].trimmed();
    acrescentaComZeros(numero, linha[liquidacao], 9);
}

// Writes one record per row of sqlLiquidacao for the run's months and dates. par pairs a layout
// field with the query column of that name through campoColuna. Eight fields take the column's
// text as read; the commitment, liquidation and process numbers are composed; the creditor goes
// through documentoCredor together with the creditor kind CODTIP.
void liquidacoes(SicapFile& file) {
    const RunContext& run = file.context();
    GeneralQuery& q = file.SQL(sqlLiquidacao(run.Mes1, run.Mes2, run.dtini, run.dtfim), true);
    // Columns and fields resolved once: the loop runs for every liquidation of the period.
    LinhaDaConsulta linha(q);
    const SicapLayout& layout = file.layout();
    auto par = [&](const char* campo, const char* coluna) {
        return campoColuna(layout, q, campo, coluna);
    };
    const std::array<CampoColuna, 8> diretos{
        par("idUnidadeGestora", "CODUNDGESTORA"),
        par("data", "DATA"),
        par("valor", "VALOR"),
        par("sinal", "SINAL"),
        par("historico", "HISTORICO"),
        par("codigoOperacao", "CODOPERACAO"),
        par("referenciaMes", "MESREFERENCIA"),
        par("referenciaAno", "ANOREFERENCIA"),
    };
    const int fEmpenho = layout.requireField("numeroEmpenho");
    const int fLiquidacao = layout.requireField("numeroLiquidacao");
    const CampoColuna processo = par("numeroProcesso", "NUMPROCESSO");
    const CampoColuna credor = par("idCredor", "CODCREDOR");
    // Columns used only to compose values are resolved here by name. A column missing from the
    // statement therefore throws std::out_of_range before any record is appended.
    const int cCodTip = linha.coluna("CODTIP");
    const int cAnoEmpenho = linha.coluna("ANOEMPENHO");
    const int cMesEmpenho = linha.coluna("MESEMPENHO");
    const int cEmpenho = linha.coluna("NUMEROEMPENHO");
    const int cAno = linha.coluna("ANOREFERENCIA");
    const int cLiquidacao = linha.coluna("NUMLIQUIDACAO");
    // Reused for the three composed numbers of every row.
    QByteArray numero;
    while (!q.eof()) {
        SicapRecord& r = file.append();
        for (const CampoColuna& p : diretos) r.set(p.campo, linha[p.coluna]);
        numeroEmpenho(numero, linha, cAnoEmpenho, cMesEmpenho, cEmpenho);
        r.set(fEmpenho, numero);
        // The liquidation number takes ANOREFERENCIA, the year of the liquidation's own date. The
        // commitment number above takes the parent's year for a reinforcement or annulment.
        numeroLiquidacao(numero, linha, cAno, cLiquidacao);
        r.set(fLiquidacao, numero);
        numero.truncate(0);
        // The process number is the commitment number NEMPG alone, with 15 digits and no year.
        acrescentaComZeros(numero, linha[processo.coluna], 15);
        r.set(processo.campo, numero);
        r.setShaped(credor.campo, documentoCredor(linha[cCodTip], linha[credor.coluna]));
        // Every read of linha happens before q.next(), because its views are valid only until the
        // row changes. The record is posted, then the query moves, then advance decides whether to
        // go on. A false advance leaves the remaining rows unread.
        file.post();
        q.next();
        if (!file.advance()) return;
    }
}

// Correction texts logged with the two invoice warnings below, one for each missing field.
const QString kCorrecaoAutorizacao =
    QStringLiteral("Altere a liquidação e informe a Autorização na tela de Nota Fiscal!!!");
const QString kCorrecaoSerie =
    QStringLiteral("Altere a liquidação e informe o Número de Série na tela de Nota Fiscal!!!");

// Writes one record per supporting document of sqlComprovanteLiquidacao. The value is read twice:
// as a typed FieldValue to decide whether the row is reported, then as text for the field. Only
// invoices (kind '1') get the authorisation and series fields and their checks.
void comprovantes(SicapFile& file) {
    const RunContext& run = file.context();
    GeneralQuery& q = file.SQL(sqlComprovanteLiquidacao(run.Mes1, run.Mes2), true);
    LinhaDaConsulta linha(q);
    const SicapLayout& layout = file.layout();
    auto par = [&](const char* campo, const char* coluna) {
        return campoColuna(layout, q, campo, coluna);
    };
    const std::array<CampoColuna, 5> diretos{
        par("idUnidadeGestora", "CODUNDGESTORA"),
        par("numeroDocumento", "NUMDOCUMENTO"),
        par("sinal", "SINAL"),
        par("dataDocumento", "DATADOCUMENTO"),
        par("descricao", "DESCRICAO"),
    };
    const CampoColuna valor = par("valor", "VALOR");
    const CampoColuna tipo = par("tipoDocumento", "TIPODOCUMENTO");
    const CampoColuna autorizacao = par("autorizacaoNotaFiscal", "AUTORIZACAONOTAFISCAL");
    const CampoColuna modelo = par("modeloNotaFiscal", "MODELONOTAFISCAL");
    const int fEmpenho = layout.requireField("numeroEmpenho");
    const int fLiquidacao = layout.requireField("numeroLiquidacao");
    const int cAnoEmpenho = linha.coluna("ANOEMPENHO");
    const int cMesEmpenho = linha.coluna("MESEMPENHO");
    // This statement names the commitment NUMEMPENHO and the year ANOLIQUIDACAO, where
    // sqlLiquidacao uses NUMEROEMPENHO and ANOREFERENCIA. Each name must match its own statement's
    // select list.
    const int cEmpenho = linha.coluna("NUMEMPENHO");
    const int cAno = linha.coluna("ANOLIQUIDACAO");
    const int cLiquidacao = linha.coluna("NUMLIQUIDACAO");
    const int cNota = linha.coluna("NUMDOCUMENTO");
    QByteArray numero;
    while (!q.eof()) {
        // A document without a positive value (an invoice whose invoice rows are
        // missing) is not reported.
        const FieldValue v = q.value(valor.coluna);
        // The test uses the decimal's units, so zero and negative values are dropped along with
        // nulls. q.next() sits outside this block, so a skipped row still moves the query and
        // reaches advance.
        if (!v.isNull() && v.toDecimal().units > 0) {
            SicapRecord& r = file.append();
            for (const CampoColuna& p : diretos) r.set(p.campo, linha[p.coluna]);
            r.set(valor.campo, linha[valor.coluna]);
            numeroEmpenho(numero, linha, cAnoEmpenho, cMesEmpenho, cEmpenho);
            r.set(fEmpenho, numero);
            numeroLiquidacao(numero, linha, cAno, cLiquidacao);
            r.set(fLiquidacao, numero);
            // The kind is trimmed once and used both for the field and for the comparison with
            // "1".
            const QByteArrayView t = linha[tipo.coluna].trimmed();
            r.set(tipo.campo, t);
            if (t == "1") {
                // An invoice: its authorisation and series are expected. A liquidation may
                // have several invoices: the invoice's number tells their entries apart.
                const QByteArrayView nota = linha[cNota].trimmed();
                // Names the row in both messages: the commitment and liquidation numbers as read,
                // plus the invoice number when there is one. For example, "(Empenho: 12 - Liq: 3 -
                // Nota: 45)".
                const QString qual =
                    "(Empenho: " + fromWindows1252(linha[cEmpenho].trimmed()) +
                    " - Liq: " + fromWindows1252(linha[cLiquidacao].trimmed()) +
                    (nota.isEmpty() ? QString() : " - Nota: " + fromWindows1252(nota)) + ")";
                const QByteArrayView a = linha[autorizacao.coluna];
                r.set(autorizacao.campo, a);
                // A missing authorisation is only logged as Indicativo, and the record is still
                // posted with the empty field. The series below is handled the same way.
                if (a.isEmpty())
                    file.LOG(
                        Severity::Indicativo,
                        QStringLiteral("Autorização da Nota Fiscal não pode ser vazio ") + qual,
                        kCorrecaoAutorizacao);
                const QByteArrayView m = linha[modelo.coluna];
                r.set(modelo.campo, m);
                if (m.isEmpty())
                    file.LOG(
                        Severity::Indicativo,
                        QStringLiteral("Número de Série da Nota Fiscal não pode ser vazio ") + qual,
                        kCorrecaoSerie);
            }
            // Reached only for documents with a positive value.
            file.post();
        }
        q.next();
        if (!file.advance()) return;
    }
}

}  // namespace

// Rows with zero VADEM are left out of both selects. The year's own lines (C.EXTRA = 'N') are
// matched by the run's two months within the exercise year. The carried-over lines (C.EXTRA = 'S',
// FICHA 8000 to 9000) are matched by date, with the January case chosen from mes1 alone. The
// finished text is converted to Windows-1252 for the database.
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

// Only positive liquidations of the year's own lines in the run's months are read, so annulments
// get no voucher. The kind is the first CASE test that matches A.DOC: a DOC holding both NOTA and
// RECIBO counts as invoice '1', and anything unmatched is '9'. An invoice takes its number, value,
// authorisation and series from the NOTA row. A ticket takes its number and value from DESPESAD
// when present. Any other document uses NEMPG.NUMSUB and VADEM.
QByteArray sqlComprovanteLiquidacao(const QString& mes1, const QString& mes2) {
    // The composite document number: NEMPG 57 and NUMSUB 2 give '57.2'.
    const QString numero = "B.NEMPG||'.'||A.NUMSUB";
    const QString nota = "A.DOC LIKE '%NOTA%'";
    // A ticket is a document none of the earlier kinds matched.
    const QString bilhete =
        "A.DOC NOT LIKE '%RECIBO%' AND A.DOC NOT LIKE '%DIÁRIA%' AND A.DOC NOT LIKE '%FOLHA%' AND "
        "A.DOC LIKE '%BILHETE%'";
    // One voucher per liquidation, or, for an invoice, per distinct invoice row: an
    // invoice row that repeats an earlier one of its liquidation is left out by the join
    // itself, so the period's rows are never sorted to drop repeats.
    const QString notaRepetida =
        "EXISTS (SELECT 1 FROM NOTA G WHERE G.PKEMP = F.PKEMP AND G.NUMSUB = F.NUMSUB"
        " AND G.RDB$DB_KEY < F.RDB$DB_KEY AND G.NOTA IS NOT DISTINCT FROM F.NOTA"
        " AND G.SERIE IS NOT DISTINCT FROM F.SERIE"
        " AND G.AUTORIZANF IS NOT DISTINCT FROM F.AUTORIZANF"
        " AND G.VALOR IS NOT DISTINCT FROM F.VALOR)";
    // The NOTA join itself carries the invoice condition, so F stays null for any other kind. IS
    // NOT DISTINCT FROM treats two nulls as equal, so rows that are both null in a column still
    // count as repeats; of equal rows, only the one with the lowest RDB$DB_KEY finds no earlier
    // twin and is joined.
    return toWindows1252(
        QString("SELECT C.EMPRESA, D.CGC AS CODUNDGESTORA, ") + kExercicio +
        " AS EXERCICIO, B.NEMPG AS NUMEMPENHO, EXTRACT(MONTH FROM B.DATAE) AS MESEMPENHO,"
        " EXTRACT(YEAR FROM B.DATAE) AS ANOEMPENHO, EXTRACT(MONTH FROM A.DATAE) AS MESLIQUIDACAO,"
        " EXTRACT(YEAR FROM A.DATAE) AS ANOLIQUIDACAO, A.NUMSUB AS NUMLIQUIDACAO,"
        " CASE WHEN " +
        nota +
        " THEN '1' WHEN A.DOC LIKE '%RECIBO%' THEN '2'"
        " WHEN A.DOC LIKE '%DIÁRIA%' THEN '3' WHEN A.DOC LIKE '%FOLHA%' THEN '4'"
        " WHEN A.DOC LIKE '%BILHETE%' THEN '5' ELSE '9' END AS TIPODOCUMENTO,"
        " CASE WHEN " +
        nota + " THEN F.NOTA WHEN " + bilhete + " THEN COALESCE(E.NUMBILH, " + numero + ") ELSE " +
        numero + " END AS NUMDOCUMENTO, CASE WHEN " + nota + " THEN F.VALOR WHEN " + bilhete +
        " THEN COALESCE(E.VALORBILH, A.VADEM) ELSE A.VADEM END AS VALOR,"
        " F.AUTORIZANF AS AUTORIZACAONOTAFISCAL, F.SERIE AS MODELONOTAFISCAL,"
        " CAST(A.DATAE AS DATE) AS DATADOCUMENTO, " +
        inicioDoTexto("A.PRODU") +
        " AS DESCRICAO, CASE WHEN A.VADEM < 0 THEN '-' ELSE '+' END AS SINAL"
        " FROM VIEWLIQ A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP"
        " INNER JOIN DESDIS C ON C.FICHA = B.FICHA"
        " INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA"
        " LEFT JOIN DESPESAD E ON E.PKEMP = A.PKEMP AND E.NUMSUB = A.NUMSUB"
        " LEFT JOIN NOTA F ON F.PKEMP = A.PKEMP AND F.NUMSUB = A.NUMSUB AND " +
        nota + " AND NOT " + notaRepetida +
        " WHERE C.EXTRA = 'N' AND A.VADEM > 0 AND EXTRACT(MONTH FROM A.DATAE) IN (" + mesSql(mes1) +
        ", " + mesSql(mes2) + ") AND EXTRACT(YEAR FROM A.DATAE) = " + kExercicio);
}

// A function-local static, built on the first call, so every call returns the same generator. The
// loop function is its last member.
const FileGenerator& Liquidacao() {
    static const FileGenerator generator{
        "Liquidacao", QStringLiteral("Liquidacao.xml"), {}, {}, EntityFilter::Always, {},
        liquidacoes};
    return generator;
}

// Built the same way as Liquidacao, with comprovantes as its loop.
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
