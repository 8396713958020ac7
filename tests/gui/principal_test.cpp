// The main window: its caption, side panels, group bar and status panes, "Sair" with and
// without a child window, "Log de Erros" with and without a log, and the single child.

#include <gtest/gtest.h>
#include <utime.h>

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPrinter>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>
#include <QTreeWidget>
#include <climits>
#include <stdexcept>

#include "app/Settings.h"
#include "desktop/Programa.h"
#include "desktop/RelatorioPreview.h"
#include "desktop/TFrmConferencia.h"
#include "desktop/TFrmGerador.h"
#include "desktop/TFrmPrincipalKUMBA.h"
#include "desktop/TfrmAppException.h"
#include "files/GeneratorTable.h"
#include "generation/ErrorLog.h"
#include "generation/ErrorLogHeader.h"
#include "generation/GateTable.h"
#include "generation/OndeCorrigir.h"
#include "sicap/Funcoes.h"
#include "tests/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

using namespace kumba;

namespace {

// Fixture that opens the demo installation's session, builds the main window at 1280 x 800, shows
// it and requires it to connect before each test. The tests read what the window would have shown
// from caixas (mensagens, perguntas, relatorios) instead of meeting modal boxes.
class PrincipalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The demo installation is set up before the session opens. The error log file is removed
        // so each test starts without a log, which the first half of LogDeErrosWithoutAndWithALog
        // depends on.
        test::instalacaoDemo();
        QFile::remove(ErrorLog::filePath());
        programa.DM.open();
        // The application's exception handler gets this session. TearDown detaches it only after
        // the window is gone, so the session stays attached for as long as the window exists.
        TfrmAppException::instancia().setSessao(&programa.DM);
        janela = std::make_unique<TFrmPrincipalKUMBA>(programa);
        janela->resize(1280, 800);
        janela->show();
        // An ASSERT in SetUp ends the test at once, so no test body runs against a window that
        // failed to connect.
        ASSERT_TRUE(janela->conecta());
    }
    void TearDown() override {
        // The window is destroyed first, then the handler loses the session, then any log written
        // during the test is removed.
        janela.reset();
        TfrmAppException::instancia().setSessao(nullptr);
        QFile::remove(ErrorLog::filePath());
    }

    // Text of a status pane looked up by object name. The name must exist: findChild returns null
    // otherwise, and the call dereferences the result.
    QString pane(const char* name) const {
        return janela->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }

    // Declared before programa and janela, so the replacement boxes are built first and destroyed
    // last, outliving the window.
    test::CaixasDeTeste caixas;
    Programa programa;
    // Held by unique_ptr so TearDown can destroy the window at a chosen point in the order.
    std::unique_ptr<TFrmPrincipalKUMBA> janela;
};

// One caption case: whether the program file exists, the modification time given to it, the debug
// flag, and the expected text.
struct TituloCase {
    const char* name;
    bool exists;
    QTime time;
    bool debug;
    const char* expectedTail;  // after the date; the whole caption when the file is missing
};

}  // namespace

// Gives the file a fixed day with each case's time and compares the caption from tituloDoPrograma.
// For example, 14:05:09 gives "... 14:05:09 - Versão: " plus the version. At 00:00 the time is
// left out, and debug adds " (Debug)". Without the file the caption is only "FrmPrincipalKUMBA",
// plus " (Debug)" in debug mode.
TEST(PrincipalTitulo, CaptionFromTheProgramFileDateAndTheVersion) {
    // The version is read once and shared by every expected caption.
    const QString versao = VERSAO_EXE();
    const TituloCase cases[] = {
        {"with time", true, QTime(14, 5, 9), false, " 14:05:09 - Versão: "},
        {"midnight leaves the time out", true, QTime(0, 0), false, " - Versão: "},
        {"debug", true, QTime(8, 0, 1), true, " 08:00:01 - Versão: "},
        {"missing file", false, {}, false, "FrmPrincipalKUMBA"},
        {"missing file in debug", false, {}, true, "FrmPrincipalKUMBA (Debug)"},
    };
    test::TempFolder folder;
    for (const TituloCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses the same path, so the file is removed first; otherwise a missing-file
        // case would still find the previous case's file.
        const QString file = folder.path("kumba");
        QFile::remove(file);
        const QDate date(2017, 3, 4);
        if (c.exists) {
            // The file is written so it exists, then opened, because QFile::setFileTime works only
            // on an open file.
            folder.write("kumba", "x");
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            // The time is built as local time, and the caption is expected to show the same clock
            // time.
            ASSERT_TRUE(f.setFileTime(QDateTime(date, c.time), QFileDevice::FileModificationTime));
        }
        const QString caption = TFrmPrincipalKUMBA::tituloDoPrograma(file, c.debug);
        // With no file there is no date part: the expected tail is the whole caption.
        if (!c.exists) {
            EXPECT_EQ(caption, QString::fromUtf8(c.expectedTail));
            continue;
        }
        // The caption is the fixed prefix with the date as dd/MM/yyyy, then the tail, then the
        // version, then " (Debug)" only in debug mode.
        EXPECT_EQ(caption, "ZEFRA 8.0 - MÓDULO TCE-TO - Atualizado dia 04/03/2017" +
                               QString::fromUtf8(c.expectedTail) + versao +
                               (c.debug ? " (Debug)" : ""));
    }
}

// Debug mode needs the second argument to be exactly "design". A different case, a trailing space
// or the word in a later position all fail, while extra arguments after it do not matter.
TEST(PrincipalTitulo, DebugModeIsTheSecondArgumentExactly) {
    const struct {
        QStringList arguments;
        bool debug;
    } cases[] = {{{"kumba", "design"}, true},       {{"kumba"}, false},
                 {{"kumba", "Design"}, false},      {{"kumba", "design "}, false},
                 {{"kumba", "x", "design"}, false}, {{"kumba", "design", "x"}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(Programa::modoDebug(c.arguments), c.debug);
    }
}

// Throws out of a timer event and checks that the error becomes one "ERRO DE ESTRUTURA" box naming
// the field and the table. The second timer, at 1 ms, proves the event loop kept running after the
// throw.
TEST(PrincipalTitulo, AnErrorEscapingAnEventGoesToTheHandler) {
    // No fixture here, so a local caixas captures the box.
    test::CaixasDeTeste caixas;
    bool depois = false;
    QTimer::singleShot(0, [] { throw std::out_of_range("CdsGeral: Field 'VALOR' not found"); });
    QTimer::singleShot(1, [&] { depois = true; });
    // Waits up to 5000 ms for the second timer; false means the loop never got past the throw.
    ASSERT_TRUE(test::espera([&] { return depois; }, 5000));
    ASSERT_EQ(caixas.mensagens.size(), 1u);
    EXPECT_EQ(caixas.mensagens[0].title, "ERRO DE ESTRUTURA");
    EXPECT_TRUE(caixas.mensagens[0].text.startsWith(
        "O Campo \"VALOR\" não foi encontrado na tabela CdsGeral!! "));
}

// Each side panel takes half of the window width beyond 1024, rounded up, and 0 at 1024 or less.
// For example, 1025 gives 1, 1027 gives 2, 1280 gives 128, 1366 gives 171 and 1920 gives 448.
TEST(PrincipalTitulo, SidePanelWidths) {
    const struct {
        int window;
        int panel;
    } cases[] = {{1280, 128}, {1024, 0}, {800, 0}, {1025, 1}, {1027, 2}, {1366, 171}, {1920, 448}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        EXPECT_EQ(TFrmPrincipalKUMBA::larguraLateral(c.window), c.panel);
    }
}

// The real panels follow the same rule after a resize; for example, 1400 gives 188. processEvents
// lets the resize and layout run before the widths are read.
TEST_F(PrincipalTest, SidePanelsFollowTheWindowWidth) {
    for (const auto& [width, panel] : {std::pair{1280, 128}, {1024, 0}, {900, 0}, {1400, 188}}) {
        SCOPED_TRACE(width);
        janela->resize(width, 700);
        QCoreApplication::processEvents();
        EXPECT_EQ(janela->findChild<QWidget*>("pnEsquerdo")->width(), panel);
        EXPECT_EQ(janela->findChild<QWidget*>("pnDireito")->width(), panel);
    }
}

// With the generator open, the scrolling pane must be at least as wide as its text. Over 40
// samples 70 ms apart, the "posicao" property must stay between 0 and the pane width minus the
// text width.
TEST_F(PrincipalTest, TheScrollingTextStaysWholeWithTheGeneratorOpen) {
    janela->GeradorXML();
    auto* rolante = janela->findChild<QWidget*>("stbRolante");
    ASSERT_NE(rolante, nullptr);
    const int largura = QFontMetrics(rolante->font())
                            .horizontalAdvance("Tribunal de Contas do Estado do Tocantins");
    EXPECT_GE(rolante->width(), largura);
    // Through a whole sweep of the pane, the text never leaves it.
    int minimo = INT_MAX, maximo = INT_MIN;
    for (int i = 0; i < 40; ++i) {
        // The predicate is never true, so this only runs the event loop for 70 ms, letting the
        // text move between samples.
        test::espera([] { return false; }, 70);
        const int x = rolante->property("posicao").toInt();
        minimo = std::min(minimo, x);
        maximo = std::max(maximo, x);
        EXPECT_GE(x, 0);
        EXPECT_LE(x + largura, rolante->width());
    }
    // Different extremes show the position changed during the sampling.
    EXPECT_LT(minimo, maximo);  // it does scroll
}

// Each button must exist, be enabled and sit strictly below the one before. The grpParametros
// header splits the Geração group, ending at Publ. RGF/RREO, from the Parâmetros group, starting
// at Org/Unid. Receitas. The status panes show the version, the demo's year and its client.
TEST_F(PrincipalTest, GroupBarAndStatusBar) {
    const struct {
        const char* text;
        bool enabled;
    } buttons[] = {
        {"Gerador XML", true},        {"Log de Erros", true},     {"Publ. RGF/RREO", true},
        {"Org/Unid. Receitas", true}, {"Tipo Unid.Orçam.", true}, {"Tipo Conta Banc.", true},
        {"Tipo Ficha Extra", true},   {"Cad. Vinculo", true},     {"Vinculo TCE/TO", true},
        {"Receitas Deduç.", true},
    };
    // In their order from top to bottom, each group under its header.
    int previousY = -1;
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.text);
        QToolButton* button = janela->botao(QString::fromUtf8(b.text));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isEnabled(), b.enabled);
        // Strictly greater, so two buttons on the same row fail.
        EXPECT_GT(button->y(), previousY);
        previousY = button->y();
    }
    const int parametros = janela->findChild<QLabel*>("grpParametros")->y();
    EXPECT_EQ(janela->findChild<QLabel*>("grpGeracao")->text(), "Geração");
    EXPECT_EQ(janela->findChild<QLabel*>("grpParametros")->text(), "Parâmetros");
    EXPECT_LT(janela->botao("Publ. RGF/RREO")->y(), parametros);
    EXPECT_GT(janela->botao("Org/Unid. Receitas")->y(), parametros);

    EXPECT_EQ(pane("stbVersao"), "Vrs: " + VERSAO_EXE());
    EXPECT_EQ(pane("stbExercicio"), "Ex: 2017");
    EXPECT_EQ(pane("stbCliente").toStdString(), "MUNICÍPIO DE SÃO JOÃO DAS PALMEIRAS - TO");
}

TEST_F(PrincipalTest, SairClosesTheChildFirstThenAsks) {
    janela->GeradorXML();
    ASSERT_NE(janela->filho(), nullptr);

    janela->Sair();
    EXPECT_TRUE(caixas.perguntas.empty());
    // The child may disappear only after events run, so the test waits for filho() to become null.
    ASSERT_TRUE(test::espera([&] { return janela->filho() == nullptr; }));
    EXPECT_TRUE(janela->findChild<QWidget*>("pnFundo")->isVisible());

    caixas.respostas = {false};
    janela->Sair();
    ASSERT_EQ(caixas.perguntas.size(), 1u);
    EXPECT_EQ(caixas.perguntas[0].title, "Atenção");
    EXPECT_EQ(caixas.perguntas[0].text, "Deseja Finalizar o Módulo TCE-TO?");
    EXPECT_TRUE(janela->isVisible());

    caixas.respostas = {true};
    janela->Sair();
    EXPECT_EQ(caixas.perguntas.size(), 2u);
    EXPECT_FALSE(janela->isVisible());
}

// A second GeradorXML destroys the first generator and opens a new visible one, leaving exactly
// one TFrmGerador. While a child is open the background panel is hidden.
TEST_F(PrincipalTest, GeradorXmlTwiceOpensANewEmptyWindow) {
    janela->GeradorXML();
    // A QPointer becomes null when its widget is deleted, so it reveals the first window's
    // destruction without keeping a dangling pointer.
    QPointer<QWidget> primeiro = janela->filho();
    ASSERT_TRUE(qobject_cast<TFrmGerador*>(primeiro.data()));
    EXPECT_FALSE(janela->findChild<QWidget*>("pnFundo")->isVisible());

    janela->GeradorXML();
    EXPECT_TRUE(primeiro.isNull());
    ASSERT_NE(janela->filho(), nullptr);
    EXPECT_EQ(janela->findChildren<TFrmGerador*>().size(), 1);
    EXPECT_TRUE(janela->filho()->isVisible());
}

// With no log file, the call shows one information box and no report. After a two-entry log is
// saved at ErrorLog::filePath, the call adds no box, gives one report with the title and the text
// of both entries, and fills programa.CdsLog with both problems.
TEST_F(PrincipalTest, LogDeErrosWithoutAndWithALog) {
    janela->LogDeErros();
    ASSERT_EQ(caixas.mensagens.size(), 1u);
    EXPECT_EQ(caixas.mensagens[0].title, "Atenção");
    EXPECT_EQ(caixas.mensagens[0].text, "Não há registros de Log!");
    EXPECT_EQ(caixas.mensagens[0].icon, MessageIcon::Information);
    EXPECT_TRUE(caixas.relatorios.isEmpty());

    ErrorLog written;
    written.append("Credor.xml", Severity::Impeditivo, "CNPJ inválido do credor 12",
                   "Corrija no cadastro");
    written.append("Credor.xml", Severity::Indicativo, "Credor sem endereço", "Informe o endereço");
    ASSERT_TRUE(written.save(ErrorLog::filePath()).ok);

    janela->LogDeErros();
    EXPECT_EQ(caixas.mensagens.size(), 1u);
    ASSERT_EQ(caixas.relatorios.size(), 1);
    EXPECT_TRUE(caixas.relatorios[0].contains("Log de Erros da Geração de Arquivos do TCE/TO"));
    EXPECT_TRUE(caixas.relatorios[0].contains("CNPJ inválido do credor 12"));
    EXPECT_TRUE(caixas.relatorios[0].contains("Informe o endereço"));
    // The session's log now holds the file's problems.
    EXPECT_TRUE(programa.CdsLog.exists());
    EXPECT_EQ(programa.CdsLog.count(), 2);
}

// A file that does not read as a log gives one error box with some text and no report.
TEST_F(PrincipalTest, UnreadableLogIsReportedNotShown) {
    QFile file(ErrorLog::filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("isto não é um log");
    file.close();
    janela->LogDeErros();
    ASSERT_EQ(caixas.mensagens.size(), 1u);
    EXPECT_EQ(caixas.mensagens[0].icon, MessageIcon::Error);
    EXPECT_FALSE(caixas.mensagens[0].text.isEmpty());
    EXPECT_TRUE(caixas.relatorios.isEmpty());
}

// Qt's own dialogs speak Portuguese once the program loads Qt's translations (the
// translations package is one of the program's dependencies, and scripts/setup installs it).
TEST(QtTranslationsTest, FilePickerAndPrintPreviewSpeakPortuguese) {
    // Before installation the source text comes back unchanged, so the Portuguese text later
    // proves the translator produced it.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Look in:");
    QTranslator* translator = installQtTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "qt6-translations-l10n is not installed";
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Procurar em:");
    EXPECT_EQ(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"),
              QString::fromUtf8("Visualizar impressão"));
    // Removed before deletion so later tests see untranslated texts again.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

// The status list of the generator window shows every column whole, the list scrolling
// (a run of 27 files), from 1280 x 720 up: no column is clipped and nothing scrolls sideways.
TEST_F(PrincipalTest, EveryColumnOfTheStatusListFitsFrom1280x720Up) {
    // Three sizes up to 800 px high, where the 27 rows must scroll, and one larger size.
    const QSize tamanhos[] = {{1280, 720}, {1280, 800}, {1366, 768}, {1920, 1080}};
    for (const QSize& tamanho : tamanhos) {
        SCOPED_TRACE(QString("%1x%2").arg(tamanho.width()).arg(tamanho.height()).toStdString());
        janela->resize(tamanho);
        // Each size opens a new generator, which replaces the previous one, as
        // GeradorXmlTwiceOpensANewEmptyWindow shows.
        janela->GeradorXML();
        auto* gerador = qobject_cast<TFrmGerador*>(janela->filho());
        ASSERT_NE(gerador, nullptr);
        auto* lista = gerador->findChild<QTableWidget*>(QStringLiteral("lstArqs"));
        ASSERT_NE(lista, nullptr);
        // The longest names of the list, row after row until it scrolls.
        QStringList nomes;
        // The first column's text is statusName when set, else fileName; these are the longest
        // texts the column must hold.
        for (const GeneratorStep& step : generatorTable())
            nomes << (step.generator.statusName.isEmpty() ? step.generator.fileName
                                                          : step.generator.statusName);
        // 27 rows cycle through the names by r modulo their count, and every other column gets a
        // wide value.
        for (int r = 0; r < 27; ++r) {
            StatusRow linha;
            linha.arquivo = nomes[r % nomes.size()];
            linha.status = QStringLiteral("Arquivo com Erros Impeditivos");
            linha.tipo = QString::fromUtf8("01º Bimestre");
            linha.registros = QStringLiteral("1234567");
            linha.data = QStringLiteral("31/12/2026");
            linha.tamanho = QStringLiteral("123456,789 Kb");
            linha.icon = kIconImpeditivo;
            gerador->adicionaLinha(r, linha);
        }
        // Several passes so the rows, scroll bars and column widths settle before measuring.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        // Up to 800 px high the rows must overflow, so the vertical bar takes its share of the
        // width while the columns still fit.
        if (tamanho.height() <= 800) {
            ASSERT_TRUE(lista->verticalScrollBar()->isVisible());
        }
        // A maximum of 0 means nothing can scroll sideways.
        EXPECT_EQ(lista->horizontalScrollBar()->maximum(), 0);
        const int largura = lista->viewport()->width();
        for (int c = 0; c < lista->columnCount(); ++c) {
            SCOPED_TRACE(lista->horizontalHeaderItem(c)->text().toStdString());
            // Each column's right edge must fall inside the viewport.
            EXPECT_LE(lista->columnViewportPosition(c) + lista->columnWidth(c), largura);
            // Each column keeps its width, but the file name's, which keeps its longest name.
            if (c > 0) {
                // Every column after the first keeps its width from kLarguras.
                EXPECT_EQ(lista->columnWidth(c), TFrmGerador::kLarguras[c]);
            }
        }
        const QFontMetrics medida(lista->font());
        for (const QString& nome : nomes)
            EXPECT_GE(lista->columnWidth(0),
                      medida.horizontalAdvance(nome) + lista->iconSize().width())
                << nome.toStdString();
        // The size with its unit, whole.
        EXPECT_GE(lista->columnWidth(5), medida.horizontalAdvance("123456,789 Kb"));
    }
}

// The folder picker in Portuguese whatever the environment's locale: the kind of a folder
// and the dates of the files in the program's form.
TEST(QtTranslationsTest, TheFolderPickerSaysPastaAndWritesDatesAsTheProgramDoes) {
    // The current default locale is kept so it can be restored at the end.
    const QLocale antes;
    // The default locale is set to Brazilian Portuguese whatever the environment says.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTranslator* translator = installQtTranslations(*QCoreApplication::instance());
    test::TempFolder pasta;
    ASSERT_TRUE(QDir().mkpath(pasta.path("BIM012026")));
    // The picker lists folders only: the folder's own date.
    const QDateTime quando(QDate(2026, 12, 17), QTime(9, 30));
    // Access and modification times get the same seconds; utime returns 0 on success.
    const utimbuf tempos{quando.toSecsSinceEpoch(), quando.toSecsSinceEpoch()};
    ASSERT_EQ(::utime(QFile::encodeName(pasta.path("BIM012026")).constData(), &tempos), 0);
    QString tipo, data;
    // The lambda receives the QFileDialog once it is shown modally.
    test::quandoModal("QFileDialog", [&](QWidget* janelaDoSeletor) {
        auto* detalhes = janelaDoSeletor->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(detalhes, nullptr);
        QAbstractItemModel* modelo = detalhes->model();
        // The folder's kind and the file's date, once the file system model has read them.
        test::espera(
            [&] {
                const QModelIndex raiz = detalhes->rootIndex();
                for (int r = 0; r < modelo->rowCount(raiz); ++r) {
                    const QString nome = modelo->index(r, 0, raiz).data().toString();
                    if (nome != "BIM012026") continue;
                    tipo = modelo->index(r, 2, raiz).data().toString();
                    data = modelo->index(r, 3, raiz).data().toString();
                }
                return !tipo.isEmpty() && !data.isEmpty();
            },
            10000);
        // Rejecting the picker lets escolhePasta return, so the checks below can run.
        static_cast<QDialog*>(janelaDoSeletor)->reject();
    });
    Caixas().escolhePasta(nullptr, QStringLiteral("Selecione"), pasta.path());
    EXPECT_EQ(tipo, "Pasta");
    // The date is expected as dd/MM/yyyy HH:mm, without seconds.
    EXPECT_EQ(data, "17/12/2026 09:30");
    // Locale and translator are restored so later tests run as before.
    QLocale::setDefault(antes);
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

// A box of the main window (the catalogue import's at start, when the window is still
// being maximised) stays centred on it while the window moves and grows under it.
TEST_F(PrincipalTest, ABoxStaysCentredOnTheMainWindowWhileItIsMaximised) {
    // Starts from a smaller window away from the screen corner, so both a move and a growth happen
    // later.
    janela->setGeometry(40, 30, 900, 600);
    QCoreApplication::processEvents();
    std::vector<std::pair<QPoint, QPoint>> centros;  // the box's, the window's
    // Checks both a message box and a question box.
    for (const bool pergunta : {false, true}) {
        SCOPED_TRACE(pergunta);
        centros.clear();
        // Records the box's and the window's centres once the box shows, then again after the
        // window moves and grows to 1366 x 768. Both pairs must agree within 2 px on each axis.
        test::quandoModal("QMessageBox", [&](QWidget* caixa) {
            centros.emplace_back(caixa->geometry().center(), janela->geometry().center());
            janela->setGeometry(0, 0, 1366, 768);
            QCoreApplication::processEvents();
            centros.emplace_back(caixa->geometry().center(), janela->geometry().center());
            static_cast<QDialog*>(caixa)->reject();
        });
        // The program's real boxes are needed so a QMessageBox appears; the fixture's replacement
        // is restored right after.
        setCaixas(nullptr);  // the program's own boxes
        if (pergunta)
            Caixas().pergunta(janela.get(), QStringLiteral("Atenção"), QStringLiteral("Sair?"));
        else
            Caixas().mensagem(janela.get(),
                              {QStringLiteral("Erro"),
                               QStringLiteral("Efetue a atualização dos Arquivos Auxiliares do "
                                              "TABDEF(AUXTD8)!"),
                               MessageIcon::Error});
        setCaixas(&caixas);
        ASSERT_EQ(centros.size(), 2u);
        for (const auto& [caixa, principal] : centros) {
            EXPECT_LE(std::abs(caixa.x() - principal.x()), 2);
            EXPECT_LE(std::abs(caixa.y() - principal.y()), 2);
        }
        // Puts the window back so the second pass starts from the same geometry.
        janela->setGeometry(40, 30, 900, 600);
        QCoreApplication::processEvents();
    }
}

// The document name comes from the header, not the title: "Log de Erros TCE-TO" followed by the
// reference "01" and entity 1. The creator is the program name plus the version.
TEST(RelatorioPreviewTest, APrintedLogIsOfferedUnderAFileNameThatCanBeWritten) {
    ReportDocument log(QString::fromUtf8("Log de Erros da Geração de Arquivos do TCE/TO"));
    log.line(QStringLiteral("Arquivo: Credor.xml"), true);
    const ReportPageHeader header{QString::fromUtf8("1 - PREFEITURA MUNICIPAL DE S. JOÃO"), "01",
                                  "2026", QDateTime(QDate(2026, 3, 2), QTime(10, 0))};
    // withErrorLogHeader puts the page header on the log before the preview takes it.
    RelatorioPreview preview(withErrorLogHeader(log, header));
    EXPECT_EQ(preview.printer()->docName(), "Log de Erros TCE-TO 01 entidade 1");
    EXPECT_EQ(preview.printer()->creator(), "Kumba " + VERSAO_EXE());
    // Qt's print dialog (on X11) offers "<current folder>/<document name>.pdf" for "Imprimir
    // em arquivo", cutting the name at its last "."; with the title's "TCE/TO" that was a
    // folder that does not exist. The name holds neither.
    EXPECT_FALSE(preview.printer()->docName().contains('/'));
    EXPECT_FALSE(preview.printer()->docName().contains('.'));
    // Without printers the preview exports to PDF at once: the same name, in the home
    // folder. With printers no file is chosen for the user.
    if (preview.printer()->outputFormat() == QPrinter::PdfFormat)
        EXPECT_EQ(preview.printer()->outputFileName(),
                  QDir::homePath() + "/Log de Erros TCE-TO 01 entidade 1.pdf");
    else
        EXPECT_TRUE(preview.printer()->outputFileName().isEmpty());
    // Without a header the title gives the name, its "/" made "-".
    EXPECT_EQ(RelatorioPreview(log).printer()->docName(),
              QString::fromUtf8("Log de Erros da Geração de Arquivos do TCE-TO"));
}

// Every place of the main window the check before sending names is one of its buttons, and
// the generator window opens it from a problem of the check.
TEST_F(PrincipalTest, EveryPlaceTheCheckNamesIsAButtonTheListOpens) {
    // Starts from the parameter places and adds each gate window that botaoDoLugar maps to a
    // button, without duplicates.
    QStringList lugares = lugaresDosParametros();
    for (const Gate& gate : gateTable())
        if (!botaoDoLugar(gate.window).isEmpty() && !lugares.contains(gate.window))
            lugares << gate.window;
    // At least 6 places, so an empty table cannot pass by checking nothing.
    ASSERT_GE(lugares.size(), 6);
    for (const QString& lugar : lugares)
        EXPECT_NE(janela->botao(botaoDoLugar(lugar)), nullptr) << lugar.toStdString();

    Conferencia c;
    c.referencia = "01";
    c.entidade = "1";
    c.pendencias.push_back({Pendencia::Classe::Impeditivo, 0, "ContaDisponibilidade.xml",
                            "Tipo (TCE) da Conta Bancária não Informado (Conta: 1003)",
                            "Clique no botão \"Tipo Conta Banc.\" no Módulo Gerador e informe!!!",
                            "Parâmetros → Tipo Conta Banc.", "ContaDisponibilidade.xml"});
    c.pendencias.push_back(
        {Pendencia::Classe::Impeditivo, 0, "Credor.xml", "CNPJ do Fornecedor X Inválido!!!",
         "Entre no Módulo Contas, clique no menu Cadastros Auxiliares > 3 - \"Fornecedores\"",
         "Módulo Contas (suíte)", "Credor.xml"});
    QStringList abertas;
    // The callback receives a button text and returns true when it opened it; abertas records
    // every call.
    TFrmConferencia lista(c, [&](const QString& botao) {
        abertas << botao;
        return true;
    });
    auto* arvore = lista.findChild<QTreeWidget*>(QStringLiteral("lstPendencias"));
    ASSERT_NE(arvore, nullptr);
    // The two problems name different places, so each forms its own top group.
    ASSERT_EQ(arvore->topLevelItemCount(), 2);  // one group per place
    EXPECT_EQ(lista.findChild<QLabel*>(QStringLiteral("lblVeredito"))->text(),
              QString::fromUtf8("NÃO está pronto para envio"));
    // A double-click on the bank account's problem opens "Tipo Conta Banc.".
    QTreeWidgetItem* conta = arvore->topLevelItem(0)->child(0);
    // Emitting the signal directly stands for a double-click without any mouse events.
    emit arvore->itemDoubleClicked(conta, 0);
    EXPECT_EQ(abertas, QStringList{QString::fromUtf8("Tipo Conta Banc.")});
    // The creditor's is fixed in the suite: the message names the module and the menu.
    emit arvore->itemDoubleClicked(arvore->topLevelItem(1)->child(0), 0);
    EXPECT_EQ(abertas.size(), 1);
    ASSERT_EQ(caixas.mensagens.size(), 1u);
    EXPECT_TRUE(caixas.mensagens[0].text.contains(QString::fromUtf8("Módulo Contas (suíte)")));
    EXPECT_TRUE(caixas.mensagens[0].text.contains("Cadastros Auxiliares"));

    // Through the generator window and the main window, the real window opens.
    janela->GeradorXML();
    auto* gerador = qobject_cast<TFrmGerador*>(janela->filho());
    ASSERT_NE(gerador, nullptr);
    bool abriu = false;
    // The bank account dialog is rejected as soon as it appears modally; abriu records that it
    // appeared.
    test::quandoModal("kumba::TFrmContaBancaria", [&](QWidget* w) {
        abriu = true;
        static_cast<QDialog*>(w)->reject();
    });
    // Clicks the real button when the window has it and returns true; it returns false when no
    // button of that text exists.
    TFrmConferencia pelaJanela(c, [&](const QString& botao) {
        return janela->botao(botao) && (janela->botao(botao)->click(), true);
    });
    // The first problem's place maps to "Tipo Conta Banc.", whose button must open the bank
    // account dialog.
    pelaJanela.corrige(0);
    EXPECT_TRUE(abriu);
}
