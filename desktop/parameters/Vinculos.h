#pragma once

// The court's resource-link catalogue and the suite's links: subgroup registration
// (TFrmCadSubGrupo) with the group and subgroup lists (TFrmLocGrupo, TFrmLocSubGrupo),
// link registration (TFrmCadVinculo), and the classification of the suite's links in use
// by their court code (TFrmVinculo) with its picker (TFrmListaVinculo).

#include <vector>

#include "app/FieldValue.h"
#include "desktop/parameters/TFormBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace kumba {

class DatabaseSession;
class TabelaEditavel;

// A maintenance window whose inputs edit the grid's current record: the record set,
// the grid, the bound inputs, Enter/Down and Up between them.
class TJanelaCadastro : public TFormBase {
    Q_OBJECT

  public:
    TJanelaCadastro(DatabaseSession& session, QWidget* parent);
    ~TJanelaCadastro() override;
    TabelaEditavel& tabela() const { return *tabela_; }
    GradeParametros* DBGrid1 = nullptr;
    // The record the inputs show (-1: none).
    int registro() const;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // An input bound to a field, in the order Enter moves through them.
    void liga(QWidget* entrada, const QString& campo);
    // Shows the current record in the inputs.
    void mostraRegistro();
    // Reopens the record set and goes back to the record with these key values.
    void reabre(const std::vector<std::pair<QString, FieldValue>>& chave = {});
    void modoConsulta();
    // The shared steps; the windows add their rules.
    bool validaPreenchido(QWidget* entrada, const QString& rotulo);
    void excluiRegistro();
    bool gravaRegistro();
    void cancela();
    std::vector<std::pair<QString, FieldValue>> chaveDoRegistro() const;

    DatabaseSession& session_;
    QStringList chave_;

  private:
    TabelaEditavel* tabela_;
    std::vector<QWidget*> entradas_;
    bool mostrando_ = false;
};

class TFrmCadSubGrupo : public TJanelaCadastro {
    Q_OBJECT

  public:
    TFrmCadSubGrupo(DatabaseSession& session, QWidget* parent = nullptr);
    QLineEdit* edtGrupo = nullptr;
    QToolButton* btnGrupo = nullptr;
    QLineEdit* edtSubGrupo = nullptr;
    QLineEdit* edtDescricao = nullptr;

    void Inserir();
    void Alterar();
    void Excluir();
    void Confirmar();
    void Cancelar();
    void LocalizaGrupo();
};

class TFrmLocGrupo : public TJanelaLocaliza {
    Q_OBJECT

  public:
    TFrmLocGrupo(DatabaseSession& session, QWidget* parent = nullptr);
    TabelaEditavel& lista() const { return *lista_; }

  protected:
    void abreLista() override;

  private:
    TabelaEditavel* lista_;
};

class TFrmLocSubGrupo : public TJanelaLocaliza {
    Q_OBJECT

  public:
    TFrmLocSubGrupo(DatabaseSession& session, QWidget* parent = nullptr);
    TabelaEditavel& lista() const { return *lista_; }
    QPushButton* BtnNovo = nullptr;
    void Novo();

  protected:
    void abreLista() override;

  private:
    DatabaseSession& session_;
    TabelaEditavel* lista_;
};

class TFrmCadVinculo : public TJanelaCadastro {
    Q_OBJECT

  public:
    TFrmCadVinculo(DatabaseSession& session, QWidget* parent = nullptr);
    QLineEdit* edtGrupo = nullptr;
    QLineEdit* edtSubGrupo = nullptr;
    QToolButton* btnSubGrupo = nullptr;
    QLineEdit* edtDesdobro = nullptr;
    QLineEdit* edtDescricao = nullptr;
    QComboBox* cbTipo = nullptr;
    QLineEdit* edtFinalidade = nullptr;
    QLineEdit* edtBalco = nullptr;
    QToolButton* btnBalco = nullptr;

    void Inserir();
    void Alterar();
    void Excluir();
    void Confirmar();
    void Cancelar();
    void LocalizaSubGrupo();
    void LocalizaConta();
};

class TFrmListaVinculo : public TJanelaLocaliza {
    Q_OBJECT

  public:
    TFrmListaVinculo(DatabaseSession& session, QWidget* parent = nullptr);
    TabelaEditavel& lista() const { return *lista_; }
    // The suite link being classified.
    QLabel* lblVinculo = nullptr;

  protected:
    void abreLista() override;

  private:
    DatabaseSession& session_;
    TabelaEditavel* lista_;
};

class TFrmVinculo : public TFormBase {
    Q_OBJECT

  public:
    TFrmVinculo(DatabaseSession& session, QWidget* parent = nullptr);
    ~TFrmVinculo() override;
    TabelaEditavel& tabela() const { return *tabela_; }
    GradeParametros* DBGrid1 = nullptr;

    void Alterar();
    void Confirmar();
    void Cancelar();
    // F2 in edit mode: the picker.
    void LocalizaVinculo();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void voltaAoModoConsulta();
    DatabaseSession& session_;
    TabelaEditavel* tabela_;
};

}  // namespace kumba
