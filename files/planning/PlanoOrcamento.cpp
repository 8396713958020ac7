/*
 * Builds the multi-year plan (Ppa.xml) and the annual budget's expense (LoaDespesa.xml) and
 * revenue (LoaReceita.xml) files. For the plan and the expense, the generator runs a grouped
 * statement and a callback fills one record from each row; the plan's callback also logs each year
 * that has money but no physical target. The revenue callback runs its own statements instead: one
 * per account level from 1 to 9, then the municipality's deductions. It keeps the records in
 * memory by court code, sorts them by that code and posts them at the end. Amounts are handled as
 * whole integers (cents, or units of 10^-4) so totals and splits add up exactly, with the
 * remainder of a split put in the last period.
 */
#include "files/planning/PlanoOrcamento.h"

#include <QHash>
#include <algorithm>
#include <vector>

#include "app/DatabaseSession.h"
#include "files/accounting/MapeamentoReceita.h"
#include "generation/FileGenerator.h"
#include "generation/GeneratorSupport.h"
#include "generation/SicapFile.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// --- Multi-year plan ---------------------------------------------------------------------

constexpr std::array<const char*, 4> kMetasFisicas{"metaFisica1Ano", "metaFisica2Ano",
                                                   "metaFisica3Ano", "metaFisica4Ano"};
constexpr std::array<const char*, 4> kMetasFinanceiras{"metaFinanceira1Ano", "metaFinanceira2Ano",
                                                       "metaFinanceira3Ano", "metaFinanceira4Ano"};

// Targets are added exactly in units of 10^-4 and written with the database's scale kept.
constexpr int kEscala = 4;

// Rescales to 10^-4 units: 12.50 (units 1250, scale 2) becomes 125000; a finer scale is divided,
// which cuts toward zero.
std::int64_t unidades(const Decimal& d) {
    std::int64_t u = d.units;
    for (int s = d.scale; s < kEscala; ++s) u *= 10;
    for (int s = d.scale; s > kEscala; --s) u /= 10;
    return u;
}

QByteArray textoUnidades(std::int64_t u) { return Decimal{u, kEscala}.toText(); }

// The plan changes of one column for the group of the row being read: the changes of
// the laws in force before the year, of the group's actions.
QString alteracoes(const QString& coluna, const QString& antesDoAno) {
    // A correlated subquery: A and B are the aliases of sqlPPA's outer query, so it only works
    // inside that statement. It adds up one column of the changes made by laws dated before the
    // year, and gives 0 when there are none.
    return "COALESCE((SELECT SUM(Z." + coluna +
           ") FROM PPA_ACAOALT Z INNER JOIN PPA_ACOES Y ON Y.CODACAO = Z.CODACAO"
           " INNER JOIN PPA_PROGRAMA W ON W.CODPROG = Y.CODPROG"
           " INNER JOIN PPA_CADASTRO X ON X.CODLEI = Z.CODLEI"
           " WHERE Y.EMPRESA = A.EMPRESA AND Y.PODER = A.PODER AND Y.ORGAO = A.ORGAO"
           " AND Y.UNIDADE = A.UNIDADE AND Y.PROJATIV = A.PROJATIV AND W.PROGRAMA = B.PROGRAMA"
           " AND X.DTINIALT < " +
           antesDoAno + "), 0)";
}

// Called for each row of sqlPPA. The yearly targets are added as integers so the totals come out
// exact, with no rounding from adding them as floating-point numbers.
void ppa(const GeneralQuery& q, SicapRecord& r, SicapFile& file) {
    r.set("idOrgao", q.text("CODORGAO"));
    r.set("idUnidadeOrcamentaria", q.text("CODUNDORCAMENTARIA"));
    r.set("idPrograma", q.text("CODPROGRAMA"));
    r.set("idProjetoAtividade", q.text("CODPROJATIVIDADE"));
    std::array<std::int64_t, 4> fisica{};
    std::array<std::int64_t, 4> financeira{};
    std::int64_t totalFisica = 0;
    std::int64_t totalFinanceira = 0;
    // Column names are built from the year number, so "METAFISICA2ANO" must match the aliases
    // sqlPPA builds in the same loop.
    for (std::size_t i = 0; i < 4; ++i) {
        const QByteArray n = QByteArray::number(static_cast<int>(i) + 1);
        fisica[i] = unidades(q.value("METAFISICA" + n + "ANO").toDecimal());
        financeira[i] = unidades(q.value("METAFINANCEIRA" + n + "ANO").toDecimal());
        r.set(kMetasFisicas[i], textoUnidades(fisica[i]));
        r.set(kMetasFinanceiras[i], textoUnidades(financeira[i]));
        totalFisica += fisica[i];
        totalFinanceira += financeira[i];
    }
    r.set("metaFisicaTotal", textoUnidades(totalFisica));
    r.set("metaFinanceiraTotal", textoUnidades(totalFinanceira));
    // The unit of measure is the same fixed code on every record.
    r.set("unidadeMedida", "01");
    // Money planned for a year needs a physical target for that year.
    for (std::size_t i = 0; i < 4; ++i)
        if (fisica[i] == 0 && financeira[i] > 0) {
            // Only a positive amount with a zero target is logged; a negative amount is not. Each
            // failing year gets its own impeditive message, so a row missing years 2 and 3 logs
            // twice.
            const QString ano = QString::number(static_cast<int>(i) + 1);
            file.LOG(Severity::Impeditivo,
                     "Programa: " + fromWindows1252(q.text("CODPROGRAMA")) + " " +
                         "ProjetoAtiv: " + fromWindows1252(q.text("CODPROJATIVIDADE")) + " - " +
                         QStringLiteral("Se o Campo \"Meta\" para o Ano %1 for Igual a Zero ou "
                                        "Vázio, Não poderá haver Valor no Campo \"Valor\" para o "
                                        "ano %1!, Inválido!!!")
                             .arg(ano),
                     QStringLiteral("Entre no Módulo PPA/LDO, em \"Programas PPA\" acesse "
                                    "\"Programas\"> Preencha os Campo Necessários!"));
        }
}

// --- Annual budget: expense --------------------------------------------------------------

constexpr std::array<const char*, 12> kMeses{"janeiro",  "fevereiro", "marco",    "abril",
                                             "maio",     "junho",     "julho",    "agosto",
                                             "setembro", "outubro",   "novembro", "dezembro"};

// Called for each row of sqlLOADespesa; the record is filled entirely from columns, with no
// checks.
void loaDespesa(const GeneralQuery& q, SicapRecord& r, SicapFile&) {
    static constexpr std::array<std::pair<const char*, const char*>, 10> kCampos{{
        {"idOrgao", "CODORGAO"},
        {"idUnidadeOrcamentaria", "CODUNDORCAMENTARIA"},
        {"idFuncao", "CODFUNCAO"},
        {"idSubFuncao", "CODSUBFUNCAO"},
        {"idPrograma", "CODPROGRAMA"},
        {"idProjetoAtividade", "CODPROJATIVIDADE"},
        {"idRecursoVinculado", "CODRECVINCULADO"},
        {"idRubricaDespesa", "CODRUBRICA"},
        {"contaContabil", "CONTACONTABIL"},
        {"dotacaoInicial", "DOTACAOINICIAL"},
    }};
    for (const auto& [campo, coluna] : kCampos) r.set(campo, q.text(coluna));
    // Each month's column is its field name in upper case ("marco" reads MARCO), which is how
    // sqlLOADespesa names its month aliases, DEZEMBRO included.
    for (const char* mes : kMeses) r.set(mes, q.text(QByteArray(mes).toUpper()));
}

// --- Annual budget: revenue --------------------------------------------------------------

constexpr std::array<const char*, 6> kMetasBimestre{
    "metaArrecadacao1Bimestre", "metaArrecadacao2Bimestre", "metaArrecadacao3Bimestre",
    "metaArrecadacao4Bimestre", "metaArrecadacao5Bimestre", "metaArrecadacao6Bimestre"};

// Converts to cents the same way unidades converts to 10^-4: a scale finer than 2 is divided
// toward zero.
std::int64_t centavos(const FieldValue& valor) {
    const Decimal d = valor.toDecimal();
    std::int64_t u = d.units;
    for (int s = d.scale; s < 2; ++s) u *= 10;
    for (int s = d.scale; s > 2; --s) u /= 10;  // sums of cents: nothing is cut
    return u;
}

QByteArray textoCentavos(std::int64_t c) { return Decimal{c, 2}.toText(); }

// Sets the budgeted value and its six bimonthly targets, which together add up to exactly that
// value.
void setValores(SicapRecord& r, std::int64_t valor) {
    r.set("valorReceitaOrcada", textoCentavos(valor));
    const std::array<std::int64_t, 6> metas = metasBimestrais(valor);
    for (std::size_t i = 0; i < metas.size(); ++i)
        r.set(kMetasBimestre[i], textoCentavos(metas[i]));
}

// Called once for the whole file, not once per row: it runs its own statements and posts every
// record itself.
void loaReceita(SicapFile& file) {
    const RunContext& run = file.context();
    MapeamentoReceita& mapeamento = MapeamentoReceita::daGeracao(file.shared(), file.DM());
    const SicapLayout& layout = file.layout();
    const int fId = layout.requireField("idContaReceitaOrcamentaria");
    const QByteArray entidade = run.Entidade.isEmpty() ? QByteArray("0") : run.Entidade.toLatin1();
    const QByteArray orgao = toWindows1252(run.CODIGO_ORGAO_RECEITA);
    const QByteArray unidade = toWindows1252(run.CODIGO_UNIDADE_RECEITA);
    const QByteArray ano = toWindows1252(run.Ano);

    // The records, one per court code, are written ordered by it; a deduction updates the
    // record of its code when the forecast already has one.
    std::vector<SicapRecord> registros;
    // Maps a record's stored code to its index in registros. Indices stay valid until the sort,
    // which runs after the last lookup.
    QHash<QByteArray, std::size_t> porCodigo;
    // The returned reference becomes invalid at the next call, because emplace_back may reallocate
    // registros; each caller finishes with the record before creating another.
    auto novo = [&](const QByteArray& codigo) -> SicapRecord& {
        registros.emplace_back(layout);
        SicapRecord& r = registros.back();
        r.set(fId, codigo);
        porCodigo.insert(r.value(fId), registros.size() - 1);
        r.set("exercicio", ano);
        r.set("idOrgao", orgao);
        r.set("ididUnidadeOrcamentaria", unidade);
        return r;
    };

    // Phase 1: the forecast at levels 1 to 9.
    for (int nivel = 1; nivel <= 9; ++nivel) {
        GeneralQuery& q = file.SQL(sqlLOAReceita(nivel, entidade), true);
        const int cCgc = q.column("CODUNDGESTORA");
        const int cNivel = q.column("NIVEL");
        const int cTipo = q.column("TIPO");
        const int cCodigo = q.column("CODCONTARECEITA");
        const int cVinculo = q.column("CODRECVINCULADO");
        const int cValor = q.column("VALORRECEITAORCADA");
        // advance is called for every row, including rows that are skipped, so it counts every row
        // read.
        for (; !q.eof(); q.next()) {
            const QByteArray tipo = q.text(cTipo).trimmed();
            const QByteArray codigo = q.text(cCodigo);
            // A synthetic account without an analytic one under it is not the court's.
            if (!(tipo == "S" && !mapeamento.TEM_ANALITICA(codigo, q.text(cNivel)))) {
                // The sign is taken off when the value is stored, so a negative forecast is
                // published as positive; only a value of exactly zero is skipped.
                const std::int64_t valor = centavos(q.value(cValor));
                // An account kept under a code of its own is published under its origin's
                // code, which another row of the chart may already give at this level or
                // an earlier one: the court takes one record per code, the first.
                if (valor != 0 && !porCodigo.contains(layout.shape(fId, codigo))) {
                    SicapRecord& r = novo(codigo);
                    r.set("idUnidadeGestora", q.text(cCgc));
                    // Only an analytic account ("A") carries its own resource link; every other
                    // type gets the all-zero link.
                    r.set("idRecursoVinculado", tipo == "A" ? q.text(cVinculo) : "000000000");
                    r.set("contaContabil", "52111000000000000");
                    setValores(r, valor < 0 ? -valor : valor);
                    r.setShaped("descricao", mapeamento.NOME_RECEITA(codigo));
                    r.setShaped("tipoNivelConta", mapeamento.TIPO_RECEITA(codigo));
                    r.setShaped("numeroNivelConta",
                                QByteArray::number(receita::NIVEL_RECEITA(codigo).toInt()));
                }
            }
            // When advance returns false, the function returns before any record has been posted,
            // so the file gets nothing from this function.
            if (!file.advance()) return;
        }
    }

    // Phase 2: the deductions of a municipality (entity type "1"), one record per
    // account of the deduction code list with a forecast deduction under it.
    DatabaseSession& dm = file.DM();
    // The entity's type decides whether deductions apply at all; when the entity is not found,
    // phase 2 is skipped.
    const RecordSet entidadeRow =
        dm.query("SELECT CGC AS CODUNDGESTORA, TIPO FROM TABEMPRESA WHERE EMPRESA =  " + entidade);
    if (!entidadeRow.isEmpty() && entidadeRow.value("TIPO").toText().trimmed() == "1") {
        const QByteArray cgc = entidadeRow.value("CODUNDGESTORA").toText();
        const std::vector<ContaDeducao> lista = listaDeducoesDaGeracao(file.shared());
        // The forecast deductions of the entity's sheets, by their court code (digits).
        std::vector<std::pair<QByteArray, std::int64_t>> deducoes;
        // Rows with a null code or value are dropped. The code's dots are removed in SQL so it can
        // be compared by prefix with the list's codes.
        auto cursor = dm.cursor(
            "SELECT REPLACE(Z.COD_TCE, '.', '') AS COD_TCE, Z.VALOR FROM RECORC_DEDUCOES Z "
            "INNER JOIN RECDIS R ON R.FICHA = Z.FICHA WHERE R.EMPRESA = " +
            entidade);
        while (cursor->fetch())
            if (!cursor->isNull(0) && !cursor->isNull(1))
                deducoes.emplace_back(cursor->value(0).toText(), centavos(cursor->value(1)));
        // Because the prefix starts at 0, a list row of unknown level seen before any known one
        // uses an empty prefix, and an empty prefix matches every deduction.
        int prefixo = 0;  // a list row of unknown level keeps the length last in use
        for (const ContaDeducao& conta : lista) {
            const int p = receita::prefixoDeducao(conta.nivel);
            if (p >= 0) prefixo = p;
            const QByteArray inicio = conta.codigo.left(prefixo);
            // Deductions are subtracted, so a positive deducted amount gives a negative value. For
            // example, deductions of 150.00 and 50.00 under the prefix give -20000 cents.
            std::int64_t valor = 0;
            for (const auto& [codigo, deduzido] : deducoes)
                if (codigo.startsWith(inicio)) valor -= deduzido;
            if (valor == 0) continue;
            // The lookup shapes the code the way novo stored it, so a deduction account matches
            // the forecast record of the same court code.
            const auto achado = porCodigo.constFind(layout.shape(fId, conta.codigo));
            if (achado != porCodigo.cend()) {
                // The deduction's value replaces that record's budgeted value and targets; it is
                // not added to them.
                setValores(registros[*achado], valor);
                continue;
            }
            SicapRecord& r = novo(conta.codigo);
            r.set("idUnidadeGestora", cgc);
            r.set("contaContabil", "62131010000000000");
            r.set("descricao", conta.descricao);
            r.set("tipoNivelConta", conta.tipo);
            r.setShaped("numeroNivelConta", QByteArray::number(conta.nivel.trimmed().toInt()));
            r.set("idRecursoVinculado", conta.tipo.trimmed() == "A" ? "001000000" : "000000000");
            setValores(r, valor);
        }
    }

    // Sorts by the code's text. The sort is stable, so records with equal codes stay in the order
    // they were created.
    std::stable_sort(
        registros.begin(), registros.end(),
        [fId](const SicapRecord& a, const SicapRecord& b) { return a.value(fId) < b.value(fId); });
    for (const SicapRecord& r : registros) file.post(r);
}

}  // namespace

// Example: 10000 cents gives five targets of 1666 and a last one of 1670. For -10000 the division
// also goes toward zero, giving five of -1666 and a last of -1670, so the six always add up to the
// input.
std::array<std::int64_t, 6> metasBimestrais(std::int64_t centavos) {
    std::array<std::int64_t, 6> metas{};
    const std::int64_t sexto = centavos / 6;  // toward zero, as the database divides
    for (std::size_t i = 0; i < 5; ++i) metas[i] = sexto;
    metas[5] = centavos - 5 * sexto;
    return metas;
}

// The date literal marks the start of the year: only plan laws dated before it count, both for the
// included actions and for the changes that alteracoes adds.
QByteArray sqlPPA(const QString& ano) {
    const QString antesDoAno = dataSql("01/01/" + ano);
    QString metas;
    for (int n = 1; n <= 4; ++n) {
        const QString i = QString::number(n);
        // Each target is the plan's own sum plus the changes from earlier laws; the inner COALESCE
        // stops a null target from being counted as anything but zero.
        metas += ", COALESCE(SUM(COALESCE(A.META" + i + ", 0)), 0) + " +
                 alteracoes("META" + i, antesDoAno) + " AS METAFISICA" + i + "ANO";
        metas += ", COALESCE(SUM(COALESCE(A.ANO" + i + ", 0)), 0) + " +
                 alteracoes("ANO" + i, antesDoAno) + " AS METAFINANCEIRA" + i + "ANO";
    }
    // The GROUP BY includes A.PODER, ORGAO and UNIDADE because the correlated subqueries refer to
    // them, and a grouped query can refer only to grouped columns.
    const QString sql =
        "SELECT A.EMPRESA, C.CGC AS CODUNDGESTORA, A.EMPRESA AS CODORGAO, A.ORGAO||A.UNIDADE AS "
        "CODUNDORCAMENTARIA, B.PROGRAMA AS CODPROGRAMA, A.PROJATIV AS CODPROJATIVIDADE" +
        metas +
        " FROM PPA_ACOES A INNER JOIN PPA_PROGRAMA B ON B.CODPROG = A.CODPROG"
        " INNER JOIN TABEMPRESA C ON C.EMPRESA = A.EMPRESA"
        " INNER JOIN PPA_CADASTRO D ON D.CODLEI = A.CODLEI"
        " INNER JOIN TABPROJATIV P ON P.PROJATIV = A.PROJATIV"
        // The plan's own actions and those a law included before the year.
        " WHERE A.TIPO_LANC = 'NV' OR (A.TIPO_LANC = 'IN' AND D.DTINIALT < " +
        antesDoAno +
        ")"
        " GROUP BY A.EMPRESA, C.CGC, A.PODER, A.ORGAO, A.UNIDADE, B.PROGRAMA, A.PROJATIV,"
        " SUBSTRING(P.UNIDADE FROM 1 FOR 2)";
    return toWindows1252(sql);
}

// Example: an allocation of 1000.00 gives eleven months of 83.33 (916.63 in all), and December
// takes 83.37, so the twelve months add up to the allocation.
QByteArray sqlLOADespesa() {
    // The monthly twelfth as the database divides: the total's scale kept, cut toward
    // zero; December takes what the twelfths leave.
    const QString duodecimo = "CAST(SUM(A.DOTAC) / 12 AS DECIMAL(14, 2))";
    QString meses;
    for (std::size_t i = 0; i < 11; ++i)
        meses += ", " + duodecimo + " AS " + QString(kMeses[i]).toUpper();
    // GROUP BY 1 to 11 groups by the first eleven selected columns, up to CODRUBRICA. Because the
    // join to VINCODIGO is inner, an expense line with no matching link row is left out, while a
    // matching row whose court code is null gets '001000000'.
    const QString sql =
        "SELECT A.EMPRESA, B.CGC AS CODUNDGESTORA, (SELECT CADCLI.MEXER FROM CADCLI) AS "
        "EXERCICIO, A.EMPRESA AS CODORGAO, A.ORGAO||A.UNIDADE AS CODUNDORCAMENTARIA, A.FUNCAO AS "
        "CODFUNCAO, A.SUBFUNCAO AS CODSUBFUNCAO, A.PROGRAMA AS CODPROGRAMA, A.PROJATIV AS "
        "CODPROJATIVIDADE, COALESCE(C.VINCULO_TCE, '001000000') AS CODRECVINCULADO, "
        "REPLACE(A.CATEC, '.', '')||'00000000' AS CODRUBRICA, '52211010100000000' AS "
        "CONTACONTABIL, SUM(A.DOTAC) AS DOTACAOINICIAL" +
        meses + ", SUM(A.DOTAC) - 11 * " + duodecimo +
        " AS DEZEMBRO FROM DESORC A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA"
        " INNER JOIN VINCODIGO C ON C.VINGRUPO = A.VINGRUPO AND C.VINCODIGO = A.VINCODIGO"
        " GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11";
    return toWindows1252(sql);
}

// n is the code length that identifies an account at this level. The entity's number and CGC come
// from scalar subqueries, so every row of the level carries them.
QByteArray sqlLOAReceita(int nivel, const QByteArray& entidade) {
    const QByteArray n = QByteArray::number(receita::prefixoNivel(nivel));
    const QByteArray mascara = receita::mascaraNivel(nivel);
    const QByteArray daEntidade = " FROM TABEMPRESA T WHERE T.EMPRESA = " + entidade + ")";
    // Every code starting with 9000 is left out three times: in the accounts, in the sheets used
    // for the link and in the forecast sum. DISTINCT collapses repeated rows of the same account.
    return "SELECT DISTINCT (SELECT T.EMPRESA" + daEntidade + " AS EMPRESA, (SELECT T.CGC" +
           daEntidade + " AS CODUNDGESTORA, A.NIVEL, A.TIPO, " + receita::codigoNivel(nivel) +
           " AS CODCONTARECEITA, "
           // The resource link of the first sheet of an account derived from the level's
           // account.
           "COALESCE((SELECT FIRST 1 V.VINCULO_TCE FROM RECDIS R INNER JOIN RECTAB T ON "
           "T.CODRE = R.CODRE LEFT JOIN VINCODIGO V ON V.VINGRUPO = R.VINGRUPO AND V.VINCODIGO "
           "= R.VINCODIGO WHERE T.CODRE_ORIGEM = SUBSTRING(" +
           receita::codigoOrigem() + " FROM 1 FOR " + n + ")||'" + mascara +
           "' AND SUBSTRING(T.CODRE FROM 1 FOR 4) <> '9000' ORDER BY R.FICHA), '001000000') AS "
           "CODRECVINCULADO, "
           // The forecast under the account: by the account's own code when its origin is
           // synthetic, else by the origin codes against its mapped code.
           "COALESCE((SELECT SUM(O.TOTOR) FROM RECORC O INNER JOIN RECTAB T ON T.CODRE = "
           "O.CODRE WHERE O.EMPRESA = " +
           entidade +
           " AND SUBSTRING(T.CODRE FROM 1 FOR 4) <> '9000' AND ((Z.TIPO = 'S' AND "
           "SUBSTRING(T.CODRE FROM 1 FOR " +
           n + ") = SUBSTRING(A.CODRE FROM 1 FOR " + n +
           ")) OR (Z.TIPO IS NULL AND SUBSTRING(T.CODRE_ORIGEM FROM 1 FOR " + n + ") = SUBSTRING(" +
           receita::codigoMapeado() + " FROM 1 FOR " + n + ")))), 0) AS VALORRECEITAORCADA FROM " +
           receita::receitasPublicadasFrom() + " WHERE " + receita::receitasPublicadasWhere() +
           " AND A.NIVEL = " + QByteArray::number(nivel) +
           " AND SUBSTRING(A.CODRE FROM 1 FOR 4) <> '9000'";
}

// The statement is built when the file runs, from the run's year, and ppa fills one record from
// each of its rows.
const FileGenerator& PPA() {
    static const FileGenerator generator{"PPA",
                                         QStringLiteral("Ppa.xml"),
                                         {},
                                         [](const RunContext& run) { return sqlPPA(run.Ano); },
                                         EntityFilter::Always,
                                         ppa};
    return generator;
}

// With no statement and no row callback, loaReceita does all the querying and posting itself.
const FileGenerator& LOAReceita() {
    static const FileGenerator generator{
        "LOAReceita", QStringLiteral("LoaReceita.xml"), {}, {}, EntityFilter::Always, {},
        loaReceita};
    return generator;
}

// The statement does not depend on the run, so the lambda ignores its argument.
const FileGenerator& LOADespesa() {
    static const FileGenerator generator{"LOADespesa",
                                         QStringLiteral("LoaDespesa.xml"),
                                         {},
                                         [](const RunContext&) { return sqlLOADespesa(); },
                                         EntityFilter::Always,
                                         loaDespesa};
    return generator;
}

}  // namespace kumba
