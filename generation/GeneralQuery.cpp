/*
 * Presents a database cursor as a forward-only record set. When an entity is given, it skips every
 * row whose EMPRESA column does not match that entity. open resolves the filter column and calls
 * fetchPassing to land on the first matching row, and next repeats that step. eof turns true once
 * the statement runs out of rows. Failed column lookups throw std::out_of_range through
 * fieldNotFound.
 */
#include "generation/GeneralQuery.h"

#include <stdexcept>

#include "app/DatabaseSession.h"
#include "records/SicapLayout.h"

namespace kumba {

namespace {

[[noreturn]] void fieldNotFound(const QByteArray& name) {
    throw std::out_of_range("CdsGeral: Field '" + name.toStdString() + "' not found");
}

}  // namespace

GeneralQuery::~GeneralQuery() = default;

void GeneralQuery::open(DatabaseSession& session, const QByteArray& sql, const QByteArray& entity) {
    close();
    statement_ = session.cursor(sql);
    entity_ = entity;
    if (!entity_.isEmpty()) {
        entityColumn_ = statement_->columnIndex("EMPRESA");
        if (entityColumn_ < 0) {
            // Closing before the throw leaves the query closed and at eof, instead of holding a
            // statement that was never filtered.
            close();
            fieldNotFound("EMPRESA");
        }
        entityNumber_ = entity_.toLongLong();
    }
    eof_ = false;
    fetchPassing();
}

void GeneralQuery::close() {
    statement_.reset();
    entity_.clear();
    entityColumn_ = -1;
    eof_ = true;
    position_ = 0;
}

bool GeneralQuery::passes() const {
    if (entity_.isEmpty()) return true;
    if (statement_->isNull(entityColumn_)) return false;
    const FieldValue v = statement_->value(entityColumn_);
    switch (v.kind()) {
        case FieldValue::Kind::Integer:
        case FieldValue::Kind::Decimal:
        case FieldValue::Kind::Double:
            // Both forms must match, so a fractional value such as 5.5 fails against entity "5"
            // through the double comparison even where its integer form is 5.
            return v.toInt() == entityNumber_ && v.toDouble() == static_cast<double>(entityNumber_);
        default:
            // Text values are only trimmed before comparing, so "  12 " matches entity "12" but
            // "012" does not.
            return v.toText().trimmed() == entity_;
    }
}

void GeneralQuery::fetchPassing() {
    while (statement_->fetch()) {
        if (passes()) {
            // Only rows that pass are counted, so position() is the row number within the filtered
            // set.
            ++position_;
            return;
        }
    }
    eof_ = true;
}

void GeneralQuery::next() {
    if (eof()) return;
    fetchPassing();
}

int GeneralQuery::columnCount() const { return statement_ ? statement_->columnCount() : 0; }

bool GeneralQuery::hasColumn(const QByteArray& name) const {
    return statement_ && statement_->columnIndex(name) >= 0;
}

int GeneralQuery::column(const QByteArray& name) const {
    const int index = statement_ ? statement_->columnIndex(name) : -1;
    if (index < 0) fieldNotFound(name);
    return index;
}

FieldValue GeneralQuery::value(int column) const {
    // Past the end, a default value is returned rather than the last fetched row.
    if (eof()) return {};
    return statement_->value(column);
}

QByteArray GeneralQuery::text(int column) const { return value(column).toText(); }

fb::Statement& GeneralQuery::statement() {
    if (!statement_) throw std::logic_error("Cannot perform this operation on a closed dataset");
    return *statement_;
}

CampoColuna campoColuna(const SicapLayout& layout, const GeneralQuery& query, const char* campo,
                        const char* coluna) {
    return {layout.requireField(campo), query.column(coluna)};
}

}  // namespace kumba
