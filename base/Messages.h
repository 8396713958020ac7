#pragma once

// A message the program shows the user and waits on: the run's gates and final words,
// the catalogue import, a change the database refused. Who shows it (a message box, the
// terminal, a JSON document) is the front end's business.

#include <QString>

namespace kumba {

enum class MessageIcon { None, Information, Warning, Error };

struct RunMessage {
    QString title;  // "Atenção", "Erro", "OK", "Geração Interrompida!!!", ...
    QString text;   // line breaks are single carriage returns ("\r")
    MessageIcon icon = MessageIcon::None;
    // The message that stops the run before any file is written (an input check or a
    // gate); the run ends right after it (or after its report).
    bool stopsRun = false;
};

}  // namespace kumba
