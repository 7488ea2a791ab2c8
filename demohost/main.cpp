// demohost: a small host application for the library. It logs in to the database (PG* environment),
// leaves the library its session parameters, loads libzorla_ext.so, hands over its connection with
// DBSync, shows its main window and calls LibExit on the way out.
//
//   demohost           the main window
//   demohost --tour    offscreen: drives what exists (the certificate screen and its preview, the
//                      receipt-order list and the detail of an open order with its doors to the supplier-file
//                      import, the stand-alone certificate screen), saves screenshots and prints the
//                      certificates of the layout chooser and of the stand-alone screen (PDF and text
//                      pages) into demo-out/ (or $ZORLA_DEMO_OUT), with one preview
//                      picture per branch of the certificates, and exits
// Environment: ZORLA_LIBRARY (the library's path), ZORLA_DEMO_LANGUAGE (1, 2 or 3), ZORLA_DEMO_COMPANY.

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

namespace {

bool save(QWidget& w, const QDir& out, const QString& name)
{
    const QString path = out.filePath(name);
    if (!w.grab().save(path)) {
        std::fprintf(stderr, "demohost: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("demohost: %s\n", qPrintable(path));
    return true;
}

// The library's data-aware controls on a sample form, drawn by demo_controls (built beside demohost).
bool saveSampleControls(const QDir& out, const QString& name)
{
    const QString path = out.absoluteFilePath(name);
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("demo_controls"));
    const int rc = QProcess::execute(program, {path});
    if (rc != 0) {
        std::fprintf(stderr, "demohost: demo_controls failed (%d)\n", rc);
        return false;
    }
    std::printf("demohost: %s\n", qPrintable(out.filePath(name)));
    return true;
}

// The file-layout screens (list, editor, copy) on the demo database, drawn by demo_layouts: no entry point
// shows them.
bool saveLayoutScreens(const QDir& out)
{
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("demo_layouts"));
    const int rc = QProcess::execute(program, {out.absolutePath()});
    if (rc != 0) {
        std::fprintf(stderr, "demohost: demo_layouts failed (%d)\n", rc);
        return false;
    }
    return true;
}

// The charge component's sample outputs into out/charges/ (demo_charges links the core: no entry point
// reaches the component).
bool saveCharges(const QDir& out)
{
    const QString folder = out.absoluteFilePath(QStringLiteral("charges"));
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("demo_charges"));
    const int rc = QProcess::execute(program, {folder});
    if (rc != 0) {
        std::fprintf(stderr, "demohost: demo_charges failed (%d)\n", rc);
        return false;
    }
    return true;
}

// The loads of the demo data: edible products, other products with a long observation, and BELCORA's load of
// thirteen products.
constexpr qint64 kCargaComestivel = 9001;
constexpr qint64 kCargaOutra = 9002;
constexpr qint64 kCargaSarvona = 9031;
// The branch loads (erpdb/demo/03_certificados_ramos.sql): one printed by company 2, whose establishment
// of origin is blank, and one of two orders to different clients.
constexpr qint64 kCargaFilial = 9003;
constexpr qint64 kCargaDiversos = 9004;
// Two invoices for two clients (orders 9420 and 9421), for the layouts that print one document per invoice.
constexpr qint64 kCargaPorNota = 9420;
const QList<qint64> kPedidosPorNota{9420, 9421};
const QStringList kLayoutsPorNota{QStringLiteral("ex_impressao_certificado_sanitario_sarvonanorte"),
                                  QStringLiteral("ex_impressao_certificado_sanitario_mirelda"),
                                  QStringLiteral("ex_impressao_guia_transito_sarvona"),
                                  QStringLiteral("ex_impressao_guia_transito_mireldabeef")};

// The guides that print Memo1's lines, and the memo the tour gives them.
const QStringList kLayoutsMemo{QStringLiteral("ex_impressao_guia_transito_holbrena"),
                               QStringLiteral("ex_impressao_guia_transito_quarnel"),
                               QStringLiteral("ex_impressao_guia_transito_quarnel_para"),
                               QStringLiteral("ex_impressao_guia_transito_aldrino"),
                               QStringLiteral("ex_impressao_guia_transito_sarvonanorte"),
                               QStringLiteral("ex_impressao_guia_transito_mireldabeef")};
const QString kMemoLongo = QStringLiteral(
    "CARGA TRANSPORTADA EM VEICULO FRIGORIFICO LACRADO, HIGIENIZADO ANTES DO CARREGAMENTO E COM TERMOGRAFO EM "
    "FUNCIONAMENTO DURANTE TODO O PERCURSO.\r\n"
    "MANTER A TEMPERATURA DO BAU ENTRE -18 E -12 GRAUS CELSIUS; NAO ABRIR O BAU FORA DO ESTABELECIMENTO DE DESTINO "
    "SEM A PRESENCA DO SERVICO DE INSPECAO.\r\n"
    "OS PRODUTOS FORAM INSPECIONADOS E ESTAO ACONDICIONADOS EM CAIXAS DE PAPELAO ONDULADO COM ROTULAGEM COMPLETA, "
    "CARIMBO DO SERVICO DE INSPECAO FEDERAL E DATA DE VALIDADE.\r\n"
    "EM CASO DE AVARIA DO EQUIPAMENTO DE FRIO, O MOTORISTA DEVE COMUNICAR IMEDIATAMENTE O EXPEDIDOR E O "
    "DESTINATARIO E REGISTRAR A OCORRENCIA NESTA GUIA.\r\n"
    "O LACRE SO PODE SER ROMPIDO PELO RECEBEDOR, QUE CONFERE O NUMERO DO LACRE E A TEMPERATURA NA CHEGADA E "
    "ANOTA AMBOS NO VERSO DA GUIA.\r\n"
    "DOCUMENTO EMITIDO EM TRES VIAS: A PRIMEIRA ACOMPANHA A CARGA, A SEGUNDA FICA COM O EXPEDIDOR E A TERCEIRA "
    "COM O SERVICO DE INSPECAO DO ESTABELECIMENTO DE ORIGEM.");

// Prints one certificate of the chooser for a load into out/<export>.pdf and out/<export>.txt.
// With quadroAlternativo not 0 the files are named <export>_alternativo; a suffix goes behind the name.
bool printCertificate(const LibraryHandle& library, PGconn* conn, const DemoLayout& layout,
                      const QList<qint64>& pedidos, const QDir& out, qint32 quadroAlternativo = 0,
                      const QString& suffix = {})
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

// Calls the receipt-order export as the ERP does; a failure inside it reaches the host, which shows it.
void abreOrdemRecebimento(QWidget* parent, const LibraryHandle& library, bool modal)
{
    try {
        if (!library.Ex_F_OrdemRecebimento)
            throw std::runtime_error("the library has no entry point Ex_F_OrdemRecebimento");
        library.Ex_F_OrdemRecebimento(nullptr, modal);
    } catch (const std::exception& e) {
        QMessageBox::critical(parent, QStringLiteral("Ordem de Recebimento"), QString::fromUtf8(e.what()));
    }
}

template <class W>
W* libraryWidget(const QString& name)
{
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == name && w->isVisible())
            if (auto* typed = qobject_cast<W*>(w))
                return typed;
    return nullptr;
}

// The open demo order the tour opens (type C, no key yet) and the demo key it types there: CARNES PANTANAL's
// note 4512, series 1 (erpdb/demo/71_ordem_recebimento_detalhe.sql).
constexpr int kOrdemAberta = 12;
const char* const kChaveDemo = "51261212345678000195550010000045121100045122";
constexpr int kPrazoDetalheMs = 30000;

// "Outras Informações" -> "outras-informacoes", for file names.
QString slug(const QString& caption)
{
    const QString d = QString(caption).remove(QLatin1Char('&')).normalized(QString::NormalizationForm_D);
    QString r;
    for (const QChar c : d) {
        if (c.unicode() < 128 && c.isLetterOrNumber())
            r += c.toLower();
        else if ((c.isSpace() || c == QLatin1Char('-')) && !r.isEmpty() && !r.endsWith(QLatin1Char('-')))
            r += QLatin1Char('-');
    }
    while (r.endsWith(QLatin1Char('-')))
        r.chop(1);
    return r;
}

QString numbered(int& number, const QString& name)
{
    return QStringLiteral("%1-%2.png").arg(number++, 2, 10, QLatin1Char('0')).arg(name);
}

// Makes the list's row of that order current (the list's dataset follows the grid's current row).
bool selectOrder(QTableView& grid, int id)
{
    QAbstractItemModel* model = grid.model();
    if (!model)
        return false;
    int column = 0;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Número"))
            column = c;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex index = model->index(r, column);
        if (model->data(index).toString().trimmed() == QString::number(id)) {
            grid.setCurrentIndex(index);
            QApplication::processEvents();
            return true;
        }
    }
    return false;
}

// What a user sees of a text field, for the tour's log.
QString textOf(QWidget& parent, const char* name)
{
    auto* edit = parent.findChild<QLineEdit*>(QString::fromLatin1(name));
    return edit ? edit->text() : QStringLiteral("?");
}

// Types digits into a field as the keyboard would (the field's mask places them) and leaves it with Tab,
// so that its exit step runs.
void typeAndLeave(QLineEdit& edit, const QString& digits)
{
    edit.setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    edit.deselect();
    edit.setCursorPosition(0);
    for (const QChar c : digits) {
        const int key = Qt::Key_0 + c.digitValue();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&edit, &release);
    }
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(&edit, &tab);
    QApplication::processEvents();
}

// Chooses the type box's row whose text contains the given text, as a click in its list would.
bool chooseType(QComboBox& tipo, const QString& text)
{
    const int index = tipo.findText(text, Qt::MatchContains);
    if (index < 0)
        return false;
    tipo.setCurrentIndex(index);
    emit tipo.activated(index);
    QApplication::processEvents();
    return true;
}

const char* const kNomeItemProgramado = "F_OrdemRecebimentoDetalheItemProgramado";

// Two programmed items added to the open order as a user adds them: "Adicionar" opens the item form, a
// product and a destination are typed (each field left with Tab, so that its exit runs), "Novo" saves the
// first and starts the second, "Grava" saves it. The form is shot filled, the detail's grid after.
bool shootProgrammedItems(QDialog& detalhe, const QDir& out, int& number)
{
    auto* adiciona = detalhe.findChild<QPushButton*>(QStringLiteral("Btn_AdicionaItensProgramados"));
    if (!adiciona || !adiciona->isEnabled()) {
        std::fprintf(stderr, "demohost: the detail's add button of programmed items is missing or disabled\n");
        return false;
    }
    bool ok = true;
    bool mostrou = false;
    QTimer item;
    item.setInterval(100);
    QObject::connect(&item, &QTimer::timeout, [&] {
        auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (mostrou || !form || form->objectName() != QLatin1String(kNomeItemProgramado))
            return;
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
            auto* botao = form->findChild<QToolButton*>(QLatin1String(i.botao));
            if (!produto || !destino || !botao) {
                std::fprintf(stderr, "demohost: the item form lacks its product, destination or %s\n", i.botao);
                ok = false;
                form->reject();
                return;
            }
            typeAndLeave(*produto, QString::fromLatin1(i.produto));
            typeAndLeave(*destino, QString::fromLatin1(i.destino));
            std::printf("demohost: item: product %s %s, destination %s %s\n", qPrintable(produto->text()),
                        qPrintable(textOf(*form, "DBEdt_DescricaoProduto")), qPrintable(destino->text()),
                        qPrintable(textOf(*form, "DBEdt_DescricaoDestino")));
            ok = save(*form, out, numbered(number, QStringLiteral("programmed-item-") + QLatin1String(i.produto))) && ok;
            botao->click();
            QApplication::processEvents();
        }
        if (form->isVisible()) {
            std::fprintf(stderr, "demohost: the item form did not close on Grava\n");
            ok = false;
            form->reject();
        }
    });
    item.start();
    adiciona->click();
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
    detalhe.resize(detalhe.size().expandedTo(QSize(1000, 680)));
    QApplication::processEvents();
    auto* abas = detalhe.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    if (!abas) {
        std::fprintf(stderr, "demohost: the detail has no PageControl1; no tab shots\n");
        ok = false;
    } else {
        for (int i = 0; i < abas->count(); ++i) {
            if (!abas->isTabVisible(i))
                continue;
            abas->setCurrentIndex(i);
            QApplication::processEvents();
            ok = save(detalhe, out, numbered(number, QStringLiteral("detail-") + slug(abas->tabText(i)))) && ok;
        }
        abas->setCurrentIndex(0);
        QApplication::processEvents();
    }
    ok = shootProgrammedItems(detalhe, out, number) && ok;

    auto* chave = detalhe.findChild<QLineEdit*>(QStringLiteral("DBEdt_ChaveAcessoNFe"));
    if (!chave || !chave->isEnabled()) {
        std::fprintf(stderr, "demohost: the detail's key field is missing or disabled; no key typed\n");
        ok = false;
    } else {
        typeAndLeave(*chave, QString::fromLatin1(kChaveDemo));
        std::printf("demohost: key typed: entity %s %s, document %s, series %s\n",
                    qPrintable(textOf(detalhe, "DBEdt_Entidade")), qPrintable(textOf(detalhe, "DBEdt_NomeEntidade")),
                    qPrintable(textOf(detalhe, "DBEdt_Documento")), qPrintable(textOf(detalhe, "DBEdt_Serie")));
        ok = save(detalhe, out, numbered(number, QStringLiteral("detail-key-typed"))) && ok;
    }

    auto* tipo = detalhe.findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
    const int tipoOriginal = tipo ? tipo->currentIndex() : -1;
    if (!tipo || !tipo->isEnabled() || !chooseType(*tipo, QStringLiteral("NFe Cancelada"))) {
        std::fprintf(stderr, "demohost: the detail's type box offers no type N; not switched\n");
        ok = false;
    } else {
        ok = save(detalhe, out, numbered(number, QStringLiteral("detail-type-n"))) && ok;
        if (tipoOriginal >= 0) {
            tipo->setCurrentIndex(tipoOriginal);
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
    int number = 12;
    auto* grid = lista.findChild<QTableView*>(QStringLiteral("Grd_OrdemRecebimento"));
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
    relogio.start();

    QTimer mensagens;
    mensagens.setInterval(100);
    QObject::connect(&mensagens, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        const bool vencido = relogio.elapsed() > kPrazoDetalheMs;
        if ((modal->objectName() == nomeDetalhe || modal->objectName() == QLatin1String(kNomeItemProgramado)) && !vencido)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            std::fprintf(stderr, "demohost: the detail said: %s\n", qPrintable(box->text()));
            box->done(QMessageBox::Ok);
        } else {
            std::fprintf(stderr, "demohost: closing %s (%s)\n", qPrintable(modal->objectName()),
                         vencido ? "time limit" : "unexpected window");
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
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
        ok = shootDetail(*dialog, out, number) && ok;
        dialog->reject();
    });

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

// A supplier file read as a user does it: the order opened from the list, "Importar" (the order's import,
// or a new one for an order without), the file's path typed into the import detail, its button, "Sim" to
// the question; the detail with the boxes read is shot and closed, and the order's detail left without
// saving. The tour fails on any other message or when fewer boxes than the file's show.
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

// The tab "Rastreabilidade" of a demo order with traced pieces (its grid by the order's traceability type),
// saved as a screenshot; the detail is then left without saving.
bool shootTraceability(QDialog& lista, const QDir& out, int id, const QString& name)
{
    auto* grid = lista.findChild<QTableView*>(QStringLiteral("Grd_OrdemRecebimento"));
    auto* altera = lista.findChild<QToolButton*>(QStringLiteral("B_Altera"));
    if (!grid || !selectOrder(*grid, id) || !altera || !altera->isEnabled()) {
        std::fprintf(stderr, "demohost: order %d with traced pieces cannot be opened\n", id);
        return false;
    }
    bool ok = true;
    bool mostrou = false;
    QElapsedTimer relogio;
    relogio.start();
    QTimer passo;
    passo.setInterval(100);
    QObject::connect(&passo, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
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
        if (mostrou)
            return;
        mostrou = true;
        dialog->resize(dialog->size().expandedTo(QSize(1000, 680)));
        auto* abas = dialog->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        auto* aba = dialog->findChild<QWidget*>(QStringLiteral("TbSRastreabilidade"));
        if (abas && aba) {
            abas->setCurrentWidget(aba);
            QApplication::processEvents();
            ok = save(*dialog, out, name) && ok;
        } else {
            std::fprintf(stderr, "demohost: the detail has no tab Rastreabilidade\n");
            ok = false;
        }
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

// Order 74 (erpdb/demo/74_pallets.sql): palletized, with programmed products that its NF-e brings.
constexpr int kOrdemPaletizada = 74;

// "Gerar Pallets" on order 74 as a user does it: Altera, the button (the order is saved first), the first
// product marked with two pallets, "&Gerar" confirmed. The labels go to the demo's printer ZEBRA_DEMO, which
// writes them into demo-out/labels/; the window is shot after the generation.
bool tourPallets(QDialog& lista, const QDir& out)
{
    auto* grid = lista.findChild<QTableView*>(QStringLiteral("Grd_OrdemRecebimento"));
    auto* altera = lista.findChild<QToolButton*>(QStringLiteral("B_Altera"));
    if (!grid || !selectOrder(*grid, kOrdemPaletizada) || !altera || !altera->isEnabled()) {
        std::fprintf(stderr, "demohost: order %d cannot be opened from the list\n", kOrdemPaletizada);
        return false;
    }
    ModalSteps passos("pallets", kPrazoDetalheMs);
    bool gerou = false;
    passos.level([](QWidget& w) { return qobject_cast<QMessageBox*>(&w) != nullptr; },
                 [&](QWidget& w) {
                     auto& box = static_cast<QMessageBox&>(w);
                     std::printf("demohost: pallets: %s\n", qPrintable(box.text()));
                     if (box.text().startsWith(QStringLiteral("Deseja gerar"))) {
                         box.done(QMessageBox::Yes);
                         return;
                     }
                     if (box.text() == QStringLiteral("Pallets gerado com Sucesso!"))
                         gerou = true;
                     else if (box.icon() == QMessageBox::Critical)
                         passos.failed();
                     box.done(box.standardButtons() & QMessageBox::No ? QMessageBox::No : QMessageBox::Ok);
                 });
    // The detail: its button saves the order and opens the pallet window.
    passos.level([](QWidget& w) { return w.objectName() == QLatin1String("F_OrdemRecebimentoDetalhe"); },
                 [&](QWidget& w) {
                     auto& detalhe = static_cast<QDialog&>(w);
                     auto* botao = detalhe.findChild<QPushButton*>(QStringLiteral("btnGerarPallets"));
                     if (!botao || !botao->isEnabled()) {
                         std::fprintf(stderr, "demohost: the detail's Gerar Pallets is missing or disabled\n");
                         passos.failed();
                     } else {
                         botao->click();
                     }
                     detalhe.reject();
                 });
    passos.level([](QWidget& w) { return w.objectName() == QLatin1String("F_OrdemRecebimentoDetalhePallet"); },
                 [&](QWidget& w) {
                     auto& janela = static_cast<QDialog&>(w);
                     janela.resize(janela.size().expandedTo(QSize(900, 420)));
                     auto* produtos = janela.findChild<QTableView*>(QStringLiteral("grdProdutosPallet"));
                     auto* gerar = janela.findChild<QToolButton*>(QStringLiteral("btnGerar"));
                     QAbstractItemModel* model = produtos ? produtos->model() : nullptr;
                     if (!model || model->rowCount() == 0 || !gerar) {
                         std::fprintf(stderr, "demohost: the pallet window shows no products or no Gerar\n");
                         passos.failed();
                         janela.reject();
                         return;
                     }
                     if (!save(janela, out, QStringLiteral("30-pallets-window.png")))
                         passos.failed();
                     // The first product: marked, two pallets instead of the suggested count.
                     model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
                     model->setData(model->index(0, model->columnCount() - 1), QStringLiteral("2"), Qt::EditRole);
                     QApplication::processEvents();
                     gerar->click();
                     QApplication::processEvents();
                     if (!save(janela, out, QStringLiteral("31-pallets-generated.png")))
                         passos.failed();
                     janela.reject();
                 });
    const bool ok = passos.run([altera] { altera->click(); });
    if (!gerou)
        std::fprintf(stderr, "demohost: no pallets were generated on order %d\n", kOrdemPaletizada);
    return gerou && ok;
}

// Order 76 (erpdb/demo/76_liberacao_encerramento.sql, reception form 4) closed and reopened as a user does
// it: Altera, the "Consistência Leitura" tab and its Detalhes window, "&Encerrar Recepção" confirmed, the
// "Fechamento" tab and its Detalhes window, then "&Desfazer Encerramento" confirmed, which leaves the order
// open again. One timer per level of modal window: the detail, the windows it opens, the message boxes.
constexpr int kOrdemEncerrada = 76;

bool tourClosing(QDialog& lista, const QDir& out)
{
    auto* grid = lista.findChild<QTableView*>(QStringLiteral("Grd_OrdemRecebimento"));
    auto* altera = lista.findChild<QToolButton*>(QStringLiteral("B_Altera"));
    if (!grid || !selectOrder(*grid, kOrdemEncerrada) || !altera || !altera->isEnabled()) {
        std::fprintf(stderr, "demohost: order %d cannot be opened from the list\n", kOrdemEncerrada);
        return false;
    }
    ModalSteps passos("closing", kPrazoDetalheMs);
    bool encerrou = false, desfez = false;
    QStringList janelas;
    passos.level([](QWidget& w) { return qobject_cast<QMessageBox*>(&w) != nullptr; },
                 [&](QWidget& w) {
                     auto& box = static_cast<QMessageBox&>(w);
                     std::printf("demohost: closing: %s\n", qPrintable(box.text()));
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
                     if (!abas || !encerrar || !consistencia || !fechamento) {
                         std::fprintf(stderr, "demohost: the detail lacks its closing button or tabs\n");
                         passos.failed();
                         detalhe.reject();
                         return;
                     }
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
                     encerrou = encerrar->text() == QStringLiteral("&Desfazer Encerramento");
                     abas->setCurrentWidget(fechamento);
                     QApplication::processEvents();
                     tira("57-detail-closed-closing-view.png");
                     clica("Btn_DetalheRecepcao");
                     if (encerrou) {
                         clica("B_EncerrarRecepcao");
                         desfez = encerrar->text() == QStringLiteral("&Encerrar Recepção");
                         tira("59-detail-closing-undone.png");
                     }
                     detalhe.reject();
                 });
    const bool ok = passos.run([altera] { altera->click(); });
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
    int passo = 0;  // which order's detail is driven: 0 the return, 1 the receipt
    bool gerou = false, pdfSalvo = false;
    QElapsedTimer relogio;
    const auto primeiraVez = [](QWidget* w, const char* marca) {
        if (w->property(marca).toBool())
            return false;
        w->setProperty(marca, true);
        return true;
    };
    const auto passoJanela = [&](int nivel) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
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
            std::printf("demohost: returns and items: %s\n", qPrintable(box->text()));
            if (box->text().startsWith(QStringLiteral("Deseja gerar"))) {
                box->done(QMessageBox::Yes);
                return;
            }
            if (box->icon() == QMessageBox::Critical || box->icon() == QMessageBox::Warning)
                ok = false;
            box->done(box->standardButtons() & QMessageBox::No ? QMessageBox::No : QMessageBox::Ok);
            return;
        }
        if (auto* impressao = qobject_cast<QPrintDialog*>(modal)) {
            // The preview's print dialog: the report goes to a PDF file instead of a printer.
            const QString pdf = out.filePath(QStringLiteral("42-pre-receipt-report.pdf"));
            impressao->printer()->setOutputFormat(QPrinter::PdfFormat);
            impressao->printer()->setOutputFileName(pdf);
            impressao->done(QDialog::Accepted);
            pdfSalvo = true;
            std::printf("demohost: %s\n", qPrintable(pdf));
            return;
        }
        const QString nome = modal->objectName();
        if (nome == QLatin1String("F_PesquisaGlobal5")) {
            // The first bulletin offered (only those without a batch are).
            if (auto* okBotao = modal->findChild<QToolButton*>(QStringLiteral("B_OK")))
                okBotao->click();
            return;
        }
        if (nome == QLatin1String("F_OrdemRecebimentoDetalheFormaEntrada")) {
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
            if (auto* imprime = modal->findChild<QToolButton*>(QStringLiteral("B_Imprime")))
                imprime->click();
            qobject_cast<QDialog*>(modal)->reject();
            return;
        }
        if (nome != QLatin1String("F_OrdemRecebimentoDetalhe") || !primeiraVez(modal, "tourFeito"))
            return;
        auto* detalhe = qobject_cast<QDialog*>(modal);
        detalhe->resize(detalhe->size().expandedTo(QSize(1000, 680)));
        QApplication::processEvents();
        if (passo == 0) {
            ok = save(*detalhe, out, QStringLiteral("40-return-panel.png")) && ok;
            if (auto* boletim = detalhe->findChild<QToolButton*>(QStringLiteral("btnDevolucaoBO")))
                boletim->click();
            if (auto* abas = detalhe->findChild<QTabWidget*>(QStringLiteral("pgDevolucao")))
                abas->setCurrentIndex(1);
            // The search has closed: the detail takes the keyboard again before the field is typed into.
            detalhe->activateWindow();
            QApplication::processEvents();
            if (auto* veiculo = detalhe->findChild<QLineEdit*>(QStringLiteral("edtDevolucaoVeiculo"))) {
                veiculo->setFocus(Qt::OtherFocusReason);
                veiculo->selectAll();
                veiculo->del();
                typeAndLeave(*veiculo, QStringLiteral("7302"));
            }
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
            if (auto* adiciona = detalhe->findChild<QPushButton*>(QStringLiteral("Btn_AdicionaItensNaoProgramadosDev")))
                adiciona->click();
            ok = save(*detalhe, out, QStringLiteral("47-return-entry-modes.png")) && ok;
            if (auto* grava = detalhe->findChild<QToolButton*>(QStringLiteral("B_Grava")))
                grava->click();
            if (detalhe->isVisible()) {
                std::fprintf(stderr, "demohost: the return order was not saved\n");
                ok = false;
                detalhe->reject();
            }
            return;
        }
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
        QObject::connect(&timers[nivel - 1], &QTimer::timeout, [&passoJanela, nivel] { passoJanela(nivel); });
    }
    for (const int id : {8, 73}) {
        if (!grid || !altera || !selectOrder(*grid, id) || !altera->isEnabled()) {
            std::fprintf(stderr, "demohost: order %d cannot be opened from the list\n", id);
            return false;
        }
        relogio.start();
        for (QTimer& t : timers)
            t.start();
        altera->click();
        for (QTimer& t : timers)
            t.stop();
        ++passo;
    }
    if (!gerou || !pdfSalvo)
        std::fprintf(stderr, "demohost: the items were not generated or the report not printed\n");
    return ok && gerou && pdfSalvo;
}

// The receipt-order list as a user meets it: shown from the menu (not modal, so the tour can drive it), a
// status box unticked, Localiza, Novo, and a save refused for want of an entity.
bool tourReceipt(const LibraryHandle& library, const QDir& out)
{
    if (!library.Ex_F_OrdemRecebimento) {
        std::fprintf(stderr, "demohost: the library has no Ex_F_OrdemRecebimento\n");
        return false;
    }
    library.Ex_F_OrdemRecebimento(nullptr, false);
    auto* lista = libraryWidget<QDialog>(QStringLiteral("F_OrdemRecebimento"));
    if (!lista) {
        std::fprintf(stderr, "demohost: the receipt-order list did not show\n");
        return false;
    }
    lista->resize(1280, 640);
    QApplication::processEvents();
    bool ok = save(*lista, out, QStringLiteral("07-receipt-list.png"));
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
    QTimer::singleShot(300, [&] {
        detalhe = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!detalhe)
            return;
        mostrouDetalhe = true;
        ok = save(*detalhe, out, QStringLiteral("10-receipt-new-order.png")) && ok;
        QTimer::singleShot(300, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ok = save(*box, out, QStringLiteral("11-receipt-save-refused.png")) && ok;
                box->done(QMessageBox::Ok);
            } else {
                std::fprintf(stderr, "demohost: the save without entity was not refused\n");
                ok = false;
            }
            QTimer::singleShot(100, [&] {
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
    ok = tourReceiptDetail(*lista, out) && ok;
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
    ok = tourReturnAndItems(*lista, out) && ok;
    lista->close();
    return ok;
}

// Cobrança > Boleto de demonstração: the preview of the sample boleto, saved from a timer of its modal loop.
bool tourBoleto(HostMainWindow& window, const QDir& out)
{
    bool ok = true;
    bool mostrou = false;
    QTimer::singleShot(500, [&] {
        auto* preview = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        mostrou = true;
        preview->showNormal();
        preview->resize(1100, 900);
        QApplication::processEvents();
        ok = save(*preview, out, QStringLiteral("40-boleto-preview.png"));
        preview->reject();
    });
    window.BoletoDemonstracao1->trigger();
    if (!mostrou) {
        std::fprintf(stderr, "demohost: the sample boleto showed no preview\n");
        ok = false;
    }
    return ok;
}

int tour(HostMainWindow& window, const LibraryHandle& library, PGconn* conn)
{
    const QString outName = qEnvironmentVariable("ZORLA_DEMO_OUT", QStringLiteral("demo-out"));
    QDir out;
    if (!out.mkpath(outName)) {
        std::fprintf(stderr, "demohost: cannot create %s\n", qPrintable(outName));
        return 1;
    }
    out.setPath(outName);
    window.show();
    QApplication::processEvents();
    bool ok = save(window, out, QStringLiteral("01-main-window.png"));
    std::unique_ptr<QMessageBox> about(window.createAboutBox());
    about->show();
    QApplication::processEvents();
    ok = save(*about, out, QStringLiteral("02-about-library.png")) && ok;
    about->close();
    for (const DemoLayout& l : demoLayouts()) {
        // The Vesmar certificate on the edible load, the Sarvona-type certificates on BELCORA's load of thirteen
        // products, the others on the load with the long observation.
        const bool tipoSarvona = l.exportName.endsWith(QLatin1String("_sarvona"))
            || l.exportName.contains(QLatin1String("_quarnel")) || l.exportName.endsWith(QLatin1String("_brisoma"));
        const qint64 carga = l.exportName == QLatin1String("ex_impressao_certificado_sanitario_vesmar")
            ? kCargaComestivel : tipoSarvona ? kCargaSarvona : kCargaOutra;
        // The per-invoice layouts print the load of two invoices for two clients.
        const QList<qint64> pedidos = kLayoutsPorNota.contains(l.exportName) ? kPedidosPorNota : QList<qint64>{carga};
        ok = printCertificate(library, conn, l, pedidos, out) && ok;
        // The Dranco guide has a second page layout, chosen by the host's QuadroAlternativo.
        if (l.exportName == QLatin1String("ex_impressao_guia_transito_drancobeef"))
            ok = printCertificate(library, conn, l, pedidos, out, 1) && ok;
    }
    ok = printUnderMetodoC(library, conn, out) && ok;
    ok = showCertificateWindow(window, out) && ok;
    ok = tourAvulso(window, conn, out) && ok;
    ok = shootBranches(window, out) && ok;
    ok = tourReceipt(library, out) && ok;
    ok = tourBoleto(window, out) && ok;
    window.close();
    ok = saveSampleControls(out, QStringLiteral("04-data-controls.png")) && ok;
    ok = saveCharges(out) && ok;
    ok = saveLayoutScreens(out) && ok;
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    bool tourMode = false;
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--tour")
            tourMode = true;
    if (tourMode && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("demohost"));

    const int company = qEnvironmentVariableIntValue("ZORLA_DEMO_COMPANY") > 0
        ? qEnvironmentVariableIntValue("ZORLA_DEMO_COMPANY") : 1;
    const QString language = qEnvironmentVariable("ZORLA_DEMO_LANGUAGE", QStringLiteral("1"));
    // The host's own copy of the platform (its certificate preview) speaks the language it gives the library.
    zorla::setPlatformLanguage(language.toInt());

    HostSession session;
    std::unique_ptr<LibraryHandle> library;
    HostInfo info;
    try {
        session.connect();
        session.logIn(company);
        info.database = session.scalar(QStringLiteral("select current_database()"));
        info.user = session.scalar(QStringLiteral("select current_user"));
        info.company = QString::number(company);
        info.language = language;
        session.writeLibraryParameters({{QStringLiteral("SERVER NAME"), info.database},
                                        {QStringLiteral("USER NAME"), info.user},
                                        {QStringLiteral("LANGUAGE"), language},
                                        {QStringLiteral("DEFAULT COMPANY"), info.company}});
        library = std::make_unique<LibraryHandle>(LibraryHandle::defaultPath());
        info.libraryPath = library->path();
        library->DBSync(nullptr, session.handle(), nullptr);
        // The library takes its parameters over: none of the rows is left behind.
        const QString left = session.scalar(
            QStringLiteral("select count(*) from zorla.zorla_session where name like '*BDE*%'"));
        if (left != QLatin1String("0"))
            throw std::runtime_error("the library left " + left.toStdString() + " session parameter rows behind");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "demohost: %s\n", e.what());
        if (!tourMode)
            QMessageBox::critical(nullptr, QStringLiteral("demohost"), QString::fromUtf8(e.what()));
        return 1;
    }

    int rc = 0;
    {
        HostMainWindow window(info, *library, session.handle());
        QObject::connect(window.OrdemRecebimento1, &QAction::triggered, &window,
                         [&] { abreOrdemRecebimento(&window, *library, true); });
        QObject::connect(window.OrdemRecebimentoNaoModal1, &QAction::triggered, &window,
                         [&] { abreOrdemRecebimento(&window, *library, false); });
        if (tourMode) {
            rc = tour(window, *library, session.handle());
        } else {
            window.show();
            rc = app.exec();
        }
    }
    library->LibExit();
    library.reset();
    return rc;
}
