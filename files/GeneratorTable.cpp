#include "files/GeneratorTable.h"

#include <QString>

#include "files/accounting/BalanceteVerificacao.h"
#include "files/accounting/Balancetes.h"
#include "files/accounting/MovimentoContabil.h"
#include "files/accounting/Receita.h"
#include "files/execution/Credor.h"
#include "files/execution/Empenhos.h"
#include "files/execution/InfoRemessa.h"
#include "files/execution/Liquidacoes.h"
#include "files/execution/Pagamentos.h"
#include "files/planning/LeisOrcamentarias.h"
#include "files/planning/MetasFiscais.h"
#include "files/planning/PlanoOrcamento.h"
#include "files/registry/ClassificacaoProgramatica.h"
#include "files/registry/ContaReceita.h"
#include "files/registry/OrgaosUnidades.h"
#include "files/registry/RecursosRubricas.h"
#include "files/treasury/BemAtivoImobilizado.h"
#include "files/treasury/ContaDisponibilidade.h"
#include "files/treasury/ExtraOrcamentarias.h"

namespace kumba {

// The court's order of the files of a remittance. Every generator of a phase runs in the
// order of its lines, when the reference is in its set; the registry phase runs first,
// then the file type text changes, then the period phase. A generator that appears in a
// different position for the bimesters and for the remittances has one line for each.
//
// Registry phase, every reference: Orgao, Unidade, Funcao, SubFuncao, Programa, ProjAtiv,
// RecursoVinculado, RubricaDespesa, ContaReceita; then "00" only: LeisOrcamentarias, PPA,
// LOAReceita, LOADespesa, MetasFiscaisAnexoI; then every reference but "00": Credor.
// Period phase, bimesters: MovimentoContabil, RecDespExtraOrcamentarias, Transferencias,
// AlteracoesLeis, DecretoAlteracaoOrcamentaria, BalanceteDespesa, BalanceteVerificacao,
// BalanceteReceita, Receita, Empenhos, Liquidacao, ComprovanteLiquidacao, Pagamento,
// DepositoPagamento, PagamentoFinanceiro, ContaDisponibilidade. Remittances "07" and
// "08": MovimentoContabil ("07" only), AlteracoesLeis, DecretoAlteracaoOrcamentaria,
// BalanceteDespesa, BalanceteVerificacao, BalanceteReceita, ContaDisponibilidade,
// BemAtivoImobilizado, Empenhos, Liquidacao, Pagamento. Last, every reference: InfoRemessa.
const GeneratorTable& generatorTable() {
    // A line still commented out is a file whose generator is not written yet.
    static const GeneratorTable table{
        // Registry phase.
        {Orgao(), kTodas, Fase::Cadastro},
        {Unidade(), kTodas, Fase::Cadastro},
        {Funcao(), kTodas, Fase::Cadastro},
        {SubFuncao(), kTodas, Fase::Cadastro},
        {Programa(), kTodas, Fase::Cadastro},
        {ProjAtiv(), kTodas, Fase::Cadastro},
        {RecursoVinculado(), kTodas, Fase::Cadastro},
        {RubricaDespesa(), kTodas, Fase::Cadastro},
        {ContaReceita(), kTodas, Fase::Cadastro},
        {LeisOrcamentarias(), kRef00, Fase::Cadastro},
        {PPA(), kRef00, Fase::Cadastro},
        {LOAReceita(), kRef00, Fase::Cadastro},
        {LOADespesa(), kRef00, Fase::Cadastro},
        {MetasFiscaisAnexoI(), kRef00, Fase::Cadastro},
        {Credor(), kMenos00, Fase::Cadastro},

        // Period phase.
        {MovimentoContabil(), kBimestres | kRef07, Fase::Periodo},
        {RecDespExtraOrcamentarias(), kBimestres, Fase::Periodo},
        {Transferencias(), kBimestres, Fase::Periodo},
        {AlteracoesLeis(), kMenos00, Fase::Periodo},
        {DecretoAlteracaoOrcamentaria(), kMenos00, Fase::Periodo},
        {BalanceteDespesa(), kMenos00, Fase::Periodo},
        {BalanceteVerificacao(), kMenos00, Fase::Periodo},
        {BalanceteReceita(), kMenos00, Fase::Periodo},
        // The remittances take the cash accounts and the fixed assets here.
        {ContaDisponibilidade(), kRemessas, Fase::Periodo},
        {BemAtivoImobilizado(), kRemessas, Fase::Periodo},
        {Receita(), kBimestres, Fase::Periodo},
        {Empenhos(), kMenos00, Fase::Periodo},
        {Liquidacao(), kMenos00, Fase::Periodo},
        {ComprovanteLiquidacao(), kBimestres, Fase::Periodo},
        {Pagamento(), kMenos00, Fase::Periodo},
        {DepositoPagamento(), kBimestres, Fase::Periodo},
        {PagamentoFinanceiro(), kBimestres, Fase::Periodo},
        // The bimesters take the cash accounts last.
        {ContaDisponibilidade(), kBimestres, Fase::Periodo},
        {InfoRemessa(), kTodas, Fase::Periodo},
    };
    return table;
}

}  // namespace kumba
