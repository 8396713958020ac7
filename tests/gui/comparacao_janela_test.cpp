// "Comparar com a geração anterior" of the generator window makes the comparison of
// sicapto comparar: a run of unchanged data whose posting numbers were drawn afresh is
// alike the one before.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "desktop/Programa.h"
#include "desktop/TFrmGerador.h"
#include "desktop/TfrmAppException.h"
#include "files/GeneratorTable.h"
#include "generation/ErrorLog.h"
#include "generation/ModuleSettings.h"
#include "tests/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

using namespace kumba;

namespace {

// A name missing from generatorTable throws out_of_range, and gtest reports the throw as a
// failure.
const GeneratorStep& passo(const char* name) {
    for (const GeneratorStep& step : generatorTable())
        if (QLatin1String(step.name()) == QLatin1String(name)) return step;
    throw std::out_of_range(name);
}

}  // namespace

TEST(ComparacaoNaJanela, ARunOfUnchangedDataIsAlikeThePreviousOne) {
    test::instalacaoDemo();
    // Removing the module settings and error log before and after keeps earlier runs' state out of
    // this test. The test likewise leaves none behind.
    QFile::remove(ModuleSettings::filePath());
    QFile::remove(ErrorLog::filePath());
    test::CaixasDeTeste caixas;
    test::TempFolder saida;
    Programa programa;
    programa.DM.open();
    // The exception window holds this session only while the test runs. It is cleared before
    // programa is destroyed.
    TfrmAppException::instancia().setSessao(&programa.DM);
    {
        TFrmGerador janela(programa);
        janela.resize(1000, 700);
        janela.show();
        // Only Orgao and MovimentoContabil run. The comparison expects MovimentoContabil's posting
        // numbers to be drawn afresh.
        janela.run().setGenerators({passo("Orgao"), passo("MovimentoContabil")});
        auto* referencias = janela.findChild<QComboBox*>("CbRef");
        referencias->setCurrentIndex(referencias->findText("02 - BIMESTRE"));
        janela.findChild<QLineEdit*>("EdtLocal")->setText(saida.path() + "/");
        // Two runs of the same reference go into the same folder, so the second has a previous
        // generation to compare with.
        for (int vez = 0; vez < 2; ++vez) {
            bool terminou = false;
            // Connecting before each click and disconnecting after ties each flag to its own run's
            // signal. Each run may take up to 120 s.
            const auto conexao = QObject::connect(&janela, &TFrmGerador::geracaoTerminada, &janela,
                                                  [&] { terminou = true; });
            janela.findChild<QPushButton*>("RzBitBtn1")->click();
            ASSERT_TRUE(test::espera([&] { return terminou; }, 120000));
            QObject::disconnect(conexao);
            ASSERT_EQ(janela.ultimoResultado().kind, GenerationResult::Kind::Generated);
        }
        auto* comparar = janela.findChild<QPushButton*>("btnComparar");
        ASSERT_TRUE(comparar->isEnabled());
        comparar->click();
        // The comparison must reach the boxes as exactly one long text.
        ASSERT_EQ(caixas.textos.size(), 1);
        const QString& texto = caixas.textos[0];
        EXPECT_TRUE(
            texto.contains("MovimentoContabil.xml: sem diferenças além do que cada "
                           "geração atribui de novo\n  = numeroLancamento atribuído de "
                           "novo em "))
            << texto.toStdString();
        EXPECT_TRUE(texto.endsWith("Nenhuma diferença.\n")) << texto.toStdString();
    }
    TfrmAppException::instancia().setSessao(nullptr);
    QFile::remove(ModuleSettings::filePath());
    QFile::remove(ErrorLog::filePath());
}
