#pragma once

// What the desktop program keeps from start to end: the database session DM (its
// connection is opened when the main window is first shown), the session's error log
// CdsLog, and the debug mode of the command line.

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "app/DatabaseSession.h"
#include "generation/ErrorLog.h"

class QTranslator;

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

// Loads Qt's own Portuguese (Brazil) translations from Qt's translations folder, so the
// file picker, the print preview and the standard buttons speak Portuguese, whatever the
// environment's locale; the few texts those translations lack (the file picker's "Folder")
// come from the program. Returns the installed translator of Qt's texts (owned by app), or
// null when the translations are not installed.
QTranslator* installQtTranslations(QCoreApplication& app);

// The program in Brazilian Portuguese whatever the environment's locale: the default
// locale (dates, numbers, the calendars' month names) and Qt's own texts.
void usaPortuguesDoBrasil(QCoreApplication& app);

}  // namespace kumba
