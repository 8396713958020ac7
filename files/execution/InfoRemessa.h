#pragma once

namespace kumba {

class GenerationRun;

// "InfoRemessa.xml": the one record that identifies the remittance (managing unit,
// reference, year, period, day of generation, sending system). Last file of every run.
void InfoRemessa(GenerationRun& run);

}  // namespace kumba
