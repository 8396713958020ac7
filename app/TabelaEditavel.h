#pragma once

// A table of the database as a Qt item model: the rows of one statement, fetched in
// batches as a view asks for them, with changes kept pending until they are sent. Every
// pending change (edited, inserted or deleted row) is sent through one transaction the
// caller owns; when any fails, the caller rolls that transaction back and the changes stay
// pending, so the user can correct them and send them again. No widgets: the parameter
// windows put a view and their own rules on top.

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "app/FieldValue.h"

namespace kumba {

class DatabaseSession;
namespace fb {
class Statement;
class Transaction;
}  // namespace fb

class TabelaEditavel : public QAbstractTableModel {
    Q_OBJECT

  public:
    // The rows a batch fetches.
    static constexpr int kLote = 200;

    explicit TabelaEditavel(DatabaseSession& session, QObject* parent = nullptr);
    ~TabelaEditavel() override;

    // The statement whose rows the model shows and its parameters (values a user typed
    // are always parameters). Takes effect at the next abre().
    void defineConsulta(QByteArray sql, std::vector<FieldValue> parametros = {});
    const QByteArray& consulta() const { return sql_; }
    // Where changes are written: the table and its key fields (none: read-only model).
    void defineTabela(QString tabela, QStringList chave);
    // The fields the user may change in a cell when the model is editable (empty: all).
    void defineCamposEditaveis(QStringList campos) { editaveis_ = std::move(campos); }
    // The fields written back to the table (empty: every field the statement reads). A
    // field shown beside them (a name looked up by a join) may change in the model
    // without ever being written.
    void defineCamposGravados(QStringList campos) { gravados_ = std::move(campos); }
    // A row is changed only where the changed fields still hold what was read: a change
    // another user made meanwhile refuses this one instead of being overwritten.
    void setComparaAlterados(bool on) { comparaAlterados_ = on; }
    // Cells can be edited only while this is on (the windows' edit mode).
    void setEditavel(bool on);
    bool editavel() const { return editavel_; }
    // A table that may not gain rows refuses every insert, silently.
    void setPermiteInserir(bool on) { permiteInserir_ = on; }
    // A column computed from the row (after the statement's columns).
    void adicionaColunaCalculada(QString nome,
                                 std::function<QVariant(const TabelaEditavel&, int linha)> valor);

    // Closes and reopens over the statement: pending changes are dropped and the first
    // batch is read. Throws fb::Error when the statement fails.
    void abre();
    void fecha();
    bool aberta() const { return aberta_; }
    // The title a field's column shows (kept through every abre()).
    void defineTitulo(const QString& nome, const QString& titulo);
    // Reads every row still to be read.
    void buscaTudo();

    // Fields
    int campo(const QString& nome) const;  // -1 when absent; case-insensitive
    QString nomeDoCampo(int coluna) const;
    int tamanhoDoCampo(int coluna) const;  // maximum length of a text field, else 0

    // Values
    FieldValue valor(int linha, int coluna) const;
    FieldValue valor(int linha, const QString& nome) const;
    QString texto(int linha, const QString& nome) const;  // trimmed, for display and rules
    // Changes a value: the row becomes a pending change (false when out of range).
    bool defineValor(int linha, const QString& nome, const FieldValue& valor);
    bool defineTexto(int linha, const QString& nome, const QString& texto);

    // Appends a pending new row with these values; its index, or -1 when inserts are refused.
    int insereLinha(const std::vector<std::pair<QString, FieldValue>>& iniciais = {});
    // Removes a row: a pending delete (a pending insert is simply dropped).
    void excluiLinha(int linha);
    bool linhaInserida(int linha) const;

    bool temPendencias() const;
    // Drops every pending change: edited rows get their values back, new rows go,
    // deleted rows return.
    void descarta();
    // Sends the pending changes through `transacao`, all of them even after a failure;
    // gives the database's error texts (empty when everything went). The changes stay
    // pending until confirmaEnviadas().
    QStringList envia(fb::Transaction& transacao);
    // After the commit: what was sent is now the database's.
    void confirmaEnviadas();
    DatabaseSession& sessao() const { return session_; }

    // The first row (fetching as needed) whose fields equal the values; -1 when none.
    int localiza(const std::vector<std::pair<QString, FieldValue>>& chave);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

  private:
    struct Linha {
        std::vector<FieldValue> original;
        std::vector<FieldValue> atual;
        bool inserida = false;
        bool alterada() const { return inserida || original != atual; }
    };
    struct Coluna {
        QString nome;
        FieldValue::Kind tipo = FieldValue::Kind::Text;
        int tamanho = 0;
        QString titulo;
        std::function<QVariant(const TabelaEditavel&, int)> calculada;
    };
    void leLote(int quantas);
    bool campoEditavel(int coluna) const;
    QByteArray condicaoDaChave(std::vector<FieldValue>& parametros,
                               const std::vector<FieldValue>& valores) const;

    DatabaseSession& session_;
    QByteArray sql_;
    std::vector<FieldValue> parametros_;
    QString tabela_;
    QStringList chave_;
    QStringList editaveis_;
    QStringList gravados_;
    bool editavel_ = false;
    bool permiteInserir_ = true;
    bool comparaAlterados_ = false;
    bool aberta_ = false;
    std::vector<Coluna> colunas_;
    std::vector<Coluna> calculadas_;
    std::vector<Linha> linhas_;
    std::vector<Linha> excluidas_;
    QHash<QString, QString> titulos_;  // by upper-case field name
    std::unique_ptr<fb::Transaction> leitura_;
    std::unique_ptr<fb::Statement> cursor_;
};

}  // namespace kumba
