#include "files/accounting/Balancetes.h"

#include <QDir>
#include <QSaveFile>
#include <map>
#include <stdexcept>

#include "app/DatabaseSession.h"
#include "files/accounting/MapeamentoReceita.h"
#include "generation/GeneratorSupport.h"
#include "generation/Generators.h"
#include "generation/SicapFile.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

bool remessa(const RunContext& run) { return run.Bim == "07" || run.Bim == "08"; }

QByteArray entidadeSql(const RunContext& run) {
    return QByteArray::number(run.Entidade.toLongLong());
}

QByteArray latin(const QString& text) { return toWindows1252(text); }

// A text pasted into a statement as a quoted literal.
QByteArray literal(const QByteArray& text) {
    return "'" + QByteArray(text).replace("'", "''") + "'";
}

// --- Revenue balance ---------------------------------------------------------------------

// The codes the balance leaves out: transit accounts (9999 in the bimesters, 9000 in the
// remittances) and the deduction accounts (95), which have their own records.
QByteArray codigoIncluido(const RunContext& run, const QByteArray& coluna) {
    return "(SUBSTRING(" + coluna + " FROM 1 FOR 4) <> '" + (remessa(run) ? "9000" : "9999") +
           "' AND SUBSTRING(" + coluna + " FROM 1 FOR 2) <> '95')";
}

// The chosen entity's rows; the consolidated remittance "08" takes every entity's.
QByteArray daEntidade(const RunContext& run, const QByteArray& coluna) {
    if (run.Bim == "08") return {};
    return " AND (" + coluna + " = " + entidadeSql(run) + ")";
}

// A sum over the accounts (T, a RECTAB row) that fall under row A at the level: by their
// own code when A's origin is synthetic, else by their origin code against A's mapped
// code.
QByteArray somaNoNivel(const QByteArray& expressao, const QByteArray& from, const QByteArray& where,
                       int n) {
    const QByteArray len = QByteArray::number(n);
    const QByteArray select =
        "(SELECT COALESCE(SUM(" + expressao + "), 0) FROM " + from + " WHERE " + where + " AND ";
    return "CAST(CASE WHEN Z.TIPO = 'S' THEN " + select + "SUBSTRING(T.CODRE FROM 1 FOR " + len +
           ") = SUBSTRING(A.CODRE FROM 1 FOR " + len + ")) ELSE " + select +
           "SUBSTRING(T.CODRE_ORIGEM FROM 1 FOR " + len + ") = SUBSTRING(" +
           receita::codigoMapeado() + " FROM 1 FOR " + len + ")) END AS NUMERIC(14,2))";
}

}  // namespace

QByteArray sqlBalanceteReceita(const RunContext& run, int nivel) {
    const int n = receita::prefixoNivel(nivel);
    const QByteArray e = entidadeSql(run);
    const QByteArray m1 = mesSql(run.Mes1).toLatin1();
    const QByteArray m2 = mesSql(run.Mes2).toLatin1();
    const QByteArray incluido = codigoIncluido(run, "T.CODRE");
    const QByteArray noPeriodo =
        remessa(run)
            ? "R.DTLAN BETWEEN " + latin(dataSql(run.dtini)) + " AND " + latin(dataSql(run.dtfim))
            : "EXTRACT(MONTH FROM R.DTLAN) IN (" + m1 + ", " + m2 + ")";

    const QByteArray orcado =
        somaNoNivel("O.TOTOR", "RECORC O INNER JOIN RECTAB T ON T.CODRE = O.CODRE",
                    incluido + daEntidade(run, "O.EMPRESA"), n);
    const QByteArray alterado = somaNoNivel(
        "P.VALOR",
        "RECALP P INNER JOIN RECDIS D ON D.FICHA = P.FICHA INNER JOIN RECTAB T ON T.CODRE = "
        "D.CODRE",
        incluido + daEntidade(run, "D.EMPRESA") + " AND EXTRACT(MONTH FROM P.DTLAN) <= " + m2, n);
    const QByteArray arrecadado =
        "RECEIT R INNER JOIN RECDIS D ON D.FICHA = R.FICHA INNER JOIN "
        "RECTAB T ON T.CODRE = D.CODRE";
    const QByteArray noBimestre = somaNoNivel(
        "R.VAREC", arrecadado, incluido + daEntidade(run, "D.EMPRESA") + " AND " + noPeriodo, n);
    const QByteArray acumulado = somaNoNivel(
        "R.VAREC", arrecadado,
        incluido + daEntidade(run, "D.EMPRESA") + " AND EXTRACT(MONTH FROM R.DTLAN) <= " + m2, n);
    // The court link of the first sheet (in sheet order) of an account derived from the
    // code's origin at this level.
    const QByteArray vinculo =
        "COALESCE((SELECT FIRST 1 V.VINCULO_TCE FROM RECTAB T INNER JOIN RECDIS D ON D.CODRE = "
        "T.CODRE LEFT JOIN VINCODIGO V ON V.VINGRUPO = D.VINGRUPO AND V.VINCODIGO = D.VINCODIGO "
        "WHERE T.CODRE_ORIGEM = SUBSTRING(" +
        receita::codigoOrigem() + " FROM 1 FOR " + QByteArray::number(n) + ") || '" +
        receita::mascaraNivel(nivel) + "' AND " + incluido + " ORDER BY D.FICHA), '001000000')";

    return "SELECT DISTINCT (SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = " + e +
           ") AS EMPRESA, (SELECT CGC FROM TABEMPRESA WHERE EMPRESA = " + e +
           ") AS CODUNDGESTORA, (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, " +
           receita::contaContabil() + " AS BALCO_TCE, " + receita::caracteristicaPeculiar() +
           " AS CARACTERISTICA, " + literal(latin(run.CODIGO_ORGAO_RECEITA)) + " AS CODORGAO, " +
           literal(latin(run.CODIGO_UNIDADE_RECEITA)) + " AS CODUNDORCAMENTARIA, " + vinculo +
           " AS VINCULO, " + receita::codigoNivel(nivel) + " AS CODCONTARECEITA, " + orcado +
           " AS ORC_INCIAL, CAST(" + orcado + " + " + alterado +
           " AS NUMERIC(14,2)) AS ORC_ATUAL, " + noBimestre + " AS BIMESTRE, " + acumulado +
           " AS BIM_ACUMULADO FROM " + receita::receitasPublicadasFrom() + " WHERE " +
           receita::receitasPublicadasWhere() + " AND A.NIVEL = " + QByteArray::number(nivel) +
           " AND " + codigoIncluido(run, "A.CODRE") +
           " ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13";
}

QByteArray sqlDeducaoBalancete(const RunContext& run, const QByteArray& codigo, int prefixo) {
    const QByteArray e = entidadeSql(run);
    const QByteArray m1 = mesSql(run.Mes1).toLatin1();
    const QByteArray m2 = mesSql(run.Mes2).toLatin1();
    const QByteArray como = "REPLACE(Z.COD_TCE, '.', '') LIKE " +
                            literal(codigo.left(std::max(prefixo, 0)) + "%") +
                            " AND R.EMPRESA = " + e;
    const QByteArray ate = [&](const char* coluna) {
        return remessa(run) ? QByteArray(coluna) + " <= " + latin(dataSql(run.dtfim))
                            : "EXTRACT(MONTH FROM " + QByteArray(coluna) + ") <= " + m2;
    }("A.DTLAN");
    const QByteArray noPeriodo =
        remessa(run)
            ? "A.DTLAN BETWEEN " + latin(dataSql(run.dtini)) + " AND " + latin(dataSql(run.dtfim))
            : "EXTRACT(MONTH FROM A.DTLAN) IN (" + m1 + ", " + m2 + ")";
    const QByteArray orcado =
        "(SELECT COALESCE(SUM(Z.VALOR*-1), 0) FROM RECORC_DEDUCOES Z INNER JOIN RECDIS R ON "
        "R.FICHA = Z.FICHA WHERE " +
        como + ")";
    const QByteArray alterado =
        "(SELECT COALESCE(SUM(A.VALOR*-1), 0) FROM RECALP A INNER JOIN RECORC_DEDUCOES Z ON "
        "Z.FICHA = A.FICHA_DEDUZ INNER JOIN RECDIS R ON R.FICHA = A.FICHA_DEDUZ WHERE A.VALOR <> "
        "0 AND " +
        ate + " AND " + como + ")";
    const QByteArray deduzido =
        "(SELECT SUM(A.VAREC*-1) FROM RECEIT A INNER JOIN RECORC_DEDUCOES Z ON Z.FICHA = "
        "A.FICHADEDUZ INNER JOIN RECDIS R ON R.FICHA = A.FICHADEDUZ WHERE A.VAREC <> 0 AND ";
    return "SELECT CADCLI.MEXER AS EXERCICIO, " + e +
           " AS EMPRESA, (SELECT CGC FROM TABEMPRESA WHERE EMPRESA = " + e +
           ") AS CODUNDGESTORA, '62131010000000000' AS BALCO_TCE, '105' AS CARACTERISTICA, " +
           literal(latin(run.CODIGO_ORGAO_RECEITA)) + " AS CODORGAO, " +
           literal(latin(run.CODIGO_UNIDADE_RECEITA)) +
           " AS CODUNDORCAMENTARIA, '001000000' AS VINCULO, " + orcado + " AS ORC_INCIAL, " +
           orcado + " + " + alterado + " AS ORC_ATUAL, " + deduzido + noPeriodo + " AND " + como +
           ") AS BIMESTRE, " + deduzido + ate + " AND " + como + ") AS BIM_ACUMULADO FROM CADCLI";
}

namespace {

bool zero(const FieldValue& valor) { return valor.isNull() || valor.toDecimal().units == 0; }

void balanceteReceita(SicapFile& file) {
    const RunContext& run = file.context();
    MapeamentoReceita& mapeamento = MapeamentoReceita::daGeracao(file.shared(), file.DM());
    const SicapLayout& layout = file.layout();
    const int fId = layout.requireField("idContaReceitaOrcamentaria");
    const int fNivel = layout.requireField("numeroNivelConta");
    const int fDescricao = layout.requireField("descricao");

    // The records by key, in key order: the order the file is written in.
    std::map<QByteArray, SicapRecord> registros;
    auto valores = [](SicapRecord& r, const QByteArray& orcado, const QByteArray& atual,
                      const QByteArray& bimestre, const QByteArray& acumulado) {
        r.set("valorReceitaOrcadaInicial", orcado);
        r.set("valorReceitaOrcadaAtualizada", atual);
        // The court's bimester target carries what was realised in the bimester.
        r.set("metaArrecadacaoBimestral", bimestre);
        r.set("valorReceitaRealizadaBimestral", bimestre);
        r.set("valorReceitaRealizadaAcumulada", acumulado);
    };

    QByteArray dump;
    for (int nivel = 1; nivel <= 10; ++nivel) {
        const QByteArray sql = sqlBalanceteReceita(run, nivel);
        if (!file.debugFolder().isEmpty()) dump += "union\r\n" + sql + "\r\n";
        GeneralQuery& q = file.SQL(sql, remessa(run) ? run.FILTRA_ENTIDADE : true);
        const int cOrcado = q.column("ORC_INCIAL");
        const int cAtual = q.column("ORC_ATUAL");
        const int cBimestre = q.column("BIMESTRE");
        const int cAcumulado = q.column("BIM_ACUMULADO");
        const int cCodigo = q.column("CODCONTARECEITA");
        for (; !q.eof(); q.next()) {
            const bool semValores = zero(q.value(cOrcado)) && zero(q.value(cAtual)) &&
                                    zero(q.value(cBimestre)) && zero(q.value(cAcumulado));
            const QByteArray codigo = q.text(cCodigo);
            const QByteArray chave = layout.shape(fId, codigo);
            // The first row of a key wins.
            if (!semValores && registros.find(chave) == registros.end()) {
                SicapRecord& r = registros.emplace(chave, SicapRecord(layout)).first->second;
                const QByteArray tipo = mapeamento.TIPO_RECEITA(codigo);
                r.set("idUnidadeGestora", q.text("CODUNDGESTORA"));
                r.set("idOrgao", q.text("CODORGAO"));
                r.set("idUnidadeOrcamentaria", q.text("CODUNDORCAMENTARIA"));
                r.set("contaContabil", q.text("BALCO_TCE"));
                r.setShaped(fId, chave);
                r.set("idRecursoVinculado", tipo == "A" ? q.text("VINCULO") : "000000000");
                valores(r, q.text(cOrcado), q.text(cAtual), q.text(cBimestre), q.text(cAcumulado));
                // The catalogue's name as it is (a code it lacks: "NÃO ENCONTRADO").
                r.setShaped(fDescricao, mapeamento.NOME_RECEITA(codigo));
                r.set("tipoNivelConta", tipo);
                r.setShaped(fNivel, QByteArray::number(receita::NIVEL_RECEITA(codigo).toInt()));
                r.set("caracteristicaPeculiar", q.text("CARACTERISTICA"));
            }
            if (!file.advance()) return;
        }
    }
    if (!dump.isEmpty()) {
        // Design mode: the statements of the ten levels.
        QSaveFile arquivo(QDir(file.debugFolder()).filePath("BALAC_receita_TO.txt"));
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(dump) < 0 || !arquivo.commit())
            throw std::runtime_error(
                ("Não foi possível gravar " + arquivo.fileName()).toStdString());
    }

    // A municipality (entity of type "1") reports its deductions, one record per code of
    // the deduction code list; a deduction code that is also a revenue code replaces it.
    const RecordSet entidade = file.DM().query(
        "SELECT CGC AS CODUNDGESTORA, TIPO FROM TABEMPRESA WHERE EMPRESA =  " + entidadeSql(run));
    if (!entidade.isEmpty() && entidade.value("TIPO").toText().trimmed() == "1") {
        int prefixo = 0;  // a list row of unknown level keeps the length last in use
        for (const ContaDeducao& d : carregaListaDeducoes(caminhoListaDeducoes())) {
            const int p = receita::prefixoDeducao(d.nivel);
            if (p >= 0) prefixo = p;
            const RecordSet somas = file.DM().query(sqlDeducaoBalancete(run, d.codigo, prefixo));
            if (somas.isEmpty()) continue;
            const auto texto = [&](const char* coluna) { return somas.value(coluna).toText(); };
            if (zero(somas.value("ORC_INCIAL")) && zero(somas.value("ORC_ATUAL")) &&
                zero(somas.value("BIMESTRE")) && zero(somas.value("BIM_ACUMULADO")))
                continue;
            const QByteArray chave = layout.shape(fId, d.codigo);
            auto it = registros.find(chave);
            if (it == registros.end()) it = registros.emplace(chave, SicapRecord(layout)).first;
            SicapRecord& r = it->second;
            r.set("idUnidadeGestora", texto("CODUNDGESTORA"));
            r.set("idOrgao", texto("CODORGAO"));
            r.set("idUnidadeOrcamentaria", texto("CODUNDORCAMENTARIA"));
            r.set("contaContabil", texto("BALCO_TCE"));
            r.setShaped(fId, chave);
            r.set("idRecursoVinculado", d.tipo == "A" ? texto("VINCULO") : "000000000");
            valores(r, texto("ORC_INCIAL"), texto("ORC_ATUAL"), texto("BIMESTRE"),
                    texto("BIM_ACUMULADO"));
            r.set(fDescricao, d.descricao);
            r.set("tipoNivelConta", d.tipo);
            r.setShaped(fNivel, QByteArray::number(d.nivel.trimmed().toInt()));
            r.set("caracteristicaPeculiar", texto("CARACTERISTICA"));
        }
    }

    const int fBimestre = layout.fieldIndex("bimestre");
    const int fExercicio = layout.fieldIndex("exercicio");
    for (const auto& [chave, registro] : registros) {
        SicapRecord& r = file.append();
        for (int i = 0; i < static_cast<int>(layout.fields.size()); ++i)
            if (i != fBimestre && i != fExercicio) r.setShaped(i, registro.value(i));
        file.post();
    }
}

// --- Expense balance ---------------------------------------------------------------------

// The classification of an allocation: the sheets G grouped by it, and the sheets Y that
// a sum takes.
constexpr const char* kClassificacao[] = {
    "EMPRESA",  "PODER",     "ORGAO", "UNIDADE",    "FUNCAO",   "SUBFUNCAO", "PROGRAMA",
    "PROJATIV", "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO"};

QByteArray mesmaClassificacao() {
    QByteArray sql;
    for (const char* coluna : kClassificacao)
        sql += QByteArray(" AND Y.") + coluna + " = G." + coluna;
    return sql;
}

}  // namespace

QByteArray sqlBalanceteDespesa(const RunContext& run) {
    const QByteArray m1 = mesSql(run.Mes1).toLatin1();
    const QByteArray m2 = mesSql(run.Mes2).toLatin1();
    const QByteArray dtini = latin(dataSql(run.dtini));
    const QByteArray dtfim = latin(dataSql(run.dtfim));
    const QByteArray ano = "(SELECT CADCLI.MEXER FROM CADCLI)";
    const bool r = remessa(run);

    // The period of a change, a commitment, a liquidation or a payment.
    const QByteArray alteracaoNoPeriodo =
        r ? "Z.DTLAN BETWEEN " + dtini + " AND " + dtfim
          : "EXTRACT(MONTH FROM Z.DTLAN) IN (" + m1 + ", " + m2 + ")";
    auto noPeriodoENoAno = [&](const QByteArray& coluna) -> QByteArray {
        if (r)
            return "CAST(" + coluna + " AS DATE) BETWEEN " + dtini + " AND " + dtfim +
                   " AND EXTRACT(YEAR FROM " + coluna + ") = " + ano;
        return "EXTRACT(MONTH FROM " + coluna + ") IN (" + m1 + ", " + m2 +
               ") AND EXTRACT(YEAR FROM " + coluna + ") = " + ano;
    };
    // A sheet without initial allocation counts once it has a change up to the end of the
    // period.
    const QByteArray alteracaoAteOFim =
        r ? "K.DTLAN <= " + dtfim : "EXTRACT(MONTH FROM K.DTLAN) <= " + m2;

    const QByteArray classificacao = mesmaClassificacao();
    auto alteracoes = [&](const QByteArray& condicoes, bool negativa) {
        return QByteArray("CAST(") + (negativa ? "-1 * " : "") +
               "(SELECT COALESCE(SUM(Z.VALOR), 0) FROM DESALD Z INNER JOIN DESDIS Y ON Y.FICHA = "
               "Z.FICHA INNER JOIN VINCODIGO V ON V.VINGRUPO = Y.VINGRUPO AND V.VINCODIGO = "
               "Y.VINCODIGO WHERE COALESCE(V.VINCULO_TCE, '001000000') = G.VINCULO" +
               classificacao + " AND " + alteracaoNoPeriodo + " AND " + condicoes +
               ") AS NUMERIC(14,2))";
    };
    const QByteArray naoExtra = "(Y.CREDITO IS NULL OR Y.CREDITO <> 'EX')";
    // What was committed, liquidated or paid on the allocation: the commitments of its
    // sheets under its court link (the commitment's own link).
    auto execucao = [&](const QByteArray& from, const QByteArray& valor,
                        const QByteArray& condicoes) {
        return "CAST((SELECT COALESCE(SUM(" + valor + "), 0) FROM " + from +
               " INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA INNER JOIN VINCODIGO V ON V.VINGRUPO = "
               "Z.VINGRUPO AND V.VINCODIGO = Z.VINCODIGO WHERE COALESCE(V.VINCULO_TCE, "
               "'001000000') = G.VINCULO" +
               classificacao + " AND " + condicoes + ") AS NUMERIC(14,2))";
    };
    const QByteArray empenhoNoPeriodo =
        r ? "CAST(Z.DATAE AS DATE) BETWEEN " + dtini + " AND " + dtfim : noPeriodoENoAno("Z.DATAE");

    QByteArray grupo;
    for (const char* coluna : kClassificacao) grupo += QByteArray("G.") + coluna + ", ";
    grupo += "G.CGC, G.VINCULO";

    return "SELECT G.EMPRESA, G.CGC AS CODUNDGESTORA, " + ano +
           " AS EXERCICIO, G.EMPRESA AS CODORGAO, G.ORGAO || G.UNIDADE AS CODUNDORCAMENTARIA, "
           "G.FUNCAO AS CODFUNCAO, G.SUBFUNCAO AS CODSUBFUNCAO, G.PROGRAMA AS CODPROGRAMA, "
           "G.PROJATIV AS CODPROJATIVIDADE, G.CATEGORIA || G.GRUPO || G.MODALIDADE || G.ELEMENTO "
           "|| G.DESDOBRO || '000000000' AS CODRUBRICA, G.VINCULO AS CODRECVINCULADO, "
           "SUM(G.DOTAC) AS DOTACAOINICIAL, CAST(0 AS NUMERIC(14,2)) AS ATUALIZACAOMONETARIA, " +
           alteracoes(naoExtra + " AND Z.VALOR > 0 AND Z.IE = 1 AND Y.DOTAC <> 0", false) +
           " AS CSUPLREDDOTACAO, " +
           alteracoes("Y.DOTAC <> 0 AND Z.IE IN (3, 5) AND Z.VALOR <> 0", false) +
           " AS CSUPLSUPEFINANCEIRO, " +
           alteracoes("Y.DOTAC <> 0 AND Z.IE = 2 AND Z.VALOR <> 0", false) +
           " AS CSUPLEXCARRECADACAO, " +
           alteracoes("Y.DOTAC <> 0 AND Z.IE = 4 AND Z.VALOR <> 0", false) +
           " AS CSUPLOPECREDITO, " +
           alteracoes(naoExtra + " AND Z.VALOR > 0 AND Z.IE = 1 AND Y.DOTAC = 0", false) +
           " AS CESPREDDOTACAO, " +
           alteracoes(naoExtra + " AND Z.VALOR <> 0 AND Z.IE IN (3, 5) AND Y.DOTAC = 0", false) +
           " AS CESPSUPEFINANCEIRO, " +
           alteracoes(naoExtra + " AND Z.VALOR <> 0 AND Z.IE = 2 AND Y.DOTAC = 0", false) +
           " AS CESPEXCARRECADACAO, " +
           alteracoes(naoExtra + " AND Z.VALOR <> 0 AND Z.IE = 4 AND Y.DOTAC = 0", false) +
           " AS CESPOPECREDITO, " +
           alteracoes("Z.VALOR <> 0 AND Y.DOTAC = 0 AND Y.CREDITO = 'EX'", false) +
           " AS CEXTRAORDINARIO, " + alteracoes("Z.VALOR < 0 AND Z.IE = 1", true) +
           " AS REDDOTORCAMENTARIA, " +
           alteracoes("Z.VALOR > 0 AND SUBSTRING(G.VINCULO FROM 1 FOR 4) <> '0010'", false) +
           " AS SUPLRECVINCULADO, " +
           alteracoes("Z.VALOR < 0 AND SUBSTRING(G.VINCULO FROM 1 FOR 4) <> '0010'", true) +
           " AS REDRECVINCULADO, "
           // The plain twelfth, as the database divides (the remainder is never added).
           "CAST(SUM(G.DOTAC) AS NUMERIC(14,2)) / 12 AS CRONODESENMENSAL1, "
           "CAST(SUM(G.DOTAC) AS NUMERIC(14,2)) / 12 AS CRONODESENMENSAL2, " +
           execucao("DESPES Z", "Z.VADEM",
                    empenhoNoPeriodo +
                        " AND Z.TPEM <> 'RD' AND NOT EXISTS (SELECT 1 FROM DESPES X WHERE X.PKEMP "
                        "= Z.PKEMPA AND X.TPEM = 'RD')") +
           " AS VALOREMPENHADO, " +
           execucao("VIEWLIQ H INNER JOIN DESPES Z ON Z.PKEMP = H.PKEMP", "H.VADEM",
                    noPeriodoENoAno("H.DATAE")) +
           " AS VALORLIQUIDADO, " +
           execucao("RATEIO_PAGAMENTO H INNER JOIN DESPES Z ON Z.PKEMP = H.PKEMP", "H.VALOR",
                    noPeriodoENoAno("H.DTLAN")) +
           " AS VALORPAGO, CAST(0 AS NUMERIC(14,2)) AS VALORLIMITADOLRF, CAST(0 AS "
           "NUMERIC(14,2)) AS VALORRECLRF, CAST(0 AS NUMERIC(14,2)) AS VALORPREVLRF "
           "FROM (SELECT A.*, B.CGC, COALESCE(C.VINCULO_TCE, '001000000') AS VINCULO FROM DESDIS "
           "A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA INNER JOIN VINCODIGO C ON "
           "C.VINGRUPO = A.VINGRUPO AND C.VINCODIGO = A.VINCODIGO WHERE A.EXTRA = 'N' AND "
           "(A.DOTAC > 0 OR (A.DOTAC = 0 AND EXISTS (SELECT 1 FROM DESALD K WHERE K.FICHA = "
           "A.FICHA AND " +
           alteracaoAteOFim + ")))) G GROUP BY " + grupo + " ORDER BY " + grupo;
}

namespace {

void balanceteDespesa(const GeneralQuery& q, SicapRecord& r, SicapFile&) {
    static constexpr std::pair<const char*, const char*> kCampos[] = {
        {"idOrgao", "CODORGAO"},
        {"idUnidadeOrcamentaria", "CODUNDORCAMENTARIA"},
        {"idFuncao", "CODFUNCAO"},
        {"idSubFuncao", "CODSUBFUNCAO"},
        {"idPrograma", "CODPROGRAMA"},
        {"idProjetoAtividade", "CODPROJATIVIDADE"},
        {"idRubricaDespesa", "CODRUBRICA"},
        {"idRecursoVinculado", "CODRECVINCULADO"},
        {"dotacaoInicial", "DOTACAOINICIAL"},
        {"atualizacaoMonetaria", "ATUALIZACAOMONETARIA"},
        {"creditoSuplementarReducaoDotacao", "CSUPLREDDOTACAO"},
        {"creditoSuplementarSuperavitFinanceiro", "CSUPLSUPEFINANCEIRO"},
        {"creditoSuplementarExcessoArrecadacao", "CSUPLEXCARRECADACAO"},
        {"creditoSuplementarOperacaoCredito", "CSUPLOPECREDITO"},
        {"creditoEspecialReducaoDotacao", "CESPREDDOTACAO"},
        {"creditoEspecialSuperavitFinanceiro", "CESPSUPEFINANCEIRO"},
        {"creditoEspecialExcessoArrecadacao", "CESPEXCARRECADACAO"},
        {"creditoEspecialOperacaoCredito", "CESPOPECREDITO"},
        {"creditoExtraordinario", "CEXTRAORDINARIO"},
        {"reducaoDotacaoOrcamentaria", "REDDOTORCAMENTARIA"},
        {"suplementaRecursoVinculado", "SUPLRECVINCULADO"},
        {"reducaoRecursoVinculado", "REDRECVINCULADO"},
        {"cronogramaDesenvolvimentoMensal1", "CRONODESENMENSAL1"},
        {"cronogramaDesenvolvimentoMensal2", "CRONODESENMENSAL2"},
        {"valorEmpenhado", "VALOREMPENHADO"},
        {"valorLiquidado", "VALORLIQUIDADO"},
        {"valorPago", "VALORPAGO"},
        {"valorLimitadoLrf", "VALORLIMITADOLRF"},
        {"valorRecomposicaoDotacaoLrf", "VALORRECLRF"},
        {"valorPrevistoRealizadoTerminoExercicioLrf", "VALORPREVLRF"},
    };
    for (const auto& [campo, coluna] : kCampos) r.set(campo, q.text(coluna));
    // The budget-detail movements are not reported.
    r.set("aumentoMovimentoOrcamentoQdd", "0");
    r.set("reducaoMovimentoOrcamentoQdd", "0");
}

}  // namespace

const FileGenerator& BalanceteReceita() {
    static const FileGenerator generator{
        "BalanceteReceita", QStringLiteral("BalanceteReceita.xml"), {}, {}, EntityFilter::Run, {},
        balanceteReceita};
    return generator;
}

const FileGenerator& BalanceteDespesa() {
    static const FileGenerator generator{
        "BalanceteDespesa",
        QStringLiteral("BalanceteDespesa.xml"),
        {},
        [](const RunContext& run) { return sqlBalanceteDespesa(run); },
        EntityFilter::Run,
        balanceteDespesa};
    return generator;
}

}  // namespace kumba
