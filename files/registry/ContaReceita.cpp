#include "files/registry/ContaReceita.h"

#include <QSet>

#include "app/DatabaseSession.h"
#include "app/RecordSet.h"
#include "app/Settings.h"
#include "files/accounting/MapeamentoReceita.h"
#include "generation/GenerationRun.h"
#include "sicap/FieldFormatter.h"
#include "sicap/Funcoes.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// The suite's accounts as the court wants them: DISTINCT mapped codes (two local accounts
// that copy the same imported account make one), with the name of the first valid
// account that has the same 22 characters. Deduction (95) and unclassified (9999)
// accounts are left out here, though they stay in the mapped code list.
QByteArray contasDoBanco(const QByteArray& entidade) {
    const QByteArray mapeado = receita::codigoMapeado();
    const QByteArray codigo22 = "SUBSTRING(" + mapeado + " FROM 1 FOR 22)";
    return "SELECT DISTINCT (SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = " + entidade +
           ") AS EMPRESA, (SELECT CGC FROM TABEMPRESA WHERE EMPRESA = " + entidade +
           ") AS CODUNDGESTORA, (SELECT CADCLI.MEXER FROM CADCLI) AS EXERCICIO, " + codigo22 +
           " AS CODRE, (SELECT FIRST 1 N.NOMRE FROM RECTAB N WHERE N.VALIDO = 'S' AND N.CODRE "
           "STARTING WITH " +
           codigo22 + " AND SUBSTRING(N.CODRE FROM 1 FOR 22) = " + codigo22 +
           " ORDER BY N.CODRE) AS NOMRE, (SELECT V.TIPO FROM RECTAB V WHERE V.VALIDO = 'S' AND "
           "V.CODRE = " +
           mapeado + ") AS TIPO FROM " + receita::receitasPublicadasFrom() + " WHERE " +
           receita::receitasPublicadasWhere() +
           " AND (A.CODRE NOT LIKE '9999%') AND (A.CODRE NOT LIKE '95%') ORDER BY 4, 5, 6";
}

}  // namespace

void ContaReceita(GenerationRun& run) {
    const QString arquivo = QStringLiteral("ContaReceitaOrcamentaria.xml");
    run.CRIAR_ARQ(run.Tipo_Arq, arquivo);
    if (run.CANCELA_GERACAO) return;  // a cancelled run opens no file
    SicapRecordSet cds(run, arquivo);
    RecordSet contas9(receita::camposListaReceitas());  // cdsContas9

    MapeamentoReceita& mapeamento = MapeamentoReceita::inicia(run);
    mapeamento.cdsVer.carregar(run.DM());

    const QByteArray entidade = run.Entidade.isEmpty() ? QByteArray("0") : run.Entidade.toLatin1();
    const QByteArray bimestre = FORMATA_CAMPO('I', run.Bim.toLatin1(), 1);
    const QByteArray exercicio = FORMATA_CAMPO('I', run.Ano.toLatin1(), 4);
    // The accounts written so far, by their court code: a deduction account that is both
    // a database account and a row of the court's file is written once, as the database
    // account.
    QSet<QByteArray> escritas;
    // One record of the file, remembered as written.
    auto escreve = [&](const QByteArray& cgc, const QByteArray& id, const QByteArray& nome,
                       const QByteArray& tipo, const QByteArray& nivel) {
        SicapRecord& r = cds.append();
        r.set("idUnidadeGestora", FORMATA_CAMPO('I', cgc, 14));
        r.set("bimestre", bimestre);
        r.set("exercicio", exercicio);
        r.set("idContaReceitaOrcamentaria", id);
        r.set("nome", nome);
        r.set("tipoNivel", tipo);
        r.set("numeroNivel", nivel);
        cds.post();
        escritas.insert(id);
    };

    GeneralQuery& geral = run.SQL(contasDoBanco(entidade), false);
    const int cCgc = geral.column("CODUNDGESTORA");
    const int cCodre = geral.column("CODRE");
    const int cNomre = geral.column("NOMRE");
    const int cTipo = geral.column("TIPO");
    while (!geral.eof()) {
        const QByteArray codre = geral.text(cCodre);
        const QByteArray nomre = geral.text(cNomre);
        const QByteArray id = FORMATA_CAMPO('I', codre, 16);
        const QByteArray nome = FORMATA_CAMPO('S', nomre, 255);
        const QByteArray tipo = FORMATA_CAMPO('S', geral.text(cTipo), 1);
        const QByteArray nivel = receita::NIVEL_RECEITA(codre);
        escreve(geral.text(cCgc), id, nome, tipo, nivel);
        if (codre.startsWith('9')) receita::acrescentaConta(contas9, id, nome, tipo, nivel);
        if (codre.trimmed().isEmpty())
            run.LOG("E",
                    "Código da Receitas " + fromWindows1252(nomre) + " " + "não pode ser vazio!!!",
                    QStringLiteral("Acesse o Menu Parametros, Opção Receitas de Dedução e efetue o "
                                   "relacionamento."));
        geral.next();
        if (!run.AVANCA()) return;
    }

    const RecordSet entidadeRow = run.DM().query(
        "SELECT CGC AS CODUNDGESTORA, TIPO FROM TABEMPRESA WHERE EMPRESA =  " + entidade);
    const QByteArray cgc =
        entidadeRow.isEmpty() ? QByteArray() : entidadeRow.value("CODUNDGESTORA").toText();

    // The court's deduction accounts, written for every entity after the database ones.
    const QString arquivoTce =
        findFileNoCase(localPath(PASTA_SISTEMA("TD")), receita::kArquivoReceitasTce);
    RecordSet tce;  // cdsContaReceita
    const DataPacketResult lido = loadDataPacket(arquivoTce, tce);
    if (!lido.ok) throw ReceitaError(lido.error);
    const int fCodigo = tce.fieldIndex("CODIGO");
    const int fDescricao = tce.fieldIndex("DESCRICAO");
    const int fTipo = tce.fieldIndex("TIPO");
    const int fNivel = tce.fieldIndex("NIVEL");
    if (fCodigo < 0 || fDescricao < 0 || fTipo < 0 || fNivel < 0)
        throw ReceitaError("O arquivo " + arquivoTce +
                           " não tem os campos CODIGO, DESCRICAO, TIPO e NIVEL.");
    tce.setFilter([fCodigo](const RecordSet&, const RecordSet::Row& row) {
        return row[static_cast<std::size_t>(fCodigo)].toText().startsWith("917");
    });
    for (tce.first(); !tce.eof(); tce.next()) {
        const QByteArray id = FORMATA_CAMPO('I', tce.value(fCodigo).toText(), 16);
        if (!escritas.contains(id)) {
            const QByteArray nome = FORMATA_CAMPO('S', tce.value(fDescricao).toText(), 255);
            const QByteArray tipo = FORMATA_CAMPO('S', tce.value(fTipo).toText(), 1);
            const QByteArray nivel =
                FORMATA_CAMPO('I', ZEROS_ESQUERDA(2, tce.value(fNivel).toText()), 2);
            escreve(cgc, id, nome, tipo, nivel);
            receita::acrescentaConta(contas9, id, nome, tipo, nivel);
        }
        if (!run.AVANCA()) return;
    }

    // The deduction code list is replaced only now that the file is complete (atomically:
    // a reader never finds half a list); a cancelled run leaves the earlier one.
    if (run.CANCELA_GERACAO) return;
    const DataPacketResult gravado = saveDataPacket(contas9, caminhoListaDeducoes());
    if (!gravado.ok) throw ReceitaError(gravado.error);
    run.Fecha_arq(run.Tipo_Arq, arquivo, cds.recordCount(), cds);
}

}  // namespace kumba
