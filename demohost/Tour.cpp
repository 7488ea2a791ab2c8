// The tour in its order, and the sample programs beside demohost that it runs.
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

}  // namespace demo
