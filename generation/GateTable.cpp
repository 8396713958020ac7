/*
 * Defines the checks a run makes before writing its files, and the texts they show. The
 * verificacao functions only query the database. The gate functions turn each result into findings
 * (a problem text and what to do), for the list, and notices (a run message, an optional report, a
 * flag), for the run. gateTable pairs each gate with its number, the references it runs for, its
 * kind, its description, the window where the user fixes it, and, for the one Repair gate, the
 * change that repairs it. accountRepairFinding reports separately on the 18-digit account code
 * that ACERTA_ERRO rewrites.
 */
#include "generation/GateTable.h"

#include <QFileInfo>
#include <QLocale>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "generation/ConsistencyReports.h"
#include "generation/GeneratorSupport.h"
#include "sicap/Funcoes.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace janela {
// Where the user gives the codes a gate looks for; kCorrecaoAutomatica is shown instead when the
// run repairs the problem itself.
const QString kOrgUnidReceitas = QStringLiteral("Parâmetros → Org/Unid. Receitas");
const QString kTipoUnidOrcam = QStringLiteral("Parâmetros → Tipo Unid.Orçam.");
const QString kTipoContaBanc = QStringLiteral("Parâmetros → Tipo Conta Banc.");
const QString kTipoFichaExtra = QStringLiteral("Parâmetros → Tipo Ficha Extra");
const QString kVinculoTce = QStringLiteral("Parâmetros → Vinculo TCE/TO");
const QString kReceitasDeduc = QStringLiteral("Parâmetros → Receitas Deduç.");
const QString kCorrecaoAutomatica = QStringLiteral("Nenhum: a geração corrige antes dos arquivos");
}  // namespace janela

namespace {

// Run messages break lines with CR; linhas turns each CR into "\n" for the findings list.
const QString CR = QStringLiteral("\r");
const QString kInterrompida = QStringLiteral("Geração Interrompida!!!");
const QString kComProblemas = QStringLiteral("Geração Com Problemas!!!");
const QString kFinalize = QStringLiteral("Finalize o Diário antes de Gerar as Remessas 7ª e 8ª");

// Where outside the parameter windows the user fixes what a gate reports; each one is the window
// column of a gateTable entry.
const QString kPlanoDeContas = QStringLiteral("Suíte → atualização do Plano de Contas");
const QString kTabdef = QStringLiteral("Suíte → Arquivos Auxiliares do TABDEF (AUXTD8)");
const QString kRateio = QStringLiteral(
    "Módulo Contas → Conta Corrente → 6-Ordem de pagamento → 6-Efetuar Rateio dos cheques p/ "
    "empenhos");
const QString kDiarioRotina =
    QStringLiteral("Módulo Diário/Razão → lançamentos de rotina do período");
const QString kDiarioBalancete = QStringLiteral("Módulo Diário/Razão → cálculo dos Balancetes");
const QString kDiarioFinalizacao = QStringLiteral("Módulo Diário/Razão → finalização do Diário");
const QString kReceitasDesdobro =
    QStringLiteral("Módulo Contas → desdobramento das contas de receita");

// A money total as the court's messages show it: "#,##0.00" in the Brazilian form.
QString money(double value) {
    // The Brazilian locale groups thousands with dots and uses a comma for decimals, so 1234.5
    // becomes "1.234,50".
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', 2);
}

// The run value is spliced straight into the statement text as Latin-1 bytes.
QByteArray sqlText(const QString& value) { return value.toLatin1(); }

// The run's messages break lines with a carriage return; the list, with "\n".
QString linhas(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

// What the gates look for, apart from what is done about it. Each function only reads.
namespace verificacao {

// encontrada is set only when the entity has a TABEMPRESA row; completa also requires both codes
// to be non-blank after trimming.
struct OrgaoUnidade {
    bool encontrada = false;
    QString orgao;    // CODIGO_ORGAO_RECEITA: the entity number
    QString unidade;  // CODIGO_UNIDADE_RECEITA: characters 3 to 6 of CODLO_TCE
    bool completa() const {
        return encontrada && !orgao.trimmed().isEmpty() && !unidade.trimmed().isEmpty();
    }
};

struct Totais {
    double orcamento = 0;
    double diario = 0;
    // Exact comparison: both totals have already passed through ARREDONDA(2, …) in the functions
    // that fill them.
    bool conferem() const { return orcamento == diario; }
};

// String comparison on the year: "2015" < "2016". Before 2016 the plan is out of date if account
// 11214710000000000 exists or 43391090000000000 is of type "A". From 2016 on, it is out of date if
// the first is missing or the second is not "A".
bool planoDesatualizado(DatabaseSession& session, const QString& ano) {
    // The plan-of-accounts revision must match the fiscal year.
    const std::int64_t tot =
        session.scalar("select count(*) as tot from conpla_tce where balco = '11214710000000000'")
            .toInt();
    const QByteArray tipo =
        session.scalar("SELECT P.TIPO FROM CONPLA_TCE P WHERE P.BALCO LIKE '43391090000000000'")
            .toText()
            .trimmed();
    const bool before2016 = ano < QStringLiteral("2016");
    return before2016 ? (tot > 0 || tipo == "A") : (tot == 0 || tipo != "A");
}

bool niveisCom18Digitos(DatabaseSession& session) {
    RecordSet account =
        session.query("SELECT BALCO, N1 FROM CONPLA_TCE WHERE BALCO LIKE '11111021000000000'");
    account.first();
    const QByteArray balco = account.isEmpty() ? QByteArray() : account.value("BALCO").toText();
    const QByteArray n1 = account.isEmpty() ? QByteArray() : account.value("N1").toText();
    // A BALCO of 17 characters next to an N1 of 18 gives true; with no row, both are empty and the
    // result is false.
    return balco.size() != n1.size();
}

QStringList contaCom18Digitos(DatabaseSession& session) {
    QStringList tabelas;
    const struct {
        const char* tabela;
        const char* sql;
    } kOnde[] = {
        {"CONPLA_TCE", "SELECT COUNT(*) FROM CONPLA_TCE WHERE BALCO = '111110210000000000'"},
        {"DESCON", "SELECT COUNT(*) FROM DESCON WHERE BALCO = '111110210000000000'"},
        {"CONDIA_TCE", "SELECT COUNT(*) FROM CONDIA_TCE WHERE BALCO = '111110210000000000'"},
    };
    // Each table holding at least one row with the 18-digit code is named once, in the order of
    // kOnde.
    for (const auto& onde : kOnde)
        if (session.scalar(onde.sql).toInt() > 0) tabelas << QString::fromLatin1(onde.tabela);
    return tabelas;
}

// With no row, the returned codes keep encontrada false and are left empty; orgao is taken from
// EMPRESA, not from the ORGAO column the query also selects.
OrgaoUnidade orgaoUnidadeReceita(DatabaseSession& session, const QString& entidade) {
    // The entity's organ and unit codes for the revenue files.
    RecordSet codes = session.query(
        "SELECT TABEMPRESA.EMPRESA, SUBSTRING(TABEMPRESA.CODLO_TCE FROM 1 FOR 2) AS "
        "ORGAO, "
        "SUBSTRING(TABEMPRESA.CODLO_TCE FROM 3 FOR 4) AS UNIDADE, TABEMPRESA.CODLO_TCE, "
        "TABUNIDADE.NOME AS DESCRICAO FROM TABEMPRESA LEFT JOIN TABUNIDADE ON "
        "TABUNIDADE.CODLO = TABEMPRESA.CODLO_TCE WHERE TABEMPRESA.EMPRESA = " +
        sqlText(entidade));
    OrgaoUnidade codigos;
    if (codes.isEmpty()) return codigos;
    codes.first();
    codigos.encontrada = true;
    codigos.orgao = codes.value("EMPRESA").toString();
    codigos.unidade = codes.value("UNIDADE").toString();
    return codigos;
}

// The chart is looked up by name with findFileNoCase in the system's TD folder, converted by
// localPath.
bool arquivoAuxiliarPresente() {
    // The court's revenue chart in the table-definition folder.
    return QFileInfo::exists(
        findFileNoCase(localPath(PASTA_SISTEMA("TD")), "TCETO_RECEITAS_2013.XML"));
}

// A payment counts when it is marked COMP = 'S', is dated in year ano in a month up to mes2, and
// has no RATEIO_PAGAMENTO row (the LEFT JOIN leaves ID null); one such payment is enough.
bool pagamentosSemRateio(DatabaseSession& session, const QString& mes2, const QString& ano) {
    // Payments not apportioned to their commitments.
    const RecordSet payments = session.query(
        "SELECT ORDPAG.ORDPG FROM ORDPAG LEFT JOIN RATEIO_PAGAMENTO RP ON "
        "RP.ORDPG=ORDPAG.ORDPG WHERE ID "
        "IS NULL AND ORDPAG.COMP='S' AND EXTRACT(MONTH FROM ORDPAG.DTPAG) <= '" +
        sqlText(mes2) + "' " + "AND EXTRACT(YEAR FROM ORDPAG.DTPAG)='" + sqlText(ano) + "'");
    return !payments.isEmpty();
}

// The budget side sums the non-extra revenue of the entity dated from first to last. The diary
// side takes credits minus debits on accounts 6212 and 6213, leaving out entries with IE 32, 33
// and 34. An entity that is not a number reads as 0.
Totais totaisDeReceita(DatabaseSession& session, const QString& first, const QString& last,
                       const QString& entidade) {
    const QByteArray from = dataSql(first).toLatin1();
    const QByteArray to = dataSql(last).toLatin1();
    const QByteArray e = QByteArray::number(entidade.toLongLong());
    Totais totais;
    totais.orcamento = ARREDONDA(
        2,
        session
            .scalar(
                "SELECT CAST(SUM(VAREC) AS NUMERIC(14,2)) TOTAL FROM RECEIT INNER JOIN RECDIS ON "
                "RECDIS.FICHA=RECEIT.FICHA WHERE RECEIT.DTLAN>=" +
                from + " AND RECEIT.DTLAN<=" + to + " AND EXTRA='N' AND RECDIS.EMPRESA = " + e)
            .toDouble());
    totais.diario =
        ARREDONDA(2, session
                         .scalar("SELECT CAST(SUM(CREDI)-SUM(DEBIT) AS NUMERIC(14,2)) TOTAL FROM "
                                 "CONDIA_TCE WHERE DATAE>=" +
                                 from + " AND DATAE<=" + to +
                                 " AND ((BALCO LIKE '6212%') OR (BALCO LIKE '6213%'))AND IE NOT "
                                 "IN (32,33,34) AND UG = " +
                                 e)
                         .toDouble());
    return totais;
}

// The budget side sums positive commitments of types OR, GL, ES and AD on the entity's non-extra
// budget lines; the diary side takes debits minus credits on accounts 52292, with the same IE
// entries left out as for revenue.
Totais totaisDeDespesa(DatabaseSession& session, const QString& first, const QString& last,
                       const QString& entidade) {
    const QByteArray from = dataSql(first).toLatin1();
    const QByteArray to = dataSql(last).toLatin1();
    const QByteArray e = QByteArray::number(entidade.toLongLong());
    Totais totais;
    totais.orcamento = ARREDONDA(
        2, session
               .scalar("SELECT SUM(DESPES.VADEM)TOTAL FROM DESPES INNER JOIN DESDIS ON "
                       "DESDIS.FICHA=DESPES.FICHA "
                       "WHERE DESPES.DATAE>=" +
                       from + " AND DESPES.DATAE<=" + to + " AND EXTRA='N' " +
                       " AND TPEM IN ('OR','GL','ES','AD')  AND VADEM>0 AND DESDIS.EMPRESA = " + e)
               .toDouble());
    totais.diario = ARREDONDA(
        2, session
               .scalar("SELECT SUM(DEBIT)-SUM(CREDI) TOTAL FROM CONDIA_TCE WHERE DATAE>=" + from +
                       " AND DATAE<=" + to +
                       " AND BALCO LIKE '52292%' AND IE NOT IN (32,33,34) AND UG = " + e)
               .toDouble());
    return totais;
}

// The notice shows this text with its CR breaks; the finding shows it after linhas.
QString textoReceitas(const Totais& totais) {
    return QStringLiteral(
               "Receitas orçamentárias lançadas no periodo não estão atualizadas no diário "
               "Razão.") +
           CR +
           QStringLiteral(
               "Efetue novamente no diário razão os lançamentos de rotina do periodo! ") +
           CR + CR +
           QStringLiteral("----------------TOTAL ORÇAMENTÁRIO DE RECEITAS---------------") + CR +
           QStringLiteral("MÓDULO CONTAS           = ") + money(totais.orcamento) + CR +
           QStringLiteral("MÓDULO DIÁRIO-SICAP = ") + money(totais.diario) + CR +
           QStringLiteral("-------------------------------------------------------------");
}

QString textoDespesas(const Totais& totais) {
    return QStringLiteral(
               "Despesas orçamentárias (OR,GL,ES,AD) lançadas no periodo não estão "
               "atualizadas no diário "
               "Razão. ") +
           CR +
           QStringLiteral("Efetue novamente no diário razão os lançamentos de rotina do periodo!") +
           CR + CR +
           QStringLiteral("-------------TOTAL ORÇAMENTÁRIO DE DESPESAS EMPENHADAS-----------") +
           CR + QStringLiteral("MÓDULO CONTAS           = ") + money(totais.orcamento) + CR +
           QStringLiteral("MÓDULO DIÁRIO-SICAP = ") + money(totais.diario) + CR +
           QStringLiteral("-----------------------------------------------------------------");
}

// Lists each commitment whose own resource link and whose budget line's link map to different
// VINCULO_TCE values. Only commitments of the year in CADCLI.MEXER count, leaving out RD ones and
// those an RD points back to, and only non-extra lines with a dotation or a DESALD row. Values are
// summed per group.
RecordSet vinculosDivergentes(DatabaseSession& session, const QString& entidade) {
    // Commitments and their budget lines must map to the same court resource link.
    return session.query(
        "SELECT Z.NEMPG, Z.VINGRUPO AS GRUPO_EMP, Z.VINCODIGO AS CODIGO_EMP, "
        "V.VINCULO_TCE AS "
        "VIN_TCE_EMPENHO, Y.FICHA, Y.VINGRUPO AS GRUPO_FICHA, Y.VINCODIGO AS "
        "CODIGO_FICHA, "
        "W.VINCULO_TCE AS VINCULO_FICHA, SUM(Z.VADEM) AS VALOR FROM DESPES Z INNER JOIN "
        "DESDIS Y ON "
        "Y.FICHA = Z.FICHA INNER JOIN VINCODIGO V ON V.VINGRUPO = Z.VINGRUPO AND "
        "V.VINCODIGO = "
        "Z.VINCODIGO INNER JOIN VINCODIGO W ON W.VINGRUPO = Y.VINGRUPO AND W.VINCODIGO = "
        "Y.VINCODIGO "
        "WHERE (Y.EMPRESA = " +
        sqlText(entidade) +
        ") AND (EXTRACT(YEAR FROM Z.DATAE) = (SELECT CADCLI.MEXER FROM CADCLI)) AND "
        "(Z.TPEM NOT IN "
        "('RD')) AND (NOT EXISTS(SELECT Y.PKEMP FROM DESPES Y WHERE Y.PKEMP = Z.PKEMPA "
        "AND Y.TPEM = "
        "'RD')) AND (V.VINCULO_TCE <> W.VINCULO_TCE) AND (Y.EXTRA = 'N') AND (Y.DOTAC > 0 "
        "OR (Y.DOTAC "
        "= 0 AND EXISTS (SELECT K.FICHA FROM DESALD K WHERE K.FICHA = Y.FICHA))) GROUP BY "
        "Z.NEMPG, "
        "Z.VINGRUPO, Z.VINCODIGO, V.VINCULO_TCE, Y.FICHA, Y.VINGRUPO, Y.VINCODIGO, "
        "W.VINCULO_TCE "
        "ORDER BY Z.NEMPG");
}

// Zero rows in CONPLA_TCE_MES for the entity and the month means the trial balance was not
// computed.
bool balanceteCalculado(DatabaseSession& session, const QString& entidade, const QString& mes2) {
    // The trial balance of the period's last month must have been computed.
    return session
               .scalar("SELECT COUNT(*) AS MES FROM CONPLA_TCE_MES A WHERE A.UG = " +
                       sqlText(entidade) + " AND A.MES = " + sqlText(mes2))
               .toInt() != 0;
}

// Any closing entry (IE 33 or 34) of any entity counts as finalized.
bool exercicioFinalizado(DatabaseSession& session) {
    return session.scalar("SELECT COUNT(*) AS TOT FROM CONDIA_TCE WHERE CONDIA_TCE.IE IN (33,34)")
               .toInt() != 0;
}

// Returns each distinct, non-null DESDIS entity that has no closing entries (IE 33 or 34) under
// its UG; with primeira, the search stops at the first one.
std::vector<QByteArray> entidadesSemFinalizacao(DatabaseSession& session, bool primeira) {
    std::vector<QByteArray> semFinalizacao;
    const RecordSet entities = session.query("select distinct empresa from desdis");
    for (const RecordSet::Row& row : entities.rows()) {
        if (row[0].isNull()) continue;
        const QByteArray entity = QByteArray::number(row[0].toInt());
        const std::int64_t closing = session
                                         .scalar(
                                             "SELECT COUNT(*) AS TOT FROM CONDIA_TCE "
                                             "WHERE CONDIA_TCE.IE IN (33,34) AND "
                                             "CONDIA_TCE.UG = " +
                                             entity)
                                         .toInt();
        if (closing != 0) continue;
        semFinalizacao.push_back(entity);
        if (primeira) break;
    }
    return semFinalizacao;
}

// Codes beginning with 9999 are allowed at level 11.
RecordSet receitasNoNivel11(DatabaseSession& session) {
    // No revenue account may be broken down to the last level.
    return session.query(
        "SELECT R.CODRE, R.NOMRE, R.NIVEL FROM RECTAB R WHERE R.NIVEL = 11 AND R.CODRE "
        "NOT LIKE "
        "'9999%' ORDER BY R.CODRE");
}

// Each mensagem* function gives both the notice and, through linhas, the finding text, so the two
// always say the same thing.
RunMessage mensagemPlano() {
    return {kInterrompida,
            "Existem Atualizações do Plano de Contas que devem ser aplicadas, atualize o "
            "plano de contas antes de continuar.",
            MessageIcon::Error, true};
}

RunMessage mensagemOrgaoUnidade() {
    return {kInterrompida,
            QStringLiteral("Parâmetros para Orgão/Unidade das Receitas Incorreto, "
                           "Preencha em Parâmetros!"),
            MessageIcon::Error, true};
}

RunMessage mensagemArquivoAuxiliar() {
    return {"Erro",
            QStringLiteral("Arquivo Auxiliar não Encontrado!, Efetue a atualização dos "
                           "Arquivos Auxiliares do TABDEF(AUXTD8)!"),
            MessageIcon::Error, true};
}

RunMessage mensagemPagamentos() {
    return {kComProblemas,
            "Foram encontrados alguns pagamentos sem especificação do empenho!" + CR +
                "Entre no módulo contas, no menu \"Conta Corrente\" - \"6-Ordem "
                "de pagamento\" - "
                "\"6-Efetuar Rateio dos cheques p/ empenhos\"",
            MessageIcon::Error, false};
}

RunMessage mensagemVinculos() {
    return {"TCE-TO", QStringLiteral("Inconsistência encontrada, operação cancelada!"),
            MessageIcon::None, true};
}

RunMessage mensagemBalancete() {
    return {kComProblemas,
            QStringLiteral("Não foram encontrados Lançamentos do Balancete de Verificação!") + CR +
                QStringLiteral("Calcule ou Recalcule os Balancetes dos Meses de Referência ao "
                               "Bimestre no Módulo Diário/Razão!"),
            MessageIcon::Error, true};
}

RunMessage mensagemFinalizacao() {
    return {kComProblemas,
            QStringLiteral("Não foram encontrados Lançamentos de Finalização!") + CR + kFinalize,
            MessageIcon::Error, true};
}

RunMessage mensagemFinalizacaoDaEntidade(const QByteArray& entidade) {
    return {kComProblemas,
            QStringLiteral("Não foram encontrados Lançamentos de Finalização para "
                           "Entidade: ") +
                QString::fromLatin1(entidade) + " !" + CR + kFinalize,
            MessageIcon::Error, true};
}

}  // namespace verificacao

using namespace verificacao;

// A notice without a report; the trailing false is the same flag desdobramentos sets to true.
GateNotice notice(RunMessage message) { return {std::move(message), std::nullopt, false}; }

// Each gate returns an empty result when nothing is wrong; otherwise it returns at least one
// finding and, for most gates, a notice.
GateResult plano(GateContext& g) {
    GateResult r;
    if (!planoDesatualizado(g.session, g.run.Ano)) return r;
    r.findings.push_back({linhas(mensagemPlano().text),
                          QStringLiteral("Atualize o plano de contas antes de continuar.")});
    r.notices.push_back(notice(mensagemPlano()));
    return r;
}

// Only a finding and no notice: gateTable pairs this gate with corrigeNiveis.
GateResult niveis(GateContext& g) {
    GateResult r;
    if (!niveisCom18Digitos(g.session)) return r;
    r.findings.push_back(
        {QStringLiteral("Os códigos de nível do plano de contas (CONPLA_TCE.N1 a N10) estão "
                        "com 18 dígitos; a geração os corrige para 17."),
         QStringLiteral("Nada a fazer: a geração corrige.")});
    return r;
}

// Every row's N1 to N10 keep their first 17 characters; values of 17 characters or fewer are
// unchanged.
void corrigeNiveis(DatabaseSession& session) {
    // Level codes stored with 18 digits instead of 17 are cut back.
    session.execute(
        "UPDATE CONPLA_TCE SET N1 = SUBSTRING(N1 FROM 1 FOR 17), N2 = SUBSTRING(N2 "
        "FROM 1 FOR 17), "
        "N3 = SUBSTRING(N3 FROM 1 FOR 17), N4 = SUBSTRING(N4 FROM 1 FOR 17), N5 = "
        "SUBSTRING(N5 "
        "FROM 1 FOR 17), N6 = SUBSTRING(N6 FROM 1 FOR 17), N7 = SUBSTRING(N7 FROM 1 "
        "FOR 17), N8 = "
        "SUBSTRING(N8 FROM 1 FOR 17), N9 = SUBSTRING(N9 FROM 1 FOR 17), N10 = "
        "SUBSTRING(N10 FROM 1 "
        "FOR 17)");
}

GateResult orgaoUnidade(GateContext& g) {
    GateResult r;
    const OrgaoUnidade codigos = orgaoUnidadeReceita(g.session, g.run.Entidade);
    // The codes go into the run context whenever the entity row exists, even when one of them is
    // blank; the finding depends on completa, not on encontrada.
    if (codigos.encontrada) {
        g.run.CODIGO_ORGAO_RECEITA = codigos.orgao;
        g.run.CODIGO_UNIDADE_RECEITA = codigos.unidade;
    }
    if (codigos.completa()) return r;
    r.findings.push_back({linhas(mensagemOrgaoUnidade().text),
                          QStringLiteral("Escolha a Unidade Orçamentária padrão da entidade.")});
    r.notices.push_back(notice(mensagemOrgaoUnidade()));
    return r;
}

// The file check needs nothing from the run.
GateResult arquivoAuxiliar(GateContext&) {
    GateResult r;
    if (arquivoAuxiliarPresente()) return r;
    r.findings.push_back({linhas(mensagemArquivoAuxiliar().text),
                          QStringLiteral("Atualize os Arquivos Auxiliares do TABDEF.")});
    r.notices.push_back(notice(mensagemArquivoAuxiliar()));
    return r;
}

GateResult pagamentos(GateContext& g) {
    GateResult r;
    if (!pagamentosSemRateio(g.session, g.run.Mes2, g.run.Ano)) return r;
    r.findings.push_back({linhas(mensagemPagamentos().text),
                          QStringLiteral("Efetue o rateio dos cheques para os empenhos.")});
    r.notices.push_back(notice(mensagemPagamentos()));
    return r;
}

GateResult diario(GateContext& g) {
    // The diary must agree with the budget modules: warnings only. The expense check runs
    // only when the revenue check found a difference.
    GateResult r;
    const QString correcao =
        QStringLiteral("Efetue novamente no diário razão os lançamentos de rotina do periodo!");
    const Totais receitas = totaisDeReceita(g.session, g.run.dtini, g.run.dtfim, g.run.Entidade);
    if (receitas.conferem()) return r;
    r.findings.push_back({linhas(textoReceitas(receitas)), correcao});
    // Both totals are warnings: the notices use the Warning icon and the Check kind is not used.
    r.notices.push_back(notice({"Atenção", textoReceitas(receitas), MessageIcon::Warning}));
    const Totais despesas = totaisDeDespesa(g.session, g.run.dtini, g.run.dtfim, g.run.Entidade);
    if (despesas.conferem()) return r;
    r.findings.push_back({linhas(textoDespesas(despesas)), correcao});
    r.notices.push_back(notice({"Atenção", textoDespesas(despesas), MessageIcon::Warning}));
    return r;
}

// One finding for each divergent row, and a single notice whose report resourceLinkReport builds
// from the same rows.
GateResult vinculos(GateContext& g) {
    GateResult r;
    const RecordSet cdsErro_VIN = vinculosDivergentes(g.session, g.run.Entidade);
    if (cdsErro_VIN.isEmpty()) return r;
    for (const RecordSet::Row& row : cdsErro_VIN.rows()) {
        // Finds the column by name in this row, trims it and decodes the Windows-1252 bytes.
        const auto t = [&](const char* campo) {
            return fromWindows1252(
                row[static_cast<std::size_t>(cdsErro_VIN.fieldIndex(campo))].toText().trimmed());
        };
        r.findings.push_back(
            {"Empenho " + t("NEMPG") + QStringLiteral(" (ficha ") + t("FICHA") +
                 QStringLiteral("): o vínculo do empenho ") + t("GRUPO_EMP") + "." +
                 t("CODIGO_EMP") + QStringLiteral(" está relacionado com o vínculo do TCE ") +
                 t("VIN_TCE_EMPENHO") + QStringLiteral(" e o vínculo da ficha ") +
                 t("GRUPO_FICHA") + "." + t("CODIGO_FICHA") + QStringLiteral(" com ") +
                 t("VINCULO_FICHA") + ".",
             QStringLiteral("Os codigos relacionados com os vinculos do TCE devem ser os mesmo no "
                            "vinculo do EMPENHO e no vinculo da FICHA")});
    }
    r.notices.push_back({mensagemVinculos(), resourceLinkReport(cdsErro_VIN), false});
    return r;
}

GateResult balancete(GateContext& g) {
    GateResult r;
    if (balanceteCalculado(g.session, g.run.Entidade, g.run.Mes2)) return r;
    r.findings.push_back({linhas(mensagemBalancete().text),
                          QStringLiteral("Calcule ou recalcule os balancetes do período.")});
    r.notices.push_back(notice(mensagemBalancete()));
    return r;
}

GateResult finalizado(GateContext& g) {
    GateResult r;
    if (exercicioFinalizado(g.session)) return r;
    r.findings.push_back(
        {linhas(mensagemFinalizacao().text), QStringLiteral("Finalize o Diário.")});
    r.notices.push_back(notice(mensagemFinalizacao()));
    return r;
}

GateResult finalizadoPorEntidade(GateContext& g) {
    // The run names the first entity without its closing entries; conferir every one.
    GateResult r;
    // When g.every is false, only the first entity without closing entries is found; otherwise
    // every such entity gets a finding.
    for (const QByteArray& entidade : entidadesSemFinalizacao(g.session, !g.every)) {
        r.findings.push_back({linhas(mensagemFinalizacaoDaEntidade(entidade).text),
                              QStringLiteral("Finalize o Diário da entidade.")});
        // However many entities are found, only the first one gets a notice.
        if (r.notices.empty()) r.notices.push_back(notice(mensagemFinalizacaoDaEntidade(entidade)));
    }
    return r;
}

GateResult desdobramentos(GateContext& g) {
    GateResult r;
    const RecordSet cdsREC_ERRO = receitasNoNivel11(g.session);
    if (cdsREC_ERRO.isEmpty()) return r;
    for (const RecordSet::Row& row : cdsREC_ERRO.rows())
        r.findings.push_back(
            {QStringLiteral("Receita ") + fromWindows1252(row[0].toText().trimmed()) + " (" +
                 fromWindows1252(row[1].toText().trimmed()) +
                 QStringLiteral(") desdobrada no nível 11."),
             QStringLiteral("Corrija os desdobramentos acima listados de maneira que não "
                            "utilizem o nivel 11")});
    // The notice carries the report built from the same level-11 rows, with its flag set to true,
    // unlike the other gates.
    r.notices.push_back({{"Aviso", "Corrija antes de Continuar!", MessageIcon::Warning, true},
                         revenueBreakdownReport(cdsREC_ERRO),
                         true});
    return r;
}

}  // namespace

bool Gate::runsFor(const QString& bim) const {
    bool ok = false;
    const int n = bim.toInt(&ok);
    // The same rule as runsFor for order-table steps: "07" tests bit 7, and anything other than
    // "00" to "08" gives false.
    return ok && bim.size() == 2 && n >= 0 && n <= 8 && (references & (1u << n)) != 0;
}

QString Gate::fase() const {
    // Gate 3 gives "Verificação 3: o órgão e a unidade das receitas".
    return QStringLiteral("Verificação ") + QString::number(number) + ": " + descricao;
}

const std::vector<Gate>& gateTable() {
    using K = Gate::Kind;
    // Built once on the first call and numbered 1 to 11 in order. kMenos00 gates skip reference
    // "00"; gate 9 runs only for "07" and gate 10 only for "08". Gate 2 is the only Repair, and it
    // is the only one with a repair function.
    static const std::vector<Gate> table{
        {1, kTodas, K::Check, "a revisão do plano de contas", kPlanoDeContas, plano, {}},
        {2, kTodas, K::Repair, "os códigos de nível do plano de contas",
         janela::kCorrecaoAutomatica, niveis, corrigeNiveis},
        {3,
         kTodas,
         K::Check,
         "o órgão e a unidade das receitas",
         janela::kOrgUnidReceitas,
         orgaoUnidade,
         {}},
        {4, kTodas, K::Check, "o arquivo auxiliar das receitas", kTabdef, arquivoAuxiliar, {}},
        {5, kMenos00, K::Warning, "os pagamentos sem rateio", kRateio, pagamentos, {}},
        {6, kMenos00, K::Warning, "as receitas e despesas no diário", kDiarioRotina, diario, {}},
        {7,
         kTodas,
         K::Check,
         "os vínculos dos empenhos e das fichas",
         janela::kVinculoTce,
         vinculos,
         {}},
        {8, kMenos00, K::Check, "o balancete do período", kDiarioBalancete, balancete, {}},
        {9, kRef07, K::Check, "a finalização do exercício", kDiarioFinalizacao, finalizado, {}},
        {10,
         kRef08,
         K::Check,
         "a finalização de cada entidade",
         kDiarioFinalizacao,
         finalizadoPorEntidade,
         {}},
        {11,
         kTodas,
         K::Check,
         "os desdobramentos das receitas",
         kReceitasDesdobro,
         desdobramentos,
         {}},
    };
    return table;
}

std::optional<GateFinding> accountRepairFinding(DatabaseSession& session) {
    const QStringList com18 = contaCom18Digitos(session);
    // An empty list means no table still holds the 18-digit code, so there is nothing to report.
    if (com18.isEmpty()) return std::nullopt;
    return GateFinding{QStringLiteral("A conta 111110210000000000 (18 dígitos) está em ") +
                           com18.join(QStringLiteral(", ")) +
                           QStringLiteral("; a geração a corrige para 11111021000000000."),
                       QStringLiteral("Nada a fazer: a geração corrige.")};
}

}  // namespace kumba
