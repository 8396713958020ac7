#pragma once

namespace kumba {

struct FileGenerator;

// "InfoRemessa.xml": the one record that identifies the remittance (managing unit,
// reference, year, period, day of generation, sending system). Last file of every run.
const FileGenerator& InfoRemessa();

}  // namespace kumba
