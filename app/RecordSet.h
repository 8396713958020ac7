#pragma once

// The in-memory record set: named, typed fields, rows appended and posted, walked with
// first/next/eof, counted, located by key and filtered in memory by a predicate. It is
// filled from a database cursor or from a data-packet file.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "app/FieldValue.h"
#include "base/Result.h"

namespace kumba {

namespace fb {
class Statement;
}

enum class FieldType { String, Integer, Float, Decimal, Date, DateTime, Time };

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;  // maximum length of a string field; scale of a decimal field
};

class RecordSet {
  public:
    using Row = std::vector<FieldValue>;
    using Filter = std::function<bool(const RecordSet&, const Row&)>;

    RecordSet() = default;
    explicit RecordSet(std::vector<FieldDef> fields);

    // Fields
    void addField(FieldDef field);
    const std::vector<FieldDef>& fields() const { return fields_; }
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    int fieldIndex(const QString& name) const;    // case-insensitive; -1 when absent
    int requireField(const QString& name) const;  // throws std::out_of_range when absent

    // Rows: append() opens a new row (all null), set values, then post() keeps it
    // (cancel() drops it). edit() changes the current row until post().
    void append();
    void edit();
    void setValue(int field, FieldValue value);
    void setValue(const QString& field, FieldValue value) {
        setValue(requireField(field), std::move(value));
    }
    void post();
    void cancel();
    void deleteCurrent();
    void clear();  // removes every row, keeps the fields

    // Walking, over the rows the filter keeps.
    void first();
    void next();
    bool eof() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recordCount() const;
    const FieldValue& value(int field) const;
    const FieldValue& value(const QString& field) const { return value(requireField(field)); }
    const Row& currentRow() const;

    // Moves to the first kept row whose field equals the value (text compared exactly).
    bool locate(const QString& field, const FieldValue& value);

    void setFilter(Filter filter);
    void clearFilter();
    bool isFiltered() const { return static_cast<bool>(filter_); }

    // Sorts the rows by a comparison (stable).
    void sort(const std::function<bool(const Row&, const Row&)>& less);

    const std::vector<Row>& rows() const { return rows_; }

    // Every row of an open cursor, with fields named after its columns.
    static RecordSet fromCursor(fb::Statement& statement);

  private:
    bool kept(std::size_t row) const;
    void skipFiltered();

    std::vector<FieldDef> fields_;
    std::vector<Row> rows_;
    std::size_t cursor_ = 0;
    std::optional<Row> pending_;  // the row being appended or edited
    bool editing_ = false;
    Filter filter_;
};

// The XML data-packet form the suite's auxiliary files use: root DATAPACKET
// Version="2.0", METADATA/FIELDS/FIELD (attrname, fieldtype, WIDTH), ROWDATA/ROW with one
// attribute per non-null value. A failure is a Result with its Portuguese message.
Result saveDataPacket(const RecordSet& records, const QString& path);
Result loadDataPacket(const QString& path, RecordSet& records);

}  // namespace kumba
