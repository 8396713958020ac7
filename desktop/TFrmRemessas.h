#pragma once

// "Remessas": the year of remittances of one entity. Each reference with its months, its
// state (não gerada, gerada com problemas, pronta, empacotada, enviada), its due date from
// the office's table of deadlines, its package and the court's protocol once sent. A
// reference past its due date and not sent shows its date in red. "Marcar como enviada"
// records the court's protocol number and the day of sending for the selected reference's
// latest package. The window reads the ledger of remittances, the deadline table and the
// manifests of the runs in the generator window's folder; a ledger or table that cannot be
// read is said so in the window, which still shows what it can.

#include <QDate>
#include <QDialog>
#include <functional>
#include <vector>

#include "base/Result.h"
#include "generation/RemittanceYear.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace kumba {

class DatabaseSession;

class TFrmRemessas : public QDialog {
    Q_OBJECT

  public:
    enum Coluna { kReferencia, kMeses, kSituacao, kPrazo, kPacote, kProtocolo, kObservacao };

    explicit TFrmRemessas(DatabaseSession& DM, QWidget* parent = nullptr);

    // Reads the ledger, the deadline table and the runs again and fills the grid.
    void atualiza();
    // "Marcar como enviada": the protocol of the selected reference's package.
    void marcaEnviada();
    const std::vector<RemittanceRow>& linhas() const { return linhas_; }
    // The day the window takes as today (the tests fix it); the grid is filled again.
    void setHoje(const QDate& hoje);

    QComboBox* CbEnt = nullptr;
    QSpinBox* EdtAno = nullptr;
    QTableWidget* grdRemessas = nullptr;
    QLabel* lblPasta = nullptr;
    QLabel* lblPrazos = nullptr;
    QLabel* lblRegistro = nullptr;
    QPushButton* btnEnviada = nullptr;
    QPushButton* btnFechar = nullptr;

  private:
    QString entidade() const;
    void preenche();

    DatabaseSession& DM_;
    std::vector<RemittanceRow> linhas_;
    QDate hoje_ = QDate::currentDate();
    bool avisouRegistro_ = false;
};

// The protocol number and the day a remittance was sent. `confirma` records them; a
// failure is shown and the window stays open.
class TFrmMarcaEnviada : public QDialog {
    Q_OBJECT

  public:
    using Confirma = std::function<Result(const QString& protocolo, const QDate& data)>;
    TFrmMarcaEnviada(const QString& titulo, const QString& protocolo, const QDate& data,
                     Confirma confirma, QWidget* parent = nullptr);

    QLineEdit* edtProtocolo = nullptr;
    QDateEdit* edtData = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;

  private:
    void confirmar();
    Confirma confirma_;
};

}  // namespace kumba
