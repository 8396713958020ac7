/*
 * Writes the single record of the remittance header: the chosen entity's CNPJ, the period's start
 * and end dates, the day of generation and a fixed system code.
 */
#include "files/execution/InfoRemessa.h"

#include <QDate>

#include "generation/FileGenerator.h"
#include "generation/SicapFile.h"

namespace kumba {

namespace {

void infoRemessa(SicapFile& file) {
    const RunContext& run = file.context();
    // The entity filter is always on: the first row is the chosen entity.
    GeneralQuery& geral = file.SQL("SELECT B.EMPRESA, B.CGC FROM TABEMPRESA B", true);
    // With no entity row the CNPJ is empty; the record is still written, and the check below logs
    // the blank CNPJ.
    const QByteArray cgc = geral.eof() ? QByteArray() : geral.text("CGC");

    // The budget remittance covers no period: both dates are the first day of the year.
    const QByteArray ano = run.Ano.toLatin1();
    // Example: Bim "00" with Ano "2024" gives "01/01/2024" for both dates; any other reference
    // copies dtini and dtfim as given.
    const bool orcamento = run.Bim == "00";
    const QByteArray inicio = orcamento ? "01/01/" + ano : run.dtini.toLatin1();
    const QByteArray fim = orcamento ? "01/01/" + ano : run.dtfim.toLatin1();

    SicapRecord& record = file.append();
    record.set("idUnidadeGestora", cgc);
    record.set("dataInicio", inicio);
    record.set("dataFim", fim);
    record.set("dataGeracao", QDate::currentDate().toString("dd/MM/yyyy").toLatin1());
    record.set("sistema", "05");
    file.post();

    if (cgc.trimmed().isEmpty())
        file.LOG(
            Severity::Impeditivo, QStringLiteral("O Campo CNPJ não foi encontrado!, Inválido!!!"),
            QStringLiteral(
                "Entre no Módulo Contas, em \"Paramêtros\", \"Sistema\" acesse \"Informações da "
                "Entidade\"> Clique em Alterar e Selecione o Campo \"Minha Entidade é\"!"));

    // The query is moved past its row and the file advanced once, for the single record written.
    geral.next();
    file.advance();
}

}  // namespace

const FileGenerator& InfoRemessa() {
    static const FileGenerator generator{
        "InfoRemessa", QStringLiteral("InfoRemessa.xml"), {}, {}, EntityFilter::Always, {},
        infoRemessa};
    return generator;
}

}  // namespace kumba
