#pragma once

// The court's classification codes of the suite's own records, each kept in a grid whose
// code columns are filled from the court's fixed lists (TFrmLocIdentificador) with a hot
// key in edit mode: the budget units' identifier (TFrmUnidOrc), the bank accounts' type
// and classification (TFrmContaBancaria) and the extra-budget kinds' type (TFrmExtra).
// Rows are only changed, never added or deleted.

#include <vector>

#include "desktop/parameters/TFormBase.h"

namespace kumba {

class DatabaseSession;
class TabelaEditavel;

// A maintenance window whose grid is edited in its cells: the code columns, each with
// its hot key and the list it is picked from, and the save and cancel steps.
class TJanelaCodigos : public TFormBase {
    Q_OBJECT

  public:
    TJanelaCodigos(DatabaseSession& session, QWidget* parent);
    ~TJanelaCodigos() override;
    TabelaEditavel& tabela() const { return *tabela_; }
    GradeParametros* DBGrid1 = nullptr;

    void Alterar();
    void Confirmar();
    void Cancelar();
    // The hot key of a code column (edit mode only): its list, and the chosen code
    // written into the current row.
    void localizaCodigo(int tecla);

  protected:
    struct ColunaDeCodigo {
        QString campo;
        QString tituloNaEdicao;  // "Tipo Sicap(F2)"
        QString tituloDepois;    // after a save or a cancel: "Tipo Sicap"
        int tecla;               // Qt::Key_F1 ...
        int lista;               // the tag of TFrmLocIdentificador
    };
    struct ColunaVisivel {
        const char* campo;
        const char* titulo;
        int largura;  // 0: the rest of the grid
    };
    void defineColunas(std::vector<ColunaVisivel> colunas, std::vector<ColunaDeCodigo> codigos);
    // The rule a row must pass before it is posted (on Confirmar and when the user leaves
    // it); false keeps the row in edit.
    virtual bool podeGravar(int /*linha*/) { return true; }
    // The bottom line of the list for the row.
    virtual QString rodape(int /*linha*/) const { return {}; }

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    DatabaseSession& session_;
    QString mensagemDeFalha_ = QStringLiteral("Erro ao Gravar");
    // Cancelar reopens the record set instead of discarding the pending changes.
    bool reabreAoCancelar_ = false;
    // Alterar gives the grid the window colour.
    bool gradeComCorDaJanela_ = true;

  private:
    void mostraColunas();
    void voltaAoModoConsulta();
    void reabre(int linha);
    void saiDaLinha(const QModelIndex& atual, const QModelIndex& anterior);

    TabelaEditavel* tabela_;
    std::vector<ColunaVisivel> visiveis_;
    std::vector<ColunaDeCodigo> codigos_;
};

// The budget units in use and their identifier for the court (1 to 12).
class TFrmUnidOrc : public TJanelaCodigos {
    Q_OBJECT

  public:
    TFrmUnidOrc(DatabaseSession& session, QWidget* parent = nullptr);

  protected:
    bool podeGravar(int linha) override;
    QString rodape(int linha) const override;
};

// The cash and bank accounts and their type and classification for the court.
class TFrmContaBancaria : public TJanelaCodigos {
    Q_OBJECT

  public:
    TFrmContaBancaria(DatabaseSession& session, QWidget* parent = nullptr);
};

// The extra-budget record kinds and their type for the court.
class TFrmExtra : public TJanelaCodigos {
    Q_OBJECT

  public:
    TFrmExtra(DatabaseSession& session, QWidget* parent = nullptr);
};

}  // namespace kumba
