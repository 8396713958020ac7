// The generator window: its controls and what it reads when shown, the input checks,
// a complete run driven through its controls, Cancel during a run, and closing during
// a run.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QToolButton>
#include <thread>

#include "app/Settings.h"
#include "desktop/GeradorFrontEnd.h"
#include "desktop/Programa.h"
#include "desktop/TFrmGerador.h"
#include "desktop/TfrmAguardeVista.h"
#include "desktop/TfrmAppException.h"
#include "files/GeneratorTable.h"
#include "generation/ErrorLog.h"
#include "generation/FileGenerator.h"
#include "generation/ModuleSettings.h"
#include "generation/SicapFile.h"
#include "sicap/Funcoes.h"
#include "tests/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

using namespace kumba;

namespace {

// A generator of a file with the remittance information's layout, made by `produce`.
GeneratorStep passoDeTeste(const char* name, const QString& arquivo,
                           std::function<void(SicapFile&)> produce) {
    FileGenerator g{name, arquivo};
    g.layout = sicapLayout("InfoRemessa.xml");
    g.produce = std::move(produce);
    return {g, kTodas, Fase::Cadastro};
}

// A file whose rows never end: it runs until the run is cancelled.
GeneratorStep Interminavel() {
    return passoDeTeste("Interminavel", "Interminavel.xml", [](SicapFile& file) {
        file.SQL("SELECT EMPRESA FROM TABEMPRESA", false);
        while (file.advance()) QThread::msleep(2);
    });
}

// A file whose query names a table the database does not have.
GeneratorStep TabelaInexistente() {
    return passoDeTeste("TabelaInexistente", "Quebrado.xml", [](SicapFile& file) {
        file.SQL("SELECT EMPRESA FROM TABELA_QUE_NAO_EXISTE", false);
    });
}

const GeneratorStep& passo(const char* name) {
    for (const GeneratorStep& step : generatorTable())
        if (QLatin1String(step.name()) == QLatin1String(name)) return step;
    throw std::out_of_range(name);
}

class GeradorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::instalacaoDemo();
        QFile::remove(ModuleSettings::filePath());
        QFile::remove(ErrorLog::filePath());
        programa.DM.open();
        TfrmAppException::instancia().setSessao(&programa.DM);
        janela = std::make_unique<TFrmGerador>(programa);
        janela->resize(1000, 700);
        janela->show();
    }
    void TearDown() override {
        janela.reset();
        TfrmAppException::instancia().setSessao(nullptr);
        QFile::remove(ModuleSettings::filePath());
        QFile::remove(ErrorLog::filePath());
    }

    template <typename T>
    T* controle(const char* name) const {
        T* widget = janela->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QComboBox* CbRef() const { return controle<QComboBox>("CbRef"); }
    QComboBox* CbEnt() const { return controle<QComboBox>("CbEnt"); }
    QLineEdit* EdtLocal() const { return controle<QLineEdit>("EdtLocal"); }
    QTableWidget* lstArqs() const { return controle<QTableWidget>("lstArqs"); }
    QPushButton* gerar() const { return controle<QPushButton>("RzBitBtn1"); }
    QPushButton* cancelar() const { return controle<QPushButton>("RzBitBtn2"); }

    std::vector<QWidget*> entradas() const {
        return {CbRef(), CbEnt(), EdtLocal(), controle<QToolButton>("sb"), gerar()};
    }
    bool entradasHabilitadas() const {
        for (QWidget* w : entradas())
            if (!w->isEnabled()) return false;
        return true;
    }

    // Clicks "&Gerar Arquivos" and waits for the run's end.
    void geraEEspera() {
        bool terminou = false;
        // Disconnected on return: a later run must not reach this function's variable.
        const auto conexao = QObject::connect(janela.get(), &TFrmGerador::geracaoTerminada,
                                              janela.get(), [&] { terminou = true; });
        gerar()->click();
        const bool terminouAtempo = test::espera([&] { return terminou; }, 120000);
        QObject::disconnect(conexao);
        ASSERT_TRUE(terminouAtempo);
    }

    void escolhe(const QString& referencia, const QString& pasta) {
        CbRef()->setCurrentIndex(CbRef()->findText(referencia));
        EdtLocal()->setText(pasta);
    }

    test::CaixasDeTeste caixas;
    test::TempFolder saida;
    Programa programa;
    std::unique_ptr<TFrmGerador> janela;
};

}  // namespace

TEST_F(GeradorTest, ControlsCaptionsAndColumns) {
    EXPECT_EQ(janela->windowTitle(), "TCE-TO (" + VERSAO_EXE() + ")");
    EXPECT_EQ(controle<QLabel>("PnTitulo")->text(), "   GERADOR XML (LAYOUT SICAP 2017)");

    const QStringList referencias = {"00 - ORÇAMENTO", "01 - BIMESTRE", "02 - BIMESTRE",
                                     "03 - BIMESTRE",  "04 - BIMESTRE", "05 - BIMESTRE",
                                     "06 - BIMESTRE",  "07ª  REMESSA",  "08ª  REMESSA"};
    ASSERT_EQ(CbRef()->count(), referencias.size());
    for (int i = 0; i < CbRef()->count(); ++i) EXPECT_EQ(CbRef()->itemText(i), referencias[i]);
    EXPECT_EQ(CbRef()->currentIndex(), -1);
    EXPECT_FALSE(CbRef()->isEditable());
    EXPECT_EQ(CbRef()->maxVisibleItems(), 9);

    // Every entity by name; the one of CADCLI chosen.
    const QStringList entidades = {"00002 - CÂMARA MUNICIPAL DE SÃO JOÃO DAS PALMEIRAS",
                                   "00003 - FUNDO MUNICIPAL DE SAÚDE",
                                   "00001 - PREFEITURA MUNICIPAL DE SÃO JOÃO DAS PALMEIRAS"};
    ASSERT_EQ(CbEnt()->count(), entidades.size());
    for (int i = 0; i < CbEnt()->count(); ++i) EXPECT_EQ(CbEnt()->itemText(i), entidades[i]);
    EXPECT_EQ(CbEnt()->currentText(), entidades[2]);

    const struct {
        const char* caption;
        int width;
    } colunas[] = {{"Arquivo", 300},  {"Status", 180}, {"Tipo de Arquivo", 90},
                   {"Registros", 70}, {"Data", 90},    {"Tamanho", 96}};
    ASSERT_EQ(lstArqs()->columnCount(), 6);
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(colunas[c].caption);
        EXPECT_EQ(lstArqs()->horizontalHeaderItem(c)->text(),
                  QString::fromUtf8(colunas[c].caption));
        EXPECT_EQ(lstArqs()->columnWidth(c), colunas[c].width);
    }
    EXPECT_TRUE(lstArqs()->showGrid());

    QStringList textos;
    for (const QLabel* label : janela->findChildren<QLabel*>()) textos << label->text();
    for (const char* text :
         {"Arquivo Gerado com Sucesso", "Arquivo Criado com Erros Indicativos",
          "Arquivo Criado com Erros Impeditivos", "Arquivo sem Registros", "Referência", "Entidade",
          "Caminho onde os Arquivos serão Gerados",
          "Progresso Geral de Criação dos Arquivos de Envio ao Tribunal de Contas"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(gerar()->text(), "&Gerar Arquivos");
    EXPECT_EQ(cancelar()->text(), "Cancela&r");
    EXPECT_TRUE(entradasHabilitadas());
}

TEST_F(GeradorTest, ModuleSettingsAreReadWhenShown) {
    janela.reset();
    ASSERT_TRUE(ModuleSettings::write("/dados/sicap/", 1));
    janela = std::make_unique<TFrmGerador>(programa);
    janela->show();
    EXPECT_EQ(EdtLocal()->text(), "/dados/sicap/");
    EXPECT_EQ(CbEnt()->currentIndex(), 1);
}

TEST_F(GeradorTest, FolderPickerAddsTheSeparator) {
    caixas.pastaEscolhida = saida.path("escolhida");
    controle<QToolButton>("sb")->click();
    EXPECT_EQ(caixas.pastasPedidas, 1);
    EXPECT_EQ(EdtLocal()->text(), saida.path("escolhida") + "/");
    // Giving up keeps the text.
    caixas.pastaEscolhida.clear();
    controle<QToolButton>("sb")->click();
    EXPECT_EQ(EdtLocal()->text(), saida.path("escolhida") + "/");
}

TEST_F(GeradorTest, InputChecksStopTheRunAndWriteNothing) {
    const struct {
        const char* name;
        const char* referencia;  // "" chooses none
        QString pasta;
        QString message;
        const char* focus;  // the control that gets the focus, or "" for the picker
    } cases[] = {
        {"no reference", "", saida.path(), "Selecione o Bimestre de Referência!", "CbRef"},
        {"blank folder", "01 - BIMESTRE", "   ",
         "Local onde o Arquivo será gerado deve ser informado!", "EdtLocal"},
        // The folder the user typed is named, so a typing slip shows.
        {"missing folder", "01 - BIMESTRE", saida.path("nao-existe/"),
         "Local onde o Arquivo será gerado Inexistente!\r" + saida.path("nao-existe/") +
             "\rCrie a pasta ou escolha outra.",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        caixas.mensagens.clear();
        caixas.pastasPedidas = 0;
        CbRef()->setCurrentIndex(CbRef()->findText(QString::fromUtf8(c.referencia)));
        EdtLocal()->setText(c.pasta);
        geraEEspera();
        ASSERT_EQ(caixas.mensagens.size(), 1u);
        EXPECT_EQ(caixas.mensagens[0].title, "Atenção");
        EXPECT_EQ(caixas.mensagens[0].text, c.message);
        EXPECT_EQ(caixas.mensagens[0].icon, MessageIcon::Warning);
        if (*c.focus)
            EXPECT_EQ(janela->focusWidget(), controle<QWidget>(c.focus));
        else
            EXPECT_EQ(caixas.pastasPedidas, 1);
        EXPECT_TRUE(entradasHabilitadas());
        EXPECT_EQ(lstArqs()->rowCount(), 0);
        EXPECT_FALSE(QFileInfo::exists(ModuleSettings::filePath()));
    }
}

TEST_F(GeradorTest, CompleteRunThroughTheControls) {
    escolhe("01 - BIMESTRE", saida.path() + "/");
    geraEEspera();

    EXPECT_EQ(janela->ultimoResultado().kind, GenerationResult::Kind::Generated);
    EXPECT_TRUE(entradasHabilitadas());
    // The list shows what the run recorded, row by row, without any bar left over.
    const std::vector<StatusRow>& status = janela->run().statusList();
    ASSERT_FALSE(status.empty());
    ASSERT_EQ(lstArqs()->rowCount(), static_cast<int>(status.size()));
    for (int r = 0; r < lstArqs()->rowCount(); ++r) {
        const StatusRow& s = status[static_cast<std::size_t>(r)];
        SCOPED_TRACE(s.arquivo.toStdString());
        EXPECT_EQ(lstArqs()->item(r, 0)->text(), s.arquivo);
        EXPECT_EQ(lstArqs()->item(r, 1)->text(), s.status);
        EXPECT_FALSE(s.status.isEmpty());
        EXPECT_EQ(lstArqs()->item(r, 2)->text(), s.tipo);
        EXPECT_EQ(lstArqs()->item(r, 3)->text(), s.registros);
        EXPECT_EQ(lstArqs()->item(r, 4)->text(), s.data);
        EXPECT_EQ(lstArqs()->item(r, 5)->text(), s.tamanho);
        EXPECT_FALSE(lstArqs()->item(r, 0)->icon().isNull());
        EXPECT_EQ(lstArqs()->cellWidget(r, 1), nullptr);
        // The file, whatever the case of its name on disk.
        EXPECT_TRUE(QFileInfo::exists(findFileNoCase(saida.path("BIM012017"), s.arquivo)));
    }
    auto* p3 = controle<QProgressBar>("p3");
    EXPECT_EQ(p3->maximum(), 27);
    EXPECT_EQ(p3->value(), static_cast<int>(status.size()));

    // One final message, matching what was logged, and the log's report when anything was.
    ASSERT_EQ(caixas.mensagens.size(), 1u);
    const RunMessage& fim = caixas.mensagens[0];
    if (!janela->run().worst()) {
        EXPECT_EQ(fim.text, "Arquivos gerados com sucesso!");
        EXPECT_EQ(fim.title, "OK");
        EXPECT_TRUE(caixas.relatorios.isEmpty());
    } else {
        EXPECT_EQ(fim.text, janela->run().worst() == Severity::Indicativo
                                ? "Arquivos gerados com erros Indicativos!"
                                : "Arquivos gerados com erros Impeditivos!");
        ASSERT_EQ(caixas.relatorios.size(), 1);
        EXPECT_TRUE(caixas.relatorios[0].contains("Log de Erros da Geração de Arquivos do TCE/TO"));
        EXPECT_TRUE(QFileInfo::exists(ErrorLog::filePath()));
    }
    const ModuleSettings settings = ModuleSettings::read();
    EXPECT_EQ(settings.caminho, saida.path() + "/");
    EXPECT_EQ(settings.unidade, "2");
}

TEST_F(GeradorTest, ARunConnectionEndedBetweenRunsIsOpenedAgain) {
    janela->run().setGenerators({passo("Orgao")});
    escolhe("01 - BIMESTRE", saida.path() + "/");
    geraEEspera();
    ASSERT_EQ(janela->ultimoResultado().kind, GenerationResult::Kind::Generated);
    // Every other connection to the database is ended, the run's own among them.
    const auto ended = programa.DM.execute(
        "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND "
        "MON$SYSTEM_FLAG = 0");
    ASSERT_GE(ended, 1);
    caixas.mensagens.clear();
    geraEEspera();
    EXPECT_EQ(janela->ultimoResultado().kind, GenerationResult::Kind::Generated);
    ASSERT_EQ(caixas.mensagens.size(), 1u);
    EXPECT_EQ(caixas.mensagens[0].text, "Arquivos gerados com sucesso!");
}

TEST_F(GeradorTest, CancelDuringARunThenRunAgain) {
    janela->run().setGenerators({passo("Orgao"), Interminavel()});
    escolhe("01 - BIMESTRE", saida.path() + "/");
    bool terminou = false;
    QObject::connect(janela.get(), &TFrmGerador::geracaoTerminada, janela.get(),
                     [&] { terminou = true; });
    gerar()->click();
    // The endless file is being written: its row is there and the window still answers.
    ASSERT_TRUE(test::espera([&] { return lstArqs()->rowCount() == 2; }));
    EXPECT_TRUE(janela->emExecucao());
    EXPECT_FALSE(gerar()->isEnabled());
    EXPECT_FALSE(CbRef()->isEnabled());
    // While rows stream in, the file's bar is still (no busy animation) and counts them (the
    // window draws the run's progress a few dozen times a second).
    ASSERT_TRUE(test::espera([&] { return lstArqs()->cellWidget(1, 1) != nullptr; }));
    auto* barra = qobject_cast<QProgressBar*>(lstArqs()->cellWidget(1, 1));
    ASSERT_NE(barra, nullptr);
    {
        EXPECT_GT(barra->maximum(), barra->minimum());
        EXPECT_TRUE(barra->format().endsWith(" registros"));
    }
    cancelar()->click();
    // The inputs come back at the click, before the run has wound down.
    EXPECT_TRUE(entradasHabilitadas());
    ASSERT_TRUE(test::espera([&] { return terminou; }));
    // The interrupted file's bar stands still and says why.
    barra = qobject_cast<QProgressBar*>(lstArqs()->cellWidget(1, 1));
    ASSERT_NE(barra, nullptr);
    {
        EXPECT_GT(barra->maximum(), barra->minimum());
        EXPECT_EQ(barra->format(), "Cancelado");
    }

    EXPECT_EQ(janela->ultimoResultado().kind, GenerationResult::Kind::Cancelled);
    EXPECT_GE(janela->latenciaDoCancelamento(), 0);
    EXPECT_TRUE(janela->isVisible());  // Cancel during a run does not close the window
    EXPECT_TRUE(entradasHabilitadas());
    EXPECT_TRUE(caixas.mensagens.empty());  // no final message after a cancel
    EXPECT_FALSE(QFileInfo::exists(ErrorLog::filePath()));
    EXPECT_EQ(lstArqs()->item(1, 1)->text(), "");  // the interrupted file keeps an empty status
    EXPECT_FALSE(lstArqs()->item(0, 1)->text().isEmpty());

    // The next run in the same window generates normally.
    janela->run().setGenerators({passo("Orgao")});
    geraEEspera();
    EXPECT_EQ(janela->ultimoResultado().kind, GenerationResult::Kind::Generated);
    EXPECT_EQ(lstArqs()->rowCount(), 1);
    ASSERT_EQ(caixas.mensagens.size(), 1u);
    EXPECT_EQ(caixas.mensagens[0].text, "Arquivos gerados com sucesso!");

    // With no run in progress, Cancel closes the window.
    cancelar()->click();
    EXPECT_FALSE(janela->isVisible());
}

TEST_F(GeradorTest, TheTotalsInTheListAndTheComparisonWithThePreviousRun) {
    janela->run().setGenerators({passo("Orgao")});
    escolhe("01 - BIMESTRE", saida.path() + "/");
    auto* comparar = controle<QPushButton>("btnComparar");
    geraEEspera();
    // The first run of the reference: nothing to compare with.
    EXPECT_FALSE(comparar->isEnabled());
    ASSERT_EQ(lstArqs()->rowCount(), 1);
    EXPECT_TRUE(lstArqs()->item(0, 0)->toolTip().startsWith("Registros: 1"));
    EXPECT_EQ(lstArqs()->item(0, 3)->toolTip(), lstArqs()->item(0, 0)->toolTip());

    // The next run keeps the previous one's files aside and compares with them; this one
    // also writes Funcao.xml.
    janela->run().setGenerators({passo("Orgao"), passo("Funcao")});
    geraEEspera();
    ASSERT_TRUE(comparar->isEnabled());
    EXPECT_EQ(QDir(saida.path("BIM012017.anterior")).entryList(QDir::Files),
              QStringList{"Orgao.xml"});
    comparar->click();
    ASSERT_EQ(caixas.textos.size(), 1);
    EXPECT_TRUE(caixas.textos[0].contains("Funcao.xml: só em B\nOrgao.xml: sem diferenças\n"))
        << caixas.textos[0].toStdString();
    EXPECT_TRUE(caixas.textos[0].endsWith("1 arquivo(s) com diferenças.\n"))
        << caixas.textos[0].toStdString();
}

TEST_F(GeradorTest, ClosingDuringARunStopsIt) {
    janela->run().setGenerators({Interminavel()});
    escolhe("02 - BIMESTRE", saida.path() + "/");
    gerar()->click();
    ASSERT_TRUE(test::espera([&] { return lstArqs()->rowCount() == 1; }));
    janela->close();
    EXPECT_FALSE(janela->emExecucao());
    EXPECT_EQ(janela->ultimoResultado().kind, GenerationResult::Kind::Cancelled);
}

TEST_F(GeradorTest, DebugModeKeepsACopyOfEachRecordSet) {
    QDir(Programa::pastaDebug()).removeRecursively();
    programa.debug = true;
    janela->run().setGenerators({passo("Orgao")});
    escolhe("03 - BIMESTRE", saida.path() + "/");
    geraEEspera();
    EXPECT_TRUE(QFileInfo::exists(saida.path("BIM032017/Orgao.xml")));
    EXPECT_TRUE(QFileInfo::exists(Programa::pastaDebug() + "Orgao.xml"));
    QDir(Programa::pastaDebug()).removeRecursively();
}

TEST_F(GeradorTest, AFailingQueryEndsTheRunThenTheHandlerShowsIt) {
    janela->run().setGenerators({passo("Orgao"), TabelaInexistente()});
    escolhe("04 - BIMESTRE", saida.path() + "/");
    geraEEspera();
    // The end of the run came first (inputs back, no success message), then the error.
    EXPECT_TRUE(entradasHabilitadas());
    ASSERT_EQ(caixas.mensagens.size(), 1u);
    EXPECT_EQ(caixas.mensagens[0].title, "ERRO DE ESTRUTURA");
    EXPECT_TRUE(caixas.mensagens[0].text.startsWith(
        "A Tabela \"TABELA_QUE_NAO_EXISTE\" não foi encontrada no banco de dados !! "))
        << caixas.mensagens[0].text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(saida.path("BIM042017/Orgao.xml")));
    EXPECT_EQ(lstArqs()->rowCount(), 2);
}

TEST_F(GeradorTest, ConferirListsTheProblemsOfTheChosenReferenceAndWritesNothing) {
    auto* conferir = controle<QPushButton>("btnConferir");
    bool terminou = false;
    QObject::connect(janela.get(), &TFrmGerador::conferenciaTerminada, janela.get(),
                     [&] { terminou = true; });

    // Without a reference there is nothing to check.
    conferir->click();
    ASSERT_EQ(caixas.mensagens.size(), 1u);
    EXPECT_EQ(caixas.mensagens[0].text, QString::fromUtf8("Selecione o Bimestre de Referência!"));
    EXPECT_TRUE(caixas.textos.isEmpty());

    escolhe("03 - BIMESTRE", saida.path() + "/");
    CbEnt()->setCurrentIndex(CbEnt()->findText("00001", Qt::MatchStartsWith));
    conferir->click();
    EXPECT_FALSE(conferir->isEnabled());  // on the worker until it is done
    EXPECT_FALSE(gerar()->isEnabled());
    ASSERT_TRUE(test::espera([&] { return terminou; }, 120000));

    // The list of the window's reference and entity, computed once and shown.
    const Conferencia& feita = janela->ultimaConferencia();
    EXPECT_EQ(feita.referencia, "03");
    EXPECT_EQ(feita.entidade, "1");
    ASSERT_EQ(caixas.textos.size(), 1);
    EXPECT_EQ(caixas.textos[0], feita.texto());
    // The demo's deduction without its court code.
    EXPECT_TRUE(caixas.textos[0].contains(
        QString::fromUtf8("== Onde corrigir: Parâmetros → Receitas Deduç. ==\n\n  [Indicativo] "
                          "Deduções da receita\n    Problema: Dedução 9510.04")))
        << caixas.textos[0].toStdString();

    // Nothing was generated, logged or saved; the window is idle again.
    EXPECT_TRUE(entradasHabilitadas());
    EXPECT_TRUE(conferir->isEnabled());
    EXPECT_EQ(lstArqs()->rowCount(), 0);
    EXPECT_TRUE(QDir(saida.path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(ErrorLog::filePath()));
    EXPECT_FALSE(QFileInfo::exists(ModuleSettings::filePath()));
}

// The wait window a generator shows: its caption on two bold lines ("Aguarde" and "Pode
// Demorar!"), with no second text under them; without a caption of its own, the run's.
TEST_F(GeradorTest, TheWaitWindowOfAGeneratorShowsItsCaptionOnTwoLines) {
    const struct {
        const char* texto;
        const char* legenda;
    } casos[] = {
        {"Aguarde\rPode Demorar!", "Aguarde\nPode Demorar!"},
        {"Aguarde\rPreparando Movimento...", "Aguarde\nPreparando Movimento..."},
        {"", "Aguarde..."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        janela->frontEnd().showWait(QStringLiteral("Aguarde..."),
                                          QString::fromUtf8(caso.texto));
        TfrmAguardeVista* aguarde = TfrmAguardeVista::atual();
        ASSERT_NE(aguarde, nullptr);
        EXPECT_TRUE(aguarde->isVisible());
        const auto* legenda = aguarde->findChild<QLabel*>(QStringLiteral("lblCaption"));
        const auto* texto = aguarde->findChild<QLabel*>(QStringLiteral("lblTexto"));
        ASSERT_TRUE(legenda && texto);
        EXPECT_EQ(legenda->text(), QString::fromUtf8(caso.legenda));
        EXPECT_TRUE(legenda->font().bold());
        EXPECT_FALSE(texto->isVisible());
        EXPECT_TRUE(texto->text().isEmpty());
        janela->frontEnd().hideWait();
        EXPECT_EQ(TfrmAguardeVista::atual(), nullptr);
    }
}

// The file's progress, which a run reports every few hundred rows (thousands of times a
// second on a large journal), leaves the window's event queue alone: the window draws only
// the latest value, when it draws.
TEST_F(GeradorTest, TheFileProgressOfARunDoesNotFloodTheWindow) {
    StatusRow linha;
    linha.arquivo = QStringLiteral("MovimentoContabil.xml");
    linha.tipo = QStringLiteral("01º Bimestre");
    janela->adicionaLinha(0, linha);
    auto& frontEnd = janela->frontEnd();
    std::thread corrida([&frontEnd] {
        for (qint64 i = 1; i <= 20000; ++i) frontEnd.fileProgress(0, i * 256, 20000 * 256, true);
    });
    corrida.join();
    struct ContaChamadas : QObject {
        int chamadas = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MetaCall) ++chamadas;
            return false;
        }
    } conta;
    QCoreApplication::instance()->installEventFilter(&conta);
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&conta);
    // Not one call per report (the window's own calls aside).
    EXPECT_LT(conta.chamadas, 20);
    EXPECT_EQ(lstArqs()->cellWidget(0, 1), nullptr);  // not drawn yet
    frontEnd.aplicaProgresso();
    auto* barra = qobject_cast<QProgressBar*>(lstArqs()->cellWidget(0, 1));
    ASSERT_NE(barra, nullptr);
    EXPECT_EQ(barra->value(), barra->maximum());
    EXPECT_EQ(barra->text(), "100%");
}
