#pragma once

// Searches by words typed by the user.

#include <QString>
#include <vector>

#include "app/FieldValue.h"

namespace kumba {

// A LIKE condition per word of `palavras` (separated by ";", each trimmed, a to z
// upper-cased) on the upper-cased expression: the first word a prefix, the others
// contained anywhere, joined with AND. What the user typed is matched literally ("%",
// "_", "\" and quotes included): the patterns are escaped and bound, never pasted.
struct CondicaoLike {
    QString condicao;
    std::vector<FieldValue> valores;
};
CondicaoLike filtroLikeLiteral(const QString& expressao, const QString& palavras);

}  // namespace kumba
