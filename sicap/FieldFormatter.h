#pragma once

#include <QByteArray>
#include <stdexcept>

namespace kumba {

// A value the formatter cannot read as a date or a number. It ends the generator.
class FormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Shapes a value for a SICAP record set. code: "D" date (dd/mm/yyyy in, yyyy-mm-dd out),
// "V" money (exact decimal, two decimals, one when width is 1), "S" text (cut, accents
// removed), "I" digits (leading zeros dropped up to ten digits, left-padded to width).
// The value is the program's text form (Windows-1252; numbers with "." or ",").
QByteArray FORMATA_CAMPO(char code, QByteArrayView value, int width);
// The same into `result`, reusing its buffer: a loop over a million rows that formats into
// a record's fields (SicapRecord::valueRef) allocates nothing once the buffers have grown.
void FORMATA_CAMPO(char code, QByteArrayView value, int width, QByteArray& result);

}  // namespace kumba
