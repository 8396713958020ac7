// The publication declarations and the court codes of units, bank accounts and
// extra-budget kinds on a demo installation, driven as a user would: Alterar, the code
// picked from the court's list with the window's hot key, Confirmar, and the database
// checked; refused saves roll back and stay in edit mode; Cancelar changes nothing; no
// row can be added where the table may not gain rows. Last, the codes set here reach the
// next run's files.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <future>
#include <thread>

#include "app/DatabaseSession.h"
#include "app/TabelaEditavel.h"
#include "desktop/Programa.h"
#include "desktop/TFrmPrincipalKUMBA.h"
#include "desktop/parameters/Cadastros.h"
#include "desktop/parameters/CampoData.h"
#include "desktop/parameters/Localizadores.h"
#include "desktop/parameters/Publicacao.h"
#include "desktop/parameters/TraduzErro.h"
#include "generation/ErrorLog.h"
#include "files/GeneratorTable.h"
#include "generation/GenerationRun.h"
#include "sicap/Funcoes.h"
#include "sicap/Windows1252.h"
#include "tests/GenerationFixture.h"
#include "tests/gui/GuiTestSupport.h"

using namespace kumba;

namespace {

// Builds a single key press with no modifiers and delivers it synchronously with sendEvent,
// straight to `w`, so focus routing is bypassed and no key release follows. `text` carries the
// character when the key stands for typing.
void tecla(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
}

// Replaces the content as a user would: select all, then Backspace to delete the selection, then
// one key press per character. Each character travels as key text with Qt::Key_unknown, so
// QLineEdit inserts it through its key handling, and any input mask or validator applies as it
// would to typing, unlike setText.
void digita(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    tecla(edit, Qt::Key_Backspace);
    for (const QChar c : text) tecla(edit, Qt::Key_unknown, QString(c));
}

// Accented literals are converted to Windows-1252 before they become a text value. The localiza
// lookups below build their keys with this, e.g. texto("010501") for CODLO.
FieldValue texto(const char* utf8) {
    return FieldValue::text(toWindows1252(QString::fromUtf8(utf8)));
}

// Answers the identifier list while it lives: chooses `codigo` by double-click (not in
// the list: Cancelar), and remembers what the list showed.
class RespostaDaLista {
  public:
    // A 5 ms timer polls for the active modal widget. Timers keep firing in whatever event loop is
    // running, so the answer also reaches a list that opens inside a key handler and blocks there.
    explicit RespostaDaLista(const QString& codigo) {
        QObject::connect(&timer_, &QTimer::timeout, [this, codigo] {
            auto* lista = qobject_cast<TFrmLocIdentificador*>(QApplication::activeModalWidget());
            // If the modal widget is not the identifier list, or the list is not shown yet, the
            // tick is skipped and the next one retries.
            if (!lista || !lista->isVisible()) return;
            // Counts each tick that answers a visible list. Because the answer closes the list,
            // the tests read this as one per opening, e.g. 1 after a single F2.
            ++aberturas;
            tag = kumba::tag(lista);
            titulo = lista->PnTitulo->text();
            rodape = lista->lblRodape->text();
            // The codes are gathered anew on each answer, so they describe the last list seen.
            codigos.clear();
            for (int i = 0; i < lista->lista()->rowCount(); ++i)
                codigos << lista->lista()->item(i, 0)->text();
            // The match is exact on the text of column 0. "06" matches a code shown as "06", not
            // "6"; the grid then stores the picked code as integer 6.
            const int linha = codigos.indexOf(codigo);
            // The code is not listed, including the empty code given when no list is expected: the
            // list is dismissed with its Cancelar button and nothing is picked.
            if (linha < 0) {
                lista->BtnCancel->click();
                return;
            }
            // The chosen row is made current before doubleClicked is emitted, as a real
            // double-click would leave it.
            lista->DBGrid1->setCurrentIndex(lista->lista()->index(linha, 0));
            emit lista->DBGrid1->doubleClicked(lista->lista()->index(linha, 0));
        });
        // The timer is a member, so destroying the object stops the answers. The scoped blocks
        // further down rely on this, as does para().
        timer_.start(5);
    }
    // Answers no more lists.
    void para() { timer_.stop(); }
    // Ticks that answered a visible list; stays 0 when no hot key opened one.
    int aberturas = 0;
    // -1 until a list is answered, then the kumba::tag of that list. The tests expect 0 for units,
    // 1 for account types, 2 for classifications and 3 for extra-budget types.
    int tag = -1;
    // The title and footer panels' texts of the last list answered.
    QString titulo;
    QString rodape;
    QStringList codigos;

  private:
    // Owned by the object, so its lifetime bounds how long lists are answered.
    QTimer timer_;
};

// Looks up the column of `campo` by name and returns its horizontal header text. The tests use it
// to see the hot-key suffix, such as "(F2)", appear in edit mode and go in browse mode.
QString titulo(const TabelaEditavel& tabela, const char* campo) {
    return tabela.headerData(tabela.campo(QString::fromLatin1(campo)), Qt::Horizontal).toString();
}

// Each test starts from the demo installation and opens the session on it. Tests that change demo
// rows, tables, triggers or exceptions put them back with SQL at their end.
class CadastrosTest : public ::testing::Test {
  protected:
    // The installation is set up before the session opens on it.
    void SetUp() override {
        test::instalacaoDemo();
        session.open();
    }
    // Calls refresh() before each query. The first column is returned as trimmed text, so a COUNT
    // reads "0" and a bare DATE reads as "31/07/2017".
    QString valor(const QByteArray& sql, const std::vector<FieldValue>& parametros = {}) {
        session.refresh();
        return session.scalar(sql, parametros).toString().trimmed();
    }
    // Each recorded box is rendered as "title: text", for failure output and for comparing a whole
    // sequence of messages at once.
    QStringList mensagens() const {
        QStringList t;
        for (const RunMessage& m : caixas.mensagens) t << m.title + ": " + m.text;
        return t;
    }
    // Presses a hot key in the grid and waits for the list, when one opens.
    static void atalho(GradeParametros* grade, int key) {
        tecla(grade, key);
        QCoreApplication::processEvents();
    }

    // Records the message boxes and the questions shown. `respostas` supplies the answers to
    // questions, consumed in order.
    test::CaixasDeTeste caixas;
    DatabaseSession session;
};

// The main window's buttons open the windows, modal.
TEST_F(CadastrosTest, MainWindowButtonsOpenTheirWindows) {
    // The real main window is used, with its own data module opened and connected before any
    // button is pressed.
    Programa programa;
    programa.DM.open();
    TFrmPrincipalKUMBA principal(programa);
    principal.show();
    ASSERT_TRUE(principal.conecta());
    const std::pair<const char*, const char*> botoes[] = {
        {"Publ. RGF/RREO", "kumba::TFrmPublicacao"},
        {"Tipo Unid.Orçam.", "kumba::TFrmUnidOrc"},
        {"Tipo Conta Banc.", "kumba::TFrmContaBancaria"},
        {"Tipo Ficha Extra", "kumba::TFrmExtra"},
    };
    // For each caption, a hook waits for a modal of the expected class name. It records the class
    // and the grid's row count, then closes the window. The click returns only once that modal is
    // gone.
    for (const auto& [texto, classe] : botoes) {
        SCOPED_TRACE(texto);
        QString aberta;
        int linhas = -1;
        test::quandoModal(classe, [&](QWidget* w) {
            aberta = QString::fromLatin1(w->metaObject()->className());
            // A positive count shows that the window loaded its rows before it became modal.
            linhas = w->findChild<GradeParametros*>("DBGrid1")->model()->rowCount();
            tecla(w, Qt::Key_Escape);  // browse mode: "Sair (Esc)"
        });
        principal.botao(QString::fromUtf8(texto))->click();
        EXPECT_EQ(aberta, QString::fromLatin1(classe));
        EXPECT_GT(linhas, 0);
        // No modal left open shows that Escape closed the window rather than leaving it waiting.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// --- Publications ----------------------------------------------------------------------

TEST_F(CadastrosTest, PublicationsAreListedByYearBimesterAndTypeDescending) {
    TFrmPublicacao janela(session);
    janela.show();
    // The window title is built from VERSAO_EXE(), so it follows the executable's version string.
    EXPECT_EQ(janela.windowTitle(), "TCE-TO (Vrs. " + VERSAO_EXE() + ")");
    EXPECT_EQ(janela.PnTitulo->text(), QString::fromUtf8("   Declaração de Publicação RGF/RREO"));
    QStringList linhas;
    // Rows read as "year/bimester/type". The expected order is year ascending, then bimester
    // ascending, then type descending within the same pair: 2017/1 lists RREO before RGF.
    for (int i = 0; i < janela.tabela().rowCount(); ++i)
        linhas << janela.tabela().texto(i, "EXERCICIO") + "/" +
                      janela.tabela().texto(i, "BIMESTRE") + "/" + janela.tabela().texto(i, "TIPO");
    EXPECT_EQ(linhas, QStringList({"2016/6/RREO", "2017/1/RREO", "2017/1/RGF", "2017/2/RREO"}));
    // The grid's columns, left to right; the text is not among them.
    QStringList colunas;
    // Visual positions are mapped to logical columns, so columns are listed as the user sees them,
    // even if the header reorders them. Hidden columns, such as the text, are skipped.
    const QHeaderView* titulos = janela.DBGrid1->horizontalHeader();
    for (int v = 0; v < titulos->count(); ++v) {
        const int c = titulos->logicalIndex(v);
        if (!janela.DBGrid1->isColumnHidden(c))
            colunas << janela.tabela().headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(colunas, QStringList({"Tipo", "Bim.", "Exerc.", "Dt. Publ.", "Local"}));
    // Browse mode: the inputs show the current declaration, locked; the text buttons off.
    EXPECT_EQ(janela.cbTipo->currentText(), "RREO");
    EXPECT_EQ(janela.edtExercicio->text(), "2016");
    EXPECT_EQ(janela.dtData->date(), QDate(2017, 1, 30));
    for (QWidget* w :
         std::initializer_list<QWidget*>{janela.cbTipo, janela.edtBimestre, janela.dtData,
                                         janela.edtLocal, janela.BtnTexto, janela.BtnOk})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(janela.BtnSair->isVisible());
    // The Localizar button's panel is hidden on this window.
    EXPECT_FALSE(janela.painel(janela.BtnLocalizar)->isVisible());
}

TEST_F(CadastrosTest, PublicationInsertedChecksItsFieldsInOrderThenChangedAndDeleted) {
    TFrmPublicacao janela(session);
    janela.show();
    // Incluir enters edit mode on a blank declaration: the grid is locked, the type has no item
    // (index -1), the date is empty and invalid, and the focus starts on the type.
    janela.BtnIncluir->click();
    ASSERT_TRUE(janela.emEdicao());
    EXPECT_TRUE(janela.BtnTexto->isEnabled());
    EXPECT_FALSE(janela.DBGrid1->isEnabled());
    EXPECT_EQ(janela.cbTipo->currentIndex(), -1);
    EXPECT_TRUE(janela.dtData->vazio());
    EXPECT_FALSE(janela.dtData->date().isValid());
    EXPECT_EQ(janela.focusWidget(), janela.cbTipo);
    // Enter and Down go to the next field of the line, Up to the previous one.
    const std::tuple<QWidget*, int, QWidget*> movimentos[] = {
        {janela.edtBimestre, Qt::Key_Return, janela.edtExercicio},
        {janela.edtExercicio, Qt::Key_Down, janela.dtData},
        {janela.dtData, Qt::Key_Down, janela.edtLocal},
        {janela.edtLocal, Qt::Key_Up, janela.dtData},
        {janela.edtBimestre, Qt::Key_Up, janela.cbTipo},
    };
    for (const auto& [de, key, para] : movimentos) {
        de->setFocus();
        tecla(de, key);
        EXPECT_EQ(janela.focusWidget(), para) << de->objectName().toStdString();
    }

    // Each Confirmar stops at the first empty field; the field is then filled.
    const std::vector<std::pair<const char*, std::function<void()>>> passos = {
        {"Campo \"Tipo\" não pode ser vazio!!!",
         [&] {
             // setCurrentIndex does not emit activated, which Qt emits only on user action. The
             // signal is emitted by hand so the window reacts as it does to a user's choice.
             janela.cbTipo->setCurrentIndex(0);
             emit janela.cbTipo->activated(0);
         }},
        {"Campo \"Bimestre\" não pode ser vazio!!!", [&] { digita(janela.edtBimestre, "3"); }},
        {"Campo \"Exercício\" não pode ser vazio!!!", [&] { digita(janela.edtExercicio, "2017"); }},
        {"Campo \"Data Publicação\" não pode ser vazio!!!",
         [&] { janela.dtData->setDate(QDate(2017, 7, 28)); }},
        // Blanks alone are empty.
        {"Campo \"Local de Publicação\" não pode ser vazio!!!",
         [&] { digita(janela.edtLocal, QString::fromUtf8("Átrio da Câmara Municipal")); }},
    };
    // The place holds only three blanks from the start, so the last step checks that blanks count
    // as empty.
    digita(janela.edtLocal, "   ");
    for (const auto& [mensagem, preenche] : passos) {
        SCOPED_TRACE(mensagem);
        // Messages are cleared per step, so each refusal must show exactly one box.
        caixas.mensagens.clear();
        janela.BtnOk->click();
        ASSERT_EQ(caixas.mensagens.size(), 1u);
        EXPECT_EQ(caixas.mensagens[0].title, QString::fromUtf8("Atenção"));
        EXPECT_EQ(caixas.mensagens[0].icon, MessageIcon::Warning);
        EXPECT_EQ(caixas.mensagens[0].text, QString::fromUtf8(mensagem));
        EXPECT_TRUE(janela.emEdicao());
        // While a save is refused, nothing with bimester 3 reaches the table.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM TCEAL_PUBL WHERE BIMESTRE = '3'"), "0");
        preenche();
    }
    // Without a text: accepted.
    caixas.mensagens.clear();
    janela.BtnOk->click();
    EXPECT_TRUE(caixas.mensagens.empty()) << mensagens().join("\n").toStdString();
    EXPECT_FALSE(janela.emEdicao());
    EXPECT_FALSE(janela.BtnTexto->isEnabled());
    // COALESCE shows a missing text as "-". Inside the concatenation the engine casts the date as
    // 2017-07-28, whereas a bare DATE read through valor comes back as dd/mm/yyyy.
    EXPECT_EQ(valor("SELECT TIPO || '/' || DATA || '/' || LOCAL || '/' || COALESCE(TEXTO, '-') "
                    "FROM TCEAL_PUBL WHERE BIMESTRE = '3' AND EXERCICIO = '2017'"),
              QString::fromUtf8("RGF/2017-07-28/Átrio da Câmara Municipal/-"));

    // Alterar by double-click on the grid; the text in its panel, longer than any field.
    const int linha = janela.tabela().localiza({{"TIPO", texto("RGF")}, {"BIMESTRE", texto("3")}});
    ASSERT_GE(linha, 0);
    janela.DBGrid1->selectRow(linha);
    // A double-click on a grid row enters Alterar on that row, as the button does.
    emit janela.DBGrid1->doubleClicked(janela.tabela().index(linha, 0));
    ASSERT_TRUE(janela.emEdicao());
    // The drop-down's items and the calendar's days are usable with their inputs, after
    // any number of changes of mode.
    EXPECT_TRUE(janela.cbTipo->view()->isEnabled());
    EXPECT_TRUE(janela.dtData->calendarWidget()->findChild<QTableView*>()->isEnabled());
    // The text panel opens over the window and its editor is enabled. Closing the panel keeps the
    // text, which is saved with the next Confirmar.
    janela.BtnTexto->click();
    EXPECT_TRUE(janela.pnlTexto->isVisible());
    EXPECT_TRUE(janela.memTexto->isEnabled());
    const QString publicado = QString::fromUtf8(
        "Relatório de Gestão Fiscal do 1º semestre,\npublicado no átrio em 28/07/2017.");
    janela.memTexto->setPlainText(publicado);
    janela.BtnFechar->click();
    EXPECT_FALSE(janela.pnlTexto->isVisible());
    janela.dtData->setDate(QDate(2017, 7, 31));
    janela.BtnOk->click();
    EXPECT_TRUE(caixas.mensagens.empty()) << mensagens().join("\n").toStdString();
    EXPECT_EQ(valor("SELECT DATA FROM TCEAL_PUBL WHERE TIPO = 'RGF' AND BIMESTRE = '3'"),
              "31/07/2017");
    EXPECT_EQ(valor("SELECT TEXTO FROM TCEAL_PUBL WHERE TIPO = 'RGF' AND BIMESTRE = '3'"),
              publicado);

    // Excluir: No leaves the row and the mode; Yes deletes it.
    caixas.respostas = {false, true};
    janela.BtnExcluir->click();
    ASSERT_EQ(caixas.perguntas.size(), 1u);
    EXPECT_EQ(caixas.perguntas[0].title, "Aviso");
    EXPECT_EQ(caixas.perguntas[0].text, "Deseja realmente excluir o Registro?");
    // After No the window is back in browse mode and the row is still there.
    EXPECT_FALSE(janela.emEdicao());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TCEAL_PUBL WHERE BIMESTRE = '3'"), "1");
    // This second Excluir asks again and gets Yes: the row goes from the table and from the grid's
    // model, where localiza now returns -1.
    janela.BtnExcluir->click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TCEAL_PUBL WHERE BIMESTRE = '3'"), "0");
    EXPECT_EQ(janela.tabela().localiza({{"BIMESTRE", texto("3")}}), -1);
    EXPECT_FALSE(janela.emEdicao());
}

TEST_F(CadastrosTest, ARepeatedPublicationIsRefusedRolledBackAndCancelled) {
    // LIST folds every row's key and place into one string, so a single comparison shows that no
    // row was added or changed.
    const QString antes =
        valor("SELECT LIST(TIPO || BIMESTRE || EXERCICIO || LOCAL) FROM TCEAL_PUBL");
    TFrmPublicacao janela(session);
    janela.show();
    janela.BtnIncluir->click();
    // The type, bimester 1 and year 2017 repeat a declaration already saved, so the insert breaks
    // the primary key.
    janela.cbTipo->setCurrentIndex(1);
    emit janela.cbTipo->activated(1);
    digita(janela.edtBimestre, "1");
    digita(janela.edtExercicio, "2017");
    janela.dtData->setDate(QDate(2017, 4, 2));
    digita(janela.edtLocal, "Jornal do Tocantins");
    janela.BtnOk->click();
    // Two boxes: the engine's error translated, then the window's generic failure.
    ASSERT_EQ(caixas.mensagens.size(), 2u) << mensagens().join("\n").toStdString();
    EXPECT_TRUE(
        caixas.mensagens[0].text.contains(QString::fromUtf8("Violação de Chave Primária!")));
    EXPECT_EQ(caixas.mensagens[1].title, "Erro");
    EXPECT_EQ(caixas.mensagens[1].text, "Erro ao Gravar o Registro!!!");
    EXPECT_EQ(caixas.mensagens[1].icon, MessageIcon::Error);
    EXPECT_TRUE(janela.emEdicao());
    // The refused insert stays pending in the model and the typed values stay in the inputs, so
    // the user can correct them and confirm again.
    EXPECT_TRUE(janela.tabela().temPendencias());
    EXPECT_EQ(janela.edtLocal->text(), "Jornal do Tocantins");
    EXPECT_EQ(valor("SELECT LIST(TIPO || BIMESTRE || EXERCICIO || LOCAL) FROM TCEAL_PUBL"), antes);

    // Cancelar drops the pending insert; the grid is back to the four demo declarations.
    janela.BtnCancel->click();
    EXPECT_FALSE(janela.emEdicao());
    EXPECT_FALSE(janela.tabela().temPendencias());
    EXPECT_EQ(janela.tabela().rowCount(), 4);
    EXPECT_EQ(valor("SELECT LIST(TIPO || BIMESTRE || EXERCICIO || LOCAL) FROM TCEAL_PUBL"), antes);
}

TEST_F(CadastrosTest, AlterarAndExcluirOnNoPublicationSayThereIsNone) {
    // The declarations are copied aside so the table can be emptied, then restored after the
    // window's scope ends, once the window is destroyed.
    session.execute(
        "CREATE TABLE TCEAL_PUBL_COPIA (TIPO VARCHAR(4), BIMESTRE VARCHAR(1), "
        "EXERCICIO VARCHAR(4), LOCAL VARCHAR(255), DATA DATE, TEXTO BLOB SUB_TYPE TEXT)");
    session.execute("INSERT INTO TCEAL_PUBL_COPIA SELECT * FROM TCEAL_PUBL");
    session.execute("DELETE FROM TCEAL_PUBL");
    {
        TFrmPublicacao janela(session);
        janela.show();
        janela.BtnAlterar->click();
        janela.BtnExcluir->click();
        // The expected list pins the order of the messages and their "Erro" titles; the icon is
        // checked separately as a warning.
        EXPECT_EQ(mensagens(),
                  QStringList({QString::fromUtf8("Erro: Não há registros para Alterar!!!"),
                               QString::fromUtf8("Erro: Não há registros para Excluir!!!")}));
        EXPECT_EQ(caixas.mensagens[0].icon, MessageIcon::Warning);
        // On an empty table Excluir shows its message without asking the delete question.
        EXPECT_TRUE(caixas.perguntas.empty());
        EXPECT_FALSE(janela.emEdicao());
    }
    session.execute("INSERT INTO TCEAL_PUBL SELECT * FROM TCEAL_PUBL_COPIA");
    session.execute("DROP TABLE TCEAL_PUBL_COPIA");
}

// The publication date typed with the keyboard, as a user does: into the empty date of a
// new declaration, with or without its separators, over the date of a saved one, and a
// date that does not exist; the date leaves its field with Tab and reaches the database.
TEST_F(CadastrosTest, PublicationDateTypedWithTheKeyboardIsSaved) {
    TFrmPublicacao janela(session);
    janela.show();
    // Types into whatever has the focus, then leaves it with Tab.
    auto digitaNoFoco = [&janela](const QString& teclas) {
        for (const QChar c : teclas) tecla(janela.focusWidget(), Qt::Key_unknown, QString(c));
    };
    // Tab is sent to the focused widget, which moves the focus to the next field of the line.
    auto tab = [&janela] { tecla(janela.focusWidget(), Qt::Key_Tab); };
    auto dataGravada = [this] {
        return valor(
            "SELECT DATA FROM TCEAL_PUBL WHERE TIPO = 'RGF' AND BIMESTRE = '4' AND "
            "EXERCICIO = '2026'");
    };

    janela.BtnIncluir->click();
    janela.cbTipo->setCurrentIndex(0);
    emit janela.cbTipo->activated(0);
    digita(janela.edtBimestre, "4");
    digita(janela.edtExercicio, "2026");
    // The focus is set on the year and then moved by Tab, so the date is entered the way a user
    // reaches it.
    janela.edtExercicio->setFocus();
    tab();
    ASSERT_EQ(janela.focusWidget(), janela.dtData);
    // Typed into the empty date with its separators, the text is shown as typed.
    digitaNoFoco("15/06/2026");
    EXPECT_EQ(janela.dtData->text(), "15/06/2026");
    // Leaving with Tab keeps the text and moves the focus on to the place.
    tab();
    EXPECT_EQ(janela.focusWidget(), janela.edtLocal);
    EXPECT_EQ(janela.dtData->text(), "15/06/2026");
    digitaNoFoco(QString::fromUtf8("Diário Oficial do Município"));
    janela.BtnOk->click();
    EXPECT_TRUE(caixas.mensagens.empty()) << mensagens().join("\n").toStdString();
    EXPECT_FALSE(janela.emEdicao());
    EXPECT_EQ(dataGravada(), "15/06/2026");

    // Over a saved date, from the keyboard: the digits alone, then a day that does not exist.
    const struct {
        const char* teclas;
        const char* mostrada;
        const char* gravada;  // empty: refused with a message
    } casos[] = {
        {"01072026", "01/07/2026", "01/07/2026"},
        {"31/02/2026", "31/02/2026", ""},
        {"2", "2_/__/____", ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.teclas);
        caixas.mensagens.clear();
        // Read before each case, so a refused case can be checked to leave the saved date as it
        // was.
        const QString antes = dataGravada();
        const int linha = janela.tabela().localiza(
            {{"TIPO", texto("RGF")}, {"BIMESTRE", texto("4")}, {"EXERCICIO", texto("2026")}});
        ASSERT_GE(linha, 0);
        janela.DBGrid1->selectRow(linha);
        janela.BtnAlterar->click();
        janela.edtExercicio->setFocus();
        tab();
        ASSERT_EQ(janela.focusWidget(), janela.dtData);
        digitaNoFoco(QString::fromLatin1(caso.teclas));
        tab();
        EXPECT_EQ(janela.dtData->displayText(), QString::fromLatin1(caso.mostrada));
        janela.BtnOk->click();
        // An accepted case saves the date and leaves edit mode, so the next case can start again
        // with Alterar.
        if (*caso.gravada) {
            EXPECT_TRUE(caixas.mensagens.empty()) << mensagens().join("\n").toStdString();
            EXPECT_EQ(dataGravada(), QString::fromLatin1(caso.gravada));
            continue;
        }
        // A refused date gives one warning naming the dd/mm/aaaa format, puts the focus back on
        // the date and keeps edit mode. Cancelar then leaves it, so the next case starts from the
        // date last saved, 01/07/2026.
        ASSERT_EQ(caixas.mensagens.size(), 1u);
        EXPECT_EQ(caixas.mensagens[0].title, QString::fromUtf8("Atenção"));
        EXPECT_TRUE(caixas.mensagens[0].text.contains("dd/mm/aaaa"))
            << mensagens().join("\n").toStdString();
        EXPECT_EQ(janela.focusWidget(), janela.dtData);
        EXPECT_TRUE(janela.emEdicao());
        EXPECT_EQ(dataGravada(), antes);
        janela.BtnCancel->click();
    }

    // The calendar opens at the field's date, or at today for a new declaration.
    janela.BtnAlterar->click();
    // The calendar opens at the field's date, 2026-07-01, saved by the first case. A click on a
    // day closes it and writes the day into the field.
    janela.dtData->abreCalendario();
    EXPECT_TRUE(janela.dtData->calendarWidget()->isVisible());
    EXPECT_EQ(janela.dtData->calendarWidget()->selectedDate(), QDate(2026, 7, 1));
    emit janela.dtData->calendarWidget()->clicked(QDate(2026, 7, 3));
    EXPECT_FALSE(janela.dtData->calendarWidget()->isVisible());
    EXPECT_EQ(janela.dtData->text(), "03/07/2026");
    janela.BtnOk->click();
    EXPECT_EQ(dataGravada(), "03/07/2026");
    // A new declaration has no date, so the calendar opens at today. It is hidden before Cancelar.
    janela.BtnIncluir->click();
    janela.dtData->abreCalendario();
    EXPECT_EQ(janela.dtData->calendarWidget()->selectedDate(), QDate::currentDate());
    janela.dtData->calendarWidget()->hide();
    janela.BtnCancel->click();

    // Removes every declaration made by this test.
    session.execute("DELETE FROM TCEAL_PUBL WHERE EXERCICIO = '2026'");
}

// --- Budget units ----------------------------------------------------------------------

TEST_F(CadastrosTest, UnitIdentifierPickedWithF2AndSaved) {
    // A unit nothing uses is not listed.
    session.execute(
        "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('01', '09', '01', "
        "'010901', 'CONSELHO SEM DOTAÇÃO')");
    // The demo has an unused unit 010901, inserted just before the window opens, so the listing
    // shows that such a unit is not listed.
    TFrmUnidOrc janela(session);
    janela.show();
    EXPECT_EQ(janela.PnTitulo->text(),
              QString::fromUtf8("   Classificação do Identificador da Unidade Executora"));
    QStringList unidades;
    for (int i = 0; i < janela.tabela().rowCount(); ++i)
        unidades << janela.tabela().texto(i, "CODLO");
    // In use by a budget line, and (010501) only by commitments carried over.
    EXPECT_EQ(unidades, QStringList({"010201", "010202", "010203", "010301", "010501", "020101"}));
    // The panels of Incluir and Excluir are hidden, so units can only be changed here, not added
    // or removed.
    EXPECT_TRUE(janela.painel(janela.BtnIncluir)->isHidden());
    EXPECT_TRUE(janela.painel(janela.BtnExcluir)->isHidden());
    EXPECT_EQ(titulo(janela.tabela(), "CODAUDESP"), "Identificador");

    const int linha = unidades.indexOf("010501");
    janela.DBGrid1->selectRow(linha);
    // F2 in browse mode opens nothing.
    RespostaDaLista vista(QStringLiteral("06"));
    atalho(janela.DBGrid1, Qt::Key_F2);
    EXPECT_EQ(vista.aberturas, 0);

    janela.BtnAlterar->click();
    ASSERT_TRUE(janela.emEdicao());
    EXPECT_EQ(titulo(janela.tabela(), "CODAUDESP"), "Identificador (F2)");
    EXPECT_TRUE(janela.DBGrid1->isEnabled());
    // Entering edit mode keeps the row the user had selected.
    EXPECT_EQ(janela.DBGrid1->linhaAtual(), linha);
    // F1 and F3 are other windows' keys.
    for (int key : {Qt::Key_F1, Qt::Key_F3}) {
        atalho(janela.DBGrid1, key);
        EXPECT_EQ(vista.aberturas, 0);
    }
    atalho(janela.DBGrid1, Qt::Key_F2);
    EXPECT_EQ(vista.aberturas, 1);
    // The footer names the unit of the current row. The list holds 12 identifiers.
    EXPECT_EQ(vista.tag, 0);
    EXPECT_EQ(vista.rodape, QString::fromUtf8("010501 - SECRETARIA DE ADMINISTRAÇÃO (EXTINTA)"));
    EXPECT_EQ(vista.codigos.size(), 12);
    // The pick lands in the model as integer 6. The database still has none (0 through COALESCE)
    // until Confirmar.
    EXPECT_EQ(janela.tabela().valor(linha, "CODAUDESP"), FieldValue::integer(6));
    EXPECT_EQ(valor("SELECT COALESCE(CODAUDESP, 0) FROM TABUNIDADE WHERE CODLO = '010501'"), "0");
    janela.BtnOk->click();
    EXPECT_TRUE(caixas.mensagens.empty()) << mensagens().join("\n").toStdString();
    EXPECT_FALSE(janela.emEdicao());
    // Back in browse mode, the header loses its "(F2)" hint.
    EXPECT_EQ(titulo(janela.tabela(), "CODAUDESP"), "Identificador");
    EXPECT_EQ(valor("SELECT CODAUDESP FROM TABUNIDADE WHERE CODLO = '010501'"), "6");

    // Cancelar after a change: the database and the grid keep what they had.
    janela.BtnAlterar->click();
    // The typed value is accepted by the model, so Cancelar is what has to undo it, in the grid as
    // well as in the database.
    const int coluna = janela.tabela().campo("CODAUDESP");
    EXPECT_TRUE(janela.tabela().setData(janela.tabela().index(linha, coluna), "11"));
    janela.BtnCancel->click();
    EXPECT_FALSE(janela.emEdicao());
    EXPECT_EQ(janela.tabela().texto(linha, "CODAUDESP"), "6");
    EXPECT_EQ(valor("SELECT CODAUDESP FROM TABUNIDADE WHERE CODLO = '010501'"), "6");
    // Puts unit 010501 and the added unit 010901 back as the demo had them.
    session.execute("UPDATE TABUNIDADE SET CODAUDESP = NULL WHERE CODLO = '010501'");
    session.execute("DELETE FROM TABUNIDADE WHERE CODLO = '010901'");
}

TEST_F(CadastrosTest, UnitIdentifierOutOfRangeIsRefusedAtPostAndAnEmptyOneAccepted) {
    TFrmUnidOrc janela(session);
    janela.show();
    // Unit 010203 starts with identifier 2; 010202 is another row the cursor can move to.
    const int linha = janela.tabela().localiza({{"CODLO", texto("010203")}});
    const int outra = janela.tabela().localiza({{"CODLO", texto("010202")}});
    const int coluna = janela.tabela().campo("CODAUDESP");
    janela.DBGrid1->selectRow(linha);
    janela.BtnAlterar->click();
    ASSERT_EQ(janela.DBGrid1->linhaAtual(), linha);
    // Values are typed and stored. An empty string means refused and "<nulo>" means NULL. 13, 0
    // and -1 are refused while 12 and 1 are kept, so the cases bound the range at 1 to 12; a blank
    // stores NULL.
    const struct {
        const char* digitado;
        const char* guardado;  // "": refused
    } casos[] = {{"13", ""}, {"0", ""}, {"-1", ""}, {"12", "12"}, {"1", "1"}, {" ", "<nulo>"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        caixas.mensagens.clear();
        // An accepted save leaves edit mode, so Alterar is clicked again before the next case.
        if (!janela.emEdicao()) janela.BtnAlterar->click();
        // The cell is made current first, so the cursor sits on the row being changed.
        janela.DBGrid1->setCurrentIndex(janela.tabela().index(linha, coluna));
        ASSERT_TRUE(janela.tabela().setData(janela.tabela().index(linha, coluna), c.digitado));
        janela.BtnOk->click();
        if (QByteArray(c.guardado).isEmpty()) {
            ASSERT_EQ(caixas.mensagens.size(), 1u);
            EXPECT_EQ(caixas.mensagens[0].title, QString::fromUtf8("Atenção"));
            EXPECT_EQ(caixas.mensagens[0].text, QString::fromUtf8("Identificador Inválido!"));
            EXPECT_EQ(caixas.mensagens[0].icon, MessageIcon::Warning);
            EXPECT_TRUE(janela.emEdicao());
            EXPECT_TRUE(janela.tabela().temPendencias());
            EXPECT_EQ(valor("SELECT CODAUDESP FROM TABUNIDADE WHERE CODLO = '010203'"), "2");
            // Leaving the row posts it too: refused, the cursor comes back.
            janela.DBGrid1->setCurrentIndex(janela.tabela().index(outra, coluna));
            ASSERT_TRUE(test::espera([&] { return janela.DBGrid1->linhaAtual() == linha; }, 2000));
            EXPECT_EQ(caixas.mensagens.size(), 2u);
            // The valid 2 is put back into the model, so the next case starts from a row that
            // would pass.
            janela.tabela().setData(janela.tabela().index(linha, coluna), "2");
        } else {
            EXPECT_TRUE(caixas.mensagens.empty()) << mensagens().join("\n").toStdString();
            EXPECT_FALSE(janela.emEdicao());
            EXPECT_EQ(valor("SELECT COALESCE(CAST(CODAUDESP AS VARCHAR(5)), '<nulo>') FROM "
                            "TABUNIDADE WHERE CODLO = '010203'"),
                      c.guardado);
        }
    }
    // Restores the demo identifier 2 after the case that stored NULL.
    session.execute("UPDATE TABUNIDADE SET CODAUDESP = 2 WHERE CODLO = '010203'");
}

TEST_F(CadastrosTest, UnitSaveRefusedByTheDatabaseRollsBackAndStaysInEditMode) {
    // The suite refuses changes of units while the journal is locked.
    session.execute("CREATE EXCEPTION E_DIARIO_TRAVADO 'DIARIO TRAVADO PARA ALTERACOES'");
    // A unit's CODLO joins PODER, ORGAO and UNIDADE (010901 is 01, 09, 01). The trigger therefore
    // refuses 010301 (ORGAO 03) and lets 010201 through.
    session.execute(
        "CREATE TRIGGER TABUNIDADE_TRAVA FOR TABUNIDADE ACTIVE BEFORE UPDATE AS BEGIN IF "
        "(NEW.ORGAO = '03') THEN EXCEPTION E_DIARIO_TRAVADO; END");
    {
        TFrmUnidOrc janela(session);
        janela.show();
        const int coluna = janela.tabela().campo("CODAUDESP");
        // Both rows are changed and saved by one Confirmar. Unit a would pass alone; b hits the
        // trigger.
        const int a = janela.tabela().localiza({{"CODLO", texto("010201")}});
        const int b = janela.tabela().localiza({{"CODLO", texto("010301")}});
        janela.BtnAlterar->click();
        janela.tabela().setData(janela.tabela().index(a, coluna), "5");
        janela.DBGrid1->setCurrentIndex(janela.tabela().index(b, coluna));
        janela.tabela().setData(janela.tabela().index(b, coluna), "4");
        janela.BtnOk->click();
        ASSERT_EQ(caixas.mensagens.size(), 2u) << mensagens().join("\n").toStdString();
        EXPECT_TRUE(caixas.mensagens[0].text.contains("DIARIO TRAVADO PARA ALTERACOES"));
        EXPECT_EQ(caixas.mensagens[1].title, "Erro");
        EXPECT_EQ(caixas.mensagens[1].text,
                  QString::fromUtf8("Erro ao Gravar, favor verificar travas em DIÁRIO/RAZÃO!"));
        EXPECT_EQ(caixas.mensagens[1].icon, MessageIcon::Error);
        EXPECT_TRUE(janela.emEdicao());
        EXPECT_TRUE(janela.tabela().temPendencias());
        // The change of the other unit went back with it.
        EXPECT_EQ(valor("SELECT CODAUDESP FROM TABUNIDADE WHERE CODLO = '010201'"), "1");
        EXPECT_EQ(valor("SELECT CODAUDESP FROM TABUNIDADE WHERE CODLO = '010301'"), "3");
        // Cancelar returns the grid's copy of a to 1 as well. The window is destroyed before the
        // trigger and the exception are dropped.
        janela.BtnCancel->click();
        EXPECT_FALSE(janela.emEdicao());
        EXPECT_EQ(janela.tabela().texto(a, "CODAUDESP"), "1");
    }
    session.execute("DROP TRIGGER TABUNIDADE_TRAVA");
    session.execute("DROP EXCEPTION E_DIARIO_TRAVADO");
}

// Another connection (another user, another program) holds a unit's row: Confirmar waits a
// few seconds, not as long as the other keeps it, then says the row is busy and to try
// again; the program goes on, the window stays in edit mode with the change pending, and
// the same Confirmar saves it once the row is free.
TEST_F(CadastrosTest, AUnitRowHeldByAnotherConnectionIsWaitedForBrieflyAndReported) {
    // The other connection: it changes the row and keeps it until released (or for 20 s,
    // should the window wait for it).
    std::promise<void> travou;
    std::promise<void> solta;
    // The other connection updates NOME to itself, which holds the row without changing it, and
    // keeps the transaction open until released.
    std::thread outro([&travou, futuro = solta.get_future()]() mutable {
        DatabaseSession outraConexao;
        outraConexao.open();
        {
            ChangeTransaction transacao(outraConexao);
            transacao.execute("UPDATE TABUNIDADE SET NOME = NOME WHERE CODLO = '010202'");
            travou.set_value();
            futuro.wait_for(std::chrono::seconds(20));
        }  // rolled back
        outraConexao.close();
    });
    // The window is opened only once the row is held, so the save is sure to meet the lock.
    travou.get_future().wait();
    int fins = 0;
    // Counts any request to end the program. It must stay 0 because a held row is reported, not
    // fatal.
    setFimDoPrograma([&fins] { ++fins; });

    TFrmUnidOrc janela(session);
    janela.show();
    const int coluna = janela.tabela().campo("CODAUDESP");
    const int linha = janela.tabela().localiza({{"CODLO", texto("010202")}});
    ASSERT_GE(linha, 0);
    const QString antes = valor("SELECT CODAUDESP FROM TABUNIDADE WHERE CODLO = '010202'");
    janela.BtnAlterar->click();
    janela.DBGrid1->setCurrentIndex(janela.tabela().index(linha, coluna));
    ASSERT_TRUE(janela.tabela().setData(janela.tabela().index(linha, coluna), "11"));
    // This Confirmar meets the held row: it waits, then reports.
    janela.BtnOk->click();

    ASSERT_EQ(caixas.mensagens.size(), 2u) << mensagens().join("\n").toStdString();
    EXPECT_EQ(caixas.mensagens[0].title, QString::fromUtf8("Atenção"));
    EXPECT_EQ(caixas.mensagens[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(caixas.mensagens[0].text.startsWith(QString::fromUtf8(
        "Outro usuário ou programa está alterando este mesmo registro neste momento.")))
        << caixas.mensagens[0].text.toStdString();
    EXPECT_TRUE(caixas.mensagens[0].text.contains("tente novamente"));
    EXPECT_EQ(caixas.mensagens[1].text,
              QString::fromUtf8("Erro ao Gravar, favor verificar travas em DIÁRIO/RAZÃO!"));
    EXPECT_EQ(fins, 0);  // the program goes on
    EXPECT_TRUE(janela.emEdicao());
    EXPECT_TRUE(janela.tabela().temPendencias());
    // The failed save keeps the typed 11 in the model, so the same Confirmar can be repeated.
    EXPECT_EQ(janela.tabela().texto(linha, "CODAUDESP"), "11");

    // The row is free again: the same change goes.
    solta.set_value();
    outro.join();
    caixas.mensagens.clear();
    janela.BtnOk->click();
    EXPECT_TRUE(caixas.mensagens.empty()) << mensagens().join("\n").toStdString();
    EXPECT_FALSE(janela.emEdicao());
    EXPECT_EQ(valor("SELECT CODAUDESP FROM TABUNIDADE WHERE CODLO = '010202'"), "11");
    // The hook is cleared before the test ends, since it captures a local counter.
    setFimDoPrograma({});
    // Restores the unit's original identifier, read before the change.
    session.execute("UPDATE TABUNIDADE SET CODAUDESP = " + antes.toLatin1() +
                    " WHERE CODLO = '010202'");
}

// The engine's texts for a row another transaction holds are a conflict, not a deadlock of
// the program: one message, and the program goes on.
TEST(TraduzErroTravas, ARowHeldByAnotherTransactionIsNoReasonToEndTheProgram) {
    test::CaixasDeTeste caixas;
    int fins = 0;
    setFimDoPrograma([&fins] { ++fins; });
    // Three forms of the engine's text for a row held by another transaction: a lock time-out, a
    // no-wait conflict, and a plain update conflict.
    const char* textos[] = {
        "lock time-out on wait transaction\ndeadlock\nupdate conflicts with concurrent update\n"
        "concurrent transaction number is 812",
        "lock conflict on no wait transaction\ndeadlock\nupdate conflicts with concurrent "
        "update\nconcurrent transaction number is 812",
        "deadlock\nupdate conflicts with concurrent update\nconcurrent transaction number is 77",
    };
    for (const char* texto : textos) {
        SCOPED_TRACE(texto);
        caixas.mensagens.clear();
        // Each form counts as a lock conflict. TRADUZ_ERRO_BD returns true and shows one warning
        // that quotes the engine's text, without ending the program.
        EXPECT_TRUE(conflitoDeTrava(QString::fromLatin1(texto)));
        EXPECT_TRUE(TRADUZ_ERRO_BD(nullptr, QString::fromLatin1(texto)));
        ASSERT_EQ(caixas.mensagens.size(), 1u);
        EXPECT_EQ(caixas.mensagens[0].title, QString::fromUtf8("Atenção"));
        EXPECT_TRUE(caixas.mensagens[0].text.contains(QString::fromLatin1(texto)));
    }
    EXPECT_EQ(fins, 0);
    // A deadlock of the program's own is still one.
    EXPECT_FALSE(conflitoDeTrava(QStringLiteral("deadlock")));
    setFimDoPrograma({});
}

// --- Bank accounts and extra-budget kinds ----------------------------------------------

TEST_F(CadastrosTest, BankAccountTypeWithF2AndClassificationWithF3) {
    TFrmContaBancaria janela(session);
    janela.show();
    EXPECT_EQ(janela.PnTitulo->text(), QString::fromUtf8("   Classificação da Conta Bancária"));
    EXPECT_EQ(titulo(janela.tabela(), "TIPO_AL"), "Tipo SICAP");
    EXPECT_EQ(titulo(janela.tabela(), "CLASS_AL"), "Class. SICAP");
    // The accounts the user knows: numbers and banks, some still unclassified.
    const int linha = janela.tabela().localiza({{"CONTA", texto("1007")}});
    ASSERT_GE(linha, 0);
    EXPECT_EQ(janela.tabela().texto(linha, "BANCO"), "001");
    EXPECT_EQ(janela.tabela().texto(linha, "EMPRESA"), "1");
    EXPECT_EQ(janela.tabela().texto(linha, "TIPO_AL"), "");
    janela.DBGrid1->selectRow(linha);

    janela.BtnAlterar->click();
    // The headers read "Tipo SICAP" and "Class. SICAP" at first, show the key hints in edit mode,
    // and come back as "Tipo Sicap" and "Classif. Sicap".
    EXPECT_EQ(titulo(janela.tabela(), "TIPO_AL"), "Tipo Sicap(F2)");
    EXPECT_EQ(titulo(janela.tabela(), "CLASS_AL"), "Classif. Sicap(F3)");
    // In edit mode, the grid's viewport keeps the application's base color.
    EXPECT_EQ(janela.DBGrid1->viewport()->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Base));
    {
        // F1 is another window's key.
        RespostaDaLista nada(QString{});
        // The empty code would cancel any list, so a zero count shows that F1 opened none here.
        atalho(janela.DBGrid1, Qt::Key_F1);
        EXPECT_EQ(nada.aberturas, 0);
    }
    // para() stops the type answerer before F3, so the classification list is answered only by
    // "9".
    RespostaDaLista tipos(QStringLiteral("2"));
    atalho(janela.DBGrid1, Qt::Key_F2);
    tipos.para();
    RespostaDaLista classes(QStringLiteral("9"));
    atalho(janela.DBGrid1, Qt::Key_F3);
    classes.para();
    EXPECT_EQ(tipos.aberturas, 1);
    EXPECT_EQ(classes.aberturas, 1);
    EXPECT_EQ(tipos.tag, 1);
    EXPECT_EQ(tipos.titulo, QString::fromUtf8("   Tipo de Conta Bancária"));
    EXPECT_EQ(classes.tag, 2);
    // Classifications offer 1, 2, 3 and 9.
    EXPECT_EQ(classes.codigos, QStringList({"1", "2", "3", "9"}));
    // Type "2" and classification "9" read together as "29".
    EXPECT_EQ(janela.tabela().texto(linha, "TIPO_AL") + janela.tabela().texto(linha, "CLASS_AL"),
              "29");
    janela.BtnOk->click();
    EXPECT_TRUE(caixas.mensagens.empty()) << mensagens().join("\n").toStdString();
    EXPECT_FALSE(janela.emEdicao());
    EXPECT_EQ(titulo(janela.tabela(), "TIPO_AL"), "Tipo Sicap");
    EXPECT_EQ(titulo(janela.tabela(), "CLASS_AL"), "Classif. Sicap");
    EXPECT_EQ(valor("SELECT TIPO_AL || CLASS_AL FROM DESCON WHERE CONTA = '1007'"), "29");

    // Cancelar drops what was picked.
    janela.BtnAlterar->click();
    {
        // The answerer is destroyed when the block ends, after the F2 list was answered with "3".
        RespostaDaLista outro(QStringLiteral("3"));
        atalho(janela.DBGrid1, Qt::Key_F2);
    }
    EXPECT_EQ(janela.tabela().texto(janela.DBGrid1->linhaAtual(), "TIPO_AL"), "3");
    janela.BtnCancel->click();
    // Cancelar returns the grid to the saved "2", and the database was never given "3".
    EXPECT_EQ(janela.tabela().texto(janela.DBGrid1->linhaAtual(), "TIPO_AL"), "2");
    EXPECT_EQ(valor("SELECT TIPO_AL FROM DESCON WHERE CONTA = '1007'"), "2");

    // No row can be added: not by the record set, nor by a key at the grid's end.
    const int linhas = janela.tabela().rowCount();
    janela.BtnAlterar->click();
    EXPECT_EQ(janela.tabela().insereLinha(), -1);
    janela.DBGrid1->setCurrentIndex(janela.tabela().index(linhas - 1, 0));
    for (int key : {Qt::Key_Down, Qt::Key_Insert}) tecla(janela.DBGrid1, key);
    EXPECT_EQ(janela.tabela().rowCount(), linhas);
    EXPECT_TRUE(caixas.mensagens.empty()) << mensagens().join("\n").toStdString();
    janela.BtnCancel->click();
    // The grid lists every account in DESCON, so its row count equals the table's.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM DESCON"), QString::number(linhas));
    // Clears the codes this test saved for account 1007.
    session.execute("UPDATE DESCON SET TIPO_AL = NULL, CLASS_AL = NULL WHERE CONTA = '1007'");
}

TEST_F(CadastrosTest, BankAccountSaveOfAnAccountDeletedMeanwhileRollsBackEveryRow) {
    TFrmContaBancaria janela(session);
    janela.show();
    const int a = janela.tabela().localiza({{"CONTA", texto("1007")}});
    const int b = janela.tabela().localiza({{"CONTA", texto("1008")}});
    const int coluna = janela.tabela().campo("TIPO_AL");
    janela.BtnAlterar->click();
    // Two accounts are changed, then 1008 is deleted through the session behind the window, so the
    // save of 1008 has no row to update.
    janela.tabela().setData(janela.tabela().index(a, coluna), "2");
    janela.tabela().setData(janela.tabela().index(b, coluna), "3");
    session.execute("DELETE FROM DESCON WHERE CONTA = '1008'");
    janela.BtnOk->click();
    // The engine's problem comes first, starting "Ocorreram Problemas..." and a carriage return,
    // then the window's "Erro ao Gravar".
    ASSERT_EQ(caixas.mensagens.size(), 2u) << mensagens().join("\n").toStdString();
    EXPECT_TRUE(caixas.mensagens[0].text.startsWith("Ocorreram Problemas...\r"));
    EXPECT_EQ(caixas.mensagens[1].text, "Erro ao Gravar");
    EXPECT_EQ(caixas.mensagens[1].icon, MessageIcon::Error);
    EXPECT_TRUE(janela.emEdicao());
    // Account 1007's change went back too: its type is still empty ("-" through COALESCE).
    EXPECT_EQ(valor("SELECT COALESCE(TIPO_AL, '-') FROM DESCON WHERE CONTA = '1007'"), "-");
    janela.BtnCancel->click();
    EXPECT_FALSE(janela.tabela().temPendencias());
    // Puts the deleted account back with its demo values.
    session.execute(
        "INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, BALCO, BALCO_TCE, VINGRUPO, "
        "VINCODIGO) VALUES ('1008', 1, '104', '0012-X', '311210100', '11111021000000000', '006', "
        "'001')");
}

TEST_F(CadastrosTest, ExtraBudgetTypeWithF1Only) {
    TFrmExtra janela(session);
    janela.show();
    EXPECT_EQ(janela.PnTitulo->text(), QString::fromUtf8("   Classificação da Extra"));
    const int linha = janela.tabela().localiza({{"EXTRA", FieldValue::integer(4)}});
    ASSERT_GE(linha, 0);
    EXPECT_EQ(janela.tabela().texto(linha, "DESCRICAO"), "ISS RETIDO NA FONTE");
    janela.DBGrid1->selectRow(linha);
    janela.BtnAlterar->click();
    EXPECT_EQ(titulo(janela.tabela(), "TIPO_TCE"), "Tipo Sicap(F1)");
    RespostaDaLista vista(QStringLiteral("3"));
    // F2 and F3 open nothing on this window; only F1 does.
    for (int key : {Qt::Key_F2, Qt::Key_F3}) {
        atalho(janela.DBGrid1, key);
        EXPECT_EQ(vista.aberturas, 0);
    }
    // Pressed while typing in the cell: the list still opens, and its code wins.
    const QModelIndex celula = janela.tabela().index(linha, janela.tabela().campo("TIPO_TCE"));
    janela.DBGrid1->setCurrentIndex(celula);
    janela.DBGrid1->edit(celula);
    auto* editor = qobject_cast<QLineEdit*>(janela.DBGrid1->indexWidget(celula));
    ASSERT_NE(editor, nullptr);
    editor->setText("7");
    tecla(editor, Qt::Key_F1);
    EXPECT_EQ(vista.aberturas, 1);
    EXPECT_EQ(janela.tabela().texto(linha, "TIPO_TCE"), "3");
    EXPECT_EQ(vista.tag, 3);
    EXPECT_EQ(vista.codigos, QStringList({"1", "2", "3", "4", "5", "6", "7"}));
    // Only the court's type can be typed into; the description stays.
    EXPECT_FALSE(janela.tabela().setData(
        janela.tabela().index(linha, janela.tabela().campo("DESCRICAO")), "OUTRA"));
    janela.BtnOk->click();
    EXPECT_TRUE(caixas.mensagens.empty()) << mensagens().join("\n").toStdString();
    EXPECT_EQ(titulo(janela.tabela(), "TIPO_TCE"), "Tipo Sicap");
    // The saved type "3" joined with the unchanged description.
    EXPECT_EQ(valor("SELECT TIPO_TCE || DESCRICAO FROM EXTRA WHERE EXTRA = 4"),
              "3ISS RETIDO NA FONTE");
    session.execute("UPDATE EXTRA SET TIPO_TCE = NULL WHERE EXTRA = 4");
}

// --- End to end ------------------------------------------------------------------------

// One run of reference 01 for entity 1 on the demo into `pasta`: the problems logged and
// the files' contents.
struct Execucao {
    // Each entry reads "file: problem", taken from the first and third columns of the error log.
    QStringList problemas;  // "file: problem"
    // Reads a generated file from the reference 01 folder as Latin-1. A missing file gives an
    // empty string, which fails the element lookups instead of throwing.
    QString arquivo(const QString& nome) const {
        QFile f(pasta + "/BIM012017/" + nome);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    QString pasta;
};

Execucao gera(DatabaseSession& session, const QString& pasta) {
    // The run writes into `pasta`, created first.
    QDir().mkpath(pasta);
    ErrorLog log;
    test::RecordingFrontEnd frente;
    GenerationRun run(session, log, frente, generatorTable());
    // Reference 01, entity 1, into `pasta`. If the run does not generate, the front end's texts
    // are printed with the failure.
    const GenerationResult resultado = run.gerar({"01", "1", pasta});
    EXPECT_EQ(resultado.kind, GenerationResult::Kind::Generated)
        << frente.texts().join("\n").toStdString();
    Execucao e;
    e.pasta = pasta;
    // A run that logged nothing leaves `problemas` empty.
    if (const RecordSet* registros = log.recordsIfAny())
        for (const auto& r : registros->rows())
            e.problemas << r[0].toString() + ": " + r[2].toString();
    return e;
}

// The value of `elemento` in the record that holds `chave` (the element follows the key
// in the file's layout).
QString elementoDoRegistro(const QString& xml, const QString& chave, const QString& elemento) {
    // Only the first occurrence of `chave` is used. The key ends with "<" so that
    // "<numeroContaCorrente>1003<" cannot match 10030.
    const qsizetype registro = xml.indexOf(chave);
    if (registro < 0) return QStringLiteral("<sem registro>");
    // The element is searched from the key's position on. "<tipo></tipo>" yields "" because [^<]*
    // may match nothing, while a record without the element yields "<sem elemento>".
    const QRegularExpression re("<" + elemento + ">([^<]*)</" + elemento + ">");
    const auto m = re.match(xml, registro);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("<sem elemento>");
}

TEST_F(CadastrosTest, CodesSetInTheWindowsReachTheNextRunsFiles) {
    // An account and an extra-budget kind that move in the bimester have lost their type.
    session.execute("UPDATE DESCON SET TIPO_AL = NULL WHERE CONTA = '1003'");
    session.execute("UPDATE EXTRA SET TIPO_TCE = NULL WHERE EXTRA = 1");
    QTemporaryDir pastas;
    const Execucao antes = gera(session, pastas.path() + "/antes");
    const QString semTipo = QString::fromUtf8(
        "ContaDisponibilidade.xml: Tipo (TCE) da Conta Bancária não Informado (Conta: 1003)");
    EXPECT_TRUE(antes.problemas.contains(semTipo)) << antes.problemas.join("\n").toStdString();
    // Counts problems of the extra-budget file; the log names that file with ".XML".
    const auto semClassificacao = [](const QStringList& problemas) {
        return problemas
            .filter(QString::fromUtf8("ReceitaDespesaExtraOrcamentaria.XML: Classificação (TCE) da "
                                      "Ficha Extra não Informado"))
            .size();
    };
    EXPECT_GT(semClassificacao(antes.problemas), 0);
    // Before the windows are used, unit 0501's record carries identifier "01" and account 1003's
    // type is empty.
    EXPECT_EQ(elementoDoRegistro(antes.arquivo("UnidadeOrcamentaria.xml"),
                                 "<idUnidadeOrcamentaria>0501<", "identificador"),
              "01");
    EXPECT_EQ(elementoDoRegistro(antes.arquivo("ContaDisponibilidade.xml"),
                                 "<numeroContaCorrente>1003<", "tipo"),
              "");

    {
        TFrmUnidOrc unidades(session);
        unidades.show();
        unidades.DBGrid1->selectRow(unidades.tabela().localiza({{"CODLO", texto("010501")}}));
        unidades.BtnAlterar->click();
        // F2 on unit 010501 picks "06", the same code the unit test picks.
        RespostaDaLista vista(QStringLiteral("06"));
        atalho(unidades.DBGrid1, Qt::Key_F2);
        unidades.BtnOk->click();
    }
    {
        TFrmContaBancaria contas(session);
        contas.show();
        contas.DBGrid1->selectRow(contas.tabela().localiza({{"CONTA", texto("1003")}}));
        contas.BtnAlterar->click();
        RespostaDaLista vista(QStringLiteral("2"));
        atalho(contas.DBGrid1, Qt::Key_F2);
        contas.BtnOk->click();
    }
    {
        TFrmExtra extras(session);
        extras.show();
        extras.DBGrid1->selectRow(extras.tabela().localiza({{"EXTRA", FieldValue::integer(1)}}));
        extras.BtnAlterar->click();
        // Extra-budget kind 1 gets type "1" through F1, its only key.
        RespostaDaLista vista(QStringLiteral("1"));
        atalho(extras.DBGrid1, Qt::Key_F1);
        extras.BtnOk->click();
    }
    EXPECT_TRUE(caixas.mensagens.empty()) << mensagens().join("\n").toStdString();

    // A second run into a separate folder, so both runs' files can be read.
    const Execucao depois = gera(session, pastas.path() + "/depois");
    EXPECT_FALSE(depois.problemas.contains(semTipo));
    EXPECT_EQ(semClassificacao(depois.problemas), 0) << depois.problemas.join("\n").toStdString();
    EXPECT_EQ(elementoDoRegistro(depois.arquivo("UnidadeOrcamentaria.xml"),
                                 "<idUnidadeOrcamentaria>0501<", "identificador"),
              "06");
    EXPECT_EQ(elementoDoRegistro(depois.arquivo("ContaDisponibilidade.xml"),
                                 "<numeroContaCorrente>1003<", "tipo"),
              "2");
    EXPECT_FALSE(depois.arquivo("ReceitaDespesaExtraOrcamentaria.xml")
                     .contains("<classificacao></classificacao>"));
    // Nothing else changed: the other problems are the same.
    QStringList outros = antes.problemas;
    outros.removeAll(semTipo);
    outros.erase(std::remove_if(outros.begin(), outros.end(),
                                [](const QString& p) {
                                    return p.startsWith("ReceitaDespesaExtraOrcamentaria.XML");
                                }),
                 outros.end());
    QStringList restantes = depois.problemas;
    restantes.erase(std::remove_if(restantes.begin(), restantes.end(),
                                   [](const QString& p) {
                                       return p.startsWith("ReceitaDespesaExtraOrcamentaria.XML");
                                   }),
                    restantes.end());
    EXPECT_EQ(restantes, outros);
}

}  // namespace
