#pragma once

#include <QByteArray>
#include <stdexcept>

#include "base/Errors.h"

namespace kumba {


// Shapes a value for a SICAP record set. code: "D" date (dd/mm/yyyy in, yyyy-mm-dd out),
// "V" money (exact decimal, two decimals, one when width is 1), "S" text (cut, accents
// removed), "I" digits (leading zeros dropped up to ten digits, left-padded to width).
// The value is the program's text form (Windows-1252; numbers with "." or ",").
QByteArray FORMATA_CAMPO(char code, QByteArrayView value, int width);
// The same into `result`, reusing its buffer: a loop over a million rows that formats into
// a record's fields (SicapRecord::valueRef) allocates nothing once the buffers have grown.
void FORMATA_CAMPO(char code, QByteArrayView value, int width, QByteArray& result);

// The creditor's document as the court wants it, by the kind of creditor (the suite's
// CODTIP): a company ("01") by its CNPJ, 14 digits; a person ("02") by the CPF, 11 digits;
// anyone else by nothing.
QByteArray documentoCredor(QByteArrayView kind, QByteArrayView number);

}  // namespace kumba
