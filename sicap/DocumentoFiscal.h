#pragma once

// Check digits of the Brazilian taxpayer numbers, as the Receita Federal defines them: the
// CPF of a person (11 digits) and the CNPJ of a company (14 digits). A number may carry its
// usual punctuation (".", "-", "/"); any other character, a wrong length or a number made
// of one repeated digit (which the check digits would accept) is invalid.

#include <QByteArrayView>

namespace kumba {

bool cpfValido(QByteArrayView numero);
bool cnpjValido(QByteArrayView numero);

}  // namespace kumba
