#pragma once

// What the checks before a run look for, apart from what a run does about it: the run
// (Gates.cpp) stops or warns on the first finding, "sicapto conferir" lists them all.
// Each function only reads, through the session's read transaction.

#include <QByteArray>
#include <QString>
#include <vector>

#include "app/RecordSet.h"
#include "generation/RunFrontEnd.h"

namespace kumba {

class DatabaseSession;

namespace verificacao {

// 1. The plan of accounts lacks the revision of the fiscal year `ano`.
bool planoDesatualizado(DatabaseSession& session, const QString& ano);
// 2. The level codes of the plan were stored with 18 digits (the run cuts them to 17).
bool niveisCom18Digitos(DatabaseSession& session);
// The account 11111021 stored with 18 digits in the plan, the local accounts or the diary
// (the run's account-code repair gives it its 17-digit form): the tables that hold it.
QStringList contaCom18Digitos(DatabaseSession& session);
// 3. The entity's revenue organ and unit (TABEMPRESA.CODLO_TCE); `encontrada` false when
// the entity has no row.
struct OrgaoUnidade {
    bool encontrada = false;
    QString orgao;    // CODIGO_ORGAO_RECEITA: the entity number
    QString unidade;  // CODIGO_UNIDADE_RECEITA: characters 3 to 6 of CODLO_TCE
    bool completa() const {
        return encontrada && !orgao.trimmed().isEmpty() && !unidade.trimmed().isEmpty();
    }
};
OrgaoUnidade orgaoUnidadeReceita(DatabaseSession& session, const QString& entidade);
// 4. The court's revenue chart is in the table-definition folder.
bool arquivoAuxiliarPresente();
// 5. Payments not apportioned to their commitments up to month `mes2` (every entity).
bool pagamentosSemRateio(DatabaseSession& session, const QString& mes2, const QString& ano);
// 6. The budget and diary totals of revenue and of expense of a period (dd/mm/yyyy days),
// rounded to two decimals.
struct Totais {
    double orcamento = 0;
    double diario = 0;
    bool conferem() const { return orcamento == diario; }
};
Totais totaisDeReceita(DatabaseSession& session, const QString& first, const QString& last,
                       const QString& entidade);
Totais totaisDeDespesa(DatabaseSession& session, const QString& first, const QString& last,
                       const QString& entidade);
QString textoReceitas(const Totais& totais);
QString textoDespesas(const Totais& totais);
// 7. Commitments whose court resource link differs from their budget line's (cdsErro_VIN).
RecordSet vinculosDivergentes(DatabaseSession& session, const QString& entidade);
// 8. The trial balance of month `mes2` was computed for the entity.
bool balanceteCalculado(DatabaseSession& session, const QString& entidade, const QString& mes2);
// 9. The year has closing entries.
bool exercicioFinalizado(DatabaseSession& session);
// 10. The entities of the budget without closing entries, in the order the database gives
// them; `primeira` stops at the first.
std::vector<QByteArray> entidadesSemFinalizacao(DatabaseSession& session, bool primeira);
// 11. Revenue accounts broken down to the last level (cdsREC_ERRO).
RecordSet receitasNoNivel11(DatabaseSession& session);

// The messages with which the run stops at a check (title, text, icon).
RunMessage mensagemPlano();
RunMessage mensagemOrgaoUnidade();
RunMessage mensagemArquivoAuxiliar();
RunMessage mensagemPagamentos();
RunMessage mensagemVinculos();
RunMessage mensagemBalancete();
RunMessage mensagemFinalizacao();
RunMessage mensagemFinalizacaoDaEntidade(const QByteArray& entidade);

}  // namespace verificacao

}  // namespace kumba
