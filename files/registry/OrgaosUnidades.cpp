/*
 * Builds the organ and budget-unit statements and their two generators. sqlOrgao lists every
 * entity of TABEMPRESA; sqlUnidade lists the units that the "00" budget and plan use, or that the
 * year's expense lines use, adding on reference "01" the units of commitments carried over. The
 * unit generator stores the identifier as a number and reports units without one through
 * faltasDaUnidade, the same check its rowCheck runs over the same statement and filter.
 */
#include "files/registry/OrgaosUnidades.h"

#include "generation/FileGenerator.h"
#include "generation/GateTable.h"
#include "generation/SicapFile.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// The columns every branch of the budget-unit statement selects, after its FROM clause
// names the unit C (TABUNIDADE), the entity B (TABEMPRESA) and the line A.
QString unidadeColumns(const QString& codigoUnidade, const QString& identificador) {
    // CODORGAO is the entity's number, the value Orgao.xml writes as idOrgao, so a unit names its
    // entity as its organ; CNPJ repeats the entity's CGC.
    return "SELECT DISTINCT B.EMPRESA, B.CGC AS CODUNDGESTORA, "
           "(SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, B.EMPRESA AS CODORGAO, " +
           codigoUnidade + " AS CODUNDORCAMENTARIA, C.NOME, B.CGC AS CNPJ, " + identificador +
           " AS IDENTIFICADOR ";
}

// The units of the lines of a budget table (DESORC, DESDIS, PPA_ACOES aliased A).
QString unidadesDe(const QString& from) {
    // The unit code is the line's ORGAO and UNIDADE concatenated, and the unit must match on PODER
    // as well.
    return unidadeColumns("A.ORGAO||A.UNIDADE", "C.CODAUDESP") + from +
           " INNER JOIN TABUNIDADE C ON C.PODER = A.PODER AND C.ORGAO = A.ORGAO AND C.UNIDADE = "
           "A.UNIDADE"
           " INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA";
}

}  // namespace

QByteArray sqlOrgao() {
    return "SELECT     B.EMPRESA,     B.CGC AS CODUNDGESTORA,     (SELECT CADCLI.MEXER FROM "
           "CADCLI) AS "
           "EXERCICIO,     B.EMPRESA AS ORGAO,     B.NOME FROM TABEMPRESA B";
}

QByteArray sqlUnidade(const QString& bim, const QString& ano) {
    QString sql;
    // The WHERE binds only to the PPA_ACOES branch, so every DESORC line counts while actions must
    // be in force on the first day of the year.
    if (bim == "00") {
        // The budget's lines and the plan's actions in force on the first day of the year.
        sql = unidadesDe("FROM DESORC A") + " UNION " +
              unidadesDe("FROM PPA_ACOES A INNER JOIN PPA_CADASTRO P ON P.CODLEI = A.CODLEI") +
              " WHERE (A.TIPO_LANC = 'NV' OR (A.TIPO_LANC = 'IN' AND P.DTINIALT <= '01.01." + ano +
              "'))";
        return toWindows1252(sql);
    }
    // Only lines with EXTRA = 'N'; the carried-over branch below takes the 'S' ones.
    sql = unidadesDe("FROM DESDIS A") + " WHERE A.EXTRA = 'N'";
    // Only reference "01" adds them, so later bimesters list just the year's own lines. A
    // commitment counts when it has ANO_RESTO, is not of type 'RD', has a non-zero VADEM, has no
    // 'RD' row pointing at it through PKEMPA and was made before the year; a unit without
    // CODAUDESP gets identifier 1.
    if (bim == "01") {
        // The units of the commitments carried over from earlier years, named by the code
        // they had when they were made.
        sql +=
            " UNION " +
            unidadeColumns("SUBSTRING(D.CODLO_ANT FROM 3 FOR 4)", "COALESCE(C.CODAUDESP, 1)") +
            "FROM DESDIS A INNER JOIN DESPES D ON D.FICHA = A.FICHA"
            " INNER JOIN TABUNIDADE C ON C.ORGAO||C.UNIDADE = SUBSTRING(D.CODLO_ANT FROM 3 FOR 4)"
            " AND C.PODER <> A.PODER"
            " INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA"
            " WHERE D.ANO_RESTO IS NOT NULL AND A.EXTRA = 'S' AND D.TPEM NOT IN ('RD')"
            " AND D.VADEM <> 0"
            " AND NOT EXISTS (SELECT Z.PKEMP FROM DESPES Z WHERE Z.PKEMP = D.PKEMPA AND Z.TPEM = "
            "'RD')"
            " AND EXTRACT(YEAR FROM D.DATAE) < (SELECT CADCLI.MEXER FROM CADCLI)";
    }
    return toWindows1252(sql);
}

// Returns at once when the identifier has any non-blank character; the message names the unit by
// organ number followed by unit code.
void faltasDaUnidade(const GeneralQuery& q, const RelataFalta& relata) {
    if (!q.text("IDENTIFICADOR").trimmed().isEmpty()) return;
    relata({Severity::Impeditivo,
            QStringLiteral("Identificador da Unidade Orçamentária ") +
                fromWindows1252(q.text("CODORGAO")) +
                fromWindows1252(q.text("CODUNDORCAMENTARIA")) +
                QStringLiteral(" deverá ser informado!!!"),
            QStringLiteral("Entre no Módulo TCE-TO, clique no botão \"Tipo "
                           "Unid.Orçam.\" e efetue o acerto.")});
}

const FileGenerator& Orgao() {
    static const FileGenerator generator{"Orgao",
                                         QStringLiteral("Orgao.xml"),
                                         {},
                                         [](const RunContext&) { return sqlOrgao(); },
                                         EntityFilter::Registry,
                                         [](const GeneralQuery& q, SicapRecord& r, SicapFile&) {
                                             r.set("idOrgao", q.text("ORGAO"));
                                             r.set("nome", q.text("NOME"));
                                         }};
    return generator;
}

const FileGenerator& Unidade() {
    static const FileGenerator generator = [] {
        FileGenerator g{"Unidade",
                        QStringLiteral("UnidadeOrcamentaria.xml"),
                        {},
                        [](const RunContext& run) { return sqlUnidade(run.Bim, run.Ano); },
                        EntityFilter::Registry,
                        [](const GeneralQuery& q, SicapRecord& r, SicapFile& file) {
                            r.set("idUnidadeOrcamentaria", q.text("CODUNDORCAMENTARIA"));
                            r.set("idOrgao", q.text("CODORGAO"));
                            r.set("nome", q.text("NOME"));
                            // Read as a number (nothing reads as 0).
                            r.set("identificador",
                                  QByteArray::number(
                                      FieldValue::text(q.text("IDENTIFICADOR").trimmed()).toInt()));
                            // The check reads the query's text, not the number just set, so a
                            // blank is reported while the record already holds its numeric form.
                            faltasDaUnidade(q, file.relataFalta());
                            r.set("cnpj", q.text("CNPJ"));
                        }};
        // g is built first so the check reuses its statement and entity filter; the lambda runs
        // once, when the static is initialised.
        g.codes = rowCheck(janela::kTipoUnidOrcam, g.statement, g.filter, faltasDaUnidade);
        return g;
    }();
    return generator;
}

}  // namespace kumba
