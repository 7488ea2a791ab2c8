#pragma once
// The offscreen tour of demohost (demohost --tour): the steps by area, each in its own file, and what they
// share. Every step drives the screens as a user does, saves its screenshots and printouts into the output
// folder, and returns false (after saying why on stderr) when a screen does not behave as expected.
//   TourCertificates.cpp   the certificate screens, the layouts' printouts, the stand-alone certificate
//   TourReceipt.cpp        the receipt-order list and the detail of an open order, traced pieces
//   TourImport.cpp         the supplier-file import's doors, files read, the traced-pieces spreadsheet
//   TourReceiptOperations.cpp  pallets, closing and its undo, the return order and the generated items
//   TourCharges.cpp        the boleto preview and the charge component's sample outputs
//   Tour.cpp               the tour in its order, and the sample programs it runs
// The demo data the steps rely on is named in DemoSamples.h.

#include "CertificatePrint.h"
#include "CertificateWindow.h"
#include "HostMainWindow.h"
#include "LibraryHandle.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <vector>

#include <libpq-fe.h>

namespace demo {

// Shared by the steps.
bool save(QWidget& w, const QDir& out, const QString& name);
QString slug(const QString& caption);
QString numbered(int& number, const QString& name);
bool selectOrder(QTableView& grid, int id);
QString textOf(QWidget& parent, const char* name);
void typeAndLeave(QLineEdit& edit, const QString& digits);
// Types the text's characters into the edit where its cursor is, as keys.
void typeText(QLineEdit& edit, const QString& text);
bool chooseType(QComboBox& tipo, const QString& text);

template <class W>
W* libraryWidget(const QString& name)
{
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == name && w->isVisible())
            if (auto* typed = qobject_cast<W*>(w))
                return typed;
    return nullptr;
}

constexpr int kPrazoDetalheMs = 30000;

// A tour step that goes through modal windows. A timer does not fire again inside its own call, and a modal
// window's handler opens the window above it from inside that call, so each level of window has its own
// timer; a level acts only on the active modal window and only when that window is its own (by class and
// object name). A window no level claims is closed as unexpected, with its text; a window that is still
// there after its level handled it is closed as well. Past the step's time limit every modal window is
// closed from the top and the step fails, so that a window nobody drives cannot hang the tour.
class ModalSteps {
public:
    using Claims = std::function<bool(QWidget&)>;
    using Handler = std::function<void(QWidget&)>;

    ModalSteps(const char* step, int limitMs) : step_(step), limitMs_(limitMs) {}

    void level(Claims claims, Handler handle) { levels_.push_back({std::move(claims), std::move(handle)}); }

    // Runs `start`, the click that shows the first modal window, with the levels' timers running; false when
    // an unexpected or stuck window was closed or the time limit was reached.
    bool run(const std::function<void()>& start)
    {
        QElapsedTimer relogio;
        relogio.start();
        std::vector<std::unique_ptr<QTimer>> timers;
        auto timer = [&](std::function<void()> tick) {
            timers.push_back(std::make_unique<QTimer>());
            timers.back()->setInterval(100);
            QObject::connect(timers.back().get(), &QTimer::timeout, std::move(tick));
        };
        for (const Level& l : levels_)
            timer([this, &l] {
                QWidget* modal = QApplication::activeModalWidget();
                if (vencido_ || !modal || !l.claims(*modal))
                    return;
                if (modal->property("tourFeito").toBool()) {
                    fail(*modal, "still open after it was handled");
                    return;
                }
                modal->setProperty("tourFeito", true);
                l.handle(*modal);
            });
        timer([this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || std::any_of(levels_.begin(), levels_.end(), [&](const Level& l) { return l.claims(*modal); }))
                return;
            fail(*modal, "unexpected window");
        });
        timer([this, &relogio] {
            if (relogio.elapsed() <= limitMs_)
                return;
            vencido_ = true;  // the levels stop driving: what is open is closed from the top
            if (QWidget* modal = QApplication::activeModalWidget())
                fail(*modal, "time limit");
        });
        for (auto& t : timers)
            t->start();
        start();
        for (auto& t : timers)
            t->stop();
        return ok_;
    }

    void failed() { ok_ = false; }

private:
    struct Level {
        Claims claims;
        Handler handle;
    };

    // Closes the window with what it says; a question is answered No where it has that button.
    void fail(QWidget& modal, const char* why)
    {
        ok_ = false;
        QString texto;
        if (auto* box = qobject_cast<QMessageBox*>(&modal))
            texto = box->text();
        else if (auto* memo = modal.findChild<QPlainTextEdit*>())
            texto = memo->toPlainText();
        std::fprintf(stderr, "demohost: %s: closing %s %s (%s)%s%s\n", step_, modal.metaObject()->className(),
                     qPrintable(modal.objectName()), why, texto.isEmpty() ? "" : ": ", qPrintable(texto));
        if (auto* box = qobject_cast<QMessageBox*>(&modal))
            box->done(box->standardButtons() & QMessageBox::No ? QMessageBox::No : QMessageBox::Ok);
        else if (auto* dialog = qobject_cast<QDialog*>(&modal))
            dialog->reject();
        else
            modal.close();
    }

    const char* step_;
    int limitMs_;
    std::vector<Level> levels_;
    bool ok_ = true;
    bool vencido_ = false;
};

// The certificates.
bool printCertificate(const LibraryHandle& library, PGconn* conn, const DemoLayout& layout,
                      const QList<qint64>& pedidos, const QDir& out, qint32 quadroAlternativo = 0,
                      const QString& suffix = {});
bool printUnderMetodoC(const LibraryHandle& library, PGconn* conn, const QDir& out);
bool showCertificateWindow(HostMainWindow& window, const QDir& out);
bool tourAvulso(HostMainWindow& window, PGconn* conn, const QDir& out);
bool shootBranches(HostMainWindow& window, const QDir& out);

// The receipt orders.
bool tourReceipt(const LibraryHandle& library, const QDir& out);
bool tourReceiptDetail(QDialog& lista, const QDir& out);
bool tourFilterAndSearch(QDialog& lista, const QDir& out);
bool shootTraceability(QDialog& lista, const QDir& out, int id, const QString& name);
bool tourPallets(QDialog& lista, const QDir& out);
bool tourClosing(QDialog& lista, const QDir& out);
// What the detail shows right after closing, its undo and release (TourViewsAfterOperations.cpp).
bool tourViewsAfterOperations(QDialog& lista, const QDir& out);
bool tourReturnAndItems(QDialog& lista, const QDir& out);

// The supplier-file import.
bool tourImportLinks(QDialog& lista, const QDir& out);
bool tourImportReading(QDialog& lista, const QDir& out, int order, const QString& file, int boxes, const QString& shot);
bool tourBuiltInReading(QDialog& lista, const QDir& out);
bool tourSpreadsheet(QDialog& lista, const QDir& out);

// The charges.
bool tourBoleto(HostMainWindow& window, const QDir& out);
bool saveCharges(const QDir& out);

// The sample programs beside demohost, and the whole tour.
bool saveSampleControls(const QDir& out, const QString& name);
bool saveLayoutScreens(const QDir& out);
int tour(HostMainWindow& window, const LibraryHandle& library, PGconn* conn);

}  // namespace demo
