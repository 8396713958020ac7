#include "cli/TerminalFrontEnd.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

#include "app/DatabaseSession.h"
#include "app/Firebird.h"
#include "app/Settings.h"
#include "cli/Commands.h"
#include "generation/ReportDocument.h"
#include "sicap/FieldFormatter.h"

namespace kumba::cli {

namespace {

const QString CR = QStringLiteral("\r");
const QString Q = QStringLiteral("\"");

QString forTerminal(const QString& text) { return QString(text).replace(CR, "\n"); }

// The pieces of the structure-error messages.
QString menuHint() {
    return "Como: " + Q + "Módulo Principal" + Q + "- Menu " + Q + "Utilitarios" + Q + "-" + Q +
           "Atualização da Base de Dados" + Q + " !!!";
}
QString closingLine() {
    return QStringLiteral(
        "Atualize também a Definição das tabelas (TABDEF) com o atualizador automático da suíte ou "
        "pela página de "
        "downloads da suíte.");
}

// The line after the one that says what is unknown ("Table unknown" / "Column unknown"),
// where the database names it.
QString nameAfter(const QString& message, const QString& marker) {
    const QStringList lines = message.split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype at = lines[i].indexOf(marker, 0, Qt::CaseInsensitive);
        if (at < 0) continue;
        const QString rest = lines[i].mid(at + marker.size()).trimmed();
        if (!rest.isEmpty()) return rest;
        if (i + 1 < lines.size()) return lines[i + 1].trimmed();
    }
    return {};
}

}  // namespace

TerminalFrontEnd::TerminalFrontEnd() : progressLine_(isatty(STDERR_FILENO) != 0) {
    lastDraw_.start();
}

TerminalFrontEnd::~TerminalFrontEnd() { clearProgress(); }

void TerminalFrontEnd::clearProgress() {
    if (!drawn_) return;
    err() << "\r\033[K" << Qt::flush;
    drawn_ = false;
}

void TerminalFrontEnd::drawProgress(bool force) {
    if (!progressLine_ || !running_) return;
    if (!force && lastDraw_.elapsed() < 100) return;
    lastDraw_.restart();
    QString line = QString("[%1/%2]").arg(overall_).arg(overallTotal_);
    if (!rows_.empty())
        line += " " + rows_.back().arquivo + ": " + QString::number(filePosition_) + " linhas";
    err() << "\r\033[K" << line << Qt::flush;
    drawn_ = true;
}

void TerminalFrontEnd::showMessage(const RunMessage& message) {
    clearProgress();
    QTextStream& stream = message.stopsRun ? err() : out();
    stream << "[" << message.title << "] " << forTerminal(message.text) << "\n" << Qt::flush;
}

void TerminalFrontEnd::previewReport(const ReportDocument& report) {
    clearProgress();
    out() << "\n" << report.toPlainText() << "\n" << Qt::flush;
}

void TerminalFrontEnd::setInputsEnabled(bool enabled) {
    running_ = !enabled;
    if (!enabled || rows_.empty()) return;
    // The end of the run: the status list as it stands.
    clearProgress();
    std::vector<QStringList> rows;
    for (const StatusRow& r : rows_)
        rows.push_back({r.arquivo, r.status, r.tipo, r.registros, r.data, r.tamanho});
    printTable({"Arquivo", "Status", "Tipo de Arquivo", "Registros", "Data", "Tamanho"}, rows);
}

void TerminalFrontEnd::statusCleared() { rows_.clear(); }

void TerminalFrontEnd::statusRowAdded(int row, const StatusRow& status) {
    if (row >= static_cast<int>(rows_.size())) rows_.resize(static_cast<std::size_t>(row) + 1);
    rows_[static_cast<std::size_t>(row)] = status;
    filePosition_ = 0;
    drawProgress(true);
}

void TerminalFrontEnd::statusRowChanged(int row, const StatusRow& status) {
    if (row >= 0 && row < static_cast<int>(rows_.size()))
        rows_[static_cast<std::size_t>(row)] = status;
}

void TerminalFrontEnd::overallProgress(int position, int total) {
    overall_ = position;
    overallTotal_ = total;
    drawProgress(false);
}

void TerminalFrontEnd::fileProgress(int row, qint64 position, qint64 total, bool visible) {
    Q_UNUSED(row)
    Q_UNUSED(total)
    Q_UNUSED(visible)
    filePosition_ = position;
    drawProgress(false);
}

void printTable(const QStringList& heads, const std::vector<QStringList>& rows) {
    std::vector<qsizetype> widths;
    for (const QString& head : heads) widths.push_back(head.size());
    for (const QStringList& row : rows)
        for (qsizetype c = 0; c < row.size() && c < static_cast<qsizetype>(widths.size()); ++c)
            widths[static_cast<std::size_t>(c)] =
                std::max(widths[static_cast<std::size_t>(c)], row[c].size());
    auto line = [&](const QStringList& cells) {
        QString text;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (c > 0) text += "  ";
            text += c + 1 < cells.size()
                        ? cells[c].leftJustified(widths[static_cast<std::size_t>(c)])
                        : cells[c];
        }
        out() << text << "\n";
    };
    line(heads);
    QStringList rule;
    for (const qsizetype w : widths) rule << QString(w, '-');
    line(rule);
    for (const QStringList& row : rows) line(row);
    out() << Qt::flush;
}

ErrorMessage describeError(const std::exception& error) {
    if (const auto* session = dynamic_cast<const SessionError*>(&error))
        return {session->title(), session->message()};
    if (const auto* database = dynamic_cast<const fb::Error*>(&error)) {
        const QString message = database->message();
        const QString upper = message.toUpper();
        if (upper.contains("TABLE UNKNOWN"))
            return {"ERRO DE ESTRUTURA", "A Tabela " + Q + nameAfter(message, "Table unknown") + Q +
                                             " não foi encontrada no banco de dados !! " + CR +
                                             "Atualize a estrutura dos arquivos!!!" + CR +
                                             menuHint() + CR + CR + closingLine()};
        if (upper.contains("COLUMN UNKNOWN"))
            return {"ERRO DE ESTRUTURA", "O Campo " + Q + nameAfter(message, "Column unknown") + Q +
                                             " não foi encontrado na tabela !! " + CR +
                                             "Atualize a estrutura dos arquivos!!!" + CR +
                                             menuHint() + CR + CR + closingLine()};
        return {"Atenção", "O seguinte erro ocorreu." + CR + "Erro:" + message};
    }
    const QString message = QString::fromUtf8(error.what());
    if (dynamic_cast<const FormatError*>(&error))
        return {
            "Atenção",
            "Data ou Número Inválido." + CR +
                " Verifique se os dados digitados estão dentro da faixa permitida! O seguinte Erro "
                "Ocorreu:" +
                message};
    if (const auto* folder = dynamic_cast<const FolderError*>(&error))
        return {"Atenção", "O seguinte erro ocorreu." + CR + "Erro:" + folder->message()};
    // A record set without the field a generator reads: "CdsGeral: Field 'X' not found".
    static const QRegularExpression fieldNotFound("^(.*): Field '([^']*)' not found");
    const auto match = fieldNotFound.match(message);
    if (match.hasMatch())
        return {"ERRO DE ESTRUTURA", "O Campo " + Q + match.captured(2) + Q +
                                         " não foi encontrado na tabela " + match.captured(1) +
                                         "!! " + CR + "Atualize a estrutura dos arquivos!!!" + CR +
                                         menuHint() + CR + CR + closingLine()};
    return {"Atenção", "O seguinte erro ocorreu." + CR + "Erro:" + message};
}

void printError(const ErrorMessage& message) {
    err() << "[" << message.title << "] " << forTerminal(message.text) << Qt::endl;
}

bool canWritePdf() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace kumba::cli
