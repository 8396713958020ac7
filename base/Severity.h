#pragma once

// The two classes of a data problem found while generating: a warning ("Indicativo",
// the court takes the file) or a blocking problem ("Impeditivo", the court rejects the
// remittance). The error log keeps the class's name; the suite's code spells them "I"
// and "E".

#include <QString>
#include <optional>

namespace kumba {

enum class Severity { Indicativo, Impeditivo };

// "Indicativo" or "Impeditivo", as the error log and its report write it.
inline QString severityName(Severity severity) {
    return severity == Severity::Impeditivo ? QStringLiteral("Impeditivo")
                                            : QStringLiteral("Indicativo");
}

// "I" or "E", the one-letter code of the suite.
inline QString severityCode(Severity severity) {
    return severity == Severity::Impeditivo ? QStringLiteral("E") : QStringLiteral("I");
}

// The class of a name ("Impeditivo") or a code ("E"); empty for anything else.
inline std::optional<Severity> severityFrom(const QString& text) {
    if (text == QLatin1String("E") || text == QLatin1String("Impeditivo"))
        return Severity::Impeditivo;
    if (text == QLatin1String("I") || text == QLatin1String("Indicativo"))
        return Severity::Indicativo;
    return std::nullopt;
}

// The worse of two classes.
inline Severity worse(Severity a, Severity b) {
    return a == Severity::Impeditivo || b == Severity::Impeditivo ? Severity::Impeditivo
                                                                  : Severity::Indicativo;
}

}  // namespace kumba
