// "Localizar instalação": when kumba shows it, an existing installation tried and kept, a
// failure shown with its cause under the program's message, a ZEFRA.INI written for a
// suite database (never with a password), the demo laid out where the user says; and the
// main window's connection failure with its cause.

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/DatabaseSession.h"
#include "app/Installation.h"
#include "app/Settings.h"
#include "desktop/TFrmLocalizaInstalacao.h"
#include "desktop/TFrmPrincipalKUMBA.h"
#include "sicap/Windows1252.h"
#include "tests/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

using namespace kumba;

namespace {

class LocalizaInstalacaoTest : public ::testing::Test {
  protected:
    // Builds the demo installation first, then clears the program folder and the remembered
    // installation, so the reason passed to the window is computed only after both are cleared.
    void SetUp() override {
        demo = test::instalacaoDemo();
        setProgramFolder({});
        rememberInstallation({});
        janela = std::make_unique<TFrmLocalizaInstalacao>(motivoSemInstalacao());
        janela->show();
    }
    // The window is destroyed before the shared settings are reset. Clearing the remembered
    // installation, the process credentials and the program folder keeps one test's choice out of
    // the next.
    void TearDown() override {
        janela.reset();
        rememberInstallation({});
        setProcessCredentials({}, {});
        setProgramFolder({});
    }

    // Looks a line edit up by object name. A missing name is reported as a failure that names it.
    QLineEdit* edit(const char* nome) const {
        QLineEdit* e = janela->findChild<QLineEdit*>(QString::fromLatin1(nome));
        EXPECT_NE(e, nullptr) << nome;
        return e;
    }
    // Clicks the named button, then polls until the window is no longer busy, since testing or
    // confirming finishes later through the event loop. A timeout fails the test but returns only
    // from this helper.
    void clica(const char* nome) {
        janela->findChild<QPushButton*>(QString::fromLatin1(nome))->click();
        ASSERT_TRUE(test::espera([&] { return !janela->ocupada(); }));
    }
    // Button "OK", then the window's answer.
    bool confirma() {
        // The dialog counts as accepted only when OK led it to accept, so a failure or a declined
        // question yields false.
        clica("btnOk");
        return janela->result() == QDialog::Accepted;
    }

    test::CaixasDeTeste caixas;
    test::TempFolder pasta;
    QString demo;
    std::unique_ptr<TFrmLocalizaInstalacao> janela;
};

}  // namespace

TEST_F(LocalizaInstalacaoTest, AnExistingInstallationIsTriedThenKeptForTheUser) {
    // Testar must report the connection without remembering anything; only OK stores the folder.
    janela->escolheOpcao(TFrmLocalizaInstalacao::Opcao::Existente);
    edit("edtPastaExistente")->setText(demo);
    clica("btnTestar");
    EXPECT_TRUE(janela->situacao().startsWith(
        QString::fromUtf8("Conexão estabelecida: MUNICÍPIO DE SÃO JOÃO DAS PALMEIRAS - TO, "
                          "exercício 2017.")))
        << janela->situacao().toStdString();
    // A test keeps nothing.
    EXPECT_EQ(rememberedInstallation(), QString());
    EXPECT_TRUE(janela->isVisible());

    ASSERT_TRUE(confirma()) << janela->situacao().toStdString();
    // The stored and reported folder is the absolute form of what was typed.
    EXPECT_EQ(janela->pastaEscolhida(), QDir(demo).absolutePath());
    EXPECT_EQ(rememberedInstallation(), QDir(demo).absolutePath());
}

TEST_F(LocalizaInstalacaoTest, AFailureShowsTheProgramsMessageItsCauseAndWhatToDo) {
    QDir().mkpath(pasta.path("vazia"));
    // Each case picks an option, fills its fields and names the cause and the hint that must
    // follow the program's fixed message.
    const struct {
        const char* name;
        TFrmLocalizaInstalacao::Opcao opcao;
        std::function<void()> preenche;
        QString causa;
        const char* proximo;
    } cases[] = {
        {"pasta sem ZEFRA.INI", TFrmLocalizaInstalacao::Opcao::Existente,
         [&] { edit("edtPastaExistente")->setText(pasta.path("vazia")); },
         "Arquivo de configuração ZEFRA.INI não encontrado em " + pasta.path("vazia") + "/.",
         "Escolha a pasta que tem o ZEFRA.INI da suíte, ou outra opção."},
        {"arquivo fora da forma", TFrmLocalizaInstalacao::Opcao::Base,
         [&] { edit("edtArquivo")->setText(pasta.path("base.fdb")); },
         "O caminho " + pasta.path("base.fdb") + " não segue a forma das bases da suíte",
         "Confira o arquivo (ou o servidor e o caminho nele) e as credenciais da base."},
        {"base que não existe", TFrmLocalizaInstalacao::Opcao::Base,
         [&] { edit("edtArquivo")->setText(pasta.path("ARQ2017/ZEFRA2017.FDB")); },
         "Não foi possível abrir a base de dados " + pasta.path("ARQ2017/ZEFRA2017.FDB") + ".",
         "Confira o arquivo"},
        {"servidor sem nome", TFrmLocalizaInstalacao::Opcao::Base,
         [&] { janela->findChild<QRadioButton*>("rbServidor")->setChecked(true); },
         "Informe o servidor.", "Confira o arquivo"},
    };
    // Each case runs through both Testar and OK. Both must produce the same message, leave the
    // window open, remember nothing and write no ZEFRA.INI.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        janela->escolheOpcao(c.opcao);
        // The program folder is never created, so any INI appearing there would come from the
        // window.
        edit("edtPastaPrograma")->setText(pasta.path("programa"));
        c.preenche();
        for (const char* botao : {"btnTestar", "btnOk"}) {
            clica(botao);
            const QString situacao = janela->situacao();
            EXPECT_TRUE(situacao.startsWith("Erro ao Conectar com a Base de Dados!\n" + c.causa))
                << situacao.toStdString();
            EXPECT_TRUE(situacao.contains(QString::fromUtf8(c.proximo))) << situacao.toStdString();
        }
        EXPECT_TRUE(janela->isVisible());
        EXPECT_EQ(rememberedInstallation(), QString());
        EXPECT_FALSE(QFileInfo::exists(pasta.path("programa/ZEFRA.INI")));
        // Switches back to a local file, since the server case checks rbServidor and later cases
        // expect the file option.
        janela->findChild<QRadioButton*>("rbArquivo")->setChecked(true);
    }
}

TEST_F(LocalizaInstalacaoTest, ASuiteDatabaseGetsAZefraIniWithoutItsPassword) {
    const QString base = demo + "/ZEFRA_8/DADOS/ARQ2017/ZEFRA2017.FDB";
    const QString programa = pasta.path("programa");
    janela->escolheOpcao(TFrmLocalizaInstalacao::Opcao::Base);
    edit("edtArquivo")->setText(base);
    edit("edtPastaPrograma")->setText(programa);
    edit("edtUsuario")->setText("SYSDBA");
    edit("edtSenha")->setText("senha-secreta-123");

    // A ZEFRA.INI already there is replaced only when the user says so.
    QDir().mkpath(programa);
    // A pre-existing INI with other content is written first. The first OK asks about it and
    // leaves its bytes untouched. A yes queued in the test boxes lets the second OK replace it.
    QFile antigo(programa + "/ZEFRA.INI");
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("[ZEFRA]\r\nAno=1999\r\n");
    antigo.close();
    EXPECT_FALSE(confirma());
    ASSERT_EQ(caixas.perguntas.size(), 1u);
    EXPECT_TRUE(caixas.perguntas[0].text.startsWith("Já existe um ZEFRA.INI em " + programa))
        << caixas.perguntas[0].text.toStdString();
    EXPECT_EQ(test::readFile(programa + "/ZEFRA.INI"), "[ZEFRA]\r\nAno=1999\r\n");

    caixas.respostas.push_back(true);
    ASSERT_TRUE(confirma()) << janela->situacao().toStdString();
    EXPECT_EQ(janela->pastaEscolhida(), programa);
    EXPECT_EQ(rememberedInstallation(), programa);
    // The INI is decoded from Windows-1252. For ".../ZEFRA_8/DADOS/ARQ2017/ZEFRA2017.FDB", Ano
    // becomes 2017 and Caminho_Base_Dados becomes ".../ZEFRA_8/DADOS/", with CRLF line ends.
    const QString ini = fromWindows1252(test::readFile(programa + "/ZEFRA.INI"));
    EXPECT_TRUE(ini.contains("Ano=2017\r\n")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Caminho_Base_Dados=" + demo + "/ZEFRA_8/DADOS/\r\n"))
        << ini.toStdString();
    // The password is in no file and no longer in the window.
    for (const QString& arquivo : {programa + "/ZEFRA.INI", rememberedInstallationFile()})
        EXPECT_FALSE(test::readFile(arquivo).contains("senha-secreta")) << arquivo.toStdString();
    // The password field is emptied after confirming, and neither the INI nor the
    // remembered-installation file holds the password.
    EXPECT_TRUE(edit("edtSenha")->text().isEmpty());
    // The written installation opens as the program opens it.
    EXPECT_TRUE(checkInstallation(programa).ok) << checkInstallation(programa).cause.toStdString();
}

TEST_F(LocalizaInstalacaoTest, TheDemoIsLaidOutWhereTheUserSaysAndKept) {
    // Testar only announces the destination and must not create it. OK lays out the demo there,
    // remembers it and then connects.
    const QString destino = pasta.path("minha-demo");
    janela->escolheOpcao(TFrmLocalizaInstalacao::Opcao::Demonstracao);
    edit("edtPastaDemo")->setText(destino);
    clica("btnTestar");
    EXPECT_TRUE(janela->situacao().startsWith(QString::fromUtf8("A demonstração será criada em ") +
                                              destino))
        << janela->situacao().toStdString();
    EXPECT_FALSE(QFileInfo::exists(destino));

    ASSERT_TRUE(confirma()) << janela->situacao().toStdString();
    EXPECT_TRUE(QFileInfo::exists(destino + "/ZEFRA.INI"));
    EXPECT_EQ(rememberedInstallation(), destino);
    EXPECT_TRUE(janela->situacao().startsWith(QString::fromUtf8("Conexão estabelecida")))
        << janela->situacao().toStdString();
}

TEST_F(LocalizaInstalacaoTest, KumbaAsksOnlyWhenNothingNamesAnInstallation) {
    // With a ZEFRA.INI beside the executable, kumba would never ask, so the test is skipped.
    // ZEFRA_HOME is unset because it also names an installation.
    if (QFileInfo::exists(findFileNoCase(executableFolder(), "ZEFRA.INI")))
        GTEST_SKIP() << "há um ZEFRA.INI em " << executableFolder().toStdString();
    qunsetenv("ZEFRA_HOME");
    EXPECT_TRUE(motivoParaLocalizar({"kumba"}).contains("não há ZEFRA.INI na pasta do programa (" +
                                                        executableFolder() + ")"));
    // The sequence checks each source in turn. With no source, a reason naming the executable
    // folder is returned. A remembered demo gives an empty reason, but --localizar still forces
    // one. A remembered folder without an INI gives a reason again, which ZEFRA_HOME pointing at
    // the demo overrides.
    ASSERT_TRUE(rememberInstallation(demo));
    EXPECT_EQ(motivoParaLocalizar({"kumba"}), QString());
    EXPECT_FALSE(motivoParaLocalizar({"kumba", "--localizar"}).isEmpty());
    // The installation chosen before, gone.
    QDir().mkpath(pasta.path("apagada"));
    ASSERT_TRUE(rememberInstallation(pasta.path("apagada")));
    EXPECT_TRUE(motivoParaLocalizar({"kumba"}).contains("não tem mais o ZEFRA.INI"));
    qputenv("ZEFRA_HOME", demo.toLocal8Bit());
    EXPECT_EQ(motivoParaLocalizar({"kumba"}), QString());
    // Unset again so the variable cannot reach later tests.
    qunsetenv("ZEFRA_HOME");
}

TEST_F(LocalizaInstalacaoTest, TheMainWindowsConnectionFailureKeepsItsMessageAndGivesTheCause) {
    QDir().mkpath(pasta.path("vazia"));
    // abreConexao returns the failure cause, or an empty string once the session opens. An empty
    // program folder yields the missing-INI cause and a closed session.
    setProgramFolder(pasta.path("vazia"));
    DatabaseSession sessao;
    const QString causa = TFrmPrincipalKUMBA::abreConexao(sessao);
    EXPECT_EQ(causa,
              "Arquivo de configuração ZEFRA.INI não encontrado em " + pasta.path("vazia") + "/.");
    EXPECT_FALSE(sessao.isOpen());
    // The main window's message keeps its fixed opening, with carriage returns as line breaks,
    // then the cause, and points to "kumba --localizar".
    const QString mensagem = TFrmPrincipalKUMBA::mensagemDeConexao(causa);
    EXPECT_TRUE(mensagem.startsWith(
        QString::fromUtf8("Erro ao Conectar com a Base de Dados!\rO Módulo será Finalizado!!\r\r") +
        causa))
        << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains("kumba --localizar"));

    // The same session object then opens against the demo folder.
    setProgramFolder(demo);
    EXPECT_EQ(TFrmPrincipalKUMBA::abreConexao(sessao), QString());
    EXPECT_TRUE(sessao.isOpen());
}
