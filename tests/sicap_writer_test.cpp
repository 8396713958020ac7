/*
 * Tests how GERA_XML and SicapXmlWriter turn SicapRecords into a Sicap XML file. The file has an
 * ISO-8859-1 header and CR LF lines, with one element per record named after the file minus its
 * .xml and one line per field. The written file gets its final name only when finish succeeds, so
 * cancel, failure, abandon, destruction or a killed process leave any older file as it was.
 * checkSicapFile and SicapStreamCheck read a file back against its SicapLayout, reporting problems
 * by line and, through SicapFileFacts, the hash, byte and record counts and amount totals.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <csignal>

#include "records/LayoutFields.h"
#include "records/SicapLayout.h"
#include "sicap/FieldFormatter.h"
#include "records/SicapXmlWriter.h"
#include "sicap/Windows1252.h"
#include "tests/TestSupport.h"
#include "tests/TestText.h"

namespace kumba {
namespace {

using test::TempFolder;

// The whole file when no record is written: header, opening and closing Sicap lines, each ended by
// CR LF.
constexpr char kEmptyFile[] =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Sicap>\r\n</Sicap>\r\n";

// The size is the length limit the checker enforces. The label, when given, is the element name
// written in the field's place (codOrgao is written as codigoOrgao).
SicapField text(const char* name, int size, const char* label = nullptr) {
    return {name, label ? label : name, SicapFieldType::Text, size};
}
// Integer fields carry no size; the checker requires their value to be a whole number.
SicapField integer(const char* name) { return {name, name, SicapFieldType::Integer, 0}; }

// Small layouts made for these tests (not the court's layouts of these files).
const SicapLayout& orgaoLayout() {
    static const SicapLayout layout{
        "Orgao.xml",
        {integer("idUnidadeGestora"), integer("bimestre"), integer("exercicio"),
         text("codOrgao", 2, "codigoOrgao"), text("nome", 100), text("cnpj", 14)}};
    return layout;
}

const SicapLayout& empenhoLayout() {
    static const SicapLayout layout{
        "Empenho.xml", {text("numeroEmpenho", 13), text("dataContrato", 10), text("valor", 16)}};
    return layout;
}

const SicapLayout& receitaLayout() {
    // A lambda fills the twelve month fields and the keep rule naming the same twelve fields once,
    // on first use.
    static const SicapLayout layout = [] {
        SicapLayout l{"Receita.xml", {text("codigoReceita", 16)}};
        for (const char* month :
             {"Janeiro", "Fevereiro", "Marco", "Abril", "Maio", "Junho", "Julho", "Agosto",
              "Setembro", "Outubro", "Novembro", "Dezembro"}) {
            l.fields.push_back(text(QByteArray("realizada") + month, 16));
            // A record whose listed values are all zero is not written.
            l.keepOnlyWithAmount.push_back(QByteArray("realizada") + month);
        }
        return l;
    }();
    return layout;
}

// Fills every Orgao field; only codigo, nome and cnpj vary between tests.
SicapRecord orgao(const char* codigo, const QByteArray& nome, const char* cnpj) {
    SicapRecord r(orgaoLayout());
    r.set("idUnidadeGestora", "12345678000195");
    r.set("bimestre", "1");
    r.set("exercicio", "2016");
    r.set("codOrgao", codigo);
    r.set("nome", nome);
    r.set("cnpj", cnpj);
    return r;
}

// Field 0 is the revenue code and fields 1 to 12 are January to December, all "0.00". A month
// above 0 replaces only that month, so receita(code, 12, "0.01") changes December alone.
SicapRecord receita(const char* codigo, int month = -1, const char* amount = nullptr) {
    SicapRecord r(receitaLayout());
    r.set(0, codigo);
    for (int i = 1; i <= 12; ++i) r.set(i, "0.00");
    if (month > 0) r.set(month, amount);
    return r;
}

// Lists hidden entries and folders too, so a leftover temporary file of any kind would show up.
QStringList filesIn(const TempFolder& folder) {
    return QDir(folder.path())
        .entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Builds the bytes the writer should produce for these body lines: header and Sicap lines around
// them, CR LF after each.
QByteArray fileOf(const QList<QByteArray>& lines) {
    QByteArray out = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Sicap>\r\n";
    for (const QByteArray& line : lines) out += line + "\r\n";
    return out + "</Sicap>\r\n";
}

// --- the written bytes -------------------------------------------------------------

TEST(SicapXmlWriter, WritesTheGoldenFileByteForByte) {
    TempFolder folder;
    QString name = QStringLiteral("Orgao.xml");
    const std::vector<SicapRecord> records = {
        orgao("01", "CAMARA MUNICIPAL DE PALMAS", ""),
        orgao("02", toWindows1252(u"Prefeitura de S\u00E3o F\u00E9lix"), "00123456000100"),
    };
    // name is passed by reference and comes back as the element name the writer used.
    const WriteResult result = GERA_XML(folder.path() + "/", name, records);
    EXPECT_EQ(result.status, WriteStatus::Written);
    EXPECT_EQ(result.records, 2);
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_EQ(name, QStringLiteral("Orgao"));
    EXPECT_EQ(folder.read("Orgao.xml"),
              test::readFile(test::testDataPath("sicap/Orgao_golden.xml")));
    EXPECT_EQ(filesIn(folder), QStringList{"Orgao.xml"});  // no temporary file left
}

// Even with no records the file is written, with just its three lines.
TEST(SicapXmlWriter, NoRecordsGiveTheThreeLineFile) {
    TempFolder folder;
    QString name = QStringLiteral("Orgao.xml");
    EXPECT_EQ(GERA_XML(folder.path() + "/", name, {}).status, WriteStatus::Written);
    EXPECT_EQ(folder.read("Orgao.xml"), kEmptyFile);

    // The writer used directly, without open(), gives the same.
    SicapXmlWriter writer(folder.path() + "/", QStringLiteral("Credor.xml"));
    EXPECT_EQ(writer.finish().status, WriteStatus::Written);
    EXPECT_EQ(folder.read("Credor.xml"), kEmptyFile);
}

// Lowercase ".xml" and uppercase ".XML" endings are stripped repeatedly ("Orgao.xml.XML" gives
// "Orgao"), while mixed-case ".Xml" stays in the element name. The file keeps the name as given
// either way.
TEST(SicapXmlWriter, FileNameLosesEveryXmlExtension) {
    struct Case {
        const char* name;
        const char* element;
    };
    const Case cases[] = {{"Orgao.XML", "Orgao"},
                          {"Orgao.xml", "Orgao"},
                          {"Orgao.xml.XML", "Orgao"},
                          {"Orgao.Xml", "Orgao.Xml"}};
    for (const Case& c : cases) {
        TempFolder folder;
        QString name = QString::fromLatin1(c.name);
        SicapRecord r(orgaoLayout());
        ASSERT_EQ(GERA_XML(folder.path() + "/", name, {r}).status, WriteStatus::Written) << c.name;
        EXPECT_EQ(name, QString::fromLatin1(c.element));
        EXPECT_EQ(filesIn(folder), QStringList{c.name});  // written under the name as given
        const QByteArray bytes = folder.read(c.name);
        // The record's element line sits right after the Sicap line and before the first field.
        EXPECT_TRUE(bytes.contains("\r\n<" + QByteArray(c.element) + ">\r\n<idUnidadeGestora>"))
            << bytes.left(120).toStdString();
    }
}

TEST(SicapXmlWriter, FolderWithoutTrailingSeparatorStillWritesInsideIt) {
    TempFolder folder;
    QString name = QStringLiteral("Orgao.xml");
    // The file lands inside the folder, under its own name, even without a separator at the
    // folder's end.
    EXPECT_EQ(GERA_XML(folder.path(), name, {}).status, WriteStatus::Written);
    EXPECT_EQ(folder.read("Orgao.xml"), kEmptyFile);
}

// The writer escapes &, < and > itself, including the & of text that already looks like an entity,
// so "&amp;" becomes "&amp;amp;".
TEST(SicapXmlWriter, EscapesWhatTheFormatterDidNotRemove) {
    TempFolder folder;
    QString name = QStringLiteral("Orgao.xml");
    ASSERT_EQ(GERA_XML(folder.path() + "/", name, {orgao("<>", "A & B <c> &amp;", "")}).status,
              WriteStatus::Written);
    const QByteArray bytes = folder.read("Orgao.xml");
    EXPECT_TRUE(bytes.contains("\r\n<codigoOrgao>&lt;&gt;</codigoOrgao>\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n<nome>A &amp; B &lt;c&gt; &amp;amp;</nome>\r\n"));
}

// omitWhenEmpty drops a field's whole line only when its value is empty. Without it, an empty
// value still gives an opening and closing tag pair.
TEST(SicapXmlWriter, AnElementIsLeftOutWhenEmptyOnlyWhereTheLayoutSaysSo) {
    struct Case {
        const char* file;
        const char* dataContrato;
        bool omitWhenEmpty;
        QByteArray expectedLine;  // empty: no dataContrato line at all
    };
    const Case cases[] = {
        {"Empenho.xml", "", true, {}},
        {"Empenho.xml", "2016-03-01", true, "<dataContrato>2016-03-01</dataContrato>"},
        {"Liquidacao.xml", "", false, "<dataContrato></dataContrato>"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        SicapLayout layout = empenhoLayout();
        layout.fileName = c.file;
        // Field 1 is dataContrato in this layout.
        layout.fields[1].omitWhenEmpty = c.omitWhenEmpty;
        SicapRecord r(layout);
        r.set("numeroEmpenho", "2016030000001");
        r.set("dataContrato", c.dataContrato);
        r.set("valor", "");  // other empty fields are always written
        QString name = QString::fromLatin1(c.file);
        ASSERT_EQ(GERA_XML(folder.path() + "/", name, {r}).status, WriteStatus::Written);
        QList<QByteArray> lines = {"<" + name.toLatin1() + ">",
                                   "<numeroEmpenho>2016030000001</numeroEmpenho>"};
        if (!c.expectedLine.isEmpty()) lines << c.expectedLine;
        lines << "<valor></valor>"
              << "</" + name.toLatin1() + ">";
        EXPECT_EQ(folder.read(c.file), fileOf(lines)) << c.file << " " << c.dataContrato;
        // All three files pass because the checker reads the same omitWhenEmpty flag the writer
        // used.
        EXPECT_TRUE(checkSicapFile(folder.path(c.file), layout).isEmpty());
    }
    // The checker allows the missing element only where the layout leaves it out.
    SicapLayout liquidacao = empenhoLayout();
    liquidacao.fileName = "Liquidacao.xml";
    TempFolder folder;
    folder.write("Liquidacao.xml", fileOf({"<Liquidacao>", "<numeroEmpenho>1</numeroEmpenho>",
                                           "<valor></valor>", "</Liquidacao>"}));
    EXPECT_EQ(checkSicapFile(folder.path("Liquidacao.xml"), liquidacao),
              QStringList{
                  "Linha 5: esperado o elemento <dataContrato>, encontrado \"<valor></valor>\"."});
}

// A record is kept if any month amount is not zero, negative ones included, and is then written
// with every field, zeros too. result.records counts only written records, 2 of 4.
TEST(SicapXmlWriter, ReceitaLeavesOutRowsWithoutRealisedRevenue) {
    TempFolder folder;
    QString name = QStringLiteral("Receita.xml");
    const std::vector<SicapRecord> records = {
        receita("1112020000000000"),              // all twelve "0.00": left out
        receita("1112040000000000", 12, "0.01"),  // December only: written whole
        receita("1113000000000000", 1, "-5.00"),  // a negative amount counts too
        receita("1121000000000000"),
    };
    const WriteResult result = GERA_XML(folder.path() + "/", name, records);
    ASSERT_EQ(result.status, WriteStatus::Written);
    EXPECT_EQ(result.records, 2);
    const QByteArray bytes = folder.read("Receita.xml");
    EXPECT_EQ(bytes.count("<Receita>\r\n"), 2);
    EXPECT_FALSE(bytes.contains("1112020000000000"));
    EXPECT_FALSE(bytes.contains("1121000000000000"));
    EXPECT_TRUE(
        bytes.contains("<codigoReceita>1112040000000000</codigoReceita>\r\n"
                       "<realizadaJaneiro>0.00</realizadaJaneiro>\r\n"));
    EXPECT_TRUE(bytes.contains("<realizadaDezembro>0.01</realizadaDezembro>\r\n</Receita>\r\n"));
    EXPECT_TRUE(checkSicapFile(folder.path("Receita.xml"), receitaLayout()).isEmpty());

    // The same rows under a layout without the rule are all written.
    SicapLayout semRegra = receitaLayout();
    semRegra.keepOnlyWithAmount.clear();
    std::vector<SicapRecord> todos;
    for (const SicapRecord& r : records) {
        // Records belong to their layout, so values are copied field by field into records of the
        // rule-free layout; setShaped stores them unchanged.
        SicapRecord copia(semRegra);
        for (int i = 0; i < static_cast<int>(semRegra.fields.size()); ++i)
            copia.setShaped(i, r.value(i));
        todos.push_back(copia);
    }
    QString other = QStringLiteral("BalanceteReceita.xml");
    EXPECT_EQ(GERA_XML(folder.path() + "/", other, todos).records, 4);
}

// 5000 records, one holding a 100 KB value, must all be written whole, with a count that matches.
TEST(SicapXmlWriter, ManyRecordsAndValuesLargerThanTheBuffer) {
    TempFolder folder;
    const QByteArray big(100 * 1024, 'x');
    SicapLayout layout = orgaoLayout();
    layout.fields[4].size = 0;  // no limit for the big name
    SicapXmlWriter writer(folder.path() + "/", QStringLiteral("Orgao.xml"));
    // open() is called here explicitly; the no-records test shows the writer also works without
    // it.
    ASSERT_TRUE(writer.open());
    SicapRecord r(layout);
    r.set("idUnidadeGestora", "12345678000195");
    r.set("bimestre", "1");
    r.set("exercicio", "2016");
    const int count = 5000;
    for (int i = 0; i < count; ++i) {
        // codOrgao cycles from "00" to "99" to stay within its size of 2.
        r.set("codOrgao", QByteArray::number(i % 100).rightJustified(2, '0'));
        r.set("nome", i == 2500 ? big : "Orgao " + QByteArray::number(i));
        ASSERT_TRUE(writer.write(r));
    }
    const WriteResult result = writer.finish();
    ASSERT_EQ(result.status, WriteStatus::Written);
    EXPECT_EQ(result.records, count);
    const QByteArray bytes = folder.read("Orgao.xml");
    EXPECT_EQ(bytes.count("<Orgao>\r\n"), count);
    EXPECT_TRUE(bytes.contains("<nome>" + big + "</nome>\r\n"));
    EXPECT_TRUE(
        bytes.contains("<nome>Orgao 4999</nome>\r\n<cnpj></cnpj>\r\n</Orgao>\r\n</Sicap>\r\n"));
    // The checker is given the altered layout, whose nome has no limit, so the 100 KB value
    // passes.
    EXPECT_EQ(checkSicapFile(folder.path("Orgao.xml"), layout), QStringList());
}

// --- cancel and failure --------------------------------------------------------------

TEST(SicapXmlWriter, CancelledBeforeWritesNothing) {
    // A flag already set makes GERA_XML return Cancelled before anything is done.
    TempFolder folder;
    const std::atomic_bool cancel{true};
    QString name = QStringLiteral("Orgao.xml");
    const WriteResult result = GERA_XML(folder.path() + "/", name, {orgao("01", "X", "")}, &cancel);
    EXPECT_EQ(result.status, WriteStatus::Cancelled);
    EXPECT_EQ(name, QStringLiteral("Orgao.xml"));  // nothing was done, not even the name
    EXPECT_TRUE(filesIn(folder).isEmpty());
}

// Cancel raised between records: the next write returns false, and finish reports Cancelled with
// the one record written before it. The inner scope destroys the writer before the older file's
// content is checked.
TEST(SicapXmlWriter, CancelledDuringLeavesTheOlderFileAndNoOther) {
    TempFolder folder;
    folder.write("Orgao.xml", "older complete file");
    std::atomic_bool cancel{false};
    {
        SicapXmlWriter writer(folder.path() + "/", QStringLiteral("Orgao.xml"), &cancel);
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.write(orgao("01", "X", "")));
        cancel = true;
        EXPECT_FALSE(writer.write(orgao("02", "Y", "")));
        const WriteResult result = writer.finish();
        EXPECT_EQ(result.status, WriteStatus::Cancelled);
        EXPECT_EQ(result.records, 1);
        EXPECT_EQ(filesIn(folder), QStringList{"Orgao.xml"});
    }
    EXPECT_EQ(folder.read("Orgao.xml"), "older complete file");
}

// A writer ended by its destructor or by abandon() leaves no file. write works here without
// open(). After abandon, write returns false and finish reports Cancelled.
TEST(SicapXmlWriter, AnUnfinishedWriterRemovesItsFile) {
    TempFolder folder;
    {
        SicapXmlWriter writer(folder.path() + "/", QStringLiteral("Orgao.xml"));
        ASSERT_TRUE(writer.write(orgao("01", "X", "")));
        EXPECT_TRUE(filesIn(folder).isEmpty());  // the file has no name until it is complete
    }
    EXPECT_TRUE(filesIn(folder).isEmpty());

    SicapXmlWriter writer(folder.path() + "/", QStringLiteral("Orgao.xml"));
    ASSERT_TRUE(writer.write(orgao("01", "X", "")));
    writer.abandon();
    EXPECT_FALSE(writer.write(orgao("02", "X", "")));
    EXPECT_EQ(writer.finish().status, WriteStatus::Cancelled);
    EXPECT_TRUE(filesIn(folder).isEmpty());
}

// A process killed (SIGKILL: no destructor runs) while it writes a file leaves no trace of
// that file: with no older file, nothing; with one, the older file as it was.
TEST(SicapXmlWriter, AProcessKilledWhileWritingLeavesNothingOfTheFile) {
    // Each round forks a child that writes 20000 records and then kills itself with SIGKILL, so no
    // cleanup code runs; _exit is never reached.
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "over an older file" : "into an empty folder");
        TempFolder folder;
        if (older) folder.write("Orgao.xml", "older complete file");
        // fork lets the kill end only the child, while the parent waits and then inspects the
        // folder.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SicapXmlWriter writer(folder.path() + "/", QStringLiteral("Orgao.xml"));
            for (int i = 0; i < 20000; ++i) writer.write(orgao("01", "Orgao", ""));
            ::raise(SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // WIFSIGNALED confirms the child died from the signal, not by exiting normally.
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
        if (older) {
            EXPECT_EQ(filesIn(folder), QStringList{"Orgao.xml"});
            EXPECT_EQ(folder.read("Orgao.xml"), "older complete file");
        } else {
            EXPECT_EQ(filesIn(folder), QStringList());
        }
    }
}

// Builds the expected failure text: element name, then the reason after a bare CR and "Erro:",
// then the ignore notice after another bare CR.
QString failureMessage(const QString& element, const QString& error) {
    return QStringLiteral("Ocorreu um erro ao gerar o arquivo XML para ") + element +
           "!\rErro: " + error + QStringLiteral("\rArquivo será ignorado!");
}

// A missing folder and a path that is a regular file each fail with their own reason, with paths
// in native separators, and no Orgao.xml appears.
TEST(SicapXmlWriter, FolderThatCannotBeWrittenFails) {
    TempFolder folder;
    folder.write("arquivo", "not a folder");
    struct Case {
        QString folder;
        QString error;
    };
    const QString missing = folder.path("nao_existe");
    const QString notAFolder = folder.path("arquivo");
    const Case cases[] = {
        {missing + "/",
         QStringLiteral("a pasta \"%1\" não existe.").arg(QDir::toNativeSeparators(missing))},
        {notAFolder + "/",
         QStringLiteral("\"%1\" não é uma pasta.").arg(QDir::toNativeSeparators(notAFolder))},
    };
    for (const Case& c : cases) {
        QString name = QStringLiteral("Orgao.xml");
        const WriteResult result = GERA_XML(c.folder, name, {orgao("01", "X", "")});
        EXPECT_EQ(result.status, WriteStatus::Failed);
        EXPECT_EQ(result.message, failureMessage("Orgao", c.error));
        EXPECT_FALSE(QFileInfo::exists(c.folder + "Orgao.xml"));
    }
    // Only the blocking file remains, so nothing was left in the folder either.
    EXPECT_EQ(filesIn(folder), QStringList{"arquivo"});
}

TEST(SicapXmlWriter, FailureLeavesTheOlderFileUntouched) {
    TempFolder folder;
    folder.write("Receita.xml", "older complete file");
    // A layout whose amount rule names a field it lacks cannot be filtered.
    const SicapLayout wrong{"Receita.xml", {text("codigoReceita", 16)}, {"realizadaJaneiro"}};
    SicapRecord r(wrong);
    QString name = QStringLiteral("Receita.xml");
    const WriteResult result = GERA_XML(folder.path() + "/", name, {r});
    EXPECT_EQ(result.status, WriteStatus::Failed);
    EXPECT_EQ(
        result.message,
        failureMessage("Receita",
                       QStringLiteral("o campo \"realizadaJaneiro\" não faz parte do registro.")));
    EXPECT_EQ(filesIn(folder), QStringList{"Receita.xml"});
    EXPECT_EQ(folder.read("Receita.xml"), "older complete file");
}

TEST(SicapXmlWriter, FinalNameTakenByAFolderFails) {
    TempFolder folder;
    // A folder already holding the final name stops the finished file from taking it. The message
    // keeps its standard opening and the folder stays as it was.
    ASSERT_TRUE(QDir(folder.path()).mkdir("Orgao.xml"));
    QString name = QStringLiteral("Orgao.xml");
    const WriteResult result = GERA_XML(folder.path() + "/", name, {orgao("01", "X", "")});
    EXPECT_EQ(result.status, WriteStatus::Failed);
    EXPECT_TRUE(
        result.message.startsWith("Ocorreu um erro ao gerar o arquivo XML para Orgao!\rErro: "));
    EXPECT_EQ(filesIn(folder), QStringList{"Orgao.xml"});
    EXPECT_TRUE(QFileInfo(folder.path("Orgao.xml")).isDir());
}

// --- records and layouts --------------------------------------------------------------

TEST(SicapRecord, FieldsByNameAnyCase) {
    // fieldIndex, set and value take field names in any case but not labels. An unknown name
    // throws std::out_of_range from both set and value.
    SicapRecord r(orgaoLayout());
    EXPECT_EQ(orgaoLayout().fieldIndex("CODORGAO"), 3);
    EXPECT_EQ(orgaoLayout().fieldIndex("codigoOrgao"), -1);  // a label is not a field name
    r.set("NOME", "x");
    EXPECT_EQ(r.value("nome"), "x");
    EXPECT_EQ(r.value(4), "x");
    EXPECT_THROW(r.set("naoExiste", "x"), std::out_of_range);
    EXPECT_THROW(r.value("naoExiste"), std::out_of_range);
    // A field the layout shapes is stored shaped; setShaped stores a value as it is.
    SicapLayout shaped = orgaoLayout();
    // format 'I' with width 2 makes set store "7" as "07". shape gives the same without a record,
    // and setShaped skips it.
    shaped.fields[1].format = 'I';
    shaped.fields[1].width = 2;
    SicapRecord s(shaped);
    s.set("bimestre", "7");
    EXPECT_EQ(s.value("bimestre"), "07");
    EXPECT_EQ(shaped.shape(1, "7"), "07");
    s.setShaped("bimestre", "7");
    EXPECT_EQ(s.value("bimestre"), "7");
    r.set(1, "07");
    // clear empties every field, including one set by index.
    r.clear();
    EXPECT_TRUE(r.value("nome").isEmpty());
    EXPECT_TRUE(r.value("bimestre").isEmpty());
    // sicapLayout finds a built-in layout by file name in any case, and gives nullptr for an
    // unknown name.
    EXPECT_EQ(sicapLayout(QStringLiteral("NaoExiste.xml")), nullptr);
    for (const SicapLayout* layout : allSicapLayouts())
        EXPECT_EQ(sicapLayout(layout->fileName.toUpper()), layout);
}

// Both the golden file and the empty three-line file pass with no problems.
TEST(CheckSicapFile, AcceptsTheGoldenFile) {
    EXPECT_EQ(checkSicapFile(test::testDataPath("sicap/Orgao_golden.xml"), orgaoLayout()),
              QStringList());
    TempFolder folder;
    folder.write("Orgao.xml", kEmptyFile);
    EXPECT_EQ(checkSicapFile(folder.path("Orgao.xml"), orgaoLayout()), QStringList());
}

// Each case spoils one thing in a good file and expects a message naming it, with lines counted
// from 1 at the header.
TEST(CheckSicapFile, FindsWhatIsWrong) {
    const QByteArray golden = test::readFile(test::testDataPath("sicap/Orgao_golden.xml"));
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* mentions;
    };
    QByteArray swapped = golden;
    swapped.replace("<codigoOrgao>01</codigoOrgao>\r\n<nome>CAMARA MUNICIPAL DE PALMAS</nome>\r\n",
                    "<nome>CAMARA MUNICIPAL DE PALMAS</nome>\r\n<codigoOrgao>01</codigoOrgao>\r\n");
    QByteArray oversize = golden;
    oversize.replace("<codigoOrgao>02</codigoOrgao>", "<codigoOrgao>002</codigoOrgao>");
    QByteArray notInteger = golden;
    notInteger.replace("<exercicio>2016</exercicio>", "<exercicio>2O16</exercicio>");
    QByteArray lfOnly = golden;
    lfOnly.replace("\r\n", "\n");
    QByteArray unescaped = golden;
    unescaped.replace("CAMARA MUNICIPAL", "CAMARA & MUNICIPAL");
    const Case cases[] = {
        {"order", swapped, "Linha 7: esperado o elemento <codigoOrgao>"},
        {"size", oversize, "Linha 15: o valor de <codigoOrgao> tem 3 caracteres; o máximo é 2."},
        {"integer", notInteger,
         "Linha 6: o valor \"2O16\" de <exercicio> não é um número inteiro."},
        {"line ends", lfOnly, "Linha 1: a linha termina só com LF"},
        {"escape", unescaped, "Linha 8: o valor de <nome> tem \"&\" sem escape."},
        {"header", "<?xml version=\"1.0\"?>\r\n<Sicap>\r\n</Sicap>\r\n", "Linha 1: esperado"},
        {"end", golden.left(golden.size() - 10), "O arquivo termina sem a linha </Sicap>."},
        {"element", QByteArray(kEmptyFile).replace("</Sicap>", "<Orgaos>\r\n</Sicap>"),
         "Linha 3: esperado <Orgao> ou </Sicap>"},
        {"last line", QByteArray(kEmptyFile).chopped(2), "a última linha não termina com CR LF."},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.write("Orgao.xml", c.bytes);
        const QStringList problems = checkSicapFile(folder.path("Orgao.xml"), orgaoLayout());
        EXPECT_TRUE(problems.join(u'\n').contains(QString::fromUtf8(c.mentions)))
            << c.what << ": " << problems.join(u'\n').toStdString();
        // Checked as it is written, in blocks that split lines anywhere: the same findings.
        SicapStreamCheck streamed(orgaoLayout());
        for (qsizetype at = 0; at < c.bytes.size(); at += 7)
            streamed.feed(
                QByteArrayView(c.bytes).sliced(at, std::min<qsizetype>(7, c.bytes.size() - at)));
        EXPECT_EQ(streamed.finish(nullptr), problems) << c.what;
    }
}

TEST(CheckSicapFile, AStreamCheckGivenUpEndsWithoutItsEnd) {
    const QByteArray golden = test::readFile(test::testDataPath("sicap/Orgao_golden.xml"));
    SicapStreamCheck streamed(orgaoLayout());
    // No assertion follows; the test passes if destroying a check fed half a file returns.
    streamed.feed(QByteArrayView(golden).first(golden.size() / 2));
    // Destroyed here, the file unfinished: the check's thread stops instead of waiting.
}

// 150 unexpected lines give 100 listed problems plus one line counting the other 50.
TEST(CheckSicapFile, ListsAHundredProblemsAndCountsTheRest) {
    TempFolder folder;
    QList<QByteArray> lines;
    for (int i = 0; i < 150; ++i) lines << "<Outro>";
    folder.write("Orgao.xml", fileOf(lines));
    const QStringList problems = checkSicapFile(folder.path("Orgao.xml"), orgaoLayout());
    ASSERT_EQ(problems.size(), 101);
    EXPECT_EQ(problems.last(), QStringLiteral("Mais 50 problemas não listados."));
}

// Each control byte in nome (01, 1B, 0B, NUL, TAB, CR and LF: seven) becomes one space and is
// counted in replacedCharacters.
TEST(SicapXmlWriter, ControlCharactersBecomeSpacesAndAreCounted) {
    TempFolder folder;
    SicapRecord r(orgaoLayout());
    r.set("idUnidadeGestora", "1");
    r.set("bimestre", "3");
    r.set("exercicio", "2026");
    r.set("codOrgao", "02");
    // NUL is appended on its own because a C string literal would end at it.
    r.set("nome", QByteArray("SA\x01UDE\x1B\x0B", 8) + QByteArray(1, '\0') + "FIM\tX\r\nY");
    r.set("cnpj", "x");
    QString name = QStringLiteral("Orgao.xml");
    const WriteResult result = GERA_XML(folder.path() + "/", name, {r});
    ASSERT_EQ(result.status, WriteStatus::Written);
    EXPECT_EQ(result.replacedCharacters, 7);
    const QByteArray bytes = folder.read("Orgao.xml");
    EXPECT_TRUE(bytes.contains("<nome>SA UDE   FIM X  Y</nome>\r\n")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains('\0'));
    EXPECT_TRUE(checkSicapFile(folder.path("Orgao.xml"), orgaoLayout()).isEmpty());
}

// One reading of the file gives the problems, SicapFileFacts and, through the callback, each
// record's values.
TEST(CheckSicapFile, GivesTheHashTheRecordsAndTheControlTotalsInTheSameReading) {
    // The last argument names "tipo" as the field whose values are counted in kinds; width(1)
    // gives ajuste one decimal.
    SicapLayout layout{"Movimento.xml",
                       {layout::digits("tipo", 1), layout::amount("valor"),
                        layout::amount("ajuste").width(1), layout::date("data")},
                       {},
                       {},
                       "tipo"};
    struct Row {
        const char* tipo;
        const char* valor;
        const char* ajuste;  // one decimal
    };
    const Row rows[] = {{"1", "10.05", "0.5"}, {"2", "-0.10", "-1.0"}, {"1", "1234567.89", "2.0"}};
    // Once, and so many times that the file (10 MB) is hashed apart from its reading.
    for (const qint64 copies : {1, 35000}) {
        SCOPED_TRACE(copies);
        QList<QByteArray> lines;
        for (qint64 c = 0; c < copies; ++c)
            for (const Row& r : rows)
                lines << "<Movimento>" << QByteArray("<tipo>") + r.tipo + "</tipo>"
                      << QByteArray("<valor>") + r.valor + "</valor>"
                      << QByteArray("<ajuste>") + r.ajuste + "</ajuste>"
                      << "<data>2024-02-29</data>"
                      << "</Movimento>";
        TempFolder folder;
        folder.write("Movimento.xml", fileOf(lines));
        SicapFileFacts facts;
        std::vector<std::vector<QByteArray>> seen;
        EXPECT_EQ(
            checkSicapFile(folder.path("Movimento.xml"), layout, &facts,
                           [&](const std::vector<QByteArray>& values) { seen.push_back(values); }),
            QStringList());
        const QByteArray bytes = folder.read("Movimento.xml");
        // The check made as the file is written gives the same facts; the large file
        // is given in blocks faster than the check reads them.
        SicapStreamCheck streamed(layout);
        // 64 KB blocks are fed to the streamed check.
        for (qsizetype at = 0; at < bytes.size(); at += 65536)
            streamed.feed(
                QByteArrayView(bytes).sliced(at, std::min<qsizetype>(65536, bytes.size() - at)));
        SicapFileFacts streamedFacts;
        EXPECT_EQ(streamed.finish(&streamedFacts), QStringList());
        EXPECT_EQ(streamedFacts.sha256, facts.sha256);
        EXPECT_EQ(streamedFacts.bytes, facts.bytes);
        EXPECT_EQ(streamedFacts.records, facts.records);
        EXPECT_EQ(streamedFacts.amountSums, facts.amountSums);
        EXPECT_EQ(streamedFacts.kinds, facts.kinds);
        EXPECT_EQ(facts.bytes, bytes.size());
        EXPECT_EQ(facts.sha256,
                  QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        EXPECT_EQ(facts.records, 3 * copies);
        // valor per copy is 10.05 − 0.10 + 1234567.89 = 1234577.84, kept as 123457784 hundredths.
        // ajuste with one decimal is 0.5 − 1.0 + 2.0 = 1.5, kept as 150 hundredths.
        EXPECT_EQ(facts.amountSums[1], 123457784 * copies);
        EXPECT_EQ(facts.amountSums[2], 150 * copies);
        EXPECT_EQ(facts.amountSums[0], 0);  // not an amount
        // tipo "1" appears twice per copy and "2" once.
        EXPECT_EQ(facts.kinds, (std::map<QByteArray, qint64>{{"1", 2 * copies}, {"2", copies}}));
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(3 * copies));
        // The callback gets each record's values in layout order, as they appear in the file.
        EXPECT_EQ(seen[1], (std::vector<QByteArray>{"2", "-0.10", "-1.0", "2024-02-29"}));
    }
    // Turns a count of hundredths back into text with two decimals and its sign, padding small
    // values (−5 gives "-0.05").
    EXPECT_EQ(formatHundredths(123457784), "1234577.84");
    EXPECT_EQ(formatHundredths(-5), "-0.05");
    EXPECT_EQ(formatHundredths(0), "0.00");
}

}  // namespace
}  // namespace kumba
