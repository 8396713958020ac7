// The layouts of the planning files: budget laws and their changes, multi-year plan, annual budget,
// fiscal targets.

#include "records/LayoutFields.h"

namespace kumba::layout {

namespace {

// A whole number kept as it is given (the generator gives the number's digits).
Field wholeNumber(const char* name) { return make(name, SicapFieldType::Integer, 0, 0, 0); }

}  // namespace

void addPlanningLayouts(std::vector<SicapLayout>& layouts) {
    // The budget laws of the year: plan, guidelines and budget, with the budget's
    // percentages; no bimestre.
    layouts.push_back(
        {"LeiOrcamentaria.xml",
         {unidadeGestora(), exercicio(), chars("complementacao", 255), chars("numeroLeiPpa", 20),
          date("dataLeiPpa"), chars("numeroLdo", 20), date("dataLdo"), date("dataPublicacaoLdo"),
          chars("numeroLoa", 20), date("dataLoa"), date("dataPublicacaoLoa"),
          digits("percentualCreditoAdicional", 4), digits("percentualCreditoAntecipacao", 4),
          digits("percentualCreditoInterno", 4), digits("percentualCreditoExterno", 4),
          chars("numeroLeiAlteracaoPpa", 20),
          make("dataPublicacaoLeiAlteracaoPpa", SicapFieldType::Text, 20, 'D', 10),
          date("dataPublicacaoLeiPpa")},
         {},
         {"idUnidadeGestora"}});
    // The laws that changed the budget or the plan in the period.
    layouts.push_back({"AlteracaoLei.xml",
                       {unidadeGestora(), bimestreInteger(), exercicioText(),
                        chars("numeroLeiAlteracao", 20), date("dataPublicacaoLeiAlteracao"),
                        chars("lei", 2), chars("percentualCreditoAdicional", 10).width(2)},
                       {},
                       {"numeroLeiAlteracao", "lei"}});
    // One record per change of a budget line made by a decree in the period.
    layouts.push_back({"DecretoAlteracaoOrcamentaria.xml",
                       {unidadeGestora(), bimestre(), exercicioText(), digits("idOrgao", 2),
                        chars("idUnidadeOrcamentaria", 4), chars("idFuncao", 2),
                        chars("idSubFuncao", 3), chars("idPrograma", 4),
                        chars("idProjetoAtividade", 4), chars("idRubricaDespesa", 17).width(16),
                        chars("idRecursoVinculado", 9), chars("numeroDocumento", 5),
                        date("dataDocumento"), date("dataAlteracao"), chars("numeroAlteracao", 5),
                        chars("tipoAlteracao", 2).width(5), amount("valorAlteracao", 20)},
                       {},
                       {"numeroDocumento", "numeroAlteracao", "idOrgao", "idUnidadeOrcamentaria",
                        "idFuncao", "idSubFuncao", "idPrograma", "idProjetoAtividade",
                        "idRubricaDespesa", "idRecursoVinculado"}});
    // The multi-year plan: physical and financial targets of each action for the plan's
    // four years; no bimestre.
    layouts.push_back(
        {"Ppa.xml",
         {unidadeGestora(), exercicio(), digits("idOrgao", 2), digits("idUnidadeOrcamentaria", 4),
          digits("idPrograma", 4), digits("idProjetoAtividade", 4), amount("metaFisica1Ano"),
          amount("metaFisica2Ano"), amount("metaFisica3Ano"), amount("metaFisica4Ano"),
          amount("metaFisicaTotal"), amount("metaFinanceira1Ano"), amount("metaFinanceira2Ano"),
          amount("metaFinanceira3Ano"), amount("metaFinanceira4Ano"), amount("metaFinanceiraTotal"),
          make("unidadeMedida", SicapFieldType::Text, 10, 0, 0)},
         {},
         {"idOrgao", "idUnidadeOrcamentaria", "idPrograma", "idProjetoAtividade"}});
    // The revenue forecast of the annual budget at every level of the court's chart, and
    // the deductions; no bimestre. The budget unit's field has its own name in the record
    // set and is written as idUnidadeOrcamentaria.
    layouts.push_back(
        {"LoaReceita.xml",
         {unidadeGestora(), exercicio(), digits("idOrgao", 2),
          digits("ididUnidadeOrcamentaria", 4).label("idUnidadeOrcamentaria"),
          chars("idRecursoVinculado", 9), digits("contaContabil", 17),
          digits("idContaReceitaOrcamentaria", 18).width(16), amount("valorReceitaOrcada", 17),
          chars("descricao", 255), chars("tipoNivelConta", 1), wholeNumber("numeroNivelConta"),
          amount("metaArrecadacao1Bimestre"), amount("metaArrecadacao2Bimestre"),
          amount("metaArrecadacao3Bimestre"), amount("metaArrecadacao4Bimestre"),
          amount("metaArrecadacao5Bimestre"), amount("metaArrecadacao6Bimestre")},
         {},
         {"idOrgao", "ididUnidadeOrcamentaria", "idRecursoVinculado", "contaContabil",
          "idContaReceitaOrcamentaria"}});
    // The expense appropriations of the annual budget with their monthly schedule; no
    // bimestre.
    layouts.push_back({"LoaDespesa.xml",
                       {unidadeGestora(),
                        exercicio(),
                        digits("idOrgao", 2),
                        digits("idUnidadeOrcamentaria", 4),
                        digits("idFuncao", 2),
                        digits("idSubFuncao", 3),
                        digits("idPrograma", 4),
                        digits("idProjetoAtividade", 4),
                        digits("idRecursoVinculado", 9),
                        digits("idRubricaDespesa", 17).width(16),
                        digits("contaContabil", 20).width(17),
                        amount("dotacaoInicial"),
                        amount("janeiro"),
                        amount("fevereiro"),
                        amount("marco"),
                        amount("abril"),
                        amount("maio"),
                        amount("junho"),
                        amount("julho"),
                        amount("agosto"),
                        amount("setembro"),
                        amount("outubro"),
                        amount("novembro"),
                        amount("dezembro")},
                       {},
                       {"idOrgao", "idUnidadeOrcamentaria", "idFuncao", "idSubFuncao", "idPrograma",
                        "idProjetoAtividade", "idRecursoVinculado", "idRubricaDespesa"}});
    // The annual fiscal targets of the budget guidelines law: always one record.
    layouts.push_back(
        {"MetaFiscalAnexoI.xml",
         {unidadeGestora(), bimestreInteger(), exercicio(), amount("metaReceitaAnual"),
          amount("receitaPrimaria"), amount("metaDespesaAnual"), amount("despesaPrimaria"),
          amount("resultadoPrimario"), amount("resultadoNominal"),
          amount("dividaPublicaConsolidada"), amount("dividaConsolidadaLiquida")},
         {},
         {"idUnidadeGestora"}});
}

}  // namespace kumba::layout
