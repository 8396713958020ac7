// The year of remittances: the office's table of deadlines, and the state of each reference
// read from the runs' manifests and the ledger of remittances.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "generation/RemittanceLedger.h"
#include "generation/RemittanceYear.h"
#include "records/Sha256.h"
#include "tests/TestSupport.h"

using namespace kumba;
using namespace kumba::test;

namespace {

// Hashes bytes the same way the ledger's manifest digests are compared, as lowercase hex from
// QByteArray::toHex.
QString sha256Hex(const QByteArray& bytes) {
    Sha256 hash;
    hash.addData(bytes);
    return QString::fromLatin1(hash.result().toHex());
}

// A run folder of two files and its manifest, as a run leaves them.
struct Run {
    // This is a two-digit reference from "00" to "08".
    QString referencia;
    QString entidade = "1";
    qint64 impeditivos = 0;
    qint64 indicativos = 0;
    QString subpasta;  // "ENT01" for a run of several entities
};

// Writes the run under `destino`; gives the manifest's SHA-256.
QString grava(const QString& destino, const Run& run) {
    // Reference "00" goes to ORC_INICIAL and any other to BIM<ref>2026, so "03" gives BIM032026.
    const QString pasta = run.referencia == "00" ? "ORC_INICIAL" : "BIM" + run.referencia + "2026";
    // The optional subfolder puts the run one level deeper, for example saida/ENT01/BIM082026.
    const QString folder =
        destino + (run.subpasta.isEmpty() ? QString() : "/" + run.subpasta) + "/" + pasta;
    EXPECT_TRUE(QDir().mkpath(folder));
    QJsonArray arquivos;
    for (const char* name : {"Orgao.xml", "InfoRemessa.xml"}) {
        // The content names the reference, so each run's files differ.
        const QByteArray bytes = QByteArray(name) + " da referência " + run.referencia.toLatin1();
        QFile file(folder + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Every file's entry records its size and zero log counts. The run's own counts go only
        // into the manifest's top-level log.
        arquivos.append(QJsonObject{{"arquivo", name},
                                    {"bytes", bytes.size()},
                                    {"log", QJsonObject{{"Indicativo", 0}, {"Impeditivo", 0}}}});
    }
    const QByteArray manifest =
        QJsonDocument(QJsonObject{{"referencia", run.referencia},
                                  {"entidade", run.entidade},
                                  {"exercicio", "2026"},
                                  {"geradoEm", "2026-03-02T10:00:00Z"},
                                  {"log", QJsonObject{{"Indicativo", run.indicativos},
                                                      {"Impeditivo", run.impeditivos}}},
                                  {"arquivos", arquivos}})
            .toJson();
    // The manifest sits beside the folder, not inside it, for example BIM012026.manifesto.json.
    QFile file(folder + ".manifesto.json");
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(manifest);
    // The digest of the exact bytes written lets a ledger entry name this run, as the
    // forced-package case does.
    return sha256Hex(manifest);
}

// Builds a ledger entry for entity 1 in 2026, packaged on 5 March 2026. Its .zip is never created,
// which is why the packaged reference reports that the package file is gone.
LedgerEntry pacote(const QString& referencia, const QString& manifesto, const QString& destino) {
    LedgerEntry e;
    e.referencia = referencia;
    e.entidade = "1";
    e.exercicio = "2026";
    e.cnpj = "01234567000195";
    e.empacotadaEm = QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC);
    e.manifestoSha256 = manifesto;
    e.pacote = destino + "/01234567000195_" + referencia + "_2026.zip";
    e.pasta = destino + "/BIM" + referencia + "2026";
    return e;
}

}  // namespace

TEST(Prazos, TheDefaultTableGivesEveryReferenceADate) {
    const Expected<DeadlineTable> table = parseDeadlines(defaultDeadlineText());
    ASSERT_TRUE(table) << table.error().toStdString();
    // There is one deadline for each reference, "00" to "08".
    EXPECT_EQ(table->byReference.size(), 9u);
    EXPECT_EQ(table->dueDate("01", 2026), QDate(2026, 3, 31));
    // Reference "06" falls due in January of the following year.
    EXPECT_EQ(table->dueDate("06", 2026), QDate(2027, 1, 31));  // the year after
    // The default text carries its own notice, which the test only checks is present.
    EXPECT_TRUE(defaultDeadlineText().contains("NÃO foram conferidos"));
}

TEST(Prazos, EachLineIsReadOrRefusedWithItsNumber) {
    // Each case is either a text that must be read, with a reference and its 2026 date, or an
    // error prefix that must begin the refusal.
    const struct {
        QByteArray text;
        QString error;  // empty: read
        const char* reference;
        QDate due2026;
    } cases[] = {
        {"# comentário\n\n 03 = 5/8 \n", {}, "03", QDate(2026, 8, 5)},
        {"01=29/02 +1\n", {}, "01", QDate(2027, 2, 28)},  // no 29th of February in 2027
        {"01=29/02 +2 # bissexto\n", {}, "01", QDate(2028, 2, 29)},
        {"01 = 31/03\n02 = 31/05\n", {}, "02", QDate(2026, 5, 31)},
        {"01 = 31/04\n", "linha 1 (\"01 = 31/04\"): o dia não existe.", nullptr, {}},
        {"\n\n09 = 01/01\n",
         "linha 3 (\"09 = 01/01\"): a referência 09 não existe (00 a 08).",
         nullptr,
         {}},
        {"01 = 31/03\n01 = 30/04\n",
         "linha 2 (\"01 = 30/04\"): a referência 01 já tem prazo numa linha anterior.",
         nullptr,
         {}},
        {"01 = março\n", "linha 1 (\"01 = março\"): não está na forma", nullptr, {}},
        {"01 = 31/03 +3\n", "linha 1 (\"01 = 31/03 +3\"): no máximo +2 anos.", nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const Expected<DeadlineTable> table = parseDeadlines(c.text);
        if (!c.error.isEmpty()) {
            ASSERT_FALSE(table);
            // Only the start of the message is compared, leaving the text after it free.
            EXPECT_TRUE(table.error().startsWith(c.error)) << table.error().toStdString();
            continue;
        }
        ASSERT_TRUE(table) << table.error().toStdString();
        EXPECT_EQ(table->dueDate(c.reference, 2026), c.due2026);
        // A reference missing from the table gives an invalid date rather than a default.
        EXPECT_FALSE(table->dueDate("07", 2026).isValid());  // not in the table: no date
    }
}

TEST(Prazos, TheFileIsTheDefaultUntilTheOfficeEditsIt) {
    TempFolder folder;
    const QString path = folder.path("prazos-sicap.txt");
    // A missing file reads as the default table, marked padrao.
    const Expected<DeadlineTable> missing = readDeadlines(path);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->padrao);
    // Writes the default text; the file read back from it is still the default.
    ASSERT_TRUE(writeDefaultDeadlines(path));
    EXPECT_EQ(readFile(path), defaultDeadlineText());
    EXPECT_TRUE(readDeadlines(path)->padrao);
    folder.write("prazos-sicap.txt", defaultDeadlineText().replace("01 = 31/03", "01 = 15/04"));
    // Once the office has edited the file, writing the default does not overwrite it.
    ASSERT_TRUE(writeDefaultDeadlines(path));  // an edited file is kept
    const Expected<DeadlineTable> edited = readDeadlines(path);
    ASSERT_TRUE(edited);
    EXPECT_FALSE(edited->padrao);
    EXPECT_EQ(edited->dueDate("01", 2026), QDate(2026, 4, 15));
    // The faulty line is reported with the file's path in front and advice to delete the file at
    // the end.
    folder.write("prazos-sicap.txt", "01 = 15/04\n02 = amanhã\n");
    const Expected<DeadlineTable> wrong = readDeadlines(path);
    ASSERT_FALSE(wrong);
    EXPECT_TRUE(
        wrong.error().startsWith("A tabela de prazos " + path + " não pôde ser lida: linha 2"))
        << wrong.error().toStdString();
    EXPECT_TRUE(wrong.error().endsWith("apague-o para voltar à tabela padrão do programa."));
}

TEST(AnoDeRemessas, EachReferenceGetsItsStateFromTheRunsAndTheLedger) {
    TempFolder folder;
    const QString saida = folder.path("saida");
    RemittanceLedger ledger;
    // Two blocking errors and one warning make reference 01 "with problems"; the errors are named
    // in the remark.
    grava(saida, {"01", "1", 2, 1});
    // Warnings alone leave the run ready, with them noted.
    grava(saida, {"02", "1", 0, 3});
    grava(saida, {"03"});
    // A file of the manifest that is missing from the folder turns the run "with problems".
    ASSERT_TRUE(QFile::remove(saida + "/BIM032026/Orgao.xml"));
    // The ledger digest matches this run, so reference 04 counts as packaged even with a blocking
    // error, and the remark says so.
    ledger.add(pacote("04", grava(saida, {"04", "1", 1}), saida));  // packaged when forced
    LedgerEntry enviada = pacote("05", grava(saida, {"05"}), saida);
    enviada.protocolo = "TCE-55";
    enviada.enviadaEm = QDate(2026, 12, 1);
    ledger.add(enviada);
    // Packaged, then made again: the package no longer holds this run.
    grava(saida, {"06"});
    // A digest matching no manifest means the run was made again after packaging, so it counts as
    // ready.
    ledger.add(pacote("06", QString(64, 'a'), saida));
    // The entity differs, so entity 1 sees reference 07 as not generated.
    grava(saida, {"07", "2"});  // another entity's run
    // A run in an entity subfolder is still found, and its folder includes ENT01.
    grava(saida, {"08", "1", 0, 0, "ENT01"});
    const Expected<DeadlineTable> prazos = parseDeadlines(defaultDeadlineText());
    ASSERT_TRUE(prazos);

    const std::vector<RemittanceRow> rows = remittanceYear("1", "2026", {saida}, ledger, *prazos);
    // There is one row per reference, 00 to 08, whether or not a run exists.
    ASSERT_EQ(rows.size(), 9u);
    const struct {
        RemittanceState estado;
        const char* texto;
        QString observacao;
    } expected[] = {
        {RemittanceState::NaoGerada, "não gerada", ""},
        {RemittanceState::ComProblemas, "gerada com problemas", "2 erro(s) impeditivo(s) no log"},
        {RemittanceState::Pronta, "pronta", "3 aviso(s) indicativo(s) no log"},
        {RemittanceState::ComProblemas, "gerada com problemas",
         "arquivos faltando ou alterados desde a geração: Orgao.xml"},
        {RemittanceState::Empacotada, "empacotada",
         "pacote de 05/03/2026; empacotada com 1 erro(s) impeditivo(s) no log; o arquivo do "
         "pacote não está mais na pasta"},
        {RemittanceState::Enviada, "enviada", "protocolo TCE-55 em 01/12/2026"},
        {RemittanceState::Pronta, "pronta", "gerada de novo depois do pacote de 05/03/2026"},
        {RemittanceState::NaoGerada, "não gerada", ""},
        {RemittanceState::Pronta, "pronta", ""},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].referencia.toStdString());
        // The rows come in reference order, so row i is "0i".
        EXPECT_EQ(rows[i].referencia, QString("0%1").arg(i));
        EXPECT_EQ(rows[i].estado, expected[i].estado);
        EXPECT_EQ(remittanceStateText(rows[i].estado), QString::fromUtf8(expected[i].texto));
        EXPECT_EQ(rows[i].observacao, expected[i].observacao);
    }
    EXPECT_EQ(rows[0].nome, "Orçamento");
    EXPECT_EQ(rows[2].nome, "2º Bimestre");
    EXPECT_EQ(rows[7].nome, "7ª Remessa");
    EXPECT_EQ(rows[2].meses, "março e abril");
    EXPECT_EQ(rows[8].meses, "janeiro a dezembro");
    EXPECT_EQ(rows[8].pasta, saida + "/ENT01/BIM082026");
    EXPECT_EQ(rows[2].prazo, QDate(2026, 5, 31));
    // Past its due date and not sent; a sent one is never late.
    EXPECT_TRUE(rows[2].atrasada(QDate(2026, 6, 1)));
    EXPECT_FALSE(rows[2].atrasada(QDate(2026, 5, 31)));
    // Row 05 was sent, so it is not late even a year after.
    EXPECT_FALSE(rows[5].atrasada(QDate(2027, 6, 1)));
    // The other entity's year has only its run.
    const std::vector<RemittanceRow> other = remittanceYear("2", "2026", {saida}, ledger, *prazos);
    for (const RemittanceRow& row : other)
        EXPECT_EQ(row.estado,
                  row.referencia == "07" ? RemittanceState::Pronta : RemittanceState::NaoGerada)
            << row.referencia.toStdString();
}

TEST(RegistroDeRemessas, WhatIsWrittenReadsBackAndTheOldFileStaysUntilTheNewIsWhole) {
    TempFolder folder;
    const QString path = folder.path("remessas.json");
    RemittanceLedger ledger;
    // Packaged in the temporary folder with manifest digest 'b'.
    LedgerEntry e = pacote("01", QString(64, 'b'), folder.path());
    e.pacoteSha256 = QString(64, 'c');
    ledger.add(e);
    ASSERT_TRUE(ledger.write(path));
    const QByteArray first = readFile(path);
    // The sending date is counted back from today.
    const QDate envio = QDate::currentDate().addDays(-9);
    // An empty exercise is allowed when only one year has a package. The protocol's spaces are
    // trimmed, as the next check shows.
    Expected<RemittanceLedger::Marked> marked = ledger.markSent("01", "1", {}, "  P-1  ", envio);
    ASSERT_TRUE(marked) << marked.error().toStdString();
    EXPECT_EQ(marked->entry.protocolo, "P-1");
    ASSERT_TRUE(ledger.write(path));
    const Expected<RemittanceLedger> read = RemittanceLedger::read(path);
    ASSERT_TRUE(read) << read.error().toStdString();
    // Reading back the written file gives the same JSON, including the package and sending dates.
    EXPECT_EQ(read->toJson(), ledger.toJson());
    ASSERT_EQ(read->entries().size(), 1u);
    EXPECT_EQ(read->entries()[0].empacotadaEm, e.empacotadaEm);
    EXPECT_EQ(read->entries()[0].enviadaEm, envio);
    // The second write replaced the first file's contents.
    EXPECT_NE(readFile(path), first);
    // Only the ledger in the folder: the new file was renamed over it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"remessas.json"});

    // A second package of the year; one of another year then needs the year said.
    ledger.add(pacote("01", QString(64, 'd'), folder.path()));
    // An entry of the same reference and entity in another year makes markSent without a year
    // ambiguous.
    LedgerEntry outroAno = pacote("01", QString(64, 'e'), folder.path());
    outroAno.exercicio = "2025";
    ledger.add(outroAno);
    const Expected<RemittanceLedger::Marked> ambiguous =
        ledger.markSent("01", "1", {}, "P-2", envio);
    ASSERT_FALSE(ambiguous);
    EXPECT_TRUE(ambiguous.error().contains("de mais de um exercício (2025, 2026)"))
        << ambiguous.error().toStdString();
    const Expected<RemittanceLedger::Marked> latest =
        ledger.markSent("01", "1", "2026", "P-2", envio);
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->entry.manifestoSha256, QString(64, 'd'));  // the latest package of 2026
    // Package 'd' had no protocol before, even though 'b' already did.
    EXPECT_TRUE(latest->protocoloAnterior.isEmpty());
    // The same package made again is recorded once.
    EXPECT_FALSE(ledger.record(pacote("01", QString(64, 'd'), folder.path())));
    EXPECT_EQ(ledger.entries().size(), 3u);
}
