// The demo as the accountant leaves it after following its error log: the contributors lay
// out a municipality with the faults a real one has (the data `--com-problemas` keeps, which
// the tests of the error log and the golden files read), and here each fault is corrected
// the way the log's "Solução" asks, so that every reference of every entity runs clean.

#include "demo/DemoData.h"

namespace kumba::demo {

void correctFaults(DemoContext& context) {
    // Credor.xml: a foreign supplier without a document, a company and a person with wrong
    // check digits, and a foreign company with a number the court does not take. Each gets
    // the Brazilian document of its registration ("Fornecedores" in the accounts module).
    struct Documento {
        int codif;
        const char* codtip;
        QByteArray documento;
    };
    const Documento documentos[] = {
        {41, "01", cnpjFromBase("555666770001")},
        {42, "01", "11.222.333/0001-81"},
        {43, "02", "111.444.777-35"},
        {45, "01", cnpjFromBase("555666880001")},
    };
    for (const Documento& d : documentos)
        context.exec("UPDATE DESFOR SET CODTIP = ?, INSMF = ? WHERE CODIF = ?",
                     {FieldValue::text(d.codtip), FieldValue::text(d.documento),
                      FieldValue::integer(d.codif)});

    // Receita.xml: deductions posted without their retention sheet ("Receitas/Lançamento").
    context.exec(
        "UPDATE RECEIT A SET A.FICHADEDUZ = A.FICHA WHERE A.FICHADEDUZ IS NULL AND EXISTS "
        "(SELECT 1 FROM RECDIS B WHERE B.FICHA = A.FICHA AND B.CODRE LIKE '95%')");

    // ComprovanteLiquidacao.xml: invoices without their authorisation or series (the
    // liquidation's invoice screen).
    context.exec(
        "UPDATE NOTA SET AUTORIZANF = 'NFE' || NOTA WHERE AUTORIZANF IS NULL OR "
        "TRIM(AUTORIZANF) = ''");
    context.exec("UPDATE NOTA SET SERIE = 'A1' WHERE SERIE IS NULL OR TRIM(SERIE) = ''");

    // The revenue parameters: the health fund's organ/unit ("Org/Unid. Receitas"), without
    // which its runs stop, and every deduction related in the court's form ("Receitas
    // Deduç."): the IPVA one typed in the suite's longer mask, the ITR one not related yet.
    context.exec("UPDATE TABEMPRESA SET CODLO_TCE = '0210001' WHERE EMPRESA = 3");
    context.exec(
        "UPDATE RECORC_DEDUCOES SET COD_TCE = '9172.02.02.00.00.00.00' WHERE CODRE_REF = "
        "'9510.03.00.00.00.00.00.00'");
    context.exec(
        "UPDATE RECORC_DEDUCOES SET COD_TCE = '9172.01.05.00.00.00.00' WHERE CODRE_REF = "
        "'9510.04.00.00.00.00.00.00'");
}

}  // namespace kumba::demo
