// The revenue parameter windows on a demo installation, driven as a user would: each
// entity's default organ/unit chosen with F2 among the units of its budget and saved with
// "&OK", and each revenue deduction's court code chosen with F2 among the court's
// deduction accounts and saved with Confirmar. Every save is checked in the database; a
// save the database refuses is explained, rolled back whole and kept for the user to
// correct; and the next run's files carry what was chosen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>

#include "app/DatabaseSession.h"
#include "app/TabelaEditavel.h"
#include "desktop/Programa.h"
#include "desktop/TFrmPrincipalKUMBA.h"
#include "desktop/parameters/Deducoes.h"
#include "desktop/parameters/OrgaoUnidade.h"
#include "sicap/Funcoes.h"
#include "sicap/Windows1252.h"
#include "tests/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

using namespace kumba;

namespace {

// Sends only a key press, with no release, through sendEvent, which is synchronous: the key has
// been handled, including any modal list it opened and closed, by the time this returns.
void tecla(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

// Turns a UTF-8 literal into a text field value through toWindows1252; every localiza key and
// parameter with accented text in this file is built this way.
FieldValue texto(const char* utf8) {
    return FieldValue::text(toWindows1252(QString::fromUtf8(utf8)));
}

// Every test starts from the installation returned by instalacaoDemo with the fixture's session
// open, and reads the message boxes that appeared from caixas.
class ReceitaParametrosTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // instalacao keeps the installation folder, which gera passes to the command-line program
        // as --home.
        instalacao = test::instalacaoDemo();
        session.open();
    }
    // The session is refreshed before each query, so the check reads what a window's save
    // committed. The text is trimmed. Tests that must tell a NULL column from an empty one wrap it
    // in COALESCE with '-'.
    QString valor(const QByteArray& sql, const std::vector<FieldValue>& parametros = {}) {
        session.refresh();
        return session.scalar(sql, parametros).toString().trimmed();
    }
    // Flattens the recorded boxes to "title: text" strings. They are used both in comparisons and
    // to print what appeared when an expectation fails.
    QStringList textos() const {
        QStringList t;
        for (const RunMessage& m : caixas.mensagens) t << m.title + ": " + m.text;
        return t;
    }
    // A run of the command-line program on the demo, the session closed meanwhile (the
    // embedded database is the process's own while it is open); the run's output and the
    // text of one of its files.
    struct Rodada {
        int status = -1;
        QString saida;
        // arquivo stays empty when the run wrote no such file; the tests read an empty arquivo as
        // "nothing generated".
        QByteArray arquivo;
    };
    Rodada gera(const char* referencia, const char* entidade, const QString& arquivo) {
        // Closed before the program starts and reopened after it, so the fixture can go on
        // querying. run.out and run.err are joined, so a message is found whichever stream carries
        // it.
        session.close();
        test::TempFolder pasta;
        const test::RunResult run = test::runSicapto(
            {"--home", instalacao, "gerar", "-r", referencia, "-e", entidade, "-d", pasta.path()});
        session.open();
        Rodada r;
        r.status = run.exitCode;
        r.saida = QString::fromUtf8(run.out + run.err);
        // The file is looked up under BIM<referencia>2017 inside the temporary folder: referencia
        // "01" with "Receita.xml" gives BIM012017/Receita.xml. It is read before gera returns.
        QFile f(pasta.path(QString("BIM%1%2/").arg(referencia).arg(2017)) + arquivo);
        if (f.open(QIODevice::ReadOnly)) r.arquivo = f.readAll();
        return r;
    }

    QString instalacao;
    test::CaixasDeTeste caixas;
    DatabaseSession session;
};

// --- Organ/unit of the entities ---------------------------------------------------------

int linhaDaEmpresa(TFEntidadeCODLO& janela, int empresa) {
    // Grid row of the entity with this EMPRESA code. Callers treat a negative result as "not
    // listed", as escolheUnidade does with its own lookup.
    return janela.tabela().localiza({{"EMPRESA", FieldValue::integer(empresa)}});
}

// Chooses, in the organ/unit list, the pair with this unit code and confirms by
// double-click; the codes the list offered.
void escolheUnidade(const char* unidade, QStringList* oferecidas = nullptr) {
    // Registers a handler for the next TFrmLocOrgaoUnidade modal, so it must be called before the
    // F2 that opens the list. Each offered pair is recorded as
    // EMPRESA:CODORGAO+CODUNDORCAMENTARIA: entity 3 with organ "01" and unit "0301" gives
    // "3:010301".
    test::quandoModal("kumba::TFrmLocOrgaoUnidade", [unidade, oferecidas](QWidget* w) {
        auto* lista = static_cast<TFrmLocOrgaoUnidade*>(w);
        TabelaEditavel& pares = lista->lista();
        if (oferecidas)
            for (int i = 0; i < pares.rowCount(); ++i)
                *oferecidas << pares.texto(i, "EMPRESA") + ":" + pares.texto(i, "CODORGAO") +
                                   pares.texto(i, "CODUNDORCAMENTARIA");
        const int linha = pares.localiza({{"CODUNDORCAMENTARIA", texto(unidade)}});
        // When the unit is not offered, the list is cancelled so the modal ends and the test goes
        // on. The cell then stays as it was.
        if (linha < 0) {
            lista->BtnCancel->click();
            return;
        }
        // The row is selected before doubleClicked is emitted, so the list has both the current
        // row and the clicked index, as after a real double-click.
        lista->DBGrid1->selectRow(linha);
        emit lista->DBGrid1->doubleClicked(pares.index(linha, 0));
    });
}

TEST_F(ReceitaParametrosTest, AnEntityGetsItsDefaultUnitThroughF2AndOk) {
    // The window is built on the fixture's session, so valor sees its saves.
    TFEntidadeCODLO janela(session);
    janela.show();
    EXPECT_EQ(janela.windowTitle(),
              QString::fromUtf8("Unidades Orçamentárias padrão por Entidade"));
    EXPECT_EQ(janela.lblInstrucao->text(),
              QString::fromUtf8(
                  "Selecione a Unidade Orçamentária padrão\npara as Entidades listadas abaixo"));
    // Column index of CODLO_TCE, reused below for header data and for setData indexes.
    const int codlo = janela.tabela().campo("CODLO_TCE");
    EXPECT_EQ(janela.tabela().headerData(codlo, Qt::Horizontal).toString(), "Unidade [F2]");
    EXPECT_TRUE(
        janela.tabela().headerData(codlo, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());

    // The demo's health fund has no unit yet; the municipality has its own.
    const int fundo = linhaDaEmpresa(janela, 3);
    ASSERT_GE(fundo, 0);
    EXPECT_EQ(janela.tabela().texto(fundo, "CODLO_TCE"), "");
    EXPECT_EQ(janela.tabela().texto(linhaDaEmpresa(janela, 1), "UNIDADE"),
              QString::fromUtf8("GABINETE DO PREFEITO"));

    // F2 lists the units of the fund's budget only.
    janela.DBGrid1->setCurrentIndex(janela.tabela().index(fundo, 1));
    QStringList oferecidas;
    escolheUnidade("0301", &oferecidas);
    tecla(janela.DBGrid1, Qt::Key_F2);
    // Exactly one pair, belonging to entity 3: the list holds only the current entity's units.
    // Choosing 0301 fills both the code and the unit's name in the grid.
    EXPECT_EQ(oferecidas, QStringList{"3:010301"});
    EXPECT_EQ(janela.tabela().texto(fundo, "CODLO_TCE"), "010301");
    EXPECT_EQ(janela.tabela().texto(fundo, "UNIDADE"),
              QString::fromUtf8("FUNDO MUNICIPAL DE SAÚDE"));
    // Nothing reaches the database before "&OK".
    EXPECT_EQ(valor("SELECT COALESCE(CODLO_TCE, '-') FROM TABEMPRESA WHERE EMPRESA = 3"), "-");
    janela.btnOK->click();
    // The save shows exactly one box, titled "OK", writes the code, and leaves nothing pending in
    // the grid.
    EXPECT_EQ(textos(), QStringList{QString::fromUtf8("OK: Alteração Salva Com Sucesso!")});
    EXPECT_EQ(valor("SELECT CODLO_TCE FROM TABEMPRESA WHERE EMPRESA = 3"), "010301");
    EXPECT_FALSE(janela.tabela().temPendencias());

    // A code typed into the cell: saved as typed; the unit's name follows only on reopening.
    caixas.mensagens.clear();
    const int camara = linhaDaEmpresa(janela, 2);
    // setData writes the cell as typing would and returns true when the value is accepted. UNIDADE
    // keeps the name it had when the grid was loaded.
    EXPECT_TRUE(janela.tabela().setData(janela.tabela().index(camara, codlo), "010201"));
    EXPECT_EQ(janela.tabela().texto(camara, "UNIDADE"), QString::fromUtf8("CÂMARA MUNICIPAL"));
    janela.btnOK->click();
    // Only CODLO_TCE is written: NOME, in the same row, still holds the full name.
    EXPECT_EQ(valor("SELECT CODLO_TCE FROM TABEMPRESA WHERE EMPRESA = 2"), "010201");
    EXPECT_EQ(valor("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = 2"),
              QString::fromUtf8("CÂMARA MUNICIPAL DE SÃO JOÃO DAS PALMEIRAS"));
    // Entity 2 goes back to '020101', the value the refused-save test expects to find. abre
    // reloads the grid from the database, so UNIDADE is looked up again for that code.
    session.execute("UPDATE TABEMPRESA SET CODLO_TCE = '020101' WHERE EMPRESA = 2");
    janela.tabela().abre();
    EXPECT_EQ(janela.tabela().texto(linhaDaEmpresa(janela, 2), "UNIDADE"),
              QString::fromUtf8("CÂMARA MUNICIPAL"));
    // The fund is left without a unit, as TheNextRunReportsUnderWhatTheWindowsChose needs before
    // its first run.
    session.execute("UPDATE TABEMPRESA SET CODLO_TCE = NULL WHERE EMPRESA = 3");
}

TEST_F(ReceitaParametrosTest, AnEntityWithoutBudgetGetsAnEmptyListAndVoltarDiscardsAChoice) {
    // Entity 9 has only a key, a name and a type, so F2 finds no units for it. It is deleted at
    // the end of the test.
    session.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (9, 'CONSORCIO', '9')");
    {
        // The window lives only inside this block, so the database checks after it see only what
        // was saved.
        TFEntidadeCODLO janela(session);
        janela.show();
        const int consorcio = linhaDaEmpresa(janela, 9);
        ASSERT_GE(consorcio, 0);
        janela.DBGrid1->setCurrentIndex(janela.tabela().index(consorcio, 0));
        // Seeded with "?" so that an empty list proves the handler ran and cleared it. If the
        // modal never opened, the check below fails.
        QStringList oferecidas{"?"};
        test::quandoModal("kumba::TFrmLocOrgaoUnidade", [&oferecidas](QWidget* w) {
            auto* lista = static_cast<TFrmLocOrgaoUnidade*>(w);
            oferecidas.clear();
            for (int i = 0; i < lista->lista().rowCount(); ++i)
                oferecidas << lista->lista().texto(i, "CODUNDORCAMENTARIA");
            EXPECT_EQ(lista->windowTitle(), "Unidade");
            // Escape closes the list without a choice: the cell stays empty and nothing is
            // pending.
            tecla(lista, Qt::Key_Escape);
        });
        tecla(janela.DBGrid1, Qt::Key_F2);
        EXPECT_TRUE(oferecidas.isEmpty()) << oferecidas.join(',').toStdString();
        EXPECT_EQ(janela.tabela().texto(consorcio, "CODLO_TCE"), "");
        EXPECT_FALSE(janela.tabela().temPendencias());

        // The municipality's units; the choice is lost with "&Voltar".
        const int municipio = linhaDaEmpresa(janela, 1);
        janela.DBGrid1->setCurrentIndex(janela.tabela().index(municipio, 3));
        QStringList doMunicipio;
        escolheUnidade("0202", &doMunicipio);
        tecla(janela.DBGrid1, Qt::Key_F2);
        // Entity 1 is offered several units, every one prefixed "1:". Choosing 0202 puts "010202"
        // in its cell.
        EXPECT_TRUE(doMunicipio.contains("1:010201")) << doMunicipio.join(',').toStdString();
        EXPECT_TRUE(doMunicipio.contains("1:010202"));
        for (const QString& par : doMunicipio)
            EXPECT_TRUE(par.startsWith("1:")) << par.toStdString();
        EXPECT_EQ(janela.tabela().texto(municipio, "CODLO_TCE"), "010202");
        // "&Voltar" closes the window without saving. Entity 1 still holds '010201' afterwards,
        // and no box appears at any step.
        janela.btncancelar->click();
        EXPECT_FALSE(janela.isVisible());
    }
    EXPECT_EQ(valor("SELECT CODLO_TCE FROM TABEMPRESA WHERE EMPRESA = 1"), "010201");
    EXPECT_TRUE(caixas.mensagens.empty());
    session.execute("DELETE FROM TABEMPRESA WHERE EMPRESA = 9");
}

TEST_F(ReceitaParametrosTest, ARefusedEntitySaveIsExplainedAndRolledBackWhole) {
    // Entity 8 exists when the window loads, so the grid has a row for it. It is deleted behind
    // the window's back before the save.
    session.execute("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (8, 'AUTARQUIA', '6')");
    TFEntidadeCODLO janela(session);
    janela.show();
    const int codlo = janela.tabela().campo("CODLO_TCE");
    const int camara = linhaDaEmpresa(janela, 2);
    const int autarquia = linhaDaEmpresa(janela, 8);
    EXPECT_TRUE(janela.tabela().setData(janela.tabela().index(camara, codlo), "010301"));
    EXPECT_TRUE(janela.tabela().setData(janela.tabela().index(autarquia, codlo), "010202"));
    // Meanwhile another user removes one of the two entities.
    session.execute("DELETE FROM TABEMPRESA WHERE EMPRESA = 8");
    // Both edited rows are saved together. The one whose entity is gone makes the save fail, and
    // the council's change is not kept either.
    janela.btnOK->click();
    ASSERT_EQ(caixas.mensagens.size(), 1u) << textos().join('|').toStdString();
    EXPECT_EQ(caixas.mensagens[0].title, "Erro");
    // The single box is titled "Erro", and its text begins with "Ocorreram Problemas..." and a
    // carriage return.
    EXPECT_TRUE(caixas.mensagens[0].text.startsWith("Ocorreram Problemas...\r"));
    // No success message, the other change rolled back with it, both still pending.
    EXPECT_EQ(valor("SELECT CODLO_TCE FROM TABEMPRESA WHERE EMPRESA = 2"), "020101");
    EXPECT_TRUE(janela.tabela().temPendencias());
    EXPECT_EQ(janela.tabela().texto(camara, "CODLO_TCE"), "010301");

    // Another user chose the council's unit meanwhile: that choice is not overwritten.
    TFEntidadeCODLO outra(session);
    outra.show();
    const int camaraDeNovo = linhaDaEmpresa(outra, 2);
    EXPECT_TRUE(outra.tabela().setData(outra.tabela().index(camaraDeNovo, codlo), "010202"));
    session.execute("UPDATE TABEMPRESA SET CODLO_TCE = '010203' WHERE EMPRESA = 2");
    caixas.mensagens.clear();
    outra.btnOK->click();
    // The save is refused with one box saying the row was changed by another user, and the
    // database keeps '010203'.
    ASSERT_EQ(caixas.mensagens.size(), 1u) << textos().join('|').toStdString();
    EXPECT_TRUE(caixas.mensagens[0].text.contains("alterado por outro"))
        << caixas.mensagens[0].text.toStdString();
    EXPECT_EQ(valor("SELECT CODLO_TCE FROM TABEMPRESA WHERE EMPRESA = 2"), "010203");
    // Restores the council's '020101' for the other tests.
    session.execute("UPDATE TABEMPRESA SET CODLO_TCE = '020101' WHERE EMPRESA = 2");
}

TEST_F(ReceitaParametrosTest, NeitherWindowGainsRows) {
    TFEntidadeCODLO entidades(session);
    entidades.show();
    TFrmReceitaDed deducoes(session);
    deducoes.show();
    // The deductions window is put in edit mode so the check covers its editable grid. The entity
    // grid takes edits without any Alterar.
    deducoes.BtnAlterar->click();
    // Each pair is a grid and its table model; the same keys and checks run on both.
    for (auto [grade, tabela] : {std::pair{entidades.DBGrid1, &entidades.tabela()},
                                 std::pair{deducoes.DBGrid1, &deducoes.tabela()}}) {
        const int linhas = tabela->rowCount();
        ASSERT_GT(linhas, 0);
        // On the last row, Insert and then Down are sent. Neither adds a row, nothing becomes
        // pending, and insereLinha called directly returns -1.
        grade->setCurrentIndex(tabela->index(linhas - 1, 0));
        tecla(grade, Qt::Key_Insert);
        tecla(grade, Qt::Key_Down);
        EXPECT_EQ(tabela->insereLinha(), -1);
        EXPECT_EQ(tabela->rowCount(), linhas);
        EXPECT_FALSE(tabela->temPendencias());
    }
    EXPECT_TRUE(caixas.mensagens.empty());
}

// --- Revenue deductions -----------------------------------------------------------------

int linhaDaFicha(TFrmReceitaDed& janela, int ficha) {
    // Grid row of the deduction with this FICHA; the tests assert it is not negative before using
    // it.
    return janela.tabela().localiza({{"FICHA", FieldValue::integer(ficha)}});
}

TEST_F(ReceitaParametrosTest, ADeductionGetsItsCourtCodeThroughF2AndConfirmar) {
    // A deduction of another kind than the FUNDEB formation is not listed.
    session.execute(
        "INSERT INTO RECTAB (CODRE, NOMRE, TIPO, NIVEL, VALIDO) VALUES "
        "('9520.01.00.00.00.00.00.00', 'OUTRA DEDUCAO', 'A', 5, 'S')");
    // RECDIS and RECORC_DEDUCOES tie ficha 59 to the new 9520 account for entity 1. All three rows
    // are deleted at the end of the test.
    session.execute(
        "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA) VALUES (59, "
        "'9520.01.00.00.00.00.00.00', 1, 'N')");
    session.execute(
        "INSERT INTO RECORC_DEDUCOES (CODRE_REF, FICHA, CODRE) VALUES "
        "('9520.01.00.00.00.00.00.00', 59, '9520.01.00.00.00.00.00.00')");
    // Every column of the ITR row except COD_TCE, joined with '/'. The value is captured before
    // the save and compared after it to show nothing else was written.
    const QByteArray linhaDoItr =
        "SELECT CODRE_REF || '/' || FICHA || '/' || CODRE || '/' || VALOR FROM RECORC_DEDUCOES "
        "WHERE FICHA = 54";
    const QString itrAntes = valor(linhaDoItr);
    // The whole account table as one string, compared after the save to show RECTAB is never
    // written.
    const QString contaAntes = valor("SELECT LIST(CODRE || NOMRE || TIPO || NIVEL) FROM RECTAB");
    TFrmReceitaDed janela(session);
    janela.show();
    EXPECT_EQ(janela.windowTitle(), "TCE-TO (Vrs. " + VERSAO_EXE() + ")");
    EXPECT_EQ(janela.PnTitulo->text(),
              QString::fromUtf8("   Relacionamento das Receitas de Dedução"));
    QStringList fichas;
    for (int i = 0; i < janela.tabela().rowCount(); ++i)
        fichas << janela.tabela().texto(i, "FICHA");
    // Only the four demo deductions are listed; ficha 59 is not.
    EXPECT_EQ(fichas, (QStringList{"51", "52", "53", "54"}));
    // Inclusion, deletion, lookup and printing are not offered: the panel of each of these buttons
    // is hidden.
    for (QPushButton* b :
         {janela.BtnIncluir, janela.BtnExcluir, janela.BtnLocalizar, janela.BtnImprimir})
        EXPECT_TRUE(janela.painel(b)->isHidden()) << b->objectName().toStdString();

    // The ITR deduction has no court code yet.
    const int itr = linhaDaFicha(janela, 54);
    ASSERT_GE(itr, 0);
    EXPECT_EQ(janela.tabela().texto(itr, "COD_TCE"), "");
    // codigoInvalido decides the red mark, and an empty code counts as invalid.
    EXPECT_TRUE(janela.codigoInvalido(itr));
    // In the court's form, with dots, the FPM code is one of the list's; the IPVA code, in
    // the suite's longer mask, is not.
    EXPECT_EQ(janela.tabela().texto(linhaDaFicha(janela, 51), "COD_TCE"), "9172.01.02.00.00.00.00");
    EXPECT_FALSE(janela.codigoInvalido(linhaDaFicha(janela, 51)));
    EXPECT_TRUE(janela.codigoInvalido(linhaDaFicha(janela, 53)));
    // A row is selected so that F2 would have a target, yet in browse mode no modal opens.
    janela.DBGrid1->selectRow(itr);
    // F2 in browse mode does nothing.
    tecla(janela.DBGrid1, Qt::Key_F2);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // After Alterar, the COD_TCE header carries "(F2)" and the key opens the court's list.
    janela.BtnAlterar->click();
    const int coluna = janela.tabela().campo("COD_TCE");
    EXPECT_EQ(janela.tabela().headerData(coluna, Qt::Horizontal).toString(),
              QString::fromUtf8("Código TCE (F2)"));
    QString rodape;
    QStringList codigos;
    std::vector<RunMessage> aoCancelar;
    // The handler reads the footer and each row's code (column 0) with its kind letter (column 2).
    // It first tries Cancelar on row 0, a synthetic account, then confirms an analytic one by
    // double-click.
    test::quandoModal("kumba::TFrmListaReceitaDeducao", [&](QWidget* w) {
        auto* lista = static_cast<TFrmListaReceitaDeducao*>(w);
        rodape = lista->lblDeducao->text();
        for (int i = 0; i < lista->lista()->rowCount(); ++i)
            codigos << lista->lista()->item(i, 0)->text() + lista->lista()->item(i, 2)->text();
        // A synthetic account cannot be chosen: Cancelar keeps the list open.
        lista->DBGrid1->selectRow(0);
        lista->BtnCancel->click();
        // The boxes are copied right after Cancelar, so the one it raised can be checked after the
        // list closes.
        aoCancelar = caixas.mensagens;
        EXPECT_TRUE(lista->isVisible());
        // "9172010500000000A" is the fifth entry of the list checked below; its A marks an
        // analytic account.
        const int linha = codigos.indexOf("9172010500000000A");
        lista->DBGrid1->selectRow(linha);
        emit lista->DBGrid1->doubleClicked(lista->lista()->index(linha, 0));
    });
    tecla(janela.DBGrid1, Qt::Key_F2);
    EXPECT_EQ(rodape, QString::fromUtf8("9510.04.00.00.00.00.00.00 - DEDUÇÃO FUNDEB - ITR"));
    // Codes come without dots, each followed by S or A. Row 0 carries S and is the one refused as
    // synthetic.
    EXPECT_EQ(codigos, (QStringList{"9170000000000000S", "9172000000000000S", "9172010000000000S",
                                    "9172010200000000A", "9172010500000000A", "9172020000000000S",
                                    "9172020100000000A", "9172020200000000A"}));
    ASSERT_EQ(aoCancelar.size(), 1u);
    EXPECT_EQ(aoCancelar[0].text, QString::fromUtf8("Conta Sintética não pode ser Relacionada!"));
    // The cell takes the code without the kind letter and the mark clears at once. The table is
    // written only on Confirmar.
    EXPECT_EQ(janela.tabela().texto(itr, "COD_TCE"), "9172010500000000");
    EXPECT_FALSE(janela.codigoInvalido(itr));
    EXPECT_EQ(valor("SELECT COALESCE(COD_TCE, '-') FROM RECORC_DEDUCOES WHERE FICHA = 54"), "-");

    // Confirmar succeeds without any box, leaves edit mode and drops "(F2)" from the header.
    caixas.mensagens.clear();
    janela.BtnOk->click();
    EXPECT_TRUE(caixas.mensagens.empty()) << textos().join('|').toStdString();
    EXPECT_FALSE(janela.emEdicao());
    EXPECT_EQ(janela.tabela().headerData(coluna, Qt::Horizontal).toString(),
              QString::fromUtf8("Código TCE"));
    // Only the court code is written.
    EXPECT_EQ(valor("SELECT COD_TCE FROM RECORC_DEDUCOES WHERE FICHA = 54"), "9172010500000000");
    EXPECT_EQ(valor(linhaDoItr), itrAntes);
    EXPECT_TRUE(itrAntes.startsWith("9510.04.00.00.00.00.00.00/54/9510.04.00.00.00.00.00.00/"))
        << itrAntes.toStdString();
    EXPECT_EQ(valor("SELECT LIST(CODRE || NOMRE || TIPO || NIVEL) FROM RECTAB"), contaAntes);

    // Typed into the cell, then Cancelar: nothing changes.
    janela.BtnAlterar->click();
    // "9999" is accepted into the cell. Cancelar then restores the saved code in the grid without
    // touching the table.
    EXPECT_TRUE(janela.tabela().setData(janela.tabela().index(itr, coluna), "9999"));
    janela.BtnCancel->click();
    EXPECT_FALSE(janela.emEdicao());
    EXPECT_EQ(janela.tabela().texto(itr, "COD_TCE"), "9172010500000000");
    EXPECT_EQ(valor("SELECT COD_TCE FROM RECORC_DEDUCOES WHERE FICHA = 54"), "9172010500000000");
    // Cleanup: ficha 54 goes back to having no code, and the ficha 59 rows are removed in the
    // reverse order of their inserts.
    session.execute("UPDATE RECORC_DEDUCOES SET COD_TCE = NULL WHERE FICHA = 54");
    session.execute("DELETE FROM RECORC_DEDUCOES WHERE FICHA = 59");
    session.execute("DELETE FROM RECDIS WHERE FICHA = 59");
    session.execute("DELETE FROM RECTAB WHERE CODRE = '9520.01.00.00.00.00.00.00'");
}

TEST_F(ReceitaParametrosTest, TheCourtCodeMarkFollowsTheCourtsAnalyticDeductionAccounts) {
    TFrmReceitaDed janela(session);
    janela.show();
    janela.BtnAlterar->click();
    const int linha = linhaDaFicha(janela, 54);
    const int coluna = janela.tabela().campo("COD_TCE");
    // Each case puts a code in the ITR cell and gives the expected mark. The same digits with and
    // without dots are both accepted, while two more digits or a non-deduction account are not.
    const struct {
        const char* codigo;
        bool invalido;
    } casos[] = {
        {"", true},
        {"9172.01.05.00.00.00.00", false},  // the digits of an analytic account
        {"9172010500000000", false},
        {"9172.01.05.00.00.00.00.00", true},  // the suite's mask has two digits more
        {"9172.01.00.00.00.00.00.00", true},  // synthetic
        {"1721010200000000", true},           // analytic, but not a deduction
        {"9172.01.99", true},
    };
    for (const auto& c : casos) {
        // SCOPED_TRACE prints the case's code with any failure inside the loop.
        SCOPED_TRACE(c.codigo);
        EXPECT_TRUE(janela.tabela().setData(janela.tabela().index(linha, coluna), c.codigo));
        EXPECT_EQ(janela.codigoInvalido(linha), c.invalido);
    }
    // Cancelar drops the last case's code.
    janela.BtnCancel->click();

    // Without the court's file only an empty code is marked, and the list cannot open.
    const QString arquivo = arquivoReceitasTce();
    ASSERT_TRUE(QFile::rename(arquivo, arquivo + ".fora"));
    {
        TFrmReceitaDed semArquivo(session);
        semArquivo.show();
        semArquivo.BtnAlterar->click();
        const int l = linhaDaFicha(semArquivo, 54);
        EXPECT_TRUE(semArquivo.codigoInvalido(l));
        EXPECT_TRUE(semArquivo.tabela().setData(semArquivo.tabela().index(l, coluna), "123"));
        EXPECT_FALSE(semArquivo.codigoInvalido(l));
        semArquivo.DBGrid1->setCurrentIndex(semArquivo.tabela().index(l, coluna));
        // Starts at -1, so a 0 afterwards shows the list did open, with no rows.
        int linhasDaLista = -1;
        test::quandoModal("kumba::TFrmListaReceitaDeducao", [&linhasDaLista](QWidget* w) {
            auto* lista = static_cast<TFrmListaReceitaDeducao*>(w);
            linhasDaLista = lista->lista()->rowCount();
            lista->BtnCancel->click();
        });
        tecla(semArquivo.DBGrid1, Qt::Key_F2);
        EXPECT_EQ(linhasDaLista, 0);
        // The missing file is reported once, as an error box, and the code typed before stays in
        // the cell.
        ASSERT_EQ(caixas.mensagens.size(), 1u);
        EXPECT_EQ(caixas.mensagens[0].title, "Erro");
        EXPECT_EQ(caixas.mensagens[0].icon, MessageIcon::Error);
        EXPECT_EQ(semArquivo.tabela().texto(l, "COD_TCE"), "123");
        semArquivo.BtnCancel->click();
    }
    ASSERT_TRUE(QFile::rename(arquivo + ".fora", arquivo));
}

TEST_F(ReceitaParametrosTest, ARefusedDeductionSaveRollsBackEveryRowAndStaysInEditMode) {
    TFrmReceitaDed janela(session);
    janela.show();
    const int coluna = janela.tabela().campo("COD_TCE");
    // The FPM and IPVA rows are edited, and the IPVA deduction is deleted before the save.
    const int fpm = linhaDaFicha(janela, 51);
    const int ipva = linhaDaFicha(janela, 53);
    janela.BtnAlterar->click();
    EXPECT_TRUE(janela.tabela().setData(janela.tabela().index(fpm, coluna), "9172010500000000"));
    EXPECT_TRUE(janela.tabela().setData(janela.tabela().index(ipva, coluna), "9172020100000000"));
    // Meanwhile another user removes one of the two deductions.
    session.execute("DELETE FROM RECORC_DEDUCOES WHERE FICHA = 53");
    janela.BtnOk->click();
    // Two boxes: the database problem first, then the "Erro ao Gravar" error.
    ASSERT_EQ(caixas.mensagens.size(), 2u) << textos().join('|').toStdString();
    EXPECT_TRUE(caixas.mensagens[0].text.startsWith("Ocorreram Problemas...\r"));
    EXPECT_EQ(caixas.mensagens[1].title, "Erro");
    EXPECT_EQ(caixas.mensagens[1].text, "Erro ao Gravar");
    EXPECT_EQ(caixas.mensagens[1].icon, MessageIcon::Error);
    // The window stays in edit mode with both edits pending, and the FPM row keeps its dotted code
    // in the database.
    EXPECT_TRUE(janela.emEdicao());
    EXPECT_TRUE(janela.tabela().temPendencias());
    EXPECT_EQ(valor("SELECT COD_TCE FROM RECORC_DEDUCOES WHERE FICHA = 51"),
              "9172.01.02.00.00.00.00");
    // Ficha 53 is put back with a code in the suite's longer mask, the state the other tests
    // expect for it. Cancelar then drops the pending edits, and the grid shows FPM's saved code
    // again.
    session.execute(
        "INSERT INTO RECORC_DEDUCOES (CODRE_REF, FICHA, CODRE, COD_TCE, VALOR) VALUES "
        "('9510.03.00.00.00.00.00.00', 53, '9510.03.00.00.00.00.00.00', "
        "'9172.02.02.00.00.00.00.00', -1500000)");
    janela.BtnCancel->click();
    EXPECT_FALSE(janela.tabela().temPendencias());
    EXPECT_EQ(janela.tabela().texto(fpm, "COD_TCE"), "9172.01.02.00.00.00.00");
}

// The colour a grid paints at the right end of a cell (clear of its text).
QColor corDaCelula(QTableView* grade, const QModelIndex& index) {
    // The viewport is grabbed as painted, and visualRect is in viewport coordinates, so the rect
    // locates the cell in the image. The pixel is read 3 px inside its right edge, at mid-height.
    const QImage imagem = grade->viewport()->grab().toImage();
    const QRect r = grade->visualRect(index);
    return imagem.pixelColor(r.right() - 3, r.center().y());
}

TEST_F(ReceitaParametrosTest, TheGridsMarkWhatIsStillMissingInRed) {
    TFEntidadeCODLO entidades(session);
    entidades.resize(900, 420);
    entidades.show();
    TabelaEditavel& e = entidades.tabela();
    const int codlo = e.campo("CODLO_TCE");
    const int fundo = linhaDaEmpresa(entidades, 3);
    // The current cell is put on entity 2, away from the fund's row, so the fund's cells show
    // their ordinary colours.
    entidades.DBGrid1->setCurrentIndex(e.index(linhaDaEmpresa(entidades, 2), 0));
    // The fund, without a unit, has its CODLO_TCE cell pink (255,128,128), while its other cells
    // keep the row's stripe.
    EXPECT_EQ(corDaCelula(entidades.DBGrid1, e.index(fundo, codlo)), QColor(255, 128, 128));
    // Stripes alternate by row. Row 0 gives (0+1)%2 = 1 and the darker (218,218,197), and row 1
    // gives 0 and (249,249,247), as the next two checks show for rows that have a unit.
    EXPECT_EQ(corDaCelula(entidades.DBGrid1, e.index(fundo, 1)),
              (fundo + 1) % 2 ? QColor(218, 218, 197) : QColor(249, 249, 247));
    EXPECT_EQ(corDaCelula(entidades.DBGrid1, e.index(0, codlo)), QColor(218, 218, 197));
    EXPECT_EQ(corDaCelula(entidades.DBGrid1, e.index(1, codlo)), QColor(249, 249, 247));
    // The current cell: orange, or pure red on an entity without its unit.
    EXPECT_EQ(corDaCelula(entidades.DBGrid1, e.index(linhaDaEmpresa(entidades, 2), 0)),
              QColor(255, 182, 108));
    // With the current cell on the fund's row, its cell is pure red instead of the orange shown
    // for entity 2.
    entidades.DBGrid1->setCurrentIndex(e.index(fundo, 0));
    EXPECT_EQ(corDaCelula(entidades.DBGrid1, e.index(fundo, 0)), QColor(Qt::red));

    TFrmReceitaDed deducoes(session);
    deducoes.show();
    TabelaEditavel& d = deducoes.tabela();
    const int codTce = d.campo("COD_TCE");
    // With ficha 52 selected, its code cell is (247,222,156). Ficha 51, whose code is valid, is
    // plain, and 53 and 54 are pink.
    deducoes.DBGrid1->selectRow(linhaDaFicha(deducoes, 52));
    for (const auto& [ficha, cor] :
         {std::pair{51, QColor(239, 239, 230)}, std::pair{53, QColor(255, 128, 128)},
          std::pair{54, QColor(255, 128, 128)}}) {
        SCOPED_TRACE(ficha);
        EXPECT_EQ(corDaCelula(deducoes.DBGrid1, d.index(linhaDaFicha(deducoes, ficha), codTce)),
                  cor);
    }
    EXPECT_EQ(corDaCelula(deducoes.DBGrid1, d.index(linhaDaFicha(deducoes, 52), codTce)),
              QColor(247, 222, 156));
    // A selected row with an invalid code has its code cell pure red.
    deducoes.DBGrid1->selectRow(linhaDaFicha(deducoes, 54));
    EXPECT_EQ(corDaCelula(deducoes.DBGrid1, d.index(linhaDaFicha(deducoes, 54), codTce)),
              QColor(Qt::red));
}

// --- The main window and the next run ---------------------------------------------------

TEST_F(ReceitaParametrosTest, TheMainWindowOpensBothWindows) {
    // The fixture's session is closed while the program holds its own connection, and reopened at
    // the end.
    session.close();
    Programa programa;
    programa.DM.open();
    TFrmPrincipalKUMBA principal(programa);
    principal.show();
    ASSERT_TRUE(principal.conecta());
    // Each tool button is found by its caption, must be enabled once conecta succeeds, and must
    // open a modal of the named class.
    for (const auto& [botao, classe] : {std::pair{"Org/Unid. Receitas", "kumba::TFEntidadeCODLO"},
                                        std::pair{"Receitas Deduç.", "kumba::TFrmReceitaDed"}}) {
        SCOPED_TRACE(botao);
        QToolButton* b = principal.botao(QString::fromUtf8(botao));
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled());
        bool aberta = false;
        // The handler notes that the window opened and rejects it, which ends the modal so that
        // click returns.
        test::quandoModal(classe, [&aberta](QWidget* w) {
            aberta = true;
            static_cast<QDialog*>(w)->reject();
        });
        b->click();
        EXPECT_TRUE(aberta);
    }
    session.open();
}

// The records of a SICAP file whose text contains `marca`.
QStringList registrosCom(const QByteArray& xml, const QString& marca) {
    // The text is decoded from Windows-1252 before matching. The lazy pattern, with dot matching
    // line breaks, makes each match one <Receita> element, never two.
    QStringList achados;
    static const QRegularExpression registro("<Receita>.*?</Receita>",
                                             QRegularExpression::DotMatchesEverythingOption);
    for (const auto& m : registro.globalMatch(fromWindows1252(xml)))
        if (m.captured().contains(marca)) achados << m.captured();
    return achados;
}

TEST_F(ReceitaParametrosTest, TheNextRunReportsUnderWhatTheWindowsChose) {
    // The health fund cannot be generated before it has a unit.
    const Rodada antes = gera("01", "3", "Receita.xml");
    EXPECT_TRUE(antes.saida.contains(QString::fromUtf8(
        "Parâmetros para Orgão/Unidade das Receitas Incorreto, Preencha em Parâmetros!")))
        << antes.saida.toStdString();
    EXPECT_TRUE(antes.arquivo.isEmpty());
    {
        TFEntidadeCODLO janela(session);
        janela.show();
        // Unit 0301 is chosen with F2 and saved with "&OK", and the block destroys the window
        // before the next run.
        janela.DBGrid1->setCurrentIndex(janela.tabela().index(linhaDaEmpresa(janela, 3), 2));
        escolheUnidade("0301");
        tecla(janela.DBGrid1, Qt::Key_F2);
        janela.btnOK->click();
    }
    const Rodada depois = gera("01", "3", "Receita.xml");
    // Any exit code from 0 to 2 is accepted, but the file must exist.
    EXPECT_GE(depois.status, 0);
    EXPECT_LE(depois.status, 2) << depois.saida.toStdString();
    ASSERT_FALSE(depois.arquivo.isEmpty()) << depois.saida.toStdString();
    // Every record whose idOrgao is "03" must carry unit "0301".
    const QStringList doFundo = registrosCom(depois.arquivo, "<idOrgao>03</idOrgao>");
    ASSERT_FALSE(doFundo.isEmpty());
    for (const QString& r : doFundo)
        EXPECT_TRUE(r.contains("<idUnidadeOrcamentaria>0301</idUnidadeOrcamentaria>"))
            << r.toStdString();

    // The ITR deduction, without a court code, is in no record of the municipality's
    // realised revenue; coded, it is under its code.
    const QString itr = "9172010500000000";
    // Reference "06" for entity 1: while ficha 54 has no code, no record contains the ITR code.
    const Rodada semCodigo = gera("06", "1", "Receita.xml");
    ASSERT_FALSE(semCodigo.arquivo.isEmpty()) << semCodigo.saida.toStdString();
    EXPECT_TRUE(registrosCom(semCodigo.arquivo, itr).isEmpty());
    {
        TFrmReceitaDed janela(session);
        janela.show();
        janela.DBGrid1->selectRow(linhaDaFicha(janela, 54));
        janela.BtnAlterar->click();
        // findItems matches the code's exact text, so exactly one row is expected. The list's "Ok"
        // button confirms it.
        test::quandoModal("kumba::TFrmListaReceitaDeducao", [&itr](QWidget* w) {
            auto* lista = static_cast<TFrmListaReceitaDeducao*>(w);
            const auto achados = lista->lista()->findItems(itr);
            ASSERT_EQ(achados.size(), 1);
            lista->DBGrid1->selectRow(achados[0]->row());
            lista->BtnOk->click();
        });
        tecla(janela.DBGrid1, Qt::Key_F2);
        janela.BtnOk->click();
        EXPECT_FALSE(janela.emEdicao());
    }
    const Rodada comCodigo = gera("06", "1", "Receita.xml");
    const QStringList registros = registrosCom(comCodigo.arquivo, itr);
    ASSERT_EQ(registros.size(), 1) << comCodigo.saida.toStdString();
    // The year's deductions posted on the ITR sheet, month by month.
    static const QRegularExpression mes("<realizada\\w+>(-?[0-9]+)\\.([0-9]{2})</");
    qint64 centavos = 0;
    int meses = 0;
    for (const auto& m : mes.globalMatch(registros[0])) {
        const qint64 reais = m.captured(1).toLongLong();
        centavos +=
            reais * 100 + (m.captured(1).startsWith('-') ? -1 : 1) * m.captured(2).toLongLong();
        ++meses;
    }
    // Twelve monthly values, not all zero, whose sum equals the ITR sheet's entries in RECEIT,
    // negated and taken in cents.
    EXPECT_EQ(meses, 12);
    EXPECT_NE(centavos, 0);
    EXPECT_EQ(
        QString::number(centavos),
        valor("SELECT CAST(-SUM(VAREC) * 100 AS BIGINT) FROM RECEIT WHERE FICHADEDUZ = 54 AND "
              "VAREC <> 0"));
    // The single box of this test is the entity window's success message; the deduction save
    // raises none.
    EXPECT_TRUE(caixas.mensagens.size() == 1 &&
                caixas.mensagens[0].text == QString::fromUtf8("Alteração Salva Com Sucesso!"))
        << textos().join('|').toStdString();
    // Cleanup leaves ficha 54 without a code and the fund without a unit, as they were at the
    // start.
    session.execute("UPDATE RECORC_DEDUCOES SET COD_TCE = NULL WHERE FICHA = 54");
    session.execute("UPDATE TABEMPRESA SET CODLO_TCE = NULL WHERE EMPRESA = 3");
}

}  // namespace

// The list of the court's deduction accounts shows every code whole, whatever the font:
// a synthetic account, bold when highlighted, too.
TEST_F(ReceitaParametrosTest, TheDeductionListShowsEveryCodeWholeAlsoInBold) {
    // The application font is saved and restored after the loop. Each size builds a fresh list, so
    // its columns are sized for that font.
    const QFont antes = QApplication::font();
    for (const int pixels : {12, 16, 22}) {
        SCOPED_TRACE(pixels);
        QFont fonte = antes;
        fonte.setPixelSize(pixels);
        QApplication::setFont(fonte);
        TFrmListaReceitaDeducao lista;
        lista.show();
        ASSERT_GT(lista.lista()->rowCount(), 0);
        // Every code is measured in bold, since a highlighted synthetic row is drawn in bold. The
        // column must hold that width plus 6 px.
        QFont negrito = lista.DBGrid1->font();
        negrito.setBold(true);
        const QFontMetrics medida(negrito);
        int sinteticas = 0;
        for (int r = 0; r < lista.lista()->rowCount(); ++r) {
            const QString codigo = lista.lista()->item(r, 0)->text();
            if (lista.lista()->item(r, 2)->text() == "S") ++sinteticas;
            // The text, with the cell's margins on both sides.
            EXPECT_GE(lista.DBGrid1->columnWidth(0), medida.horizontalAdvance(codigo) + 6)
                << codigo.toStdString();
        }
        // At least one synthetic row must be listed, so the bold case is real.
        EXPECT_GT(sinteticas, 0);
    }
    QApplication::setFont(antes);
}
