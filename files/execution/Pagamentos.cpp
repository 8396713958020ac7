/*
 * Builds the payment files. sqlPagamento and sqlPagamentoFinanceiro read payment splits from
 * RATEIO_PAGAMENTO and let the database sum them into one row per record. pagamentos and
 * pagamentosFinanceiros then copy each row into a record through LinhaDaConsulta. Numeros holds
 * the indices and the buffer for the commitment and payment numbers both loops write. Both
 * statements must therefore offer ANOEMPENHO, MESEMPENHO, NUMEMPENHO, ANOPAGAMENTO and
 * NUMPAGAMENTO. DepositoPagamento's generator has an empty loop.
 */
#include "files/execution/Pagamentos.h"

#include <array>

#include "files/execution/LinhaDaConsulta.h"
#include "generation/FileGenerator.h"
#include "generation/GeneratorSupport.h"
#include "generation/SicapFile.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// The exercise year as a scalar subquery on CADCLI, so that table must yield a single row.
const char* const kExercicio = "(SELECT CADCLI.MEXER FROM CADCLI)";

// Tests both month and year: a date in one of the run's months but in another year is left out.
QString noPeriodo(const QString& coluna, const QString& mes1, const QString& mes2) {
    return "EXTRACT(MONTH FROM " + coluna + ") IN (" + mesSql(mes1) + ", " + mesSql(mes2) +
           ") AND EXTRACT(YEAR FROM " + coluna + ") = " + kExercicio;
}

// The numbers both files write, from their columns resolved once.
class Numeros {
  public:
    // Every index is resolved here, before the first row. A statement lacking one of the five
    // columns throws std::out_of_range from LinhaDaConsulta.
    Numeros(LinhaDaConsulta& linha, const SicapLayout& layout)
        : linha_(linha),
          fEmpenho_(layout.requireField("numeroEmpenho")),
          fPagamento_(layout.requireField("numeroPagamento")),
          cAnoEmpenho_(linha.coluna("ANOEMPENHO")),
          cMesEmpenho_(linha.coluna("MESEMPENHO")),
          cEmpenho_(linha.coluna("NUMEMPENHO")),
          cAnoPagamento_(linha.coluna("ANOPAGAMENTO")),
          cPagamento_(linha.coluna("NUMPAGAMENTO")) {}

    // Each number empties numero_ and rebuilds it, so the payment number never carries text of the
    // commitment number. linha_ reads the current row, so this must be called before q.next().
    void set(SicapRecord& r) {
        // Commitment number: year (4), month (2), number (7).
        numero_.truncate(0);
        numero_ += linha_[cAnoEmpenho_].trimmed();
        acrescentaComZeros(numero_, linha_[cMesEmpenho_], 2);
        acrescentaComZeros(numero_, linha_[cEmpenho_], 7);
        r.set(fEmpenho_, numero_);
        // Payment number: year (4), payment order sequence (9).
        numero_.truncate(0);
        numero_ += linha_[cAnoPagamento_].trimmed();
        acrescentaComZeros(numero_, linha_[cPagamento_], 9);
        r.set(fPagamento_, numero_);
    }
    // `coluna`'s integer with `digitos` digits, after `ano` when given.
    void set(SicapRecord& r, int campo, int ano, int coluna, int digitos) {
        numero_.truncate(0);
        // A negative ano means no year prefix. pagamentos passes -1 for the process (15 digits)
        // and pagamentosFinanceiros for the registration (13 digits). The liquidation in
        // pagamentos gets ANOLIQUIDACAO ahead of 9 digits.
        if (ano >= 0) numero_ += linha_[ano].trimmed();
        acrescentaComZeros(numero_, linha_[coluna], digitos);
        r.set(campo, numero_);
    }

  private:
    // Refers to the caller's LinhaDaConsulta, which must outlive this object; both loops build it
    // first, in the same scope.
    LinhaDaConsulta& linha_;
    int fEmpenho_, fPagamento_;
    int cAnoEmpenho_, cMesEmpenho_, cEmpenho_, cAnoPagamento_, cPagamento_;
    // Reused for every number of every row.
    QByteArray numero_;
};

// Writes one record per group row of sqlPagamento for the run's entity. Six fields take the column
// text as read. The commitment, payment, liquidation and process numbers come from Numeros.
void pagamentos(SicapFile& file) {
    const RunContext& run = file.context();
    GeneralQuery& q =
        file.SQL(sqlPagamento(run.Entidade, run.Mes1, run.Mes2, run.dtini, run.dtfim), true);
    // Columns and fields resolved once: the loop runs for every payment of the period.
    LinhaDaConsulta linha(q);
    const SicapLayout& layout = file.layout();
    auto par = [&](const char* campo, const char* coluna) {
        return campoColuna(layout, q, campo, coluna);
    };
    const std::array<CampoColuna, 6> diretos{
        par("idUnidadeGestora", "CODUNDGESTORA"),
        par("data", "DATA"),
        par("valor", "VALOR"),
        par("sinal", "SINAL"),
        par("historico", "HISTORICO"),
        par("codigoOperacao", "CODOPERACAO"),
    };
    const CampoColuna liquidacao = par("numeroLiquidacao", "NUMLIQUIDACAO");
    const int cAnoLiquidacao = linha.coluna("ANOLIQUIDACAO");
    const CampoColuna processo = par("numeroProcesso", "NUMPROCESSO");
    // Built after linha, which it refers to, and in the same scope, so it cannot outlive it.
    Numeros numeros(linha, layout);
    while (!q.eof()) {
        SicapRecord& r = file.append();
        for (const CampoColuna& p : diretos) r.set(p.campo, linha[p.coluna]);
        numeros.set(r);
        numeros.set(r, liquidacao.campo, cAnoLiquidacao, liquidacao.coluna, 9);
        numeros.set(r, processo.campo, -1, processo.coluna, 15);
        // Posted before q.next(), since linha's views end with the row; a false advance leaves the
        // remaining rows unread.
        file.post();
        q.next();
        if (!file.advance()) return;
    }
}

// Writes one record per group row of sqlPagamentoFinanceiro. The liquidation goes only into
// numeroRegistro, with 13 digits and no year.
void pagamentosFinanceiros(SicapFile& file) {
    const RunContext& run = file.context();
    GeneralQuery& q = file.SQL(sqlPagamentoFinanceiro(run.Entidade, run.Mes1, run.Mes2), true);
    LinhaDaConsulta linha(q);
    const SicapLayout& layout = file.layout();
    auto par = [&](const char* campo, const char* coluna) {
        return campoColuna(layout, q, campo, coluna);
    };
    const std::array<CampoColuna, 7> diretos{
        par("idUnidadeGestora", "CODUNDGESTORA"),
        par("idRecursoVinculado", "CODRECVINCULADO"),
        par("data", "DATA"),
        par("contaContabil", "CODCONTABALANCETE"),
        par("sinal", "SINAL"),
        par("valor", "VALOR"),
        par("numeroCheque", "NUMCHEQUE"),
    };
    // The liquidation number without its year.
    const CampoColuna registro = par("numeroRegistro", "NUMLIQUIDACAO");
    Numeros numeros(linha, layout);
    while (!q.eof()) {
        SicapRecord& r = file.append();
        for (const CampoColuna& p : diretos) r.set(p.campo, linha[p.coluna]);
        numeros.set(r);
        numeros.set(r, registro.campo, -1, registro.coluna, 13);
        file.post();
        q.next();
        if (!file.advance()) return;
    }
}

}  // namespace

// The entity passes through toLongLong and QString::number, so only an integer enters the
// statement; text that is not a number becomes 0. The year's own lines are matched by noPeriodo on
// DTLAN. The carried-over lines are always matched from dtini to dtfim, with no January case as in
// sqlLiquidacao.
QByteArray sqlPagamento(const QString& entidade, const QString& mes1, const QString& mes2,
                        const QString& dtini, const QString& dtfim) {
    // One row per split of the period: the year's own budget by the months of the
    // period, the commitments carried over from earlier years (their lines numbered 8000
    // to 9000) by its dates. A payment is reported under its own order; an annulment
    // under the order it annuls: for an advance's annulment ('DA') the first order of the
    // advance, otherwise the order that paid the sub-commitment it refers to.
    const QString splits =
        QString("SELECT A.EMPRESA, E.CGC AS CODUNDGESTORA, ") + kExercicio +
        " AS EXERC, A.NEMPG AS NUMEMPENHO, EXTRACT(MONTH FROM D.DATAE) AS MESEMPENHO,"
        " EXTRACT(YEAR FROM D.DATAE) AS ANOEMPENHO, EXTRACT(YEAR FROM H.DATAE) AS ANOLIQUIDACAO,"
        " COALESCE(B.NUMLIQ, H.NUMSUB) AS NUMLIQUIDACAO,"
        " EXTRACT(YEAR FROM A.DTLAN) AS ANOPAGAMENTO,"
        " CASE WHEN A.VALOR > 0 THEN A.ORDPGSEQ"
        " WHEN D.TPEM = 'DA' THEN (SELECT FIRST 1 O.ORDPGSEQ FROM SUBORD S"
        " INNER JOIN DESSUB X ON X.PKEMP = S.PKEMP AND X.NUMSUB = S.NUMSUB"
        " INNER JOIN ORDPAG O ON O.ORDPG = S.ORDPG WHERE S.PKEMP = D.PKEMPA ORDER BY O.ORDPG)"
        " ELSE (SELECT FIRST 1 O.ORDPGSEQ FROM SUBORD S INNER JOIN ORDPAG O ON O.ORDPG = S.ORDPG"
        " WHERE S.PKEMP = D.PKEMP AND S.NUMSUB = B.NUMSUBA ORDER BY O.ORDPG) END AS NUMPAGAMENTO,"
        " A.DTLAN AS DATA, CASE WHEN A.VALOR > 0 THEN '+' ELSE '-' END AS SINAL,"
        " '000' AS CODOPERACAO, A.NEMPG AS NUMPROCESSO, A.ORDPG,"
        " CASE WHEN A.VALOR < 0 THEN D.PKEMP END AS PKEMPANULACAO,"
        " CASE WHEN A.VALOR < 0 THEN B.NUMSUBA END AS NUMSUBANULADO, A.VALOR"
        " FROM RATEIO_PAGAMENTO A"
        " LEFT JOIN DESSUB B ON B.PKEMP = A.PKEMP AND B.NUMSUB = A.NUMSUB"
        " LEFT JOIN VIEWLIQ H ON H.PKEMP = B.PKEMP AND H.NUMSUB = B.NUMLIQ"
        " INNER JOIN DESPES D ON D.PKEMP = A.PKEMP"
        " INNER JOIN TABEMPRESA E ON E.EMPRESA = A.EMPRESA"
        " INNER JOIN DESDIS F ON F.FICHA = D.FICHA"
        " WHERE A.EMPRESA = " +
        QString::number(entidade.toLongLong()) + " AND A.VALOR <> 0 AND ((F.EXTRA = 'N' AND " +
        noPeriodo("A.DTLAN", mes1, mes2) +
        ") OR (F.EXTRA = 'S' AND F.FICHA BETWEEN 8000 AND 9000 AND A.DTLAN BETWEEN " +
        dataSql(dtini) + " AND " + dataSql(dtfim) + "))";
    // The splits of one order, commitment and liquidation make one record (an annulment's,
    // of one annulling commitment and annulled sub-commitment); the order's description is
    // read once per record.
    const QString grupos =
        "SELECT S.EMPRESA, S.CODUNDGESTORA, S.EXERC, S.NUMEMPENHO, S.MESEMPENHO, S.ANOEMPENHO,"
        " S.ANOLIQUIDACAO, S.NUMLIQUIDACAO, S.ANOPAGAMENTO, S.NUMPAGAMENTO, S.DATA, S.SINAL,"
        " S.CODOPERACAO, S.NUMPROCESSO, S.ORDPG, S.PKEMPANULACAO, S.NUMSUBANULADO,"
        " SUM(ABS(S.VALOR)) AS VALOR FROM (" +
        splits + ") S GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17";
    // SINAL is one of the grouped columns and VALOR sums absolute values. So splits of +30 and +70
    // in one group give VALOR 100 with '+', and an annulment's -50 lands in a separate '-' group
    // as 50. HISTORICO is fetched per group from ORDPAG matching both ORDPG and EMPRESA, cut at
    // 255 characters like the liquidation descriptions.
    return toWindows1252(
        "SELECT G.*, (SELECT CASE WHEN OCTET_LENGTH(O.PRODU) <= 8191"
        " THEN CAST(SUBSTRING(CAST(O.PRODU AS VARCHAR(8191)) FROM 1 FOR 255) AS VARCHAR(255))"
        " ELSE CAST(SUBSTRING(O.PRODU FROM 1 FOR 255) AS VARCHAR(255)) END"
        " FROM ORDPAG O WHERE O.ORDPG = G.ORDPG AND O.EMPRESA = G.EMPRESA) AS HISTORICO FROM (" +
        grupos + ") G");
}

// Reads only the year's own lines, and leaves out cheques beginning with DESCON. The inner joins
// drop any split without its DESCON, VINCODIGO or DESSUB row. DATA is the commitment's date
// C.DATAE, not the split's. NUMCHEQUE is 'CAIXA' when D.BALCO is '3111', and '0000000000' when
// there is no cheque. The resource link defaults to '001000000'.
QByteArray sqlPagamentoFinanceiro(const QString& entidade, const QString& mes1,
                                  const QString& mes2) {
    // One row per split; a split of a reinforcement without a liquidation of its own is
    // reported under the first liquidation of its parent commitment, once.
    const QString splits =
        QString("SELECT A.EMPRESA, B.CGC AS CODUNDGESTORA, ") + kExercicio +
        " AS EXERC, A.NEMPG AS NUMEMPENHO, EXTRACT(MONTH FROM C.DATAE) AS MESEMPENHO,"
        " EXTRACT(YEAR FROM C.DATAE) AS ANOEMPENHO, CAST(C.DATAE AS DATE) AS DATA,"
        " COALESCE(F.NUMLIQ, (SELECT MIN(H.NUMSUB) FROM VIEWLIQ H WHERE H.PKEMP = C.PKEMPA))"
        " AS NUMLIQUIDACAO, A.ORDPGSEQ AS NUMPAGAMENTO, D.BALCO_TCE AS CODCONTABALANCETE,"
        " D.BANCO AS CODBANCO, D.AGENCIA AS CODAGENCIABANCO,"
        " COALESCE(D.CONTA_XML, D.CONTA) AS NUMCONTACORRENTE,"
        " CASE WHEN D.BALCO = '3111' THEN 'CAIXA' ELSE COALESCE(A.CHEQN, '0000000000') END"
        " AS NUMCHEQUE, CASE WHEN A.TIPODOCFINAN = '2' THEN '2' ELSE '1' END AS TIPOPAGAMENTO,"
        " COALESCE(W.VINCULO_TCE, '001000000') AS CODRECVINCULADO,"
        " EXTRACT(YEAR FROM A.DTLAN) AS ANOPAGAMENTO, A.VALOR"
        " FROM RATEIO_PAGAMENTO A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA"
        " INNER JOIN DESPES C ON C.PKEMP = A.PKEMP"
        " INNER JOIN DESCON D ON D.CONTA = A.CONTA"
        " INNER JOIN DESDIS E ON E.FICHA = C.FICHA"
        " INNER JOIN VINCODIGO W ON W.VINGRUPO = E.VINGRUPO AND W.VINCODIGO = E.VINCODIGO"
        " INNER JOIN DESSUB F ON F.PKEMP = A.PKEMP AND F.NUMSUB = A.NUMSUB"
        " WHERE " +
        noPeriodo("A.DTLAN", mes1, mes2) +
        " AND A.EMPRESA = " + QString::number(entidade.toLongLong()) +
        " AND E.EXTRA = 'N' AND (A.CHEQN IS NULL OR A.CHEQN NOT LIKE 'DESCON%')";
    // Here the sign comes after the sum: splits of -100 and +40 in one group give -60, so SINAL
    // '-' and VALOR 60. A sum of exactly zero is written as '+' with VALOR 0.
    return toWindows1252(
        "SELECT S.EMPRESA, S.CODUNDGESTORA, S.EXERC, S.NUMEMPENHO, S.MESEMPENHO, S.ANOEMPENHO,"
        " S.DATA, S.NUMLIQUIDACAO, S.NUMPAGAMENTO, S.CODCONTABALANCETE, S.CODBANCO,"
        " S.CODAGENCIABANCO, S.NUMCONTACORRENTE, S.NUMCHEQUE, S.TIPOPAGAMENTO,"
        " S.CODRECVINCULADO, S.ANOPAGAMENTO,"
        " CASE WHEN SUM(S.VALOR) >= 0 THEN '+' ELSE '-' END AS SINAL,"
        " ABS(SUM(S.VALOR)) AS VALOR FROM (" +
        splits + ") S GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17");
}

// A function-local static, so each call returns the same generator, with pagamentos as its loop.
const FileGenerator& Pagamento() {
    static const FileGenerator generator{
        "Pagamento", QStringLiteral("Pagamento.xml"), {}, {}, EntityFilter::Always, {}, pagamentos};
    return generator;
}

const FileGenerator& DepositoPagamento() {
    // The court's layout is kept, but deposits are not reported: no query, no record.
    static const FileGenerator generator{"DepositoPagamento",
                                         QStringLiteral("DepositoPagamento.xml"),
                                         {},
                                         {},
                                         EntityFilter::Always,
                                         {},
                                         [](SicapFile&) {}};
    return generator;
}

// Built the same way as Pagamento, with pagamentosFinanceiros as its loop.
const FileGenerator& PagamentoFinanceiro() {
    static const FileGenerator generator{"PagamentoFinanceiro",
                                         QStringLiteral("PagamentoFinanceiro.xml"),
                                         {},
                                         {},
                                         EntityFilter::Always,
                                         {},
                                         pagamentosFinanceiros};
    return generator;
}

}  // namespace kumba
