#pragma once

// The declarations of publication of the fiscal reports (RGF and RREO) that the
// municipality makes to the court: which report, bimester and year, when, where and with
// which text. Edited through the fields above the grid; the text in its own panel.

#include "desktop/parameters/Vinculos.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kumba {

class TFrmPublicacao : public TJanelaCadastro {
    Q_OBJECT

  public:
    TFrmPublicacao(DatabaseSession& session, QWidget* parent = nullptr);

    QComboBox* cbTipo = nullptr;
    QLineEdit* edtBimestre = nullptr;
    QLineEdit* edtExercicio = nullptr;
    QDateEdit* dtData = nullptr;
    QLineEdit* edtLocal = nullptr;
    QPushButton* BtnTexto = nullptr;
    QFrame* pnlTexto = nullptr;
    QPlainTextEdit* memTexto = nullptr;
    QPushButton* BtnFechar = nullptr;

    void Inserir();
    void Alterar();
    void Excluir();
    void Confirmar();
    void Cancelar();
    void Texto();
    void Fechar();
    // The date shown when the declaration has none.
    static QDate semData();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The date and the text of the current record (the inputs the shared frame does not
    // fill).
    void mostraDataETexto();
    void botoesDeTexto(bool ligados);
    bool mostrandoDataETexto_ = false;
};

}  // namespace kumba
