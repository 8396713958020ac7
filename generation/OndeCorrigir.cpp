#include "generation/OndeCorrigir.h"

namespace kumba {

namespace {

const QString kParametros = QStringLiteral("Parâmetros → ");

// The first rule whose words the correction holds. The button names the run's words use
// are older than the main window's: "Tipo Extra" is "Tipo Ficha Extra" there, and the
// links are kept in "Vinculo TCE/TO".
const struct {
    const char* palavras;
    const char* lugar;
} kRegras[] = {
    {"Tipo Unid.Orçam", "Parâmetros → Tipo Unid.Orçam."},
    {"Tipo Conta Banc", "Parâmetros → Tipo Conta Banc."},
    {"Tipo Extra", "Parâmetros → Tipo Ficha Extra"},
    {"Ficha Extra", "Parâmetros → Tipo Ficha Extra"},
    {"Classif.Vinculo", "Parâmetros → Vinculo TCE/TO"},
    {"Vinculo TCE", "Parâmetros → Vinculo TCE/TO"},
    {"Cadatro de Vinculos", "Parâmetros → Cad. Vinculo"},
    {"Cad. Vinculo", "Parâmetros → Cad. Vinculo"},
    {"Receitas Deduç", "Parâmetros → Receitas Deduç."},
    {"Código TCE da dedução", "Parâmetros → Receitas Deduç."},
    {"Receitas de Dedução", "Parâmetros → Receitas Deduç."},
    {"liquidação", "Módulo Contas (suíte)"},
    {"Org/Unid", "Parâmetros → Org/Unid. Receitas"},
    {"Publ. RGF", "Parâmetros → Publ. RGF/RREO"},
    {"Módulo Contas", "Módulo Contas (suíte)"},
    {"Módulo PPA/LDO", "Módulo PPA/LDO (suíte)"},
    {"Módulo Orçamento", "Módulo Orçamento (suíte)"},
    {"Diário", "Módulo Diário/Razão (suíte)"},
};

}  // namespace

QString ondeCorrigir(const QString& correcao) {
    for (const auto& regra : kRegras)
        if (correcao.contains(QString::fromUtf8(regra.palavras), Qt::CaseInsensitive))
            return QString::fromUtf8(regra.lugar);
    return QStringLiteral("Dados da suíte");
}

QStringList lugaresDosParametros() {
    QStringList lugares;
    for (const auto& regra : kRegras) {
        const QString lugar = QString::fromUtf8(regra.lugar);
        if (lugar.startsWith(kParametros) && !lugares.contains(lugar)) lugares << lugar;
    }
    return lugares;
}

QString botaoDoLugar(const QString& lugar) {
    return lugar.startsWith(kParametros) ? lugar.mid(kParametros.size()) : QString();
}

}  // namespace kumba
