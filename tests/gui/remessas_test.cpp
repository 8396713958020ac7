// "Empacotar" of the generator window and the window "Remessas": a run packaged from the
// window (asked first when its log holds blocking problems), the year shown with its states
// and due dates, a package marked sent with the court's protocol, and a ledger that is not
// one said so without harm.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include "desktop/Programa.h"
#include "desktop/TFrmGerador.h"
#include "desktop/TFrmPrincipalKUMBA.h"
#include "desktop/TFrmRemessas.h"
#include "desktop/TfrmAppException.h"
#include "files/GeneratorTable.h"
#include "generation/ErrorLog.h"
#include "generation/FileGenerator.h"
#include "generation/ModuleSettings.h"
#include "generation/RemittanceLedger.h"
#include "generation/RemittanceYear.h"
#include "generation/SicapFile.h"
#include "tests/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

using namespace kumba;

namespace {

// Scans generatorTable() for the step whose name equals `name` and returns a reference into that
// table; a name not in the table throws std::out_of_range carrying the name, so a misspelled step
// fails the test instead of running without it.
const GeneratorStep& passo(const char* name) {
    for (const GeneratorStep& step : generatorTable())
        if (QLatin1String(step.name()) == QLatin1String(name)) return step;
    throw std::out_of_range(name);
}

// The remittance information with one blocking problem logged.
GeneratorStep ComImpeditivo() {
    // Works on a copy of the "InfoRemessa" generator, so the table entry itself keeps its own
    // produce.
    FileGenerator g = passo("InfoRemessa").generator;
    // The old produce is copied out first because the next line replaces g.produce; the wrapper
    // captures this copy by value and so calls the original rather than itself.
    const auto produce = g.produce;
    g.produce = [produce](SicapFile& file) {
        produce(file);
        // One Impeditivo entry is logged after the normal output; the second test counts exactly
        // this as "1 erro(s) impeditivo(s)".
        file.LOG(Severity::Impeditivo, QStringLiteral("Problema de teste"),
                 QStringLiteral("Corrija o teste."));
    };
    return {g, kTodas, Fase::Cadastro};
}

class RemessasTest : public ::testing::Test {
  protected:
    // Every test starts with no settings, error log, ledger or deadline file, so the first test
    // can expect the default deadline table to be written and a ledger with exactly one entry.
    void SetUp() override {
        test::instalacaoDemo();
        for (const QString& f : {ModuleSettings::filePath(), ErrorLog::filePath(),
                                 RemittanceLedger::filePath(), deadlineFilePath()})
            QFile::remove(f);
        programa.DM.open();
        TfrmAppException::instancia().setSessao(&programa.DM);
    }
    // The generator window is destroyed before the session is detached from the exception window,
    // while programa.DM still exists.
    void TearDown() override {
        gerador.reset();
        TfrmAppException::instancia().setSessao(nullptr);
        for (const QString& f : {ModuleSettings::filePath(), ErrorLog::filePath(),
                                 RemittanceLedger::filePath(), deadlineFilePath()})
            QFile::remove(f);
    }

    // A run of reference 01 in the generator window with the given files.
    void gera(std::vector<GeneratorStep> passos) {
        gerador = std::make_unique<TFrmGerador>(programa);
        gerador->resize(1000, 700);
        gerador->show();
        // The run covers only the given steps, not the whole generator table.
        gerador->run().setGenerators(std::move(passos));
        auto* referencias = gerador->findChild<QComboBox*>("CbRef");
        referencias->setCurrentIndex(referencias->findText("01 - BIMESTRE"));
        gerador->findChild<QLineEdit*>("EdtLocal")->setText(saida.path() + "/");
        bool terminou = false;
        // The connection is undone right after the wait because its lambda writes the local
        // `terminou`, which is gone once gera returns.
        const auto conexao = QObject::connect(gerador.get(), &TFrmGerador::geracaoTerminada,
                                              gerador.get(), [&] { terminou = true; });
        gerador->findChild<QPushButton*>("RzBitBtn1")->click();
        // Waits up to 120000 ms (two minutes) for the run to finish.
        ASSERT_TRUE(test::espera([&] { return terminou; }, 120000));
        QObject::disconnect(conexao);
        ASSERT_EQ(gerador->ultimoResultado().kind, GenerationResult::Kind::Generated);
        // Boxes shown by the run are dropped, so each test counts only those from packaging
        // onward.
        caixas.mensagens.clear();
    }
    QPushButton* empacotar() const { return gerador->findChild<QPushButton*>("btnEmpacotar"); }
    // Partial packages are listed too, so a check for "no package" also catches one left half
    // written.
    QStringList zips() const {
        return QDir(saida.path()).entryList({"*.zip", "*.parcial"}, QDir::Files);
    }
    // Gives the ledger's "remessas" array; with an unreadable document or no such key this is an
    // empty array.
    QJsonArray registro() const {
        return QJsonDocument::fromJson(test::readFile(RemittanceLedger::filePath()))
            .object()
            .value("remessas")
            .toArray();
    }

    test::CaixasDeTeste caixas;
    test::TempFolder saida;
    Programa programa;
    // Declared last, so it is also destroyed before programa and the dialog doubles it uses.
    std::unique_ptr<TFrmGerador> gerador;
};

}  // namespace

TEST_F(RemessasTest, ARunIsPackagedFromTheGeneratorWindowAndMarkedSentInTheYear) {
    gera({passo("Orgao"), passo("Funcao")});
    ASSERT_TRUE(empacotar()->isEnabled());
    empacotar()->click();
    ASSERT_EQ(caixas.mensagens.size(), 1u);
    EXPECT_EQ(caixas.mensagens[0].title, "OK");
    ASSERT_EQ(zips().size(), 1);
    const QString zip = saida.path(zips()[0]);
    EXPECT_TRUE(caixas.mensagens[0].text.contains(zip)) << caixas.mensagens[0].text.toStdString();
    // The package name ends with the reference and the year of the run.
    EXPECT_TRUE(zips()[0].endsWith("_01_2017.zip")) << zips()[0].toStdString();
    ASSERT_EQ(registro().size(), 1);
    EXPECT_EQ(registro()[0].toObject().value("pacote").toString(), zip);

    TFrmRemessas janela(programa.DM);
    // "Today" is fixed at 10/04/2017: past row 1's due date of 31/03/2017, so its date is red,
    // while row 2's due date is not yet reached.
    janela.setHoje(QDate(2017, 4, 10));
    janela.show();
    EXPECT_EQ(janela.EdtAno->value(), 2017);
    EXPECT_EQ(janela.CbEnt->currentData().toString(), "1");
    QTableWidget* grade = janela.grdRemessas;
    // Row 1 is reference 01, row 2 is reference 02.
    ASSERT_EQ(grade->rowCount(), 9);
    const auto celula = [&](int row, int column) { return grade->item(row, column)->text(); };
    EXPECT_EQ(celula(1, TFrmRemessas::kReferencia), "01 - 1º Bimestre");
    EXPECT_EQ(celula(1, TFrmRemessas::kMeses), "janeiro e fevereiro");
    EXPECT_EQ(celula(1, TFrmRemessas::kSituacao), "empacotada");
    EXPECT_EQ(celula(1, TFrmRemessas::kPacote), QFileInfo(zip).fileName());
    EXPECT_EQ(celula(1, TFrmRemessas::kPrazo), "31/03/2017");
    EXPECT_EQ(celula(2, TFrmRemessas::kSituacao), "não gerada");
    // Past the due date and not sent: the date in red. Not yet due: as it is.
    EXPECT_EQ(grade->item(1, TFrmRemessas::kPrazo)->foreground().color(), QColor(176, 0, 0));
    // The red colour (176, 0, 0) is compared exactly, so a changed shade breaks these checks.
    EXPECT_NE(grade->item(2, TFrmRemessas::kPrazo)->foreground().color(), QColor(176, 0, 0));
    // The default table was written for the office, and the window says it is unchecked.
    EXPECT_EQ(test::readFile(deadlineFilePath()), defaultDeadlineText());
    EXPECT_TRUE(janela.lblPrazos->text().contains("ainda não conferida"));

    // A reference without a package cannot be marked.
    grade->selectRow(2);
    // Row 2 has no package, so the button stays off.
    EXPECT_FALSE(janela.btnEnviada->isEnabled());
    grade->selectRow(1);
    ASSERT_TRUE(janela.btnEnviada->isEnabled());
    int tentativas = 0;
    // The handler runs when the marking dialog opens modally, so the click on the next lines
    // happens inside its event loop.
    test::quandoModal("kumba::TFrmMarcaEnviada", [&](QWidget* w) {
        auto* marca = static_cast<TFrmMarcaEnviada*>(w);
        // First without a protocol: refused, the window stays; then with one.
        ++tentativas;
        // An empty protocol is refused with a box, which becomes caixas.mensagens[1].
        marca->btnConfirmar->click();
        EXPECT_TRUE(marca->isVisible());
        ++tentativas;
        marca->edtProtocolo->setText("TCE-77");
        marca->edtData->setDate(QDate(2017, 4, 2));
        marca->btnConfirmar->click();
    });
    janela.btnEnviada->click();
    // Two confirms show the handler ran past the refusal to the second attempt.
    EXPECT_EQ(tentativas, 2);
    ASSERT_EQ(caixas.mensagens.size(), 2u);
    EXPECT_TRUE(caixas.mensagens[1].text.startsWith("Protocolo inválido: o protocolo está vazio"))
        << caixas.mensagens[1].text.toStdString();
    EXPECT_EQ(celula(1, TFrmRemessas::kSituacao), "enviada");
    EXPECT_EQ(celula(1, TFrmRemessas::kProtocolo), "TCE-77 (02/04/2017)");
    // Once the package is sent, the past due date is no longer red.
    EXPECT_NE(grade->item(1, TFrmRemessas::kPrazo)->foreground().color(), QColor(176, 0, 0));
    EXPECT_EQ(registro()[0].toObject().value("protocolo").toString(), "TCE-77");
    EXPECT_EQ(registro()[0].toObject().value("enviadaEm").toString(), "2017-04-02");
}

TEST_F(RemessasTest, BlockingProblemsAreAskedAboutBeforeTheRunIsPackaged) {
    gera({passo("Orgao"), ComImpeditivo()});
    // The blocking-problems question is answered No.
    caixas.respostas = {false};
    empacotar()->click();
    ASSERT_EQ(caixas.perguntas.size(), 1u);
    EXPECT_TRUE(
        caixas.perguntas[0].text.startsWith("A geração registrou 1 erro(s) impeditivo(s) no log"))
        << caixas.perguntas[0].text.toStdString();
    EXPECT_TRUE(zips().isEmpty());
    // Declining creates neither a package nor the ledger file.
    EXPECT_FALSE(QFileInfo::exists(RemittanceLedger::filePath()));

    caixas.respostas = {true};
    empacotar()->click();
    ASSERT_EQ(caixas.perguntas.size(), 2u);
    ASSERT_EQ(zips().size(), 1);
    ASSERT_EQ(caixas.mensagens.size(), 1u);
    EXPECT_TRUE(caixas.mensagens[0].text.endsWith(
        "Atenção: empacotado com 1 erro(s) impeditivo(s) no log."))
        << caixas.mensagens[0].text.toStdString();

    // A folder changed since the run: what the check found, and no package.
    QFile::remove(saida.path(zips()[0]));
    // The package and one generated file are removed, so the check against the run finds Orgao.xml
    // missing.
    QFile::remove(saida.path("BIM012017/Orgao.xml"));
    caixas.respostas = {true};
    empacotar()->click();
    // The check's findings come as a text box, not a message box.
    ASSERT_EQ(caixas.textos.size(), 1);
    EXPECT_TRUE(caixas.textos[0].contains("Orgao.xml: FALTA")) << caixas.textos[0].toStdString();
    EXPECT_TRUE(zips().isEmpty());
}

TEST_F(RemessasTest, ALedgerThatIsNotOneIsSaidSoAndNothingIsWrittenOverIt) {
    gera({passo("Orgao")});
    // The entry has only "referencia", so the ledger fails on entry 1 of the list.
    const QByteArray estragado = "{\"versao\": 1, \"remessas\": [{\"referencia\": 1}]}";
    {
        QFile file(RemittanceLedger::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(estragado);
    }
    // Packaging stops at the unreadable ledger: an "Erro" box and no zip.
    empacotar()->click();
    ASSERT_EQ(caixas.mensagens.size(), 1u);
    EXPECT_EQ(caixas.mensagens[0].title, "Erro");
    EXPECT_TRUE(caixas.mensagens[0].text.contains("não pôde ser lido: remessa 1 da lista"))
        << caixas.mensagens[0].text.toStdString();
    EXPECT_TRUE(zips().isEmpty());

    TFrmRemessas janela(programa.DM);
    // Opening the window repeats the same message once.
    ASSERT_EQ(caixas.mensagens.size(), 2u);  // said once when the window opens
    EXPECT_EQ(caixas.mensagens[1].text, caixas.mensagens[0].text);
    EXPECT_TRUE(janela.lblRegistro->text().contains("Os pacotes e envios não aparecem abaixo."));
    ASSERT_EQ(janela.grdRemessas->rowCount(), 9);
    // Without ledger data, row 1 is "pronta" from the run alone.
    EXPECT_EQ(janela.grdRemessas->item(1, TFrmRemessas::kSituacao)->text(), "pronta");
    // Changing the year reloads without repeating the message, and 2016 has no run, so row 1 is
    // "não gerada".
    janela.EdtAno->setValue(2016);
    EXPECT_EQ(caixas.mensagens.size(), 2u);
    EXPECT_EQ(janela.grdRemessas->item(1, TFrmRemessas::kSituacao)->text(), "não gerada");
    // The broken ledger is left byte for byte as written.
    EXPECT_EQ(test::readFile(RemittanceLedger::filePath()), estragado);

    // A deadline table the office spoiled: said in the window, the year shown without dates.
    {
        QFile file(deadlineFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("01 = 31/03\n02 = trinta\n");
    }
    // atualiza reloads the deadline table along with the year.
    janela.atualiza();
    EXPECT_TRUE(janela.lblPrazos->text().contains("não pôde ser lida: linha 2"))
        << janela.lblPrazos->text().toStdString();
    // Without a deadline table each due date shows as "-".
    EXPECT_EQ(janela.grdRemessas->item(1, TFrmRemessas::kPrazo)->text(), "-");
}

TEST_F(RemessasTest, TheMainWindowOpensTheYearFromItsGroupBar) {
    TFrmPrincipalKUMBA principal(programa);
    principal.resize(1280, 800);
    principal.show();
    // The buttons are checked only after the connection has succeeded.
    ASSERT_TRUE(principal.conecta());
    QToolButton* remessas = principal.botao("Remessas");
    ASSERT_NE(remessas, nullptr);
    // The button's position by y places it after "Log de Erros" and before "Publ. RGF/RREO" in the
    // group bar.
    EXPECT_GT(remessas->y(), principal.botao("Log de Erros")->y());
    EXPECT_LT(remessas->y(), principal.botao("Publ. RGF/RREO")->y());
    bool aberta = false;
    // The handler closes the modal window, so the click on the next line returns.
    test::quandoModal("kumba::TFrmRemessas", [&](QWidget* w) {
        aberta = true;
        static_cast<TFrmRemessas*>(w)->btnFechar->click();
    });
    remessas->click();
    EXPECT_TRUE(aberta);
}
