#pragma once

// CdsGeral, the generators' main query: a forward-only cursor over the statement a
// generator passes to SQL, walked row by row like a record set (eof/value/next) without
// keeping the rows, so memory does not grow with them. When the run asks for it, only
// the rows of the chosen entity pass (the query's EMPRESA column compared on the fetched
// rows, the way the suite filters a record set in memory).

#include <QByteArray>
#include <memory>

#include "app/Firebird.h"

namespace kumba {

class DatabaseSession;

class GeneralQuery {
  public:
    GeneralQuery() = default;
    ~GeneralQuery();
    GeneralQuery(const GeneralQuery&) = delete;
    GeneralQuery& operator=(const GeneralQuery&) = delete;

    // Closes the previous statement and opens `sql`, positioned on its first row that
    // passes the filter. entity empty: no filter. A filtered query without an EMPRESA
    // column throws std::out_of_range ("CdsGeral: Field 'EMPRESA' not found").
    void open(DatabaseSession& session, const QByteArray& sql, const QByteArray& entity);
    void close();
    bool isOpen() const { return static_cast<bool>(statement_); }

    bool eof() const { return !statement_ || eof_; }
    // Moves to the next row that passes the filter.
    void next();
    // Rows passed so far (the current one included).
    qint64 position() const { return position_; }
    bool isFiltered() const { return !entity_.isEmpty(); }

    int columnCount() const;
    // The column's index; throws std::out_of_range ("CdsGeral: Field 'X' not found").
    int column(const QByteArray& name) const;
    bool hasColumn(const QByteArray& name) const;
    // The current row's values (null once past the end).
    FieldValue value(int column) const;
    FieldValue value(const QByteArray& name) const { return value(column(name)); }
    // The text form of a value (see FieldValue::toText), "" for null.
    QByteArray text(int column) const;
    QByteArray text(const QByteArray& name) const { return text(column(name)); }
    fb::Statement& statement();

  private:
    bool passes() const;
    void fetchPassing();

    std::unique_ptr<fb::Statement> statement_;
    QByteArray entity_;
    std::int64_t entityNumber_ = 0;
    int entityColumn_ = -1;
    bool eof_ = true;
    qint64 position_ = 0;
};

struct SicapLayout;

// A layout field and the query column that fills it, both resolved by name once before a
// generator's loop over its rows.
struct CampoColuna {
    int campo;
    int coluna;
};
CampoColuna campoColuna(const SicapLayout& layout, const GeneralQuery& query, const char* campo,
                        const char* coluna);

}  // namespace kumba
