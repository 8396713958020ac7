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
#include <functional>
#include <map>
#include <memory>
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
    // An amount ("V") the court wants written as this text when it is zero ("0" instead of
    // "0.00"); empty: no such rule.
    QByteArray zeroText;
};

struct SicapLayout {
    QString fileName;  // "Orgao.xml"
    std::vector<SicapField> fields;
    // Amount fields of which at least one must differ from "0.00" for a record to be
    // written; empty: every record is written.
    std::vector<QByteArray> keepOnlyWithAmount;
    // The fields that tell one record from another, so two runs of a file can be matched
    // record by record; empty: the whole record is its own key.
    std::vector<QByteArray> key;
    // The field that says what kind of record it is (the control totals count the records
    // of each kind); empty: the file has no kinds.
    QByteArray kind;
    // Fields whose value every run draws afresh: the posting numbers the run takes from
    // the database's sequence, the day of generation. They are no part of the key, and two
    // runs whose records differ only there, with the same records sharing each value, are
    // alike (a renumbering, not a change).
    std::vector<QByteArray> drawnByRun;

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

// What reading a SICAP file found besides its problems: its size and SHA-256, its
// records, and its control totals.
struct SicapFileFacts {
    qint64 records = 0;
    qint64 bytes = 0;
    QByteArray sha256;  // lower-case hex
    // For each amount field ("V"), by field index, the sum of its values in hundredths;
    // 0 for the other fields.
    std::vector<qint64> amountSums;
    // Records by the value of the layout's kind field.
    std::map<QByteArray, qint64> kinds;
};

// Sees each record read: its values by field index (unescaped; empty for an element left
// out).
using SicapRecordVisitor = std::function<void(const std::vector<QByteArray>& values)>;

// Checks a written SICAP file against its layout: envelope, CR LF line ends, record
// element, element order (an Empenho may leave out dataContrato), text sizes and widths,
// the shape of each value (digits for "I", the amount form for "V", real dates for "D")
// and characters the declared ISO-8859-1 and XML 1.0 do not allow. Returns the problems
// found, in Portuguese (empty when the file conforms); past the first hundred only their
// number is given. In the same reading, `facts` (when given) receives the file's size,
// hash and control totals, and `visitor` every record.
QStringList checkSicapFile(const QString& path, const SicapLayout& layout,
                           SicapFileFacts* facts = nullptr, const SicapRecordVisitor& visitor = {});

// The same check made while the file is written, on a thread of its own: the writer gives
// it each block of the file's bytes as it writes them (feed), and finish() gives what
// checkSicapFile() would give reading the finished file, with its facts. The check is
// behind the writer by a few megabytes at most (feed waits beyond), so memory does not
// grow with the file. `fileName`, when given, names the file instead of the layout's (the
// record element comes from it, as the writer takes it).
class SicapStreamCheck {
  public:
    explicit SicapStreamCheck(const SicapLayout& layout, const QString& fileName = {});
    ~SicapStreamCheck();  // a check not finished is given up
    SicapStreamCheck(const SicapStreamCheck&) = delete;
    SicapStreamCheck& operator=(const SicapStreamCheck&) = delete;

    void feed(QByteArrayView bytes);
    // The file ended: waits for the check and gives its problems (and `facts`).
    QStringList finish(SicapFileFacts* facts);

  private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};
// A sum of hundredths as the files write amounts: "-1234.56".
QByteArray formatHundredths(qint64 hundredths);

}  // namespace kumba
