#pragma once

// The layouts of the SICAP files: for each file its name and its fields in order, each
// with the element it is written as, its record-set type and size, and the shape the
// court wants its value in (the FORMATA_CAMPO code and width). A layout is the only place
// that shapes a field: generators set a field by name with the value as the database
// gives it, the record shapes it; the writer and checkSicapFile() read the same layout,
// including the per-file rules (an element left out when empty, rows left out when every
// amount is zero). The layouts themselves are listed in records/SicapLayouts.cpp.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace kumba {

enum class SicapFieldType { Text, Integer };

struct SicapField {
    QByteArray name;   // field name
    QByteArray label;  // XML element; the field name unless the layout sets another
    SicapFieldType type = SicapFieldType::Text;
    int size = 0;  // record-set size of a text field
    // FORMATA_CAMPO code ('D', 'V', 'S', 'I') and width the value is shaped with; 0: the
    // value is stored as it is given.
    char format = 0;
    int width = 0;
    // Left out of the file, element and all, when its value is empty (rather than written
    // as an empty element).
    bool omitWhenEmpty = false;
};

struct SicapLayout {
    QString fileName;  // "Orgao.xml"
    std::vector<SicapField> fields;
    // Amount fields of which at least one must differ from "0.00" for a record to be
    // written; empty: every record is written.
    std::vector<QByteArray> keepOnlyWithAmount;

    int fieldIndex(QByteArrayView name) const;  // by field name, case-insensitive; -1 when absent
    // The field's index; std::out_of_range for a name the layout lacks.
    int requireField(QByteArrayView name) const;
    // The record element: the file name without ".xml"/".XML".
    QString elementName() const;
    // A value shaped as the field wants it (what SicapRecord::set stores), for a
    // generator that keys or sorts its records by a shaped value.
    QByteArray shape(int field, QByteArrayView value) const;
};

// One record of a SICAP file: one value (Windows-1252 bytes) per layout field.
class SicapRecord {
  public:
    explicit SicapRecord(const SicapLayout& layout);
    const SicapLayout& layout() const { return *layout_; }
    // Stores `value` (the program's text form: Windows-1252, numbers with "." or ",",
    // dates dd/mm/yyyy) shaped as the layout says: FORMATA_CAMPO with the field's code and
    // width. Throws FormatError for a value the code cannot read.
    void set(int field, QByteArrayView value);
    // By field name; an unknown name throws std::out_of_range.
    void set(QByteArrayView fieldName, QByteArrayView value) {
        set(layout_->requireField(fieldName), value);
    }
    // Stores a value already in its final form (shaped by this layout before, or by a
    // shared rule such as the creditor's document), without shaping it again.
    void setShaped(int field, QByteArray value) {
        values_[static_cast<std::size_t>(field)] = std::move(value);
    }
    void setShaped(QByteArrayView fieldName, QByteArray value) {
        setShaped(layout_->requireField(fieldName), std::move(value));
    }
    const QByteArray& value(int field) const { return values_[static_cast<std::size_t>(field)]; }
    const QByteArray& value(QByteArrayView fieldName) const;
    void clear();

  private:
    const SicapLayout* layout_;
    std::vector<QByteArray> values_;
};

// Every layout, looked up by file name ("Orgao.xml", any case). Null when unknown.
const SicapLayout* sicapLayout(const QString& fileName);
const std::vector<const SicapLayout*>& allSicapLayouts();

// Checks a written SICAP file against its layout: envelope, CR LF line ends, record
// element, element order (an Empenho may leave out dataContrato), text sizes and integer
// digits. Returns the problems found, in Portuguese (empty when the file conforms); past
// the first hundred only their number is given.
QStringList checkSicapFile(const QString& path, const SicapLayout& layout);

}  // namespace kumba
