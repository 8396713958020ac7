#include "files/treasury/ContaDisponibilidade.h"

#include "files/treasury/ContasBancarias.h"
#include "generation/FileGenerator.h"
#include "generation/GateTable.h"
#include "generation/GeneratorSupport.h"
#include "generation/SicapFile.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// The account's movement in the court's journal (debits less credits) from January to
// month `mes`; months are compared without the year (the database holds one year).
QString movimentoAte(int mes) {
    if (mes < 1) return "0";
    return "(SELECT COALESCE(SUM(D.DEBIT), 0) - COALESCE(SUM(D.CREDI), 0) FROM CONDIA_TCE D"
           " WHERE D.BALCO = A.BALCO_TCE AND D.CONTA = A.CONTA"
           " AND EXTRACT(MONTH FROM D.DATAE) <= " +
           QString::number(mes) + ")";
}

const QString kSaldoInicialDoAno = "COALESCE(A.SALDOINICIAL, 0)";

bool zero(const FieldValue& valor) { return valor.toDecimal().units == 0; }

// An account whose balances and debits are all zero has nothing to report.
bool contaReportada(const GeneralQuery& q) {
    return !(zero(q.value("SALDOFONTEINICIAL")) && zero(q.value("SALDOFONTEFINAL")) &&
             zero(q.value("VALIDADORDEBITO")));
}

void contaDisponibilidade(SicapFile& file) {
    const RunContext& run = file.context();
    file.showWait({});
    GeneralQuery& q = file.SQL(sqlContaDisponibilidade(run), true);
    file.hideWait();

    const int cUg = q.column("CODUNDGESTORA");
    const int cConta = q.column("CODCONTABALANCETE");
    const int cVinculo = q.column("CODRECVINCULADO");
    const int cBanco = q.column("CODBANCO");
    const int cAgencia = q.column("CODAGENCIABANCO");
    const int cNumero = q.column("NUMCONTACORRENTE");
    const int cTipo = q.column("TIPO");
    const int cClasse = q.column("CLASSIFICACAO");
    const int cInicial = q.column("SALDOFONTEINICIAL");
    const int cFinal = q.column("SALDOFONTEFINAL");
    // Every account carries the organ and unit under which the entity's revenue goes.
    const QByteArray orgao = toWindows1252(run.CODIGO_ORGAO_RECEITA);
    const QByteArray unidade = toWindows1252(run.CODIGO_UNIDADE_RECEITA);

    while (!q.eof()) {
        if (contaReportada(q)) {
            const QByteArray numero = q.text(cNumero);
            SicapRecord& r = file.append();
            r.set("idUnidadeGestora", q.text(cUg));
            r.set("idOrgao", orgao);
            r.set("idUnidadeOrcamentaria", unidade);
            r.set("contaContabil", q.text(cConta));
            r.set("idRecursoVinculado", q.text(cVinculo));
            r.set("banco", codigoBanco(q.text(cBanco), numero));
            r.set("agenciaBanco", codigoAgencia(q.text(cAgencia), numero));
            r.set("numeroContaCorrente", numero);
            const QByteArray tipo = q.text(cTipo).trimmed();
            if (!tipo.isEmpty()) r.set("tipo", tipo);
            const QByteArray classe = q.text(cClasse).trimmed();
            if (!classe.isEmpty()) r.set("classificacao", classe);
            faltasDaConta(q, file.relataFalta());
            r.set("saldoFonteInicial", q.text(cInicial));
            r.set("saldoFonteFinal", q.text(cFinal));
            file.post();
        }
        q.next();
        if (!file.advance()) return;
    }
}

}  // namespace

void faltasDaConta(const GeneralQuery& q, const RelataFalta& relata) {
    if (!contaReportada(q)) return;
    const QString numero = fromWindows1252(q.text("NUMCONTACORRENTE"));
    const QString corrigir =
        QStringLiteral("Clique no botão \"Tipo Conta Banc.\" no Módulo Gerador e informe!!!");
    if (q.text("TIPO").trimmed().isEmpty())
        relata(
            {Severity::Impeditivo,
             QStringLiteral("Tipo (TCE) da Conta Bancária não Informado (Conta: ") + numero + ")",
             corrigir});
    if (q.text("CLASSIFICACAO").trimmed().isEmpty())
        relata({Severity::Impeditivo,
                QStringLiteral("Classificação (TCE) da Conta Bancária não Informado (Conta: ") +
                    numero + ")",
                corrigir});
}

QByteArray sqlContaDisponibilidade(const RunContext& run) {
    QString contas;  // the accounts with treasury movements in the period
    QString inicial;
    QString fim;
    if (run.Bim == "07" || run.Bim == "08") {
        // The whole year: the balances as the account row keeps them.
        contas = "W.DTLAN BETWEEN " + dataSql(run.dtini) + " AND " + dataSql(run.dtfim);
        inicial = "A.SALDOINICIAL";
        fim = "A.SALDO";
    } else {
        // A bimester: the balance of the year's start plus the journal's movement up to
        // the month before the bimester, and up to its last month. The first bimester
        // starts from the year's opening balance alone.
        const int mes2 = run.Mes2.toInt();
        contas = "EXTRACT(MONTH FROM W.DTLAN) <= " + QString::number(mes2);
        inicial = movimentoAte(mes2 - 2) + " + " + kSaldoInicialDoAno;
        fim = movimentoAte(mes2) + " + " + kSaldoInicialDoAno;
    }
    // An account is listed once however many movements it had (EXISTS, then DISTINCT for
    // two account rows that read the same).
    const QString sql =
        "SELECT DISTINCT A.EMPRESA, B.CGC AS CODUNDGESTORA, (SELECT CADCLI.MEXER FROM CADCLI) AS "
        "EXERCICIO, A.BALCO_TCE AS CODCONTABALANCETE, COALESCE(C.VINCULO_TCE, '001000000') AS "
        "CODRECVINCULADO, " +
        seCaixa("A", "00000", "BANCO") + " AS CODBANCO, " + seCaixa("A", "00000", "AGENCIA") +
        " AS CODAGENCIABANCO, COALESCE(A.CONTA_XML, A.CONTA) AS NUMCONTACORRENTE,"
        " A.TIPO_AL AS TIPO, A.CLASS_AL AS CLASSIFICACAO, " +
        inicial + " AS SALDOFONTEINICIAL, " + fim +
        " AS SALDOFONTEFINAL, (SELECT COALESCE(SUM(D.DEBIT), 0) FROM CONDIA_TCE D"
        // "+ 0": the account's lines are found by its index; the date index would add
        // every line of the year to the search.
        " WHERE D.BALCO = A.BALCO_TCE AND D.CONTA = A.CONTA AND D.DATAE + 0 <= " +
        dataSql(run.dtfim) +
        ") AS VALIDADORDEBITO"
        " FROM DESCON A INNER JOIN TABEMPRESA B ON B.EMPRESA = A.EMPRESA"
        " INNER JOIN VINCODIGO C ON C.VINGRUPO = A.VINGRUPO AND C.VINCODIGO = A.VINCODIGO"
        " WHERE EXISTS (SELECT 1 FROM ORDCAI W WHERE W.CONTA = A.CONTA AND " +
        contas + ")";
    // The run keeps the chosen entity's accounts; asking for them alone spares summing the
    // journal for the others'.
    const qint64 entidade = run.Entidade.toLongLong();
    return toWindows1252(sql) +
           (entidade != 0 ? " AND A.EMPRESA = " + QByteArray::number(entidade) : QByteArray());
}

const FileGenerator& ContaDisponibilidade() {
    static const FileGenerator generator = [] {
        FileGenerator g{"ContaDisponibilidade",
                        QStringLiteral("ContaDisponibilidade.xml"),
                        {},
                        {},
                        EntityFilter::Always,
                        {},
                        contaDisponibilidade};
        g.codes = rowCheck(janela::kTipoContaBanc, sqlContaDisponibilidade, EntityFilter::Always,
                           faltasDaConta);
        return g;
    }();
    return generator;
}

}  // namespace kumba
