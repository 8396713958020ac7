#pragma once

// What the window tests share: boxes that answer for the user and remember what they
// were asked, a demo installation made once per test program, and waiting on the event
// loop for something to happen.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "desktop/Caixas.h"

namespace kumba::test {

class CaixasDeTeste : public Caixas {
  public:
    CaixasDeTeste() { setCaixas(this); }
    ~CaixasDeTeste() override { setCaixas(nullptr); }

    void mensagem(QWidget* parent, const RunMessage& message) override;
    bool pergunta(QWidget* parent, const QString& title, const QString& text) override;
    void visualiza(QWidget* parent, const ReportDocument& report) override;
    QString escolhePasta(QWidget* parent, const QString& title, const QString& start) override;
    void texto(QWidget* parent, const QString& title, const QString& text) override;
    // Keeps the check's text among the long texts (it is what the window shows).
    void conferencia(QWidget* parent, const Conferencia& conferencia,
                     const std::function<bool(const QString& botao)>& abre) override;

    std::vector<RunMessage> mensagens;
    struct Pergunta {
        QString title;
        QString text;
    };
    std::vector<Pergunta> perguntas;
    std::deque<bool> respostas;  // the answers to the next questions (No when none left)
    QStringList relatorios;      // the plain text of each report shown
    QStringList textos;          // each long text shown (a comparison of two runs)
    int pastasPedidas = 0;
    QString pastaEscolhida;  // what the folder picker answers
};

// A demo installation (year 2017, scale 1) made on first use and kept for the test
// program; the program folder points at it.
QString instalacaoDemo();

// Runs `acao` on the next modal window of class `classe` once it is shown (from a timer,
// while the code under test waits in exec()), so a test answers a window as a user would.
void quandoModal(const char* classe, std::function<void(QWidget*)> acao);

// Processes events until `condition` holds or `ms` milliseconds pass; gives the condition.
bool espera(const std::function<bool()>& condition, int ms = 30000);

}  // namespace kumba::test
