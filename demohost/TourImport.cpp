// The tour's supplier-file import steps: the import's doors on the detail, files read, the traced-pieces spreadsheet.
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

// Demo order 41 (CARNES ARAGUAIA, key and warehouse set, import 1 linked; erpdb/demo/71_ordem_recebimento_detalhe.sql)
// and its doors to the supplier-file import: "Importar" opens the import detail on import 1 (screenshot, then
// closed), "Layout" previews the description of the file layout the order uses and the traceability tab's
// "Layout" the traced-pieces spreadsheet layout, each printed to a PDF file from its preview. One timer per
// level of modal window: the receipt detail, the windows it opens, and the print dialog above a preview.
bool tourImportLinks(QDialog& lista, const QDir& out)
{
    constexpr int kOrdemImportacao = 41;
    auto* grid = lista.findChild<QTableView*>(QStringLiteral("Grd_OrdemRecebimento"));
    auto* altera = lista.findChild<QToolButton*>(QStringLiteral("B_Altera"));
    if (!grid || !altera || !selectOrder(*grid, kOrdemImportacao) || !altera->isEnabled()) {
        std::fprintf(stderr, "demohost: order %d cannot be opened from the list\n", kOrdemImportacao);
        return false;
    }
    bool ok = true;
    bool importacao = false;
    QString pdf;  // the file the next print dialog writes
    QStringList pdfs;
    QElapsedTimer relogio;
    relogio.start();
    const auto passoJanela = [&](int nivel) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->property("tourFeito").toBool())
            return;
        const bool caixa = qobject_cast<QMessageBox*>(modal) || qobject_cast<QPrintDialog*>(modal);
        const bool detalheAberto = modal->objectName() == QLatin1String("F_OrdemRecebimentoDetalhe");
        if ((nivel == 3) != caixa || (nivel == 1) != detalheAberto)
            return;
        if (relogio.elapsed() > 4 * kPrazoDetalheMs) {
            std::fprintf(stderr, "demohost: closing %s (time limit)\n", qPrintable(modal->objectName()));
            ok = false;
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            std::fprintf(stderr, "demohost: import links: %s\n", qPrintable(box->text()));
            ok = false;
            box->done(box->standardButtons() & QMessageBox::No ? QMessageBox::No : QMessageBox::Ok);
            return;
        }
        modal->setProperty("tourFeito", true);
        if (auto* impressao = qobject_cast<QPrintDialog*>(modal)) {
            // The preview's print dialog: the report goes to a PDF file instead of a printer.
            impressao->printer()->setOutputFormat(QPrinter::PdfFormat);
            impressao->printer()->setOutputFileName(pdf);
            impressao->done(QDialog::Accepted);
            pdfs << pdf;
            std::printf("demohost: %s\n", qPrintable(pdf));
            return;
        }
        auto* dialogo = qobject_cast<QDialog*>(modal);
        const QString nome = modal->objectName();
        if (nome == QLatin1String("F_OrdemRecebimentoImportarProdutoDetalhe")) {
            importacao = true;
            dialogo->showNormal();
            dialogo->resize(1100, 700);
            QApplication::processEvents();
            ok = save(*dialogo, out, QStringLiteral("50-import-detail.png")) && ok;
            if (auto* sair = modal->findChild<QToolButton*>(QStringLiteral("B_Sair")))
                sair->click();
            if (dialogo->isVisible())
                dialogo->reject();
            return;
        }
        if (nome == QLatin1String("F_Preview")) {
            if (auto* imprime = modal->findChild<QToolButton*>(QStringLiteral("B_Imprime")))
                imprime->click();
            dialogo->reject();
            return;
        }
        if (!detalheAberto) {
            std::fprintf(stderr, "demohost: closing %s (unexpected window)\n", qPrintable(nome));
            ok = false;
            if (dialogo)
                dialogo->reject();
            return;
        }
        dialogo->resize(dialogo->size().expandedTo(QSize(1000, 680)));
        if (auto* abas = modal->findChild<QTabWidget*>(QStringLiteral("PageControl1")))
            if (auto* aba = modal->findChild<QWidget*>(QStringLiteral("TbSConsistenciaLeitura")))
                abas->setCurrentWidget(aba);
        if (auto* importar = modal->findChild<QPushButton*>(QStringLiteral("btn_importar")))
            importar->click();
        pdf = out.filePath(QStringLiteral("51-supplier-file-layout.pdf"));
        if (auto* layout = modal->findChild<QPushButton*>(QStringLiteral("btn_layoutExp")))
            layout->click();
        pdf = out.filePath(QStringLiteral("52-traced-pieces-spreadsheet-layout.pdf"));
        if (auto* layout = modal->findChild<QPushButton*>(QStringLiteral("Btn_Layout")))
            layout->click();
        dialogo->reject();
    };
    QTimer timers[3];
    for (int nivel = 1; nivel <= 3; ++nivel) {
        timers[nivel - 1].setInterval(100);
        QObject::connect(&timers[nivel - 1], &QTimer::timeout, [&passoJanela, nivel] { passoJanela(nivel); });
        timers[nivel - 1].start();
    }
    altera->click();
    for (QTimer& t : timers)
        t.stop();
    if (!importacao || pdfs.size() != 2) {
        std::fprintf(stderr, "demohost: the import detail or the layout PDFs of order %d are missing\n", kOrdemImportacao);
        ok = false;
    }
    return ok;
}

// The demo's supplier files where they stand: $ZORLA_DEMO_FILES, or the folder the build names beside the
// program (kept off the compile command line, so that every checkout shares the compiler cache).
QString demoFilesDir()
{
    const QString env = qEnvironmentVariable("ZORLA_DEMO_FILES");
    if (!env.isEmpty())
        return env;
    QFile named(QCoreApplication::applicationDirPath() + QStringLiteral("/zorla_demo_files.txt"));
    if (named.open(QIODevice::ReadOnly))
        return QString::fromUtf8(named.readAll()).trimmed();
    return QStringLiteral("erpdb/demo");
}

// A supplier file read as a user does it: the order opened from the list, "Importar" (the order's import,
// or a new one for an order without), the file's path typed into the import detail, its button, "Sim" to
// the question; the detail with the boxes read is shot and closed, and the order's detail left without
// saving. The tour fails on any other message or when fewer boxes than the file's show.
bool tourImportReading(QDialog& lista, const QDir& out, int order, const QString& file, int boxes, const QString& shot)
{
    auto* grid = lista.findChild<QTableView*>(QStringLiteral("Grd_OrdemRecebimento"));
    auto* altera = lista.findChild<QToolButton*>(QStringLiteral("B_Altera"));
    if (!grid || !altera || !selectOrder(*grid, order) || !altera->isEnabled()) {
        std::fprintf(stderr, "demohost: order %d cannot be opened from the list\n", order);
        return false;
    }
    const QString path = QDir(demoFilesDir()).filePath(file);
    bool ok = true;
    bool leu = false, perguntou = false;
    QElapsedTimer relogio;
    relogio.start();
    // A timer does not fire again inside its own call, so each level of window has its own: the order's
    // detail, the import detail above it, and the message boxes above both.
    const auto passo = [&](int nivel) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->property("tourFeito").toBool())
            return;
        const bool caixa = qobject_cast<QMessageBox*>(modal) != nullptr;
        const bool importacao = modal->objectName() == QLatin1String("F_OrdemRecebimentoImportarProdutoDetalhe");
        if ((nivel == 3) != caixa || (nivel == 2) != importacao)
            return;
        if (relogio.elapsed() > 4 * kPrazoDetalheMs) {
            std::fprintf(stderr, "demohost: closing %s (time limit)\n", qPrintable(modal->objectName()));
            ok = false;
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            std::printf("demohost: %s: %s\n", qPrintable(file), qPrintable(box->text()));
            if (box->text() == QStringLiteral("Deseja importar o arquivo?")) {
                perguntou = true;
                box->done(QMessageBox::Yes);
            } else if (box->text().startsWith(QStringLiteral("Dados alterados"))) {
                box->done(QMessageBox::No);
            } else {
                ok = false;
                box->done(box->standardButtons() & QMessageBox::No ? QMessageBox::No : QMessageBox::Ok);
            }
            return;
        }
        auto* dialogo = qobject_cast<QDialog*>(modal);
        const QString nome = modal->objectName();
        modal->setProperty("tourFeito", true);
        if (importacao) {
            auto* caminho = modal->findChild<QLineEdit*>(QStringLiteral("edtCaminhoArquivo"));
            auto* adiciona = modal->findChild<QToolButton*>(QStringLiteral("btnAdicionaArquivo"));
            if (!caminho || !adiciona) {
                std::fprintf(stderr, "demohost: the import detail has no file field\n");
                ok = false;
            } else {
                caminho->setText(path);
                adiciona->click();
                QApplication::processEvents();
                auto* itens = modal->findChild<QTableView*>(QStringLiteral("View_ItensImportados"));
                const int lidas = itens && itens->model() ? itens->model()->rowCount() : 0;
                std::printf("demohost: %s: %d boxes shown\n", qPrintable(file), lidas);
                leu = lidas >= boxes;
                dialogo->showNormal();
                dialogo->resize(1100, 700);
                QApplication::processEvents();
                ok = save(*dialogo, out, shot) && ok;
            }
            if (auto* sair = modal->findChild<QToolButton*>(QStringLiteral("B_Sair")))
                sair->click();
            if (dialogo && dialogo->isVisible())
                dialogo->reject();
            return;
        }
        if (nome != QLatin1String("F_OrdemRecebimentoDetalhe")) {
            std::fprintf(stderr, "demohost: closing %s (unexpected window)\n", qPrintable(nome));
            ok = false;
            if (dialogo)
                dialogo->reject();
            return;
        }
        if (auto* importar = modal->findChild<QPushButton*>(QStringLiteral("btn_importar")))
            importar->click();
        dialogo->reject();
    };
    QTimer timers[3];
    for (int nivel = 1; nivel <= 3; ++nivel) {
        timers[nivel - 1].setInterval(100);
        QObject::connect(&timers[nivel - 1], &QTimer::timeout, [&passo, nivel] { passo(nivel); });
        timers[nivel - 1].start();
    }
    altera->click();
    for (QTimer& t : timers)
        t.stop();
    if (!perguntou || !leu) {
        std::fprintf(stderr, "demohost: %s was not read into order %d's import\n", qPrintable(file), order);
        ok = false;
    }
    return ok;
}

// The files of the built-in layouts, each read into its open order as a user does
// (erpdb/demo/35_importacao_embutida.sql): ten boxes each.
bool tourBuiltInReading(QDialog& lista, const QDir& out)
{
    struct {
        int order;
        const char* file;
        const char* shot;
    } const leituras[] = {
        {351, "35_BOI_DOURADO_NF2145.CSV", "68-import-semicolon-file-read.png"},
        {352, "35_VALE_GUAPORE_218.TXT", "69-import-218-file-read.png"},
        {353, "35_RIO_TIETE_251.TXT", "70-import-251-file-read.png"},
    };
    bool ok = true;
    for (const auto& l : leituras)
        ok = tourImportReading(lista, out, l.order, QString::fromLatin1(l.file), 10, QString::fromLatin1(l.shot)) && ok;
    return ok;
}

// Order 53 (erpdb/demo/77_planilha_rastreados.sql): the supplier's spreadsheet of twenty traced pieces,
// written by tools/demo into demo-out/planilhas/, imported as a user does it: Altera, the tab
// "Rastreabilidade", "Importar Planilha", Yes, the file's path typed into the file dialog. LibreOffice reads
// it; the detail is shot with the filled grid and left without saving (the pieces are stored by the import).
constexpr int kOrdemPlanilha = 53;
// The first conversion also makes LibreOffice's private profile; the reader's own limit is 60 s.
constexpr int kPrazoPlanilhaMs = 90000;

bool tourSpreadsheet(QDialog& lista, const QDir& out)
{
    const QString planilha = QFileInfo(out.filePath(QStringLiteral("planilhas/demo_rastreados.ods"))).absoluteFilePath();
    if (!QFileInfo::exists(planilha)) {
        std::fprintf(stderr, "demohost: %s is missing (tools/demo writes it)\n", qPrintable(planilha));
        return false;
    }
    auto* grid = lista.findChild<QTableView*>(QStringLiteral("Grd_OrdemRecebimento"));
    auto* altera = lista.findChild<QToolButton*>(QStringLiteral("B_Altera"));
    if (!grid || !selectOrder(*grid, kOrdemPlanilha) || !altera || !altera->isEnabled()) {
        std::fprintf(stderr, "demohost: order %d cannot be opened from the list\n", kOrdemPlanilha);
        return false;
    }
    ModalSteps passos("spreadsheet", kPrazoPlanilhaMs);
    bool mostrou = false, escolheu = false;
    int pecas = 0;
    // The order's detail: its tab, the button, then (once the import is over) the grid of pieces.
    passos.level([](QWidget& w) { return w.objectName() == QLatin1String("F_OrdemRecebimentoDetalhe"); },
                 [&](QWidget& w) {
                     mostrou = true;
                     auto& detalhe = static_cast<QDialog&>(w);
                     // Tall enough for the grid to show the twenty pieces.
                     detalhe.resize(detalhe.size().expandedTo(QSize(1000, 900)));
                     auto* abas = detalhe.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
                     auto* aba = detalhe.findChild<QWidget*>(QStringLiteral("TbSRastreabilidade"));
                     auto* importa = detalhe.findChild<QPushButton*>(QStringLiteral("Btn_ImportaExcel"));
                     auto* pecasGrid = detalhe.findChild<QTableView*>(QStringLiteral("ViewRastreabilidade"));
                     if (!abas || !aba || !importa || !importa->isEnabled() || !pecasGrid) {
                         std::fprintf(stderr, "demohost: the detail's Importar Planilha is missing or disabled\n");
                         passos.failed();
                     } else {
                         abas->setCurrentWidget(aba);
                         QApplication::processEvents();
                         importa->click();
                         QApplication::processEvents();
                         pecas = pecasGrid->model() ? pecasGrid->model()->rowCount() : 0;
                         if (!save(detalhe, out, QStringLiteral("32-detail-spreadsheet-imported.png")))
                             passos.failed();
                     }
                     detalhe.reject();
                 });
    // The two questions of the import.
    passos.level([](QWidget& w) { return qobject_cast<QMessageBox*>(&w) != nullptr; },
                 [&](QWidget& w) {
                     auto& box = static_cast<QMessageBox&>(w);
                     std::printf("demohost: spreadsheet: %s\n", qPrintable(box.text()));
                     if (box.text() == QStringLiteral("Deseja fazer a Importação dos Itens de Rastreabilidade de Abate?")
                         || box.text() == QStringLiteral("Deseja sobrepor informações do Grid?")) {
                         box.done(QMessageBox::Yes);
                     } else {
                         passos.failed();
                         box.done(box.standardButtons() & QMessageBox::No ? QMessageBox::No : QMessageBox::Ok);
                     }
                 });
    // The file dialog: the path typed into its file name, as a user does. QFileDialog::selectFile leaves the
    // file name alone while that field has the focus (it may be half typed), which it has once the dialog is
    // active, so a choice made through it comes to nothing and the dialog stays open.
    passos.level(
        [](QWidget& w) {
            return qobject_cast<QFileDialog*>(&w) && w.objectName() == QLatin1String("Dlg_ImportaExcel");
        },
        [&](QWidget& w) {
            auto& dialogo = static_cast<QFileDialog&>(w);
            auto* nome = dialogo.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!nome) {
                std::fprintf(stderr, "demohost: the file dialog has no file name field\n");
                passos.failed();
                dialogo.reject();
                return;
            }
            nome->setText(planilha);
            if (dialogo.selectedFiles() != QStringList{planilha}) {
                std::fprintf(stderr, "demohost: the file dialog chose %s instead of %s\n",
                             qPrintable(dialogo.selectedFiles().join(QStringLiteral(", "))), qPrintable(planilha));
                passos.failed();
                dialogo.reject();
                return;
            }
            escolheu = true;
            static_cast<QDialog&>(dialogo).accept();  // the file dialog's own accept, protected in QFileDialog
        });
    bool ok = passos.run([altera] { altera->click(); });
    std::printf("demohost: spreadsheet: %d traced pieces imported into order %d\n", pecas, kOrdemPlanilha);
    if (!mostrou || !escolheu || pecas != 20) {
        std::fprintf(stderr, "demohost: the spreadsheet's twenty pieces are not in the grid of order %d\n", kOrdemPlanilha);
        ok = false;
    }
    return ok;
}

}  // namespace demo
