#pragma once

// The file generators a run calls, in the order the court's remittances expect. The
// order table lives in Generators.cpp: a generator is one function in files/...; adding
// one is one source there and one line in the table.

#include <QString>
#include <functional>
#include <vector>

namespace kumba {

class GenerationRun;

using Generator = std::function<void(GenerationRun&)>;

// A set of references: bit n stands for reference "0n".
using References = unsigned;
constexpr References kRef00 = 1u << 0;
constexpr References kBimestres = 0x7Eu;  // "01" to "06"
constexpr References kRef07 = 1u << 7;
constexpr References kRef08 = 1u << 8;
constexpr References kRemessas = kRef07 | kRef08;
constexpr References kTodas = kRef00 | kBimestres | kRemessas;
constexpr References kMenos00 = kBimestres | kRemessas;

// Where a generator runs relative to the change of the file type text: the registry
// files keep "Relacional" (or the remittance text), the period files get "03º Bimestre",
// "Orçamento" or "07ª Remessa".
enum class Fase { Cadastro, Periodo };

struct GeneratorStep {
    const char* name;  // the operation's name, as the court's layout calls the file family
    Generator generate;
    References references;
    Fase fase;
};

// The order table.
const std::vector<GeneratorStep>& generatorTable();
// True when the step runs for the reference code ("00" to "08").
bool runsFor(const GeneratorStep& step, const QString& bim);

}  // namespace kumba
