#pragma once

// The database error translator as the windows use it: the messages of the rules that
// match, shown in boxes after pending events are processed; a deadlock ends the program
// after its message.
//
// A row another user or program is changing is no deadlock of this program: the engine's
// text for it says "deadlock" too, but ending the program would throw away the user's other
// open work for someone else's lock. Such a refusal gets its own message (the row is busy,
// nothing was saved, try again) and the program goes on.

#include <QString>
#include <functional>

class QWidget;

namespace kumba {

// Shows the messages for a refused change and returns true.
bool TRADUZ_ERRO_BD(QWidget* parent, const QString& erro);

// How long a change of a parameter window waits, in seconds, for a row another transaction
// holds, before it is refused as a conflict.
constexpr int kEsperaPorTrava = 3;

// The engine refused a change because another transaction holds the row (a wait that timed
// out, a transaction that does not wait, or a change committed meanwhile).
bool conflitoDeTrava(const QString& erro);

// What ends the program after a deadlock's message (by default: every event loop is
// left with status 1, so open transactions unwind and roll back). A test puts its own.
void setFimDoPrograma(std::function<void()> fim);

}  // namespace kumba
