#pragma once

// The two reports the gates print when the data cannot produce a consistent set of
// files: commitments whose court resource link differs from their budget line's, and
// revenue accounts broken down to the last level.

#include "app/RecordSet.h"
#include "generation/ReportDocument.h"

namespace kumba {

// cdsErro_VIN: NEMPG, GRUPO_EMP, CODIGO_EMP, VIN_TCE_EMPENHO, FICHA, GRUPO_FICHA,
// CODIGO_FICHA, VINCULO_FICHA, VALOR.
ReportDocument resourceLinkReport(const RecordSet& cdsErro_VIN);
// cdsREC_ERRO: CODRE, NOMRE, NIVEL.
ReportDocument revenueBreakdownReport(const RecordSet& cdsREC_ERRO);

}  // namespace kumba
