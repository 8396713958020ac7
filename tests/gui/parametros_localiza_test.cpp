// The parameter windows' frame and the lookups, on a demo installation: the locking of
// inputs by kind and tag in browse and edit mode, Esc, the grid's row colours, the
// court's code lists, the entity list, and the chart-of-accounts search with balances.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/DatabaseSession.h"
#include "app/ImportaVinculos.h"
#include "app/TabelaEditavel.h"
#include "desktop/parameters/Localizadores.h"
#include "desktop/parameters/TraduzErro.h"
#include "desktop/parameters/Vinculos.h"
#include "sicap/Funcoes.h"
#include "sicap/Windows1252.h"
#include "tests/gui/GuiTestSupport.h"

using namespace kumba;

namespace {

// Sends only a key press, no release, through sendEvent, so the window's handler has run before
// the call returns. The text stays empty for keys such as Return; the letter jump test passes "f"
// so that handlers reading the event's text see the letter.
void tecla(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
}

// Converts the UTF-8 literal to Windows-1252 before wrapping it as a text value, so accented
// titles such as "aplicação" are written in that encoding.
FieldValue texto(const char* utf8) {
    return FieldValue::text(toWindows1252(QString::fromUtf8(utf8)));
}

// Reads the painted pixel rather than model data: it grabs the viewport and samples three pixels
// right and down from the cell's top-left corner. visualRect is in viewport coordinates, so it
// matches the grabbed image and follows scrolling.
QColor corDaCelula(QTableView* grade, int linha, int coluna) {
    const QRect r = grade->visualRect(grade->model()->index(linha, coluna));
    return grade->viewport()->grab().toImage().pixelColor(r.topLeft() + QPoint(3, 3));
}

// The Base role is the background the tests compare to tell a locked input or grid from an
// editable one.
QColor base(QWidget* w) { return w->palette().color(QPalette::Base); }

class LocalizaTest : public ::testing::Test {
  protected:
    // Runs once for the whole suite. It installs the demo, imports the TCE links, then writes six
    // accounts under prefix 99 and three diary rows. Null group and user columns get an empty
    // FieldValue, so accounts ...0 and ...4 have no group, and only ...2 has a user.
    static void SetUpTestSuite() {
        test::instalacaoDemo();
        DatabaseSession session;
        session.open();
        importaVinculosTCE(session);
        // Accounts of our own under "99" and their diary rows, for the search.
        const struct {
            const char* balco;
            const char* titco;
            const char* grupo;
            const char* tipo;
            const char* usuario;
        } contas[] = {
            {"99000000000000000", "CONTAS DE TESTE", nullptr, "S", nullptr},
            {"99111000000000001", "CONTA MOVIMENTO NO BANCO DO POVO", "P", "A", nullptr},
            {"99111000000000002", "Conta de aplicação banco rural", "P", "A", "MARIA"},
            {"99111000000000003", "BANCO CONTA INVERTIDA", "O", "A", nullptr},
            {"99111000000000004", "CONTA SEM INSTITUIÇÃO", nullptr, "A", nullptr},
            {"99111000000000005", "CONTA 100% VINCULADA BANCO", "C", "A", nullptr},
        };
        for (const auto& c : contas)
            session.execute(
                "INSERT INTO CONPLA_TCE (BALCO, TITCO, GRUPO, TIPO, USUARIO) VALUES "
                "(?, ?, ?, ?, ?)",
                {texto(c.balco), texto(c.titco), c.grupo ? texto(c.grupo) : FieldValue(),
                 texto(c.tipo), c.usuario ? texto(c.usuario) : FieldValue()});
        // Diary rows all go to account ...001, one per entity, at scale 2: entity 1 gives 100.00,
        // entity 2 gives 50.00 - 20.00 = 30.00, and entity 3 gives -7.00. Summed over all entities
        // that is 123.00, which the balance test expects.
        const struct {
            int sequencia;
            int ug;
            std::int64_t debito, credito;
        } diario[] = {{9000001, 1, 10000, 0}, {9000002, 2, 5000, 2000}, {9000003, 3, 0, 700}};
        for (const auto& d : diario)
            session.execute(
                "INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, UG, DEBIT, CREDI) VALUES "
                "(?, '99111000000000001', ?, ?, ?)",
                {FieldValue::integer(d.sequencia), FieldValue::integer(d.ug),
                 FieldValue::decimal(d.debito, 2), FieldValue::decimal(d.credito, 2)});
    }
    // Each test reinstalls the demo and opens the fixture's own session, which the windows under
    // test receive.
    void SetUp() override {
        test::instalacaoDemo();
        session.open();
    }
    // Calls buscaTudo before reading rowCount so the count covers every row of the result. It
    // returns the last digit of each BALCO in result order, so the cases check the order as well
    // as the set.
    QStringList contas(TFrmLocalizaPCASP& janela) {
        janela.resultado().buscaTudo();
        QStringList c;
        for (int i = 0; i < janela.resultado().rowCount(); ++i)
            c << janela.resultado().texto(i, "BALCO").right(1);
        return c;
    }

    // Collects the message boxes shown during a test; the error test reads their text and title
    // from mensagens.
    test::CaixasDeTeste caixas;
    DatabaseSession session;
};

}  // namespace

// One control of each kind, bound with setCampo, left loose, or tagged, checks what the browse
// lock and the edit release do to each one's enabled state, content and background.
TEST(FormBase, BrowseAndEditModeByControlKindAndTag) {
    QDialog janela;
    auto* ligado = new QLineEdit("ligado", &janela);
    setCampo(ligado, "GRUPO");
    auto* solto = new QLineEdit("solto", &janela);
    auto* memo99 = new QPlainTextEdit("intocado", &janela);
    setTag(memo99, kTagIntocado);
    auto* memo = new QPlainTextEdit("limpo", &janela);
    auto* comboLigado = new QComboBox(&janela);
    comboLigado->addItems({"a", "b"});
    comboLigado->setCurrentIndex(1);
    setCampo(comboLigado, "TIPO");
    auto* combo = new QComboBox(&janela);
    combo->addItems({"a", "b"});
    combo->setCurrentIndex(1);
    auto* check = new QCheckBox(&janela);
    auto* speed = new QToolButton(&janela);
    auto* grade = new GradeParametros(&janela);
    auto* grade2 = new GradeParametros(&janela);
    setTag(grade2, kTagInvertido);
    auto* grade55 = new GradeParametros(&janela);
    setTag(grade55, kTagCoresTrocadas);
    auto* ok = new QPushButton(&janela);
    ok->setObjectName("BtnOk");
    auto* cancel2 = new QPushButton(&janela);
    cancel2->setObjectName("btncancel");
    setTag(cancel2, kTagInvertido);
    auto* outro = new QPushButton(&janela);
    auto* outro2 = new QPushButton(&janela);
    setTag(outro2, kTagInvertido);
    const QColor botao = QApplication::palette().color(QPalette::Button);
    const QColor janelaCor = QApplication::palette().color(QPalette::Base);

    BLOQUEIA_EDICAO(&janela);
    const struct {
        QWidget* w;
        bool habilitado;
    } consulta[] = {{ligado, false},      {solto, false},  {memo99, true},  {memo, false},
                    {comboLigado, false}, {combo, false},  {check, false},  {speed, false},
                    {grade, true},        {grade2, false}, {grade55, true}, {ok, false},
                    {cancel2, true},      {outro, true},   {outro2, false}};
    // SCOPED_TRACE names only the class, and several entries share a class, so a failure is placed
    // by its position in the table.
    for (const auto& c : consulta) {
        SCOPED_TRACE(c.w->metaObject()->className());
        EXPECT_EQ(c.w->isEnabled(), c.habilitado);
    }
    // In browse mode bound controls keep their value, and unbound ones are emptied: the loose text
    // and memo are cleared, and the loose combo goes to index -1. The memo tagged kTagIntocado
    // keeps its text.
    EXPECT_EQ(ligado->text(), "ligado");
    EXPECT_EQ(solto->text(), "");
    EXPECT_EQ(memo99->toPlainText(), "intocado");
    EXPECT_EQ(memo->toPlainText(), "");
    EXPECT_EQ(comboLigado->currentIndex(), 1);
    EXPECT_EQ(combo->currentIndex(), -1);
    // Locked bound inputs and plain grids get fixed colours. Grids tagged kTagInvertido or
    // kTagCoresTrocadas get the Button colour instead.
    EXPECT_EQ(base(ligado), QColor(232, 232, 232));
    EXPECT_EQ(base(grade->viewport()), QColor(239, 239, 230));
    EXPECT_EQ(base(grade2->viewport()), botao);
    EXPECT_EQ(base(grade55->viewport()), botao);

    // Text typed into the loose input before the release shows that edit mode clears unbound
    // inputs again.
    solto->setText("digitado");
    LIBERA_EDICAO(&janela);
    // Edit mode inverts every entry's enabled state from browse mode, except the memo tagged
    // kTagIntocado, which stays enabled in both.
    for (const auto& c : consulta) {
        SCOPED_TRACE(c.w->metaObject()->className());
        EXPECT_EQ(c.w->isEnabled(), c.w == memo99 ? true : !c.habilitado);
    }
    EXPECT_EQ(solto->text(), "");
    EXPECT_EQ(ligado->text(), "ligado");
    EXPECT_EQ(memo99->toPlainText(), "intocado");
    // The colours swap: the bound input takes the application's Base, and the plain grid takes
    // Button. Both tagged grids take the colour the plain grid had while locked.
    EXPECT_EQ(base(ligado), janelaCor);
    EXPECT_EQ(base(grade->viewport()), botao);
    EXPECT_EQ(base(grade2->viewport()), QColor(239, 239, 230));
    EXPECT_EQ(base(grade55->viewport()), QColor(239, 239, 230));

    // A combo's list (made the first time it drops down) and a date's calendar belong to
    // their control: a second switch to edit mode leaves them usable.
    auto* data = new QDateEdit(&janela);
    data->setCalendarPopup(true);
    // Calling view() and calendarWidget() makes both popups exist as children before the next lock
    // and release, so that cycle reaches them too.
    ASSERT_NE(comboLigado->view(), nullptr);
    ASSERT_NE(data->calendarWidget(), nullptr);
    BLOQUEIA_EDICAO(&janela);
    LIBERA_EDICAO(&janela);
    EXPECT_TRUE(comboLigado->view()->isEnabled());
    EXPECT_TRUE(data->calendarWidget()->isEnabled());
}

// The end-of-program hook is replaced by a counter so a deadlock does not stop the test process.
// It is reset to empty before the checks, so an assertion failure cannot leave the counter
// installed.
TEST(TraduzErro, ADeadlockShowsItsMessageAndThenEndsTheProgram) {
    test::CaixasDeTeste caixas;
    int fins = 0;
    setFimDoPrograma([&] { ++fins; });
    // A refused key: its message, and the program goes on.
    EXPECT_TRUE(TRADUZ_ERRO_BD(nullptr, "violation of constraint \"PK_X\""));
    EXPECT_EQ(fins, 0);
    // A deadlock that also names a key: the deadlock's message, then the end, nothing more.
    EXPECT_TRUE(TRADUZ_ERRO_BD(nullptr, "deadlock\nviolation of constraint \"PK_X\""));
    // Two messages in all: the key violation for the first text, and only the deadlock notice for
    // the second, even though that text also names a constraint.
    setFimDoPrograma({});
    EXPECT_EQ(fins, 1);
    ASSERT_EQ(caixas.mensagens.size(), 2u);
    EXPECT_TRUE(
        caixas.mensagens[0].text.contains(QString::fromUtf8("Violação de Chave Primária!")));
    EXPECT_TRUE(caixas.mensagens[1].text.startsWith(
        QString::fromUtf8("Ocorreram Problemas e o sistema será finalizado!")));
    EXPECT_EQ(caixas.mensagens[1].title, QString::fromUtf8("Atenção"));
}

// Setting the window active lets hasFocus report true. espera polls for up to 2000 ms until
// Incluir has put focus on the first input. Return and Down move forward; Up moves back.
TEST_F(LocalizaTest, EnterAndDownMoveToTheNextInputUpToThePrevious) {
    TFrmCadSubGrupo janela(session);
    janela.show();
    QApplication::setActiveWindow(&janela);
    janela.BtnIncluir->click();
    ASSERT_TRUE(test::espera([&] { return janela.edtGrupo->hasFocus(); }, 2000));
    tecla(janela.edtGrupo, Qt::Key_Return);
    EXPECT_TRUE(janela.edtSubGrupo->hasFocus());
    tecla(janela.edtSubGrupo, Qt::Key_Down);
    EXPECT_TRUE(janela.edtDescricao->hasFocus());
    tecla(janela.edtDescricao, Qt::Key_Up);
    EXPECT_TRUE(janela.edtSubGrupo->hasFocus());
    janela.BtnCancel->click();
}

// The first Esc in edit mode only cancels: the window stays open, out of edit mode, with no
// pending changes. The second Esc, in browse mode, closes the dialog as Rejected.
TEST_F(LocalizaTest, EscClosesInBrowseModeAndCancelsInEditMode) {
    TFrmCadSubGrupo janela(session);
    janela.show();
    janela.BtnIncluir->click();
    ASSERT_TRUE(janela.emEdicao());
    tecla(&janela, Qt::Key_Escape);
    EXPECT_FALSE(janela.emEdicao());
    EXPECT_TRUE(janela.isVisible());
    EXPECT_FALSE(janela.tabela().temPendencias());
    tecla(&janela, Qt::Key_Escape);
    EXPECT_FALSE(janela.isVisible());
    EXPECT_EQ(janela.result(), QDialog::Rejected);
}

// Needs at least four records. With row 2 current and focus on the viewport, rows 0 and 1 show the
// two alternating colours and row 2 shows the current-row colour.
TEST_F(LocalizaTest, RowColoursFollowTheRecordNumberAndTheSelection) {
    TFrmLocGrupo lista(session);
    lista.show();
    ASSERT_GE(lista.lista().rowCount(), 4);
    lista.DBGrid1->selectRow(2);
    lista.DBGrid1->viewport()->setFocus();
    EXPECT_EQ(corDaCelula(lista.DBGrid1, 0, 0), QColor(239, 239, 230));
    EXPECT_EQ(corDaCelula(lista.DBGrid1, 1, 0), QColor(247, 247, 239));
    EXPECT_EQ(corDaCelula(lista.DBGrid1, 2, 0), QColor(247, 222, 156));
    // Scrolled so that record 2 is the first row on screen: still the even colour.
    lista.DBGrid1->selectRow(3);
    // Model index 1 is scrolled to the top of the viewport and keeps the colour it had at index 1.
    // The alternation therefore follows the record's index, not its place on screen.
    lista.DBGrid1->scrollTo(lista.lista().index(1, 0), QAbstractItemView::PositionAtTop);
    EXPECT_EQ(corDaCelula(lista.DBGrid1, 1, 0), QColor(247, 247, 239));
    // Reopened: the same colours.
    lista.hide();
    lista.show();
    // After hide and show the current row is 0 again. Column 1 is sampled this time, and rows 0 to
    // 2 shift colours to match.
    EXPECT_EQ(corDaCelula(lista.DBGrid1, 0, 1), QColor(247, 222, 156));  // row 0 current again
    EXPECT_EQ(corDaCelula(lista.DBGrid1, 1, 1), QColor(247, 247, 239));
    EXPECT_EQ(corDaCelula(lista.DBGrid1, 2, 1), QColor(239, 239, 230));
}

// The tag chooses the title, the first column's header and the code list. Tag 4 gives an empty
// title and no rows. A footer set before show must survive it.
TEST_F(LocalizaTest, IdentifierListsByTag) {
    const struct {
        int tag;
        const char* titulo;
        const char* coluna;
        QStringList codigos;
    } cases[] = {
        {0,
         "   Identificador da Unidade Executora",
         "Identificador",
         {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"}},
        {1, "   Tipo de Conta Bancária", "Tipo", {"1", "2", "3", "4", "5", "9"}},
        {2, "   Classificação de Conta Bancária", "Classif.", {"1", "2", "3", "9"}},
        {3, "   Tipo de Ficha Extra", "Tipo", {"1", "2", "3", "4", "5", "6", "7"}},
        {4, "", "Identificador", {}},
    };
    // Each case builds a fresh window, so the tag is set before show fills the list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        TFrmLocIdentificador janela;
        setTag(&janela, c.tag);
        janela.lblRodape->setText("Unidade 02.01");
        janela.show();
        EXPECT_EQ(janela.PnTitulo->text(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(janela.lista()->headerData(0, Qt::Horizontal).toString(),
                  QString::fromUtf8(c.coluna));
        EXPECT_EQ(janela.lista()->headerData(1, Qt::Horizontal).toString(),
                  QString::fromUtf8("Descrição"));
        QStringList codigos;
        for (int i = 0; i < janela.lista()->rowCount(); ++i)
            codigos << janela.lista()->item(i, 0)->text();
        EXPECT_EQ(codigos, c.codigos);
        EXPECT_EQ(janela.lblRodape->text(), "Unidade 02.01");
        // With rows present, the identifier starts at the first code. Double-clicking row 1
        // accepts the dialog and yields the second code.
        if (c.codigos.isEmpty()) continue;
        EXPECT_EQ(janela.identificador(), c.codigos.front());
        janela.DBGrid1->selectRow(1);
        emit janela.DBGrid1->doubleClicked(janela.lista()->index(1, 0));
        EXPECT_EQ(janela.result(), QDialog::Accepted);
        EXPECT_EQ(janela.identificador(), c.codigos[1]);
    }
    TFrmLocIdentificador janela;
    setTag(&janela, 1);
    janela.show();
    EXPECT_EQ(janela.lista()->item(4, 1)->text(),
              QString::fromUtf8("Dep. Judiciais de Restos à Pagar"));
}

// The list must arrive sorted by NOME. The check compares it with std::sort, which orders QString
// by UTF-16 code units.
TEST_F(LocalizaTest, EntityListOrdersByTitleAndJumpsByTheTypedLetter) {
    TFrmPesquisaEmpresa janela(session);
    janela.show();
    EXPECT_EQ(janela.PnTitulo->text(), "   PESQUISA DE ENTIDADES");
    QStringList nomes;
    for (int i = 0; i < janela.lista().rowCount(); ++i) nomes << janela.lista().texto(i, "NOME");
    QStringList ordenados = nomes;
    std::sort(ordenados.begin(), ordenados.end());
    EXPECT_EQ(nomes, ordenados);
    ASSERT_EQ(nomes.size(), 3);

    // Clicking the EMPRESA header reorders by code, 1 to 3. The current entity then reads "1", the
    // first row.
    emit janela.DBGrid1->horizontalHeader()->sectionClicked(janela.lista().campo("EMPRESA"));
    EXPECT_EQ(janela.lista().texto(0, "EMPRESA"), "1");
    EXPECT_EQ(janela.lista().texto(2, "EMPRESA"), "3");
    EXPECT_EQ(janela.empresa(), "1");

    // The typed lowercase "f" lands on a name starting with "FUNDO", so the jump matches letters
    // regardless of case. That record is entity 3, and Return accepts it.
    tecla(janela.DBGrid1, Qt::Key_F, "f");
    EXPECT_TRUE(janela.lista().texto(janela.linhaEscolhida(), "NOME").startsWith("FUNDO"));
    EXPECT_EQ(janela.empresa(), "3");
    tecla(janela.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(janela.result(), QDialog::Accepted);
}

TEST_F(LocalizaTest, AccountSearchByWordsCodeGroupAndOrigin) {
    TFrmLocalizaPCASP janela(session);
    janela.show();
    EXPECT_EQ(janela.PnTitulo->text(), "   LOCALIZA PLANO DE CONTAS");
    const auto procura = [&](const char* codigo, const char* palavras, const char* grupo,
                             bool usuario) {
        // The check box searches at once (and empties the code): it goes first.
        janela.chkUsuario->setChecked(usuario);
        janela.edtCodigo->setText(QString::fromLatin1(codigo));
        janela.edtDescricao->setText(QString::fromUtf8(palavras));
        // The group is chosen by its text, and the empty text is used where no group filter is
        // wanted.
        janela.cbSistema->setCurrentIndex(janela.cbSistema->findText(QString::fromLatin1(grupo)));
        janela.procura();
        return contas(janela);
    };
    const struct {
        const char* name;
        const char* codigo;
        const char* palavras;
        const char* grupo;
        bool usuario;
        QStringList contas;  // last digit of each account under 99
    } cases[] = {
        {"code only", "99", "", "", false, {"0", "1", "2", "3", "4", "5"}},
        {"words conta;banco, any case", "99", "conta;banco", "", false, {"1", "2", "5"}},
        {"group P and accounts without group", "99", "", "P", false, {"0", "1", "2", "4"}},
        {"user's accounts", "99", "", "", true, {"2"}},
        {"a typed % is a percent sign", "99", "conta;100%", "", false, {"5"}},
        {"a typed _ is an underscore", "99", "conta_", "", false, {}},
        {"quotes and SQL find nothing", "99", "x' OR '1'='1", "", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(procura(c.codigo, c.palavras, c.grupo, c.usuario), c.contas);
        // After every search the code box holds no digits.
        EXPECT_TRUE(SO_NUMEROS(janela.edtCodigo->text().toLatin1()).isEmpty());
    }
    // Code 1111 with no group: the accounts beginning with 1111 only.
    procura("1111", "", "", false);
    janela.resultado().buscaTudo();
    ASSERT_GT(janela.resultado().rowCount(), 0);
    for (int i = 0; i < janela.resultado().rowCount(); ++i)
        EXPECT_TRUE(janela.resultado().texto(i, "BALCO").startsWith("1111"));
    // A synthetic account is painted in its own colours.
    procura("99", "", "", false);
    janela.DBGrid1->selectRow(3);
    EXPECT_EQ(corDaCelula(janela.DBGrid1, 0, 0), QColor(217, 236, 236));
    EXPECT_EQ(corDaCelula(janela.DBGrid1, 3, 0), QColor(0, 64, 128));
    EXPECT_EQ(janela.balco(), "99111000000000003");
}

TEST_F(LocalizaTest, BalancesForAllEntitiesOrOne) {
    TFrmLocalizaPCASP janela(session);
    janela.show();
    // esperaSaldos runs before each saldo read, because the balances are read only after it
    // returns.
    janela.esperaSaldos();
    const Decimal todas = janela.saldo("99111000000000001");
    // Across all entities: 100.00 + 50.00 - 20.00 - 7.00 = 123.00, that is 12300 units at scale 2.
    EXPECT_EQ(todas, (Decimal{10000 + 5000 - 2000 - 700, 2}));
    janela.edtEntidade->setText("2");
    tecla(janela.edtEntidade, Qt::Key_Return);
    janela.esperaSaldos();
    // Return in the entity box with entity 2 recomputes the balances: 50.00 - 20.00 gives 3000
    // units.
    EXPECT_EQ(janela.saldo("99111000000000001"), (Decimal{3000, 2}));
    // Every account's balance agrees with the diary of that entity.
    session.refresh();
    const RecordSet diario = session.query(
        "SELECT BALCO, SUM(COALESCE(DEBIT, 0) - COALESCE(CREDI, 0)) FROM CONDIA_TCE WHERE UG = 2 "
        "GROUP BY BALCO");
    // Each account code from the query is trimmed before lookup, and the balances are compared by
    // their units.
    for (const auto& row : diario.rows())
        EXPECT_EQ(janela.saldo(row[0].toString().trimmed()).units, row[1].toDecimal().units)
            << row[0].toString().toStdString();

    // An unknown entity opens the entity list; the chosen entity's balances follow.
    test::quandoModal("kumba::TFrmPesquisaEmpresa", [](QWidget* w) {
        auto* lista = static_cast<TFrmPesquisaEmpresa*>(w);
        const int linha = lista->lista().localiza({{"EMPRESA", FieldValue::integer(1)}});
        lista->DBGrid1->selectRow(linha);
        lista->BtnOk->click();
    });
    // Entity 77 opens the list instead of filtering. The box then shows the chosen entity, 1,
    // whose balance on ...001 is only its own 100.00.
    janela.edtEntidade->setText("77");
    tecla(janela.edtEntidade, Qt::Key_Return);
    EXPECT_EQ(janela.edtEntidade->text(), "1");
    janela.esperaSaldos();
    EXPECT_EQ(janela.saldo("99111000000000001"), (Decimal{10000, 2}));
}
