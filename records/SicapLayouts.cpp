// The layout of every SICAP file, in the order its fields are written: each field's
// element, size and shape, declared once. Each file's generator fills its records by
// these field names; a file's layout is added here, as one entry of the table, when its
// generator is written.

#include <QByteArray>

#include "records/LayoutFields.h"

namespace kumba {

namespace {

using namespace layout;

std::vector<SicapLayout> makeLayouts() {
    std::vector<SicapLayout> layouts;
    // Revenue accounts: the suite's accounts under the court's codes, then the court's
    // deduction accounts.
    layouts.push_back(
        {"ContaReceitaOrcamentaria.xml",
         {unidadeGestora(), bimestre(), exercicio(), digits("idContaReceitaOrcamentaria", 16),
          chars("nome", 255), chars("tipoNivel", 1), digits("numeroNivel", 2)},
         {},
         {"idContaReceitaOrcamentaria"},
         "tipoNivel"});
    // Realised revenue: one record per court code and level, the twelve months of the
    // year; the court does not want the codes that collected nothing in the year.
    layouts.push_back(
        {"Receita.xml",
         {unidadeGestora(),
          bimestreInteger(),
          exercicioText(),
          digits("idOrgao", 2),
          chars("idUnidadeOrcamentaria", 4),
          digits("contaContabil", 17),
          digits("idContaReceitaOrcamentaria", 20).width(16),
          chars("idCredor", 14),
          amount("realizadaJaneiro"),
          amount("realizadaFevereiro"),
          amount("realizadaMarco"),
          amount("realizadaAbril"),
          amount("realizadaMaio"),
          amount("realizadaJunho"),
          amount("realizadaJulho"),
          amount("realizadaAgosto"),
          amount("realizadaSetembro"),
          amount("realizadaOutubro"),
          amount("realizadaNovembro"),
          amount("realizadaDezembro"),
          digits("caracteristicaPeculiar", 3)},
         {"realizadaJaneiro", "realizadaFevereiro", "realizadaMarco", "realizadaAbril",
          "realizadaMaio", "realizadaJunho", "realizadaJulho", "realizadaAgosto",
          "realizadaSetembro", "realizadaOutubro", "realizadaNovembro", "realizadaDezembro"},
         {"idOrgao", "idUnidadeOrcamentaria", "contaContabil", "idContaReceitaOrcamentaria",
          "idCredor"}});
    // Organs and budget units.
    layouts.push_back({"Orgao.xml",
                       {unidadeGestora(), bimestreInteger(), integer("exercicio", 4),
                        digits("idOrgao", 2), chars("nome", 100)},
                       {},
                       {"idOrgao"}});
    layouts.push_back(
        {"UnidadeOrcamentaria.xml",
         {unidadeGestora(), bimestreInteger(), exercicio(), digits("idUnidadeOrcamentaria", 4),
          digits("idOrgao", 2), chars("nome", 100), digits("identificador", 2), digits("cnpj", 14)},
         {},
         {"idOrgao", "idUnidadeOrcamentaria"}});
    // Programmatic classification of the expense.
    layouts.push_back(
        {"Funcao.xml",
         {unidadeGestora(), bimestre(), exercicio(), digits("idFuncao", 2), chars("nome", 100)},
         {},
         {"idFuncao"}});
    layouts.push_back(
        {"SubFuncao.xml",
         {unidadeGestora(), bimestre(), exercicio(), digits("idSubFuncao", 3), chars("nome", 100)},
         {},
         {"idSubFuncao"}});
    layouts.push_back({"Programa.xml",
                       {unidadeGestora(), bimestre(), exercicio(), digits("idPrograma", 4),
                        chars("nome", 100), chars("objetivo", 255), chars("publicoAlvo", 255)},
                       {},
                       {"idPrograma"}});
    layouts.push_back({"ProjetoAtividade.xml",
                       {unidadeGestora(), bimestre(), exercicio(), digits("idProjetoAtividade", 4),
                        digits("identificador", 2), chars("nome", 100)},
                       {},
                       {"idProjetoAtividade"},
                       "identificador"});
    // Commitments: new ones, reinforcements and annulments of the period, and the movements
    // of commitments carried over from earlier years. The creditor's document is shaped
    // by its kind (CPF or CNPJ); a contract date the commitment lacks is left out.
    layouts.push_back({"Empenho.xml",
                       {unidadeGestora(),
                        bimestre(),
                        exercicioText(),
                        digits("idOrgao", 2),
                        chars("idUnidadeOrcamentaria", 4),
                        chars("idFuncao", 2),
                        chars("idSubFuncao", 3),
                        chars("idPrograma", 4),
                        chars("idProjetoAtividade", 4),
                        chars("contaContabil", 20).width(17),
                        chars("idRubricaDespesa", 17).width(16),
                        chars("idRecursoVinculado", 9),
                        chars("idCredor", 14),
                        chars("numeroEmpenho", 13),
                        date("data"),
                        amount("valor", 20),
                        chars("sinal", 1),
                        chars("historico", 255),
                        chars("contraPartida", 9),
                        chars("modalidadeLicitacao", 2),
                        chars("caracteristicaPeculiar", 3),
                        chars("numeroProcesso", 15),
                        digits("numeroContrato", 15),
                        date("dataContrato").omitWhenEmpty(),
                        digits("numeroConvenio", 15),
                        digits("numeroObra", 15),
                        digits("tipo", 1)},
                       {},
                       {"numeroEmpenho", "numeroProcesso"},
                       "tipo"});
    // Trial balance: every account of the court's chart at every level.
    layouts.push_back({"BalanceteVerificacao.xml",
                       {unidadeGestora(), bimestreInteger(), exercicioText(), digits("idOrgao", 2),
                        chars("idUnidadeOrcamentaria", 4), chars("contaContabil", 17),
                        amount("saldoAnteriorContaDevedora"), amount("saldoAnteriorContaCredora"),
                        amount("movimentoContaDevedora"), amount("movimentoContaCredora"),
                        amount("saldoAtualContaDevedora"), amount("saldoAtualContaCredora"),
                        chars("descricao", 255), chars("escrituracao", 1),
                        chars("indicadorSuperavitFinanceiro", 1), chars("numeroNivelConta", 2),
                        chars("sistemaContabil", 1), chars("tipoBalancete", 1)},
                       {},
                       {"idOrgao", "idUnidadeOrcamentaria", "contaContabil", "tipoBalancete"},
                       "tipoBalancete"});
    // The remittance information: one record that identifies the remittance.
    layouts.push_back({"InfoRemessa.xml",
                       {unidadeGestora(), bimestreInteger(), exercicio(), date("dataInicio"),
                        date("dataFim"), date("dataGeracao"), digits("sistema", 2)},
                       {},
                       {"idUnidadeGestora"},
                       {},
                       {"dataGeracao"}});
    // Each family's further files (records/*Layouts.cpp).
    addExecutionLayouts(layouts);
    addAccountingLayouts(layouts);
    addTreasuryLayouts(layouts);
    addPlanningLayouts(layouts);
    return layouts;
}

}  // namespace

const std::vector<const SicapLayout*>& allSicapLayouts() {
    static const std::vector<SicapLayout> layouts = makeLayouts();
    static const std::vector<const SicapLayout*> pointers = [] {
        std::vector<const SicapLayout*> list;
        list.reserve(layouts.size());
        for (const SicapLayout& layout : layouts) list.push_back(&layout);
        return list;
    }();
    return pointers;
}

}  // namespace kumba
