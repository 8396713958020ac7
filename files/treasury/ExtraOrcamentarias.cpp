#include "files/treasury/ExtraOrcamentarias.h"

#include <QHash>
#include <array>

#include "files/treasury/ContasBancarias.h"
#include "generation/FileGenerator.h"
#include "generation/GateTable.h"
#include "generation/GeneratorSupport.h"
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

// How the rows of the extra-budget statement make the file's records: the rows of one key
// (the nine key fields as the record holds them) add to one record, started by the first
// of them whose amount does not round to zero.
class ChavesExtra {
  public:
    ChavesExtra(const SicapLayout& layout, const GeneralQuery& q) : linha_(layout) {
        auto par = [&](const char* campo, const char* coluna) {
            return campoColuna(layout, q, campo, coluna);
        };
        // The key's fields that come from the row (bimestre and exercicio are the run's).
        daLinha_ = {par("idUnidadeGestora", "CODUNDGESTORA"),
                    par("idRecursoVinculado", "VINCULO"),
                    par("numeroExtraOrcamentario", "NUMERODAEXTRAORCAMENTARIA"),
                    par("contaContabil", "CODCONTABALANCETE"),
                    par("debitoCredito", "IDENTIFICADORDC"),
                    par("despesaReceita", "IDENTIFICADORDR"),
                    par("tipoMovimentacao", "TIPOMOVIMENTACAO")};
        for (std::size_t i = 0; i < kChave.size(); ++i) fChave_[i] = layout.requireField(kChave[i]);
        fValor_ = layout.requireField("valor");
        cValor_ = q.column("VALOR");
    }
    // The record (its index) the current row adds to; -1 when the row starts one (see
    // iniciaRegistro). `bimestre` and `exercicio` of the key come from `modelo`.
    qint64 le(const GeneralQuery& q, const SicapRecord& modelo) {
        for (const int f : fChave_) linha_.setShaped(f, modelo.value(f));
        for (const CampoColuna& p : daLinha_) linha_.set(p.campo, q.text(p.coluna));
        chave_.clear();
        for (const int f : fChave_) chave_ += linha_.value(f) + '\x1f';
        const auto achado = porChave_.constFind(chave_);
        return achado == porChave_.cend() ? -1 : static_cast<qint64>(*achado);
    }
    // For a row that adds to no record: whether it starts one (its amount does not round
    // to zero); the record is then the `indice`-th of the file.
    bool iniciaRegistro(const GeneralQuery& q, std::size_t indice) {
        linha_.set(fValor_, q.text(cValor_));
        if (linha_.value(fValor_) == "0.00") return false;
        porChave_.insert(chave_, indice);
        return true;
    }
    const SicapRecord& linha() const { return linha_; }
    const std::array<int, kChave.size()>& camposDaChave() const { return fChave_; }

  private:
    SicapRecord linha_;  // the row shaped as a record, to build its key
    std::array<CampoColuna, 7> daLinha_{};
    std::array<int, kChave.size()> fChave_{};
    int fValor_ = -1;
    int cValor_ = -1;
    QByteArray chave_;
    QHash<QByteArray, std::size_t> porChave_;
};

void recDespExtraOrcamentarias(SicapFile& file) {
    GeneralQuery& q = file.SQL(sqlRecDespExtraOrcamentarias(file.context()), true);
    const SicapLayout& layout = file.layout();
    ChavesExtra chaves(layout, q);
    const int fData = layout.requireField("data");
    const int fValor = layout.requireField("valor");
    const int fClasse = layout.requireField("classificacao");
    const int cData = q.column("DATA");
    const int cValor = q.column("VALOR");
    const int cClasse = q.column("CLASSIFICACAO");

    // Each record once per key, in the order its first row came; the sums go into it.
    std::vector<SicapRecord>& registros = file.records().records();
    const SicapRecord modelo = file.append();  // bimestre and exercicio as the run gives them
    while (!q.eof()) {
        const qint64 existente = chaves.le(q, modelo);
        if (existente >= 0) {
            SicapRecord& r = registros[static_cast<std::size_t>(existente)];
            Decimal anterior;
            Decimal::parse(r.value(fValor), anterior);
            r.set(fValor, soma(anterior, q.value(cValor).toDecimal()).toText());
        } else if (chaves.iniciaRegistro(q, registros.size())) {
            // A new document whose amount rounds to zero is not reported.
            SicapRecord& r = file.append();
            for (const int f : chaves.camposDaChave()) r.setShaped(f, chaves.linha().value(f));
            r.set(fData, q.text(cData));
            r.setShaped(fValor, chaves.linha().value(fValor));
            const QByteArray classe = q.text(cClasse);
            if (!classe.isEmpty()) r.set(fClasse, classe);
            faltaDaExtra(q, file.relataFalta());
            file.post();
        }
        q.next();
        if (!file.advance()) return;
    }
}

void transferencias(SicapFile& file) {
    GeneralQuery& q = file.SQL(sqlTransferencias(file.context()), true);
    const SicapLayout& layout = file.layout();
    auto par = [&](const char* campo, const char* coluna) {
        return campoColuna(layout, q, campo, coluna);
    };
    const std::array<CampoColuna, 10> diretos{par("idUnidadeGestora", "UNIDADEGESTORA"),
                                              par("idRecursoVinculado", "VINCULO"),
                                              par("contaContabil", "BALCO_TCE"),
                                              par("debitoCredito", "DEBITOCREDITO"),
                                              par("numeroContaCorrente", "NUMCONTACORRENTE"),
                                              par("numeroRegistro", "NUMEROREGISTRO"),
                                              par("tipoTransferencia", "TIPO"),
                                              par("data", "DATA"),
                                              par("valor", "VALOR"),
                                              par("descricao", "DESCRICAO")};
    const CampoColuna banco = par("banco", "NUMEROBANCO");
    const CampoColuna agencia = par("agenciaBanco", "AGENCIABANCO");
    const int cConta = q.column("NUMCONTACORRENTE");
    while (!q.eof()) {
        SicapRecord& r = file.append();
        for (const CampoColuna& p : diretos) r.set(p.campo, q.text(p.coluna));
        const QByteArray conta = q.text(cConta);
        r.set(banco.campo, codigoBanco(q.text(banco.coluna), conta));
        r.set(agencia.campo, codigoAgencia(q.text(agencia.coluna), conta));
        file.post();
        q.next();
        if (!file.advance()) return;
    }
}

}  // namespace

void faltaDaExtra(const GeneralQuery& q, const RelataFalta& relata) {
    if (!q.text("CLASSIFICACAO").isEmpty()) return;
    const QString documento =
        q.text("IDENTIFICADORDR") == "D" ? QStringLiteral("Empenho") : QStringLiteral("Receita");
    relata({Severity::Impeditivo,
            QStringLiteral("Classificação (TCE) da Ficha Extra não Informado (") + documento +
                ": " + fromWindows1252(q.text("NUMERODAEXTRAORCAMENTARIA")) + ")",
            QStringLiteral("Clique no botão \"Tipo Extra\" no Módulo Gerador e informe!!!")});
}

void faltasDasExtras(GeneralQuery& q, const RelataFalta& relata) {
    const SicapLayout& layout = *sicapLayout(QStringLiteral("ReceitaDespesaExtraOrcamentaria.xml"));
    ChavesExtra chaves(layout, q);
    // Every record of one run has the same bimestre and exercicio: left empty here.
    const SicapRecord modelo(layout);
    std::size_t registros = 0;
    for (; !q.eof(); q.next())
        if (chaves.le(q, modelo) < 0 && chaves.iniciaRegistro(q, registros)) {
            ++registros;
            faltaDaExtra(q, relata);
        }
}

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
    static const FileGenerator generator = [] {
        FileGenerator g{"RecDespExtraOrcamentarias",
                        QStringLiteral("ReceitaDespesaExtraOrcamentaria.xml"),
                        QStringLiteral("ReceitaDespesaExtraOrcamentaria.XML"),
                        {},
                        EntityFilter::Always,
                        {},
                        recDespExtraOrcamentarias,
                        SicapRecordSet::Mode::InMemory};
        g.codes = codeCheck(janela::kTipoFichaExtra, sqlRecDespExtraOrcamentarias,
                            EntityFilter::Always, faltasDasExtras);
        return g;
    }();
    return generator;
}

const FileGenerator& Transferencias() {
    static const FileGenerator generator{
        "Transferencias", QStringLiteral("Transferencia.xml"), {}, {}, EntityFilter::Always, {},
        transferencias};
    return generator;
}

}  // namespace kumba
