// The command line's contract: refusals in Portuguese with a non-zero status, and the
// demo installation.

#include <gtest/gtest.h>

#include <QFileInfo>

#include "BuildVersion.h"
#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "tests/TestSupport.h"

using namespace kumba;

// Each case runs sicapto as its own process and needs three things: a non-zero status, the case's
// Portuguese message somewhere in standard error, and no "terminate called". That text is what
// libstdc++ prints when an uncaught exception ends the program, so each refusal must come out as a
// handled message.
TEST(CommandLineTest, BadArgumentsAreRefusedWithAMessage) {
    test::TempFolder folder;
    struct Case {
        QStringList args;
        const char* message;
    };
    // The cases cover no arguments, an unknown command, and a --home folder that does not exist.
    // They also cover bd and demo without their arguments, a --ano that is not an integer or is
    // out of range (1900), a --escala of 0, and an unknown option after a valid folder.
    const Case cases[] = {
        {{}, "Uso: sicapto"},
        {{"voar"}, "Comando desconhecido: voar"},
        {{"--home", folder.path("nao-existe"), "demo", folder.path("x")},
         "A pasta do programa não existe"},
        {{"bd"}, "Uso: sicapto bd criar"},
        {{"demo"}, "Uso: sicapto demo"},
        {{"demo", folder.path("d"), "--ano", "dois"}, "A opção --ano exige um número inteiro."},
        {{"demo", folder.path("d"), "--ano", "1900"},
         "O exercício da demonstração deve estar entre"},
        {{"demo", folder.path("d"), "--escala", "0"}, "A escala da demonstração deve estar entre"},
        {{"demo", folder.path("d"), "--cor"}, "Opção desconhecida: --cor"},
    };
    for (const Case& c : cases) {
        const auto r = test::runSicapto(c.args);
        EXPECT_NE(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.message)))
            << c.args.join(' ').toStdString() << " -> " << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("terminate called")) << r.err.toStdString();
    }
}

TEST(CommandLineTest, DemoLaysOutAnInstallationThatOpens) {
    test::TempFolder folder;
    const auto r = test::runSicapto({"demo", folder.path("inst"), "--ano", "2017"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The settings file lands at the installation's top. The database goes under
    // ZEFRA_8/DADOS/ARQ<year> and is named after the year given with --ano, here 2017.
    EXPECT_TRUE(QFileInfo(folder.path("inst/ZEFRA.INI")).isFile());
    EXPECT_TRUE(QFileInfo(folder.path("inst/ZEFRA_8/DADOS/ARQ2017/ZEFRA2017.FDB")).isFile());

    // Points the in-process path lookup at the new installation so that localPath and
    // DatabaseSession resolve there. It is reset at the end so later tests do not inherit it.
    setProgramFolder(folder.path("inst"));
    EXPECT_TRUE(QFileInfo(localPath(PASTA_SISTEMA("TD"))).isDir());
    DatabaseSession session;
    session.open();
    // The demo holds three entities, and CADCLI's MEXER carries the year requested.
    EXPECT_EQ(session.scalar("SELECT COUNT(*) FROM TABEMPRESA").toInt(), 3);
    EXPECT_EQ(session.scalar("SELECT MEXER FROM CADCLI").toInt(), 2017);
    // The journal's bulk is ten thousand lines per unit of scale.
    EXPECT_GE(session.scalar("SELECT COUNT(*) FROM CONDIA_TCE").toInt(), 10000);
    // Debits and credits of the journal balance.
    EXPECT_EQ(session.scalar("SELECT SUM(DEBIT) - SUM(CREDI) FROM CONDIA_TCE").toText(), "0.00");
    session.close();
    setProgramFolder({});

    // A second demo into the same folder does not overwrite the database.
    const auto again = test::runSicapto({"demo", folder.path("inst"), "--ano", "2017"});
    // The refusal is checked by its status and by the words "já existe" in standard error.
    EXPECT_NE(again.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(again.err).contains("já existe")) << again.err.toStdString();
}

TEST(CommandLineTest, VersionAndEachCommandsHelpExitZero) {
    const auto version = test::runSicapto({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The printed version is the four build numbers joined by dots, compared after trimming
    // surrounding whitespace from the output.
    EXPECT_EQ(QString::fromUtf8(version.out.trimmed()), QString("sicapto %1.%2.%3.%4")
                                                            .arg(KUMBA_VERSION_MAJOR)
                                                            .arg(KUMBA_VERSION_MINOR)
                                                            .arg(KUMBA_VERSION_PATCH)
                                                            .arg(KUMBA_VERSION_TWEAK));

    // Help may come as --help or -h, and may follow other options as in "gerar -r 01 -h". Each
    // must exit 0 and print on standard output, starting with the usage line and holding a text
    // proper to that command.
    const struct {
        QStringList args;
        const char* text;
    } cases[] = {
        {{"gerar", "--help"}, "--referencia REF"}, {{"gerar", "-r", "01", "-h"}, "--pdf ARQUIVO"},
        {{"demo", "--help"}, "--escala N"},        {{"bd", "--help"}, "bd criar ARQUIVO.FDB"},
        {{"log", "--help"}, "LOG_TCEAL.XML"},
    };
    for (const auto& c : cases) {
        const auto r = test::runSicapto(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        const QString out = QString::fromUtf8(r.out);
        EXPECT_TRUE(out.startsWith("Uso: sicapto")) << out.toStdString();
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.text))) << out.toStdString();
    }
}
