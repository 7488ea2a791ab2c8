#pragma once
// The host's main window with its menu. Entries that open the library's screens join the menu as the
// screens arrive.

#include <QMainWindow>

#include <libpq-fe.h>

#include <memory>

class CertificadoAvulsoWindow;
class CertificateWindow;
class LibraryHandle;
class QAction;
class QMessageBox;

struct HostInfo {
    QString libraryPath;
    QString database;
    QString user;
    QString company;
    QString language;
};

class HostMainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The screens work on the host's connection with the loaded library.
    HostMainWindow(const HostInfo& info, const LibraryHandle& library, PGconn* connection, QWidget* parent = nullptr);

    QAction* ImpressaoCertificados1 = nullptr;
    QAction* CertificadoInspecaoAvulsa1 = nullptr;
    QAction* Sobre1 = nullptr;
    QAction* Sair1 = nullptr;
    // Menu "Recebimento": the receipt-order list, modal and not.
    QAction* OrdemRecebimento1 = nullptr;
    QAction* OrdemRecebimentoNaoModal1 = nullptr;
    // Menu "Cobrança": the preview of a sample boleto of bank 341, through the charge component.
    QAction* BoletoDemonstracao1 = nullptr;

    // The "About the library" box, not yet shown.
    QMessageBox* createAboutBox();
    // The certificate screen, not yet shown; throws when its orders cannot be read.
    std::unique_ptr<CertificateWindow> createCertificateWindow();
    // The stand-alone certificate screen, not yet shown.
    std::unique_ptr<CertificadoAvulsoWindow> createCertificadoAvulsoWindow();

    // Shows the sample boleto's preview (modal); a failure is shown in a message box.
    void showSampleBoleto();

private:
    HostInfo info_;
    const LibraryHandle& library_;
    PGconn* connection_;
};
