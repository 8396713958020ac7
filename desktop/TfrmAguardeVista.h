#pragma once

// The wait window: a borderless 400 x 100 box centred on the screen, shown around slow
// steps, with a bold caption, a second line and an optional progress bar. While it is
// shown the pointer is the hourglass.
//
// A caller that marks it for progress (tag 99) gets, when the window is shown, the
// caption "Aguarde..." (a caption set before showing is replaced, one set after stays)
// and the bar when it set a maximum above 1. Unmarked, it keeps its caption and never
// shows the bar.

#include <QWidget>

class QLabel;
class QProgressBar;

namespace kumba {

class TfrmAguardeVista : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kTagProgresso = 99;

    explicit TfrmAguardeVista(QWidget* parent = nullptr);
    ~TfrmAguardeVista() override;

    // The window in existence, if any (the program's global reference to it).
    static TfrmAguardeVista* atual();

    void setCaption(const QString& caption);
    QString caption() const;
    void setTexto(const QString& text);
    QString texto() const;
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    void setMaximo(int maximum);
    void setPosicao(int position);
    QProgressBar* barra() const { return bar_; }

    // Shows the window and paints it at once (the caller is about to keep the thread busy).
    void mostra();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* caption_;
    QLabel* text_;
    QProgressBar* bar_;
    int tag_ = 0;
    bool hourglass_ = false;
};

}  // namespace kumba
