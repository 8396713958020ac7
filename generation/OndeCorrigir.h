#pragma once

// Where the user fixes a problem the run logs, from its correction text: a button of the
// main window ("Parâmetros → Tipo Conta Banc.") or a module of the suite ("Módulo Contas").
// The corrections are the run's own words; this table gives each the place the check
// before sending groups it under, and the window the desktop opens for it.

#include <QString>
#include <QStringList>

namespace kumba {

// "Parâmetros → <the main window's button>", "Módulo <name> (suíte)" or, when the text names
// no place, "Dados da suíte".
QString ondeCorrigir(const QString& correcao);

// Every place of the main window the table and the gates name ("Parâmetros → ..."), for
// checking that each is a button there.
QStringList lugaresDosParametros();

// The caption of the main window's button a place names ("Tipo Conta Banc." for
// "Parâmetros → Tipo Conta Banc."); empty for a place in the suite.
QString botaoDoLugar(const QString& lugar);

}  // namespace kumba
