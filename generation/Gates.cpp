// The checks made before any file is written, and the two fix-ups the run makes on the
// database around the files: the account-code repair and the diary lock.

#include <QFileInfo>
#include <QLocale>
#include <functional>
#include <optional>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "generation/ConsistencyReports.h"
#include "generation/GenerationRun.h"
#include "generation/GeneratorSupport.h"
#include "generation/Verificacoes.h"
#include "sicap/Funcoes.h"

namespace kumba {

namespace {

// Lines inside the court's message texts are joined with a carriage return, not with "\n".
const QString CR = QStringLiteral("\r");
// The title of the messages whose gate stops the run outright.
const QString kInterrompida = QStringLiteral("Geração Interrompida!!!");
const QString kComProblemas = QStringLiteral("Geração Com Problemas!!!");
const QString kFinalize = QStringLiteral("Finalize o Diário antes de Gerar as Remessas 7ª e 8ª");

// A money total as the court's messages show it: "#,##0.00" in the Brazilian form.
QString money(double value) {
    // QLocale for Brazilian Portuguese groups thousands with "." and uses "," for decimals, so
    // 1234.5 becomes "1.234,50" and -0.004 becomes "-0,00" or "0,00", depending on how QLocale
    // rounds the sign.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value, 'f', 2);
}

// Converts to Latin-1 bytes so the value can be spliced straight into a statement's text.
// Characters outside Latin-1 do not survive the conversion.
QByteArray sqlText(const QString& value) { return value.toLatin1(); }

}  // namespace

namespace verificacao {

// True means the plan is out of date. Before 2016 the plan must not have the first probe code and
// must not give the second probe account type "A". From 2016 on it must have both. Example: ano
// "2017", one matching row and tipo "A" gives false (up to date); ano "2015" with the same data
// gives true.
bool planoDesatualizado(DatabaseSession& session, const QString& ano) {
    // The plan-of-accounts revision must match the fiscal year.
    const std::int64_t tot =
        session.scalar("select count(*) as tot from conpla_tce where balco = '11214710000000000'")
            .toInt();
    const QByteArray tipo =
        session.scalar("SELECT P.TIPO FROM CONPLA_TCE P WHERE P.BALCO LIKE '43391090000000000'")
            .toText()
            .trimmed();
    // This compares strings, not numbers. It orders four-digit years correctly, but an empty ano
    // counts as before 2016.
    const bool before2016 = ano < QStringLiteral("2016");
    return before2016 ? (tot > 0 || tipo == "A") : (tot == 0 || tipo != "A");
}

// Looks at one probe account only. Its BALCO and N1 are expected to have the same length, so any
// difference in either direction reports the level codes as wrong. With no matching row, both
// values are empty and the result is false.
bool niveisCom18Digitos(DatabaseSession& session) {
    RecordSet account =
        session.query("SELECT BALCO, N1 FROM CONPLA_TCE WHERE BALCO LIKE '11111021000000000'");
    // Positioning an empty set is harmless here, because both reads below check isEmpty first.
    account.first();
    const QByteArray balco = account.isEmpty() ? QByteArray() : account.value("BALCO").toText();
    const QByteArray n1 = account.isEmpty() ? QByteArray() : account.value("N1").toText();
    return balco.size() != n1.size();
}

// Lists the tables still holding the 18-digit form of the code that acertaErro rewrites to 17
// digits. The names come in the fixed order CONPLA_TCE, DESCON, CONDIA_TCE, and a table appears
// only when its count is above zero.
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
    // One count query per table. An empty result list means nothing is left for the account-code
    // repair to change.
    for (const auto& onde : kOnde)
        if (session.scalar(onde.sql).toInt() > 0) tabelas << QString::fromLatin1(onde.tabela);
    return tabelas;
}

// Reads the entity's row in TABEMPRESA. UNIDADE is characters 3 to 6 of CODLO_TCE, so a CODLO_TCE
// of "010203" gives "0203". The entity text is spliced unquoted, so it must be a plain number.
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
    // With no row for the entity, encontrada stays false, and checkRevenueOrganUnit stops the run
    // at gate 3.
    if (codes.isEmpty()) return codigos;
    // Only the first row is used if the entity somehow matches more than one.
    codes.first();
    codigos.encontrada = true;
    codigos.orgao = codes.value("EMPRESA").toString();
    codigos.unidade = codes.value("UNIDADE").toString();
    return codigos;
}

// The result depends only on whether the path returned by findFileNoCase for the TD system folder
// exists. The database is not consulted.
bool arquivoAuxiliarPresente() {
    // The court's revenue chart in the table-definition folder.
    return QFileInfo::exists(
        findFileNoCase(localPath(PASTA_SISTEMA("TD")), "TCETO_RECEITAS_2013.XML"));
}

// The LEFT JOIN with "ID IS NULL" keeps payments that have no apportionment row. Only payments
// with COMP 'S' in the months up to mes2 of year ano count, so mes2 "04" covers January to April.
bool pagamentosSemRateio(DatabaseSession& session, const QString& mes2, const QString& ano) {
    // Payments not apportioned to their commitments.
    const RecordSet payments = session.query(
        "SELECT ORDPAG.ORDPG FROM ORDPAG LEFT JOIN RATEIO_PAGAMENTO RP ON "
        "RP.ORDPG=ORDPAG.ORDPG WHERE ID "
        "IS NULL AND ORDPAG.COMP='S' AND EXTRACT(MONTH FROM ORDPAG.DTPAG) <= '" +
        sqlText(mes2) + "' " + "AND EXTRACT(YEAR FROM ORDPAG.DTPAG)='" + sqlText(ano) + "'");
    // A single unapportioned payment is enough to raise gate 5's warning.
    return !payments.isEmpty();
}

// orcamento sums the non-extra revenues of the period for the entity's budget lines. diario takes
// credits minus debits on the 6212 and 6213 diary accounts of the same unit, leaving out IE 32, 33
// and 34. Both totals are rounded to two places before they are compared.
Totais totaisDeReceita(DatabaseSession& session, const QString& first, const QString& last,
                       const QString& entidade) {
    const QByteArray from = dataSql(first).toLatin1();
    const QByteArray to = dataSql(last).toLatin1();
    // The entity goes through toLongLong, so a non-numeric entity becomes 0 and the sums are taken
    // for unit 0.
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

// Mirrors totaisDeReceita for expenses. orcamento counts only commitments of types OR, GL, ES and
// AD with a positive value; diario takes debits minus credits on the 52292 accounts.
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

// Builds gate 6's revenue warning. Lines are joined with CR, and both totals are printed through
// money, so a difference shows up in cents.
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

// Builds the expense counterpart of textoReceitas, used only when the revenue totals already
// disagreed.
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

// Returns one row per commitment and budget line whose court link differs. The year comes from
// CADCLI.MEXER. RD commitments, and commitments with an RD pointing at them through PKEMPA, are
// excluded. Only non-extra lines with a dotation above zero, or a zero dotation plus a DESALD row,
// are considered. Values are summed per group and ordered by commitment number.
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

// Any row of CONPLA_TCE_MES for this unit and month mes2 counts as a computed balance. The other
// months of the period are not checked.
bool balanceteCalculado(DatabaseSession& session, const QString& entidade, const QString& mes2) {
    // The trial balance of the period's last month must have been computed.
    return session
               .scalar("SELECT COUNT(*) AS MES FROM CONPLA_TCE_MES A WHERE A.UG = " +
                       sqlText(entidade) + " AND A.MES = " + sqlText(mes2))
               .toInt() != 0;
}

// Any closing entry (IE 33 or 34) of any unit in the diary makes this true.
bool exercicioFinalizado(DatabaseSession& session) {
    return session.scalar("SELECT COUNT(*) AS TOT FROM CONDIA_TCE WHERE CONDIA_TCE.IE IN (33,34)")
               .toInt() != 0;
}

// Walks the distinct entities of DESDIS in the order the database returns them, skipping nulls.
// Each entity costs one count of its closing entries, and entities with none are collected. When
// primeira is set, the walk ends at the first such entity.
std::vector<QByteArray> entidadesSemFinalizacao(DatabaseSession& session, bool primeira) {
    std::vector<QByteArray> semFinalizacao;
    const RecordSet entities = session.query("select distinct empresa from desdis");
    for (const RecordSet::Row& row : entities.rows()) {
        if (row[0].isNull()) continue;
        // The entity is normalised through toInt, so the unit filter gets a plain integer.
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

// Returns the level-11 revenue accounts, except codes starting with 9999, ordered by code. An
// empty set lets gate 11 pass.
RecordSet receitasNoNivel11(DatabaseSession& session) {
    // No revenue account may be broken down to the last level.
    return session.query(
        "SELECT R.CODRE, R.NOMRE, R.NIVEL FROM RECTAB R WHERE R.NIVEL = 11 AND R.CODRE "
        "NOT LIKE "
        "'9999%' ORDER BY R.CODRE");
}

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

// This is the only message here built with false as its last field. It belongs to gate 5's
// warning, after which the run goes on.
RunMessage mensagemPagamentos() {
    return {kComProblemas,
            "Foram encontrados alguns pagamentos sem especificação do empenho!" + CR +
                "Entre no módulo contas, no menu \"Conta Corrente\" - \"6-Ordem "
                "de pagamento\" - "
                "\"6-Efetuar Rateio dos cheques p/ empenhos\"",
            MessageIcon::Error, false};
}

// checkResourceLinks shows this message first and then previews the list of divergent commitments.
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

// Records which gate stopped the run and shows its message. It always returns false, so a check
// can end with "return gateFailed(...)".
bool GenerationRun::gateFailed(int gate, const RunMessage& message) {
    gate_ = gate;
    frontEnd_.showMessage(message);
    return false;
}

// Gate 1.
bool GenerationRun::checkPlanRevision() {
    if (!verificacao::planoDesatualizado(session_, context_.Ano)) return true;
    return gateFailed(1, verificacao::mensagemPlano());
}

// Gate 2. It always returns true. The probe looks at a single account, but the update cuts N1 to
// N10 of every row to their first 17 characters. An 18-character code loses its last character;
// shorter codes are unchanged.
bool GenerationRun::repairLevelCodes() {
    // Level codes stored with 18 digits instead of 17 are cut back.
    const auto shared = sharedChangesLock();
    if (verificacao::niveisCom18Digitos(session_))
        session_.execute(
            "UPDATE CONPLA_TCE SET N1 = SUBSTRING(N1 FROM 1 FOR 17), N2 = SUBSTRING(N2 "
            "FROM 1 FOR 17), "
            "N3 = SUBSTRING(N3 FROM 1 FOR 17), N4 = SUBSTRING(N4 FROM 1 FOR 17), N5 = "
            "SUBSTRING(N5 "
            "FROM 1 FOR 17), N6 = SUBSTRING(N6 FROM 1 FOR 17), N7 = SUBSTRING(N7 FROM 1 "
            "FOR 17), N8 = "
            "SUBSTRING(N8 FROM 1 FOR 17), N9 = SUBSTRING(N9 FROM 1 FOR 17), N10 = "
            "SUBSTRING(N10 FROM 1 "
            "FOR 17)");
    return true;
}

// Gate 3. A missing row and incomplete codes fail with the same message.
bool GenerationRun::checkRevenueOrganUnit() {
    const verificacao::OrgaoUnidade codigos =
        verificacao::orgaoUnidadeReceita(session_, context_.Entidade);
    if (!codigos.encontrada) return gateFailed(3, verificacao::mensagemOrgaoUnidade());
    // The codes are copied into the run context before the completeness check, so after a failure
    // the context still holds the partial codes.
    context_.CODIGO_ORGAO_RECEITA = codigos.orgao;
    context_.CODIGO_UNIDADE_RECEITA = codigos.unidade;
    if (!codigos.completa()) return gateFailed(3, verificacao::mensagemOrgaoUnidade());
    return true;
}

bool GenerationRun::checkAuxiliaryRevenueFile() {
    if (verificacao::arquivoAuxiliarPresente()) return true;
    return gateFailed(4, verificacao::mensagemArquivoAuxiliar());
}

// Gate 5. It never stops the run.
bool GenerationRun::warnPaymentsWithoutApportionment() {
    // A warning: the run goes on.
    if (verificacao::pagamentosSemRateio(session_, context_.Mes2, context_.Ano))
        frontEnd_.showMessage(verificacao::mensagemPagamentos());
    return true;
}

// Gate 6. It always returns true, whatever the totals show.
bool GenerationRun::warnDiaryDisagreement() {
    // The diary must agree with the budget modules: warnings only. The expense
    // check runs only when the revenue check found a difference.
    if (!verificaReceitas(context_.dtini, context_.dtfim))
        verificaDespesas(context_.dtini, context_.dtfim);
    return true;
}

// Gate 7. The message comes first and the report preview second.
bool GenerationRun::checkResourceLinks() {
    const RecordSet cdsErro_VIN = verificacao::vinculosDivergentes(session_, context_.Entidade);
    if (cdsErro_VIN.isEmpty()) return true;
    // The return value is ignored because the report still has to be shown before returning false.
    gateFailed(7, verificacao::mensagemVinculos());
    frontEnd_.previewReport(resourceLinkReport(cdsErro_VIN));
    return false;
}

bool GenerationRun::checkTrialBalanceComputed() {
    if (verificacao::balanceteCalculado(session_, context_.Entidade, context_.Mes2)) return true;
    return gateFailed(8, verificacao::mensagemBalancete());
}

// Gate 9 runs only for Bim "07". Closing entries of any unit satisfy it.
bool GenerationRun::checkYearClosed() {
    if (verificacao::exercicioFinalizado(session_)) return true;
    return gateFailed(9, verificacao::mensagemFinalizacao());
}

// Gate 10 runs only for Bim "08". Passing true stops the scan at the first entity without closing
// entries, and only that one is named.
bool GenerationRun::checkYearClosedForEveryEntity() {
    // ... for every entity of the budget.
    const std::vector<QByteArray> semFinalizacao =
        verificacao::entidadesSemFinalizacao(session_, true);
    // The scan can run one query per entity. A cancel during it wins over its result.
    if (CANCELA_GERACAO) return false;
    if (semFinalizacao.empty()) return true;
    return gateFailed(10, verificacao::mensagemFinalizacaoDaEntidade(semFinalizacao.front()));
}

// Gate 11. gate_ is set directly because here the report is previewed before the warning, the
// reverse of gate 7.
bool GenerationRun::checkRevenueBreakdown() {
    const RecordSet cdsREC_ERRO = verificacao::receitasNoNivel11(session_);
    if (cdsREC_ERRO.isEmpty()) return true;
    gate_ = 11;
    frontEnd_.previewReport(revenueBreakdownReport(cdsREC_ERRO));
    frontEnd_.showMessage({"Aviso", "Corrija antes de Continuar!", MessageIcon::Warning, true});
    return false;
}

// Each array position is the gate's number minus one, so the order must stay 1 to 11. Bim "00"
// skips gates 5, 6 and 8. "07" and "08" count as periods and also enable gates 9 and 10.
bool GenerationRun::runGates() {
    const bool periodo = context_.Bim != "00";  // gates 5, 6 and 8 need a period
    struct Gate {
        bool runs;
        bool (GenerationRun::*check)();  // false: the gate stopped the run
    };
    const Gate gates[] = {
        {true, &GenerationRun::checkPlanRevision},
        {true, &GenerationRun::repairLevelCodes},
        {true, &GenerationRun::checkRevenueOrganUnit},
        {true, &GenerationRun::checkAuxiliaryRevenueFile},
        {periodo, &GenerationRun::warnPaymentsWithoutApportionment},
        {periodo, &GenerationRun::warnDiaryDisagreement},
        {true, &GenerationRun::checkResourceLinks},
        {periodo, &GenerationRun::checkTrialBalanceComputed},
        {context_.Bim == "07", &GenerationRun::checkYearClosed},
        {context_.Bim == "08", &GenerationRun::checkYearClosedForEveryEntity},
        {true, &GenerationRun::checkRevenueBreakdown},
    };
    for (const Gate& gate : gates) {
        // A cancel from the terminal (SIGINT) between two checks ends the run here.
        if (CANCELA_GERACAO) return false;
        // The first gate returning false ends the run. Gates 2, 5 and 6 always return true.
        if (gate.runs && !(this->*gate.check)()) return false;
    }
    // A cancel arriving during the last gate still makes the whole run report failure.
    return !CANCELA_GERACAO;
}

// Returns true when the totals agree. Otherwise it shows the warning and returns false, which is
// what makes warnDiaryDisagreement go on to the expense check.
bool GenerationRun::verificaReceitas(const QString& first, const QString& last) {
    const verificacao::Totais totais =
        verificacao::totaisDeReceita(session_, first, last, context_.Entidade);
    if (totais.conferem()) return true;
    showMessage("Atenção", verificacao::textoReceitas(totais), MessageIcon::Warning);
    return false;
}

bool GenerationRun::verificaDespesas(const QString& first, const QString& last) {
    const verificacao::Totais totais =
        verificacao::totaisDeDespesa(session_, first, last, context_.Entidade);
    if (totais.conferem()) return true;
    showMessage("Atenção", verificacao::textoDespesas(totais), MessageIcon::Warning);
    return false;
}

void GenerationRun::ACERTA_ERRO() {
    // The repairs touch every entity's rows: the runs of one command make them once (the
    // first run's), while the others wait; for those they would find nothing to change.
    changeShared("ACERTA_ERRO", [this] { acertaErro(); });
}

// TRAVADIARIO is cleared only while the three code rewrites run, then put back with the same date.
// An entity with no valid lock date is left untouched.
void GenerationRun::acertaErro() {
    // The lock's lifting, the repairs and the lock's restoring are one transaction: a
    // failure, a cancel or a kill at any moment leaves the database exactly as it was.
    ChangeTransaction changes(session_);
    // The key is built even for an empty entity, but it is used only when the entity is non-empty.
    const std::vector<FieldValue> key{FieldValue::integer(context_.Entidade.toLongLong())};
    std::optional<QDate> lock;
    if (!context_.Entidade.isEmpty()) {
        RecordSet CdsEntidade = changes.query("SELECT * FROM TABEMPRESA WHERE EMPRESA = ?", key);
        if (!CdsEntidade.isEmpty()) {
            CdsEntidade.first();
            const QDate date = CdsEntidade.value("TRAVADIARIO").toDate();
            if (date.isValid()) {
                lock = date;
                changes.execute("UPDATE TABEMPRESA SET TRAVADIARIO = NULL WHERE EMPRESA = ?", key);
            }
        }
    }
    // Each table's rows holding the 18-digit code get the 17-digit form, the same code
    // contaCom18Digitos counts.
    changes.execute(
        "UPDATE CONPLA_TCE SET BALCO = '11111021000000000' where BALCO = '111110210000000000'");
    changes.execute(
        "UPDATE DESCON SET BALCO_TCE = '11111021000000000' where BALCO = '111110210000000000'");
    changes.execute(
        "UPDATE CONDIA_TCE SET BALCO = '11111021000000000' where BALCO = '111110210000000000'");
    // The lock is restored only if one was cleared above, so a null lock stays null.
    if (lock)
        changes.execute("UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = ?",
                        {FieldValue::date(*lock), key[0]});
    changes.commit();
}

// Moves the entity's diary lock forward to DATA. It does nothing for an empty entity or a missing
// row. Example: a current lock later than DATA is kept; an earlier or null lock becomes DATA; an
// equal date is rewritten unchanged. Unlike acertaErro, it writes through session_ without a
// ChangeTransaction.
void GenerationRun::TRAVA_DIARIO(const QDate& DATA) {
    if (context_.Entidade.isEmpty()) return;
    const std::vector<FieldValue> key{FieldValue::integer(context_.Entidade.toLongLong())};
    RecordSet CdsEntidade = session_.query("SELECT * FROM TABEMPRESA WHERE EMPRESA = ?", key);
    if (CdsEntidade.isEmpty()) return;
    CdsEntidade.first();
    const QDate current = CdsEntidade.value("TRAVADIARIO").toDate();
    if (current.isValid() && current > DATA) return;  // the lock never moves back
    session_.execute("UPDATE TABEMPRESA SET TRAVADIARIO = ? WHERE EMPRESA = ?",
                     {FieldValue::date(DATA), key[0]});
}

}  // namespace kumba
