#pragma once

// The default organ and budget unit of each entity (TABEMPRESA.CODLO_TCE), under which its
// revenue, its cash accounts and its trial balance are reported: the entity list
// (TFEntidadeCODLO) and the organ/unit pairs an entity's budget uses (TFrmLocOrgaoUnidade).

#include <QDialog>

#include "desktop/parameters/TFormBase.h"

class QLabel;
class QPushButton;

namespace kumba {

class DatabaseSession;
class TabelaEditavel;

// The organ/unit pairs of the budget's expense lines and of the year's budget lines, of
// one entity.
class TFrmLocOrgaoUnidade : public TJanelaLocaliza {
    Q_OBJECT

  public:
    TFrmLocOrgaoUnidade(DatabaseSession& session, QWidget* parent = nullptr);
    ~TFrmLocOrgaoUnidade() override;
    TabelaEditavel& lista() const { return *lista_; }
    // Only the pairs of this entity are listed.
    void filtraEmpresa(qint64 empresa);
    // CODORGAO, CODUNDORCAMENTARIA or NOME of the current row (after the OK result).
    QString escolhido(const QString& campo) const;

  protected:
    void abreLista() override;

  private:
    TabelaEditavel* lista_;
    qint64 empresa_ = -1;
};

// Every entity with its default organ/unit; F2 picks the pair, "&OK" saves.
class TFEntidadeCODLO : public QDialog {
    Q_OBJECT

  public:
    TFEntidadeCODLO(DatabaseSession& session, QWidget* parent = nullptr);
    ~TFEntidadeCODLO() override;
    TabelaEditavel& tabela() const { return *tabela_; }

    QLabel* PnTitulo = nullptr;
    QLabel* lblInstrucao = nullptr;
    GradeParametros* DBGrid1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btncancelar = nullptr;

    // F2: the pairs of the current entity's budget.
    void LocalizaUnidade();
    // "&OK": every change sent in one transaction.
    void Gravar();

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    DatabaseSession& session_;
    TabelaEditavel* tabela_;
};

}  // namespace kumba
