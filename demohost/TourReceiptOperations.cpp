// The tour's steps on the receipt detail's operations: pallets, closing and its undo, the return order, the generated items.
#include "Tour.h"
#include "DemoSamples.h"

#include "CertificadoAvulsoWindow.h"
#include "CertificatePrint.h"
#include "CertificateWindow.h"
#include "HostMainWindow.h"
#include "HostSession.h"
#include "LibraryHandle.h"

#include "platform/PlatformText.h"
#include "platform/textprint/PdfOutput.h"
#include "platform/textprint/PreviewDialog.h"
#include "platform/textprint/TextGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QSpinBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>
#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QMessageBox>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace demo {

// Order 74 (erpdb/demo/74_pallets.sql): palletized, with programmed products that its NF-e brings.
constexpr int kOrdemPaletizada = 74;

// "Gerar Pallets" on order 74 as a user does it: Altera, the button (the order is saved first), the first
// product marked with two pallets, "&Gerar" confirmed. The labels go to the demo's printer ZEBRA_DEMO, which
// writes them into demo-out/labels/; the window is shot after the generation.
bool tourPallets(QDialog& lista, const QDir& out)
{
    auto* grid = lista.findChild<QTableView*>(QStringLiteral("Grd_OrdemRecebimento"));
    auto* altera = lista.findChild<QToolButton*>(QStringLiteral("B_Altera"));
    // The tests run left to right, so the order is made current, and the events that follow are
    // processed, before the button's state is read. A missing grid ends the test before it is
    // dereferenced.
    if (!grid || !selectOrder(*grid, kOrdemPaletizada) || !altera || !altera->isEnabled()) {
        std::fprintf(stderr, "demohost: order %d cannot be opened from the list\n", kOrdemPaletizada);
        return false;
    }
    ModalSteps passos("pallets", kPrazoDetalheMs);
    // Set only by the success message below. A generation that ends quietly, without that box and
    // without an error, therefore still counts as not done.
    bool gerou = false;
    passos.level([](QWidget& w) { return qobject_cast<QMessageBox*>(&w) != nullptr; },
                 [&](QWidget& w) {
                     auto& box = static_cast<QMessageBox&>(w);
                     std::printf("demohost: pallets: %s\n", qPrintable(box.text()));
                     // This is the one question answered Yes. The early return matters: falling
                     // through would reach the default answer at the end, which prefers No and
                     // would cancel the generation.
                     if (box.text().startsWith(QStringLiteral("Deseja gerar"))) {
                         box.done(QMessageBox::Yes);
                         return;
                     }
                     if (box.text() == QStringLiteral("Pallets gerado com Sucesso!"))
                         gerou = true;
                     else if (box.icon() == QMessageBox::Critical)
                         passos.failed();
                     // The default answer is the one that starts nothing: a box offering Yes and
                     // No gets No, and a plain notice with only OK gets OK. Either way the box
                     // closes and the click that raised it can return.
                     box.done(box.standardButtons() & QMessageBox::No ? QMessageBox::No : QMessageBox::Ok);
                 });
    // The detail: its button saves the order and opens the pallet window.
    passos.level([](QWidget& w) { return w.objectName() == QLatin1String("F_OrdemRecebimentoDetalhe"); },
                 [&](QWidget& w) {
                     auto& detalhe = static_cast<QDialog&>(w);
                     auto* botao = detalhe.findChild<QPushButton*>(QStringLiteral("btnGerarPallets"));
                     // A disabled button ignores click(), so without this test the step would run
                     // on with no pallet window and no message saying why.
                     if (!botao || !botao->isEnabled()) {
                         std::fprintf(stderr, "demohost: the detail's Gerar Pallets is missing or disabled\n");
                         passos.failed();
                     } else {
                         // The click does not return until the pallet window has closed. That
                         // window and the message boxes are meanwhile served by the other levels,
                         // so the reject below comes after the whole generation.
                         botao->click();
                     }
                     // Reached on both branches, because the detail must close for the click on
                     // Altera that opened it to return.
                     detalhe.reject();
                 });
    passos.level([](QWidget& w) { return w.objectName() == QLatin1String("F_OrdemRecebimentoDetalhePallet"); },
                 [&](QWidget& w) {
                     auto& janela = static_cast<QDialog&>(w);
                     // expandedTo takes the larger value per dimension, so the window grows but
                     // never shrinks: 800 x 500 becomes 900 x 500.
                     janela.resize(janela.size().expandedTo(QSize(900, 420)));
                     auto* produtos = janela.findChild<QTableView*>(QStringLiteral("grdProdutosPallet"));
                     auto* gerar = janela.findChild<QToolButton*>(QStringLiteral("btnGerar"));
                     QAbstractItemModel* model = produtos ? produtos->model() : nullptr;
                     // The null model is tested first because rowCount() is called on it.
                     // Rejecting here closes the window, so the detail's click is not left
                     // waiting.
                     if (!model || model->rowCount() == 0 || !gerar) {
                         std::fprintf(stderr, "demohost: the pallet window shows no products or no Gerar\n");
                         passos.failed();
                         janela.reject();
                         return;
                     }
                     // A screenshot that cannot be written marks the run as failed but does not
                     // stop it, so the generation is still exercised.
                     if (!save(janela, out, QStringLiteral("30-pallets-window.png")))
                         passos.failed();
                     // The first product: marked, two pallets instead of the suggested count.
                     model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
                     // The pallet count is the grid's last column, found from columnCount() rather
                     // than a fixed index. A column added after it would make this write go to the
                     // wrong cell.
                     model->setData(model->index(0, model->columnCount() - 1), QStringLiteral("2"), Qt::EditRole);
                     QApplication::processEvents();
                     // The confirmation and the success message come up inside this click and are
                     // answered by the message box level, so gerou already has its value when the
                     // second screenshot is taken.
                     gerar->click();
                     QApplication::processEvents();
                     if (!save(janela, out, QStringLiteral("31-pallets-generated.png")))
                         passos.failed();
                     janela.reject();
                 });
    // The handlers hold references to locals of this function, such as gerou and out, so the run
    // has to finish before the function returns.
    const bool ok = passos.run([altera] { altera->click(); });
    if (!gerou)
        std::fprintf(stderr, "demohost: no pallets were generated on order %d\n", kOrdemPaletizada);
    // Both are needed: ok is what the run reports, while gerou catches the case where nothing
    // failed but the success message never appeared.
    return gerou && ok;
}

// Order 76 (erpdb/demo/76_liberacao_encerramento.sql, reception form 4) closed and reopened as a user does
// it: Altera, the "Consistência Leitura" tab and its Detalhes window, "&Encerrar Recepção" confirmed, the
// "Fechamento" tab and its Detalhes window, then "&Desfazer Encerramento" confirmed, which leaves the order
// open again. One timer per level of modal window: the detail, the windows it opens, the message boxes.
constexpr int kOrdemEncerrada = 76;

// The handlers only collect evidence while the run lasts: the button's caption for closing and
// undoing, and the list of windows seen. The verdict is formed at the end, when both state changes
// and both windows must be there along with a clean run.
bool tourClosing(QDialog& lista, const QDir& out)
{
    auto* grid = lista.findChild<QTableView*>(QStringLiteral("Grd_OrdemRecebimento"));
    auto* altera = lista.findChild<QToolButton*>(QStringLiteral("B_Altera"));
    if (!grid || !selectOrder(*grid, kOrdemEncerrada) || !altera || !altera->isEnabled()) {
        std::fprintf(stderr, "demohost: order %d cannot be opened from the list\n", kOrdemEncerrada);
        return false;
    }
    ModalSteps passos("closing", kPrazoDetalheMs);
    // Both are read from the caption of the closing button after the click, not from the messages,
    // so a confirmed question that changed nothing is not taken for success.
    bool encerrou = false, desfez = false;
    QStringList janelas;
    passos.level([](QWidget& w) { return qobject_cast<QMessageBox*>(&w) != nullptr; },
                 [&](QWidget& w) {
                     auto& box = static_cast<QMessageBox&>(w);
                     std::printf("demohost: closing: %s\n", qPrintable(box.text()));
                     // The first text belongs to closing and the second to undoing it. Only the
                     // start is compared, so whatever follows in the message does not matter.
                     if (box.text().startsWith(QStringLiteral("Confirma o Encerramento"))
                         || box.text().startsWith(QStringLiteral("Deseja \"desfazer\""))) {
                         box.done(QMessageBox::Yes);
                         return;
                     }
                     if (box.icon() == QMessageBox::Critical)
                         passos.failed();
                     box.done(box.standardButtons() & QMessageBox::No ? QMessageBox::No : QMessageBox::Ok);
                 });
    // The consistency and closing windows: each shot and closed.
    const auto arquivoDaJanela = [](const QWidget& w) -> const char* {
        // One lookup serves two purposes: it names the screenshot, and its null result tells the
        // level's predicate that the window is not one of these two. A new window added here is
        // thus both recognized and shot.
        const QString nome = w.objectName();
        return nome == QLatin1String("F_OrdemRecebimentoDetalheConsistenciaItem") ? "56-consistency-window.png"
            : nome == QLatin1String("F_OrdemRecebimentoDetalheFechamentoItem")    ? "58-closing-window.png"
                                                                                 : nullptr;
    };
    passos.level([&](QWidget& w) { return qobject_cast<QDialog*>(&w) && arquivoDaJanela(w); },
                 [&](QWidget& w) {
                     auto& janela = static_cast<QDialog&>(w);
                     janela.resize(janela.size().expandedTo(QSize(1000, 480)));
                     QApplication::processEvents();
                     if (!save(janela, out, QString::fromLatin1(arquivoDaJanela(janela))))
                         passos.failed();
                     // Recorded for the count after the run, which expects exactly two entries.
                     // This is how a Detalhes click that opens nothing gets noticed.
                     janelas << janela.objectName();
                     janela.reject();
                 });
    passos.level([](QWidget& w) { return w.objectName() == QLatin1String("F_OrdemRecebimentoDetalhe"); },
                 [&](QWidget& w) {
                     auto& detalhe = static_cast<QDialog&>(w);
                     detalhe.resize(detalhe.size().expandedTo(QSize(1100, 700)));
                     auto* abas = detalhe.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
                     auto* encerrar = detalhe.findChild<QAbstractButton*>(QStringLiteral("B_EncerrarRecepcao"));
                     auto* consistencia = detalhe.findChild<QWidget*>(QStringLiteral("TbSConsistenciaLeitura"));
                     auto* fechamento = detalhe.findChild<QWidget*>(QStringLiteral("TbSConsultaFechamento"));
                     // Checked before anything is clicked, so a detail lacking one of these parts
                     // is left with the order still in the state it had.
                     if (!abas || !encerrar || !consistencia || !fechamento) {
                         std::fprintf(stderr, "demohost: the detail lacks its closing button or tabs\n");
                         passos.failed();
                         detalhe.reject();
                         return;
                     }
                     // Presses a button only if a user could. click() would work on a hidden
                     // button and do nothing on a disabled one, so both cases are reported
                     // instead. A button on a tab page that is not in front counts as hidden,
                     // which is why the tab is switched before its button is pressed.
                     const auto clica = [&](const char* nome) {
                         auto* b = detalhe.findChild<QAbstractButton*>(QString::fromLatin1(nome));
                         if (!b || !b->isVisible() || !b->isEnabled()) {
                             std::fprintf(stderr, "demohost: %s is missing, hidden or disabled\n", nome);
                             passos.failed();
                             return;
                         }
                         b->click();
                         QApplication::processEvents();
                     };
                     const auto tira = [&](const char* arquivo) {
                         if (!save(detalhe, out, QString::fromLatin1(arquivo)))
                             passos.failed();
                     };
                     abas->setCurrentWidget(consistencia);
                     QApplication::processEvents();
                     tira("55-detail-consistency-view.png");
                     clica("btnDetalhesConsistenciaLeitura");
                     clica("B_EncerrarRecepcao");
                     // The same button closes and reopens the order, and its caption names the
                     // next action. Reading "&Desfazer Encerramento" therefore means the order is
                     // now closed. The ampersand is part of text() and has to be compared too.
                     encerrou = encerrar->text() == QStringLiteral("&Desfazer Encerramento");
                     abas->setCurrentWidget(fechamento);
                     QApplication::processEvents();
                     tira("57-detail-closed-closing-view.png");
                     clica("Btn_DetalheRecepcao");
                     // Undo is tried only on an order that did close. Otherwise the button would
                     // still mean closing, its question would be answered Yes, and the order could
                     // end up closed.
                     if (encerrou) {
                         clica("B_EncerrarRecepcao");
                         desfez = encerrar->text() == QStringLiteral("&Encerrar Recepção");
                         tira("59-detail-closing-undone.png");
                     }
                     detalhe.reject();
                 });
    const bool ok = passos.run([altera] { altera->click(); });
    // The order can fail in two ways, and the message tells them apart: encerrou true with desfez
    // false means it was left closed, while encerrou false means the undo was not even tried.
    if (!encerrou || !desfez)
        std::fprintf(stderr, "demohost: order %d was %s\n", kOrdemEncerrada,
                     encerrou ? "closed but not reopened" : "not closed");
    if (janelas.size() != 2)
        std::fprintf(stderr, "demohost: the consistency and closing windows were not both shown\n");
    return ok && encerrou && desfez && janelas.size() == 2;
}

// Return order 8 and receipt 73 (erpdb/demo/73_devolucao_formas_entrada.sql), driven as a user does it. One
// timer per level of modal window (a step that opens a window waits for it, and with it its timer): the
// detail, the windows it opens, and the message boxes and print dialog above those; each window's steps run
// once (a property marks them done).
//   order 8:  the return panel shot, a bulletin picked through its search, another vehicle typed, "Permitir
//             receber produtos não programados" ticked and one entry mode added, saved;
//   order 73: the items of the demo invoice generated, the pre-receipt report previewed and printed to a
//             PDF file.
bool tourReturnAndItems(QDialog& lista, const QDir& out)
{
    auto* grid = lista.findChild<QTableView*>(QStringLiteral("Grd_OrdemRecebimento"));
    auto* altera = lista.findChild<QToolButton*>(QStringLiteral("B_Altera"));
    bool ok = true;
    // Selects the branch in the detail's handler and must match the order of the ids in the loop
    // at the end: 0 goes with order 8 and 1 with order 73.
    int passo = 0;  // which order's detail is driven: 0 the return, 1 the receipt
    bool gerou = false, pdfSalvo = false;
    QElapsedTimer relogio;
    // The mark is a dynamic property on the window itself; an unset one reads as false, so a newly
    // built window starts unmarked. Without it, the next tick after a handler ends would repeat
    // the steps on a window that is still open.
    const auto primeiraVez = [](QWidget* w, const char* marca) {
        if (w->property(marca).toBool())
            return false;
        w->setProperty(marca, true);
        return true;
    };
    // Called by three timers, each with its own level, and acts only on the topmost modal window.
    // While a handler waits inside a click, its own timer is held up, so the window that click
    // opened has to belong to another level.
    const auto passoJanela = [&](int nivel) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        const bool caixa = qobject_cast<QMessageBox*>(modal) || qobject_cast<QPrintDialog*>(modal);
        const bool detalheAberto = modal->objectName() == QLatin1String("F_OrdemRecebimentoDetalhe");
        // Level 3 takes message boxes and print dialogs, level 1 the order detail, level 2 any
        // other modal window. For a message box, caixa is true and detalheAberto false, so levels
        // 1 and 2 return and only level 3 goes on.
        if ((nivel == 3) != caixa || (nivel == 1) != detalheAberto)
            return;
        // The clock restarts for each order. Past the limit, whatever dialog is on top is
        // rejected, which lets the click waiting beneath it return instead of hanging the tour.
        if (relogio.elapsed() > 4 * kPrazoDetalheMs) {
            std::fprintf(stderr, "demohost: closing %s (time limit)\n", qPrintable(modal->objectName()));
            ok = false;
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            std::printf("demohost: returns and items: %s\n", qPrintable(box->text()));
            if (box->text().startsWith(QStringLiteral("Deseja gerar"))) {
                box->done(QMessageBox::Yes);
                return;
            }
            // Stricter than the pallet and closing steps, where only a critical box fails the run:
            // here a warning does too.
            if (box->icon() == QMessageBox::Critical || box->icon() == QMessageBox::Warning)
                ok = false;
            box->done(box->standardButtons() & QMessageBox::No ? QMessageBox::No : QMessageBox::Ok);
            return;
        }
        if (auto* impressao = qobject_cast<QPrintDialog*>(modal)) {
            // The preview's print dialog: the report goes to a PDF file instead of a printer.
            const QString pdf = out.filePath(QStringLiteral("42-pre-receipt-report.pdf"));
            // Format and file name are set on the dialog's own printer before it is accepted,
            // because the code that opened the dialog carries on printing as soon as done() ends
            // it.
            impressao->printer()->setOutputFormat(QPrinter::PdfFormat);
            impressao->printer()->setOutputFileName(pdf);
            impressao->done(QDialog::Accepted);
            pdfSalvo = true;
            std::printf("demohost: %s\n", qPrintable(pdf));
            return;
        }
        const QString nome = modal->objectName();
        // This window carries no mark, so OK is pressed again on later ticks for as long as the
        // search stays open.
        if (nome == QLatin1String("F_PesquisaGlobal5")) {
            // The first bulletin offered (only those without a batch are).
            if (auto* okBotao = modal->findChild<QToolButton*>(QStringLiteral("B_OK")))
                okBotao->click();
            return;
        }
        if (nome == QLatin1String("F_OrdemRecebimentoDetalheFormaEntrada")) {
            // Marked before the work starts: if saving is refused and the window stays, the value
            // is not typed and saved again on the next tick, and the time limit ends the wait.
            if (!primeiraVez(modal, "tourFeito"))
                return;
            modal->resize(modal->size().expandedTo(QSize(700, 460)));
            if (auto* destino = modal->findChild<QLineEdit*>(QStringLiteral("DBEdt_Destino")))
                typeAndLeave(*destino, QStringLiteral("1"));
            ok = save(*modal, out, QStringLiteral("43-entry-mode.png")) && ok;
            if (auto* grava = modal->findChild<QToolButton*>(QStringLiteral("B_Grava")))
                grava->click();
            return;
        }
        if (nome == QLatin1String("F_OrdemRecebimentoDetalheGerarItens")) {
            if (!primeiraVez(modal, "tourFeito"))
                return;
            if (auto* destino = modal->findChild<QLineEdit*>(QStringLiteral("DBEdt_Destino")))
                typeAndLeave(*destino, QStringLiteral("1"));
            ok = save(*modal, out, QStringLiteral("44-generate-items.png")) && ok;
            if (auto* gerar = modal->findChild<QPushButton*>(QStringLiteral("btnGerar"))) {
                // Set before the click because the click waits for the confirmation, which level 3
                // answers with Yes. It records that the button was there to press.
                gerou = true;
                gerar->click();
            }
            return;
        }
        if (nome == QLatin1String("F_Preview")) {
            if (!primeiraVez(modal, "tourFeito"))
                return;
            modal->resize(1000, 800);
            QApplication::processEvents();
            ok = save(*modal, out, QStringLiteral("45-pre-receipt-preview.png")) && ok;
            // The click raises the print dialog, which level 3 turns into a PDF. The preview is
            // rejected only after the click returns.
            if (auto* imprime = modal->findChild<QToolButton*>(QStringLiteral("B_Imprime")))
                imprime->click();
            qobject_cast<QDialog*>(modal)->reject();
            return;
        }
        // The name is tested first so that an unknown window is not marked. Such a window gets no
        // steps and stays until the time limit rejects it.
        if (nome != QLatin1String("F_OrdemRecebimentoDetalhe") || !primeiraVez(modal, "tourFeito"))
            return;
        auto* detalhe = qobject_cast<QDialog*>(modal);
        detalhe->resize(detalhe->size().expandedTo(QSize(1000, 680)));
        QApplication::processEvents();
        if (passo == 0) {
            ok = save(*detalhe, out, QStringLiteral("40-return-panel.png")) && ok;
            // Opens the bulletin search, which level 2 answers while this click waits, so the
            // chosen bulletin is in place before the next steps.
            if (auto* boletim = detalhe->findChild<QToolButton*>(QStringLiteral("btnDevolucaoBO")))
                boletim->click();
            if (auto* abas = detalhe->findChild<QTabWidget*>(QStringLiteral("pgDevolucao")))
                abas->setCurrentIndex(1);
            // The search has closed: the detail takes the keyboard again before the field is typed into.
            detalhe->activateWindow();
            QApplication::processEvents();
            if (auto* veiculo = detalhe->findChild<QLineEdit*>(QStringLiteral("edtDevolucaoVeiculo"))) {
                veiculo->setFocus(Qt::OtherFocusReason);
                // The old number has to be deleted, not just selected: typeAndLeave drops the
                // selection and types from position 0. In a field without a mask holding 7301,
                // typing 7302 would otherwise give 73027301.
                veiculo->selectAll();
                veiculo->del();
                typeAndLeave(*veiculo, QStringLiteral("7302"));
            }
            // For the log only; nothing is compared. A field that is not found prints as a
            // question mark.
            std::printf("demohost: return: bulletin %s (%s), client %s, vehicle %s %s\n",
                        qPrintable(textOf(*detalhe, "edtDevolucaoBO")), qPrintable(textOf(*detalhe, "edtDevolucaoDescBO")),
                        qPrintable(textOf(*detalhe, "edtDevolucaoNomeCliente")), qPrintable(textOf(*detalhe, "edtDevolucaoVeiculo")),
                        qPrintable(textOf(*detalhe, "edtDevolucaoPlaca")));
            ok = save(*detalhe, out, QStringLiteral("41-return-panel-changed.png")) && ok;
            // Products not programmed, allowed and one entry mode added (the return's tab shows them).
            if (auto* abas = detalhe->findChild<QTabWidget*>(QStringLiteral("pgDevolucao")))
                abas->setCurrentIndex(0);
            if (auto* permite = detalhe->findChild<QCheckBox*>(QStringLiteral("ChkRecepcaoFormaEntradaDev")))
                permite->click();
            // The entry mode window opened here is filled and saved by level 2 before the click
            // returns, so the next screenshot shows the result.
            if (auto* adiciona = detalhe->findChild<QPushButton*>(QStringLiteral("Btn_AdicionaItensNaoProgramadosDev")))
                adiciona->click();
            ok = save(*detalhe, out, QStringLiteral("47-return-entry-modes.png")) && ok;
            if (auto* grava = detalhe->findChild<QToolButton*>(QStringLiteral("B_Grava")))
                grava->click();
            // A successful save closes the detail, so one still visible was refused. It is
            // rejected here because Altera's click would otherwise not return and order 73 would
            // not get its turn.
            if (detalhe->isVisible()) {
                std::fprintf(stderr, "demohost: the return order was not saved\n");
                ok = false;
                detalhe->reject();
            }
            return;
        }
        // Order 73 from here on. The click returns after level 2 has dealt with the generation
        // window, so the screenshot that follows shows the items.
        if (auto* importar = detalhe->findChild<QPushButton*>(QStringLiteral("btnImportarItens")))
            importar->click();
        ok = save(*detalhe, out, QStringLiteral("46-detail-generated-items.png")) && ok;
        if (auto* relatorio = detalhe->findChild<QToolButton*>(QStringLiteral("B_PreRecebimento")))
            relatorio->click();
        detalhe->reject();
    };
    QTimer timers[3];
    for (int nivel = 1; nivel <= 3; ++nivel) {
        timers[nivel - 1].setInterval(100);
        // The level is captured by value, since the loop variable changes and is gone by the time
        // a timer fires. Level 1 uses timers[0] and level 3 timers[2].
        QObject::connect(&timers[nivel - 1], &QTimer::timeout, [&passoJanela, nivel] { passoJanela(nivel); });
    }
    for (const int id : {8, 73}) {
        // Tested again for each order, because selecting another row can change whether Altera is
        // enabled. A failure on order 8 ends the step without trying order 73.
        if (!grid || !altera || !selectOrder(*grid, id) || !altera->isEnabled()) {
            std::fprintf(stderr, "demohost: order %d cannot be opened from the list\n", id);
            return false;
        }
        relogio.start();
        // Started before the click, which blocks until the detail closes: a timer started after it
        // would find nothing left to drive. They are stopped again afterwards so that no tick
        // touches the selection of the next order.
        for (QTimer& t : timers)
            t.start();
        altera->click();
        for (QTimer& t : timers)
            t.stop();
        // Advanced only once the detail has closed, so a late tick on order 8 cannot take the
        // branch meant for order 73.
        ++passo;
    }
    if (!gerou || !pdfSalvo)
        std::fprintf(stderr, "demohost: the items were not generated or the report not printed\n");
    // Missing buttons are mostly skipped without touching ok, so the two flags are what reveal
    // that generating or printing never took place.
    return ok && gerou && pdfSalvo;
}

}  // namespace demo
