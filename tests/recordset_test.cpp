// The in-memory record set and its data-packet files.

#include "app/RecordSet.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "sicap/Windows1252.h"
#include "tests/TestSupport.h"

using namespace kumba;

namespace {

// Converts a UTF-8 literal to Windows-1252 bytes and wraps them as a text value, because record
// sets store text in that single-byte form.
FieldValue cp(const char* utf8) { return FieldValue::text(toWindows1252(QString::fromUtf8(utf8))); }

RecordSet errorLog() {
    RecordSet log({{"ARQUIVO", FieldType::String, 100},
                   {"TIPOERRO", FieldType::String, 30},
                   {"PROBLEMA", FieldType::String, 255},
                   {"CORRECAO", FieldType::String, 255}});
    // The rows include quotes, an ampersand, angle brackets, CRLF and an empty string, so that
    // later saves have to escape each of them.
    const char* rows[][4] = {
        {"Empenho.xml", "Impeditivo", "Credor sem CPF/CNPJ: \"José\" & <Cia>",
         "Corrija no módulo Compras"},
        {"Receita.xml", "Indicativo", "Conta 1.1.1 sem vínculo", ""},
        {"Orgao.xml", "Impeditivo", "Linha 1\r\nLinha 2", "Ação"},
    };
    for (const auto& r : rows) {
        log.append();
        // Values are set by column index in the order the fields were declared, and post then
        // commits the appended row.
        for (int i = 0; i < 4; ++i) log.setValue(i, cp(r[i]));
        log.post();
    }
    return log;
}

}  // namespace

// The three-row error log is filtered to its two rows typed "Impeditivo", walked, searched,
// edited, and then appended to and cancelled, checking the record count after each step.
TEST(RecordSetTest, AppendWalkFilterLocateAndEdit) {
    RecordSet log = errorLog();
    EXPECT_EQ(log.recordCount(), 3);

    // The filter gets the whole record set so it can turn a field name into a column index, and
    // that index is cast to size_t to index the row.
    log.setFilter([](const RecordSet& rs, const RecordSet::Row& row) {
        return row[static_cast<std::size_t>(rs.fieldIndex("TIPOERRO"))].toText() == "Impeditivo";
    });
    EXPECT_EQ(log.recordCount(), 2);
    QList<QByteArray> files;
    // The lowercase "arquivo" still finds the ARQUIVO field, so lookup by name ignores case.
    for (log.first(); !log.eof(); log.next()) files << log.value("arquivo").toText();
    EXPECT_EQ(files, (QList<QByteArray>{"Empenho.xml", "Orgao.xml"}));
    // A row hidden by the filter cannot be located, so locate searches only the visible rows.
    EXPECT_FALSE(log.locate("ARQUIVO", FieldValue::text("Receita.xml")));  // filtered out

    log.clearFilter();
    ASSERT_TRUE(log.locate("ARQUIVO", FieldValue::text("Receita.xml")));
    log.edit();
    log.setValue("CORRECAO", cp("Cadastre o vínculo"));
    log.post();
    // toString gives the stored Windows-1252 bytes back as Unicode, so a UTF-8 literal is compared
    // with what cp() stored.
    EXPECT_EQ(log.value("CORRECAO").toString(), "Cadastre o vínculo");
    EXPECT_EQ(log.recordCount(), 3);

    log.append();
    log.setValue("ARQUIVO", FieldValue::text("x"));
    // Cancelling a row that was appended but not posted drops it, so the count stays at 3.
    log.cancel();
    EXPECT_EQ(log.recordCount(), 3);
    // An unknown field name throws std::out_of_range.
    EXPECT_THROW(log.value("NAO_EXISTE"), std::out_of_range);
}

// The error log is extended with integer, decimal, date and date-time columns, saved to a file and
// loaded back, and every field definition and cell is compared.
TEST(RecordSetTest, DataPacketRoundTripKeepsEveryTypeAndOddCharacters) {
    RecordSet records = errorLog();
    // Fields added after rows exist become columns 4 to 7, so VALOR has index 5, and only the
    // first row gets values for them below.
    records.addField({"QTDE", FieldType::Integer, 0});
    records.addField({"VALOR", FieldType::Decimal, 2});
    records.addField({"DATA", FieldType::Date, 0});
    records.addField({"QUANDO", FieldType::DateTime, 0});
    records.first();
    records.edit();
    records.setValue("QTDE", FieldValue::integer(-42));
    // The decimal is an unscaled integer with two places, so 1234567890123 stands for
    // 12345678901.23.
    records.setValue("VALOR", FieldValue::decimal(1234567890123, 2));
    // A leap day and the last seconds of a year test that the date and time formats are written
    // and read back exactly.
    records.setValue("DATA", FieldValue::date(QDate(2016, 2, 29)));
    records.setValue("QUANDO",
                     FieldValue::timestamp(QDateTime(QDate(2017, 12, 31), QTime(23, 59, 58))));
    records.post();

    test::TempFolder folder;
    ASSERT_TRUE(saveDataPacket(records, folder.path("log.xml")).ok);
    RecordSet loaded;
    const auto result = loadDataPacket(folder.path("log.xml"), loaded);
    ASSERT_TRUE(result.ok) << result.error.toStdString();

    ASSERT_EQ(loaded.fieldCount(), records.fieldCount());
    for (int i = 0; i < records.fieldCount(); ++i) {
        EXPECT_EQ(loaded.fields()[i].name, records.fields()[i].name);
        EXPECT_EQ(loaded.fields()[i].type, records.fields()[i].type);
        EXPECT_EQ(loaded.fields()[i].size, records.fields()[i].size);
    }
    ASSERT_EQ(loaded.rows().size(), records.rows().size());
    // Cells are compared through toText, so nulls, quotes, ampersands, angle brackets and CRLF
    // from errorLog must all survive the save and load.
    for (std::size_t r = 0; r < records.rows().size(); ++r)
        for (std::size_t c = 0; c < records.fields().size(); ++c)
            EXPECT_EQ(loaded.rows()[r][c].toText(), records.rows()[r][c].toText()) << r << "," << c;
    // Null stays null: the second row has no amount.
    EXPECT_TRUE(loaded.rows()[1][5].isNull());
    // The file is plain ASCII: accents travel as character references.
    const QByteArray bytes = folder.read("log.xml");
    // The header, the version attribute and each string field's WIDTH must appear exactly as
    // written here.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" standalone=\"yes\"?>"));
    EXPECT_TRUE(bytes.contains("<DATAPACKET Version=\"2.0\">"));
    EXPECT_TRUE(bytes.contains("<FIELD attrname=\"ARQUIVO\" fieldtype=\"string\" WIDTH=\"100\"/>"));
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    // The accented letter in the first row's correction is written as a decimal character
    // reference.
    EXPECT_TRUE(bytes.contains("m&#243;dulo"));
}

// The same hand-written packet is loaded from a UTF-8 file and from a Windows-1252 file, neither
// of which declares an encoding, and both must give the same values.
TEST(RecordSetTest, HandWrittenPacketWithAccentsInEitherEncoding) {
    // The packet uses &amp; and a numeric character reference, and its second row leaves out
    // NIVEL.
    const QByteArray utf8 =
        QString::fromUtf8(
            "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET "
            "Version=\"2.0\"><METADATA><FIELDS>"
            "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"9\"/>"
            "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"200\"/>"
            "<FIELD attrname=\"NIVEL\" fieldtype=\"i4\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
            "<ROW CODIGO=\"001000000\" DESCRICAO=\"Recursos Ordinários &amp; Próprios\" "
            "NIVEL=\"1\"/>"
            "<ROW CODIGO=\"002\" DESCRICAO=\"Educação &#8211; FUNDEB\"/>"
            "</ROWDATA></DATAPACKET>")
            .toUtf8();
    test::TempFolder folder;
    folder.write("utf8.xml", utf8);
    folder.write("ansi.xml", toWindows1252(QString::fromUtf8(utf8)));
    for (const char* name : {"utf8.xml", "ansi.xml"}) {
        RecordSet rs;
        const auto result = loadDataPacket(folder.path(name), rs);
        ASSERT_TRUE(result.ok) << name << ": " << result.error.toStdString();
        ASSERT_EQ(rs.recordCount(), 2) << name;
        rs.first();
        // After loading, &amp; must come back as a plain ampersand.
        EXPECT_EQ(rs.value("DESCRICAO").toString(), "Recursos Ordinários & Próprios") << name;
        EXPECT_EQ(rs.value("NIVEL").toInt(), 1);
        rs.next();
        // toText returns raw Windows-1252 bytes, so the expected value is written with byte
        // escapes, and the character reference must become a single byte.
        EXPECT_EQ(rs.value("DESCRICAO").toText(), "Educa\xE7\xE3o \x96 FUNDEB") << name;
        // A field left out of a ROW loads as null.
        EXPECT_TRUE(rs.value("NIVEL").isNull());
    }
}

// A truncated packet, a document with a different root and a missing file must each fail with a
// message that names the file.
TEST(RecordSetTest, UnreadablePacketIsAMessageAndLeavesTheRecordSetAlone) {
    test::TempFolder folder;
    folder.write("ruim.xml", "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    folder.write("outro.xml", "<?xml version=\"1.0\"?><raiz/>");
    RecordSet rs = errorLog();
    for (const char* name : {"ruim.xml", "outro.xml", "ausente.xml"}) {
        const auto result = loadDataPacket(folder.path(name), rs);
        EXPECT_FALSE(result.ok) << name;
        EXPECT_TRUE(result.error.contains(name)) << result.error.toStdString();
        // The loader must not touch the target until the load succeeds, so the three earlier rows
        // are still there after each failure.
        EXPECT_EQ(rs.recordCount(), 3);
    }
    // Saving into folders that do not exist fails rather than creating them.
    EXPECT_FALSE(saveDataPacket(rs, folder.path("nao/existe/log.xml")).ok);
}

// A row's values are attributes named after the fields: a packet that names a field twice
// (in any case) or gives it a name no attribute can have would load into rows that its own
// save cannot write back, so it is refused. (Found by fuzz_readers_test.)
TEST(RecordSetTest, PacketWithARepeatedOrUnusableFieldNameIsRefused) {
    test::TempFolder folder;
    // Builds a packet whose first field is QTD and whose second field name is the argument.
    const auto packet = [](const QByteArray& second) {
        return "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
               "<FIELD attrname=\"QTD\" fieldtype=\"i4\"/><FIELD attrname=\"" +
               second +
               "\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA><ROW QTD=\"1\"/></ROWDATA>"
               "</DATAPACKET>";
    };
    // A name with an underscore and a digit is accepted, which checks that the rule below is not
    // too strict.
    folder.write("bom.xml", packet("VALOR_2"));
    RecordSet good;
    ASSERT_TRUE(loadDataPacket(folder.path("bom.xml"), good).ok);
    EXPECT_EQ(good.fieldCount(), 2);
    // The names that are refused are an exact repeat, a repeat in another case, an empty name, a
    // name with a space and a name that starts with a digit.
    for (const QByteArray& name : {QByteArray("QTD"), QByteArray("qtd"), QByteArray(""),
                                   QByteArray("DOIS NOMES"), QByteArray("1A")}) {
        folder.write("ruim.xml", packet(name));
        RecordSet rs = errorLog();
        const auto result = loadDataPacket(folder.path("ruim.xml"), rs);
        EXPECT_FALSE(result.ok) << name.toStdString();
        EXPECT_TRUE(result.error.contains("inválido ou repetido")) << result.error.toStdString();
        // A refused packet also leaves the existing rows in place.
        EXPECT_EQ(rs.recordCount(), 3);
    }
}
