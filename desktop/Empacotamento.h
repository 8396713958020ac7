#pragma once

// "Empacotar" of the generator window: the package of the run just made, as `sicapto
// empacotar` makes it, recorded in the ledger of remittances. What the check of the folder
// found, the question about blocking problems and the outcome go through the program's
// boxes.

#include <QString>
#include <optional>

#include "generation/RemittancePackage.h"

class QWidget;

namespace kumba {

// Packages the run folder; the package made, or nothing when it was refused, given up or
// failed (the user was told why).
std::optional<RemittancePackage> empacotaGeracao(QWidget* parent, const QString& pastaDaGeracao);

}  // namespace kumba
