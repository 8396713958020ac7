#include "files/execution/InfoRemessa.h"

#include <QDate>

#include "generation/GenerationRun.h"
#include "sicap/FieldFormatter.h"

namespace kumba {

void InfoRemessa(GenerationRun& run) {
    const QString arquivo = QStringLiteral("InfoRemessa.xml");
    run.CRIAR_ARQ(run.Tipo_Arq, arquivo);
    SicapRecordSet cds(run, arquivo);

    // The entity filter is always on: the first row is the chosen entity.
    GeneralQuery& geral = run.SQL("SELECT B.EMPRESA, B.CGC FROM TABEMPRESA B", true);
    const QByteArray cgc = geral.eof() ? QByteArray() : geral.text("CGC");

    // The budget remittance covers no period: both dates are the first day of the year.
    const QByteArray ano = run.Ano.toLatin1();
    const bool orcamento = run.Bim == "00";
    const QByteArray inicio = orcamento ? "01/01/" + ano : run.dtini.toLatin1();
    const QByteArray fim = orcamento ? "01/01/" + ano : run.dtfim.toLatin1();

    SicapRecord& record = cds.append();
    record.set("idUnidadeGestora", FORMATA_CAMPO('I', cgc, 14));
    record.set("bimestre", FORMATA_CAMPO('I', run.Bim.toLatin1(), 1));
    record.set("exercicio", FORMATA_CAMPO('I', ano, 4));
    record.set("dataInicio", FORMATA_CAMPO('D', inicio, 10));
    record.set("dataFim", FORMATA_CAMPO('D', fim, 10));
    record.set("dataGeracao",
               FORMATA_CAMPO('D', QDate::currentDate().toString("dd/MM/yyyy").toLatin1(), 10));
    record.set("sistema", "05");
    cds.post();

    if (cgc.trimmed().isEmpty())
        run.LOG(
            "E", QStringLiteral("O Campo CNPJ não foi encontrado!, Inválido!!!"),
            QStringLiteral(
                "Entre no Módulo Contas, em \"Paramêtros\", \"Sistema\" acesse \"Informações da "
                "Entidade\"> Clique em Alterar e Selecione o Campo \"Minha Entidade é\"!"));

    geral.next();
    if (!run.AVANCA()) return;
    run.Fecha_arq(run.Tipo_Arq, arquivo, 1, cds);
}

}  // namespace kumba
