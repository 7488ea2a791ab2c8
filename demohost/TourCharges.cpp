// The tour's charge steps: the sample boleto's preview and the charge component's sample outputs.
#include "Tour.h"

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

}  // namespace demo
