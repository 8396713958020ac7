// Remittance assurance on the demo: the self-check and `sicapto verificar` catch a file
// corrupted by hand in each way the court rejects, the manifest's hash catches an edited
// byte, and `sicapto comparar` reports exactly what changed in the database between two
// runs of a reference.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/DatabaseSession.h"
#include "generation/FileAssurance.h"
#include "records/SicapLayout.h"
#include "sicap/FieldFormatter.h"
#include "tests/MultiEntitySupport.h"
#include "tests/TestSupport.h"

using namespace kumba;
using namespace kumba::test;

namespace {

// The demo's fiscal year. It appears in the run folder names (BIM03 + year gives "BIM032026"), in
// the database path and in the date ranges of the SQL below.
constexpr const char* kYear = "2026";

// All tests share one demo installation and one run of reference 03 in "a". Tests that spoil files
// work on copies of it. Tests that change the database generate fresh runs into "b", "c", "d" and
// "e", so "a" stays as first generated.
class Assurance : public ::testing::Test {
  protected:
    // One demo installation and one run of reference 03 for entity 1 for the suite.
    static void SetUpTestSuite() {
        // The installation is created under a temporary folder that TearDownTestSuite deletes.
        demo = new TempFolder();
        const RunResult made =
            runSicapto({"demo", demo->path("inst"), "--ano", kYear, "--com-problemas"});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        ASSERT_TRUE(QDir().mkpath(demo->path("a")));
        gerar(demo->path("a"));
    }
    static void TearDownTestSuite() {
        delete demo;
        demo = nullptr;
    }
    // Generates reference 03 for entity 1 into destino. Any exit code from 0 to 2 is accepted;
    // anything outside that range fails.
    static void gerar(const QString& destino) {
        const RunResult run = runSicapto(
            {"--home", demo->path("inst"), "gerar", "-r", "03", "-e", "1", "-d", destino});
        ASSERT_GE(run.exitCode, 0);
        ASSERT_LE(run.exitCode, 2) << run.err.toStdString();
    }
    // The folder a run writes inside destino, for example destino + "/BIM032026".
    static QString runFolder(const QString& destino) { return destino + "/BIM03" + QString(kYear); }
    // A copy of the run folder of "a" and its manifest, to spoil.
    static QString copyOfRun(const TempFolder& into) {
        const QString from = runFolder(demo->path("a"));
        const QString to = into.path("BIM03" + QString(kYear));
        EXPECT_TRUE(QDir().mkpath(to));
        for (const QString& name : QDir(from).entryList(QDir::Files))
            EXPECT_TRUE(QFile::copy(from + "/" + name, to + "/" + name));
        EXPECT_TRUE(QFile::copy(manifestPath(from), manifestPath(to)));
        return to;
    }
    static TempFolder* demo;
};

// Set by SetUpTestSuite and cleared by TearDownTestSuite.
TempFolder* Assurance::demo = nullptr;

QString text(const QByteArray& bytes) { return QString::fromUtf8(bytes); }

// Replaces only the first occurrence of before, working on raw bytes so the file's encoding is
// left as it is. If before is missing, the assertion returns from this helper; the caller's own
// check then fails in place of a silently unchanged file.
void replaceOnce(const QString& path, const QByteArray& before, const QByteArray& after) {
    QByteArray bytes = readFile(path);
    const qsizetype at = bytes.indexOf(before);
    ASSERT_GE(at, 0) << before.toStdString();
    bytes.replace(at, before.size(), after);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The manifest must not be inside the folder; it sits beside it. It records reference, entity and
// year, and lists as many files as the folder holds.
TEST_F(Assurance, TheRunLeavesItsManifestBesideTheFolderAndTheFolderVerifies) {
    const QString folder = runFolder(demo->path("a"));
    EXPECT_FALSE(QDir(folder).entryList(QDir::Files).join(' ').contains("manifesto"));
    const QJsonObject manifest = QJsonDocument::fromJson(readFile(manifestPath(folder))).object();
    EXPECT_EQ(manifest.value("referencia").toString(), "03");
    EXPECT_EQ(manifest.value("entidade").toString(), "1");
    EXPECT_EQ(manifest.value("exercicio").toString(), kYear);
    EXPECT_EQ(static_cast<qsizetype>(manifest.value("arquivos").toArray().size()),
              QDir(folder).entryList(QDir::Files).size());

    const RunResult verified = runSicapto({"verificar", folder});
    EXPECT_EQ(verified.exitCode, 0) << text(verified.out).toStdString();
    // The demo's Empenho.xml holds 98 records, and verificar reports that count on the file's "ok"
    // line.
    EXPECT_TRUE(text(verified.out).contains("Empenho.xml: ok (98 registros)"))
        << text(verified.out).toStdString();
}

// The record suffix names the spoiled commitment. The width case spells its suffix out because its
// numeroEmpenho is the spoiled value. The befores include "\r\n", so the file is written with CRLF
// line ends.
TEST_F(Assurance, EachWayTheCourtRejectsIsCaughtByTheSelfCheckAndByVerificar) {
    // The first commitment of the file, spoiled one way at a time.
    const QString record =
        " (registro 1, numeroEmpenho 2026050000023, numeroProcesso 000000000000023)";
    // One hand corruption: the bytes to find and the bytes to put in, with the first problem the
    // check must report.
    struct Case {
        const char* what;
        QByteArray before;
        QByteArray after;
        QString problem;
    };
    const Case cases[] = {
        {"element out of order", "<idFuncao>04</idFuncao>\r\n<idSubFuncao>122</idSubFuncao>",
         "<idSubFuncao>122</idSubFuncao>\r\n<idFuncao>04</idFuncao>",
         "Linha 9: esperado o elemento <idFuncao>, encontrado "
         "\"<idSubFuncao>122</idSubFuncao>\"."},
        {"width exceeded", "<numeroEmpenho>2026050000023</numeroEmpenho>",
         "<numeroEmpenho>20260500000230</numeroEmpenho>",
         "Linha 17: o valor de <numeroEmpenho> tem 14 caracteres; o máximo é 13. (registro 1, "
         "numeroEmpenho 20260500000230, numeroProcesso 000000000000023)"},
        {"letter in an I field", "<idOrgao>01</idOrgao>", "<idOrgao>0l</idOrgao>",
         "Linha 7: o valor \"0l\" de <idOrgao> deve ter só dígitos." + record},
        {"bad date", "<data>2026-05-08</data>", "<data>2026-02-30</data>",
         "Linha 18: o valor \"2026-02-30\" de <data> não é uma data AAAA-MM-DD." + record},
        {"amount not in the court's form", "<valor>23832.14</valor>", "<valor>23832,14</valor>",
         "Linha 19: o valor \"23832,14\" de <valor> não é um valor na forma 0.00." + record},
        {"control character", "<historico>Prestacao",
         "<historico>Presta\x01"
         "cao",
         "Linha 21: o valor de <historico> tem o caractere de controle 0x01, que o ISO-8859-1 "
         "declarado e o XML não admitem." +
             record},
        {"byte ISO-8859-1 reads as a control", "<historico>Prestacao",
         "<historico>Presta\x96"
         "cao",
         "Linha 21: o valor de <historico> tem o caractere de controle 0x96, que o ISO-8859-1 "
         "declarado e o XML não admitem." +
             record},
    };
    // sicapLayout returns a pointer, dereferenced here on the assumption that Empenho.xml has a
    // layout.
    const SicapLayout& layout = *sicapLayout("Empenho.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new temporary folder for each case, so each corruption starts from an unspoiled copy.
        TempFolder spoiled;
        const QString folder = copyOfRun(spoiled);
        replaceOnce(folder + "/Empenho.xml", c.before, c.after);
        const QStringList problems = checkSicapFile(folder + "/Empenho.xml", layout);
        ASSERT_FALSE(problems.isEmpty());
        // Only the first problem is compared, because one corruption can lead to further problems
        // later in the file.
        EXPECT_EQ(problems.first(), c.problem) << problems.join('\n').toStdString();

        // verificar must also reject the file, with exit 1. It must print the same problem after "
        // o tribunal rejeita: ".
        const RunResult verified = runSicapto({"verificar", folder});
        EXPECT_EQ(verified.exitCode, 1);
        EXPECT_TRUE(text(verified.out).contains("  o tribunal rejeita: " + c.problem))
            << text(verified.out).toStdString();
        EXPECT_TRUE(text(verified.out).contains("Empenho.xml: COM PROBLEMAS"));
    }
}

// One folder carries three faults at once: a changed amount, a removed file and an extra file.
// Each must appear under its own file name.
TEST_F(Assurance, VerificarFindsAnEditedByteAMissingFileAndAnExtraOne) {
    TempFolder spoiled;
    const QString folder = copyOfRun(spoiled);
    // Still in the court's form, so only the hash can tell.
    replaceOnce(folder + "/Empenho.xml", "<valor>23832.14</valor>", "<valor>23832.15</valor>");
    // The amount keeps the 0.00 form, so the format check finds nothing, and only the SHA-256 in
    // the manifest can reveal the change.
    EXPECT_EQ(checkSicapFile(folder + "/Empenho.xml", *sicapLayout("Empenho.xml")), QStringList());
    ASSERT_TRUE(QFile::remove(folder + "/Orgao.xml"));
    // The extra file is written inside the copied run folder. Its name starts with "Funcao.xml",
    // yet Funcao.xml itself must still verify.
    spoiled.write("BIM03" + QString(kYear) + "/Funcao.xml.bak", "x");

    const RunResult verified = runSicapto({"verificar", folder});
    EXPECT_EQ(verified.exitCode, 1);
    const QString out = text(verified.out);
    EXPECT_TRUE(
        out.contains("Empenho.xml: COM PROBLEMAS\n  conteúdo alterado depois da geração "
                     "(SHA-256 difere do manifesto"))
        << out.toStdString();
    EXPECT_TRUE(out.contains("Orgao.xml: FALTA")) << out.toStdString();
    EXPECT_TRUE(out.contains("Funcao.xml.bak: A MAIS")) << out.toStdString();
    EXPECT_TRUE(out.contains("Funcao.xml: ok")) << out.toStdString();
    EXPECT_TRUE(out.contains("NÃO confere"));
}

// Exit 3 with a message on stderr covers both missing folders and too few arguments, for both
// commands and in either argument position.
TEST_F(Assurance, VerificarAndCompararRefuseFoldersThatDoNotExist) {
    const QString missing = demo->path("nao-existe");
    for (const QStringList& args :
         {QStringList{"verificar", missing}, QStringList{"comparar", missing, demo->path("a")},
          QStringList{"comparar", demo->path("a"), missing}, QStringList{"verificar"},
          QStringList{"comparar", missing}}) {
        const RunResult r = runSicapto(args);
        EXPECT_EQ(r.exitCode, 3) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
}

// Between two runs of reference 03: one commitment added, one amount changed, one
// creditor removed. comparar reports exactly those three, and nothing in other files.
TEST_F(Assurance, CompararReportsExactlyWhatChangedInTheDatabase) {
    // The demo database that both runs of this test read from.
    const QString database =
        demo->path("inst/ZEFRA_8/DADOS/ARQ" + QString(kYear) + "/ZEFRA" + kYear + ".FDB");
    ASSERT_TRUE(QFileInfo::exists(database)) << database.toStdString();
    // changed is the NEMPG of the commitment whose amount is raised. added is the NEMPG given to
    // the inserted copy.
    qint64 changed = 0, added = 0;
    QByteArray removedCreditor;  // its document number as Credor.xml writes it
    {
        DatabaseSession session;
        session.open(database);
        // Commitments of entity 1 in May and June with no reinforcement or annulment.
        const QByteArray standalone =
            "SELECT A.NEMPG, A.PKEMP FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
            "WHERE B.EMPRESA = 1 AND A.PKEMPA IS NULL AND A.VADEM > 0 AND A.TPEM = 'OR' "
            "AND A.DATAE >= '2026-05-01' AND A.DATAE < '2026-07-01' "
            "AND NOT EXISTS (SELECT 1 FROM DESPES Z WHERE Z.PKEMPA = A.PKEMP) ORDER BY A.NEMPG";
        // The first such commitment by NEMPG is taken, and its PKEMP is kept to address the update
        // and the copy.
        auto rows = session.cursor(standalone);
        ASSERT_TRUE(rows->fetch());
        changed = rows->value(0).toInt();
        const qint64 changedKey = rows->value(1).toInt();
        // The cursor is released before the session runs its next statement.
        rows.reset();
        // A creditor of entity 1 in May or June that only entries marked 'RD' name (the
        // commitment, liquidation and payment files never report them) and whose document
        // number no other creditor shares: Credor.xml lists it, no other file names it,
        // and it goes with those entries.
        const QByteArray onlyRd =
            "SELECT F.CODIF, F.CODTIP, F.INSMF FROM DESFOR F WHERE EXISTS (SELECT 1 FROM DESPES "
            "Z INNER JOIN DESDIS Y ON Y.FICHA = Z.FICHA WHERE Z.CODIF = F.CODIF AND Y.EMPRESA = "
            "1 AND Z.TPEM = 'RD' AND Z.DATAE >= '2026-05-01' AND Z.DATAE < '2026-07-01') AND NOT "
            "EXISTS (SELECT 1 FROM DESPES Z WHERE Z.CODIF = F.CODIF AND Z.TPEM <> 'RD') AND NOT "
            "EXISTS (SELECT 1 FROM DESFOR G WHERE G.INSMF = F.INSMF AND G.CODIF <> F.CODIF) "
            "AND F.CODTIP IN ('01', '02') ORDER BY F.CODIF";
        rows = session.cursor(onlyRd);
        ASSERT_TRUE(rows->fetch()) << "the demo has no creditor named only by 'RD' entries";
        const qint64 creditorCode = rows->value(0).toInt();
        // documentoCredor builds the document number from CODTIP and INSMF as Credor.xml writes
        // it. The assertion below confirms that run "a" lists it before the creditor is deleted.
        removedCreditor = documentoCredor(rows->value(1).toText(), rows->value(2).toText());
        rows.reset();
        ASSERT_TRUE(readFile(runFolder(demo->path("a")) + "/Credor.xml")
                        .contains("<idCredor>" + removedCreditor + "</idCredor>"))
            << removedCreditor.toStdString();
        // One above the largest NEMPG, so the new commitment's number collides with no existing
        // one.
        added = session.scalar("SELECT MAX(NEMPG) + 1 FROM DESPES").toInt();
        // Raising VADEM by 100 is the change comparar must report as one altered "valor" element.
        session.execute("UPDATE DESPES SET VADEM = VADEM + 100 WHERE PKEMP = ?",
                        {FieldValue::integer(changedKey)});
        // The copy takes every column of the changed commitment except PKEMP, NEMPG and VADEM. It
        // therefore falls in the same entity, type and months and is picked up by the next run.
        session.execute(
            "INSERT INTO DESPES (PKEMP, PKEMPA, FICHA, NEMPG, DATAE, VADEM, REFORCO, TPEM, "
            "TPEM_RESTO, ANO_RESTO, CODLO_ANT, CFPRO_ANT, CATEC, CATEC_ANT, VINGRUPO, VINCODIGO, "
            "CODIF, PRODU, LICIT, NUMLIC, CONTRATO, CONVENIO, CODOBRA) "
            "SELECT (SELECT MAX(PKEMP) + 1 FROM DESPES), PKEMPA, FICHA, ?, DATAE, 1234.56, "
            "REFORCO, TPEM, TPEM_RESTO, ANO_RESTO, CODLO_ANT, CFPRO_ANT, CATEC, CATEC_ANT, "
            "VINGRUPO, VINCODIGO, CODIF, PRODU, LICIT, NUMLIC, CONTRATO, CONVENIO, CODOBRA "
            "FROM DESPES WHERE PKEMP = ?",
            {FieldValue::integer(added), FieldValue::integer(changedKey)});
        {
            // The creditor's entries are deleted before the creditor row they refer to, and both
            // deletions are committed together.
            ChangeTransaction removal(session);
            removal.execute("DELETE FROM DESPES WHERE CODIF = ?",
                            {FieldValue::integer(creditorCode)});
            removal.execute("DELETE FROM DESFOR WHERE CODIF = ?",
                            {FieldValue::integer(creditorCode)});
            removal.commit();
        }
        session.close();
    }
    ASSERT_TRUE(QDir().mkpath(demo->path("b")));
    gerar(demo->path("b"));

    const RunResult compared =
        runSicapto({"comparar", runFolder(demo->path("a")), runFolder(demo->path("b")), "--json"});
    EXPECT_EQ(compared.exitCode, 1) << compared.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(compared.out).object();
    ASSERT_TRUE(json.value("diferencas").toBool()) << compared.out.toStdString();

    // Pads a NEMPG to 15 digits, as numeroProcesso appears in record keys: 23 gives
    // "000000000000023".
    const auto number = [](qint64 nempg) { return QString::number(nempg).rightJustified(15, '0'); };
    QStringList differing;
    bool sawEmpenho = false, sawCredor = false;
    for (const QJsonValue& v : json.value("arquivos").toArray()) {
        const QJsonObject file = v.toObject();
        const QString name = file.value("arquivo").toString();
        SCOPED_TRACE(name.toStdString());
        // A file counts as differing if any list of changes or problems is non-empty, or if it
        // exists in only one of the two runs.
        const bool differs = !file.value("incluidos").toArray().isEmpty() ||
                             !file.value("excluidos").toArray().isEmpty() ||
                             !file.value("alterados").toArray().isEmpty() ||
                             !file.value("totais").toArray().isEmpty() ||
                             !file.value("problemas").toArray().isEmpty() ||
                             file.value("somenteEmA").toBool() || file.value("somenteEmB").toBool();
        if (differs) differing << name;
        const QJsonArray incluidos = file.value("incluidos").toArray();
        const QJsonArray excluidos = file.value("excluidos").toArray();
        const QJsonArray alterados = file.value("alterados").toArray();
        const QJsonArray totais = file.value("totais").toArray();
        if (name == "Credor.xml") {
            sawCredor = true;
            // The creditor is matched by its document number, the file's key: one record
            // less, nothing added or changed, no amount moved.
            EXPECT_EQ(excluidos, QJsonArray{"idCredor " + QString::fromLatin1(removedCreditor)});
            EXPECT_TRUE(incluidos.isEmpty());
            EXPECT_TRUE(alterados.isEmpty());
            ASSERT_EQ(totais.size(), 1);
            EXPECT_EQ(totais[0].toObject().value("nome").toString(), "registros");
            // The "registros" total drops by exactly one from before to after.
            EXPECT_EQ(totais[0].toObject().value("antes").toString().toInt() -
                          totais[0].toObject().value("depois").toString().toInt(),
                      1);
            EXPECT_TRUE(file.value("problemas").toArray().isEmpty());
        }
        if (name != "Empenho.xml") continue;
        sawEmpenho = true;
        ASSERT_EQ(incluidos.size(), 1);
        // The inserted commitment is identified by the numeroProcesso built from its NEMPG.
        EXPECT_TRUE(incluidos[0].toString().endsWith("numeroProcesso " + number(added)))
            << incluidos[0].toString().toStdString();
        EXPECT_TRUE(excluidos.isEmpty());
        ASSERT_EQ(alterados.size(), 1);
        const QJsonObject alterado = alterados[0].toObject();
        EXPECT_TRUE(
            alterado.value("chave").toString().endsWith("numeroProcesso " + number(changed)));
        const QJsonArray elementos = alterado.value("elementos").toArray();
        ASSERT_EQ(elementos.size(), 1);
        EXPECT_EQ(elementos[0].toObject().value("elemento").toString(), "valor");
        const double before = elementos[0].toObject().value("antes").toString().toDouble();
        const double after = elementos[0].toObject().value("depois").toString().toDouble();
        // Amounts arrive as strings, so they are converted and their difference is checked against
        // the 100 added.
        EXPECT_NEAR(after - before, 100.0, 0.001);
        // The control totals: one record more; the amount sum moves by what was added
        // and changed.
        QStringList totalNames;
        for (const QJsonValue& t : totais) totalNames << t.toObject().value("nome").toString();
        EXPECT_TRUE(totalNames.contains("registros")) << totalNames.join(' ').toStdString();
        EXPECT_TRUE(totalNames.contains("valor")) << totalNames.join(' ').toStdString();
    }
    EXPECT_TRUE(sawEmpenho);
    EXPECT_TRUE(sawCredor);
    // The commitments, the creditors and the expense balance that sums the commitments.
    // The accounting movements, whose posting numbers every run draws afresh from the
    // database's sequence, are only renumbered.
    EXPECT_EQ(differing, (QStringList{"BalanceteDespesa.xml", "Credor.xml", "Empenho.xml"}));
    // schemaViolation returns an empty string when the JSON matches comparar.schema.json.
    EXPECT_TRUE(schemaViolation(compared.out, "comparar.schema.json").isEmpty())
        << schemaViolation(compared.out, "comparar.schema.json").toStdString();

    // The text form says the same for people.
    const RunResult asText =
        runSicapto({"comparar", runFolder(demo->path("a")), runFolder(demo->path("b"))});
    EXPECT_EQ(asText.exitCode, 1);
    EXPECT_TRUE(
        text(asText.out).contains("Empenho.xml: 1 incluído(s), 0 excluído(s), 1 alterado(s)\n"))
        << text(asText.out).toStdString();
    EXPECT_TRUE(text(asText.out)
                    .contains("Credor.xml: 0 incluído(s), 1 excluído(s), 0 alterado(s)\n"
                              "  - excluído: idCredor " +
                              QString::fromLatin1(removedCreditor) + "\n"))
        << text(asText.out).toStdString();
    EXPECT_TRUE(text(asText.out).contains("Orgao.xml: sem diferenças\n"));
    // A folder compared with itself: nothing, exit 0.
    const RunResult same =
        runSicapto({"comparar", runFolder(demo->path("a")), runFolder(demo->path("a"))});
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_TRUE(text(same.out).endsWith("Nenhuma diferença.\n"));
}

// Two runs of reference 01 with nothing changed in between: the posting numbers are drawn
// afresh, and comparar says the runs are alike. One commitment's amount changed between two
// runs: that commitment, and the allocation of the expense balance that sums it, are one
// changed record each; nothing is added or removed anywhere.
TEST_F(Assurance, RunsOfUnchangedDataAreAlikeAndOneChangedCommitmentIsOneChangedRecord) {
    // Two runs of reference 01 with no database change between them.
    for (const char* destino : {"c", "d"}) {
        ASSERT_TRUE(QDir().mkpath(demo->path(destino)));
        const RunResult run = runSicapto({"--home", demo->path("inst"), "gerar", "-r", "01", "-e",
                                          "1", "-d", demo->path(destino)});
        ASSERT_LE(run.exitCode, 2) << run.err.toStdString();
    }
    const QString c = demo->path("c/BIM01" + QString(kYear));
    const QString d = demo->path("d/BIM01" + QString(kYear));
    // The second run did draw other posting numbers.
    ASSERT_NE(postingNumbersInFile(c + "/MovimentoContabil.xml"),
              postingNumbersInFile(d + "/MovimentoContabil.xml"));
    const RunResult alike = runSicapto({"comparar", c, d});
    EXPECT_EQ(alike.exitCode, 0) << text(alike.out).toStdString();
    EXPECT_TRUE(text(alike.out).endsWith("\nNenhuma diferença.\n"))
        << text(alike.out).toStdString();
    // The regex requires a count from 1 upwards, so at least one posting must have been
    // renumbered.
    EXPECT_TRUE(text(alike.out).contains(
        QRegularExpression("\nMovimentoContabil.xml: sem diferenças além do que cada geração "
                           "atribui de novo\n  = numeroLancamento atribuído de novo em [1-9][0-9]* "
                           "registro\\(s\\), com os mesmos agrupamentos \\(renumeração\\)\n")))
        << text(alike.out).toStdString();
    EXPECT_FALSE(text(alike.out).contains("incluído")) << text(alike.out).toStdString();
    const RunResult alikeJson = runSicapto({"comparar", c, d, "--json"});
    EXPECT_EQ(alikeJson.exitCode, 0);
    EXPECT_FALSE(jsonObject(alikeJson.out).value("diferencas").toBool());
    EXPECT_TRUE(schemaViolation(alikeJson.out, "comparar.schema.json").isEmpty())
        << schemaViolation(alikeJson.out, "comparar.schema.json").toStdString();

    // One commitment of January or February whose amount changes.
    const QString database =
        demo->path("inst/ZEFRA_8/DADOS/ARQ" + QString(kYear) + "/ZEFRA" + kYear + ".FDB");
    // The NEMPG of a January or February commitment, whose amount is raised by 7 before run "e".
    qint64 nempg = 0;
    {
        DatabaseSession session;
        session.open(database);
        auto rows = session.cursor(
            "SELECT A.NEMPG, A.PKEMP FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
            "WHERE B.EMPRESA = 1 AND A.PKEMPA IS NULL AND A.VADEM > 0 AND A.TPEM = 'OR' "
            "AND A.DATAE >= '2026-01-01' AND A.DATAE < '2026-03-01' "
            "AND NOT EXISTS (SELECT 1 FROM DESPES Z WHERE Z.PKEMPA = A.PKEMP) ORDER BY A.NEMPG");
        ASSERT_TRUE(rows->fetch());
        nempg = rows->value(0).toInt();
        const qint64 pkemp = rows->value(1).toInt();
        rows.reset();
        session.execute("UPDATE DESPES SET VADEM = VADEM + 7 WHERE PKEMP = ?",
                        {FieldValue::integer(pkemp)});
        session.close();
    }
    ASSERT_TRUE(QDir().mkpath(demo->path("e")));
    const RunResult again = runSicapto(
        {"--home", demo->path("inst"), "gerar", "-r", "01", "-e", "1", "-d", demo->path("e")});
    ASSERT_LE(again.exitCode, 2) << again.err.toStdString();
    const RunResult compared =
        runSicapto({"comparar", d, demo->path("e/BIM01" + QString(kYear)), "--json"});
    EXPECT_EQ(compared.exitCode, 1);
    EXPECT_TRUE(schemaViolation(compared.out, "comparar.schema.json").isEmpty());
    QStringList differing;
    for (const QJsonValue& v : jsonObject(compared.out).value("arquivos").toArray()) {
        const QJsonObject file = v.toObject();
        const QString name = file.value("arquivo").toString();
        // Here the file list relies on comparar's own "diferente" flag, not on the lists being
        // non-empty.
        if (!file.value("diferente").toBool()) continue;
        differing << name;
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(file.value("incluidos").toArray().isEmpty());
        EXPECT_TRUE(file.value("excluidos").toArray().isEmpty());
        const QJsonArray alterados = file.value("alterados").toArray();
        ASSERT_EQ(alterados.size(), 1);
        const QJsonArray elementos = alterados[0].toObject().value("elementos").toArray();
        ASSERT_EQ(elementos.size(), 1);
        const QJsonObject elemento = elementos[0].toObject();
        // In each differing file, the one changed element moves by the 7 added: "valor" in
        // Empenho.xml and "valorEmpenhado" in BalanceteDespesa.xml.
        EXPECT_NEAR(elemento.value("depois").toString().toDouble() -
                        elemento.value("antes").toString().toDouble(),
                    7.0, 0.001);
        if (name == "Empenho.xml") {
            EXPECT_EQ(elemento.value("elemento").toString(), "valor");
            EXPECT_TRUE(alterados[0].toObject().value("chave").toString().endsWith(
                "numeroProcesso " + QString::number(nempg).rightJustified(15, '0')))
                << alterados[0].toObject().value("chave").toString().toStdString();
        } else {
            EXPECT_EQ(elemento.value("elemento").toString(), "valorEmpenhado");
        }
    }
    EXPECT_EQ(differing, (QStringList{"BalanceteDespesa.xml", "Empenho.xml"}));
}

}  // namespace
