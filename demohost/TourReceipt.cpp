// The tour's receipt-order steps: the list, a new order refused, the detail of an open order, traced pieces.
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

// Both timers that meet the item form know it by this object name: the one in shootProgrammedItems
// starts filling it, while the message timer in tourReceiptDetail leaves it open until the time
// limit. Were the name to differ from the form's, the second timer would close the form as an
// unexpected window.
const char* const kNomeItemProgramado = "F_OrdemRecebimentoDetalheItemProgramado";

// Two programmed items added to the open order as a user adds them: "Adicionar" opens the item form, a
// product and a destination are typed (each field left with Tab, so that its exit runs), "Novo" saves the
// first and starts the second, "Grava" saves it. The form is shot filled, the detail's grid after.
bool shootProgrammedItems(QDialog& detalhe, const QDir& out, int& number)
{
    // A disabled button ignores click(), so it is tested here. Otherwise the failure would show up
    // later as a form that never appeared.
    auto* adiciona = detalhe.findChild<QPushButton*>(QStringLiteral("Btn_AdicionaItensProgramados"));
    if (!adiciona || !adiciona->isEnabled()) {
        std::fprintf(stderr, "demohost: the detail's add button of programmed items is missing or disabled\n");
        return false;
    }
    bool ok = true;
    bool mostrou = false;
    // The locals captured by reference stay valid because the timer is local too: its connection
    // ends with it, before this function's variables are gone.
    QTimer item;
    item.setInterval(100);
    QObject::connect(&item, &QTimer::timeout, [&] {
        auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // activeModalWidget() may still be the detail, or a message on top of it, so a tick that
        // does not find the item form does nothing and the next one looks again.
        if (mostrou || !form || form->objectName() != QLatin1String(kNomeItemProgramado))
            return;
        // Marked and stopped before the form is driven, since the processEvents() calls below can
        // deliver timer events while this callback is still running.
        mostrou = true;
        item.stop();
        struct Item {
            const char* produto;
            const char* destino;
            const char* botao;
        };
        // Maminha (a reader product) into the chilled stock; acem (a lot product, entered by hand) returned
        // to no stock.
        for (const Item& i : {Item{"9301", "1", "B_Novo"}, Item{"9304", "4", "B_Grava"}}) {
            auto* produto = form->findChild<QLineEdit*>(QStringLiteral("DBEdt_CodigoProduto"));
            auto* destino = form->findChild<QLineEdit*>(QStringLiteral("DBEdt_Destino"));
            // The button is what ends a round: B_Novo in the first keeps the form open for the
            // second item, B_Grava in the second should close it.
            auto* botao = form->findChild<QToolButton*>(QLatin1String(i.botao));
            if (!produto || !destino || !botao) {
                std::fprintf(stderr, "demohost: the item form lacks its product, destination or %s\n", i.botao);
                ok = false;
                // The form has to be closed on this path as well. While it stays modal, the click
                // on adiciona does not return and the tour stands still.
                form->reject();
                return;
            }
            // Product first, then destination, the order in which a user fills the form. The
            // descriptions printed below are read after both fields have been left, so they show
            // what the exits filled in.
            typeAndLeave(*produto, QString::fromLatin1(i.produto));
            typeAndLeave(*destino, QString::fromLatin1(i.destino));
            std::printf("demohost: item: product %s %s, destination %s %s\n", qPrintable(produto->text()),
                        qPrintable(textOf(*form, "DBEdt_DescricaoProduto")), qPrintable(destino->text()),
                        qPrintable(textOf(*form, "DBEdt_DescricaoDestino")));
            // The call to save stands left of && so that the picture is still taken after an
            // earlier failure. It comes before the button click, because B_Novo moves on to the
            // next item and B_Grava closes the form.
            ok = save(*form, out, numbered(number, QStringLiteral("programmed-item-") + QLatin1String(i.produto))) && ok;
            botao->click();
            // Lets events posted by the click run before the next round types into the form, or
            // before the visibility test that follows the last round.
            QApplication::processEvents();
        }
        // Still visible after B_Grava means the form was not accepted. It is rejected so that the
        // nested loop ends and the detail can be driven further.
        if (form->isVisible()) {
            std::fprintf(stderr, "demohost: the item form did not close on Grava\n");
            ok = false;
            form->reject();
        }
    });
    item.start();
    // The form is modal, so this click returns once the form has closed; the filling happens
    // inside it, from the timer. That is why the timer is started first.
    adiciona->click();
    // Matters when no form appeared: the timer is then still running and would go on ticking
    // during later work.
    item.stop();
    if (!mostrou) {
        std::fprintf(stderr, "demohost: Adicionar showed no item form\n");
        return false;
    }
    return save(detalhe, out, numbered(number, QStringLiteral("detail-programmed-items"))) && ok;
}

// Inside the detail of the open order: each visible tab, two programmed items added (saved with the order),
// the demo key typed into "Chave de Acesso NFe", and type N chosen (its two tabs go) and undone. The key and
// the type are not saved: the detail is cancelled.
bool shootDetail(QDialog& detalhe, const QDir& out, int& number)
{
    bool ok = true;
    // expandedTo takes the larger value of each dimension, so the window grows but does not
    // shrink: 900 by 700 becomes 1000 by 700. The events are then processed so that the layout is
    // settled before the first picture.
    detalhe.resize(detalhe.size().expandedTo(QSize(1000, 680)));
    QApplication::processEvents();
    auto* abas = detalhe.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    if (!abas) {
        std::fprintf(stderr, "demohost: the detail has no PageControl1; no tab shots\n");
        // A missing tab widget costs the tab pictures and the result, but the items, the key and
        // the type are still tried, as they look up their own controls.
        ok = false;
    } else {
        for (int i = 0; i < abas->count(); ++i) {
            // Hidden tabs keep their index in a QTabWidget, so they have to be skipped here rather
            // than left out of the count.
            if (!abas->isTabVisible(i))
                continue;
            abas->setCurrentIndex(i);
            QApplication::processEvents();
            ok = save(detalhe, out, numbered(number, QStringLiteral("detail-") + slug(abas->tabText(i)))) && ok;
        }
        // The loop ends on the last visible tab; going back to the first gives the later steps and
        // their pictures the same starting point whatever tabs the order shows.
        abas->setCurrentIndex(0);
        QApplication::processEvents();
    }
    ok = shootProgrammedItems(detalhe, out, number) && ok;

    auto* chave = detalhe.findChild<QLineEdit*>(QStringLiteral("DBEdt_ChaveAcessoNFe"));
    if (!chave || !chave->isEnabled()) {
        std::fprintf(stderr, "demohost: the detail's key field is missing or disabled; no key typed\n");
        ok = false;
    } else {
        // The entity, document and series printed next are read back from the form after the field
        // is left, so the output shows what the key's exit made of it.
        typeAndLeave(*chave, QString::fromLatin1(kChaveDemo));
        std::printf("demohost: key typed: entity %s %s, document %s, series %s\n",
                    qPrintable(textOf(detalhe, "DBEdt_Entidade")), qPrintable(textOf(detalhe, "DBEdt_NomeEntidade")),
                    qPrintable(textOf(detalhe, "DBEdt_Documento")), qPrintable(textOf(detalhe, "DBEdt_Serie")));
        ok = save(detalhe, out, numbered(number, QStringLiteral("detail-key-typed"))) && ok;
    }

    auto* tipo = detalhe.findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
    // Remembered before chooseType changes it. The value is -1 when the box is missing or has
    // nothing selected, and in that case there is nothing to go back to.
    const int tipoOriginal = tipo ? tipo->currentIndex() : -1;
    // The tests run from left to right, so chooseType is reached only with a box that exists and
    // is enabled.
    if (!tipo || !tipo->isEnabled() || !chooseType(*tipo, QStringLiteral("NFe Cancelada"))) {
        std::fprintf(stderr, "demohost: the detail's type box offers no type N; not switched\n");
        ok = false;
    } else {
        ok = save(detalhe, out, numbered(number, QStringLiteral("detail-type-n"))) && ok;
        if (tipoOriginal >= 0) {
            tipo->setCurrentIndex(tipoOriginal);
            // setCurrentIndex emits currentIndexChanged but not activated, which Qt keeps for a
            // choice made by the user. It is emitted by hand so that code listening to activated
            // also sees the type go back.
            emit tipo->activated(tipoOriginal);
            QApplication::processEvents();
        }
    }
    return ok;
}

// Altera on an open order of the list. The detail runs modally: a timer finds it and drives it, another
// closes any message it raises (printing it) and, past the time limit, whatever modal window is left.
bool tourReceiptDetail(QDialog& lista, const QDir& out)
{
    // Continues the file names of tourReceipt, which uses 07 to 11 before calling this function.
    // The counter is passed by reference through shootDetail to shootProgrammedItems, so all three
    // share one sequence.
    int number = 12;
    auto* grid = lista.findChild<QTableView*>(QStringLiteral("Grd_OrdemRecebimento"));
    // The selection comes before Altera is clicked, because Altera opens the order selected in the
    // grid.
    if (!grid || !selectOrder(*grid, kOrdemAberta)) {
        std::fprintf(stderr, "demohost: order %d is not in the receipt-order list\n", kOrdemAberta);
        return false;
    }
    auto* altera = lista.findChild<QToolButton*>(QStringLiteral("B_Altera"));
    if (!altera || !altera->isEnabled()) {
        std::fprintf(stderr, "demohost: the list's Altera is missing or disabled\n");
        return false;
    }
    const QString nomeDetalhe = QStringLiteral("F_OrdemRecebimentoDetalhe");
    bool ok = true;
    bool mostrou = false;
    QElapsedTimer relogio;
    // Started before the click, so the limit covers the whole visit to the detail, including the
    // time spent in the item form.
    relogio.start();

    // Messages need a timer of their own. A box raised while shootDetail is typing or clicking
    // blocks it inside the other timer's callback, and this one can still tick in the box's loop
    // and close it.
    QTimer mensagens;
    mensagens.setInterval(100);
    QObject::connect(&mensagens, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        const bool vencido = relogio.elapsed() > kPrazoDetalheMs;
        // The two expected windows are left alone while there is time. Past the limit they fall
        // through and are closed like any other, so a stuck step cannot hold the tour for good.
        if ((modal->objectName() == nomeDetalhe || modal->objectName() == QLatin1String(kNomeItemProgramado)) && !vencido)
            return;
        // One window is handled per tick. With several stacked, activeModalWidget() gives the
        // topmost, so they are closed from the top down on successive ticks.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            std::fprintf(stderr, "demohost: the detail said: %s\n", qPrintable(box->text()));
            // done(Ok) ends the box as if its OK button had been pressed, and the code that raised
            // it carries on.
            box->done(QMessageBox::Ok);
        } else {
            std::fprintf(stderr, "demohost: closing %s (%s)\n", qPrintable(modal->objectName()),
                         vencido ? "time limit" : "unexpected window");
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
        // Reached for a message, an unexpected window and the time limit alike: the detail's tour
        // counts as passed when none of them occurs.
        ok = false;
    });

    QTimer detalhe;
    detalhe.setInterval(100);
    QObject::connect(&detalhe, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (mostrou || !dialog || dialog->objectName() != nomeDetalhe)
            return;
        mostrou = true;
        detalhe.stop();
        // shootDetail is evaluated before ok is read, so a failure noted by the message timer
        // during the call is kept in the result.
        ok = shootDetail(*dialog, out, number) && ok;
        // Ends the detail's modal loop, which lets the click on altera return.
        dialog->reject();
    });

    // Both timers must be running before the click, which does not return until the detail has
    // closed.
    mensagens.start();
    detalhe.start();
    altera->click();
    detalhe.stop();
    mensagens.stop();
    if (!mostrou) {
        std::fprintf(stderr, "demohost: Altera showed no detail\n");
        ok = false;
    }
    return ok;
}

// The tab "Rastreabilidade" of a demo order with traced pieces (its grid by the order's traceability type),
// saved as a screenshot; the detail is then left without saving.
bool shootTraceability(QDialog& lista, const QDir& out, int id, const QString& name)
{
    auto* grid = lista.findChild<QTableView*>(QStringLiteral("Grd_OrdemRecebimento"));
    auto* altera = lista.findChild<QToolButton*>(QStringLiteral("B_Altera"));
    // Short-circuiting keeps the order of the tests: the grid is checked before selectOrder uses
    // it, and the button before its state is asked.
    if (!grid || !selectOrder(*grid, id) || !altera || !altera->isEnabled()) {
        std::fprintf(stderr, "demohost: order %d with traced pieces cannot be opened\n", id);
        return false;
    }
    bool ok = true;
    bool mostrou = false;
    QElapsedTimer relogio;
    relogio.start();
    // A single timer does both jobs here, driving the detail and closing whatever else comes up,
    // and it is not stopped after the picture. A message raised while the detail is closing is
    // therefore still answered.
    QTimer passo;
    passo.setInterval(100);
    QObject::connect(&passo, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // This test precedes the one on mostrou so that it also applies after the detail has been
        // driven: another dialog, or the detail itself past the limit, is closed and counted as a
        // failure.
        if (dialog->objectName() != QLatin1String("F_OrdemRecebimentoDetalhe") || relogio.elapsed() > kPrazoDetalheMs) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                std::fprintf(stderr, "demohost: the detail said: %s\n", qPrintable(box->text()));
                box->done(QMessageBox::Ok);
            } else {
                dialog->reject();
            }
            ok = false;
            return;
        }
        // The timer keeps running, so a detail that was already driven is passed over until it
        // closes or the limit is reached.
        if (mostrou)
            return;
        mostrou = true;
        dialog->resize(dialog->size().expandedTo(QSize(1000, 680)));
        auto* abas = dialog->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        auto* aba = dialog->findChild<QWidget*>(QStringLiteral("TbSRastreabilidade"));
        if (abas && aba) {
            // The page is chosen by its widget and not by index, so the position of the tab among
            // the others does not matter.
            abas->setCurrentWidget(aba);
            QApplication::processEvents();
            ok = save(*dialog, out, name) && ok;
        } else {
            std::fprintf(stderr, "demohost: the detail has no tab Rastreabilidade\n");
            ok = false;
        }
        // Done with or without the tab, since the click on altera waits for the detail to close.
        dialog->reject();
    });
    passo.start();
    altera->click();
    passo.stop();
    if (!mostrou) {
        std::fprintf(stderr, "demohost: Altera showed no detail of order %d\n", id);
        ok = false;
    }
    return ok;
}

// The list's criteria filter and the detail's searches as a user meets them. The filter: "&Filtro", the
// first field chosen before any criterion exists (it becomes the criterion's), cancelled. The searches, on
// order 12: the default warehouse's "..." with "CAMARA" searched, cancelled, and the same search again,
// which opens with "CAMARA" selected and the rows it finds; the detail is left without saving.
bool tourFilterAndSearch(QDialog& lista, const QDir& out)
{
    bool ok = true;
    // level pairs a test that recognises a window with the work to do in it, and run takes the
    // action that opens the window. The handler captures filtro itself so that it can report a
    // failure from inside.
    ModalSteps filtro("filter", kPrazoDetalheMs);
    filtro.level([](QWidget& w) { return w.objectName() == QLatin1String("F_FiltroGlobal2"); },
                 [&](QWidget& w) {
                     auto* campo = w.findChild<QComboBox*>(QStringLiteral("DBComboBox1"));
                     // MatchFixedString compares the whole text without regard to case. A missing
                     // box and a missing field both end as -1 and share one message.
                     const int razao =
                         campo ? campo->findText(QStringLiteral("NOME_ENTIDADE"), Qt::MatchFixedString) : -1;
                     if (razao < 0) {
                         std::fprintf(stderr, "demohost: the filter offers no field NOME_ENTIDADE\n");
                         filtro.failed();
                     } else {
                         campo->setFocus();
                         campo->setCurrentIndex(razao);
                         emit campo->activated(razao);
                         if (auto* valor = w.findChild<QLineEdit*>(QStringLiteral("DBEdit1"))) {
                             valor->setFocus();
                             typeText(*valor, QStringLiteral("CARNES"));
                         }
                         // Pending events are delivered before the check below, so a field that is
                         // reset with some delay is noticed as well.
                         QApplication::processEvents();
                         ok = save(w, out, QStringLiteral("71-filter-first-field.png")) && ok;
                         // Compared after the value has been typed, because it is the creation of
                         // the criterion that could lose the field. Case is ignored, as in the
                         // search for the field above.
                         if (campo->currentText().compare(QLatin1String("NOME_ENTIDADE"), Qt::CaseInsensitive) != 0) {
                             std::fprintf(stderr, "demohost: the filter dropped the first field chosen\n");
                             filtro.failed();
                         }
                     }
                     // Outside the branches, so the filter is also cancelled when the field was
                     // not found.
                     if (auto* cancela = w.findChild<QToolButton*>(QStringLiteral("B_Cancela")))
                         cancela->click();
                 });
    auto* botaoFiltro = lista.findChild<QToolButton*>(QStringLiteral("B_Filtro"));
    // Without the button run is not called and the result becomes false, but the searches below
    // are still tried.
    ok = botaoFiltro && filtro.run([&] { botaoFiltro->click(); }) && ok;

    auto* grid = lista.findChild<QTableView*>(QStringLiteral("Grd_OrdemRecebimento"));
    auto* altera = lista.findChild<QToolButton*>(QStringLiteral("B_Altera"));
    if (!grid || !altera || !selectOrder(*grid, kOrdemAberta)) {
        std::fprintf(stderr, "demohost: order %d cannot be opened from the list\n", kOrdemAberta);
        return false;
    }
    // Counts the openings of the search window and tells its handler which visit it is: 0 means
    // type the text, a later value means check the text carried over.
    int buscas = 0;
    ModalSteps pesquisa("searches", kPrazoDetalheMs);
    pesquisa.level([](QWidget& w) { return w.objectName() == QLatin1String("F_OrdemRecebimentoDetalhe"); },
                   [&](QWidget& w) {
                       auto* botao = w.findChild<QToolButton*>(QStringLiteral("Btn_AlmoxarifadoPadrao"));
                       if (!botao || !botao->isEnabled()) {
                           std::fprintf(stderr, "demohost: the default warehouse's search is missing or disabled\n");
                           pesquisa.failed();
                       } else {
                           // Two clicks in a row are enough: the first returns when the search it
                           // opened is cancelled, and the second then opens the search again.
                           botao->click();
                           botao->click();
                       }
                       qobject_cast<QDialog*>(&w)->reject();
                   });
    pesquisa.level([](QWidget& w) { return w.objectName() == QLatin1String("F_PesquisaGlobal5"); },
                   [&](QWidget& w) {
                       // One dialog serves every search: it is driven afresh each time it opens.
                       w.setProperty("tourFeito", false);
                       auto* texto = w.findChild<QLineEdit*>(QStringLiteral("Word_Search"));
                       if (texto && buscas == 0) {
                           // With everything selected, the typed word replaces any text the field
                           // already held instead of being added to it.
                           texto->selectAll();
                           typeText(*texto, QStringLiteral("CAMARA"));
                           QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                           // sendEvent delivers the key at once and does not take ownership, so an
                           // event on the stack will do. Return starts the search, and its rows
                           // are there for the picture.
                           QApplication::sendEvent(texto, &enter);
                           QApplication::processEvents();
                           ok = save(w, out, QStringLiteral("72-search-typed.png")) && ok;
                       } else if (texto) {
                           ok = save(w, out, QStringLiteral("73-search-carried-text.png")) && ok;
                           // Nothing is typed on this visit. The selected text equals CAMARA only
                           // if the word was carried over and is wholly selected; an empty or
                           // partly selected field fails.
                           if (texto->selectedText() != QLatin1String("CAMARA")) {
                               std::fprintf(stderr, "demohost: the search's carried text is not selected\n");
                               pesquisa.failed();
                           }
                       }
                       // Raised before the window is cancelled, so the next opening sees the new
                       // value. It also counts an opening without the text field.
                       ++buscas;
                       if (auto* cancela = w.findChild<QToolButton*>(QStringLiteral("B_Cancela")))
                           cancela->click();
                   });
    ok = pesquisa.run([&] { altera->click(); }) && ok;
    // Catches what the handlers cannot see, such as a search that did not open: with a disabled
    // button the count stays 0, with one opening it is 1.
    if (buscas != 2) {
        std::fprintf(stderr, "demohost: the warehouse search opened %d times instead of 2\n", buscas);
        ok = false;
    }
    return ok;
}

// The receipt-order list as a user meets it: shown from the menu (not modal, so the tour can drive it), a
// status box unticked, Localiza, Novo, and a save refused for want of an entity.
bool tourReceipt(const LibraryHandle& library, const QDir& out)
{
    // The entry point is tested before the call, so a library without it gives a message and a
    // failed step instead of a call through a null pointer.
    if (!library.Ex_F_OrdemRecebimento) {
        std::fprintf(stderr, "demohost: the library has no Ex_F_OrdemRecebimento\n");
        return false;
    }
    library.Ex_F_OrdemRecebimento(nullptr, false);
    // The call's result is not used; the list is looked up by its object name among the library's
    // widgets, and a null here means it did not show.
    auto* lista = libraryWidget<QDialog>(QStringLiteral("F_OrdemRecebimento"));
    if (!lista) {
        std::fprintf(stderr, "demohost: the receipt-order list did not show\n");
        return false;
    }
    lista->resize(1280, 640);
    QApplication::processEvents();
    bool ok = save(*lista, out, QStringLiteral("07-receipt-list.png"));
    // click() and not setChecked(), so that the box also emits clicked, as it does for a user.
    if (auto* finalizadas = lista->findChild<QCheckBox*>(QStringLiteral("CbFinalizada")))
        finalizadas->click();
    QApplication::processEvents();
    ok = save(*lista, out, QStringLiteral("08-receipt-list-without-finalized.png")) && ok;
    // Localiza with a shorter period: the list keeps the last week's orders only.
    if (auto* inicio = lista->findChild<QDateEdit*>(QStringLiteral("EdtDataInicio")))
        inicio->setDate(QDate::currentDate().addDays(-7));
    if (auto* localiza = lista->findChild<QToolButton*>(QStringLiteral("B_Localiza")))
        localiza->click();
    QApplication::processEvents();
    ok = save(*lista, out, QStringLiteral("09-receipt-list-localiza.png")) && ok;
    // Back to the last thirty days, where the open order of the detail's tour is.
    if (auto* inicio = lista->findChild<QDateEdit*>(QStringLiteral("EdtDataInicio")))
        inicio->setDate(QDate::currentDate().addDays(-30));
    if (auto* localiza = lista->findChild<QToolButton*>(QStringLiteral("B_Localiza")))
        localiza->click();
    QApplication::processEvents();

    // Novo shows the detail modally: the steps inside it run from timers of the modal loops.
    QPointer<QDialog> detalhe;
    bool mostrouDetalhe = false;
    // The steps form a chain of about 700 ms: the detail is pictured at 300, the refusal at 600,
    // and the detail is closed at 700. The chain is set up before B_Novo is clicked, because that
    // click returns only when the detail has closed.
    QTimer::singleShot(300, [&] {
        detalhe = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!detalhe)
            return;
        mostrouDetalhe = true;
        ok = save(*detalhe, out, QStringLiteral("10-receipt-new-order.png")) && ok;
        // Scheduled before B_Grava is clicked: the refusal is a modal message, so the click does
        // not return until this step has closed it.
        QTimer::singleShot(300, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ok = save(*box, out, QStringLiteral("11-receipt-save-refused.png")) && ok;
                box->done(QMessageBox::Ok);
            } else {
                std::fprintf(stderr, "demohost: the save without entity was not refused\n");
                ok = false;
            }
            // The detail is rejected a little later and not here, so that the message's loop and
            // the click on B_Grava can finish first. It is scheduled in both branches, since the
            // detail must close even when no message came.
            QTimer::singleShot(100, [&] {
                // The QPointer turns null if the dialog has been destroyed in the meantime, and
                // then there is nothing to close.
                if (detalhe)
                    detalhe->reject();
            });
        });
        if (auto* grava = detalhe->findChild<QToolButton*>(QStringLiteral("B_Grava")))
            grava->click();
    });
    if (auto* novo = lista->findChild<QToolButton*>(QStringLiteral("B_Novo")))
        novo->click();
    if (!mostrouDetalhe) {
        std::fprintf(stderr, "demohost: Novo showed no detail\n");
        ok = false;
    }
    // The remaining steps all work on this same open list. Each call stands left of &&, so a
    // failed step spoils the result but does not keep the later ones from running.
    ok = tourReceiptDetail(*lista, out) && ok;
    ok = tourFilterAndSearch(*lista, out) && ok;
    ok = tourImportLinks(*lista, out) && ok;
    // Orders of the suppliers of the fixed-width and the JSON layouts (erpdb/demo/78_importacao_arquivos_usuario.sql).
    ok = tourImportReading(*lista, out, 46, QStringLiteral("34_ARAGUAIA_NF3052.TXT"), 12,
                           QStringLiteral("53-import-fixed-width-file-read.png")) && ok;
    ok = tourImportReading(*lista, out, 45, QStringLiteral("34_XINGU_NF1588.JSON"), 10,
                           QStringLiteral("54-import-json-file-read.png")) && ok;
    ok = tourBuiltInReading(*lista, out) && ok;
    ok = shootTraceability(*lista, out, 51, QStringLiteral("30-detail-traced-pieces-slaughter.png")) && ok;
    ok = shootTraceability(*lista, out, 52, QStringLiteral("31-detail-traced-pieces-finished-product.png")) && ok;
    ok = tourSpreadsheet(*lista, out) && ok;
    ok = tourPallets(*lista, out) && ok;
    ok = tourClosing(*lista, out) && ok;
    ok = tourViewsAfterOperations(*lista, out) && ok;
    ok = tourReturnAndItems(*lista, out) && ok;
    // Closed last, because every step above finds its grid and buttons through the list.
    lista->close();
    return ok;
}

}  // namespace demo
