// Where the program finds its installation (--home, ZEFRA_HOME, a ZEFRA.INI beside the
// program, the installation the user chose before), what "Localizar instalação" checks,
// and the ZEFRA.INI it writes for a suite database.

#include "app/Installation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <thread>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "sicap/Windows1252.h"
#include "tests/TestSupport.h"

using namespace kumba;
using namespace kumba::test;

namespace {

// A clean demo installation, laid out once for the program.
QString demo() {
    // The folder and path are static, so the demo installation is made once per process on the
    // first call. Every later call returns the same path.
    static TempFolder folder;
    static const QString path = [] {
        // If the demo command fails, this only records the failure. The path is still returned,
        // and later checks fail on it.
        const RunResult made = runSicapto({"demo", folder.path("inst"), "--ano", "2026"});
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        return folder.path("inst");
    }();
    return path;
}

// The trailing "/" matches the form in which programFolder returns the installation folders
// compared below.
QString withSlash(const QString& folder) { return QDir(folder).absolutePath() + "/"; }

class Installation : public ::testing::Test {
  protected:
    // All three sources of the folder are cleared before and after each test: the --home value,
    // ZEFRA_HOME and the remembered installation. The remembered one lives in the user's
    // configuration, so a leftover would reach the next test and the next run.
    void SetUp() override {
        setProgramFolder({});
        qunsetenv("ZEFRA_HOME");
        rememberInstallation({});
    }
    void TearDown() override {
        setProgramFolder({});
        qunsetenv("ZEFRA_HOME");
        rememberInstallation({});
    }
    // Looks for ZEFRA.INI beside the executable with any letter case. When one is there, the
    // fallback tests skip, because that file sits ahead of the remembered installation in the
    // order.
    bool besideTheProgram() const {
        return QFileInfo::exists(findFileNoCase(executableFolder(), "ZEFRA.INI"));
    }
    TempFolder folder;
};

}  // namespace

TEST_F(Installation, TheProgramFolderIsHomeThenEnvironmentThenBesideTheProgramThenRemembered) {
    if (besideTheProgram())
        GTEST_SKIP() << "há um ZEFRA.INI em " << executableFolder().toStdString();
    // With nothing set, the source is None and the program folder is the executable's own.
    EXPECT_EQ(installationSource(), InstallationSource::None);
    EXPECT_EQ(programFolder(), executableFolder());

    QDir().mkpath(folder.path("lembrada"));
    ASSERT_TRUE(rememberInstallation(folder.path("lembrada")));
    EXPECT_EQ(installationSource(), InstallationSource::Remembered);
    EXPECT_EQ(programFolder(), withSlash(folder.path("lembrada")));
    // Kept in the user's configuration folder, and nothing but the folder.
    const QByteArray kept = readFile(rememberedInstallationFile());
    EXPECT_TRUE(rememberedInstallationFile().endsWith("/kumba/kumba.ini"));
    EXPECT_TRUE(kept.contains(QDir(folder.path("lembrada")).absolutePath().toUtf8()))
        << kept.data();

    // ZEFRA_HOME is set while a remembered installation is still stored, and it wins over it.
    qputenv("ZEFRA_HOME", folder.path("ambiente").toLocal8Bit());
    EXPECT_EQ(installationSource(), InstallationSource::Environment);
    EXPECT_EQ(programFolder(), withSlash(folder.path("ambiente")));

    // setProgramFolder is the --home source, and it wins over ZEFRA_HOME.
    setProgramFolder(folder.path("home"));
    EXPECT_EQ(installationSource(), InstallationSource::Home);
    EXPECT_EQ(programFolder(), withSlash(folder.path("home")));

    // A candidate checked on one thread leaves the others where they were.
    {
        // The scoped folder applies only to this thread. The joined thread still sees the home
        // folder, and when the scope ends the home folder is back here too.
        const ScopedProgramFolder scoped(folder.path("candidata"));
        EXPECT_EQ(programFolder(), withSlash(folder.path("candidata")));
        QString other;
        std::thread([&] { other = programFolder(); }).join();
        EXPECT_EQ(other, withSlash(folder.path("home")));
    }
    EXPECT_EQ(programFolder(), withSlash(folder.path("home")));

    // An empty folder clears what was remembered.
    ASSERT_TRUE(rememberInstallation({}));
    EXPECT_EQ(rememberedInstallation(), QString());
}

TEST_F(Installation, SicaptoUsesTheRememberedInstallationWhenNothingElseNamesOne) {
    if (besideTheProgram())
        GTEST_SKIP() << "há um ZEFRA.INI em " << executableFolder().toStdString();
    const QStringList conferir{"conferir", "-r", "01", "-e", "1"};
    // Nothing chosen: the refusal names the program's folder and says what to do.
    RunResult r = runSicapto(conferir);
    // Exit code 3 is the refusal for a missing installation. The message names the folder of the
    // sicapto executable that ran, not this test's folder.
    EXPECT_EQ(r.exitCode, 3);
    const QString sicaptoFolder = QFileInfo(QStringLiteral(KUMBA_SICAPTO)).absolutePath();
    EXPECT_TRUE(QString::fromUtf8(r.err).contains("ZEFRA.INI não encontrado em " + sicaptoFolder))
        << r.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(r.err).contains("Localizar instalação")) << r.err.toStdString();

    // The installation chosen in kumba (the programs share the user's configuration).
    ASSERT_TRUE(rememberInstallation(demo()));
    r = runSicapto(conferir);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(r.out).contains("Nenhum problema encontrado")) << r.out.data();

    // ZEFRA_HOME and --home still come first.
    QDir().mkpath(folder.path("vazia"));
    // The variable goes only to the child's environment. An empty folder named there makes it
    // refuse even though a good installation is remembered.
    r = runSicapto(conferir, {"ZEFRA_HOME=" + folder.path("vazia")});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(folder.path("vazia"))) << r.err.toStdString();
    r = runSicapto(QStringList{"--home", folder.path("vazia")} + conferir);
    EXPECT_EQ(r.exitCode, 3);
}

TEST_F(Installation, ACheckOpensTheInstallationOrSaysWhyNot) {
    const InstallationCheck ok = checkInstallation(demo());
    EXPECT_TRUE(ok.ok) << ok.cause.toStdString();
    EXPECT_EQ(ok.year, "2026");
    EXPECT_EQ(ok.client, QString::fromUtf8("MUNICÍPIO DE SÃO JOÃO DAS PALMEIRAS - TO"));
    // The database path is built as ZEFRA_8/DADOS/ARQ<year>/ZEFRA<year>.FDB under the
    // installation, with the year read from its ZEFRA.INI.
    EXPECT_EQ(ok.database, demo() + "/ZEFRA_8/DADOS/ARQ2026/ZEFRA2026.FDB");
    // The program's folder is not changed by a check.
    EXPECT_NE(programFolder(), withSlash(demo()));

    // One INI file for each failure stage: a year that is not a number, a base folder "nada/" that
    // does not exist, and a base folder "b/" whose database opens but lacks the client record.
    folder.write("sem-ano/ZEFRA.INI", "[ZEFRA]\r\nAno=vinte\r\n");
    folder.write("sem-base/ZEFRA.INI", "[ZEFRA]\r\nAno=2026\r\nCaminho_Base_Dados=" +
                                           folder.path("nada/").toUtf8() + "\r\n");
    folder.write("sem-cadcli/ZEFRA.INI", "[ZEFRA]\r\nAno=2026\r\nCaminho_Base_Dados=" +
                                             folder.path("b/").toUtf8() + "\r\n");
    QDir().mkpath(folder.path("b/ARQ2026"));
    // The template database is placed where "sem-cadcli" points. Its open succeeds, so the check
    // reaches the client record and stops there.
    ASSERT_TRUE(QFile::copy(templateDatabase(2026), folder.path("b/ARQ2026/ZEFRA2026.FDB")));
    QDir().mkpath(folder.path("vazia"));
    const struct {
        QString pasta;
        QString cause;  // the start of it
    } cases[] = {
        {folder.path("nao-existe"), "A pasta " + folder.path("nao-existe") + " não existe."},
        {folder.path("vazia"),
         "Arquivo de configuração ZEFRA.INI não encontrado em " + folder.path("vazia") + "/."},
        {folder.path("sem-ano"), "Ano inválido no ZEFRA.INI: \"vinte\""},
        {folder.path("sem-base"),
         "Não foi possível abrir a base de dados " + folder.path("nada/ARQ2026/ZEFRA2026.FDB")},
        {folder.path("sem-cadcli"), "A base de dados " + folder.path("b/ARQ2026/ZEFRA2026.FDB") +
                                        " não tem o cadastro do cliente"},
    };
    // Only the start of each cause is compared, so the wording after it may change freely.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasta.toStdString());
        const InstallationCheck check = checkInstallation(c.pasta);
        EXPECT_FALSE(check.ok);
        EXPECT_TRUE(check.cause.startsWith(c.cause)) << check.cause.toStdString();
    }
}

TEST_F(Installation, AZefraIniNamesTheDatabaseItWasWrittenFor) {
    const QString programa = folder.path("programa");
    const struct {
        const char* name;
        QString server;
        QString path;
        QString database;   // what the written settings open
        QStringList lines;  // lines the file holds
    } cases[] = {
        {"local",
         "",
         "/dados/ZEFRA_8/DADOS/ARQ2026/ZEFRA2026.FDB",
         "/dados/ZEFRA_8/DADOS/ARQ2026/ZEFRA2026.FDB",
         {"Ano=2026", "Servidor=", "Caminho_Base_Dados=/dados/ZEFRA_8/DADOS/"}},
        {"servidor Windows em minúsculas",
         "srv",
         "d:\\zefra_8\\arq2017\\zefra2017.fdb",
         "srv:d:\\zefra_8\\ARQ2017\\ZEFRA2017.FDB",
         {"Ano=2017", "SO_Servidor=WINDOWS"}},
        {"servidor Linux",
         "srv",
         "/dados/ZEFRA_8/DADOS/ARQ2026/ZEFRA2026.FDB",
         "srv:/dados/ZEFRA_8/DADOS/ARQ2026/ZEFRA2026.FDB",
         {"Servidor=srv", "SO_Servidor=LINUX", "Diretorio_Servidor=" + programa + "/"}},
        {"servidor Windows",
         "10.0.0.5",
         "C:\\ZEFRA_8\\DADOS\\ARQ2026\\ZEFRA2026.FDB",
         "10.0.0.5:C:\\ZEFRA_8\\DADOS\\ARQ2026\\ZEFRA2026.FDB",
         {"SO_Servidor=WINDOWS", "Caminho_Base_Dados=C:\\ZEFRA_8\\DADOS\\"}},
    };
    // Each case builds the INI text, writes it, and reads it back as Windows-1252, expecting each
    // listed line to end in CRLF. It then opens the settings from that folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const IniText ini = zefraIniFor({c.server, c.path}, programa);
        ASSERT_TRUE(ini.error.isEmpty()) << ini.error.toStdString();
        ASSERT_TRUE(writeZefraIni(programa, ini.text));
        const QString written = fromWindows1252(readFile(programa + "/ZEFRA.INI"));
        for (const QString& line : c.lines)
            EXPECT_TRUE(written.contains(line + "\r\n")) << written.toStdString();
        // The scoped folder lets checkSuiteSettings and databaseFromSettings read the file just
        // written. It ends with the iteration.
        const ScopedProgramFolder scoped(programa);
        EXPECT_TRUE(checkSuiteSettings()) << checkSuiteSettings().error.toStdString();
        // With a server, the database becomes server:path. For srv and
        // d:\zefra_8\arq2017\zefra2017.fdb, only the ARQ2017 folder and the file name are
        // upper-cased, giving srv:d:\zefra_8\ARQ2017\ZEFRA2017.FDB.
        EXPECT_EQ(DatabaseSession::databaseFromSettings(), c.database);
    }

    // A refused input yields empty text and an error containing the fragment. Lower case is
    // refused for a local path and for the srv Linux path, while the Windows server case above
    // accepts it.
    const struct {
        QString server;
        QString path;
        const char* error;
    } refused[] = {
        {"", "", "Informe o arquivo da base de dados."},
        {"srv", "", "Informe o caminho da base de dados no servidor."},
        {"", "/dados/base.fdb", "não segue a forma das bases da suíte"},
        {"", "/dados/ARQ2025/ZEFRA2026.FDB", "não segue a forma das bases da suíte"},
        {"", "dados/ARQ2026/ZEFRA2026.FDB", "é relativo"},
        {"", "/dados/arq2026/zefra2026.fdb", "em maiúsculas"},
        {"srv", "/dados/ARQ2026/zefra2026.FDB", "/dados/ARQ2026/ZEFRA2026.FDB (ARQ<ano>"},
        {"", QString::fromUtf8("/dados/日本/ARQ2026/ZEFRA2026.FDB"), "Windows-1252"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.path.toStdString());
        const IniText ini = zefraIniFor({r.server, r.path}, programa);
        EXPECT_TRUE(ini.text.isEmpty());
        EXPECT_TRUE(ini.error.contains(QString::fromUtf8(r.error))) << ini.error.toStdString();
    }
}

TEST_F(Installation, TypedCredentialsReplaceTheEnvironmentsForThisProcessOnly) {
    qputenv("ISC_USER", "DO_AMBIENTE");
    qputenv("ISC_PASSWORD", "senha-do-ambiente");
    // With nothing typed, the user comes from ISC_USER.
    EXPECT_EQ(connectParams("x").user, "DO_AMBIENTE");
    setProcessCredentials("DIGITADO", "senha-digitada");
    fb::ConnectParams params = connectParams("x");
    EXPECT_EQ(params.user, "DIGITADO");
    EXPECT_EQ(params.password, "senha-digitada");
    // Nothing of them reaches the environment of the programs started from here.
    EXPECT_EQ(qgetenv("ISC_PASSWORD"), "senha-do-ambiente");
    // Empty credentials hand the choice back to the environment. The variables are then unset so
    // that they do not reach later tests.
    setProcessCredentials({}, {});
    params = connectParams("x");
    EXPECT_EQ(params.user, "DO_AMBIENTE");
    EXPECT_EQ(params.password, "senha-do-ambiente");
    qunsetenv("ISC_USER");
    qunsetenv("ISC_PASSWORD");
}
