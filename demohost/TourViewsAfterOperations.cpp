// Demo tour: what the receipt detail shows right after its operations, with the view already on screen.
//   - order 76 (erpdb/demo/76_liberacao_encerramento.sql, reception form 4): the "Fechamento" tab brought up
//     first, then "&Encerrar Recepção" confirmed (shot: the received boxes beside the programmed ones) and
//     "&Desfazer Encerramento" confirmed (shot: nothing received again);
//   - order 77 (form 0, its file imported): "&Liberar Recepção" confirmed (shot: the state panel reads
//     "Liberada"), then "&Desativar Recepção" confirmed, which leaves the demo as it was.
// The detail is left without saving. Message boxes are answered: Yes to the operations' questions, No (or
// OK) to anything else; an error box or any other window fails the step.
//
// Entry: tourViewsAfterOperations(the list dialog, the output folder), run on the receipt list of the tour
// once it lists the last thirty days, after tourClosing; it writes 59a-closing-view-after-closing.png,
// 59b-closing-view-after-undo.png and 59c-state-panel-after-release.png.
#include "Tour.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>

namespace {

constexpr int kPrazoMs = 60000;

bool salva(QWidget& w, const QDir& out, const QString& nome)
{
    const QString caminho = out.filePath(nome);
    if (!w.grab().save(caminho)) {
        std::fprintf(stderr, "demohost: cannot write %s\n", qPrintable(caminho));
        return false;
    }
    std::printf("demohost: %s\n", qPrintable(caminho));
    return true;
}

// Makes the list's row of that order current (the list's dataset follows the grid's current row).
bool escolheOrdem(QTableView& grade, int id)
{
    QAbstractItemModel* modelo = grade.model();
    if (!modelo)
        return false;
    int coluna = 0;
    for (int c = 0; c < modelo->columnCount(); ++c)
        if (modelo->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Número"))
            coluna = c;
    for (int r = 0; r < modelo->rowCount(); ++r) {
        const QModelIndex indice = modelo->index(r, coluna);
        if (modelo->data(indice).toString().trimmed() == QString::number(id)) {
            grade.setCurrentIndex(indice);
            QApplication::processEvents();
            return true;
        }
    }
    return false;
}

// Opens the order's detail with "Altera" and runs passo on it; the message boxes it raises are answered.
bool naOrdem(QDialog& lista, int ordem, const char* etapa, const std::function<bool(QDialog&)>& passo)
{
    auto* grade = lista.findChild<QTableView*>(QStringLiteral("Grd_OrdemRecebimento"));
    auto* altera = lista.findChild<QToolButton*>(QStringLiteral("B_Altera"));
    if (!grade || !escolheOrdem(*grade, ordem) || !altera || !altera->isEnabled()) {
        std::fprintf(stderr, "demohost: %s: order %d cannot be opened from the list\n", etapa, ordem);
        return false;
    }
    bool ok = true, feito = false;
    QElapsedTimer relogio;
    relogio.start();
    // One timer per level of modal window: a timer does not fire again while its own handler runs, and the
    // detail's handler waits inside the message boxes its clicks raise.
    QTimer caixas, detalhe;
    for (QTimer* t : {&caixas, &detalhe})
        t->setInterval(100);
    QObject::connect(&caixas, &QTimer::timeout, [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caixa)
            return;
        std::printf("demohost: %s: %s\n", etapa, qPrintable(caixa->text()));
        const QString t = caixa->text();
        if (t.startsWith(QStringLiteral("Confirma")) || t.startsWith(QStringLiteral("Deseja \"desfazer\""))) {
            caixa->done(QMessageBox::Yes);
            return;
        }
        if (caixa->icon() == QMessageBox::Critical)
            ok = false;
        caixa->done(caixa->standardButtons() & QMessageBox::No ? QMessageBox::No : QMessageBox::Ok);
    });
    QObject::connect(&detalhe, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || qobject_cast<QMessageBox*>(modal))
            return;
        auto* dialogo = qobject_cast<QDialog*>(modal);
        if (dialogo && modal->objectName() == QLatin1String("F_OrdemRecebimentoDetalhe") && !feito
            && relogio.elapsed() < kPrazoMs) {
            feito = true;
            dialogo->resize(dialogo->size().expandedTo(QSize(1100, 700)));
            QApplication::processEvents();
            ok = passo(*dialogo) && ok;
            dialogo->reject();
            return;
        }
        std::fprintf(stderr, "demohost: %s: closing %s %s\n", etapa, modal->metaObject()->className(),
                     qPrintable(modal->objectName()));
        ok = false;
        if (dialogo)
            dialogo->reject();
        else
            modal->close();
    });
    caixas.start();
    detalhe.start();
    altera->click();
    caixas.stop();
    detalhe.stop();
    return ok && feito;
}

bool clica(QDialog& detalhe, const char* nome)
{
    auto* b = detalhe.findChild<QAbstractButton*>(QString::fromLatin1(nome));
    if (!b || !b->isVisible() || !b->isEnabled()) {
        std::fprintf(stderr, "demohost: %s is missing, hidden or disabled\n", nome);
        return false;
    }
    b->click();
    QApplication::processEvents();
    return true;
}

}  // namespace

namespace demo {

bool tourViewsAfterOperations(QDialog& lista, const QDir& out)
{
    bool ok = naOrdem(lista, 76, "closing view", [&](QDialog& detalhe) {
        auto* abas = detalhe.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        auto* fechamento = detalhe.findChild<QWidget*>(QStringLiteral("TbSConsultaFechamento"));
        auto* encerrar = detalhe.findChild<QAbstractButton*>(QStringLiteral("B_EncerrarRecepcao"));
        if (!abas || !fechamento || !encerrar)
            return false;
        abas->setCurrentWidget(fechamento);
        QApplication::processEvents();
        bool feito = clica(detalhe, "B_EncerrarRecepcao") && encerrar->text() == QStringLiteral("&Desfazer Encerramento");
        feito = salva(detalhe, out, QStringLiteral("59a-closing-view-after-closing.png")) && feito;
        feito = clica(detalhe, "B_EncerrarRecepcao") && encerrar->text() == QStringLiteral("&Encerrar Recepção") && feito;
        return salva(detalhe, out, QStringLiteral("59b-closing-view-after-undo.png")) && feito;
    });
    ok = naOrdem(lista, 77, "state panel", [&](QDialog& detalhe) {
             auto* situacao = detalhe.findChild<QLabel*>(QStringLiteral("PnSituacaoOrdemRecebimento"));
             if (!situacao || !clica(detalhe, "B_LiberarRecepcao"))
                 return false;
             bool feito = situacao->text() == QStringLiteral("Liberada");
             if (!feito)
                 std::fprintf(stderr, "demohost: the state panel reads %s after the release\n",
                              qPrintable(situacao->text()));
             feito = salva(detalhe, out, QStringLiteral("59c-state-panel-after-release.png")) && feito;
             return clica(detalhe, "B_LiberarRecepcao") && situacao->text() == QStringLiteral("Aberta") && feito;
         })
        && ok;
    return ok;
}

}  // namespace demo
