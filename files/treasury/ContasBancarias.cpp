/*
 * Turns a cash or bank account's bank and agency into the fixed-width numeric codes the court
 * wants, throwing FormatError with the account named when one cannot be read. It also builds the
 * SQL CASE that puts a fixed code in place of either column for cash accounts.
 */
#include "files/treasury/ContasBancarias.h"

#include "sicap/FieldFormatter.h"
#include "sicap/Funcoes.h"
#include "sicap/Windows1252.h"

namespace kumba {

namespace {

// A whole number of at most nine digits (what the suite's integer conversion reads).
bool inteiro(QByteArrayView texto, int& numero) {
    // Nine ASCII digits stay below the int maximum, so toInt below cannot overflow; a sign, space
    // or decimal point fails here.
    if (texto.isEmpty() || texto.size() > 9) return false;
    for (const char c : texto)
        if (c < '0' || c > '9') return false;
    numero = texto.toByteArray().toInt();
    return true;
}

QString texto(QByteArrayView bytes) { return fromWindows1252(bytes); }

}  // namespace

QByteArray codigoBanco(QByteArrayView banco, QByteArrayView conta) {
    int numero = 0;
    if (!inteiro(banco.trimmed(), numero))
        throw FormatError(QStringLiteral("O banco \"%1\" da conta bancária %2 não é um número "
                                         "inteiro. Corrija o cadastro da conta.")
                              .arg(texto(banco), texto(conta))
                              .toStdString());
    // Example: a bank of "1" gives "001", and one of "1234" keeps all four digits, since
    // rightJustified does not truncate.
    return QByteArray::number(numero).rightJustified(3, '0');
}

QByteArray codigoAgencia(QByteArrayView agencia, QByteArrayView conta) {
    int numero = 0;
    if (!inteiro(SO_NUMEROS(agencia), numero))
        throw FormatError(QStringLiteral("A agência \"%1\" da conta bancária %2 não pode ser lida "
                                         "como número. Corrija o cadastro da conta.")
                              .arg(texto(agencia), texto(conta))
                              .toStdString());
    return QByteArray::number(numero).rightJustified(5, '0');
}

QString seCaixa(const QString& a, const QString& caixa, const QString& coluna) {
    // Example: seCaixa("A", "00000", "BANCO") gives CASE WHEN A.BALCO LIKE '3111%' THEN '00000'
    // ELSE A.BANCO END.
    return "CASE WHEN " + a + ".BALCO LIKE '3111%' THEN '" + caixa + "' ELSE " + a + "." + coluna +
           " END";
}

}  // namespace kumba
