#pragma once

// The layouts of the SICAP files: for each file its name and its fields in order, each
// with the element it is written as, its type and size. Generators fill records by
// field; the writer writes them; checkSicapFile() verifies a written file against one.
// The layouts themselves are listed in records/SicapLayouts.cpp.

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
    int size = 0;
};

struct SicapLayout {
    QString fileName;  // "Orgao.xml"
    std::vector<SicapField> fields;

    int fieldIndex(QByteArrayView name) const;  // by field name, case-insensitive; -1 when absent
};

// One record of a SICAP file: one value (Windows-1252 bytes) per layout field.
class SicapRecord {
  public:
    explicit SicapRecord(const SicapLayout& layout);
    const SicapLayout& layout() const { return *layout_; }
    void set(int field, QByteArray value) {
        values_[static_cast<std::size_t>(field)] = std::move(value);
    }
    // By field name; an unknown name throws std::out_of_range.
    void set(QByteArrayView fieldName, QByteArray value);
    const QByteArray& value(int field) const { return values_[static_cast<std::size_t>(field)]; }
    // The value to fill in place (FORMATA_CAMPO into it keeps its buffer).
    QByteArray& valueRef(int field) { return values_[static_cast<std::size_t>(field)]; }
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
