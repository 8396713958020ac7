// Every file a run writes, pinned byte for byte: the demo installation at its smallest
// scale, every reference for two entities through `sicapto gerar`, each written file
// compared with tests/data/golden/<reference>-<entity>/<file>, and the terminal's output
// (the status list in the order the generators ran, the final message, the error log)
// with golden/<reference>-<entity>/sicapto.txt. Only the day of the run is masked.
//
// After a change that is meant to change a file: KUMBA_UPDATE_GOLDEN=1 rewrites the
// golden files; `git diff tests/data/golden` then shows exactly what changed.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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

bool updating() { return qEnvironmentVariableIsSet("KUMBA_UPDATE_GOLDEN"); }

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
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(actual);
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
        const RunResult made = runSicapto({"demo", demo->path("inst"), "--ano", kYear});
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
    for (const QString& name : written)
        compareWithGolden(golden, name, masked(readFile(folder + "/" + name)));
    compareWithGolden(golden, "sicapto.txt", masked(run.out));

    // No golden file without its file: a file the run stopped writing shows up here.
    if (!updating()) {
        QStringList expected = QDir(golden).entryList(QDir::Files, QDir::Name);
        expected.removeAll("sicapto.txt");
        EXPECT_EQ(expected, written);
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
