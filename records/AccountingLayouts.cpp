// The layouts of the accounting files: revenue and expense balances, accounting movements.

#include "records/LayoutFields.h"

namespace kumba::layout {

void addAccountingLayouts(std::vector<SicapLayout>& layouts) {
    // Revenue balance: one record per court revenue code at each of the ten levels, and
    // one per deduction code for a municipality.
    layouts.push_back(
        {"BalanceteReceita.xml",
         {unidadeGestora(), bimestreInteger(), exercicioText(), digits("idOrgao", 2),
          chars("idUnidadeOrcamentaria", 4), digits("contaContabil", 17),
          digits("idContaReceitaOrcamentaria", 20).width(16), chars("idRecursoVinculado", 9),
          amount("valorReceitaOrcadaInicial"), amount("valorReceitaOrcadaAtualizada"),
          amount("metaArrecadacaoBimestral"), amount("valorReceitaRealizadaBimestral", 20),
          amount("valorReceitaRealizadaAcumulada", 20), chars("descricao", 255),
          chars("tipoNivelConta", 1), integer("numeroNivelConta", 2),
          chars("caracteristicaPeculiar", 3)},
         {},
         {"idOrgao", "idUnidadeOrcamentaria", "contaContabil", "idContaReceitaOrcamentaria",
          "idRecursoVinculado", "caracteristicaPeculiar"}});
    // Expense balance: one record per budget allocation (classification and court link).
    layouts.push_back({"BalanceteDespesa.xml",
                       {unidadeGestora(),
                        bimestreInteger(),
                        exercicioText(),
                        digits("idOrgao", 2),
                        chars("idUnidadeOrcamentaria", 4),
                        chars("idFuncao", 2),
                        chars("idSubFuncao", 3),
                        chars("idPrograma", 4),
                        chars("idProjetoAtividade", 4),
                        chars("idRubricaDespesa", 17).width(16),
                        chars("idRecursoVinculado", 9),
                        amount("dotacaoInicial"),
                        amount("atualizacaoMonetaria"),
                        amount("creditoSuplementarReducaoDotacao"),
                        amount("creditoSuplementarSuperavitFinanceiro"),
                        amount("creditoSuplementarExcessoArrecadacao"),
                        amount("creditoSuplementarOperacaoCredito"),
                        amount("creditoEspecialReducaoDotacao"),
                        amount("creditoEspecialSuperavitFinanceiro"),
                        amount("creditoEspecialExcessoArrecadacao"),
                        amount("creditoEspecialOperacaoCredito"),
                        amount("creditoExtraordinario"),
                        amount("reducaoDotacaoOrcamentaria"),
                        amount("suplementaRecursoVinculado"),
                        amount("reducaoRecursoVinculado"),
                        amount("cronogramaDesenvolvimentoMensal1"),
                        amount("cronogramaDesenvolvimentoMensal2"),
                        amount("valorEmpenhado"),
                        amount("valorLiquidado"),
                        amount("valorPago"),
                        amount("valorLimitadoLrf"),
                        amount("valorRecomposicaoDotacaoLrf"),
                        amount("valorPrevistoRealizadoTerminoExercicioLrf"),
                        amount("aumentoMovimentoOrcamentoQdd"),
                        amount("reducaoMovimentoOrcamentoQdd")},
                       {},
                       {"idOrgao", "idUnidadeOrcamentaria", "idFuncao", "idSubFuncao", "idPrograma",
                        "idProjetoAtividade", "idRubricaDespesa", "idRecursoVinculado"}});
    // Accounting movements: one record per debit or credit of a journal line, which its
    // line number and side tell apart; the posting number is drawn by every run afresh.
    layouts.push_back(
        {"MovimentoContabil.xml",
         {unidadeGestora(), bimestre(), exercicioText(), digits("numeroRegistro", 13),
          digits("numeroLancamento", 13), chars("contaContabil", 17), chars("identificador", 1),
          date("dataLancamento"), amount("valor", 20), chars("historico", 255)},
         {},
         {"numeroRegistro", "identificador"},
         {},
         {"numeroLancamento"}});
}

}  // namespace kumba::layout
