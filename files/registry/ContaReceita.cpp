#include "files/registry/ContaReceita.h"

#include <QSet>

#include "app/DatabaseSession.h"
#include "app/RecordSet.h"
#include "app/Settings.h"
#include "files/accounting/MapeamentoReceita.h"
#include "generation/FileGenerator.h"
#include "generation/GateTable.h"
#include "generation/SicapFile.h"
#include "sicap/FieldFormatter.h"
#include "sicap/Funcoes.h"
#include "sicap/Windows1252.h"

namespace kumba {

// The suite's accounts as the court wants them: DISTINCT mapped codes (two local accounts
// that copy the same imported account make one), with the name of the first valid
// account that has the same 22 characters. Deduction (95) and unclassified (9999)
// accounts are left out here, though they stay in the mapped code list.
QByteArray sqlContaReceita(const QByteArray& entidade) {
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

void faltasDaContaReceita(const GeneralQuery& q, const RelataFalta& relata) {
    if (!q.text("CODRE").trimmed().isEmpty()) return;
    relata(
        {Severity::Impeditivo,
         "Código da Receitas " + fromWindows1252(q.text("NOMRE")) + " " + "não pode ser vazio!!!",
         QStringLiteral("Acesse o Menu Parametros, Opção Receitas de Dedução e efetue "
                        "o relacionamento.")});
}

namespace {

// The accounts of the database, then the court's deduction accounts; the deduction code
// list the later revenue files read is written from the same records.
void contasReceita(SicapFile& file) {
    const RunContext& run = file.context();
    RecordSet contas9(receita::camposListaReceitas());  // cdsContas9

    MapeamentoReceita& mapeamento = MapeamentoReceita::inicia(file.shared(), file.DM());
    mapeamento.cdsVer.carregar(file.DM());

    const QByteArray entidade = run.Entidade.isEmpty() ? QByteArray("0") : run.Entidade.toLatin1();
    // The accounts written so far, by their court code: a deduction account that is both
    // a database account and a row of the court's file is written once, as the database
    // account.
    QSet<QByteArray> escritas;
    const SicapLayout& layout = file.layout();
    const int fId = layout.requireField("idContaReceitaOrcamentaria");
    const int fNome = layout.requireField("nome");
    const int fTipo = layout.requireField("tipoNivel");
    const int fNivel = layout.requireField("numeroNivel");
    // One record of the file: posted when its court code was not written yet (or always,
    // for the database's accounts), and added to the deduction code list when asked.
    auto escreve = [&](const QByteArray& cgc, const QByteArray& codigo, const QByteArray& nome,
                       const QByteArray& tipo, const QByteArray& nivel, bool sempre, bool naLista) {
        SicapRecord& r = file.append();
        r.set("idUnidadeGestora", cgc);
        r.set(fId, codigo);
        if (!sempre && escritas.contains(r.value(fId))) return;
        r.set(fNome, nome);
        r.set(fTipo, tipo);
        r.set(fNivel, nivel);
        file.post();
        escritas.insert(r.value(fId));
        if (naLista)
            receita::acrescentaConta(contas9, r.value(fId), r.value(fNome), r.value(fTipo),
                                     r.value(fNivel));
    };

    GeneralQuery& geral = file.SQL(sqlContaReceita(entidade), false);
    const int cCgc = geral.column("CODUNDGESTORA");
    const int cCodre = geral.column("CODRE");
    const int cNomre = geral.column("NOMRE");
    const int cTipo = geral.column("TIPO");
    while (!geral.eof()) {
        const QByteArray codre = geral.text(cCodre);
        const QByteArray nomre = geral.text(cNomre);
        escreve(geral.text(cCgc), codre, nomre, geral.text(cTipo), receita::NIVEL_RECEITA(codre),
                true, codre.startsWith('9'));
        faltasDaContaReceita(geral, file.relataFalta());
        geral.next();
        if (!file.advance()) return;
    }

    const RecordSet entidadeRow = file.DM().query(
        "SELECT CGC AS CODUNDGESTORA, TIPO FROM TABEMPRESA WHERE EMPRESA =  " + entidade);
    const QByteArray cgc =
        entidadeRow.isEmpty() ? QByteArray() : entidadeRow.value("CODUNDGESTORA").toText();

    // The court's deduction accounts, written for every entity after the database ones.
    const QString arquivoTce =
        findFileNoCase(localPath(PASTA_SISTEMA("TD")), receita::kArquivoReceitasTce);
    RecordSet tce;  // cdsContaReceita
    const Result lido = loadDataPacket(arquivoTce, tce);
    if (!lido.ok) throw ReceitaError(lido.error);
    const int fCodigo = tce.fieldIndex("CODIGO");
    const int fDescricao = tce.fieldIndex("DESCRICAO");
    const int fTipoTce = tce.fieldIndex("TIPO");
    const int fNivelTce = tce.fieldIndex("NIVEL");
    if (fCodigo < 0 || fDescricao < 0 || fTipoTce < 0 || fNivelTce < 0)
        throw ReceitaError("O arquivo " + arquivoTce +
                           " não tem os campos CODIGO, DESCRICAO, TIPO e NIVEL.");
    tce.setFilter([fCodigo](const RecordSet&, const RecordSet::Row& row) {
        return row[static_cast<std::size_t>(fCodigo)].toText().startsWith("917");
    });
    for (tce.first(); !tce.eof(); tce.next()) {
        escreve(cgc, tce.value(fCodigo).toText(), tce.value(fDescricao).toText(),
                tce.value(fTipoTce).toText(), ZEROS_ESQUERDA(2, tce.value(fNivelTce).toText()),
                false, true);
        if (!file.advance()) return;
    }

    // The deduction code list is replaced only now that the file is complete (atomically:
    // a reader never finds half a list); a cancelled run leaves the earlier one.
    if (file.cancelled()) return;
    mapeamento.listaDeducoes = contasDaListaDeducoes(contas9, caminhoListaDeducoes());
    // A dry run writes nothing outside the database it rolls back: the later revenue
    // files read the list the run keeps.
    if (file.DM().isDryRun()) return;
    const Result gravado = saveDataPacket(contas9, caminhoListaDeducoes());
    if (!gravado.ok) throw ReceitaError(gravado.error);
}

}  // namespace

const FileGenerator& ContaReceita() {
    static const FileGenerator generator = [] {
        FileGenerator g{"ContaReceita",
                        QStringLiteral("ContaReceitaOrcamentaria.xml"),
                        {},
                        {},
                        EntityFilter::Never,
                        {},
                        contasReceita};
        g.codes = rowCheck(
            janela::kReceitasDeduc,
            [](const RunContext& run) {
                return sqlContaReceita(run.Entidade.isEmpty() ? QByteArray("0")
                                                              : run.Entidade.toLatin1());
            },
            EntityFilter::Never, faltasDaContaReceita);
        return g;
    }();
    return generator;
}

}  // namespace kumba
