// Every file a run writes, pinned byte for byte: the demo installation at its smallest
// scale, every reference for two entities through `sicapto gerar`, each written file
// compared with tests/data/golden/<reference>-<entity>/<file>, and the terminal's output
// (the status list in the order the generators ran, the final message, the error log)
// with golden/<reference>-<entity>/sicapto.txt. Only the day of the run is masked. Every
// written file also passes the self-check against its layout (so every generator added
// later is checked too), the control totals the terminal prints at the end are pinned in
// totais.txt, and the run's manifest beside the folder in manifesto.json (its time,
// version, database and hashes masked; each hash is checked against its file instead).
//
// After a change that is meant to change a file: KUMBA_UPDATE_GOLDEN=1 rewrites the
// golden files and lists every file it rewrote, added or removed; `git diff tests/data/golden`
// then shows exactly what changed. Any other value compares as always, and with CI set the
// rewrite is refused (a CI run never blesses what it produced).

#include <gtest/gtest.h>

#include <cstdio>

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "records/SicapLayout.h"
#include "tests/TestSupport.h"

using namespace kumba::test;

namespace {

constexpr const char* kYear = "2026";

// The day of the run, wherever it is written: the status list's "Data" column and the
// remittance's generation date.
QByteArray masked(QByteArray bytes) {
    const QDate today = QDate::currentDate();
    bytes.replace(today.toString("dd/MM/yyyy").toLatin1(), "DD/MM/AAAA");
    static const QRegularExpression generationDate("<dataGeracao>[0-9-]*</dataGeracao>");
    QString text = QString::fromLatin1(bytes);
    text.replace(generationDate, "<dataGeracao>AAAA-MM-DD</dataGeracao>");
    return text.toLatin1();
}

// The golden files that are not files of the run folder.
const QStringList kAboutTheRun = {"sicapto.txt", "totais.txt", "manifesto.json"};

// The manifest with what changes from run to run masked; each file's hash and size are
// checked against the file itself here.
QByteArray maskedManifest(const QString& path, const QString& folder) {
    QJsonObject manifest = QJsonDocument::fromJson(readFile(path)).object();
    EXPECT_FALSE(manifest.isEmpty()) << path.toStdString();
    for (const char* key : {"geradoEm", "versao", "baseDeDados"}) {
        EXPECT_FALSE(manifest.value(key).toString().isEmpty()) << key;
        manifest.insert(key, "*");
    }
    QJsonArray files;
    for (const QJsonValue& value : manifest.value("arquivos").toArray()) {
        QJsonObject file = value.toObject();
        const QByteArray bytes = readFile(folder + "/" + file.value("arquivo").toString());
        EXPECT_EQ(file.value("sha256").toString().toLatin1(),
                  QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())
            << file.value("arquivo").toString().toStdString();
        EXPECT_EQ(file.value("bytes").toInteger(), bytes.size());
        file.insert("sha256", "*");
        files.append(file);
    }
    manifest.insert("arquivos", files);
    return QJsonDocument(manifest).toJson(QJsonDocument::Indented);
}

bool updating() {
    if (qgetenv("KUMBA_UPDATE_GOLDEN") != "1") return false;
    if (qEnvironmentVariableIsSet("CI")) {
        ADD_FAILURE() << "KUMBA_UPDATE_GOLDEN=1 com CI definido: os arquivos de referência não "
                         "são reescritos numa integração contínua.";
        return false;
    }
    return true;
}

// Rewrites a golden file and says so when its bytes change.
void rewrite(const QString& path, const QByteArray& actual) {
    const bool existed = QFileInfo::exists(path);
    if (existed && readFile(path) == actual) return;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(actual), actual.size()) << path.toStdString();
    std::printf("%s %s\n", existed ? "reescrito:" : "novo:", qPrintable(path));
}

// The first line where two texts differ, for a readable failure.
std::string firstDifference(const QByteArray& expected, const QByteArray& actual) {
    const QList<QByteArray> e = expected.split('\n');
    const QList<QByteArray> a = actual.split('\n');
    for (qsizetype i = 0; i < std::max(e.size(), a.size()); ++i) {
        const QByteArray le = i < e.size() ? e[i] : "(fim)";
        const QByteArray la = i < a.size() ? a[i] : "(fim)";
        if (le != la)
            return "linha " + std::to_string(i + 1) + "\n  esperado: " + le.toStdString() +
                   "\n  obtido:   " + la.toStdString();
    }
    return "bytes iguais por linha, tamanhos " + std::to_string(expected.size()) + " e " +
           std::to_string(actual.size());
}

void compareWithGolden(const QString& goldenFolder, const QString& name, const QByteArray& actual) {
    const QString path = goldenFolder + "/" + name;
    if (updating()) {
        QDir().mkpath(goldenFolder);
        rewrite(path, actual);
        return;
    }
    ASSERT_TRUE(QFileInfo::exists(path)) << "sem arquivo de referência: " << path.toStdString();
    const QByteArray expected = readFile(path);
    EXPECT_TRUE(expected == actual)
        << name.toStdString() << ": " << firstDifference(expected, actual);
}

struct Case {
    const char* reference;
    int entity;
};

class GoldenFiles : public ::testing::TestWithParam<Case> {
  protected:
    static void SetUpTestSuite() {
        demo = new TempFolder();
        const RunResult made =
            runSicapto({"demo", demo->path("inst"), "--ano", kYear, "--com-problemas"});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    }
    static void TearDownTestSuite() {
        delete demo;
        demo = nullptr;
    }
    static TempFolder* demo;
};

TempFolder* GoldenFiles::demo = nullptr;

TEST_P(GoldenFiles, EveryWrittenFileAndTheTerminalOutputMatchTheirGoldenFiles) {
    const Case c = GetParam();
    const QString id = QString("%1-%2").arg(c.reference).arg(c.entity);
    const QString output = demo->path("saida-" + id);
    ASSERT_TRUE(QDir().mkpath(output));
    const RunResult run = runSicapto({"--home", demo->path("inst"), "gerar", "-r", c.reference,
                                      "-e", QString::number(c.entity), "-d", output});
    ASSERT_GE(run.exitCode, 0);
    ASSERT_LE(run.exitCode, 2) << run.err.toStdString();

    const QString golden = testDataPath("golden/" + id);
    const QString folder = QString(c.reference) == "00" ? output + "/ORC_INICIAL"
                                                        : output + "/BIM" + c.reference + kYear;
    const QStringList written = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    ASSERT_FALSE(written.isEmpty());
    for (const QString& name : written) {
        compareWithGolden(golden, name, masked(readFile(folder + "/" + name)));
        // What the court would reject, the self-check names; the demo's files have none.
        const kumba::SicapLayout* layout = kumba::sicapLayout(name);
        ASSERT_NE(layout, nullptr) << name.toStdString();
        EXPECT_EQ(kumba::checkSicapFile(folder + "/" + name, *layout), QStringList())
            << name.toStdString();
    }
    // The terminal: the run as before, then the control totals (the hashes are checked
    // in the manifest).
    const qsizetype totals = run.out.indexOf("\nTotais de controle\n");
    ASSERT_GE(totals, 0) << run.out.toStdString();
    compareWithGolden(golden, "sicapto.txt", masked(run.out.left(totals)));
    static const QRegularExpression hash("SHA-256 [0-9a-f]{64}");
    compareWithGolden(golden, "totais.txt",
                      masked(QString::fromUtf8(run.out.mid(totals))
                                 .replace(output, "SAIDA")
                                 .replace(hash, "SHA-256 *")
                                 .toUtf8()));
    // The manifest lies beside the folder, never inside it.
    compareWithGolden(golden, "manifesto.json", maskedManifest(folder + ".manifesto.json", folder));

    // No golden file without its file: a file the run stopped writing shows up here (and
    // goes when the golden files are rewritten).
    QStringList expected = QDir(golden).entryList(QDir::Files, QDir::Name);
    for (const QString& name : kAboutTheRun) expected.removeAll(name);
    if (!updating()) {
        EXPECT_EQ(expected, written);
    } else {
        for (const QString& name : expected)
            if (!written.contains(name) && QFile::remove(golden + "/" + name))
                std::printf("removido: %s\n", qPrintable(golden + "/" + name));
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, GoldenFiles,
                         ::testing::Values(Case{"00", 1}, Case{"00", 2}, Case{"01", 1},
                                           Case{"01", 2}, Case{"03", 1}, Case{"03", 2},
                                           Case{"06", 1}, Case{"06", 2}, Case{"07", 1},
                                           Case{"07", 2}, Case{"08", 1}, Case{"08", 2}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string("ref") + info.param.reference + "_entidade" +
                                    std::to_string(info.param.entity);
                         });

}  // namespace
