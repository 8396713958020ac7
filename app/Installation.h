#pragma once

// What the desktop program's "Localizar instalação" checks and writes: an installation
// folder opened exactly as the program opens its own (ZEFRA.INI checked, the year database
// opened, CADCLI read), and the ZEFRA.INI that names a suite database given by its file or
// by its server and path.

#include <QString>

#include "base/Result.h"

namespace kumba {

struct InstallationCheck {
    bool ok = false;
    // Why it failed, as the settings check or the database says it ("ZEFRA.INI não
    // encontrado em ...", the engine's message); lines end with "\n".
    QString cause;
    QString client;    // CADCLI.CLNT1, trimmed
    QString year;      // CADCLI.MEXER
    QString database;  // the database parameter tried (a path, or "server:path")
};

// What is wrong with the program folder's ZEFRA.INI (missing, too large, without a
// four-digit year), as checkSuiteSettings() says it but without its command-line advice;
// empty when nothing is.
QString settingsProblem();

// Opens the installation in `folder` on this thread without changing the program's
// folder for the rest of the program, reads the year and the client, and closes it.
InstallationCheck checkInstallation(const QString& folder);

// A suite database: a file of this machine (server empty) or a path on a Firebird server.
struct SuiteDatabaseLocation {
    QString server;
    QString path;
};

// The ZEFRA.INI text (Windows-1252 is applied when written) that names `location`, for a
// program folder `programFolder` (in server mode the workstation's folder of the
// installation, where the module keeps its settings and the court's tables). Empty text
// and the reason when the path cannot be named: the suite names its year databases
// ZEFRA<ano>.FDB in a folder ARQ<ano>. Credentials are never part of it.
struct IniText {
    QString text;
    QString error;
};
IniText zefraIniFor(const SuiteDatabaseLocation& location, const QString& programFolder);

// Writes `text` as folder/ZEFRA.INI (Windows-1252, whole or not at all), creating the
// folder when needed.
Result writeZefraIni(const QString& folder, const QString& text);

}  // namespace kumba
