#pragma once

// The program's modal boxes: messages, the yes/no question, the report preview and the
// folder picker. The windows ask for them here and never create a box themselves, so
// the tests answer them instead of a person.

#include <QString>
#include <functional>
#include <memory>

#include "generation/RunFrontEnd.h"

class QDialog;
class QWidget;

namespace kumba {

class ReportDocument;
struct Conferencia;

class Caixas {
  public:
    virtual ~Caixas() = default;

    // A message with its title and icon; line breaks are single carriage returns.
    virtual void mensagem(QWidget* parent, const RunMessage& message);
    // A question with the buttons Yes and No, No preselected; true for Yes.
    virtual bool pergunta(QWidget* parent, const QString& title, const QString& text);
    // The report in a maximised print preview at 100 %; returns when it is closed.
    virtual void visualiza(QWidget* parent, const ReportDocument& report);
    // A long text to read (a comparison of two runs), in a fixed-width font; returns when
    // closed.
    virtual void texto(QWidget* parent, const QString& title, const QString& text);
    // The check before sending (TFrmConferencia); `abre` opens the main window's window
    // of a button. Returns when closed.
    virtual void conferencia(QWidget* parent, const Conferencia& conferencia,
                             const std::function<bool(const QString& botao)>& abre);
    // The folder picker; the chosen folder, or empty when the user gave up.
    virtual QString escolhePasta(QWidget* parent, const QString& title, const QString& start);
};

// The boxes in use: the real ones unless a test put others in their place.
Caixas& caixas();
// Puts `replacement` in use (nullptr: back to the real ones). Not owned.
void setCaixas(Caixas* replacement);
// From now on (the program is ending) no box opens: messages go unseen, questions are
// answered No, reports and pickers close at once.
void silenciaCaixas();

// The window in which texto() shows a long text (not yet shown).
std::unique_ptr<QDialog> janelaDeTexto(QWidget* parent, const QString& title, const QString& text);

// The text of a message as a box shows it: carriage returns become line breaks.
QString textoDaCaixa(const QString& text);

}  // namespace kumba
