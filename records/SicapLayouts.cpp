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
    // The remittance information: one record that identifies the remittance.
    layouts.push_back({"InfoRemessa.xml",
                       {text("idUnidadeGestora", 14), integer("bimestre"), text("exercicio", 4),
                        text("dataInicio", 10), text("dataFim", 10), text("dataGeracao", 10),
                        text("sistema", 2)}});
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
