#pragma once

// What the parameter windows share: the maintenance frame TFormBase (title bar, action
// bar, confirm bar), the locking of a window's inputs in browse mode and their release in
// edit mode (BLOQUEIA_EDICAO, LIBERA_EDICAO, by control kind and tag), the grid with its
// row painting and hot key, and the lookup window pattern (modal, double-click confirms,
// Esc cancels).

#include <QDialog>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <map>

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kumba {

class TabelaEditavel;

// The integer tag every control carries (a dynamic property; 0 when unset).
int tag(const QObject* control);
void setTag(QObject* control, int value);
// A control bound to a field of the window's record set carries the field's name.
void setCampo(QObject* control, const QString& field);
QString campoDe(const QObject* control);

// Tags the styling routines read.
constexpr int kTagInvertido = 2;       // a grid or button that works the other way round
constexpr int kTagCoresTrocadas = 55;  // a grid whose two mode colours are swapped
constexpr int kTagGrade = 66;          // every grid of these windows
constexpr int kTagIntocado = 99;       // a plain multi-line text left alone

// Browse mode and edit mode: every input of the window locked or released by its kind.
void BLOQUEIA_EDICAO(QWidget* janela);
void LIBERA_EDICAO(QWidget* janela);

// The caption of the parameter windows: "TCE-TO (Vrs. " + VERSAO_EXE + ")".
QString legendaComVersao();

// Colours of the frame and the grids.
namespace cores {
inline const QColor kFundo(236, 233, 216);
inline const QColor kBloqueado(232, 232, 232);
inline const QColor kGrade(239, 239, 230);
inline const QColor kLinhaImpar(239, 239, 230);
inline const QColor kLinhaPar(247, 247, 239);
inline const QColor kSelecionada(247, 222, 156);
}  // namespace cores

// Paints every cell: black text, odd and even records in their colours (the record
// number, not the screen row), the selected or focused cell in its own. A window may give
// other colours per row. Edits text within the field's size, or from a fixed list.
class DelegadoGrade : public QStyledItemDelegate {
    Q_OBJECT

  public:
    using Cores =
        std::function<bool(const QModelIndex&, bool destacada, QColor& fundo, QColor& texto)>;
    explicit DelegadoGrade(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
    void setCores(Cores cores) { cores_ = std::move(cores); }
    // A column edited by choosing one of `itens`.
    void setLista(int coluna, QStringList itens) { listas_[coluna] = std::move(itens); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

  private:
    Cores cores_;
    std::map<int, QStringList> listas_;
};

// The grid of the parameter windows: whole rows selected, no editing, until the window
// switches it to cell editing; the hot key (F2) reported to the window.
class GradeParametros : public QTableView {
    Q_OBJECT

  public:
    explicit GradeParametros(QWidget* parent = nullptr);
    DelegadoGrade* delegado() const { return delegado_; }
    // Cell editing (edit mode) or whole-row selection without editing (browse mode).
    void setEdicaoNaCelula(bool on);
    int linhaAtual() const;
    // A cell being typed into gives its text to the record and closes.
    void fechaEditor();

  signals:
    void teclaDeAtalho(int coluna);
    void enter();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    DelegadoGrade* delegado_;
};

// The maintenance window frame.
class TFormBase : public QDialog {
    Q_OBJECT

  public:
    explicit TFormBase(QWidget* parent = nullptr);

    QLabel* PnTitulo = nullptr;
    QFrame* PnInc = nullptr;
    QPushButton* BtnIncluir = nullptr;
    QPushButton* BtnAlterar = nullptr;
    QPushButton* BtnExcluir = nullptr;
    QPushButton* BtnLocalizar = nullptr;
    QPushButton* BtnImprimir = nullptr;
    QFrame* PnConf = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnSair = nullptr;

    // The panel of a button (hidden when the window does not offer its action).
    QWidget* painel(QPushButton* botao) const;
    // The client area between the two bars.
    QVBoxLayout* areaCliente() const { return cliente_; }
    void setTitulo(const QString& titulo);
    // Edit mode: BtnAlterar is disabled.
    bool emEdicao() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QVBoxLayout* cliente_ = nullptr;
};

// The lookup window: a title bar, a grid over the lookup's rows, "&Confirmar" (OK) and
// "Cancela&r" (cancel, also Esc); a double-click on the grid confirms.
class TJanelaLocaliza : public QDialog {
    Q_OBJECT

  public:
    explicit TJanelaLocaliza(QWidget* parent = nullptr);

    QLabel* PnTitulo = nullptr;
    GradeParametros* DBGrid1 = nullptr;
    QFrame* PnConf = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;
    void setTitulo(const QString& titulo);
    QVBoxLayout* areaCliente() const { return cliente_; }
    // The row the caller reads after the OK result (-1: none).
    int linhaEscolhida() const;

  protected:
    void showEvent(QShowEvent* event) override;
    // Called on every showing: (re)open the list.
    virtual void abreLista() {}

  private:
    QVBoxLayout* cliente_ = nullptr;
};

// Applies the model's pending changes in one transaction on the session's connection:
// when any change fails, every one is rolled back, each failure is translated
// (TRADUZ_ERRO_BD) and `mensagemDeFalha` shown (caption "Erro", error icon); the changes
// stay pending. True when committed.
bool gravaPendencias(QWidget* janela, TabelaEditavel& tabela, const QString& mensagemDeFalha);

// Confirmar and Cancelar of a window edited in its grid. Confirmar: the cell being typed
// into is part of what is saved (gravaPendencias); once saved, `voltaAoModoConsulta` and the
// rows as the database keeps them, on the same row. Cancelar: `voltaAoModoConsulta` and the
// pending changes dropped, on the same row.
// Alterar of a window edited in its grid: the column `campo` captioned `tituloEmEdicao`, the
// grid editable and in the window's colour, the current row's cell of `campo` focused.
// `saiDaEdicaoDaGrade` takes it back to browse mode with the caption `titulo`.
void entraNaEdicaoDaGrade(QWidget* janela, GradeParametros* grade, TabelaEditavel& tabela,
                          const QString& campo, const QString& tituloEmEdicao);
void saiDaEdicaoDaGrade(QWidget* janela, GradeParametros* grade, TabelaEditavel& tabela,
                        const QString& campo, const QString& titulo);
bool confirmaNaGrade(QWidget* janela, GradeParametros* grade, TabelaEditavel& tabela,
                     const QString& mensagemDeFalha,
                     const std::function<void()>& voltaAoModoConsulta);
void cancelaNaGrade(GradeParametros* grade, TabelaEditavel& tabela,
                    const std::function<void()>& voltaAoModoConsulta);

}  // namespace kumba
