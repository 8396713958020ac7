// The layouts of the treasury files: cash and bank accounts, fixed assets, extra-budget records,
// transfers.

#include "records/LayoutFields.h"

namespace kumba::layout {

// Appends four layouts to the caller's vector, in a fixed order, and keeps any entries already in
// it: cash and bank accounts, fixed assets, extra-budget records, and transfers. Each layout holds
// an XML file name, the ordered field list built from the field helpers, an empty brace list, and
// a list of names. Every name in that last list appears in the layout's own field list.
void addTreasuryLayouts(std::vector<SicapLayout>& layouts) {
    // Bank accounts: the name list has seven entries, running from idOrgao to numeroContaCorrente,
    // and covers every identifying field but none of the period, type or balance fields.
    layouts.push_back(
        {"ContaDisponibilidade.xml",
         {unidadeGestora(), bimestreInteger(), exercicioText(), digits("idOrgao", 2),
          chars("idUnidadeOrcamentaria", 4), chars("contaContabil", 17),
          chars("idRecursoVinculado", 9), chars("banco", 5).width(3), chars("agenciaBanco", 5),
          chars("numeroContaCorrente", 20), digits("tipo", 1), digits("classificacao", 1),
          amount("saldoFonteInicial"), amount("saldoFonteFinal")},
         {},
         {"idOrgao", "idUnidadeOrcamentaria", "contaContabil", "idRecursoVinculado", "banco",
          "agenciaBanco", "numeroContaCorrente"}});
    // Fixed assets: this layout uses bimestre() where the other three use bimestreInteger(). Every
    // width() chained here is smaller than the size passed to its field, for example 20 and 15 for
    // numeroRegistroBem.
    layouts.push_back(
        {"BemAtivoImobilizado.xml",
         {unidadeGestora(), bimestre(), exercicioText(), digits("idOrgao", 2),
          chars("idUnidadeOrcamentaria", 4), digits("numeroRegistroBem", 20).width(15),
          chars("descricao", 255), chars("numeroEmpenho", 20).width(13), date("data"),
          amount("valor"), chars("setor", 255), digits("numeroTombamento", 20).width(15),
          chars("contaContabil", 20).width(17), chars("estadoBem", 2),
          chars("alteracaoBemAtivoImobilizado", 2), amount("percentual", 20).zeroAs("0")},
         {},
         {"numeroRegistroBem", "data", "alteracaoBemAtivoImobilizado"}});
    // Extra-budget records: idRecursoVinculado is declared with 17 digits and a width of 9.
    layouts.push_back(
        {"ReceitaDespesaExtraOrcamentaria.xml",
         {unidadeGestora(), bimestreInteger(), exercicioText(),
          digits("idRecursoVinculado", 17).width(9), digits("numeroExtraOrcamentario", 13),
          chars("contaContabil", 17), chars("debitoCredito", 1), chars("despesaReceita", 1),
          chars("tipoMovimentacao", 2), date("data"), amount("valor"), chars("classificacao", 2)},
         {},
         {"idRecursoVinculado", "numeroExtraOrcamentario", "contaContabil", "debitoCredito",
          "despesaReceita", "tipoMovimentacao"}});
    // Transfers: the name list has only two entries, numeroRegistro and debitoCredito, although
    // the file also carries bank and account fields.
    layouts.push_back(
        {"Transferencia.xml",
         {unidadeGestora(), bimestreInteger(), exercicioText(),
          chars("idRecursoVinculado", 10).width(9), chars("contaContabil", 17),
          chars("debitoCredito", 1), chars("banco", 5).width(3), chars("agenciaBanco", 5),
          chars("numeroContaCorrente", 20), digits("numeroRegistro", 13),
          chars("tipoTransferencia", 2), date("data"), amount("valor"), chars("descricao", 255)},
         {},
         {"numeroRegistro", "debitoCredito"}});
}

}  // namespace kumba::layout
