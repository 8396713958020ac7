/*
 * Implements the wait box. The constructor registers itself in g_atual, which atual() returns. The
 * destructor clears g_atual only when it still points to this instance, so destroying an older box
 * does not unregister a newer one. showEvent sets up the caption and the bar from the tag, centres
 * the box and sets the wait cursor. hideEvent and the destructor restore the cursor, with
 * hourglass_ keeping each set matched by one restore. mostra forces a paint before the caller
 * keeps the thread busy.
 */
#include "desktop/TfrmAguardeVista.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "desktop/Caixas.h"

namespace kumba {

namespace {
// The most recently constructed box, or null once that box is destroyed.
TfrmAguardeVista* g_atual = nullptr;
}

TfrmAguardeVista::TfrmAguardeVista(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      caption_(new QLabel(QStringLiteral("Aguarde..."), this)),
      text_(new QLabel(this)),
      bar_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("frmAguardeVista"));
    setFixedSize(400, 100);
    setAttribute(Qt::WA_ShowWithoutActivating);

    caption_->setObjectName(QStringLiteral("lblCaption"));
    QFont bold = caption_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    caption_->setFont(bold);
    caption_->setAlignment(Qt::AlignCenter);
    text_->setObjectName(QStringLiteral("lblTexto"));
    text_->setAlignment(Qt::AlignCenter);
    text_->hide();
    bar_->setObjectName(QStringLiteral("pbAguarde"));
    bar_->setFixedHeight(14);
    bar_->setTextVisible(false);
    // A maximum of 0 makes the bar a busy indicator. It stays hidden until showEvent applies the
    // tag's rule.
    bar_->setMaximum(0);
    bar_->hide();

    auto* layout = new QVBoxLayout(this);
    // The hourglass of the background picture sits in the first 60 pixels.
    layout->setContentsMargins(64, 12, 16, 12);
    layout->addWidget(caption_);
    layout->addWidget(text_);
    layout->addWidget(bar_);

    g_atual = this;
}

TfrmAguardeVista::~TfrmAguardeVista() {
    if (hourglass_) QApplication::restoreOverrideCursor();
    if (g_atual == this) g_atual = nullptr;
}

TfrmAguardeVista* TfrmAguardeVista::atual() { return g_atual; }

// A carriage return in a caption starts a second line ("Aguarde" CR "Pode Demorar!").
void TfrmAguardeVista::setCaption(const QString& caption) {
    caption_->setText(textoDaCaixa(caption));
}
QString TfrmAguardeVista::caption() const {
    QString caption = caption_->text();
    // Line feeds in the label are turned back into carriage returns, so the caption reads back in
    // the form the program writes.
    caption.replace(u'\n', u'\r');
    return caption;
}
void TfrmAguardeVista::setTexto(const QString& text) {
    text_->setText(text);
    // Without a second line the caption sits in the middle of the box.
    text_->setVisible(!text.isEmpty());
}
QString TfrmAguardeVista::texto() const { return text_->text(); }

void TfrmAguardeVista::setMaximo(int maximum) {
    bar_->setMaximum(maximum);
    // The bar appears only through showing (tag 99); a maximum changed while shown
    // follows the same rule.
    if (isVisible() && tag_ == kTagProgresso) bar_->setVisible(maximum > 1);
}

void TfrmAguardeVista::setPosicao(int position) { bar_->setValue(position); }

void TfrmAguardeVista::mostra() {
    show();
    raise();
    // User input is excluded, so pending paints and layout run without clicks or keys reaching any
    // window. repaint then paints the box at once.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

void TfrmAguardeVista::showEvent(QShowEvent* event) {
    if (tag_ == kTagProgresso) {
        caption_->setText(QStringLiteral("Aguarde..."));
        bar_->setVisible(bar_->maximum() > 1);
    } else {
        bar_->hide();
    }
    // The box is centred on the screen its window is on, or on the primary screen when it has none
    // yet.
    if (const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // The cursor is set only once, even if the box is shown again while already marked, so a
    // single restore in hideEvent balances it.
    if (!hourglass_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        hourglass_ = true;
    }
    QWidget::showEvent(event);
}

void TfrmAguardeVista::hideEvent(QHideEvent* event) {
    if (hourglass_) {
        QApplication::restoreOverrideCursor();
        hourglass_ = false;
    }
    QWidget::hideEvent(event);
}

void TfrmAguardeVista::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(rect(), QPixmap(QStringLiteral(":/kumba/aguarde.png")));
}

}  // namespace kumba
