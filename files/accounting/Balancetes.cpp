/*
 * Builds the revenue and expense balances of the court files. For the revenue balance,
 * balanceteReceita reads the budget, the budget changes and the postings once each. It sums them
 * per sheet, then per account, and adds them under every level prefix. It then matches the
 * published accounts of levels 1 to 10 to those sums and keeps one record per shaped key in a
 * std::map. A municipality's deduction codes are added to that map before it is appended in key
 * order. sqlBalanceteReceita and sqlDeducaoBalancete give the same sums as single statements, and
 * the deduction one is run for codes holding pattern characters. The expense balance is one
 * grouped statement that balanceteDespesa maps row by row.
 */
#include "files/accounting/Balancetes.h"

#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "app/DatabaseSession.h"
#include "files/accounting/MapeamentoReceita.h"
#include "generation/FileGenerator.h"
#include "generation/GeneratorSupport.h"
#include "generation/SicapFile.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// Remittances are the bimester codes "07" and "08". They filter by the dates dtini..dtfim where
// the bimesters use the months Mes1 and Mes2, and they leave out transit code 9000 instead of
// 9999.
bool remessa(const RunContext& run) { return run.Bim == "07" || run.Bim == "08"; }

// The entity enters the statement as a number, not as a quoted literal. QString::toLongLong yields
// 0 for text that is not a whole number, so such an entity is compared with entity 0.
QByteArray entidadeSql(const RunContext& run) {
    return QByteArray::number(run.Entidade.toLongLong());
}

// Text placed into statements and records is first converted to Windows-1252 bytes.
QByteArray latin(const QString& text) { return toWindows1252(text); }

// A text pasted into a statement as a quoted literal.
QByteArray literal(const QByteArray& text) {
    // Each single quote is doubled, so O'X becomes 'O''X'. The replace works on a copy and leaves
    // the caller's text as it was.
    return "'" + QByteArray(text).replace("'", "''") + "'";
}

// --- Revenue balance ---------------------------------------------------------------------

// The codes the balance leaves out: transit accounts (9999 in the bimesters, 9000 in the
// remittances) and the deduction accounts (95), which have their own records.
QByteArray codigoIncluido(const RunContext& run, const QByteArray& coluna) {
    // For a bimester and the column T.CODRE, this gives (SUBSTRING(T.CODRE FROM 1 FOR 4) <> '9999'
    // AND SUBSTRING(T.CODRE FROM 1 FOR 2) <> '95'). With a null code both comparisons are unknown,
    // so that row is left out as well.
    return "(SUBSTRING(" + coluna + " FROM 1 FOR 4) <> '" + (remessa(run) ? "9000" : "9999") +
           "' AND SUBSTRING(" + coluna + " FROM 1 FOR 2) <> '95')";
}

// The chosen entity's rows; the consolidated remittance "08" takes every entity's.
QByteArray daEntidade(const RunContext& run, const QByteArray& coluna) {
    // The empty result lets the caller's WHERE go on with no entity test. Otherwise the text
    // begins with " AND", so it must follow another condition.
    if (run.Bim == "08") return {};
    return " AND (" + coluna + " = " + entidadeSql(run) + ")";
}

// A sum over the accounts (T, a RECTAB row) that fall under row A at the level: by their
// own code when A's origin is synthetic, else by their origin code against A's mapped
// code.
QByteArray somaNoNivel(const QByteArray& expressao, const QByteArray& from, const QByteArray& where,
                       int n) {
    // n is the prefix length of the level. Both branches compare only the first n characters, so
    // an account deep in the tree counts toward every published row above it.
    const QByteArray len = QByteArray::number(n);
    // The subselect is left open after "AND ", and each branch appends its prefix test and the
    // closing parenthesis. COALESCE turns a sum over no rows into 0, so an account without
    // movement gives 0.00 rather than null.
    const QByteArray select =
        "(SELECT COALESCE(SUM(" + expressao + "), 0) FROM " + from + " WHERE " + where + " AND ";
    // Z.TIPO and A.CODRE are columns of the outer statement built from
    // receita::receitasPublicadasFrom. The CASE and its subselect are therefore evaluated once per
    // published row.
    return "CAST(CASE WHEN Z.TIPO = 'S' THEN " + select + "SUBSTRING(T.CODRE FROM 1 FOR " + len +
           ") = SUBSTRING(A.CODRE FROM 1 FOR " + len + ")) ELSE " + select +
           "SUBSTRING(T.CODRE_ORIGEM FROM 1 FOR " + len + ") = SUBSTRING(" +
           receita::codigoMapeado() + " FROM 1 FOR " + len + ")) END AS NUMERIC(14,2))";
}

}  // namespace

QByteArray sqlBalanceteReceita(const RunContext& run, int nivel) {
    // This is a single level's statement. Its four sums are correlated subselects, so the database
    // runs each of them again for every published row of that level.
    const int n = receita::prefixoNivel(nivel);
    const QByteArray e = entidadeSql(run);
    const QByteArray m1 = mesSql(run.Mes1).toLatin1();
    const QByteArray m2 = mesSql(run.Mes2).toLatin1();
    const QByteArray incluido = codigoIncluido(run, "T.CODRE");
    // Only the amounts of the bimester follow this condition. The accumulated sum and the changes
    // always take months up to Mes2, with no year test.
    const QByteArray noPeriodo =
        remessa(run)
            ? "R.DTLAN BETWEEN " + latin(dataSql(run.dtini)) + " AND " + latin(dataSql(run.dtfim))
            : "EXTRACT(MONTH FROM R.DTLAN) IN (" + m1 + ", " + m2 + ")";

    // The budget is summed per account straight from RECORC, filtered on O.EMPRESA. Changes and
    // collections reach an account through its sheets in RECDIS, which carry the entity in
    // D.EMPRESA.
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

    // SELECT DISTINCT is ordered by all thirteen columns, and EMPRESA and CODUNDGESTORA are scalar
    // subselects that are null when TABEMPRESA lacks the entity. ORC_ATUAL repeats the whole
    // budget subselect and adds the changes.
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
    // The code's first prefixo characters are followed by %. A negative prefixo counts as 0, which
    // leaves only "%" and matches every court code. Example: code "41110000" with prefixo 4 gives
    // LIKE '4111%' against COD_TCE with its dots removed. Any % or _ in the code itself also acts
    // as a wildcard.
    const QByteArray como = "REPLACE(Z.COD_TCE, '.', '') LIKE " +
                            literal(codigo.left(std::max(prefixo, 0)) + "%") +
                            " AND R.EMPRESA = " + e;
    // A lambda is called at once on A.DTLAN. Remittances compare the date with dtfim, and
    // bimesters compare the month with Mes2.
    const QByteArray ate = [&](const char* coluna) {
        return remessa(run) ? QByteArray(coluna) + " <= " + latin(dataSql(run.dtfim))
                            : "EXTRACT(MONTH FROM " + QByteArray(coluna) + ") <= " + m2;
    }("A.DTLAN");
    const QByteArray noPeriodo =
        remessa(run)
            ? "A.DTLAN BETWEEN " + latin(dataSql(run.dtini)) + " AND " + latin(dataSql(run.dtfim))
            : "EXTRACT(MONTH FROM A.DTLAN) IN (" + m1 + ", " + m2 + ")";
    // Deductions are stored as positive amounts and reported negated, so a sheet valued 50.00
    // contributes -50.00.
    const QByteArray orcado =
        "(SELECT COALESCE(SUM(Z.VALOR*-1), 0) FROM RECORC_DEDUCOES Z INNER JOIN RECDIS R ON "
        "R.FICHA = Z.FICHA WHERE " +
        como + ")";
    // Changes are tied to deduction sheets through FICHA_DEDUZ, and changes of zero are skipped.
    const QByteArray alterado =
        "(SELECT COALESCE(SUM(A.VALOR*-1), 0) FROM RECALP A INNER JOIN RECORC_DEDUCOES Z ON "
        "Z.FICHA = A.FICHA_DEDUZ INNER JOIN RECDIS R ON R.FICHA = A.FICHA_DEDUZ WHERE A.VALOR <> "
        "0 AND " +
        ate + " AND " + como + ")";
    // The text is left open and has no COALESCE. Each use appends its period, como and the closing
    // parenthesis. With no matching posting the sum is null, not zero.
    const QByteArray deduzido =
        "(SELECT SUM(A.VAREC*-1) FROM RECEIT A INNER JOIN RECORC_DEDUCOES Z ON Z.FICHA = "
        "A.FICHADEDUZ INNER JOIN RECDIS R ON R.FICHA = A.FICHADEDUZ WHERE A.VAREC <> 0 AND ";
    // FROM CADCLI gives one row per CADCLI row, and an empty CADCLI gives none. balanceteReceita
    // checks CADCLI for a row before using this statement. ORC_ATUAL here is the plain sum of two
    // subselects, without a cast.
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

// An amount of the revenue tables (NUMERIC(15,2)) in cents; null: 0.
std::int64_t centavos(const FieldValue& valor) {
    if (valor.isNull()) return 0;
    const Decimal d = valor.toDecimal();
    std::int64_t u = d.units;
    // The amount is rescaled to two decimals. 125 at scale 1 (12.5) becomes 1250, and 12345 at
    // scale 3 (12.345) becomes 1234, because integer division drops the extra digit toward zero.
    for (int s = d.scale; s < 2; ++s) u *= 10;
    for (int s = d.scale; s > 2; --s) u /= 10;
    return u;
}

// Cents are turned back into text as a scale-2 Decimal, so 1250 is written as Decimal::toText
// renders 12.50.
QByteArray textoValor(std::int64_t cents) { return Decimal{cents, 2}.toText(); }

QByteArray inicio(const QByteArray& texto, int n) {
    // Returns a prefix of at most n bytes. A code shorter than n is kept whole, so it becomes its
    // own key at the deeper levels.
    return texto.left(std::min<qsizetype>(n, texto.size()));
}

// What an account sums: its budget, the changes of its budget up to the end of the period,
// what it collected in the period and since January.
struct Somas {
    std::int64_t orcado = 0;
    std::int64_t alterado = 0;
    std::int64_t bimestre = 0;
    std::int64_t acumulado = 0;
    // Adds field by field. It is used to add a budget row's or a sheet's sums under every level
    // prefix.
    Somas& operator+=(const Somas& o) {
        orcado += o.orcado;
        alterado += o.alterado;
        bimestre += o.bimestre;
        acumulado += o.acumulado;
        return *this;
    }
};

// One row of the level statement: what its record takes. The statement is SELECT
// DISTINCT ordered by every column and the first row of a key wins, so the rows of a
// level are sorted the same way here (the columns the entity and the run fix are equal in
// every row; a null level code comes first).
struct LinhaReceita {
    QByteArray balco;
    QByteArray caracteristica;
    QByteArray vinculo;
    // Set when the mapped code is null. codigo then stays empty, so the row is keyed by the shaped
    // empty code.
    bool codigoNulo = false;
    QByteArray codigo;
    std::int64_t orcado = 0;
    // The initial budget plus its changes, already added together when the row is filled.
    std::int64_t atual = 0;
    std::int64_t bimestre = 0;
    std::int64_t acumulado = 0;
};
bool antes(const LinhaReceita& a, const LinhaReceita& b) {
    // Tuples compare lexicographically in the statement's column order, with the link before the
    // code. codigoNulo is swapped between the two sides, so a row whose code is null sorts before
    // one whose code is not.
    return std::tie(a.balco, a.caracteristica, a.vinculo, b.codigoNulo, a.codigo, a.orcado, a.atual,
                    a.bimestre, a.acumulado) < std::tie(b.balco, b.caracteristica, b.vinculo,
                                                        a.codigoNulo, b.codigo, b.orcado, b.atual,
                                                        b.bimestre, b.acumulado);
}

// The sums of the deduction code list, read once: the deduction sheets of the entity
// with their budget, and what their sheets changed and collected.
struct Deducoes {
    struct Folha {
        QByteArray codigoTce;  // COD_TCE without its dots; null: never matches
        bool codigoNulo = false;
        std::int64_t ficha = 0;
        // A sheet with a null FICHA never contributes to any code's sums.
        bool fichaNula = false;
        std::int64_t orcado = 0;
    };
    std::vector<Folha> folhas;
    // The changes of each deduction sheet, already negated and in cents.
    QHash<std::int64_t, std::int64_t> alterado;  // by FICHA_DEDUZ
    struct Arrecadado {
        std::int64_t bimestre = 0;
        int noBimestre = 0;  // postings: a sum over none is null
        std::int64_t acumulado = 0;
        int noAcumulado = 0;
    };
    QHash<std::int64_t, Arrecadado> arrecadado;  // by FICHADEDUZ
};

void balanceteReceita(SicapFile& file) {
    const RunContext& run = file.context();
    // The revenue mapping kept in the generation's shared state. It supplies TIPO_RECEITA,
    // NOME_RECEITA and NIVEL_RECEITA for each code.
    MapeamentoReceita& mapeamento = MapeamentoReceita::daGeracao(file.shared(), file.DM());
    DatabaseSession& dm = file.DM();
    const SicapLayout& layout = file.layout();
    // requireField is used for the three fields that are set by index. The other fields are set by
    // name.
    const int fId = layout.requireField("idContaReceitaOrcamentaria");
    const int fNivel = layout.requireField("numeroNivelConta");
    const int fDescricao = layout.requireField("descricao");
    const QByteArray e = entidadeSql(run);
    const QByteArray m1 = mesSql(run.Mes1).toLatin1();
    const QByteArray m2 = mesSql(run.Mes2).toLatin1();
    const bool todas = run.Bim == "08";  // the consolidated remittance: every entity's rows
    // The entity as a number, compared with each sheet's D.EMPRESA.
    const std::int64_t empresa = e.toLongLong();
    QByteArray dump;
    // Runs a statement through a cursor. In design mode, when a debug folder is set, it also
    // appends the statement to dump, which is written to BALAC_receita_TO.txt at the end.
    auto le = [&](const QByteArray& sql) {
        if (!file.debugFolder().isEmpty()) dump += "union\r\n" + sql + "\r\n";
        return dm.cursor(sql);
    };

    // The revenue of the year, read once and summed by account: at each level the sums of
    // a published row are those of the accounts whose code (or origin code) shares its
    // prefix of that level. The accounts in transit and the deductions never count.
    std::array<QHash<QByteArray, Somas>, 11> porCodigo;  // by level: prefix of the code
    // Both arrays are indexed by level 1..10, and index 0 is never used. A key is the code's first
    // prefixoNivel(level) bytes.
    std::array<QHash<QByteArray, Somas>, 11> porOrigem;  // by level: prefix of CODRE_ORIGEM
    auto soma = [&](const QByteArray& codre, bool temOrigem, const QByteArray& origem,
                    const Somas& s) {
        // Each set of sums is added ten times, once per level, so a published row later needs a
        // single hash lookup. If a level's prefix were 3, codes 1112 and 1119 would both add to
        // key 111.
        for (std::size_t nivel = 1; nivel <= 10; ++nivel) {
            const int n = receita::prefixoNivel(static_cast<int>(nivel));
            porCodigo[nivel][inicio(codre, n)] += s;
            // An account with a null origin is left out of porOrigem, so it only counts toward
            // rows that are looked up by their own code.
            if (temOrigem) porOrigem[nivel][inicio(origem, n)] += s;
        }
    };
    const QByteArray incluido = codigoIncluido(run, "T.CODRE");
    {
        // The budget goes straight to its account, filtered by entity on O.EMPRESA.
        auto orcamento =
            le("SELECT T.CODRE, T.CODRE_ORIGEM, O.TOTOR FROM RECORC O INNER JOIN RECTAB T ON "
               "T.CODRE = O.CODRE WHERE " +
               incluido + daEntidade(run, "O.EMPRESA"));
        while (orcamento->fetch()) {
            Somas s;
            s.orcado = centavos(orcamento->value(2));
            soma(orcamento->value(0).toText(), !orcamento->isNull(1), orcamento->value(1).toText(),
                 s);
        }
    }
    // The changes and the postings summed by sheet as they come (the database would sort
    // every posting to group them), then the sheets by their accounts.
    QHash<std::int64_t, Somas> porFicha;
    {
        // Every entity's changes are read here, and the entity is applied later through the
        // sheet's D.EMPRESA. Rows with a null value are skipped.
        auto alteracoes =
            le("SELECT P.FICHA, P.VALOR FROM RECALP P WHERE P.FICHA IS NOT NULL AND "
               "EXTRACT(MONTH FROM P.DTLAN) <= " +
               m2);
        while (alteracoes->fetch())
            if (!alteracoes->isNull(1))
                porFicha[alteracoes->value(0).toInt()].alterado += centavos(alteracoes->value(1));
        // These are the same conditions as in the per-level statement. The database turns them
        // into 1/0 flags so that one pass fills both sums, and the WHERE keeps only the postings
        // that enter at least one of them.
        const QByteArray noPeriodo =
            remessa(run) ? "R.DTLAN BETWEEN " + latin(dataSql(run.dtini)) + " AND " +
                               latin(dataSql(run.dtfim))
                         : "EXTRACT(MONTH FROM R.DTLAN) IN (" + m1 + ", " + m2 + ")";
        const QByteArray ateOFim = "EXTRACT(MONTH FROM R.DTLAN) <= " + m2;
        auto lancamentos = le("SELECT R.FICHA, CASE WHEN " + noPeriodo +
                              " THEN 1 ELSE 0 END, CASE WHEN " + ateOFim +
                              " THEN 1 ELSE 0 END, R.VAREC FROM RECEIT R WHERE R.FICHA IS NOT "
                              "NULL AND R.VAREC IS NOT NULL AND (" +
                              noPeriodo + " OR " + ateOFim + ")");
        while (lancamentos->fetch()) {
            // Sheet numbers are read with toInt and widened to 64 bits. The sheet loop below uses
            // the same conversion to find them.
            Somas& s = porFicha[lancamentos->value(0).toInt()];
            const std::int64_t valor = centavos(lancamentos->value(3));
            if (lancamentos->value(1).toInt() == 1) s.bimestre += valor;
            if (lancamentos->value(2).toInt() == 1) s.acumulado += valor;
        }
    }
    // The sheets of the included accounts: their sums go to their accounts (the chosen
    // entity's sheets), and the court link of an origin code is that of its first sheet in
    // sheet order (any entity's).
    QHash<QByteArray, QByteArray> vinculoPorOrigem;
    {
        // ORDER BY D.FICHA makes the first sheet seen for an origin the lowest-numbered one, and
        // the hash keeps only that first link. A null link becomes '001000000'.
        auto fichas =
            le("SELECT D.FICHA, D.EMPRESA, T.CODRE, T.CODRE_ORIGEM, V.VINCULO_TCE FROM RECTAB T "
               "INNER JOIN RECDIS D ON D.CODRE = T.CODRE LEFT JOIN VINCODIGO V ON V.VINGRUPO = "
               "D.VINGRUPO AND V.VINCODIGO = D.VINCODIGO WHERE " +
               incluido + " ORDER BY D.FICHA");
        while (fichas->fetch()) {
            const bool temOrigem = !fichas->isNull(3);
            const QByteArray origem = fichas->value(3).toText();
            if (temOrigem && !vinculoPorOrigem.contains(origem))
                vinculoPorOrigem.insert(origem, fichas->isNull(4) ? QByteArray("001000000")
                                                                  : fichas->value(4).toText());
            // The link step runs before this test, so links come from every entity's sheets while
            // sums come only from the chosen entity's sheets. In "08" all sheets count. Otherwise
            // a sheet with a null entity is skipped.
            if (!todas && (fichas->isNull(1) || fichas->value(1).toInt() != empresa)) continue;
            const auto s = porFicha.constFind(fichas->value(0).toInt());
            // A sheet with neither changes nor postings is not in porFicha and adds nothing. Its
            // sums go under its account code and, when it has one, its origin code.
            if (s != porFicha.cend()) soma(fichas->value(2).toText(), temOrigem, origem, *s);
        }
    }

    // The published rows of the ten levels, with the run's entity filter.
    std::array<std::vector<LinhaReceita>, 11> porNivel;
    {
        // The same published rows as in sqlBalanceteReceita, for all ten levels at once. It
        // selects the code pieces the in-memory lookup needs instead of the sum subselects.
        const QByteArray sql =
            "SELECT (SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = " + e +
            ") AS EMPRESA, (SELECT CGC FROM TABEMPRESA WHERE EMPRESA = " + e +
            ") AS CODUNDGESTORA, A.NIVEL, A.CODRE, " + receita::codigoMapeado() + " AS MAPEADO, " +
            receita::codigoOrigem() + " AS ORIGEM, " + receita::contaContabil() +
            " AS BALCO_TCE, " + receita::caracteristicaPeculiar() +
            " AS CARACTERISTICA, Z.TIPO AS TIPO_ORIGEM FROM " + receita::receitasPublicadasFrom() +
            " WHERE " + receita::receitasPublicadasWhere() +
            " AND (A.NIVEL BETWEEN 1 AND 10) AND " + codigoIncluido(run, "A.CODRE");
        if (!file.debugFolder().isEmpty()) dump += "union\r\n" + sql + "\r\n";
        // In remittances the run's entity filter applies only as FILTRA_ENTIDADE says, while
        // bimesters always filter.
        GeneralQuery& q = file.SQL(sql, remessa(run) ? run.FILTRA_ENTIDADE : true);
        const int cNivel = q.column("NIVEL");
        const int cCodre = q.column("CODRE");
        const int cMapeado = q.column("MAPEADO");
        const int cOrigem = q.column("ORIGEM");
        const int cBalco = q.column("BALCO_TCE");
        const int cCaracteristica = q.column("CARACTERISTICA");
        const int cTipoOrigem = q.column("TIPO_ORIGEM");
        for (; !q.eof(); q.next()) {
            const auto nivel = static_cast<std::size_t>(q.value(cNivel).toInt());
            // The statement's BETWEEN 1 AND 10 keeps nivel within the range of the arrays.
            const int n = receita::prefixoNivel(static_cast<int>(nivel));
            LinhaReceita l;
            l.balco = q.text(cBalco);
            l.caracteristica = q.text(cCaracteristica);
            const QByteArray mapeado = q.text(cMapeado);
            // Nullness is taken from the value itself rather than from the text.
            l.codigoNulo = q.value(cMapeado).isNull();
            if (!l.codigoNulo)
                l.codigo = receita::codigoNivel(QByteArrayView(mapeado), static_cast<int>(nivel));
            // By the account's own code when its origin is synthetic, else by the origin
            // codes against its mapped code.
            const Somas* s = nullptr;
            // A synthetic origin looks up the account's own CODRE prefix in porCodigo, and any
            // other row looks up its mapped code in porOrigem. A non-synthetic row without a
            // mapped code finds no sums, keeps all four at 0 and so gets no record.
            if (q.text(cTipoOrigem) == "S") {
                const auto it = porCodigo[nivel].constFind(inicio(q.text(cCodre), n));
                if (it != porCodigo[nivel].cend()) s = &*it;
            } else if (!l.codigoNulo) {
                const auto it = porOrigem[nivel].constFind(inicio(mapeado, n));
                if (it != porOrigem[nivel].cend()) s = &*it;
            }
            if (s != nullptr) {
                l.orcado = s->orcado;
                l.atual = s->orcado + s->alterado;
                l.bimestre = s->bimestre;
                l.acumulado = s->acumulado;
            }
            // All four zero: no record.
            if (l.orcado != 0 || l.atual != 0 || l.bimestre != 0 || l.acumulado != 0) {
                // The key joins the origin prefix with the level mask, as the subselect's
                // CODRE_ORIGEM = prefix || mask does. When the key is not found the link is
                // '001000000'.
                l.vinculo = vinculoPorOrigem.value(
                    inicio(q.text(cOrigem), n) + receita::mascaraNivel(static_cast<int>(nivel)),
                    "001000000");
                porNivel[nivel].push_back(std::move(l));
            }
            // When advance() reports false, the generation stops here. No record is appended and
            // the design-mode dump is not written.
            if (!file.advance()) return;
        }
    }

    // The records by key, in key order: the order the file is written in.
    std::map<QByteArray, SicapRecord> registros;
    // Takes text so that the revenue sums (from textoValor) and the deduction sums (which may be
    // empty text) both go through it.
    auto valores = [](SicapRecord& r, const QByteArray& orcado, const QByteArray& atual,
                      const QByteArray& bimestre, const QByteArray& acumulado) {
        r.set("valorReceitaOrcadaInicial", orcado);
        r.set("valorReceitaOrcadaAtualizada", atual);
        // The court's bimester target carries what was realised in the bimester.
        r.set("metaArrecadacaoBimestral", bimestre);
        r.set("valorReceitaRealizadaBimestral", bimestre);
        r.set("valorReceitaRealizadaAcumulada", acumulado);
    };
    // The entity's CGC and type are read once. Without a TABEMPRESA row the unit id is empty and
    // no deductions are reported.
    const RecordSet entidade =
        dm.query("SELECT CGC AS CODUNDGESTORA, TIPO FROM TABEMPRESA WHERE EMPRESA =  " + e);
    const QByteArray cgc =
        entidade.isEmpty() ? QByteArray() : entidade.value("CODUNDGESTORA").toText();
    const QByteArray orgao = latin(run.CODIGO_ORGAO_RECEITA);
    const QByteArray unidade = latin(run.CODIGO_UNIDADE_RECEITA);
    // The levels run in ascending order and share registros. A key first made at a lower level is
    // therefore kept, and a higher level's row with the same key is skipped.
    for (std::size_t nivel = 1; nivel <= 10; ++nivel) {
        std::vector<LinhaReceita>& linhas = porNivel[nivel];
        // stable_sort keeps the statement's order among rows that antes finds equal.
        std::stable_sort(linhas.begin(), linhas.end(), antes);
        for (const LinhaReceita& l : linhas) {
            // The key is the code shaped by the layout for the id field, so every row with a null
            // code gets the same key.
            const QByteArray chave = layout.shape(fId, l.codigo);
            // The first row of a key wins.
            if (registros.find(chave) != registros.end()) continue;
            SicapRecord& r = registros.emplace(chave, SicapRecord(layout)).first->second;
            const QByteArray tipo = mapeamento.TIPO_RECEITA(l.codigo);
            r.set("idUnidadeGestora", cgc);
            r.set("idOrgao", orgao);
            r.set("idUnidadeOrcamentaria", unidade);
            r.set("contaContabil", l.balco);
            r.setShaped(fId, chave);
            // Only accounts of type "A" carry their court link, and every other type gets
            // "000000000".
            r.set("idRecursoVinculado", tipo == "A" ? l.vinculo : QByteArray("000000000"));
            valores(r, textoValor(l.orcado), textoValor(l.atual), textoValor(l.bimestre),
                    textoValor(l.acumulado));
            // The catalogue's name as it is (a code it lacks: "NÃO ENCONTRADO").
            r.setShaped(fDescricao, mapeamento.NOME_RECEITA(l.codigo));
            r.set("tipoNivelConta", tipo);
            // The level written comes from NIVEL_RECEITA for the code, not from the loop's level.
            r.setShaped(fNivel, QByteArray::number(receita::NIVEL_RECEITA(l.codigo).toInt()));
            r.set("caracteristicaPeculiar", l.caracteristica);
        }
        // Releases the level's rows once its records are built.
        linhas = {};
    }

    // A municipality (entity of type "1") reports its deductions, one record per code of
    // the deduction code list; a deduction code that is also a revenue code replaces it.
    // The deduction sheets and their sums are read once; each code takes the sheets whose
    // court code begins with its prefix.
    std::vector<ContaDeducao> lista;
    // The type is trimmed, so a padded "1" still counts as a municipality.
    if (!entidade.isEmpty() && entidade.value("TIPO").toText().trimmed() == "1")
        lista = listaDeducoesDaGeracao(file.shared());
    // The sums come from a one-row CADCLI: none, no deduction record.
    if (!lista.empty() && !dm.query("SELECT FIRST 1 1 FROM CADCLI").isEmpty()) {
        // The in-memory path reads three statements in all. Only codes holding pattern characters
        // go back to the database, with one statement each.
        Deducoes d;
        {
            // The budget is negated per sheet and COD_TCE has its dots removed, the same way como
            // matches it.
            auto folhas =
                le("SELECT REPLACE(Z.COD_TCE, '.', ''), Z.FICHA, Z.VALOR FROM RECORC_DEDUCOES Z "
                   "INNER JOIN RECDIS R ON R.FICHA = Z.FICHA WHERE R.EMPRESA = " +
                   e);
            while (folhas->fetch())
                d.folhas.push_back({folhas->value(0).toText(), folhas->isNull(0),
                                    folhas->value(1).toInt(), folhas->isNull(1),
                                    -centavos(folhas->value(2))});
            // These are the same conditions as ate and noPeriodo in sqlDeducaoBalancete, so both
            // paths take the same postings.
            const QByteArray ate = remessa(run) ? "A.DTLAN <= " + latin(dataSql(run.dtfim))
                                                : "EXTRACT(MONTH FROM A.DTLAN) <= " + m2;
            const QByteArray noPeriodo =
                remessa(run) ? "A.DTLAN BETWEEN " + latin(dataSql(run.dtini)) + " AND " +
                                   latin(dataSql(run.dtfim))
                             : "EXTRACT(MONTH FROM A.DTLAN) IN (" + m1 + ", " + m2 + ")";
            auto alteracoes =
                le("SELECT A.FICHA_DEDUZ, A.VALOR FROM RECALP A INNER JOIN RECDIS R ON R.FICHA = "
                   "A.FICHA_DEDUZ WHERE A.VALOR <> 0 AND R.EMPRESA = " +
                   e + " AND " + ate);
            while (alteracoes->fetch())
                d.alterado[alteracoes->value(0).toInt()] -= centavos(alteracoes->value(1));
            auto deduzidos = le("SELECT A.FICHADEDUZ, CASE WHEN " + noPeriodo +
                                " THEN 1 ELSE 0 END, CASE WHEN " + ate +
                                " THEN 1 ELSE 0 END, A.VAREC FROM RECEIT A INNER JOIN RECDIS R "
                                "ON R.FICHA = A.FICHADEDUZ WHERE A.VAREC <> 0 AND R.EMPRESA = " +
                                e + " AND (" + noPeriodo + " OR " + ate + ")");
            while (deduzidos->fetch()) {
                // The counts let a code whose sheets have no posting in a span report null, as the
                // SUM without COALESCE does. A code whose postings add up to zero reports 0
                // instead.
                Deducoes::Arrecadado& a = d.arrecadado[deduzidos->value(0).toInt()];
                const std::int64_t valor = -centavos(deduzidos->value(3));
                if (deduzidos->value(1).toInt() == 1) {
                    a.bimestre += valor;
                    ++a.noBimestre;
                }
                if (deduzidos->value(2).toInt() == 1) {
                    a.acumulado += valor;
                    ++a.noAcumulado;
                }
            }
        }
        int prefixo = 0;  // a list row of unknown level keeps the length last in use
        for (const ContaDeducao& c : lista) {
            // prefixoDeducao gives the prefix length for the list row's level, and a negative
            // value when the level is unknown.
            const int p = receita::prefixoDeducao(c.nivel);
            if (p >= 0) prefixo = p;
            // Example: prefixo 4 and code "41110000" give "4111". A prefix of 0, as for a first
            // row of unknown level, gives an empty text that every court code starts with.
            const QByteArray inicioCodigo = c.codigo.left(std::max(prefixo, 0));
            QByteArray orcado, atual, bimestre, acumulado;
            // startsWith compares bytes literally, while LIKE reads % and _ as wildcards. Such
            // codes go to the database so their result follows LIKE.
            if (inicioCodigo.contains('%') || inicioCodigo.contains('_')) {
                // A pattern character in the code: the database matches it.
                const RecordSet somas = dm.query(sqlDeducaoBalancete(run, c.codigo, prefixo));
                // An empty result, which would come from an empty CADCLI, means no record for this
                // code.
                if (somas.isEmpty()) continue;
                orcado = somas.value("ORC_INCIAL").toText();
                atual = somas.value("ORC_ATUAL").toText();
                bimestre = somas.value("BIMESTRE").toText();
                acumulado = somas.value("BIM_ACUMULADO").toText();
            } else {
                std::int64_t o = 0, alt = 0, b = 0, ac = 0;
                bool temBimestre = false, temAcumulado = false;
                for (const Deducoes::Folha& f : d.folhas) {
                    // A sheet with a null court code never matches, just as a null COD_TCE fails
                    // LIKE. A sheet's changes are added whether or not it has postings.
                    if (f.codigoNulo || f.fichaNula || !f.codigoTce.startsWith(inicioCodigo))
                        continue;
                    o += f.orcado;
                    alt += d.alterado.value(f.ficha, 0);
                    const auto a = d.arrecadado.constFind(f.ficha);
                    if (a == d.arrecadado.cend()) continue;
                    b += a->bimestre;
                    ac += a->acumulado;
                    temBimestre = temBimestre || a->noBimestre > 0;
                    temAcumulado = temAcumulado || a->noAcumulado > 0;
                }
                orcado = textoValor(o);
                atual = textoValor(o + alt);
                // A sum over no posting is null.
                if (temBimestre) bimestre = textoValor(b);
                if (temAcumulado) acumulado = textoValor(ac);
            }
            // Empty text and any value that parses to zero count as no amount. Non-empty text that
            // does not parse counts as an amount.
            const auto nulo = [](const QByteArray& t) {
                Decimal v;
                return t.isEmpty() || (Decimal::parse(t, v) && v.units == 0);
            };
            // A code whose four amounts are all absent or zero gets no record.
            if (nulo(orcado) && nulo(atual) && nulo(bimestre) && nulo(acumulado)) continue;
            const QByteArray chave = layout.shape(fId, c.codigo);
            auto it = registros.find(chave);
            // A revenue record already under this key is taken over, and the fields below are set
            // on it again.
            if (it == registros.end()) it = registros.emplace(chave, SicapRecord(layout)).first;
            SicapRecord& r = it->second;
            r.set("idUnidadeGestora", cgc);
            r.set("idOrgao", orgao);
            r.set("idUnidadeOrcamentaria", unidade);
            r.set("contaContabil", QByteArray("62131010000000000"));
            r.setShaped(fId, chave);
            // Type "A" codes take the default link '001000000', and every other type "000000000".
            r.set("idRecursoVinculado", c.tipo == "A" ? QByteArray("001000000") : "000000000");
            valores(r, orcado, atual, bimestre, acumulado);
            r.set(fDescricao, c.descricao);
            r.set("tipoNivelConta", c.tipo);
            // Level text that is not a number becomes 0.
            r.setShaped(fNivel, QByteArray::number(c.nivel.trimmed().toInt()));
            r.set("caracteristicaPeculiar", QByteArray("105"));
        }
    }
    if (!dump.isEmpty()) {
        // Design mode: the statements the balance read.
        QSaveFile arquivo(QDir(file.debugFolder()).filePath("BALAC_receita_TO.txt"));
        // QSaveFile writes to a temporary file and replaces the target only on commit. Any failure
        // throws with the file name before any record is appended.
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(dump) < 0 || !arquivo.commit())
            throw std::runtime_error(
                ("Não foi possível gravar " + arquivo.fileName()).toStdString());
    }

    // fieldIndex is used rather than requireField. The bimestre and exercicio fields are never
    // copied from the built record, whatever it holds for them.
    const int fBimestre = layout.fieldIndex("bimestre");
    const int fExercicio = layout.fieldIndex("exercicio");
    for (const auto& [chave, registro] : registros) {
        // Records are appended in the map's byte order of the shaped key, and post() completes
        // each one before the next.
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
    // Builds " AND Y.EMPRESA = G.EMPRESA AND Y.PODER = G.PODER …" over all thirteen columns. A
    // correlated sum then takes only the sheets Y of group G's allocation, which includes its
    // entity.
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
    // CADCLI's MEXER, used as a scalar subselect for the year.
    const QByteArray ano = "(SELECT CADCLI.MEXER FROM CADCLI)";
    const bool r = remessa(run);

    // The period of a change, a commitment, a liquidation or a payment.
    const QByteArray alteracaoNoPeriodo =
        r ? "Z.DTLAN BETWEEN " + dtini + " AND " + dtfim
          : "EXTRACT(MONTH FROM Z.DTLAN) IN (" + m1 + ", " + m2 + ")";
    // Remittances cast the column to DATE before comparing it with dtini..dtfim, and bimesters
    // compare its month with Mes1 and Mes2. Both modes also require the CADCLI year.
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

    // The credit columns below split changes by Z.IE and by Y.DOTAC. The aliases for supplementary
    // credits take sheets with an allocation (DOTAC <> 0), and those for special credits take
    // sheets with none (DOTAC = 0).
    const QByteArray classificacao = mesmaClassificacao();
    auto alteracoes = [&](const QByteArray& condicoes, bool negativa) {
        // A correlated sum of the period's changes on sheets Y that match the group by
        // classification and by the sheet's own court link. negativa prefixes -1 *, so a change of
        // -100.00 is reported as 100.00.
        return QByteArray("CAST(") + (negativa ? "-1 * " : "") +
               "(SELECT COALESCE(SUM(Z.VALOR), 0) FROM DESALD Z INNER JOIN DESDIS Y ON Y.FICHA = "
               "Z.FICHA INNER JOIN VINCODIGO V ON V.VINGRUPO = Y.VINGRUPO AND V.VINCODIGO = "
               "Y.VINCODIGO WHERE COALESCE(V.VINCULO_TCE, '001000000') = G.VINCULO" +
               classificacao + " AND " + alteracaoNoPeriodo + " AND " + condicoes +
               ") AS NUMERIC(14,2))";
    };
    // A null CREDITO counts as not extraordinary.
    const QByteArray naoExtra = "(Y.CREDITO IS NULL OR Y.CREDITO <> 'EX')";
    // What was committed, liquidated or paid on the allocation: the commitments of its
    // sheets under its court link (the commitment's own link).
    auto execucao = [&](const QByteArray& from, const QByteArray& valor,
                        const QByteArray& condicoes) {
        // The link is taken from the commitment Z's VINGRUPO and VINCODIGO, not from the sheet's.
        // A commitment whose link differs from its sheet's therefore counts toward another group.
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
    // GROUP BY and ORDER BY use the same columns: the thirteen of the classification, then CGC and
    // VINCULO.
    grupo += "G.CGC, G.VINCULO";

    // G keeps sheets with EXTRA = 'N' whose allocation is positive, or is zero with a change up to
    // the end of the period. Its inner join to VINCODIGO drops sheets without a matching link
    // code, and a null VINCULO_TCE becomes '001000000'. DOTACAOINICIAL sums G.DOTAC over the
    // group.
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
    // Each field takes, as text, the column of the same name in the statement's current row.
    for (const auto& [campo, coluna] : kCampos) r.set(campo, q.text(coluna));
    // The budget-detail movements are not reported.
    r.set("aumentoMovimentoOrcamentoQdd", "0");
    r.set("reducaoMovimentoOrcamentoQdd", "0");
}

}  // namespace

const FileGenerator& BalanceteReceita() {
    // The generator is built once, on the first call, as a function-local static. The revenue
    // generator leaves empty the slot where the expense one passes its statement builder, and
    // passes balanceteReceita, which reads and appends its own records.
    static const FileGenerator generator{
        "BalanceteReceita", QStringLiteral("BalanceteReceita.xml"), {}, {}, EntityFilter::Run, {},
        balanceteReceita};
    return generator;
}

const FileGenerator& BalanceteDespesa() {
    // The expense generator passes sqlBalanceteDespesa as its statement builder and
    // balanceteDespesa to fill one record per row.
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
