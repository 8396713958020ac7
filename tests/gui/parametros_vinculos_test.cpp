// The link windows on a demo installation, driven as a user would: subgroup registration
// and its group list, the subgroup list with "&Novo", link registration with its
// subgroup and account lookups, and the classification of the suite's links with the
// picker behind F2. Each save is checked in the database; a save the database refuses
// shows the translated message, rolls everything back and stays in edit mode.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/DatabaseSession.h"
#include "app/ImportaVinculos.h"
#include "app/TabelaEditavel.h"
#include "desktop/parameters/Localizadores.h"
#include "desktop/parameters/Vinculos.h"
#include "sicap/Funcoes.h"
#include "sicap/Windows1252.h"
#include "tests/gui/GuiTestSupport.h"

using namespace kumba;

namespace {

// Sends a key press only. text carries the character for typing keys and is empty for control
// keys.
void tecla(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
}

// Types into an input as a user does: the old text selected and erased, then each key.
void digita(QLineEdit* edit, const QString& text) {
    // selectAll followed by Backspace empties the field whatever it held. Each character then goes
    // as Key_unknown with its text, which the line edit inserts.
    edit->selectAll();
    tecla(edit, Qt::Key_Backspace);
    for (const QChar c : text) tecla(edit, Qt::Key_unknown, QString(c));
}

class VinculosTest : public ::testing::Test {
  protected:
    // Runs once for the suite: the court's links are imported through a session of its own before
    // any test.
    static void SetUpTestSuite() {
        test::instalacaoDemo();
        DatabaseSession session;
        session.open();
        importaVinculosTCE(session);
    }
    // Each test calls instalacaoDemo and opens the fixture's session.
    void SetUp() override {
        test::instalacaoDemo();
        session.open();
    }
    // The session is refreshed before each query so the check reads what a window's save
    // committed. The text is trimmed.
    QString valor(const QByteArray& sql, const std::vector<FieldValue>& parametros = {}) {
        session.refresh();
        return session.scalar(sql, parametros).toString().trimmed();
    }
    std::vector<QString> titulos() const {
        std::vector<QString> t;
        // Titles and texts of the recorded boxes, printed when an expectation fails.
        for (const RunMessage& m : caixas.mensagens) t.push_back(m.title + ": " + m.text);
        return t;
    }
    // Chooses the row of a lookup's list with these key values and confirms by double-click.
    static void escolhe(TJanelaLocaliza* janela, TabelaEditavel& lista,
                        const std::vector<std::pair<QString, FieldValue>>& chave) {
        // Static, so lambdas that capture no fixture can call it. A failed ASSERT_GE returns from
        // this helper only, not from the test.
        const int linha = lista.localiza(chave);
        ASSERT_GE(linha, 0);
        janela->DBGrid1->selectRow(linha);
        emit janela->DBGrid1->doubleClicked(lista.index(linha, 0));
    }

    test::CaixasDeTeste caixas;
    DatabaseSession session;
};

// Turns a UTF-8 literal into a text key through toWindows1252, for localiza and for SQL
// parameters.
FieldValue texto(const char* utf8) {
    return FieldValue::text(toWindows1252(QString::fromUtf8(utf8)));
}

}  // namespace

TEST_F(VinculosTest, SubgroupRegistrationInsertsChangesAndDeletesLocalSubgroupsOnly) {
    // The window opens in browse mode: Alterar is enabled, while Ok and the group lookup are not.
    TFrmCadSubGrupo janela(session);
    janela.show();
    EXPECT_EQ(janela.windowTitle(), "TCE-TO (Vrs. " + VERSAO_EXE() + ")");
    EXPECT_TRUE(janela.BtnAlterar->isEnabled());
    EXPECT_FALSE(janela.BtnOk->isEnabled());
    EXPECT_FALSE(janela.btnGrupo->isEnabled());

    // A court subgroup can be neither changed nor deleted.
    janela.DBGrid1->selectRow(0);
    janela.BtnAlterar->click();
    janela.BtnExcluir->click();
    ASSERT_EQ(caixas.mensagens.size(), 2u);
    EXPECT_EQ(
        caixas.mensagens[0].text,
        QString::fromUtf8("Desdobro não pode ser alterado, pois foi definido pelo TCE-TO!!!"));
    EXPECT_EQ(caixas.mensagens[1].text,
              QString::fromUtf8("Exclusão não permitida!!!\rSubGrupo definido pelo TCE!!!"));
    EXPECT_FALSE(janela.emEdicao());
    caixas.mensagens.clear();

    // Inserir, the group from the list: a group that refuses subgroups is refused.
    janela.BtnIncluir->click();
    // Inserir enables the group lookup and disables the grid while the new row is edited.
    EXPECT_TRUE(janela.emEdicao());
    EXPECT_TRUE(janela.btnGrupo->isEnabled());
    EXPECT_FALSE(janela.DBGrid1->isEnabled());
    // Group 0010 is refused with one box and edtGrupo stays empty; group 1500 is then accepted.
    test::quandoModal("kumba::TFrmLocGrupo", [this](QWidget* w) {
        auto* lista = static_cast<TFrmLocGrupo*>(w);
        escolhe(lista, lista->lista(), {{"GRUPO", texto("0010")}});
    });
    janela.btnGrupo->click();
    ASSERT_EQ(caixas.mensagens.size(), 1u);
    EXPECT_EQ(caixas.mensagens[0].text,
              QString::fromUtf8("Não é permitido criar Subgrupo para este Grupo!!!"));
    EXPECT_EQ(janela.edtGrupo->text(), "");
    test::quandoModal("kumba::TFrmLocGrupo", [this](QWidget* w) {
        auto* lista = static_cast<TFrmLocGrupo*>(w);
        escolhe(lista, lista->lista(), {{"GRUPO", texto("1500")}});
    });
    janela.btnGrupo->click();
    EXPECT_EQ(janela.edtGrupo->text(), "1500");

    // The required fields, in order, before anything is saved.
    caixas.mensagens.clear();
    // The first Ok, with the subgroup empty, reports only that field. After "02" is typed, the
    // second reports the description: one missing field per attempt, in field order.
    janela.BtnOk->click();
    digita(janela.edtSubGrupo, "02");
    janela.BtnOk->click();
    ASSERT_EQ(caixas.mensagens.size(), 2u);
    EXPECT_EQ(caixas.mensagens[0].text,
              QString::fromUtf8("Campo \"SubGrupo\" não pode ser vazio!!!"));
    EXPECT_EQ(caixas.mensagens[1].text,
              QString::fromUtf8("Campo \"Descrição\" não pode ser vazio!!!"));
    EXPECT_EQ(caixas.mensagens[1].title, QString::fromUtf8("Atenção"));
    digita(janela.edtDescricao, QString::fromUtf8("CONVÊNIO ESTADUAL"));
    caixas.mensagens.clear();
    // With every field filled, the save shows no box. titulos().front() is evaluated only when the
    // check fails, that is, when there is at least one message.
    janela.BtnOk->click();
    EXPECT_TRUE(caixas.mensagens.empty()) << titulos().front().toStdString();
    EXPECT_FALSE(janela.emEdicao());
    // TCE and DESDOBRA come before the description, so "NS" shows the new subgroup saved with TCE
    // 'N' and DESDOBRA 'S'.
    EXPECT_EQ(valor("SELECT TCE || DESDOBRA || DESCRICAO FROM TCEAL_SUBGRUPO WHERE GRUPO = '1500' "
                    "AND SUBGRUPO = '02'"),
              QString::fromUtf8("NSCONVÊNIO ESTADUAL"));

    // A local subgroup can be changed (the grid's double-click is Alterar) and deleted.
    const int local =
        janela.tabela().localiza({{"GRUPO", texto("1500")}, {"SUBGRUPO", texto("02")}});
    janela.DBGrid1->selectRow(local);
    // A double-click on the grid enters edit mode just as Alterar does.
    emit janela.DBGrid1->doubleClicked(janela.tabela().index(local, 0));
    ASSERT_TRUE(janela.emEdicao());
    digita(janela.edtDescricao, "CONVENIOS DO ESTADO");
    janela.BtnOk->click();
    EXPECT_EQ(
        valor("SELECT DESCRICAO FROM TCEAL_SUBGRUPO WHERE GRUPO = '1500' AND SUBGRUPO = '02'"),
        "CONVENIOS DO ESTADO");
    // respostas answers the confirmation questions in order. The first Excluir gets No and keeps
    // the row; the second gets Yes and deletes it. Both questions are recorded in perguntas.
    caixas.respostas = {false, true};
    janela.BtnExcluir->click();  // No
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TCEAL_SUBGRUPO WHERE GRUPO = '1500' AND SUBGRUPO = '02'"),
              "1");
    janela.BtnExcluir->click();  // Yes
    ASSERT_EQ(caixas.perguntas.size(), 2u);
    EXPECT_EQ(caixas.perguntas[0].title, "Aviso");
    EXPECT_EQ(caixas.perguntas[0].text, "Deseja realmente excluir o Registro?");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TCEAL_SUBGRUPO WHERE GRUPO = '1500' AND SUBGRUPO = '02'"),
              "0");
}

TEST_F(VinculosTest, ARefusedSaveIsTranslatedRolledBackAndStaysInEditMode) {
    // A local subgroup 1140/07 and a link using it are inserted, so deleting that subgroup breaks
    // a foreign key. The snapshot below is compared after each refused operation.
    session.execute(
        "INSERT INTO TCEAL_SUBGRUPO VALUES ('1140', '07', 'LOCAL COM VINCULO', 'N', 'S')");
    session.execute(
        "INSERT INTO TCEAL_VINCULO (GRUPO, SUBGRUPO, DESDOBRO, DESCRICAO, TIPO, TCE) "
        "VALUES ('1140', '07', '001', 'USA O SUBGRUPO', '1 - Federal', 'N')");
    const QString antes = valor("SELECT LIST(GRUPO || SUBGRUPO || DESCRICAO) FROM TCEAL_SUBGRUPO");
    TFrmCadSubGrupo janela(session);
    janela.show();

    // A key already used.
    janela.BtnIncluir->click();
    // The key 1140/00 is already taken, so the insert breaks the primary key.
    digita(janela.edtGrupo, "1140");
    digita(janela.edtSubGrupo, "00");
    digita(janela.edtDescricao, "REPETIDO");
    janela.BtnOk->click();
    // Two boxes: the translated primary-key message, then "Erro ao Gravar o Registro!!!" as an
    // error. What was typed stays in the form.
    ASSERT_EQ(caixas.mensagens.size(), 2u);
    EXPECT_TRUE(caixas.mensagens[0].text.startsWith(
        QString::fromUtf8("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...")));
    EXPECT_EQ(caixas.mensagens[1].text, "Erro ao Gravar o Registro!!!");
    EXPECT_EQ(caixas.mensagens[1].icon, MessageIcon::Error);
    EXPECT_TRUE(janela.emEdicao());
    EXPECT_TRUE(janela.tabela().temPendencias());
    EXPECT_EQ(janela.edtDescricao->text(), "REPETIDO");
    EXPECT_EQ(valor("SELECT LIST(GRUPO || SUBGRUPO || DESCRICAO) FROM TCEAL_SUBGRUPO"), antes);
    // Cancelar: nothing changed, browse mode.
    janela.BtnCancel->click();
    EXPECT_FALSE(janela.emEdicao());
    EXPECT_FALSE(janela.tabela().temPendencias());
    EXPECT_EQ(valor("SELECT LIST(GRUPO || SUBGRUPO || DESCRICAO) FROM TCEAL_SUBGRUPO"), antes);

    // A subgroup a link still uses cannot go.
    caixas.mensagens.clear();
    // Selecting the row fills the form. The Yes answer lets the delete reach the database, which
    // refuses it, and the form still shows the row.
    janela.DBGrid1->selectRow(
        janela.tabela().localiza({{"GRUPO", texto("1140")}, {"SUBGRUPO", texto("07")}}));
    caixas.respostas = {true};
    janela.BtnExcluir->click();
    ASSERT_EQ(caixas.mensagens.size(), 2u);
    EXPECT_TRUE(caixas.mensagens[0].text.contains(
        QString::fromUtf8(" Erro de chave estrangeira:\nFK_TCEAL_VINCULO_SUBGRUPO\"")));
    EXPECT_EQ(caixas.mensagens[1].text, "Erro ao Excluir o Registro!!!");
    EXPECT_EQ(janela.edtDescricao->text(), "LOCAL COM VINCULO");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TCEAL_SUBGRUPO WHERE GRUPO = '1140' AND SUBGRUPO = '07'"),
              "1");
}

TEST_F(VinculosTest, SubgroupListRegistersANewSubgroupThatCanThenBeChosen) {
    // The subgroup list opens on its own. "&Novo" opens the registration window modally, driven by
    // the handler below.
    TFrmLocSubGrupo lista(session);
    lista.show();
    const int antes = lista.lista().rowCount();
    test::quandoModal("kumba::TFrmCadSubGrupo", [](QWidget* w) {
        auto* cadastro = static_cast<TFrmCadSubGrupo*>(w);
        cadastro->BtnIncluir->click();
        digita(cadastro->edtGrupo, "1020");
        digita(cadastro->edtSubGrupo, "05");
        digita(cadastro->edtDescricao, "NOVO DA LISTA");
        cadastro->BtnOk->click();
        tecla(cadastro, Qt::Key_Escape);  // browse mode: "Sair (Esc)" closes it
    });
    lista.BtnNovo->click();
    EXPECT_TRUE(caixas.mensagens.empty());
    // The list is read again after the registration closes: one more row, including 1020/05.
    EXPECT_EQ(lista.lista().rowCount(), antes + 1);
    EXPECT_GE(lista.lista().localiza({{"GRUPO", texto("1020")}, {"SUBGRUPO", texto("05")}}), 0);
}

TEST_F(VinculosTest, LinkRegistrationWithItsSubgroupAndAccountLookups) {
    TFrmCadVinculo janela(session);
    janela.show();
    janela.BtnIncluir->click();
    ASSERT_TRUE(janela.emEdicao());
    // Subgroups that refuse unfolding, and the placeholder "XX", are refused.
    const struct {
        const char* grupo;
        const char* subgrupo;
        const char* mensagem;
    } recusados[] = {
        {"0010", "00", "Não é Permitido Desdobrar este Grupo/Subgrupo!!!"},
        {"1500", "XX",
         "SubGrupo não Permitido!!!\rCrie um novo Subgrupo para o Grupo selecionado!!!"},
    };
    for (const auto& r : recusados) {
        SCOPED_TRACE(r.subgrupo);
        caixas.mensagens.clear();
        test::quandoModal("kumba::TFrmLocSubGrupo", [&r](QWidget* w) {
            auto* lista = static_cast<TFrmLocSubGrupo*>(w);
            escolhe(lista, lista->lista(),
                    {{"GRUPO", texto(r.grupo)}, {"SUBGRUPO", texto(r.subgrupo)}});
        });
        janela.btnSubGrupo->click();
        ASSERT_EQ(caixas.mensagens.size(), 1u);
        EXPECT_EQ(caixas.mensagens[0].text, QString::fromUtf8(r.mensagem));
        EXPECT_EQ(janela.edtGrupo->text(), "");
        EXPECT_EQ(janela.edtSubGrupo->text(), "");
    }
    test::quandoModal("kumba::TFrmLocSubGrupo", [](QWidget* w) {
        auto* lista = static_cast<TFrmLocSubGrupo*>(w);
        escolhe(lista, lista->lista(), {{"GRUPO", texto("1500")}, {"SUBGRUPO", texto("01")}});
    });
    janela.btnSubGrupo->click();
    EXPECT_EQ(janela.edtGrupo->text(), "1500");
    EXPECT_EQ(janela.edtSubGrupo->text(), "01");

    // The account lookup offers only the accounts beginning with 7211.
    QStringList oferecidas;
    // The account lookup lists only codes starting with 7211. The last row is chosen, and its code
    // lands in edtBalco.
    test::quandoModal("kumba::TFrmLocalizaPCASP", [&oferecidas](QWidget* w) {
        auto* contas = static_cast<TFrmLocalizaPCASP*>(w);
        contas->resultado().buscaTudo();
        for (int i = 0; i < contas->resultado().rowCount(); ++i)
            oferecidas << contas->resultado().texto(i, "BALCO");
        contas->DBGrid1->selectRow(contas->resultado().rowCount() - 1);
        contas->BtnOk->click();
    });
    janela.btnBalco->click();
    ASSERT_FALSE(oferecidas.isEmpty());
    for (const QString& c : oferecidas) EXPECT_TRUE(c.startsWith("7211")) << c.toStdString();
    EXPECT_EQ(janela.edtBalco->text(), oferecidas.back());

    digita(janela.edtDesdobro, "002");
    digita(janela.edtDescricao, QString::fromUtf8("CONVÊNIO DE SANEAMENTO"));
    caixas.mensagens.clear();
    janela.BtnOk->click();
    ASSERT_EQ(caixas.mensagens.size(), 1u);
    EXPECT_EQ(caixas.mensagens[0].text, QString::fromUtf8("Campo \"Tipo\" não pode ser vazio!!!"));
    // setCurrentIndex does not emit activated, so the signal is emitted here as a user's choice
    // would. Index 0 is the kind saved as "1 - Federal".
    janela.cbTipo->setCurrentIndex(0);
    emit janela.cbTipo->activated(0);
    caixas.mensagens.clear();
    janela.BtnOk->click();
    EXPECT_TRUE(caixas.mensagens.empty());
    EXPECT_FALSE(janela.emEdicao());
    // The court code and the year are the database's, and the window shows them re-read.
    EXPECT_EQ(valor("SELECT VINCULO_TCE || '/' || ANO || '/' || TCE || '/' || TIPO || '/' || "
                    "BALCO_TCE FROM TCEAL_VINCULO WHERE GRUPO = '1500' AND SUBGRUPO = '01' AND "
                    "DESDOBRO = '002'"),
              "150001002/2017/N/1 - Federal/" + oferecidas.back());
    // registro gives the grid row of the saved link. Its VINCULO_TCE, "1500" + "01" + "002" =
    // "150001002", is the database's value read back.
    const int linha = janela.registro();
    EXPECT_EQ(janela.tabela().texto(linha, "VINCULO_TCE"), "150001002");
    EXPECT_EQ(janela.tabela().texto(linha, "DESCRICAO"),
              QString::fromUtf8("CONVÊNIO DE SANEAMENTO"));
}

TEST_F(VinculosTest, ACourtLinkChangesOnlyItsKindPurposeAndAccount) {
    TFrmCadVinculo janela(session);
    janela.show();
    // The 2017 court link 1020/00/000 is selected. Alterar warns with one box but still enters
    // edit mode.
    janela.DBGrid1->selectRow(janela.tabela().localiza({{"GRUPO", texto("1020")},
                                                        {"SUBGRUPO", texto("00")},
                                                        {"DESDOBRO", texto("000")},
                                                        {"ANO", texto("2017")}}));
    janela.BtnAlterar->click();
    ASSERT_EQ(caixas.mensagens.size(), 1u);
    EXPECT_EQ(caixas.mensagens[0].text,
              QString::fromUtf8("Vínculo definido pelo TCE-TO!!!\rSó poderá ser alterado o Tipo, "
                                "Finalidade e Conta do Plano de Contas!"));
    ASSERT_TRUE(janela.emEdicao());
    // The key fields, the description and the subgroup lookup are disabled; kind, purpose and
    // account stay enabled.
    for (QWidget* w :
         std::initializer_list<QWidget*>{janela.edtGrupo, janela.edtSubGrupo, janela.edtDesdobro,
                                         janela.edtDescricao, janela.btnSubGrupo})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QWidget* w : std::initializer_list<QWidget*>{janela.cbTipo, janela.edtFinalidade,
                                                      janela.edtBalco, janela.btnBalco})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // Focus goes to the kind combo, or to no widget at all when the window is not active during
    // the test.
    EXPECT_TRUE(janela.cbTipo->hasFocus() || QApplication::focusWidget() == nullptr);
    digita(janela.edtFinalidade, QString::fromUtf8("Saúde básica"));
    janela.BtnOk->click();
    EXPECT_EQ(valor("SELECT FINALIDADE FROM TCEAL_VINCULO WHERE GRUPO = '1020' AND SUBGRUPO = '00' "
                    "AND DESDOBRO = '000' AND ANO = '2017'"),
              QString::fromUtf8("Saúde básica"));
    // A court link cannot be deleted.
    caixas.mensagens.clear();
    // Excluir refuses a court link before asking anything, so no question is recorded.
    janela.BtnExcluir->click();
    ASSERT_EQ(caixas.mensagens.size(), 1u);
    EXPECT_EQ(caixas.mensagens[0].text,
              QString::fromUtf8("Exclusão não permitida!!!\rVínculo definido pelo TCE!!!"));
    EXPECT_TRUE(caixas.perguntas.empty());
}

TEST_F(VinculosTest, ClassificationPicksTheCourtCodeThroughF2AndSavesIt) {
    TFrmVinculo janela(session);
    janela.show();
    QStringList vinculos;
    // Each classification row is collected as VINGRUPO+VINCODIGO, so "005" and "001" give
    // "005001".
    for (int i = 0; i < janela.tabela().rowCount(); ++i)
        vinculos << janela.tabela().texto(i, "VINGRUPO") + janela.tabela().texto(i, "VINCODIGO");
    // Only links in use: 007 is used by nothing.
    EXPECT_TRUE(vinculos.contains("005001"));
    EXPECT_TRUE(vinculos.contains("006001"));
    EXPECT_FALSE(vinculos.contains("007001"));
    EXPECT_TRUE(janela.painel(janela.BtnIncluir)->isHidden());
    EXPECT_TRUE(janela.painel(janela.BtnExcluir)->isHidden());

    // Link 005/001 is the row whose court code is chosen below.
    const int linha =
        janela.tabela().localiza({{"VINGRUPO", texto("005")}, {"VINCODIGO", texto("001")}});
    janela.DBGrid1->selectRow(linha);
    // F2 in browse mode does nothing.
    tecla(janela.DBGrid1, Qt::Key_F2);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    janela.BtnAlterar->click();
    const int coluna = janela.tabela().campo("VINCULO_TCE");
    EXPECT_EQ(janela.tabela().headerData(coluna, Qt::Horizontal).toString(), "Vinculo TCE (F2)");
    EXPECT_TRUE(janela.DBGrid1->isEnabled());
    // The picker lists this year's court links only; one still to be unfolded is refused.
    QStringList anos;
    QString rotulo;
    // The handler reads the label and every row's year, then picks the row with DESDOBRO "XXX",
    // which the window refuses with one box.
    test::quandoModal("kumba::TFrmListaVinculo", [&](QWidget* w) {
        auto* lista = static_cast<TFrmListaVinculo*>(w);
        rotulo = lista->lblVinculo->text();
        lista->lista().buscaTudo();
        for (int i = 0; i < lista->lista().rowCount(); ++i) anos << lista->lista().texto(i, "ANO");
        escolhe(lista, lista->lista(), {{"DESDOBRO", texto("XXX")}});
    });
    tecla(janela.DBGrid1, Qt::Key_F2);
    EXPECT_EQ(rotulo, QString::fromUtf8("005001 - CONVÊNIO PAVIMENTAÇÃO"));
    EXPECT_FALSE(anos.isEmpty());
    EXPECT_EQ(anos.count("2017"), anos.size());
    ASSERT_EQ(caixas.mensagens.size(), 1u);
    EXPECT_EQ(
        caixas.mensagens[0].text,
        QString::fromUtf8("Não é permitido a utilização de vinculo com desdobro 'XXX', efetue o "
                          "desdobramento do mesmo!!!"));
    // After that refusal the cell is still empty.
    EXPECT_EQ(janela.tabela().texto(linha, "VINCULO_TCE"), "");

    // Court link 150001001 is chosen next. It reaches VINCODIGO only on Confirmar, and until then
    // the query below reads empty.
    test::quandoModal("kumba::TFrmListaVinculo", [](QWidget* w) {
        auto* lista = static_cast<TFrmListaVinculo*>(w);
        escolhe(lista, lista->lista(), {{"VINCULO_TCE", texto("150001001")}});
    });
    tecla(janela.DBGrid1, Qt::Key_F2);
    EXPECT_EQ(janela.tabela().texto(linha, "VINCULO_TCE"), "150001001");
    EXPECT_EQ(valor("SELECT VINCULO_TCE FROM VINCODIGO WHERE VINGRUPO = '005'"), "");
    janela.BtnOk->click();
    EXPECT_FALSE(janela.emEdicao());
    EXPECT_EQ(janela.tabela().headerData(coluna, Qt::Horizontal).toString(), "Vinculo TCE");
    EXPECT_EQ(valor("SELECT VINCULO_TCE FROM VINCODIGO WHERE VINGRUPO = '005'"), "150001001");

    // Typed into the cell, then Cancelar: nothing changes.
    janela.BtnAlterar->click();
    // setData's result is not checked here. Cancelar restores the saved code in the grid, and the
    // table keeps it.
    janela.tabela().setData(janela.tabela().index(linha, coluna), "999999999");
    janela.BtnCancel->click();
    EXPECT_EQ(janela.tabela().texto(linha, "VINCULO_TCE"), "150001001");
    EXPECT_EQ(valor("SELECT VINCULO_TCE FROM VINCODIGO WHERE VINGRUPO = '005'"), "150001001");
}

TEST_F(VinculosTest, AClassificationSaveOfADeletedLinkRollsBackEveryRow) {
    TFrmVinculo janela(session);
    janela.show();
    const int coluna = janela.tabela().campo("VINCULO_TCE");
    // The rows for 006 and 001 are edited, and 006 is deleted before the save.
    const int a = janela.tabela().localiza({{"VINGRUPO", texto("006")}});
    const int b = janela.tabela().localiza({{"VINGRUPO", texto("001")}});
    janela.BtnAlterar->click();
    EXPECT_TRUE(janela.tabela().setData(janela.tabela().index(a, coluna), "114000000"));
    EXPECT_TRUE(janela.tabela().setData(janela.tabela().index(b, coluna), "102000000"));
    // Meanwhile another user deletes one of the two links.
    session.execute("DELETE FROM VINCODIGO WHERE VINGRUPO = '006'");
    janela.BtnOk->click();
    // The refusal shows the problem and then "Erro ao Gravar", and the window stays in edit mode
    // with both edits pending.
    ASSERT_EQ(caixas.mensagens.size(), 2u);
    EXPECT_TRUE(caixas.mensagens[0].text.startsWith("Ocorreram Problemas...\r"));
    EXPECT_EQ(caixas.mensagens[1].title, "Erro");
    EXPECT_EQ(caixas.mensagens[1].text, "Erro ao Gravar");
    EXPECT_TRUE(janela.emEdicao());
    EXPECT_TRUE(janela.tabela().temPendencias());
    // The other row's change was rolled back with it.
    EXPECT_EQ(valor("SELECT VINCULO_TCE FROM VINCODIGO WHERE VINGRUPO = '001'"), "001000000");
    // Row 006/001 is put back with its name passed as a Windows-1252 parameter. Cancelar then
    // drops the pending edits.
    session.execute(
        "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('006', '001', ?)",
        {texto("CONTRIBUIÇÃO ILUMINAÇÃO PÚBLICA")});
    janela.BtnCancel->click();
}

// The account field shows the longest code it takes (21 digits) whole, whatever the size
// of the font: nothing of it scrolls out of view.
TEST_F(VinculosTest, TheAccountFieldShowsItsLongestCodeWhole) {
    // The application font is saved and restored after the loop. A window is built per size so the
    // field takes that font.
    const QFont antes = QApplication::font();
    for (const int pixels : {12, 16, 22}) {
        SCOPED_TRACE(pixels);
        QFont fonte = antes;
        fonte.setPixelSize(pixels);
        QApplication::setFont(fonte);
        TFrmCadVinculo janela(session);
        janela.show();
        // A 17-digit and a 21-digit code are tried. The maximum length is set to 21 so the longer
        // code is never cut.
        for (const QString& codigo : {QString(17, '8'), QString(21, '8')}) {
            SCOPED_TRACE(codigo.size());
            QLineEdit* conta = janela.edtBalco;
            // The x of the cursor's centre, taken from the input-method cursor rectangle in the
            // field's own coordinates.
            auto cursor = [conta] {
                return conta->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            };
            conta->setMaxLength(21);
            conta->setText(codigo);
            conta->setCursorPosition(0);
            const int inicio = cursor();
            conta->setCursorPosition(codigo.size());
            // A code that does not fit moves left to show its end.
            EXPECT_GE(cursor() - inicio, conta->fontMetrics().horizontalAdvance(codigo) - 1);
            EXPECT_LE(cursor(), conta->width());
        }
    }
    QApplication::setFont(antes);
}
