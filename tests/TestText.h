#pragma once

// Texts in tests: byte texts and texts shown readably when a check fails, and texts
// written in UTF-8 here turned into the Windows-1252 bytes the suite stores.

#include <QByteArray>
#include <QString>
#include <ostream>

#include "sicap/Windows1252.h"

// Readable failures: byte texts shown with their non-ASCII bytes escaped, texts as UTF-8.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"';
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && c != '\\') {
            *os << c;
        } else {
            static const char hex[] = "0123456789ABCDEF";
            *os << "\\x" << hex[b >> 4] << hex[b & 15];
        }
    }
    *os << '"';
}
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace kumba::test {

inline QByteArray cp1252(const char* utf8) { return toWindows1252(QString::fromUtf8(utf8)); }

}  // namespace kumba::test
