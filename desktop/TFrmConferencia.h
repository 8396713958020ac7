#pragma once

// The check before sending, shown: the verdict ("Pronto para envio" or not), the counts and
// every problem grouped by where it is fixed. A double-click on a problem opens the main
// window's parameter window that fixes it; for data of the suite it says which module and
// menu.

#include <QDialog>
#include <functional>

#include "generation/Conferencia.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace kumba {

class TFrmConferencia : public QDialog {
    Q_OBJECT
  public:
    // Opens the main window's window of the button with that caption ("Tipo Conta Banc.");
    // false when there is none.
    using AbreJanela = std::function<bool(const QString& botao)>;

    TFrmConferencia(const Conferencia& conferencia, AbreJanela abre, QWidget* parent = nullptr);

    // What a double-click on the problem `i` (in the check's order) does.
    void corrige(std::size_t i);

  private:
    void duploClique(QTreeWidgetItem* item);

    const Conferencia conferencia_;
    AbreJanela abre_;
    QTreeWidget* lista_;
};

}  // namespace kumba
