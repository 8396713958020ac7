#pragma once

// The revenue deductions (RECORC_DEDUCOES) and the court code each one is reported under
// (COD_TCE): the maintenance window (TFrmReceitaDed) and the court's deduction accounts
// to choose from (TFrmListaReceitaDeducao), both read from the court's revenue chart in the
// table-definition folder.

#include <QSet>
#include <QStandardItemModel>

#include "desktop/parameters/TFormBase.h"

class QLabel;

namespace kumba {

class DatabaseSession;
class TabelaEditavel;

// The court's revenue chart file (TCETO_RECEITAS_2013.XML of the table-definition folder).
QString arquivoReceitasTce();

// The court's deduction accounts (codes beginning with 917), synthetic and analytic; only
// an analytic one can be chosen.
class TFrmListaReceitaDeducao : public TJanelaLocaliza {
    Q_OBJECT

  public:
    explicit TFrmListaReceitaDeducao(QWidget* parent = nullptr);
    // The deduction being coded, in bold at the bottom.
    QLabel* lblDeducao = nullptr;
    QStandardItemModel* lista() const { return lista_; }
    // CODIGO of the current row (after the OK result).
    QString codigo() const;
    bool sintetica(int linha) const;

  public slots:
    // Every close, OK or cancel: refused while a synthetic account is current.
    void done(int resultado) override;

  protected:
    void abreLista() override;

  private:
    QStandardItemModel* lista_;
};

class TFrmReceitaDed : public TFormBase {
    Q_OBJECT

  public:
    TFrmReceitaDed(DatabaseSession& session, QWidget* parent = nullptr);
    ~TFrmReceitaDed() override;
    TabelaEditavel& tabela() const { return *tabela_; }
    GradeParametros* DBGrid1 = nullptr;

    void Alterar();
    void Confirmar();
    void Cancelar();
    // F2 in edit mode: the court's deduction accounts.
    void LocalizaDeducao();
    // The validity mark of a row's court code: empty, or (the court list being there) not
    // the code of one of its analytic deduction accounts.
    bool codigoInvalido(int linha) const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void carregaListaTce();
    void voltaAoModoConsulta();
    DatabaseSession& session_;
    TabelaEditavel* tabela_;
    bool listaCarregada_ = false;
    QSet<QByteArray> analiticas_;  // the court's analytic deduction codes (digits)
};

}  // namespace kumba
