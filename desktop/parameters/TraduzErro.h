#pragma once

// The database error translator as the windows use it: the messages of the rules that
// match, shown in boxes after pending events are processed; a deadlock ends the program
// after its message.

#include <QString>
#include <functional>

class QWidget;

namespace kumba {

// Shows the messages for a refused change and returns true.
bool TRADUZ_ERRO_BD(QWidget* parent, const QString& erro);

// What ends the program after a deadlock's message (by default: every event loop is
// left with status 1, so open transactions unwind and roll back). A test puts its own.
void setFimDoPrograma(std::function<void()> fim);

}  // namespace kumba
