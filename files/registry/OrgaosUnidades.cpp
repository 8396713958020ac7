#include "files/registry/OrgaosUnidades.h"

#include "generation/GenerationRun.h"
#include "sicap/FieldFormatter.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// The columns every branch of the budget-unit statement selects, after its FROM clause
// names the unit C (TABUNIDADE), the entity B (TABEMPRESA) and the line A.
QString unidadeColumns(const QString& codigoUnidade, const QString& identificador) {
    return "SELECT DISTINCT B.EMPRESA, B.CGC AS CODUNDGESTORA, "
           "(SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, B.EMPRESA AS CODORGAO, " +
           codigoUnidade + " AS CODUNDORCAMENTARIA, C.NOME, B.CGC AS CNPJ, " + identificador +
           " AS IDENTIFICADOR ";
}

// The units of the lines of a budget table (DESORC, DESDIS, PPA_ACOES aliased A).
QString unidadesDe(const QString& from) {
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
    if (bim == "00") {
        // The budget's lines and the plan's actions in force on the first day of the year.
        sql = unidadesDe("FROM DESORC A") + " UNION " +
              unidadesDe("FROM PPA_ACOES A INNER JOIN PPA_CADASTRO P ON P.CODLEI = A.CODLEI") +
              " WHERE (A.TIPO_LANC = 'NV' OR (A.TIPO_LANC = 'IN' AND P.DTINIALT <= '01.01." + ano +
              "'))";
        return toWindows1252(sql);
    }
    sql = unidadesDe("FROM DESDIS A") + " WHERE A.EXTRA = 'N'";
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

void Orgao(GenerationRun& run) {
    const QString arquivo = QStringLiteral("Orgao.xml");
    run.CRIAR_ARQ(run.Tipo_Arq, arquivo);
    SicapRecordSet cds(run, arquivo);
    const SicapLayout& layout = cds.layout();
    const int fUg = layout.fieldIndex("idUnidadeGestora");
    const int fBimestre = layout.fieldIndex("bimestre");
    const int fExercicio = layout.fieldIndex("exercicio");
    const int fOrgao = layout.fieldIndex("idOrgao");
    const int fNome = layout.fieldIndex("nome");

    // The budget remittance always speaks of the chosen entity alone.
    GeneralQuery& q = run.SQL(sqlOrgao(), run.Bim == "00" ? true : run.FILTRA_ENTIDADE);
    const int cUg = q.column("CODUNDGESTORA");
    const int cOrgao = q.column("ORGAO");
    const int cNome = q.column("NOME");
    const QByteArray bimestre = FORMATA_CAMPO('I', run.Bim.toLatin1(), 1);
    const QByteArray exercicio = FORMATA_CAMPO('I', run.Ano.toLatin1(), 4);
    while (!q.eof()) {
        SicapRecord& r = cds.append();
        r.set(fUg, FORMATA_CAMPO('I', q.text(cUg), 14));
        r.set(fBimestre, bimestre);
        r.set(fExercicio, exercicio);
        r.set(fOrgao, FORMATA_CAMPO('I', q.text(cOrgao), 2));
        r.set(fNome, FORMATA_CAMPO('S', q.text(cNome), 100));
        cds.post();
        q.next();
        if (!run.AVANCA()) return;
    }
    run.Fecha_arq(run.Tipo_Arq, arquivo, cds.recordCount(), cds);
}

void Unidade(GenerationRun& run) {
    const QString arquivo = QStringLiteral("UnidadeOrcamentaria.xml");
    run.CRIAR_ARQ(run.Tipo_Arq, arquivo);
    SicapRecordSet cds(run, arquivo);
    const SicapLayout& layout = cds.layout();
    const int fUg = layout.fieldIndex("idUnidadeGestora");
    const int fBimestre = layout.fieldIndex("bimestre");
    const int fExercicio = layout.fieldIndex("exercicio");
    const int fUnidade = layout.fieldIndex("idUnidadeOrcamentaria");
    const int fOrgao = layout.fieldIndex("idOrgao");
    const int fNome = layout.fieldIndex("nome");
    const int fIdentificador = layout.fieldIndex("identificador");
    const int fCnpj = layout.fieldIndex("cnpj");

    GeneralQuery& q =
        run.SQL(sqlUnidade(run.Bim, run.Ano), run.Bim == "00" ? true : run.FILTRA_ENTIDADE);
    const int cUg = q.column("CODUNDGESTORA");
    const int cOrgao = q.column("CODORGAO");
    const int cUnidade = q.column("CODUNDORCAMENTARIA");
    const int cNome = q.column("NOME");
    const int cIdentificador = q.column("IDENTIFICADOR");
    const int cCnpj = q.column("CNPJ");
    const QByteArray bimestre = FORMATA_CAMPO('I', run.Bim.toLatin1(), 1);
    const QByteArray exercicio = FORMATA_CAMPO('I', run.Ano.toLatin1(), 4);
    while (!q.eof()) {
        const QByteArray orgao = q.text(cOrgao);
        const QByteArray unidade = q.text(cUnidade);
        const QByteArray identificador = q.text(cIdentificador).trimmed();
        SicapRecord& r = cds.append();
        r.set(fUg, FORMATA_CAMPO('I', q.text(cUg), 14));
        r.set(fBimestre, bimestre);
        r.set(fExercicio, exercicio);
        r.set(fUnidade, FORMATA_CAMPO('I', unidade, 4));
        r.set(fOrgao, FORMATA_CAMPO('I', orgao, 2));
        r.set(fNome, FORMATA_CAMPO('S', q.text(cNome), 100));
        // Read as a number (nothing reads as 0) and written with two digits.
        const qint64 numero = FieldValue::text(identificador).toInt();
        r.set(fIdentificador,
              FORMATA_CAMPO('I', QByteArray::number(numero).rightJustified(2, '0'), 2));
        if (identificador.isEmpty())
            run.LOG("E",
                    QStringLiteral("Identificador da Unidade Orçamentária ") +
                        fromWindows1252(orgao) + fromWindows1252(unidade) +
                        QStringLiteral(" deverá ser informado!!!"),
                    QStringLiteral("Entre no Módulo TCE-TO, clique no botão \"Tipo Unid.Orçam.\" e "
                                   "efetue o acerto."));
        r.set(fCnpj, FORMATA_CAMPO('I', q.text(cCnpj), 14));
        cds.post();
        q.next();
        if (!run.AVANCA()) return;
    }
    run.Fecha_arq(run.Tipo_Arq, arquivo, cds.recordCount(), cds);
}

}  // namespace kumba
