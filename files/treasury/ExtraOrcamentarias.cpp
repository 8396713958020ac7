#include "files/treasury/ExtraOrcamentarias.h"

#include <QHash>
#include <array>

#include "files/treasury/ContasBancarias.h"
#include "generation/GeneratorSupport.h"
#include "generation/Generators.h"
#include "generation/SicapFile.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// One of the two selects of the extra-budget statement. `a` is the movement table
// (RATEIO_PAGAMENTO or RECEIT) joined to its budget line C; `valor`, `numero`, `cheque`
// and `data` its columns; `dr` "D" for payments, "R" for receipts; `entrada` the movement
// type of a positive sum ('01' paid, '02' received).
QString extraSelect(const QString& from, const QString& empresa, const QString& valor,
                    const QString& numero, const QString& cheque, const QString& data,
                    const char* dr, const char* entrada, const RunContext& run) {
    const QString soma = "SUM(" + valor + ")";
    const QString vinculo = "COALESCE(V.VINCULO_TCE, '0')";
    const QString banco = seCaixa("G", "00000", "BANCO");
    const QString agencia = seCaixa("G", "00000", "AGENCIA");
    const QString documento = "CASE WHEN A.TIPODOCFINAN = '2' THEN '2' ELSE '1' END";
    // The side of the record: the account's normal side for a positive sum, the other for
    // a negative one (a reversal); none for a zero sum.
    const QString lado = "CASE WHEN " + soma + " > 0 AND F.D_C = 'D' THEN 'D' WHEN " + soma +
                         " < 0 AND F.D_C = 'D' THEN 'C' WHEN " + soma +
                         " > 0 AND F.D_C = 'C' THEN 'C' WHEN " + soma +
                         " < 0 AND F.D_C = 'C' THEN 'D' END";
    return "SELECT " + empresa + " AS EMPRESA, D.CGC AS CODUNDGESTORA, " + vinculo +
           " AS VINCULO, " + data + " AS DATA, (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, " +
           numero + " AS NUMERODAEXTRAORCAMENTARIA, E.BALCO_TCE AS CODCONTABALANCETE, " + lado +
           " AS IDENTIFICADORDC, ABS(" + soma + ") AS VALOR, '" + dr +
           "' AS IDENTIFICADORDR, CASE WHEN " + soma + " > 0 THEN '" + entrada +
           "' ELSE '03' END AS TIPOMOVIMENTACAO, '0' || E.TIPO_TCE AS CLASSIFICACAO " + from +
           " INNER JOIN TABEMPRESA D ON D.EMPRESA = C.EMPRESA"
           " INNER JOIN EXTRA E ON E.EXTRA = C.FICHA_EXTRA"
           " INNER JOIN CONPLA_TCE F ON F.BALCO = E.BALCO_TCE"
           " INNER JOIN DESCON G ON G.CONTA = A.CONTA"
           " INNER JOIN VINCODIGO V ON V.VINGRUPO = C.VINGRUPO AND V.VINCODIGO = C.VINCODIGO"
           " WHERE C.EXTRA = 'S' AND EXTRACT(MONTH FROM A.DTLAN) IN (" +
           mesSql(run.Mes1) + ", " + mesSql(run.Mes2) +
           ") AND EXTRACT(YEAR FROM A.DTLAN) = (SELECT CADCLI.MEXER FROM CADCLI)"
           " GROUP BY " +
           empresa + ", D.CGC, " + vinculo + ", A.DTLAN, " + numero +
           ", E.BALCO_TCE, E.TIPO_TCE, F.D_C, " + banco + ", " + agencia + ", " + cheque +
           ", COALESCE(G.CONTA_XML, G.CONTA), " + documento;
}

// The nine fields that make a record's key, as the record holds them.
constexpr std::array<const char*, 9> kChave{
    "idUnidadeGestora",        "bimestre",      "exercicio",     "idRecursoVinculado",
    "numeroExtraOrcamentario", "contaContabil", "debitoCredito", "despesaReceita",
    "tipoMovimentacao"};

Decimal soma(const Decimal& a, const Decimal& b) {
    Decimal x = a;
    Decimal y = b;
    while (x.scale < y.scale) {
        x.units *= 10;
        ++x.scale;
    }
    while (y.scale < x.scale) {
        y.units *= 10;
        ++y.scale;
    }
    return {x.units + y.units, x.scale};
}

void recDespExtraOrcamentarias(SicapFile& file) {
    GeneralQuery& q = file.SQL(sqlRecDespExtraOrcamentarias(file.context()), true);
    const SicapLayout& layout = file.layout();
    struct Par {
        int campo;
        int coluna;
    };
    auto par = [&](const char* campo, const char* coluna) {
        return Par{layout.requireField(campo), q.column(coluna)};
    };
    // The key's fields that come from the row (bimestre and exercicio are the run's).
    const std::array<Par, 7> daLinha{par("idUnidadeGestora", "CODUNDGESTORA"),
                                     par("idRecursoVinculado", "VINCULO"),
                                     par("numeroExtraOrcamentario", "NUMERODAEXTRAORCAMENTARIA"),
                                     par("contaContabil", "CODCONTABALANCETE"),
                                     par("debitoCredito", "IDENTIFICADORDC"),
                                     par("despesaReceita", "IDENTIFICADORDR"),
                                     par("tipoMovimentacao", "TIPOMOVIMENTACAO")};
    std::array<int, kChave.size()> fChave{};
    for (std::size_t i = 0; i < kChave.size(); ++i) fChave[i] = layout.requireField(kChave[i]);
    const int fData = layout.requireField("data");
    const int fValor = layout.requireField("valor");
    const int fClasse = layout.requireField("classificacao");
    const int cData = q.column("DATA");
    const int cValor = q.column("VALOR");
    const int cClasse = q.column("CLASSIFICACAO");
    const int cNumero = q.column("NUMERODAEXTRAORCAMENTARIA");
    const int cDr = q.column("IDENTIFICADORDR");

    // Each record once per key, in the order its first row came; the sums go into it.
    std::vector<SicapRecord>& registros = file.records().records();
    QHash<QByteArray, std::size_t> porChave;
    SicapRecord linha = file.append();  // the row shaped as a record, to build its key
    while (!q.eof()) {
        for (const Par& p : daLinha) linha.set(p.campo, q.text(p.coluna));
        QByteArray chave;
        for (const int f : fChave) chave += linha.value(f) + '\x1f';
        const auto achado = porChave.constFind(chave);
        if (achado != porChave.cend()) {
            SicapRecord& r = registros[*achado];
            Decimal anterior;
            Decimal::parse(r.value(fValor), anterior);
            r.set(fValor, soma(anterior, q.value(cValor).toDecimal()).toText());
        } else {
            linha.set(fValor, q.text(cValor));
            // A new document whose amount rounds to zero is not reported.
            if (linha.value(fValor) != "0.00") {
                SicapRecord& r = file.append();
                for (const int f : fChave) r.setShaped(f, linha.value(f));
                r.set(fData, q.text(cData));
                r.setShaped(fValor, linha.value(fValor));
                const QByteArray classe = q.text(cClasse);
                if (!classe.isEmpty()) {
                    r.set(fClasse, classe);
                } else {
                    const QString documento =
                        q.text(cDr) == "D" ? QStringLiteral("Empenho") : QStringLiteral("Receita");
                    file.LOG("E",
                             QStringLiteral("Classificação (TCE) da Ficha Extra não Informado (") +
                                 documento + ": " + fromWindows1252(q.text(cNumero)) + ")",
                             QStringLiteral(
                                 "Clique no botão \"Tipo Extra\" no Módulo Gerador e informe!!!"));
                }
                file.post();
                porChave.insert(chave, registros.size() - 1);
            }
        }
        q.next();
        if (!file.advance()) return;
    }
}

void transferencias(SicapFile& file) {
    GeneralQuery& q = file.SQL(sqlTransferencias(file.context()), true);
    const SicapLayout& layout = file.layout();
    struct Par {
        int campo;
        int coluna;
    };
    auto par = [&](const char* campo, const char* coluna) {
        return Par{layout.requireField(campo), q.column(coluna)};
    };
    const std::array<Par, 10> diretos{par("idUnidadeGestora", "UNIDADEGESTORA"),
                                      par("idRecursoVinculado", "VINCULO"),
                                      par("contaContabil", "BALCO_TCE"),
                                      par("debitoCredito", "DEBITOCREDITO"),
                                      par("numeroContaCorrente", "NUMCONTACORRENTE"),
                                      par("numeroRegistro", "NUMEROREGISTRO"),
                                      par("tipoTransferencia", "TIPO"),
                                      par("data", "DATA"),
                                      par("valor", "VALOR"),
                                      par("descricao", "DESCRICAO")};
    const Par banco = par("banco", "NUMEROBANCO");
    const Par agencia = par("agenciaBanco", "AGENCIABANCO");
    const int cConta = q.column("NUMCONTACORRENTE");
    while (!q.eof()) {
        SicapRecord& r = file.append();
        for (const Par& p : diretos) r.set(p.campo, q.text(p.coluna));
        const QByteArray conta = q.text(cConta);
        r.set(banco.campo, codigoBanco(q.text(banco.coluna), conta));
        r.set(agencia.campo, codigoAgencia(q.text(agencia.coluna), conta));
        file.post();
        q.next();
        if (!file.advance()) return;
    }
}

}  // namespace

QByteArray sqlRecDespExtraOrcamentarias(const RunContext& run) {
    const QString pagamentos = extraSelect(
        "FROM RATEIO_PAGAMENTO A INNER JOIN DESPES B ON B.PKEMP = A.PKEMP"
        " INNER JOIN DESDIS C ON C.FICHA = B.FICHA",
        "A.EMPRESA", "A.VALOR", "A.ORDPGSEQ", "A.CHEQN", "A.DTLAN", "D", "01", run);
    const QString recebimentos =
        extraSelect("FROM RECEIT A INNER JOIN RECDIS C ON C.FICHA = A.FICHA", "C.EMPRESA",
                    "A.VAREC", "A.NLANC", "A.CHEQUE", "CAST(A.DTLAN AS DATE)", "R", "02", run);
    // By document number; within a number by date, payments before receipts, account,
    // side and movement type, so that the first row of a record is always the same one.
    return toWindows1252(pagamentos + " UNION ALL " + recebimentos +
                         " ORDER BY 6, 4, 10, 7, 8, 11");
}

QByteArray sqlTransferencias(const RunContext& run) {
    const QString sql =
        "SELECT C.EMPRESA, O.NTRANSF AS NUMEROREGISTRO, E.CGC AS UNIDADEGESTORA,"
        " COALESCE(V.VINCULO_TCE, '0') AS VINCULO, C.BALCO_TCE,"
        " CASE WHEN O.DEBIT > 0 THEN 'D' ELSE 'C' END AS DEBITOCREDITO,"
        " CASE WHEN O.DEBIT > 0 THEN O.DEBIT ELSE O.CREDI END AS VALOR, " +
        seCaixa("C", "000", "BANCO") + " AS NUMEROBANCO, " + seCaixa("C", "00000", "AGENCIA") +
        " AS AGENCIABANCO, COALESCE(C.CONTA_XML, C.CONTA) AS NUMCONTACORRENTE, O.DTLAN AS DATA,"
        " CASE WHEN O.NOME IS NULL OR O.NOME = '' THEN 'TRANSFERENCIA BANCARIA' ELSE O.NOME END"
        " AS DESCRICAO, '03' AS TIPO"
        " FROM ORDCAI O INNER JOIN TRANSFERENCIA T ON T.NTRANSF = O.NTRANSF"
        " INNER JOIN DESCON C ON C.CONTA = O.CONTA"
        " INNER JOIN TABEMPRESA E ON E.EMPRESA = C.EMPRESA"
        " LEFT JOIN VINCODIGO V ON V.VINGRUPO = C.VINGRUPO AND V.VINCODIGO = C.VINCODIGO"
        // By month alone: the database holds one fiscal year.
        " WHERE EXTRACT(MONTH FROM O.DTLAN) IN (" +
        mesSql(run.Mes1) + ", " + mesSql(run.Mes2) +
        ")"
        // By transfer; its movements by date, then debit before credit, then account.
        " ORDER BY O.NTRANSF, O.DTLAN, 6 DESC, O.CONTA";
    return toWindows1252(sql);
}

const FileGenerator& RecDespExtraOrcamentarias() {
    // The status list and the log name it with the extension in upper case.
    static const FileGenerator generator{"RecDespExtraOrcamentarias",
                                         QStringLiteral("ReceitaDespesaExtraOrcamentaria.xml"),
                                         QStringLiteral("ReceitaDespesaExtraOrcamentaria.XML"),
                                         {},
                                         EntityFilter::Always,
                                         {},
                                         recDespExtraOrcamentarias,
                                         SicapRecordSet::Mode::InMemory};
    return generator;
}

const FileGenerator& Transferencias() {
    static const FileGenerator generator{
        "Transferencias", QStringLiteral("Transferencia.xml"), {}, {}, EntityFilter::Always, {},
        transferencias};
    return generator;
}

}  // namespace kumba
