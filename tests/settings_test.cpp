// Settings file rules, the settings file's location and the installation folders of the
// path codes, in server and local mode.

#include "app/Settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "tests/TestSupport.h"

using namespace kumba;

namespace {

// Fixture for every test here: a fresh temporary folder becomes the program folder, so settings
// lookups resolve inside it. APPDATA is cleared, so the per-user path is taken only where a test
// sets it.
class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setProgramFolder(home.path());
        // Cleared here as well as at the end of the test that sets it, so a test that stops early
        // cannot leave APPDATA set for the next one.
        qunsetenv("APPDATA");
    }
    // Resetting to an empty folder keeps later code from pointing at the temporary folder after it
    // is deleted.
    void TearDown() override { setProgramFolder({}); }

    // Writes the body as Latin-1 with CR LF line ends. The name defaults to ZEFRA.INI but can be
    // given in another case to test case-free lookup.
    void settings(const QString& body, const QString& fileName = "ZEFRA.INI") {
        home.write(fileName, body.toLatin1().replace("\n", "\r\n"));
    }

    test::TempFolder home;
};

struct PathCase {
    const char* code;
    const char* expected;
};

}  // namespace

// Keys are looked up only inside the named section, so [outra]'s Ano=1999 is never seen. Lines
// starting with ';' are skipped, and spaces around '=' and after the value are trimmed ("ano =
// 2017 " reads "2017"). A key present with no value gives "" rather than the default, while a
// missing key or missing file gives the default.
TEST_F(SettingsTest, IniReadsSectionsAndKeysWithoutRegardToCase) {
    settings("[outra]\nAno=1999\n[zefra]\n; comentario\nano = 2017 \nDLL=\n");
    IniFile ini(home.path("ZEFRA.INI"));
    EXPECT_EQ(ini.read("ZEFRA", "Ano"), "2017");
    EXPECT_EQ(ini.read("ZEFRA", "ANO"), "2017");
    EXPECT_EQ(ini.read("ZEFRA", "DLL", "x"), "");
    EXPECT_EQ(ini.read("ZEFRA", "Servidor", "padrao"), "padrao");
    EXPECT_EQ(IniFile(home.path("nao-existe.ini")).read("ZEFRA", "Ano", "d"), "d");
}

// Writes replace existing keys whatever their case, add a key to an existing section, add a whole
// new section and keep other sections. Accented text written as Unicode reads back unchanged.
TEST_F(SettingsTest, IniWriteKeepsOtherKeysAndAccents) {
    settings("[PCETO]\nPasta=/tmp\n[OUTRA]\nx=1\n");
    IniFile ini(home.path("ZEFRA.INI"));
    ASSERT_TRUE(ini.write("pceto", "Entidade", "00001 - PREFEITURA DE SÃO JOÃO"));
    ASSERT_TRUE(ini.write("PCETO", "pasta", "/dados"));
    ASSERT_TRUE(ini.write("NOVA", "k", "v"));
    EXPECT_EQ(ini.read("PCETO", "Entidade"), "00001 - PREFEITURA DE SÃO JOÃO");
    EXPECT_EQ(ini.read("PCETO", "Pasta"), "/dados");
    EXPECT_EQ(ini.read("OUTRA", "x"), "1");
    EXPECT_EQ(ini.read("NOVA", "k"), "v");
    EXPECT_TRUE(home.read("ZEFRA.INI").contains("S\xC3O JO\xC3O"));  // Windows-1252 on disk
}

TEST_F(SettingsTest, SettingsFileIsFoundWhateverItsCaseOnDisk) {
    settings("[ZEFRA]\nAno=2017\n", "Zefra.Ini");
    EXPECT_EQ(suiteSettings().read("ZEFRA", "Ano"), "2017");
}

// No SO_Servidor gives a backslash-ended folder, while SO_Servidor=LINUX gives a slash. The second
// call sees the new year and separator, so nothing from the first read is kept between calls.
TEST_F(SettingsTest, SettingsFileIsReadAfreshOnEveryCall) {
    settings("[ZEFRA]\nAno=2017\nCaminho_Base_Dados=/d/\n");
    EXPECT_EQ(PASTA_SISTEMA("B"), "/d/ARQ2017\\");
    settings("[ZEFRA]\nAno=2018\nSO_Servidor=LINUX\nCaminho_Base_Dados=/d/\n");
    EXPECT_EQ(PASTA_SISTEMA("B"), "/d/ARQ2018/");
}

// Server mode: B codes give server, colon, database path, ARQ and the year. An A with an optional
// count before or after goes back that many years (BA3 is 2017 − 3 = 2014, B2A is 2015), and S
// goes forward one (BS is 2018). D codes build on Diretorio_Servidor, BK codes drop the server
// prefix, and an unknown code gives "".
TEST_F(SettingsTest, ServerModePathCodes) {
    settings(
        "[ZEFRA]\nAno=2017\nServidor=srv\nSO_Servidor=LINUX\nServidorFOTOS=fotos\n"
        "Caminho_Base_Dados=/dados/ZEFRA_8/\nCaminho_Base_Fotos=/fotos/\n"
        "Diretorio_Servidor=" +
        home.path("inst").replace('/', '\\') + "\\\n");
    // Diretorio_Servidor is written with backslashes, so paths under it end in backslashes even
    // though SO_Servidor=LINUX makes the database paths use slashes.
    const QString ds = home.path("inst").replace('/', '\\') + "\\";
    const QString cases[][2] = {
        {"B", "srv:/dados/ZEFRA_8/ARQ2017/"},
        {"b", "srv:/dados/ZEFRA_8/ARQ2017/"},
        {"BA", "srv:/dados/ZEFRA_8/ARQ2016/"},
        {"BA3", "srv:/dados/ZEFRA_8/ARQ2014/"},
        {"BS", "srv:/dados/ZEFRA_8/ARQ2018/"},
        {"B2A", "srv:/dados/ZEFRA_8/ARQ2015/"},
        {"B4A", "srv:/dados/ZEFRA_8/ARQ2013/"},
        {"D", ds + "ARQ2017\\"},
        {"DA2", ds + "ARQ2015\\"},
        {"DS", ds + "ARQ2018\\"},
        {"DF", ds + "FOTOS\\"},
        {"BF", "fotos:/fotos/FOTOS/ZEFRAFOTOS.FDB"},
        {"BKF", "/fotos/FOTOS/ZEFRAFOTOS.FDB"},
        {"TB", "srv:/dados/ZEFRA_8/TABDEF/"},
        {"BK", "/dados/ZEFRA_8/ARQ2017/"},
        {"BKA", "/dados/ZEFRA_8/ARQ2016/"},
        {"BKT", "/dados/ZEFRA_8/ARQ2017/TEMP/"},
        {"AP", ds},
        {"BKAB", "/dados/ZEFRA_8/ARQ2017\\BCK\\"},
        {"EXE", ds},
        {"XYZ", ""},
    };
    // The code is streamed into the failure message so a mismatch names its case.
    for (const auto& c : cases) EXPECT_EQ(PASTA_SISTEMA(c[0]), c[1]) << c[0].toStdString();
    // BKAB creates the workstation's backup folder.
    EXPECT_TRUE(QFileInfo(home.path("inst/ARQ2017/BCK")).isDir());
}

// The workstation folder is cut after its zefra_8 part, matched without regard to case and
// returned as ZEFRA_8, and TD and DE folders are created on disk. Without SO_Servidor, server
// paths keep backslashes. BF with no ServidorFOTOS has nothing before the colon, and the trailing
// space after the photo path is dropped.
TEST_F(SettingsTest, ServerModeWorkstationFoldersAreCreatedAndCutAfterTheInstallationWord) {
    const QString ws = home.path("x/zefra_8/cidades/x").replace('/', '\\') + "\\";
    settings(
        "[ZEFRA]\nAno=2017\nServidor=srv\nCaminho_Base_Dados=C:\\ZEFRA_8\\CIDADES\\\n"
        "Diretorio_Servidor_TABDEF=" +
        ws + "\nDiretorio_Servidor=" + ws +
        "\n"
        "Caminho_Base_Fotos=C:\\F\\FOTOS.fdb \n");
    const QString expectedTd = home.path("x/ZEFRA_8/TABDEF").replace('/', '\\') + "\\";
    EXPECT_EQ(PASTA_SISTEMA("TD"), expectedTd);
    // localPath turns the backslash form into one this file system accepts, so the check looks at
    // the folder that was made.
    EXPECT_TRUE(QFileInfo(localPath(expectedTd)).isDir());
    EXPECT_EQ(PASTA_SISTEMA("B"), "srv:C:\\ZEFRA_8\\CIDADES\\ARQ2017\\");
    EXPECT_EQ(PASTA_SISTEMA("TB"), "srv:C:\\ZEFRA_8\\TABDEF\\");
    EXPECT_EQ(PASTA_SISTEMA("BF"), ":C:\\F\\FOTOS.fdb");
    EXPECT_EQ(PASTA_SISTEMA("DE"), ws + "ARQ2017\\EXPORTA\\");
    EXPECT_TRUE(QFileInfo(localPath(ws + "ARQ2017\\EXPORTA\\")).isDir());
    EXPECT_EQ(PASTA_SISTEMA("RTM"), ws + "RTM\\");
    EXPECT_EQ(PASTA_SISTEMA("EXE"), home.path("x/ZEFRA_8").replace('/', '\\') + "\\");
}

// Local mode: B, D and BK all give the year folder under Caminho_Base_Dados with no server prefix,
// and AP is that path itself. EXE and TD come from the path cut after zefra_8, returned as
// ZEFRA_8, and an unknown code falls back to TABDEF instead of "".
TEST_F(SettingsTest, LocalModePathCodes) {
    const QString cb = home.path("zefra_8/cidades/");
    settings("[ZEFRA]\nAno=2017\nSO_Servidor=LINUX\nCaminho_Base_Dados=" + cb + "\n");
    const QString root = home.path("ZEFRA_8/");
    const QString cases[][2] = {
        {"B", cb + "ARQ2017/"},
        {"D", cb + "ARQ2017/"},
        {"BK", cb + "ARQ2017/"},
        {"DA", cb + "ARQ2016/"},
        {"ba2", cb + "ARQ2015/"},
        {"B3A", cb + "ARQ2014/"},
        {"AP", cb},
        {"EXE", root},
        {"TD", root + "TABDEF/"},
        {"QUALQUER", root + "TABDEF/"},
    };
    for (const auto& c : cases) EXPECT_EQ(PASTA_SISTEMA(c[0]), c[1]) << c[0].toStdString();
    // Folders made on demand: with parents, or one level below an existing folder.
    QDir().mkpath(cb + "ARQ2017");
    // Each of these codes creates its folder and returns it with a trailing slash. RTM sits beside
    // the year folders, not inside them.
    EXPECT_EQ(PASTA_SISTEMA("BKAD"), cb + "ARQ2017/BCK/");
    EXPECT_EQ(PASTA_SISTEMA("TPD"), cb + "ARQ2017/TEMP/");
    EXPECT_EQ(PASTA_SISTEMA("DI"), cb + "ARQ2017/IMPORTA/");
    EXPECT_EQ(PASTA_SISTEMA("RTM"), cb + "RTM/");
    for (const char* sub : {"ARQ2017/BCK", "ARQ2017/TEMP", "ARQ2017/IMPORTA", "RTM"})
        EXPECT_TRUE(QFileInfo(cb + sub).isDir()) << sub;
}

// A regular file where the base folder should be makes creation fail. The FolderError message
// names the full path that could not be made.
TEST_F(SettingsTest, FolderThatCannotBeCreatedRaisesItsMessage) {
    home.write("bloqueio", "um arquivo, não uma pasta");
    const QString cb = home.path("bloqueio/");
    settings("[ZEFRA]\nAno=2017\nSO_Servidor=LINUX\nCaminho_Base_Dados=" + cb + "\n");
    try {
        PASTA_SISTEMA("DE");
        FAIL() << "no error";
    } catch (const FolderError& e) {
        EXPECT_EQ(e.message(), "Não é possível criar o diretório: " + cb + "ARQ2017/EXPORTA/");
    }
}

// The year is used as text where it only names a folder, so "dois mil" still gives ARQdois mil.
// Only codes that add or subtract years convert it, and that conversion throws
// std::invalid_argument.
TEST_F(SettingsTest, YearThatIsNotANumberFailsOnlyWhereItIsComputed) {
    settings("[ZEFRA]\nAno=dois mil\nSO_Servidor=LINUX\nCaminho_Base_Dados=/d/\n");
    EXPECT_EQ(PASTA_SISTEMA("B"), "/d/ARQdois mil/");
    EXPECT_THROW(PASTA_SISTEMA("BA"), std::invalid_argument);
}

// With no file every setting is empty: "ARQ" with no year and a backslash end, and TABDEF under an
// empty root.
TEST_F(SettingsTest, MissingSettingsFileGivesLocalModeWithEmptyPaths) {
    EXPECT_EQ(PASTA_SISTEMA("B"), "ARQ\\");
    EXPECT_EQ(PASTA_SISTEMA("TD"), "\\TABDEF\\");
}

// Only TERMINAL_SERVICES equal to "S" after trimming ("s" does not count) makes LOCALIZA_INI copy
// the file under APPDATA and return that folder. Otherwise it returns the program folder and
// copies nothing.
TEST_F(SettingsTest, TerminalServicesKeepsAPerUserCopy) {
    const QString appdata = home.path("appdata");
    qputenv("APPDATA", appdata.toUtf8());
    struct Case {
        const char* value;
        bool terminal;
    };
    for (const Case c : {Case{"N", false}, Case{"s", false}, Case{"  S  ", true}}) {
        // Each case starts with no per-user folder, so a copy left by an earlier case cannot
        // decide the next.
        QDir(appdata).removeRecursively();
        settings(QString("[ZEFRA]\nAno=2017\nTERMINAL_SERVICES=") + c.value + "\n");
        const QString folder = LOCALIZA_INI("ZEFRA.INI");
        const QString userFolder = appdata + "/Gavri/ZEFRA_8/";
        EXPECT_EQ(folder, c.terminal ? userFolder : programFolder()) << c.value;
        EXPECT_EQ(QFileInfo::exists(userFolder + "ZEFRA.INI"), c.terminal) << c.value;
    }
    // An existing per-user copy is never overwritten.
    settings("[ZEFRA]\nAno=2018\nTERMINAL_SERVICES=S\n");
    // The program folder's file now says 2018, but suiteSettings reads the per-user copy kept from
    // the last loop case.
    EXPECT_EQ(suiteSettings().read("ZEFRA", "Ano"), "2017");
    qunsetenv("APPDATA");
}

TEST_F(SettingsTest, LocalPathTurnsBackslashesIntoSlashes) {
    EXPECT_EQ(localPath("C:\\ZEFRA_8\\ARQ2017\\"), "C:/ZEFRA_8/ARQ2017/");
    EXPECT_EQ(localPath("/dados/x"), "/dados/x");
}

// With no file the reason says it was not found. Of the years below, only four digits such as
// "2026" or " 2017 " pass; each refused one gets a message starting "Ano inválido no ZEFRA.INI".
TEST_F(SettingsTest, SettingsThatCannotNameADatabaseAreRefusedWithTheirReason) {
    EXPECT_TRUE(checkSuiteSettings().error.contains("não encontrado"));
    const struct {
        const char* ano;
        bool ok;
    } cases[] = {{"2026", true},   {" 2017 ", true},       {"", false},     {"17", false},
                 {"20171", false}, {"-2147483648", false}, {"2O17", false}, {"0999", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ano);
        settings(QString("[ZEFRA]\nAno=%1\nCaminho_Base_Dados=/x/\n").arg(c.ano));
        const Result result = checkSuiteSettings();
        EXPECT_EQ(result.ok, c.ok) << result.error.toStdString();
        if (!c.ok) {
            EXPECT_TRUE(result.error.startsWith(QString::fromUtf8("Ano inválido no ZEFRA.INI")));
            // Where it is computed with, the year fails as a conversion, never overflows.
            EXPECT_THROW(PASTA_SISTEMA("BA"), std::invalid_argument);
        }
    }
    // A file far larger than any settings file is refused without reading it line by line.
    QByteArray big = "[ZEFRA]\r\nAno=2026\r\n";
    // 2 MB of ';' comment characters after a valid year breaks no line rule, so only the 1 MB size
    // cap can refuse the file.
    big += QByteArray(2 * 1024 * 1024, ';');
    home.write("ZEFRA.INI", big);
    const Result huge = checkSuiteSettings();
    EXPECT_FALSE(huge.ok);
    EXPECT_TRUE(huge.error.contains("máximo aceito: 1 MB")) << huge.error.toStdString();
}
