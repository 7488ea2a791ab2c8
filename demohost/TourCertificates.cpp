// The tour's certificate steps: the layouts printed for the demo loads, the certificate screen and its branches, the stand-alone certificate.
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

// Prints one certificate of the chooser for a load into out/<export>.pdf and out/<export>.txt.
// With quadroAlternativo not 0 the files are named <export>_alternativo; a suffix goes behind the name.
bool printCertificate(const LibraryHandle& library, PGconn* conn, const DemoLayout& layout,
                      const QList<qint64>& pedidos, const QDir& out, qint32 quadroAlternativo,
                      const QString& suffix)
{
    try {
        zorla::db::Database db;
        db.adopt(conn);
        DemoCertificateForm form(db);
        // The orders are the ones selected in the screen's grid.
        form.selectOrders(pedidos);
        form.prepare(pedidos, layout, 1001, quadroAlternativo);
        // The guides that print the memo's own lines get a memo that fills a page, in a box as wide as their
        // observation lines.
        if (kLayoutsMemo.contains(layout.exportName)) {
            form.memo1_.width = 70;
            form.memo1_.value = kMemoLongo;
        }
        library.printExport(layout.exportName)(&form);
        zorla::textprint::TextPagePrinter& printer = form.printerOf(layout);
        printer.close();
        const QString nome =
            layout.exportName + (quadroAlternativo ? QStringLiteral("_alternativo") : QString()) + suffix;
        const QString pdf = out.filePath(nome + QStringLiteral(".pdf"));
        zorla::textprint::writePdf(printer, pdf);
        QFile txt(out.filePath(nome + QStringLiteral(".txt")));
        if (!txt.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write " + txt.fileName().toStdString());
        txt.write(zorla::textprint::renderGrid(printer).toUtf8());
        std::printf("demohost: %s\n", qPrintable(pdf));
        db.detach();
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "demohost: %s: %s\n", qPrintable(layout.exportName), e.what());
        return false;
    }
}

// The system's billing method (zorla.config_zorla's calculo_faturamento), which several layouts print by:
// sets it and returns the one it held.
QString setBillingMethod(PGconn* conn, const QString& method)
{
    zorla::db::Database db;
    db.adopt(conn);
    QString before;
    {
        zorla::db::Query q(&db);
        q.setSql(QStringLiteral("SELECT calculo_faturamento FROM zorla.config_zorla"));
        q.open();
        before = q.isEmpty() ? QString() : q.fieldAt(0).asString();
        q.close();
        q.setSql(QStringLiteral("UPDATE zorla.config_zorla SET calculo_faturamento = :METODO"));
        q.paramByName(u"METODO").setAsString(method);
        q.execSQL();
    }
    db.detach();
    return before;
}

// The layouts that print otherwise under METODO_C, printed with it into out/<export>-metodo-c.pdf; the
// billing method is put back afterwards.
bool printUnderMetodoC(const LibraryHandle& library, PGconn* conn, const QDir& out)
{
    const QStringList layouts{QStringLiteral("ex_impressao_certificado_sanitario_muriva"),
                              QStringLiteral("ex_ImpressaoGuiaTransitoLintro")};
    QString before;
    try {
        before = setBillingMethod(conn, QStringLiteral("METODO_C"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "demohost: METODO_C: %s\n", e.what());
        return false;
    }
    bool ok = true;
    for (const DemoLayout& l : demoLayouts())
        if (layouts.contains(l.exportName))
            ok = printCertificate(library, conn, l, {kCargaOutra}, out, 0, QStringLiteral("-metodo-c")) && ok;
    try {
        setBillingMethod(conn, before);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "demohost: METODO_C: %s\n", e.what());
        return false;
    }
    return ok;
}

// The certificate screen with the edible load selected, then its preview of the Vesmar certificate.
bool showCertificateWindow(HostMainWindow& window, const QDir& out)
{
    try {
        std::unique_ptr<CertificateWindow> screen = window.createCertificateWindow();
        bool failed = false;
        screen->onFailure = [&failed](const QString& message) {
            std::fprintf(stderr, "demohost: certificate screen: %s\n", qPrintable(message));
            failed = true;
        };
        if (!screen->selectLoad(kCargaComestivel))
            throw std::runtime_error("the certificate screen lists no order of the edible load");
        if (!screen->chooseLayout(QStringLiteral("ex_impressao_certificado_sanitario_vesmar")))
            throw std::runtime_error("the certificate screen offers no Vesmar certificate");
        screen->show();
        QApplication::processEvents();
        bool ok = save(*screen, out, QStringLiteral("05-certificate-window.png"));
        std::unique_ptr<zorla::textprint::PreviewDialog> preview = screen->createPreview();
        if (!preview)
            return false;
        preview->show();
        QApplication::processEvents();
        ok = save(*preview, out, QStringLiteral("06-certificate-preview.png")) && ok;
        preview->close();
        // The tab of the transfer split, ticked, as a user fills it.
        screen->PageControl->setCurrentIndex(1);
        screen->CheckBox2->setChecked(true);
        QApplication::processEvents();
        ok = save(*screen, out, QStringLiteral("03-certificate-transfer-tab.png")) && ok;
        screen->close();
        return ok && !failed;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "demohost: certificate screen: %s\n", e.what());
        return false;
    }
}

// Empties the session's stand-alone items (the host's temporary table), so that the tour starts and ends clean.
void limpaItensAvulsos(PGconn* conn)
{
    zorla::db::Database db;
    db.adopt(conn);
    {
        zorla::db::Query q(&db);
        q.setSql(QStringLiteral("DELETE FROM ZORLA_VEN.TEMP_CERTIFICADO_AVULSA"));
        q.execSQL();
    }
    db.detach();
}

// The stand-alone certificate screen filled with a sample shipment as a user types it (screenshot), then both
// documents printed into out/<export>.pdf and .txt, with a picture of each preview.
bool tourAvulso(HostMainWindow& window, PGconn* conn, const QDir& out)
{
    try {
        limpaItensAvulsos(conn);
        bool ok = true;
        {
            std::unique_ptr<CertificadoAvulsoWindow> screen = window.createCertificadoAvulsoWindow();
            bool failed = false;
            screen->onFailure = [&failed](const QString& message) {
                std::fprintf(stderr, "demohost: stand-alone screen: %s\n", qPrintable(message));
                failed = true;
            };
            const struct {
                const char* produto;
                double peso, volumes;
            } itens[] = {{"ALCATRA BOVINA CONGELADA", 1250.5, 50},
                         {"CONTRA FILE BOVINO RESFRIADO", 980.25, 40},
                         {"COSTELA BOVINA CONGELADA", 2100, 84},
                         {"PICANHA BOVINA RESFRIADA", 415.75, 25}};
            for (const auto& i : itens) {
                const int indice = screen->produto->findText(QString::fromUtf8(i.produto));
                if (indice < 0)
                    throw std::runtime_error(std::string("the demo data has no product ") + i.produto);
                screen->produto->setCurrentIndex(indice);
                screen->peso->setValue(i.peso);
                screen->volume->setValue(i.volumes);
                if (!screen->adicionaItem())
                    return false;
            }
            const std::pair<int, const char*> edits[] = {
                {2, "SUPERMERCADO CENTRAL LTDA"}, {3, "PLACA: RTX4E56"},        {4, "SAO PAULO - SP"},
                {5, "16:00:00"},                  {6, "112233"},                {8, "3071"},
                {10, "-18"},                      {12, "CUIABA - MT"},          {13, "FRIGORIFICO MODELO LTDA"},
                {14, "SIF 1234"},                 {15, "FRIGORIFICO MODELO LTDA"}};
            for (const auto& [edit, texto] : edits)
                screen->edits[edit]->setText(QString::fromUtf8(texto));
            screen->Memo1->setPlainText(QStringLiteral("CARGA PALETIZADA, TRANSPORTADA SOB REFRIGERACAO.\n"
                                                       "VEICULO LACRADO E HIGIENIZADO."));
            screen->show();
            QApplication::processEvents();
            ok = save(*screen, out, QStringLiteral("65-standalone-window.png")) && ok;
            const std::pair<const char*, const char*> documentos[] = {
                {CertificadoAvulsoWindow::kGuia, "66-standalone-guide-preview.png"},
                {CertificadoAvulsoWindow::kCertificado, "67-standalone-certificate-preview.png"}};
            for (const auto& [exportName, figura] : documentos) {
                const zorla::textprint::TextPagePrinter* printer = screen->print(exportName);
                if (!printer)
                    return false;
                const QString pdf = out.filePath(QString::fromLatin1(exportName) + QStringLiteral(".pdf"));
                zorla::textprint::writePdf(*printer, pdf);
                QFile txt(out.filePath(QString::fromLatin1(exportName) + QStringLiteral(".txt")));
                if (!txt.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    throw std::runtime_error("cannot write " + txt.fileName().toStdString());
                txt.write(zorla::textprint::renderGrid(*printer).toUtf8());
                std::printf("demohost: %s\n", qPrintable(pdf));
                std::unique_ptr<zorla::textprint::PreviewDialog> preview = screen->createPreview(exportName);
                if (!preview)
                    return false;
                preview->show();
                QApplication::processEvents();
                ok = save(*preview, out, QString::fromLatin1(figura)) && ok;
                preview->close();
            }
            // The tour leaves the window with what it typed: the question answered Yes.
            screen->onConfirm = [](const QString&) { return true; };
            screen->close();
            ok = ok && !failed;
        }
        limpaItensAvulsos(conn);
        return ok;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "demohost: stand-alone screen: %s\n", e.what());
        return false;
    }
}

// One page of the tour per branch of the certificates that changes the printout: the screen set up as a
// user would set it, and the first page of the preview.
struct Ramo {
    const char* arquivo;
    const char* modelo;
    qint64 carga;
    std::function<void(CertificateWindow&)> ajusta;
};

bool shootBranches(HostMainWindow& window, const QDir& out)
{
    const char* const vesmar = "ex_impressao_certificado_sanitario_vesmar";
    const char* const tolvane = "ex_impressao_certificado_sanitario_vesmar_tolvane";
    const char* const carvel = "ex_ImpressaoCertificadoSanitarioVesmarCarvel";
    const Ramo ramos[] = {
        // Products that are not edible: the other page variant, the long observation running on.
        {"06a-vesmar-other-variant.png", vesmar, kCargaOutra, [](CertificateWindow&) {}},
        // The header edits replace the report's values: notes, series, consignee, destination, sender, shipper.
        {"06b-vesmar-header-edits.png", vesmar, kCargaComestivel,
         [](CertificateWindow& w) {
             w.edit_notas->setText(QStringLiteral("15001 / 15001-A"));
             w.edSerie->setText(QStringLiteral("2"));
             w.edit_consignatario->setText(QStringLiteral("SUPERMERCADOS BOM PRECO LTDA - CD JUNDIAI"));
             w.edit_destino->setText(QStringLiteral("JUNDIAI - SP"));
             w.edit_remetente->setText(QStringLiteral("FRIGO DEMO - UNIDADE CUIABA"));
             w.edit_embarcador->setText(QStringLiteral("TRANSPORTES PANTANAL LTDA"));
         }},
        // The transfer split: its edits replace shipping point, brand, origin, sender and shipper.
        {"06c-vesmar-tolvane-transfer.png", tolvane, kCargaComestivel,
         [](CertificateWindow& w) {
             w.CheckBox2->setChecked(true);
             w.edtPontoEmbarque->setText(QStringLiteral("VARZEA GRANDE - MT"));
             w.edtMarca->setText(QStringLiteral("MARCA TRANSFERENCIA"));
             w.edtEstabelecimentoOrigem->setText(QStringLiteral("ENTREPOSTO SIF 4321"));
             w.edtRemetente->setText(QStringLiteral("ENTREPOSTO VARZEA GRANDE LTDA"));
             w.edtEmbarcador->setText(QStringLiteral("ENTREPOSTO VARZEA GRANDE LTDA"));
         }},
        // A company without establishment of origin: "SIF - " and the company's SIF.
        {"06d-vesmar-carvel-company-sif.png", carvel, kCargaFilial, [](CertificateWindow&) {}},
        // The same, with the SIF edit filled: it takes the place of the company's SIF.
        {"06e-vesmar-carvel-sif-edit.png", carvel, kCargaFilial,
         [](CertificateWindow& w) { w.EdtSIF->setText(QStringLiteral("9999")); }},
        // Two orders to different clients: consignee and destination print DIVERSOS.
        {"06f-vesmar-diversos.png", vesmar, kCargaDiversos, [](CertificateWindow&) {}},
        // Issue date, seal time at midnight, temperature and copies as typed.
        // One certificate per invoice: the two orders of the load, each with its own observation.
        {"06h-mirelda-per-invoice.png", "ex_impressao_certificado_sanitario_mirelda", kCargaPorNota,
         [](CertificateWindow& w) { w.Memo1->setPlainText(QStringLiteral("TRANSPORTE SOB REFRIGERACAO")); }},
        {"06g-vesmar-date-seal-copies.png", vesmar, kCargaComestivel,
         [](CertificateWindow& w) {
             w.edit_data_emissao->setDate(QDate(2025, 3, 10));
             w.AdrockDateTimeEdit3->setTime(QTime(0, 0));
             w.edGrau1->setText(QStringLiteral("0"));
             w.edVias->setValue(12);
         }},
    };
    bool ok = true;
    for (const Ramo& r : ramos) {
        try {
            std::unique_ptr<CertificateWindow> screen = window.createCertificateWindow();
            bool failed = false;
            screen->onFailure = [&failed, &r](const QString& message) {
                std::fprintf(stderr, "demohost: %s: %s\n", r.arquivo, qPrintable(message));
                failed = true;
            };
            if (!screen->selectLoad(r.carga) || !screen->chooseLayout(QString::fromLatin1(r.modelo)))
                throw std::runtime_error("load or layout missing from the certificate screen");
            r.ajusta(*screen);
            std::unique_ptr<zorla::textprint::PreviewDialog> preview = screen->createPreview();
            if (!preview || failed) {
                ok = false;
                continue;
            }
            preview->resize(1200, 900);
            preview->show();
            preview->setZoomMode(zorla::textprint::PreviewDialog::ZoomMode::WholePage);
            QApplication::processEvents();
            ok = save(*preview, out, QString::fromLatin1(r.arquivo)) && ok;
            preview->close();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "demohost: %s: %s\n", r.arquivo, e.what());
            ok = false;
        }
    }
    return ok;
}

}  // namespace demo
