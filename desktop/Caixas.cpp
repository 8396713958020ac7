/*
 * Puts up the program's modal boxes with Qt: message and yes/no boxes with fixed button labels, a
 * read-only text window, the report preview, the conference window and a Qt-drawn folder picker.
 * Message and question boxes each get a CentradaNaJanela, owned by the box, that keeps them
 * centred on the parent's window. caixas() decides which set answers on each call: the mute set
 * once silenciaCaixas() ran, otherwise the set given to setCaixas(), otherwise the real one. That
 * choice is made per call, so a test can swap sets between calls.
 */
#include "desktop/Caixas.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <atomic>

#include "desktop/RelatorioPreview.h"
#include "desktop/TFrmConferencia.h"

namespace kumba {

namespace {

// A function-local static so setCaixas() can assign through the returned reference; null means the
// real boxes are in use.
Caixas*& emUso() {
    static Caixas* caixas = nullptr;
    return caixas;
}

// Error maps to Qt's Critical; None, and any value the switch does not name, falls through to
// NoIcon.
QMessageBox::Icon iconeDa(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// The file picker's dates in the program's form: Qt writes them in the environment's
// locale ("17 Dec 2026" under C), the rest of the program in Brazilian Portuguese.
class DatasDoPrograma : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    static constexpr int kColunaData = 3;  // the file system model's "Date Modified"

    // Only the displayed text of the date column is rewritten, in the default QLocale rather than
    // the environment's; every other role and column passes through unchanged.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.column() == kColunaData)
            if (const auto* arquivos = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return QLocale().toString(arquivos->lastModified(mapToSource(index)),
                                          QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

// Keeps a box centred on its parent's window while it is open: a window still being
// maximised (the main window at start, when the catalogue import speaks) moves and grows
// under the box.
class CentradaNaJanela : public QObject {
  public:
    // The filter is a QObject child of the box, so it is deleted with it; that is why the callers
    // create it with new and never free it. With no parent there is no window to follow, and
    // centra() does nothing.
    CentradaNaJanela(QWidget* caixa, QWidget* parent)
        : QObject(caixa), caixa_(caixa), janela_(parent ? parent->window() : nullptr) {
        caixa_->installEventFilter(this);
        if (janela_) janela_->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool janelaMudou = watched == janela_ &&
                                 (event->type() == QEvent::Resize || event->type() == QEvent::Move);
        // The box takes its size as it opens (after its Show).
        const bool caixaMudou =
            watched == caixa_ && (event->type() == QEvent::Show || event->type() == QEvent::Resize);
        if (janelaMudou || caixaMudou) centra();
        // Returns false so every event still reaches the box and the window as usual.
        return false;
    }

  private:
    void centra() {
        // janela_ turns null if the window is destroyed while the box is open; a hidden box or
        // window has no useful geometry yet.
        if (!janela_ || !janela_->isVisible() || !caixa_->isVisible()) return;
        // For a window centred at (960,540) and a 400x200 box, whose rect centre is (199,99), the
        // box moves to (761,441).
        caixa_->move(janela_->geometry().center() - caixa_->rect().center());
    }

    QWidget* caixa_;
    QPointer<QWidget> janela_;
};

}  // namespace

// The pair "\r\n" is replaced first so that it gives one line break, not two: "a\r\nb\rc" becomes
// "a\nb\nc".
QString textoDaCaixa(const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace('\r', '\n');
    return shown;
}

void Caixas::mensagem(QWidget* parent, const RunMessage& message) {
    QMessageBox box(iconeDa(message.icon), message.title, textoDaCaixa(message.text),
                    QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    new CentradaNaJanela(&box, parent);
    box.exec();
}

bool Caixas::pergunta(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, textoDaCaixa(text),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
    // With No as both the default and the escape button, Enter, Esc and closing the box all answer
    // No.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    new CentradaNaJanela(&box, parent);
    return box.exec() == QMessageBox::Yes;
}

void Caixas::visualiza(QWidget* parent, const ReportDocument& report) {
    RelatorioPreview preview(report, parent);
    preview.exec();
}

// Returned unshown, so the caller chooses exec() or show(); the layout, text area and button are
// children of the dialog and go with it.
std::unique_ptr<QDialog> janelaDeTexto(QWidget* parent, const QString& title, const QString& text) {
    auto janela = std::make_unique<QDialog>(parent);
    janela->setWindowTitle(title);
    auto* layout = new QVBoxLayout(janela.get());
    auto* area = new QPlainTextEdit(text, janela.get());
    area->setReadOnly(true);
    area->setLineWrapMode(QPlainTextEdit::NoWrap);
    area->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(area);
    auto* fechar = new QPushButton(QStringLiteral("&Fechar"), janela.get());
    QObject::connect(fechar, &QPushButton::clicked, janela.get(), &QDialog::accept);
    layout->addWidget(fechar, 0, Qt::AlignRight);
    janela->resize(900, 600);
    return janela;
}

void Caixas::texto(QWidget* parent, const QString& title, const QString& text) {
    // The temporary dialog lives until exec() returns and is then destroyed. This text is not
    // passed through textoDaCaixa, so callers break its lines with '\n'.
    janelaDeTexto(parent, title, text)->exec();
}

void Caixas::conferencia(QWidget* parent, const Conferencia& conferencia,
                         const std::function<bool(const QString& botao)>& abre) {
    TFrmConferencia janela(conferencia, abre, parent);
    janela.exec();
}

QString Caixas::escolhePasta(QWidget* parent, const QString& title, const QString& start) {
    QFileDialog dialog(parent, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // Qt's own dialog: it has the new-folder button, deletes a folder from its context
    // menu, and takes Portuguese labels.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Hidden folders are listed as well.
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Ok"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Pasta:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nome:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    // The proxy is a child of the dialog and is destroyed with it.
    dialog.setProxyModel(new DatasDoPrograma(&dialog));
    // The detail view's date whole.
    if (auto* detalhes = dialog.findChild<QTreeView*>())
        detalhes->header()->setSectionResizeMode(DatasDoPrograma::kColunaData,
                                                 QHeaderView::ResizeToContents);
    // An empty string means cancelled or nothing chosen; otherwise the first selected path is
    // returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

namespace {

// Set once by silenciaCaixas() and never cleared here; caixas() reads it before the replacement,
// so silencing wins over a test's boxes.
std::atomic_bool g_silenciadas{false};

// The boxes of a program that is ending.
class CaixasMudas : public Caixas {
  public:
    void mensagem(QWidget*, const RunMessage&) override {}
    // False is the No answer, and the empty folder means the user gave up, so callers take their
    // usual way out.
    bool pergunta(QWidget*, const QString&, const QString&) override { return false; }
    void visualiza(QWidget*, const ReportDocument&) override {}
    void texto(QWidget*, const QString&, const QString&) override {}
    QString escolhePasta(QWidget*, const QString&, const QString&) override { return {}; }
};

}  // namespace

// Both sets are built on the first call. The order of preference is mute, then the replacement,
// then the real boxes.
Caixas& caixas() {
    static Caixas reais;
    static CaixasMudas mudas;
    if (g_silenciadas) return mudas;
    return emUso() ? *emUso() : reais;
}

void silenciaCaixas() { g_silenciadas = true; }

// The caller keeps `replacement` alive while it is in use and passes nullptr before destroying it.
void setCaixas(Caixas* replacement) { emUso() = replacement; }

}  // namespace kumba
