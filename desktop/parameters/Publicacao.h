#pragma once

// The declarations of publication of the fiscal reports (RGF and RREO) that the
// municipality makes to the court: which report, bimester and year, when, where and with
// which text. Edited through the fields above the grid; the text in its own panel.

#include "desktop/parameters/Vinculos.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kumba {

class CampoData;

class TFrmPublicacao : public TJanelaCadastro {
    Q_OBJECT

  public:
    TFrmPublicacao(DatabaseSession& session, QWidget* parent = nullptr);

    QComboBox* cbTipo = nullptr;
    QLineEdit* edtBimestre = nullptr;
    QLineEdit* edtExercicio = nullptr;
    CampoData* dtData = nullptr;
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

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The text of the current record (the one input the shared frame does not fill).
    void mostraTexto();
    void botoesDeTexto(bool ligados);
    bool mostrandoTexto_ = false;
};

}  // namespace kumba
