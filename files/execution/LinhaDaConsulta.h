#pragma once

// A generator's reading of the current row of its query: columns resolved by name once,
// their text read into buffers reused from row to row, so a loop over every liquidation
// or payment of the period allocates nothing per column.

#include <QByteArray>
#include <vector>

#include "generation/GeneralQuery.h"

namespace kumba {

class LinhaDaConsulta {
  public:
    explicit LinhaDaConsulta(GeneralQuery& query)
        : query_(query),
          statement_(query.statement()),
          scratch_(static_cast<std::size_t>(query.columnCount())) {}

    // The column's index (std::out_of_range for a name the query lacks).
    int coluna(const QByteArray& nome) const { return query_.column(nome); }
    // The current row's value in the program's text form; valid until the next row or
    // the next read of the same column.
    QByteArrayView operator[](int coluna) {
        return statement_.textForm(coluna, scratch_[static_cast<std::size_t>(coluna)]);
    }

  private:
    GeneralQuery& query_;
    fb::Statement& statement_;
    std::vector<QByteArray> scratch_;
};

}  // namespace kumba
