#pragma once

// The lookups of the parameter windows: the court's fixed code lists
// (TFrmLocIdentificador), the entities with budget lines (TFrmPesquisaEmpresa) and the
// court's chart of accounts with balances (TFrmLocalizaPCASP).

#include <QHash>
#include <QStandardItemModel>
#include <memory>
#include <thread>
#include <vector>

#include "app/FieldValue.h"
#include "app/FiltroLike.h"
#include "desktop/parameters/TFormBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace kumba {

class DatabaseSession;
class TabelaEditavel;

// The court's fixed code lists; the caller chooses the list by the window's tag (0 to 3).
class TFrmLocIdentificador : public TJanelaLocaliza {
    Q_OBJECT

  public:
    explicit TFrmLocIdentificador(QWidget* parent = nullptr);
    // The bold line at the bottom the caller may fill.
    QLabel* lblRodape = nullptr;
    QStandardItemModel* lista() const { return lista_; }
    // Identificador of the current row (after the OK result).
    QString identificador() const;

  protected:
    void abreLista() override;

  private:
    QStandardItemModel* lista_;
};

// The entities that have budget lines (revenue or expense).
class TFrmPesquisaEmpresa : public TJanelaLocaliza {
    Q_OBJECT

  public:
    TFrmPesquisaEmpresa(DatabaseSession& session, QWidget* parent = nullptr);
    ~TFrmPesquisaEmpresa() override;
    TabelaEditavel& lista() const { return *lista_; }
    // EMPRESA of the current row (after the OK result); empty when none.
    QString empresa() const;
    // Orders the list by a column (EMPRESA or NOME) and goes to the first row.
    void ordena(const QString& campo);

  protected:
    void abreLista() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TabelaEditavel* lista_;
    QString ordem_ = QStringLiteral("NOME");
};

// The court's chart of accounts, searched by code, words, group, detail and origin, with
// each account's balance in the court-chart diary (optionally for one entity).
class TFrmLocalizaPCASP : public TJanelaLocaliza {
    Q_OBJECT

  public:
    TFrmLocalizaPCASP(DatabaseSession& session, QWidget* parent = nullptr);
    ~TFrmLocalizaPCASP() override;

    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtDescricao = nullptr;
    QComboBox* cbSistema = nullptr;
    QLineEdit* edtEntidade = nullptr;
    QToolButton* btnEntidade = nullptr;
    QComboBox* cbDetalhamento = nullptr;
    QCheckBox* chkUsuario = nullptr;
    QPushButton* BtnProcurar = nullptr;
    QPlainTextEdit* memFuncao = nullptr;

    TabelaEditavel& resultado() const { return *resultado_; }
    // A condition the caller keeps on every search (its values are bound parameters).
    void setFiltroGeral(const QString& condicao, std::vector<FieldValue> valores = {});
    // Runs the search with the inputs as they are.
    void procura();
    // Recomputes the balances (entity number as text; empty for all entities). The diary
    // is summed on a worker thread with its own connection, so the window stays
    // responsive on a large journal; the column follows when the sums arrive.
    void CALCULA_SALDOS(const QString& entidade);
    // Processes events until the balances asked for last have arrived.
    void esperaSaldos();
    bool saldosProntos() const { return saldosProntos_; }
    // BALCO of the current row (after the OK result).
    QString balco() const;
    // The balance shown for an account (0 when it has no diary rows).
    Decimal saldo(const QString& balco) const;

  protected:
    void abreLista() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void reabreResultado();
    void preencheSistemas();
    void carregaDetalhamentos();
    void saiDaEntidade();
    void escolheEntidade();
    void paraCalculo();
    void recebeSaldos(QHash<QByteArray, Decimal> saldos, const QString& erro);

    struct Calculo;
    DatabaseSession& session_;
    std::shared_ptr<Calculo> calculo_;
    std::thread trabalhador_;
    int geracao_ = 0;
    bool saldosProntos_ = false;
    TabelaEditavel* resultado_;
    QString filtroGeral_;
    std::vector<FieldValue> valoresDoFiltro_;
    QHash<QByteArray, Decimal> saldos_;
    bool ativada_ = false;
    bool detalhamentosCarregados_ = false;
};

}  // namespace kumba
