// The generation error log: its classes, its file form and its report, grouped by file
// and class in the order the problems were logged.

#include <gtest/gtest.h>

#include "app/Settings.h"
#include "generation/ErrorLog.h"
#include "tests/TestSupport.h"

using namespace kumba;

namespace {

// One logged problem given as UTF-8 literals, so cases can hold accented text; tipo is a class
// name such as "E" or "I".
struct Entry {
    const char* arquivo;
    const char* tipo;
    const char* problema;
};

// Appends the entries in the given order with one shared solution; the report test below shows "E"
// reading back as Impeditivo and "I" as Indicativo.
ErrorLog logOf(std::initializer_list<Entry> entries) {
    ErrorLog log;
    for (const Entry& e : entries)
        log.append(QString::fromUtf8(e.arquivo), *severityFrom(QString::fromUtf8(e.tipo)),
                   QString::fromUtf8(e.problema),
                   "Corrija no módulo Contas");
    return log;
}

}  // namespace

TEST(ErrorLog, ComesIntoBeingWithItsFirstProblemAndKeepsItsClasses) {
    ErrorLog log;
    // A fresh log does not exist until its first append.
    EXPECT_FALSE(log.exists());
    log.append("Orgao.xml", Severity::Indicativo, "p1", "c1");
    log.append("Orgao.xml", Severity::Impeditivo, "p2", "c2");
    ASSERT_TRUE(log.exists());
    const auto& rows = log.recordsIfAny()->rows();
    ASSERT_EQ(rows.size(), 2u);
    // Rows keep the order of appending and hold file, class, problem and solution in columns 0 to
    // 3.
    EXPECT_EQ(rows[0][1].toString(), "Indicativo");
    EXPECT_EQ(rows[1][1].toString(), "Impeditivo");
    // Emptying drops the rows but the log still exists, so exists() separates a log never written
    // from an empty one.
    log.empty();
    EXPECT_TRUE(log.exists());
    EXPECT_EQ(log.count(), 0);
}

TEST(ErrorLog, CutsTextsToTheirFieldsAndSurvivesItsFileWithAccents) {
    test::TempFolder folder;
    ErrorLog log;
    const QString longProblem = QString::fromUtf8("Ação ").repeated(60);  // 300 characters
    log.append("Credor.xml", Severity::Impeditivo, longProblem,
               QString::fromUtf8("Corrija em \"Parâmetros\" > \"Credores\""));
    const QString path = folder.path("LOG_TCEAL.XML");
    ASSERT_TRUE(log.save(path).ok);

    ErrorLog read;
    ASSERT_TRUE(read.load(path).ok);
    ASSERT_EQ(read.count(), 1);
    const auto& row = read.recordsIfAny()->rows()[0];
    EXPECT_EQ(row[0].toString(), "Credor.xml");
    EXPECT_EQ(row[1].toString(), "Impeditivo");
    // Saving and loading cut the 300-character problem to its first 255 characters, while the
    // shorter solution comes back whole, quotes and accents included.
    EXPECT_EQ(row[2].toString(), longProblem.left(255));
    EXPECT_EQ(row[3].toString(), QString::fromUtf8("Corrija em \"Parâmetros\" > \"Credores\""));

    // A file that is not an error log is refused with a message, and the log kept.
    folder.write(
        "OUTRO.XML",
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" "
        "WIDTH=\"30\"/></FIELDS><PARAMS/></METADATA>"
        "<ROWDATA></ROWDATA></DATAPACKET>");
    // The foreign file has only a CODIGO field; the test checks only that the message mentions
    // ARQUIVO, and the count of 1 shows the rows read earlier survived.
    EXPECT_TRUE(read.load(folder.path("OUTRO.XML")).error.contains("ARQUIVO"));
    EXPECT_EQ(read.count(), 1);
}

TEST(ErrorLog, TheReportGroupsByFileOnItsOwnPageAndThenByClass) {
    const ErrorLog log = logOf({{"Orgao.xml", "E", "p1"},
                                {"Orgao.xml", "E", "p2"},
                                {"Orgao.xml", "I", "p3"},
                                {"Credor.xml", "I", "p4"},
                                // Back to a file already seen: a new group, as the problems come.
                                {"Orgao.xml", "I", "p5"}});
    const ReportDocument report = log.report();
    int pageBreaks = 0;
    for (const ReportBlock& block : report.blocks())
        pageBreaks += block.kind == ReportBlock::Kind::PageBreak;
    // Three groups (Orgao, Credor, Orgao) give two breaks: a break separates groups and none
    // follows the last.
    EXPECT_EQ(pageBreaks, 2);

    const QString dots(90, '.');
    const QString title = QString::fromUtf8("Log de Erros da Geração de Arquivos do TCE/TO\n\n");
    auto problem = [&](const char* p) {
        return "    Problema: " + QString(p) + "\n    " +
               QString::fromUtf8("Solução: Corrija no módulo Contas\n") + dots + "\n";
    };
    // Each group opens with the title again, and a class header is written only when the class
    // changes, so p1 and p2 share one Impeditivo header.
    const QString expected =
        title + "Arquivo: Orgao.xml\n  Tipo de Erro: Impeditivo\n" + problem("p1") + problem("p2") +
        "  Tipo de Erro: Indicativo\n" + problem("p3") + "\n" + title +
        "Arquivo: Credor.xml\n  Tipo de Erro: Indicativo\n" + problem("p4") + "\n" + title +
        "Arquivo: Orgao.xml\n  Tipo de Erro: Indicativo\n" + problem("p5");
    EXPECT_EQ(report.toPlainText(), expected);
}

TEST(ErrorLog, LivesInTheProgramsFolder) {
    test::TempFolder home;
    setProgramFolder(home.path());
    EXPECT_EQ(ErrorLog::filePath(), home.path() + "/LOG_TCEAL.XML");
    // Resets the program folder to empty so the setting does not keep pointing at this test's
    // folder.
    setProgramFolder({});
}
