/*
 * Implements the in-memory table: fields_ describe the columns, rows_ hold one FieldValue per
 * field, and cursor_ indexes rows_ directly while skipping rows the optional filter rejects.
 * Changes go through a pending row: append() or edit() fills pending_, setValue writes into it,
 * post() stores it in rows_ (at the end or over the current row) and cancel() drops it. fromCursor
 * fills a set from a Firebird statement. saveDataPacket and loadDataPacket convert a set to and
 * from the XML data-packet file, mapping field types to packet type names and values to packet
 * text.
 */
#include "app/RecordSet.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <stdexcept>

#include "app/Firebird.h"
#include "sicap/Windows1252.h"

namespace kumba {

RecordSet::RecordSet(std::vector<FieldDef> fields) : fields_(std::move(fields)) {}

void RecordSet::addField(FieldDef field) {
    fields_.push_back(std::move(field));
    // Every existing row gets a default (null) value for the new field, which keeps each row
    // exactly as long as fields_.
    for (Row& row : rows_) row.emplace_back();
}

int RecordSet::fieldIndex(const QString& name) const {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

int RecordSet::requireField(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0) throw std::out_of_range(("Campo não encontrado: " + name).toStdString());
    return i;
}

void RecordSet::append() {
    // The new row holds one null per field and is not in rows_ until post(), so walking and
    // counting ignore it.
    pending_ = Row(fields_.size());
    editing_ = false;
}

void RecordSet::edit() {
    // eof is also true on an empty set and when the filter rejects every remaining row.
    if (eof()) throw std::logic_error("edit() without a current record");
    // The pending row is a copy; the stored row changes only on post().
    pending_ = rows_[cursor_];
    editing_ = true;
}

void RecordSet::setValue(int field, FieldValue value) {
    if (!pending_) throw std::logic_error("setValue() outside append() or edit()");
    // Checked here because the write below indexes the row without a bounds check.
    if (field < 0 || field >= fieldCount()) throw std::out_of_range("field index");
    (*pending_)[static_cast<std::size_t>(field)] = std::move(value);
}

void RecordSet::post() {
    // Without a pending row post() does nothing, so a second post() is harmless.
    if (!pending_) return;
    if (editing_) {
        // The pending row replaces the row at the current cursor, so the cursor must stay on the
        // edited row between edit() and post().
        rows_[cursor_] = std::move(*pending_);
    } else {
        rows_.push_back(std::move(*pending_));
        // The appended row becomes current even if the filter would reject it.
        cursor_ = rows_.size() - 1;
    }
    pending_.reset();
    editing_ = false;
}

void RecordSet::cancel() {
    pending_.reset();
    editing_ = false;
}

void RecordSet::deleteCurrent() {
    if (eof()) return;
    // After the erase cursor_ indexes the row that followed; skipFiltered moves past rejected
    // rows, and erasing the last row leaves eof.
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(cursor_));
    skipFiltered();
}

void RecordSet::clear() {
    rows_.clear();
    // Fields and filter stay; with no rows, cursor 0 is eof.
    cursor_ = 0;
    pending_.reset();
}

// Without a filter every row is kept; the filter receives the set so it can look fields up by
// name.
bool RecordSet::kept(std::size_t row) const { return !filter_ || filter_(*this, rows_[row]); }

void RecordSet::skipFiltered() {
    while (cursor_ < rows_.size() && !kept(cursor_)) ++cursor_;
}

void RecordSet::first() {
    cursor_ = 0;
    skipFiltered();
}

void RecordSet::next() {
    // The guard stops the cursor at rows_.size(), so next() at eof stays at eof.
    if (cursor_ < rows_.size()) ++cursor_;
    skipFiltered();
}

bool RecordSet::eof() const { return cursor_ >= rows_.size(); }

int RecordSet::recordCount() const {
    // With a filter, every row is tested on each call, isEmpty() included.
    if (!filter_) return static_cast<int>(rows_.size());
    int n = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) n += kept(i) ? 1 : 0;
    return n;
}

const FieldValue& RecordSet::value(int field) const {
    // at() throws std::out_of_range for a bad field index, and currentRow() throws at eof.
    return currentRow().at(static_cast<std::size_t>(field));
}

const RecordSet::Row& RecordSet::currentRow() const {
    if (eof()) throw std::out_of_range("no current record");
    return rows_[cursor_];
}

bool RecordSet::locate(const QString& field, const FieldValue& value) {
    const auto index = static_cast<std::size_t>(requireField(field));
    // A match needs equal null-ness and equal toText() bytes, so values of different kinds match
    // when their text agrees.
    const QByteArray wanted = value.toText();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (kept(i) && rows_[i][index].isNull() == value.isNull() &&
            rows_[i][index].toText() == wanted) {
            cursor_ = i;
            return true;
        }
    }
    // When nothing matches, the cursor stays where it was.
    return false;
}

void RecordSet::setFilter(Filter filter) {
    filter_ = std::move(filter);
    // Setting or clearing the filter moves the cursor to the first row it keeps.
    first();
}

void RecordSet::clearFilter() {
    filter_ = nullptr;
    first();
}

void RecordSet::sort(const std::function<bool(const Row&, const Row&)>& less) {
    // Rows the comparison treats as equal keep their order; the cursor then returns to the first
    // kept row.
    std::stable_sort(rows_.begin(), rows_.end(), less);
    first();
}

namespace {
// The record-set field type of a column, from what the statement describes.
FieldDef fieldOfColumn(const fb::Statement& statement, int column) {
    // The default is a string field sized by the column; the column name is read as Latin-1.
    FieldDef def{QString::fromLatin1(statement.columnName(column)), FieldType::String,
                 statement.columnSize(column)};
    switch (statement.columnKind(column)) {
        case FieldValue::Kind::Integer:
            // Only strings and decimals use size, so the other types get 0.
            return {def.name, FieldType::Integer, 0};
        case FieldValue::Kind::Decimal:
            // For a decimal field, size holds the column's scale.
            return {def.name, FieldType::Decimal, statement.columnScale(column)};
        case FieldValue::Kind::Double:
            return {def.name, FieldType::Float, 0};
        case FieldValue::Kind::Date:
            return {def.name, FieldType::Date, 0};
        case FieldValue::Kind::Timestamp:
            return {def.name, FieldType::DateTime, 0};
        case FieldValue::Kind::Time:
            return {def.name, FieldType::Time, 0};
        default:
            // Any other kind, text included, stays a string field with the column's size.
            return def;
    }
}
}  // namespace

RecordSet RecordSet::fromCursor(fb::Statement& statement) {
    RecordSet records;
    const int columns = statement.columnCount();
    // Fields are added while rows_ is still empty, so addField has no rows to widen.
    for (int c = 0; c < columns; ++c) records.addField(fieldOfColumn(statement, c));
    while (statement.fetch()) {
        Row row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) row.push_back(statement.value(c));
        // Rows go straight into rows_, bypassing append() and post(), so only first() below
        // positions the cursor.
        records.rows_.push_back(std::move(row));
    }
    records.first();
    return records;
}

// ---------------------------------------------------------------------------------------
// Data-packet files

namespace {

struct TypeName {
    FieldType type;
    const char* name;
};
// Used only when writing; typeFromName accepts more names when reading.
constexpr TypeName kTypeNames[] = {
    {FieldType::String, "string"}, {FieldType::Integer, "i4"}, {FieldType::Float, "r8"},
    {FieldType::Decimal, "fixed"}, {FieldType::Date, "date"},  {FieldType::DateTime, "dateTime"},
    {FieldType::Time, "time"},
};

const char* typeName(FieldType type) {
    for (const auto& t : kTypeNames)
        if (t.type == type) return t.name;
    return "string";
}

FieldType typeFromName(const QString& name) {
    const QString n = name.toLower();
    // Names are compared in lower case, so "dateTime" read back matches "datetime"; every integer
    // width listed reads as Integer.
    if (n == "i1" || n == "i2" || n == "i4" || n == "i8" || n == "ui1" || n == "ui2" || n == "ui4")
        return FieldType::Integer;
    if (n == "r8") return FieldType::Float;
    if (n == "fixed" || n == "fixedfmt") return FieldType::Decimal;
    if (n == "date") return FieldType::Date;
    if (n == "datetime" || n == "sqldatetime") return FieldType::DateTime;
    if (n == "time") return FieldType::Time;
    // Unknown type names read as strings.
    return FieldType::String;
}

// The packet's text of a value: dates as yyyymmdd, time stamps as yyyymmddThh:mm:sszzz,
// numbers with ".".
QString packetText(const FieldDef& def, const FieldValue& v) {
    switch (def.type) {
        case FieldType::Date:
            // Example: 5 March 2026 becomes "20260305".
            return v.toDate().toString("yyyyMMdd");
        case FieldType::DateTime: {
            // A DateTime field holding a Date value is written at midnight; "zzz" appends
            // milliseconds, as in "20260305T14:07:09000".
            const QDateTime dt = v.kind() == FieldValue::Kind::Timestamp
                                     ? v.toDateTime()
                                     : QDateTime(v.toDate(), QTime(0, 0));
            return dt.toString("yyyyMMdd'T'HH:mm:sszzz");
        }
        default:
            // Other values use their text bytes, decoded from Windows-1252.
            return fromWindows1252(v.toText());
    }
}

FieldValue valueFromPacket(const FieldDef& def, const QString& text) {
    switch (def.type) {
        case FieldType::Integer:
            // Text that does not parse gives 0.
            return FieldValue::integer(text.toLongLong());
        case FieldType::Float:
            return FieldValue::real(text.toDouble());
        case FieldType::Decimal: {
            // The scale comes from the text, not from DECIMALS: "12.345" has its dot at 2, so
            // scale 3 and digits "12345", giving decimal(12345, 3); "42" gives scale 0.
            const QByteArray t = text.toLatin1();
            const auto dot = t.indexOf('.');
            const int scale = dot < 0 ? 0 : static_cast<int>(t.size() - dot - 1);
            QByteArray digits = t;
            // Without a dot this removes nothing.
            digits.remove(dot < 0 ? t.size() : dot, dot < 0 ? 0 : 1);
            return FieldValue::decimal(digits.toLongLong(), scale);
        }
        case FieldType::Date:
            return FieldValue::date(QDate::fromString(text.left(8), "yyyyMMdd"));
        case FieldType::DateTime: {
            // The first 17 characters drop the milliseconds packetText writes; a date-only text
            // falls back to midnight of that date.
            QDateTime dt = QDateTime::fromString(text.left(17), "yyyyMMdd'T'HH:mm:ss");
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(text.left(8), "yyyyMMdd"), QTime(0, 0));
            return FieldValue::timestamp(dt);
        }
        case FieldType::Time:
            return FieldValue::time(QTime::fromString(text.left(8), "HH:mm:ss"));
        case FieldType::String:
            break;
    }
    // Strings are stored back as Windows-1252 bytes, the reverse of packetText.
    return FieldValue::text(toWindows1252(text));
}

// Attribute text: XML-escaped, every non-ASCII character as a character reference, so
// the file reads the same whatever encoding a reader assumes.
void appendEscaped(QByteArray& out, const QString& text) {
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            // CR, LF and tab become references because an XML parser turns literal ones in
            // attribute values into spaces.
            case '\r':
                out += "&#13;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\t':
                out += "&#9;";
                break;
            default:
                // Every byte added is ASCII, whatever the input.
                if (c < 0x20) {
                    out += "&#" + QByteArray::number(c) + ";";
                } else if (c < 0x80) {
                    out += static_cast<char>(c);
                } else {
                    // Example: "ç" (U+00E7) becomes "&#231;".
                    out += "&#" + QByteArray::number(c) + ";";
                }
        }
    }
}

bool isValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The whole buffer is decoded so that hasError covers every byte.
    [[maybe_unused]] const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

}  // namespace

Result saveDataPacket(const RecordSet& records, const QString& path) {
    QByteArray out;
    // No encoding is declared; the escaping makes every byte written ASCII.
    out +=
        "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<DATAPACKET "
        "Version=\"2.0\"><METADATA><FIELDS>";
    for (const FieldDef& def : records.fields()) {
        out += "<FIELD attrname=\"";
        appendEscaped(out, def.name);
        out += "\" fieldtype=\"";
        out += typeName(def.type);
        out += "\"";
        // String fields carry size as WIDTH; decimals carry their scale as DECIMALS and a fixed
        // WIDTH of 18.
        if (def.type == FieldType::String) out += " WIDTH=\"" + QByteArray::number(def.size) + "\"";
        if (def.type == FieldType::Decimal)
            out += " DECIMALS=\"" + QByteArray::number(def.size) + "\" WIDTH=\"18\"";
        out += "/>";
    }
    out += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    for (const RecordSet::Row& row : records.rows()) {
        out += "<ROW";
        for (std::size_t i = 0; i < records.fields().size(); ++i) {
            // A null value gets no attribute; loadDataPacket leaves a missing attribute null.
            if (row[i].isNull()) continue;
            out += " ";
            appendEscaped(out, records.fields()[i].name);
            out += "=\"";
            appendEscaped(out, packetText(records.fields()[i], row[i]));
            out += "\"";
        }
        out += "/>";
    }
    out += "</ROWDATA></DATAPACKET>\r\n";

    QSaveFile file(path);
    // A short write fails before commit, and QSaveFile then leaves the target untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        return {false, "Não foi possível gravar o arquivo " + path + ": " + file.errorString()};
    return {true, {}};
}

Result loadDataPacket(const QString& path, RecordSet& records) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, "Não foi possível abrir o arquivo " + path + ": " + file.errorString()};
    QByteArray bytes = file.readAll();
    // Files written by the suite may hold Windows-1252 bytes without declaring them.
    if (!isValidUtf8(bytes) && !bytes.left(100).contains("encoding")) {
        const QString text = fromWindows1252(bytes);
        bytes = text.toUtf8();
    }

    // Parsed into a separate set so that records changes only on success.
    RecordSet loaded;
    QXmlStreamReader xml(bytes);
    bool sawPacket = false;
    while (!xml.atEnd()) {
        // Only start elements matter; METADATA, FIELDS, ROWDATA and PARAMS are passed over, and
        // FIELD and ROW are recognised wherever they nest.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto name = xml.name();
        if (name == QLatin1String("DATAPACKET")) {
            sawPacket = true;
        } else if (name == QLatin1String("FIELD")) {
            const auto a = xml.attributes();
            FieldDef def{a.value("attrname").toString(),
                         typeFromName(a.value("fieldtype").toString()), a.value("WIDTH").toInt()};
            // For decimals size is replaced by DECIMALS, as saveDataPacket writes it.
            if (def.type == FieldType::Decimal) def.size = a.value("DECIMALS").toInt();
            loaded.addField(def);
        } else if (name == QLatin1String("ROW")) {
            const auto a = xml.attributes();
            loaded.append();
            for (int i = 0; i < loaded.fieldCount(); ++i) {
                const FieldDef& def = loaded.fields()[static_cast<std::size_t>(i)];
                // Attributes are matched by exact case, unlike fieldIndex.
                if (a.hasAttribute(def.name))
                    loaded.setValue(i, valueFromPacket(def, a.value(def.name).toString()));
            }
            loaded.post();
        }
    }
    // A well-formed file without a DATAPACKET element is refused too.
    if (xml.hasError() || !sawPacket)
        return {false, "O arquivo " + path + " não está no formato esperado" +
                           (xml.hasError() ? " (" + xml.errorString() + ")" : QString()) + "."};
    loaded.first();
    // The caller's fields, rows and filter are all replaced.
    records = std::move(loaded);
    return {true, {}};
}

}  // namespace kumba
