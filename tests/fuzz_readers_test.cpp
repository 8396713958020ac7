// Bounded random fuzzing of the readers of files that come from outside the program:
// ZEFRA.INI (IniFile), the data-packet files (loadDataPacket), LOG_TCEAL.XML
// (ErrorLog::load), the fiscal targets LDOMETAS.XML (lerMetasFiscais), the ledger of
// remittances remessas.json and the office's deadline table prazos-sicap.txt. Each suite mutates a
// few well-formed seeds with a fixed random seed, so a finding repeats; besides "no crash" (run it
// under scripts/test --sanitize), every input must keep its reader's contract:
//   - IniFile: a value it wrote reads back, the other keys keep what they read before;
//   - a data packet or an error log that loads saves, and what it saves loads to the same
//     file again (nothing read is lost or invented on the way);
//   - the targets read from LDOMETAS.XML are the same after the file passes through the
//     record-set engine's own writer, and each one becomes an amount in the court's form
//     or a conversion error with its message (the run stops on it), never anything else;
//   - a ledger that is read writes what reads back to the same ledger;
//   - a deadline table that is read gives each reference a real date or none;
//   - a refused file carries a message for the user.
// KUMBA_FUZZ_ITERATIONS sets the inputs per reader (default 1000, a few seconds); a long
// run by hand: KUMBA_FUZZ_ITERATIONS=1000000 build/bin/fuzz_readers_test

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <functional>
#include <random>

#include "app/RecordSet.h"
#include "app/Settings.h"
#include "files/planning/MetasFiscais.h"
#include "generation/ErrorLog.h"
#include "generation/RemittanceLedger.h"
#include "generation/RemittanceYear.h"
#include "records/SicapLayout.h"
#include "sicap/FieldFormatter.h"
#include "tests/TestSupport.h"

using namespace kumba;

namespace {

int iterations() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("KUMBA_FUZZ_ITERATIONS", &ok);
    return ok && n > 0 ? n : 1000;
}

// One mutation step at a time over the seeds: byte flips, insertions of bytes and of the
// format's own tokens, deletions, duplications and truncations, several per input.
class Mutator {
  public:
    Mutator(std::vector<QByteArray> seeds, std::vector<QByteArray> tokens)
        : seeds_(std::move(seeds)), tokens_(std::move(tokens)) {}

    QByteArray next() {
        QByteArray data = seeds_[pick(seeds_.size())];
        const int steps = 1 + static_cast<int>(pick(8));
        for (int s = 0; s < steps; ++s) mutate(data);
        return data;
    }

  private:
    std::size_t pick(std::size_t n) { return n == 0 ? 0 : random_() % n; }

    void mutate(QByteArray& data) {
        const auto size = static_cast<std::size_t>(data.size());
        const auto at = static_cast<qsizetype>(pick(size + 1));
        switch (pick(7)) {
            case 0:  // flip a byte
                if (size) data[at % data.size()] = static_cast<char>(random_());
                break;
            case 1:  // insert a random byte
                data.insert(at, static_cast<char>(random_()));
                break;
            case 2:  // insert a token of the format
                data.insert(at, tokens_[pick(tokens_.size())]);
                break;
            case 3:  // delete a range
                data.remove(at, static_cast<qsizetype>(pick(32)));
                break;
            case 4: {  // duplicate a range
                const QByteArray part = data.mid(at, static_cast<qsizetype>(pick(64)));
                data.insert(static_cast<qsizetype>(pick(size + 1)), part);
                break;
            }
            case 5:  // truncate
                data.truncate(at);
                break;
            default:  // splice in a piece of another seed
            {
                const QByteArray& other = seeds_[pick(seeds_.size())];
                const auto from = static_cast<qsizetype>(pick(other.size() + 1));
                data.insert(at, other.mid(from, static_cast<qsizetype>(pick(128))));
            }
        }
    }

    std::vector<QByteArray> seeds_;
    std::vector<QByteArray> tokens_;
    std::mt19937 random_{20260117};
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the mutated inputs through one check; stops at the first finding, whose input is
// kept next to the test's temporary folder's name in the failure message.
void fuzz(const char* reader, Mutator& mutator,
          const std::function<void(const QByteArray&)>& check) {
    const int n = iterations();
    for (int i = 0; i < n; ++i) {
        const QByteArray input = mutator.next();
        SCOPED_TRACE(testing::Message() << reader << " input " << i << " ("
                                        << input.toBase64().toStdString() << ", base64)");
        check(input);
        if (testing::Test::HasFailure()) return;
    }
    std::printf("%s: %d inputs\n", reader, n);
}

}  // namespace

TEST(FuzzReadersTest, SettingsFile) {
    test::TempFolder folder;
    const QString path = folder.path("ZEFRA.INI");
    const std::vector<QByteArray> seeds = {
        "[SISTEMA]\r\nAno=2017\r\nModo=L\r\n\r\n[BANCO]\r\nServidor=localhost\r\n"
        "Caminho=C:\\ZEFRA_8\\DADOS\r\n",
        "; comentário\n[sistema]\n  ano = 2018 \n[Outra]\nChave=Valor=Com=Igual\n",
        "[SISTEMA]\nAno=2017\n[SISTEMA]\nAno=1999\n\xe7\xe3o=\xff\n",
    };
    Mutator mutator(seeds, {"[", "]", "=", ";", "\r\n", "\n", "\r", "SISTEMA", "Ano", " ",
                            QByteArray(1, '\0'), "\xef\xbb\xbf"});
    fuzz("IniFile", mutator, [&](const QByteArray& input) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(input);
        f.close();
        IniFile ini(path);
        const QString otherBefore = ini.read("BANCO", "Servidor", "-");
        ASSERT_TRUE(ini.write("SISTEMA", "Ano", "2024"));
        EXPECT_EQ(ini.read("SISTEMA", "Ano"), "2024");
        ASSERT_TRUE(ini.write("Kumba", "Nova", "valor"));
        EXPECT_EQ(ini.read("kumba", "nova"), "valor");
        EXPECT_EQ(ini.read("SISTEMA", "Ano"), "2024");
        if (otherBefore != "-" && !otherBefore.contains(QChar(0xFFFD))) {
            EXPECT_EQ(ini.read("BANCO", "Servidor", "-"), otherBefore);
        }
    });
}

TEST(FuzzReadersTest, DataPacket) {
    test::TempFolder folder;
    RecordSet sample({{"NOME", FieldType::String, 40},
                      {"QTD", FieldType::Integer, 0},
                      {"VALOR", FieldType::Decimal, 2},
                      {"TAXA", FieldType::Float, 0},
                      {"DATA", FieldType::Date, 0},
                      {"MOMENTO", FieldType::DateTime, 0},
                      {"HORA", FieldType::Time, 0}});
    sample.append();
    sample.setValue("NOME", FieldValue::text("Ação & \"teste\" <1>"));
    sample.setValue("QTD", FieldValue::integer(-42));
    sample.setValue("VALOR", FieldValue::decimal(123456, 2));
    sample.setValue("TAXA", FieldValue::real(0.125));
    sample.setValue("DATA", FieldValue::date(QDate(2017, 2, 28)));
    sample.setValue("MOMENTO", FieldValue::timestamp(QDateTime(QDate(2017, 3, 1), QTime(8, 5))));
    sample.setValue("HORA", FieldValue::time(QTime(23, 59, 59)));
    sample.post();
    sample.append();
    sample.setValue("NOME", FieldValue::text("só nome"));
    sample.post();
    ASSERT_TRUE(saveDataPacket(sample, folder.path("seed.xml")));
    const std::vector<QByteArray> seeds = {readAll(folder.path("seed.xml"))};
    Mutator mutator(seeds, {"<ROW ", "/>", "<FIELD attrname=\"X\" fieldtype=\"i4\"/>", "\"",
                            "&amp;", "&#1;", "&", "<", ">", "fieldtype=\"string\" WIDTH=\"",
                            "fixed", "date", "dateTime", "r8", "i4", "-", "99999999999999999999",
                            "<![CDATA[", "<!DOCTYPE x [<!ENTITY a \"b\">]>"});
    fuzz("loadDataPacket", mutator, [&](const QByteArray& input) {
        const QString in = folder.path("in.xml"), once = folder.path("once.xml"),
                      twice = folder.path("twice.xml");
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(input);
        f.close();
        RecordSet records;
        const Result loaded = loadDataPacket(in, records);
        if (!loaded) {
            EXPECT_FALSE(loaded.error.isEmpty());
            return;
        }
        ASSERT_TRUE(saveDataPacket(records, once)) << "a loaded packet does not save";
        RecordSet again;
        const Result reloaded = loadDataPacket(once, again);
        ASSERT_TRUE(reloaded) << "what was saved does not load: " << reloaded.error.toStdString();
        EXPECT_EQ(again.fieldCount(), records.fieldCount());
        EXPECT_EQ(again.recordCount(), records.recordCount());
        ASSERT_TRUE(saveDataPacket(again, twice));
        EXPECT_EQ(readAll(twice), readAll(once)) << "a reload changed the data";
    });
}

TEST(FuzzReadersTest, ErrorLog) {
    test::TempFolder folder;
    ErrorLog sample;
    sample.append("Empenho.xml", Severity::Impeditivo, "Empenho 12 sem credor", "Informe o credor");
    sample.append("Funcao.xml", Severity::Indicativo, "Nome com <marcas> & \"aspas\"", "");
    sample.append("", Severity::Indicativo, "", "Ação corretiva");
    ASSERT_TRUE(sample.save(folder.path("seed.xml")));
    const std::vector<QByteArray> seeds = {readAll(folder.path("seed.xml"))};
    Mutator mutator(
        seeds, {"<ROW ", "/>", "\"", "&amp;", "&#0;", "&", "<", ">", "Impeditivo", "Indicativo",
                "<FIELD attrname=\"ARQUIVO\" fieldtype=\"string\"/>", "\xff\xfe", "<![CDATA["});
    fuzz("ErrorLog::load", mutator, [&](const QByteArray& input) {
        const QString in = folder.path("in.xml"), once = folder.path("once.xml"),
                      twice = folder.path("twice.xml");
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(input);
        f.close();
        ErrorLog log;
        const Result loaded = log.load(in);
        if (!loaded) {
            EXPECT_FALSE(loaded.error.isEmpty());
            return;
        }
        (void)log.report();  // the report walks every loaded row
        ASSERT_TRUE(log.save(once));
        ErrorLog again;
        const Result reloaded = again.load(once);
        ASSERT_TRUE(reloaded) << "what was saved does not load: " << reloaded.error.toStdString();
        EXPECT_EQ(again.count(), log.count());
        ASSERT_TRUE(again.save(twice));
        EXPECT_EQ(readAll(twice), readAll(once)) << "a reload changed the log";
    });
}

TEST(FuzzReadersTest, FiscalTargets) {
    test::TempFolder folder;
    // The suite writes the targets with their value as a float or as a fixed-point number;
    // a key may be missing, repeated or padded.
    RecordSet comoFloat({{"COD", FieldType::String, 1},
                         {"DESCRICAO", FieldType::String, 60},
                         {"VCRRA", FieldType::Float, 0}});
    RecordSet comoFixo({{"COD", FieldType::String, 2}, {"VCRRA", FieldType::Decimal, 2}});
    const double valores[] = {2500000.75, 1900000, 2400000.5, 1800000, 100000, -1500.5, 3e7, 0};
    for (int i = 0; i < 8; ++i) {
        comoFloat.append();
        comoFloat.setValue("COD", FieldValue::text(QByteArray::number(i + 1)));
        comoFloat.setValue("DESCRICAO", FieldValue::text("Meta " + QByteArray::number(i + 1)));
        comoFloat.setValue("VCRRA", FieldValue::real(valores[i]));
        comoFloat.post();
        if (i == 5) continue;  // no nominal result
        comoFixo.append();
        comoFixo.setValue("COD", FieldValue::text(i == 2 ? " 3" : QByteArray::number(i + 1)));
        comoFixo.setValue("VCRRA", FieldValue::decimal(static_cast<qint64>(valores[i] * 100), 2));
        comoFixo.post();
    }
    comoFixo.append();
    comoFixo.setValue("COD", FieldValue::text("1"));  // a repeated key: the first row counts
    comoFixo.setValue("VCRRA", FieldValue::decimal(-1, 2));
    comoFixo.post();
    ASSERT_TRUE(saveDataPacket(comoFloat, folder.path("float.xml")));
    ASSERT_TRUE(saveDataPacket(comoFixo, folder.path("fixo.xml")));
    const std::vector<QByteArray> seeds = {readAll(folder.path("float.xml")),
                                           readAll(folder.path("fixo.xml"))};
    Mutator mutator(seeds, {"<ROW ",
                            "/>",
                            "COD=\"",
                            "VCRRA=\"",
                            "\"",
                            "-",
                            ".",
                            ",",
                            "e",
                            "e+308",
                            "1e999",
                            "NaN",
                            "inf",
                            "99999999999999999999999999999999999",
                            "0.000000000000000000001",
                            "fieldtype=\"r8\"",
                            "fieldtype=\"fixed\"",
                            "fieldtype=\"string\" WIDTH=\"",
                            "fieldtype=\"i4\"",
                            "<FIELD attrname=\"VCRRA\" fieldtype=\"string\"/>",
                            "&amp;",
                            "&#45;",
                            "\xff"});

    const SicapLayout& layout = *sicapLayout("MetaFiscalAnexoI.xml");
    const char* const campos[] = {"metaReceitaAnual",         "receitaPrimaria",
                                  "metaDespesaAnual",         "despesaPrimaria",
                                  "resultadoPrimario",        "resultadoNominal",
                                  "dividaPublicaConsolidada", "dividaConsolidadaLiquida"};
    const QRegularExpression valor(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"));
    int lidos = 0;
    fuzz("lerMetasFiscais", mutator, [&](const QByteArray& input) {
        const QString in = folder.path("LDOMETAS.XML"), again = folder.path("again.xml");
        QFile f(in);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(input);
        f.close();
        QHash<QByteArray, QByteArray> metas;
        const Result lido = lerMetasFiscais(in, metas);
        if (!lido) {
            EXPECT_FALSE(lido.error.isEmpty());
            EXPECT_TRUE(metas.isEmpty());
            return;
        }
        ++lidos;
        // Through the record-set engine's writer and back: the same targets.
        RecordSet packet;
        ASSERT_TRUE(loadDataPacket(in, packet));
        ASSERT_TRUE(saveDataPacket(packet, again));
        QHash<QByteArray, QByteArray> deNovo;
        ASSERT_TRUE(lerMetasFiscais(again, deNovo));
        EXPECT_EQ(deNovo, metas);
        // Each target as the file writes it: an amount, or an error that stops the run.
        for (int i = 0; i < 8; ++i) {
            const QByteArray texto = metas.value(QByteArray::number(i + 1), "0");
            try {
                const QByteArray forma = layout.shape(layout.requireField(campos[i]), texto);
                EXPECT_TRUE(valor.match(QString::fromLatin1(forma)).hasMatch())
                    << campos[i] << " = " << forma.toStdString() << " (" << texto.toStdString()
                    << ")";
            } catch (const FormatError& e) {
                EXPECT_NE(std::string(e.what()), "");
            }
        }
    });
    std::printf("lerMetasFiscais: %d arquivos lidos\n", lidos);
}

TEST(FuzzReadersTest, RemittanceLedger) {
    const std::vector<QByteArray> seeds = {
        "{\"versao\": 1, \"remessas\": []}",
        "{\n    \"remessas\": [\n        {\n            \"cnpj\": \"01234567000195\",\n"
        "            \"empacotadaEm\": \"2026-03-05T09:00:00Z\",\n            \"entidade\": "
        "\"1\",\n            \"exercicio\": \"2026\",\n            \"manifestoSha256\": \"" +
            QByteArray(64, 'a') +
            "\",\n            \"pacote\": \"/saida/01234567000195_01_2026.zip\",\n"
            "            \"pacoteSha256\": \"" +
            QByteArray(64, 'b') +
            "\",\n            \"pasta\": \"/saida/BIM012026\",\n            \"protocolo\": "
            "\"TCE-1\",\n            \"enviadaEm\": \"2026-03-09\",\n            "
            "\"referencia\": \"01\"\n        }\n    ],\n    \"versao\": 1\n}\n"};
    Mutator mutator(seeds, {"{", "}", "[", "]", ",", ":", "\"", "null", "true", "1e999", "-1",
                            "\"versao\"", "\"remessas\"", "\"protocolo\"", "\"enviadaEm\"",
                            "\"2026-02-30\"", "\"\\u0000\"", "\xff", "\\n"});
    fuzz("RemittanceLedger::fromJson", mutator, [&](const QByteArray& input) {
        const Expected<RemittanceLedger> ledger = RemittanceLedger::fromJson(input);
        if (!ledger) {
            EXPECT_FALSE(ledger.error().isEmpty());
            return;
        }
        const QByteArray once = ledger->toJson();
        const Expected<RemittanceLedger> again = RemittanceLedger::fromJson(once);
        ASSERT_TRUE(again) << "what was written does not read: " << again.error().toStdString();
        EXPECT_EQ(again->toJson(), once) << "a reload changed the ledger";
    });
}

TEST(FuzzReadersTest, DeadlineTable) {
    const std::vector<QByteArray> seeds = {defaultDeadlineText(), "01=29/02 +1\n02 = 1/1\n"};
    Mutator mutator(seeds, {"=", "/", "+", "#", "\n", "\r\n", " ", "00", "08", "09", "31", "29",
                            "02", "+9", "\xc3\xa7"});
    fuzz("parseDeadlines", mutator, [&](const QByteArray& input) {
        const Expected<DeadlineTable> table = parseDeadlines(input);
        if (!table) {
            EXPECT_TRUE(table.error().startsWith("linha ")) << table.error().toStdString();
            return;
        }
        for (const auto& [referencia, deadline] : table->byReference)
            for (const int ano : {2024, 2025, 2100}) {
                const QDate due = table->dueDate(referencia, ano);
                EXPECT_TRUE(due.isValid()) << referencia.toStdString() << " " << ano;
                EXPECT_GE(due.year(), ano);
            }
    });
}
