#pragma once

// The commands of the command-line program. Each takes its own arguments (after the
// command name) and returns an outcome; main() maps outcomes to exit statuses.

#include <QStringList>
#include <QTextStream>

namespace kumba::cli {

enum class Outcome {
    Success,                // done; nothing logged
    GeneratedWithWarnings,  // files written, only "Indicativo" entries logged
    GeneratedWithErrors,    // files written, at least one "Impeditivo" entry logged
    Refused,                // refused before doing anything: bad arguments, input checks, gates
    Failed,                 // stopped by an error
    Cancelled,              // stopped by SIGINT or SIGTERM
    Deviations,             // verificar: the folder differs from its manifest or its layouts;
                            // comparar: the two folders differ; empacotar: the folder
                            // differs, nothing was packaged
};

int exitStatus(Outcome outcome);

// Console streams (UTF-8) shared by the commands.
QTextStream& out();
QTextStream& err();

Outcome runBd(const QStringList& args);
Outcome runDemo(const QStringList& args);
Outcome runGerar(const QStringList& args);
Outcome runLog(const QStringList& args);
Outcome runVerificar(const QStringList& args);
Outcome runComparar(const QStringList& args);
Outcome runConferir(const QStringList& args);
Outcome runEmpacotar(const QStringList& args);
Outcome runRemessas(const QStringList& args);

}  // namespace kumba::cli
