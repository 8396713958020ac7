#pragma once

// What the desktop program keeps from start to end: the database session DM (its
// connection is opened when the main window is first shown), the session's error log
// CdsLog, and the debug mode of the command line.

#include <QString>
#include <QStringList>

#include "app/DatabaseSession.h"
#include "generation/ErrorLog.h"

namespace kumba {

struct Programa {
    DatabaseSession DM;
    ErrorLog CdsLog;
    // The second command-line argument is exactly "design".
    bool debug = false;
    // The program file whose date the main window's caption shows.
    QString arquivoDoPrograma;

    // Debug mode from the command line (the first argument is the program itself).
    static bool modoDebug(const QStringList& arguments);
    // Where debug mode keeps a copy of every written SICAP record set: the folder "TO" of
    // the platform's temporary directory.
    static QString pastaDebug();
};

}  // namespace kumba
