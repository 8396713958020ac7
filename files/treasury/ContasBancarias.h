#pragma once

// What the treasury files share: the bank and agency of a cash or bank account as the
// court wants them, and the SQL that names them.

#include <QByteArray>
#include <QString>

namespace kumba {

// The bank code read as a whole number and written with at least three digits ("1" gives
// "001"). A code that is not a whole number (empty, letters, too long) throws FormatError
// naming the account and the value: the file cannot be written without it.
QByteArray codigoBanco(QByteArrayView banco, QByteArrayView conta);
// The agency reduced to its digits, read as a whole number and written with at least five
// digits ("1234-5" gives "12345", "0012-X" gives "00012"). An agency without any digit
// throws FormatError naming the account and the value.
QByteArray codigoAgencia(QByteArrayView agencia, QByteArrayView conta);

// SQL: `caixa` when the account of alias `a` is a cash account (its local account begins
// with 3111), else the column `coluna` of `a`.
QString seCaixa(const QString& a, const QString& caixa, const QString& coluna);

}  // namespace kumba
