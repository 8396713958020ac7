// "sicapto empacotar" and "sicapto remessas" as a person uses them on the demo: the package
// of a run is the same bytes every time and unzip accepts it, a folder that no longer holds
// or a run with blocking problems is not packaged, and the ledger of remittances records
// the packages and their sending, refusing a file that is not a ledger.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <functional>

#include "app/DatabaseSession.h"
#include "generation/FileAssurance.h"
#include "records/Sha256.h"
#include "tests/TestSupport.h"

using namespace kumba;
using namespace kumba::test;

namespace {

// Command output is decoded as UTF-8 so the Portuguese messages compare as text.
QString text(const QByteArray& bytes) { return QString::fromUtf8(bytes); }

// exitCode stays -1 when the program did not finish in time or did not exit normally.
struct Tool {
    int exitCode = -1;
    QString out;
};

// An outside program (unzip).
Tool tool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    // The wait is bounded to 60 seconds; on timeout an empty Tool is returned, and only standard
    // output is kept.
    if (!process.waitForFinished(60000)) return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput())};
}

QByteArray sha256Hex(const QByteArray& bytes) {
    Sha256 hash;
    hash.addData(bytes);
    // The digest is compared as lowercase hex text, as toHex writes it.
    return hash.result().toHex();
}

// A run is copied as its top-level regular files plus its manifest, which lives beside the folder
// (the zip shows ORC_INICIAL.manifesto.json next to ORC_INICIAL/).
void copyRun(const QString& from, const QString& to) {
    ASSERT_TRUE(QDir().mkpath(to));
    for (const QString& name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from + "/" + name, to + "/" + name));
    ASSERT_TRUE(QFile::copy(manifestPath(from), manifestPath(to)));
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Truncate makes the new bytes the whole file, even when they are shorter than the old ones.
    file.write(bytes);
}

// The names in a folder (recursively, relative), for "nothing was left behind".
QStringList everything(const QString& folder) {
    // Hidden entries are included so a temporary dot-file would also count; sorting lets two
    // listings be compared as equal.
    QStringList names;
    for (QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

class Empacotar : public ::testing::Test {
  protected:
    // A demo installation with a clean run of the budget ("00") and a run of the first
    // bimester, whose log holds blocking problems.
    static void SetUpTestSuite() {
        // One demo installation with problems is built once and shared by every test of the suite.
        demo = new TempFolder();
        const RunResult made =
            runSicapto({"demo", demo->path("inst"), "--ano", "2026", "--com-problemas"});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        ASSERT_TRUE(QDir().mkpath(demo->path("saida")));
        // The budget run "00" must end with 0 and the first bimester "01" with 2, the code for a
        // run whose log holds blocking problems.
        for (const char* reference : {"00", "01"}) {
            const RunResult run =
                sicapto({"gerar", "-r", reference, "-e", "1", "-d", demo->path("saida")});
            ASSERT_EQ(run.exitCode, QString(reference) == "00" ? 0 : 2) << run.err.toStdString();
        }
        // The CNPJ of company 1 is read from the demo database and reduced to digits, so it
        // matches package names like <cnpj>_00_2026.zip.
        DatabaseSession session;
        session.open(demo->path("inst/ZEFRA_8/DADOS/ARQ2026/ZEFRA2026.FDB"));
        cnpj = QString::fromLatin1(
            session.scalar("SELECT CGC FROM TABEMPRESA WHERE EMPRESA = 1").toText().trimmed());
        cnpj.remove(QRegularExpression("[^0-9]"));
    }
    static void TearDownTestSuite() {
        delete demo;
        demo = nullptr;
    }
    // Only the ledger is removed before each test; the demo and its runs stay shared, so each test
    // starts with an empty ledger.
    void SetUp() override { QFile::remove(ledger()); }

    // Every command runs with --home set to the demo installation, so the ledger is the one in
    // inst/.
    static RunResult sicapto(const QStringList& args) {
        return runSicapto(QStringList{"--home", demo->path("inst")} + args);
    }
    static QString ledger() { return demo->path("inst/remessas.json"); }
    static QJsonArray ledgerEntries() {
        // A missing or unreadable ledger gives a null document here and therefore an empty list.
        return QJsonDocument::fromJson(readFile(ledger())).object().value("remessas").toArray();
    }

    static TempFolder* demo;
    static QString cnpj;
};

TempFolder* Empacotar::demo = nullptr;
QString Empacotar::cnpj;

TEST_F(Empacotar, TheSameFolderGivesTheSameBytesAndUnzipAcceptsAndRestoresThem) {
    // 14 digits, the length of a CNPJ.
    ASSERT_EQ(cnpj.size(), 14);
    const QString folder = demo->path("saida/ORC_INICIAL");
    // The package is named <cnpj>_<reference>_<year>.zip and written beside the run folder.
    const QString zip = demo->path("saida/" + cnpj + "_00_2026.zip");
    const RunResult first = sicapto({"empacotar", folder});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(text(first.out).startsWith("Pacote: " + zip + "\n")) << first.out.toStdString();
    EXPECT_TRUE(first.err.isEmpty()) << first.err.toStdString();
    const QByteArray bytes = readFile(zip);
    ASSERT_FALSE(bytes.isEmpty());

    // Again, after the files' times and permissions changed, in another time zone.
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime().addDays(-3),
                         QFileDevice::FileModificationTime);
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const RunResult second =
        runSicapto({"--home", demo->path("inst"), "empacotar", folder}, {"TZ=Asia/Tokyo"});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(readFile(zip), bytes);
    // Packaging the same bytes again is recognised as an entry already in the ledger.
    EXPECT_TRUE(text(second.out).contains("O mesmo pacote já estava no registro de remessas"))
        << second.out.toStdString();

    const Tool tested = tool("unzip", {"-t", zip});
    EXPECT_EQ(tested.exitCode, 0) << tested.out.toStdString();
    // The court's files by name, then the manifest.
    QStringList expected;
    // Expected entry order: the run's files sorted by name under ORC_INICIAL/, then the manifest
    // at the top level.
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        expected << "ORC_INICIAL/" + name;
    expected << "ORC_INICIAL.manifesto.json";
    // unzip -Z1 prints only the entry names, one per line.
    EXPECT_EQ(tool("unzip", {"-Z1", zip}).out.trimmed().split('\n'), expected);
    // Unzipped elsewhere, the folder verifies against its manifest.
    TempFolder elsewhere;
    // The package is unpacked in an unrelated folder, and verificar must accept what comes out.
    ASSERT_EQ(tool("unzip", {"-q", zip, "-d", elsewhere.path()}).exitCode, 0);
    const RunResult verified = runSicapto({"verificar", elsewhere.path("ORC_INICIAL")});
    EXPECT_EQ(verified.exitCode, 0) << verified.out.toStdString();

    // One entry in the ledger, with the manifest's hash.
    const QJsonArray entries = ledgerEntries();
    // Two packagings of the same folder left one entry.
    ASSERT_EQ(entries.size(), 1);
    const QJsonObject entry = entries[0].toObject();
    EXPECT_EQ(entry.value("referencia").toString(), "00");
    EXPECT_EQ(entry.value("entidade").toString(), "1");
    EXPECT_EQ(entry.value("exercicio").toString(), "2026");
    EXPECT_EQ(entry.value("cnpj").toString(), cnpj);
    EXPECT_EQ(entry.value("pacote").toString(), zip);
    EXPECT_EQ(entry.value("manifestoSha256").toString().toLatin1(),
              sha256Hex(readFile(manifestPath(folder))));
    EXPECT_EQ(entry.value("pacoteSha256").toString().toLatin1(), sha256Hex(bytes));
    // An entry has no protocol until it is marked as sent.
    EXPECT_FALSE(entry.contains("protocolo"));
    // Nothing left beside the zip and the ledger but what belongs there.
    for (const QString& name : everything(demo->path("saida")) + everything(demo->path("inst")))
        EXPECT_FALSE(name.endsWith(".parcial") || name.endsWith(".novo") || name.endsWith(".lock"))
            << name.toStdString();
}

TEST_F(Empacotar, AFolderThatVerificarRejectsIsNotPackaged) {
    const struct {
        const char* what;
        std::function<void(const QString& folder)> spoil;
        const char* shows;
    } cases[] = {
        {"an edited byte",
         [](const QString& folder) {
             QByteArray bytes = readFile(folder + "/Funcao.xml");
             // The character right after the first <nome> tag (6 characters long) is flipped
             // between X and Y, so the byte always changes.
             const qsizetype at = bytes.indexOf("<nome>") + 6;
             bytes[at] = bytes[at] == 'X' ? 'Y' : 'X';
             writeFile(folder + "/Funcao.xml", bytes);
         },
         "Funcao.xml: COM PROBLEMAS"},
        {"a file removed", [](const QString& folder) { QFile::remove(folder + "/Orgao.xml"); },
         "Orgao.xml: FALTA"},
        {"a file added",
         [](const QString& folder) { writeFile(folder + "/leia-me.txt", "anotação\n"); },
         "leia-me.txt: A MAIS"},
        {"the manifest removed", [](const QString& folder) { QFile::remove(manifestPath(folder)); },
         "Manifesto não encontrado"},
    };
    // Each case spoils its own copy of the clean run, so neither the shared run nor the other
    // cases are touched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder copy;
        const QString folder = copy.path("ORC_INICIAL");
        copyRun(demo->path("saida/ORC_INICIAL"), folder);
        c.spoil(folder);
        // The listing before the command proves afterwards that nothing was written beside the
        // copy.
        const QStringList before = everything(copy.path());
        // Even with --forcar, a folder that fails verification is refused with exit code 1.
        const RunResult refused = sicapto({"empacotar", folder, "--forcar"});
        EXPECT_EQ(refused.exitCode, 1) << refused.err.toStdString();
        EXPECT_TRUE(text(refused.out).contains(c.shows)) << refused.out.toStdString();
        EXPECT_TRUE(text(refused.err).contains("o pacote não foi gerado"))
            << refused.err.toStdString();
        EXPECT_EQ(everything(copy.path()), before);  // no zip, no temporary file
        // A refused packaging creates no ledger.
        EXPECT_FALSE(QFileInfo::exists(ledger()));
    }
}

TEST_F(Empacotar, ARunWithBlockingProblemsIsPackagedOnlyWhenForced) {
    const QString folder = demo->path("saida/BIM012026");
    const QString zip = demo->path("saida/" + cnpj + "_01_2026.zip");
    // The zip is removed first because the shared output folder may already hold one from another
    // test.
    QFile::remove(zip);
    const RunResult refused = sicapto({"empacotar", folder});
    // Without --forcar the run's blocking problems stop packaging with exit code 2, and the
    // message names the option.
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(text(refused.err).contains("erro(s) impeditivo(s) no log"))
        << refused.err.toStdString();
    EXPECT_TRUE(text(refused.err).contains("--forcar"));
    EXPECT_FALSE(QFileInfo::exists(zip));
    EXPECT_FALSE(QFileInfo::exists(ledger()));

    // With --forcar the same run is packaged, a warning goes to standard error and the ledger gets
    // one entry.
    const RunResult forced = sicapto({"empacotar", folder, "--forcar"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_TRUE(text(forced.err).startsWith("Atenção: empacotado com "))
        << forced.err.toStdString();
    EXPECT_EQ(tool("unzip", {"-t", zip}).exitCode, 0);
    EXPECT_EQ(ledgerEntries().size(), 1);
}

TEST_F(Empacotar, AManifestWrittenBeforeItNamedTheCnpjStillNamesThePackage) {
    TempFolder copy;
    const QString folder = copy.path("ORC_INICIAL");
    copyRun(demo->path("saida/ORC_INICIAL"), folder);
    QJsonObject manifest = QJsonDocument::fromJson(readFile(manifestPath(folder))).object();
    ASSERT_TRUE(manifest.contains("cnpj"));
    // The manifest loses its "cnpj" and "log" keys, yet the package below is still named with the
    // company's CNPJ.
    manifest.remove("cnpj");
    manifest.remove("log");
    writeFile(manifestPath(folder), QJsonDocument(manifest).toJson());
    const RunResult packaged = sicapto({"empacotar", folder});
    EXPECT_EQ(packaged.exitCode, 0) << packaged.err.toStdString();
    // The zip is written next to the copied folder, not in the shared output folder.
    EXPECT_TRUE(QFileInfo::exists(copy.path(cnpj + "_00_2026.zip")));
}

TEST_F(Empacotar, TheLedgerListsThePackagesAndMarksOneSent) {
    const RunResult empty = sicapto({"remessas"});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_TRUE(text(empty.out).contains("Nenhuma remessa empacotada ainda"))
        << empty.out.toStdString();
    // Two packages are recorded: the budget, and the first bimester forced past its problems.
    ASSERT_EQ(sicapto({"empacotar", demo->path("saida/ORC_INICIAL")}).exitCode, 0);
    ASSERT_EQ(sicapto({"empacotar", demo->path("saida/BIM012026"), "--forcar"}).exitCode, 0);

    // Each refused marking ends with exit code 3, shows its message and leaves the ledger bytes
    // unchanged.
    const struct {
        QStringList args;
        const char* message;
    } refusals[] = {
        {{"enviada", "09", "-e", "1", "--protocolo", "X"}, "Referência inválida"},
        {{"enviada", "01", "-e", "um", "--protocolo", "X"}, "Entidade inválida"},
        {{"enviada", "01", "-e", "1"}, "Uso: sicapto remessas"},
        {{"enviada", "01", "-e", "1", "--protocolo", "  "}, "o protocolo está vazio"},
        {{"enviada", "01", "-e", "1", "--protocolo", "A\nB"}, "quebra de linha"},
        {{"enviada", "01", "-e", "1", "--protocolo", "X", "--data", "31/02/2026"}, "Data inválida"},
        {{"enviada", "01", "-e", "1", "--protocolo", "X", "--data",
          QDate::currentDate().addDays(1).toString("dd/MM/yyyy")},
         "ainda não chegou"},
        {{"enviada", "02", "-e", "1", "--protocolo", "X"}, "Não há pacote da referência 02"},
        {{"enviada", "01", "-e", "2", "--protocolo", "X"},
         "Não há pacote da referência 01 da entidade 2"},
        {{"enviada", "01", "-e", "1", "--protocolo", "X", "--ano", "2025"}, "do exercício 2025"},
        {{"enviadas"}, "Argumento desconhecido: enviadas"},
    };
    // Snapshot of the ledger that every refusal must leave byte for byte.
    const QByteArray before = readFile(ledger());
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.args.join(' ').toStdString());
        const RunResult refused = sicapto(QStringList{"remessas"} + r.args);
        EXPECT_EQ(refused.exitCode, 3);
        EXPECT_TRUE(text(refused.err).contains(QString::fromUtf8(r.message)))
            << refused.err.toStdString();
        EXPECT_EQ(readFile(ledger()), before);
    }

    // Sent some days ago (a date to come is refused).
    const QDate envio = QDate::currentDate().addDays(-5);
    const QString dia = envio.toString("dd/MM/yyyy");
    // The entity is given as "01" and reported as entity 1.
    const RunResult marked = sicapto(
        {"remessas", "enviada", "01", "-e", "01", "--protocolo", "TCE-2026/000123", "--data", dia});
    ASSERT_EQ(marked.exitCode, 0) << marked.err.toStdString();
    EXPECT_TRUE(
        text(marked.out)
            .startsWith("Remessa 01 da entidade 1 (exercício 2026) marcada como enviada: protocolo "
                        "TCE-2026/000123 em " +
                        dia + ".\n"))
        << marked.out.toStdString();
    const QJsonArray entries = ledgerEntries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_FALSE(entries[0].toObject().contains("protocolo"));
    EXPECT_EQ(entries[1].toObject().value("protocolo").toString(), "TCE-2026/000123");
    // The sending date is kept in ISO form (yyyy-MM-dd) while the command takes and prints
    // dd/MM/yyyy.
    EXPECT_EQ(entries[1].toObject().value("enviadaEm").toString(), envio.toString(Qt::ISODate));

    const RunResult listed = sicapto({"remessas"});
    EXPECT_EQ(listed.exitCode, 0);
    const QStringList lines = text(listed.out).split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[2].startsWith("00  1        2026      " + cnpj)) << lines[2].toStdString();
    // An entry not yet sent shows "-" for its date and protocol.
    EXPECT_TRUE(lines[2].contains(" -          -  ")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].contains(" " + dia + " TCE-2026/000123 ")) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].endsWith(demo->path("saida/" + cnpj + "_01_2026.zip")));
    EXPECT_TRUE(text(listed.out).contains("\n2 pacote(s).\n"));
}

TEST_F(Empacotar, AFileThatIsNotALedgerIsRefusedAsItIs) {
    // Each case is a ledger the program must refuse while keeping the file as it is.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"not JSON", "remessas: 01, 02", "não é JSON válido"},
        {"cut short", "{\"versao\": 1, \"remessas\": [{\"referencia\": \"01\"",
         "não é JSON válido"},
        {"binary", QByteArray("\x00\xff\xfe{[\x01", 6), "não é JSON válido"},
        {"a list", "[]", "não é um registro de remessas"},
        {"no version", "{\"remessas\": []}", "falta \"versao\""},
        {"a newer version", "{\"versao\": 7, \"remessas\": []}", "versão mais nova"},
        {"no list", "{\"versao\": 1}", "falta a lista \"remessas\""},
        {"a wrong reference",
         "{\"versao\": 1, \"remessas\": [{\"referencia\": \"99\", \"entidade\": \"1\", "
         "\"exercicio\": \"2026\", \"cnpj\": \"01234567000195\", \"empacotadaEm\": "
         "\"2026-03-01T10:00:00Z\", \"manifestoSha256\": \"" +
             QByteArray(64, 'a') + "\", \"pacote\": \"/x.zip\"}]}",
         "remessa 1 da lista: \"referencia\" inválido"},
        {"a protocol without its date",
         "{\"versao\": 1, \"remessas\": [{\"referencia\": \"01\", \"entidade\": \"1\", "
         "\"exercicio\": \"2026\", \"cnpj\": \"01234567000195\", \"empacotadaEm\": "
         "\"2026-03-01T10:00:00Z\", \"manifestoSha256\": \"" +
             QByteArray(64, 'a') + "\", \"pacote\": \"/x.zip\", \"protocolo\": \"P\"}]}",
         "\"protocolo\" e \"enviadaEm\" vêm juntos"},
    };
    // Each bad ledger is tried with the listing, a marking and a packaging; all three must refuse
    // with exit code 3, the same prefix and the advice to rename the file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(ledger(), c.bytes);
        for (const QStringList& args :
             {QStringList{"remessas"},
              QStringList{"remessas", "enviada", "00", "-e", "1", "--protocolo", "X"},
              QStringList{"empacotar", demo->path("saida/ORC_INICIAL")}}) {
            const RunResult refused = sicapto(args);
            EXPECT_EQ(refused.exitCode, 3) << args.join(' ').toStdString();
            EXPECT_TRUE(
                text(refused.err)
                    .startsWith("O registro de remessas " + ledger() + " não pôde ser lido: "))
                << refused.err.toStdString();
            EXPECT_TRUE(text(refused.err).contains(QString::fromUtf8(c.says)))
                << refused.err.toStdString();
            EXPECT_TRUE(text(refused.err).contains("renomeie-o")) << refused.err.toStdString();
        }
        // No command rewrote the bad ledger.
        EXPECT_EQ(readFile(ledger()), c.bytes);
    }
    // A folder where the file should be.
    QFile::remove(ledger());
    // A folder is made at the ledger's path.
    ASSERT_TRUE(QDir().mkpath(ledger()));
    const RunResult folder = sicapto({"remessas"});
    EXPECT_EQ(folder.exitCode, 3);
    EXPECT_TRUE(text(folder.err).contains("não é um arquivo")) << folder.err.toStdString();
    // The folder is removed here, as SetUp removes the ledger only as a file.
    QDir(ledger()).removeRecursively();
}

}  // namespace
