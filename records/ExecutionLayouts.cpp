// The layouts of the execution files: resource links and expense items, creditors,
// liquidations and their vouchers, payments.

#include "records/LayoutFields.h"

namespace kumba::layout {

namespace {

// An integer field of the record set whose value is shaped as text ("S").
Field integerText(const char* name, int width) {
    return make(name, SicapFieldType::Integer, 0, 'S', width);
}

}  // namespace

void addExecutionLayouts(std::vector<SicapLayout>& layouts) {
    // The court's resource links of the year, and its synthetic source.
    layouts.push_back({"RecursoVinculado.xml",
                       {unidadeGestora(), bimestre(), exercicio(), digits("idRecursoVinculado", 9),
                        chars("nome", 100), chars("finalidade", 255), digits("tipo", 1)},
                       {},
                       {"idRecursoVinculado"}});
    // Expense items with their level; a 17-digit code keeps its first 16 digits.
    layouts.push_back(
        {"RubricaDespesa.xml",
         {unidadeGestora(), bimestre(), exercicio(), digits("idRubricaDespesa", 17).width(16),
          chars("nome", 255), chars("tipoNivel", 1), digits("numeroNivel", 2)},
         {},
         {"idRubricaDespesa"}});
    // Creditors: one record per document number (CPF or CNPJ), which is its key.
    layouts.push_back(
        {"Credor.xml",
         {unidadeGestora(), bimestre(), exercicioText(), digits("idCredor", 14), date("data"),
          chars("nome", 100), chars("inscricaoEstadual", 15), chars("inscricaoMunicipal", 15),
          chars("endereco", 100), chars("cidade", 50), chars("uf", 2), digits("cep", 8),
          digits("fone", 10), digits("fax", 10), digits("tipo", 1), chars("numeroRegistro", 20)},
         {},
         {"idCredor"}});
    // Liquidations of the period: new ones and annulments (told apart by their sign), the
    // year's own and those of commitments carried over from earlier years.
    layouts.push_back(
        {"Liquidacao.xml",
         {unidadeGestora(), bimestreInteger(), integerText("exercicio", 4),
          chars("numeroEmpenho", 13), chars("numeroLiquidacao", 13), date("data"),
          amount("valor", 20), chars("sinal", 1), chars("historico", 255),
          chars("codigoOperacao", 3), chars("numeroProcesso", 15), chars("idCredor", 14),
          chars("referenciaMes", 7).width(2), chars("referenciaAno", 7).width(4)},
         {},
         {"numeroEmpenho", "numeroLiquidacao", "sinal"}});
    // The documents that support the period's liquidations.
    layouts.push_back(
        {"ComprovanteLiquidacao.xml",
         {unidadeGestora(), bimestreInteger(), exercicioText(), chars("numeroEmpenho", 13),
          chars("numeroLiquidacao", 13), digits("tipoDocumento", 1), chars("numeroDocumento", 15),
          chars("sinal", 10).width(1), amount("valor"), date("dataDocumento"),
          chars("descricao", 255), chars("autorizacaoNotaFiscal", 15),
          chars("modeloNotaFiscal", 15)},
         {},
         {"numeroEmpenho", "numeroLiquidacao", "tipoDocumento", "numeroDocumento", "sinal"}});
    // Payment orders of liquidated commitments and their annulments (an annulment has its
    // payment's number and the sign "-"); exercicio comes before bimestre in this file.
    layouts.push_back(
        {"Pagamento.xml",
         {unidadeGestora(), exercicioText(), bimestreInteger(), chars("numeroEmpenho", 13),
          chars("numeroPagamento", 13), chars("numeroLiquidacao", 13), date("data"),
          amount("valor", 17), chars("sinal", 1), chars("historico", 255),
          chars("codigoOperacao", 3), chars("numeroProcesso", 15)},
         {},
         {"numeroEmpenho", "numeroPagamento", "sinal"}});
    // Deposits of payments: the court's layout, always written without records.
    layouts.push_back(
        {"DepositoPagamento.xml",
         {unidadeGestora(), bimestreInteger(), exercicioText(), chars("idRecursoVinculado", 20),
          chars("contaContabil", 17), chars("numeroEmpenho", 13), chars("numeroPagamento", 13),
          chars("numeroRegistro", 13), date("data"), amount("valor", 17), chars("sinal", 1),
          chars("sinalLancamento", 1)},
         {},
         {"numeroEmpenho", "numeroPagamento", "numeroRegistro", "sinal"}});
    // The financial side of each payment: bank account, cheque, resource link.
    layouts.push_back({"PagamentoFinanceiro.xml",
                       {unidadeGestora(), bimestreInteger(), exercicioText(),
                        chars("idRecursoVinculado", 20).width(9), chars("numeroEmpenho", 13),
                        chars("numeroPagamento", 13), chars("numeroRegistro", 13), date("data"),
                        chars("contaContabil", 17), chars("sinal", 1), amount("valor", 17),
                        chars("numeroCheque", 10)},
                       {},
                       {"numeroEmpenho", "numeroPagamento", "sinal"}});
}

}  // namespace kumba::layout
