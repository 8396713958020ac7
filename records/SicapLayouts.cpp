// The layout of every SICAP file, in the order its fields are written. Each file's
// generator fills its records by these field names; a file's layout is added here, as
// one entry of the table, when its generator is written.

#include <QByteArray>

#include "records/SicapLayout.h"

namespace kumba {

namespace {

// A text field of at most `size` characters; label only when the element differs.
[[maybe_unused]] SicapField text(const char* name, int size, const char* label = nullptr) {
    return {name, label != nullptr ? label : name, SicapFieldType::Text, size};
}

// An integer field.
[[maybe_unused]] SicapField integer(const char* name, const char* label = nullptr) {
    return {name, label != nullptr ? label : name, SicapFieldType::Integer, 0};
}

std::vector<SicapLayout> makeLayouts() {
    std::vector<SicapLayout> layouts;
    // One entry per file, its fields in the order of the file, for example:
    //   layouts.push_back({"Arquivo.xml", {integer("exercicio"), text("nome", 100),
    //                                      text("ididUnidade", 8, "idUnidade")}});
    // Revenue accounts: the suite's accounts under the court's codes, then the court's
    // deduction accounts.
    layouts.push_back({"ContaReceitaOrcamentaria.xml",
                       {text("idUnidadeGestora", 14), text("bimestre", 1), text("exercicio", 4),
                        text("idContaReceitaOrcamentaria", 16), text("nome", 255),
                        text("tipoNivel", 1), text("numeroNivel", 2)}});
    // Realised revenue: one record per court code and level, the twelve months of the year.
    layouts.push_back({"Receita.xml",
                       {text("idUnidadeGestora", 14),
                        integer("bimestre"),
                        text("exercicio", 4),
                        text("idOrgao", 2),
                        text("idUnidadeOrcamentaria", 4),
                        text("contaContabil", 17),
                        text("idContaReceitaOrcamentaria", 20),
                        text("idCredor", 14),
                        text("realizadaJaneiro", 15),
                        text("realizadaFevereiro", 15),
                        text("realizadaMarco", 15),
                        text("realizadaAbril", 15),
                        text("realizadaMaio", 15),
                        text("realizadaJunho", 15),
                        text("realizadaJulho", 15),
                        text("realizadaAgosto", 15),
                        text("realizadaSetembro", 15),
                        text("realizadaOutubro", 15),
                        text("realizadaNovembro", 15),
                        text("realizadaDezembro", 15),
                        text("caracteristicaPeculiar", 3)}});
    // Organs and budget units.
    layouts.push_back({"Orgao.xml",
                       {text("idUnidadeGestora", 14), integer("bimestre"), integer("exercicio"),
                        text("idOrgao", 2), text("nome", 100)}});
    layouts.push_back({"UnidadeOrcamentaria.xml",
                       {text("idUnidadeGestora", 14), integer("bimestre"), text("exercicio", 4),
                        text("idUnidadeOrcamentaria", 4), text("idOrgao", 2), text("nome", 100),
                        text("identificador", 2), text("cnpj", 14)}});
    // Programmatic classification of the expense.
    layouts.push_back({"Funcao.xml",
                       {text("idUnidadeGestora", 14), text("bimestre", 1), text("exercicio", 4),
                        text("idFuncao", 2), text("nome", 100)}});
    layouts.push_back({"SubFuncao.xml",
                       {text("idUnidadeGestora", 14), text("bimestre", 1), text("exercicio", 4),
                        text("idSubFuncao", 3), text("nome", 100)}});
    layouts.push_back({"Programa.xml",
                       {text("idUnidadeGestora", 14), text("bimestre", 1), text("exercicio", 4),
                        text("idPrograma", 4), text("nome", 100), text("objetivo", 255),
                        text("publicoAlvo", 255)}});
    layouts.push_back(
        {"ProjetoAtividade.xml",
         {text("idUnidadeGestora", 14), text("bimestre", 1), text("exercicio", 4),
          text("idProjetoAtividade", 4), text("identificador", 2), text("nome", 100)}});
    // Commitments: new ones, reinforcements and annulments of the period, and the movements
    // of commitments carried over from earlier years.
    layouts.push_back({"Empenho.xml",
                       {text("idUnidadeGestora", 14),
                        text("bimestre", 1),
                        text("exercicio", 4),
                        text("idOrgao", 2),
                        text("idUnidadeOrcamentaria", 4),
                        text("idFuncao", 2),
                        text("idSubFuncao", 3),
                        text("idPrograma", 4),
                        text("idProjetoAtividade", 4),
                        text("contaContabil", 20),
                        text("idRubricaDespesa", 17),
                        text("idRecursoVinculado", 9),
                        text("idCredor", 14),
                        text("numeroEmpenho", 13),
                        text("data", 10),
                        text("valor", 20),
                        text("sinal", 1),
                        text("historico", 255),
                        text("contraPartida", 9),
                        text("modalidadeLicitacao", 2),
                        text("caracteristicaPeculiar", 3),
                        text("numeroProcesso", 15),
                        text("numeroContrato", 15),
                        text("dataContrato", 10),
                        text("numeroConvenio", 15),
                        text("numeroObra", 15),
                        text("tipo", 1)}});
    // Trial balance: every account of the court's chart at every level.
    layouts.push_back(
        {"BalanceteVerificacao.xml",
         {text("idUnidadeGestora", 14), integer("bimestre"), text("exercicio", 4),
          text("idOrgao", 2), text("idUnidadeOrcamentaria", 4), text("contaContabil", 17),
          text("saldoAnteriorContaDevedora", 15), text("saldoAnteriorContaCredora", 15),
          text("movimentoContaDevedora", 15), text("movimentoContaCredora", 15),
          text("saldoAtualContaDevedora", 15), text("saldoAtualContaCredora", 15),
          text("descricao", 255), text("escrituracao", 1), text("indicadorSuperavitFinanceiro", 1),
          text("numeroNivelConta", 2), text("sistemaContabil", 1), text("tipoBalancete", 1)}});
    // The remittance information: one record that identifies the remittance.
    layouts.push_back({"InfoRemessa.xml",
                       {text("idUnidadeGestora", 14), integer("bimestre"), text("exercicio", 4),
                        text("dataInicio", 10), text("dataFim", 10), text("dataGeracao", 10),
                        text("sistema", 2)}});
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
