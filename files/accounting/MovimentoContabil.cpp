#include "files/accounting/MovimentoContabil.h"

#include <QDate>
#include <optional>

#include "app/DatabaseSession.h"
#include "generation/GeneratorSupport.h"
#include "generation/Generators.h"
#include "generation/SicapFile.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

QByteArray latin(const QString& text) { return toWindows1252(text); }

// The highest entry type reported: the closing entries (32 to 34) only in "07".
int limiteTipo(const RunContext& run) { return run.Bim == "07" ? 34 : 30; }

QByteArray noPeriodo(const RunContext& run) {
    return "A.DATAE >= " + latin(dataSql(run.dtini)) +
           " AND A.DATAE <= " + latin(dataSql(run.dtfim));
}

// The lines the numbering numbers: those of the period with an account of the chart that
// are cleared ("07": the closing entries of types 33 and 34) or have no number.
QByteArray numeradas(const RunContext& run) {
    // The cheap tests first: the database stops at the first that fails.
    return "(A.DATAE IS NOT NULL AND " + noPeriodo(run) +
           (run.Bim == "07" ? " AND (A.SEQ_SAGRES IS NULL OR A.IE = 33 OR A.IE = 34)" : "") +
           " AND A.BALCO IS NOT NULL AND EXISTS (SELECT 1 FROM CONPLA_TCE P WHERE P.BALCO = "
           "A.BALCO))";
}

// The numbers cleared: every line of the period ("07": the closing entries of types 33 and
// 34, whatever their date). A line the numbering numbers again is written once, with its
// new number, instead of being cleared first.
QByteArray limpas(const RunContext& run) {
    return run.Bim == "07" ? QByteArray("(A.IE = 33 OR A.IE = 34)") : "(" + noPeriodo(run) + ")";
}

}  // namespace

QByteArray sqlLimpaNumeracao(const RunContext& run) {
    return "UPDATE CONDIA_TCE A SET A.SEQ_SAGRES = NULL WHERE A.SEQ_SAGRES IS NOT NULL AND " +
           limpas(run) + " AND NOT " + numeradas(run);
}

QByteArray sqlNumeraLancamentos(const RunContext& run) {
    // One statement walks the lines to number in posting order and draws one number per
    // posting inside the database: no round trip per line or per posting. The line number
    // breaks ties, so the walk is the same on every run.
    return "EXECUTE BLOCK AS "
           "DECLARE SEQ INTEGER; DECLARE TIPO CHAR(1); DECLARE DIA DATE; "
           "DECLARE EVENTO INTEGER; DECLARE CHAVE VARCHAR(30); DECLARE SISTEMA CHAR(1); "
           "DECLARE TIPO_ANT CHAR(1); DECLARE DIA_ANT DATE; DECLARE EVENTO_ANT INTEGER; "
           "DECLARE CHAVE_ANT VARCHAR(30); DECLARE PRIMEIRA SMALLINT = 1; "
           "DECLARE NUMERO INTEGER; "
           "BEGIN "
           "FOR SELECT A.SEQUENCIA, "
           "CASE WHEN A.IE < 4 THEN '1' WHEN A.IE >= 4 AND A.IE < 32 THEN '2' "
           "WHEN A.IE >= 32 THEN '3' ELSE '0' END, "
           "A.DATAE, COALESCE(A.EVENTO, 0), COALESCE(A.CHAVE, '0'), "
           "(SELECT CASE P.GRUPO WHEN 'O' THEN '1' WHEN 'C' THEN '4' ELSE '3' END "
           "FROM CONPLA_TCE P WHERE P.BALCO = A.BALCO) "
           "FROM CONDIA_TCE A WHERE " +
           numeradas(run) +
           " ORDER BY 2, 3, 4, 5, 6, 1 "
           "INTO :SEQ, :TIPO, :DIA, :EVENTO, :CHAVE, :SISTEMA DO BEGIN "
           "IF (PRIMEIRA = 1 OR TIPO IS DISTINCT FROM TIPO_ANT OR DIA IS DISTINCT FROM DIA_ANT "
           "OR EVENTO IS DISTINCT FROM EVENTO_ANT OR CHAVE IS DISTINCT FROM CHAVE_ANT) THEN BEGIN "
           "NUMERO = GEN_ID(GEN_CONPLA_SAGRES_ID, 1); "
           "TIPO_ANT = TIPO; DIA_ANT = DIA; EVENTO_ANT = EVENTO; CHAVE_ANT = CHAVE; "
           "PRIMEIRA = 0; END "
           "UPDATE CONDIA_TCE SET SEQ_SAGRES = :NUMERO WHERE SEQUENCIA = :SEQ; "
           "END "
           "END";
}

QByteArray sqlMovimentoContabil(const RunContext& run) {
    QByteArray where = " AND A.IE > 1 AND A.IE <= " + QByteArray::number(limiteTipo(run)) +
                       " AND (NOT A.BALCO IS NULL) AND ";
    if (run.Bim == "07")
        where +=
            "A.DATAE BETWEEN " + latin(dataSql(run.dtini)) + " AND " + latin(dataSql(run.dtfim));
    else
        where += "EXTRACT(MONTH FROM A.DATAE) IN (" + latin(mesSql(run.Mes1)) + ", " +
                 latin(mesSql(run.Mes2)) + ")";
    // The run keeps the chosen entity's lines; asking for them alone spares reading the
    // others.
    const qint64 entidade = run.Entidade.toLongLong();
    if (entidade != 0) where += " AND A.UG = " + QByteArray::number(entidade);
    auto lado = [&](const char* identificador, const char* valor) {
        return QByteArray(
                   "SELECT A.UG AS EMPRESA, E.CGC AS CODUNDGESTORA, A.SEQ_SAGRES AS "
                   "NUMEROLANCAMENTO, A.SEQUENCIA AS NUMEROREGISTRO, A.BALCO AS "
                   "CONTACONTABIL, '") +
               identificador + "' AS IDENTIFICADOR, A.DATAE AS DATALANCAMENTO, " + valor +
               " AS VALOR, A.DISCRI AS HISTORICO FROM CONDIA_TCE A INNER JOIN TABEMPRESA E ON "
               "E.EMPRESA = A.UG WHERE CAST(" +
               valor + " AS NUMERIC(14,2)) <> 0" + where;
    };
    // By posting, then by line, the debit before the credit of a line: the same bytes on
    // every run.
    return lado("D", "A.DEBIT") + " UNION ALL " + lado("C", "A.CREDI") + " ORDER BY 3, 4, 6 DESC";
}

void numerarLancamentos(DatabaseSession& session, const RunContext& run) {
    ChangeTransaction changes(session);
    // The entity's journal lock is lifted while the numbers are written and restored in
    // the same transaction, so no one ever sees the journal unlocked.
    std::optional<QDate> trava;
    const std::vector<FieldValue> chave{FieldValue::integer(run.Entidade.toLongLong())};
    if (!run.Entidade.isEmpty()) {
        const RecordSet CdsEntidade =
            changes.query("SELECT TRAVADIARIO FROM TABEMPRESA WHERE EMPRESA = ?", chave);
        if (!CdsEntidade.isEmpty()) {
            const QDate data = CdsEntidade.value("TRAVADIARIO").toDate();
            if (data.isValid()) {
                trava = data;
                changes.execute("UPDATE TABEMPRESA SET TRAVADIARIO = NULL WHERE EMPRESA = ?",
                                chave);
            }
        }
    }
    changes.execute(sqlLimpaNumeracao(run));
    changes.execute(sqlNumeraLancamentos(run));
    if (trava)
        changes.execute("UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = ?",
                        {FieldValue::date(*trava), chave[0]});
    changes.commit();
}

namespace {

void movimentoContabil(SicapFile& file) {
    const RunContext& run = file.context();
    file.showWait(QStringLiteral("Aguarde\rPreparando Movimento..."));
    // The numbers cover every entity's lines of the period: the runs of one command for
    // several entities number them once.
    file.changeShared("numeracao " + run.Bim.toLatin1() + " " + run.dtini.toLatin1(),
                      [&] { numerarLancamentos(file.DM(), run); });
    file.hideWait();

    GeneralQuery& q = file.SQL(sqlMovimentoContabil(run), true);
    const SicapLayout& layout = file.layout();
    const CampoColuna pares[] = {
        campoColuna(layout, q, "idUnidadeGestora", "CODUNDGESTORA"),
        campoColuna(layout, q, "numeroRegistro", "NUMEROREGISTRO"),
        campoColuna(layout, q, "numeroLancamento", "NUMEROLANCAMENTO"),
        campoColuna(layout, q, "contaContabil", "CONTACONTABIL"),
        campoColuna(layout, q, "identificador", "IDENTIFICADOR"),
        campoColuna(layout, q, "dataLancamento", "DATALANCAMENTO"),
        campoColuna(layout, q, "valor", "VALOR"),
        campoColuna(layout, q, "historico", "HISTORICO"),
    };
    while (!q.eof()) {
        SicapRecord& r = file.append();
        for (const CampoColuna& p : pares) r.set(p.campo, q.text(p.coluna));
        file.post();
        q.next();
        if (!file.advance()) return;
    }
}

}  // namespace

const FileGenerator& MovimentoContabil() {
    static const FileGenerator generator{"MovimentoContabil",
                                         QStringLiteral("MovimentoContabil.xml"),
                                         {},
                                         {},
                                         EntityFilter::Always,
                                         {},
                                         movimentoContabil};
    return generator;
}

}  // namespace kumba
