#pragma once

// A code the court needs that the suite's parameter tables do not give: what a generator
// logs when it finds one on a row it reads. The generator and "sicapto conferir" find
// them with the same function, so the check lists exactly what a run would log.

#include <QString>
#include <functional>

#include "base/Severity.h"

namespace kumba {

struct FaltaDeCodigo {
    Severity tipo = Severity::Impeditivo;
    QString problema;
    QString correcao;
};

using RelataFalta = std::function<void(const FaltaDeCodigo&)>;

}  // namespace kumba
