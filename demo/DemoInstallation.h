#pragma once

// A complete demo installation: the suite settings file in local mode, the year database
// filled with a synthetic, deterministic municipality, the table-definition folder with
// its auxiliary files, and the data folder.

#include <QString>
#include <functional>
#include <random>

#include "app/Firebird.h"

namespace kumba::demo {

struct DemoOptions {
    QString folder;
    int year = 2026;
    int scale = 1;  // multiplies the movement tables (100: about a million journal lines)
    // Keeps the faults a real municipality's data has (invalid creditor documents, a
    // deduction posted without its retention sheet, invoices without authorisation or
    // series, an entity without its revenue organ/unit, deductions not related to the
    // court's codes), for trying the error log and the parameter windows. Without it every
    // reference of every entity runs without an "Impeditivo" problem.
    bool problems = false;
};

// What a data contributor gets: an open transaction on the new database and the folders.
struct DemoContext {
    fb::Transaction& transaction;
    int year;
    int scale;
    QString dataFolder;    // path code "D"
    QString tabdefFolder;  // path code "TD"
    std::mt19937& random;
    std::function<void(const QString&)> progress;

    // Runs one statement with positional parameters.
    void exec(const QByteArray& sql, const std::vector<FieldValue>& parameters = {});
    // "yyyy-mm-dd" text of a date of the demo year, for SQL literals.
    QByteArray date(int month, int day) const;
};

// Lays out the installation; returns the path of ZEFRA.INI. Throws std::runtime_error
// (Portuguese message) or fb::Error.
QString createDemoInstallation(const DemoOptions& options,
                               const std::function<void(const QString&)>& progress = {});

// A valid CNPJ (with check digits) made from a 12-digit base.
QByteArray cnpjFromBase(const QByteArray& base12);

}  // namespace kumba::demo
