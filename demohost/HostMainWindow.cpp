#include "HostMainWindow.h"

#include "CertificateWindow.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include <exception>

HostMainWindow::HostMainWindow(const HostInfo& info, const LibraryHandle& library, PGconn* connection,
                               QWidget* parent)
    : QMainWindow(parent), info_(info), library_(library), connection_(connection)
{
    setWindowTitle(QStringLiteral("ERP Frigorífico (demonstração)"));
    resize(900, 560);

    QMenu* arquivo = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    ImpressaoCertificados1 = arquivo->addAction(QStringLiteral("&Impressão de Certificados..."));
    connect(ImpressaoCertificados1, &QAction::triggered, this, [this] {
        try {
            createCertificateWindow()->exec();
        } catch (const std::exception& e) {
            QMessageBox::critical(this, QStringLiteral("Impressão de Certificados"), QString::fromUtf8(e.what()));
        }
    });
    arquivo->addSeparator();
    Sobre1 = arquivo->addAction(QStringLiteral("&Sobre a biblioteca..."));
    arquivo->addSeparator();
    Sair1 = arquivo->addAction(QStringLiteral("Sai&r"));
    Sair1->setShortcut(QKeySequence(QStringLiteral("Alt+F4")));
    connect(Sair1, &QAction::triggered, this, &QWidget::close);
    connect(Sobre1, &QAction::triggered, this, [this] {
        QMessageBox* box = createAboutBox();
        box->exec();
        delete box;
    });

    QMenu* recebimento = menuBar()->addMenu(QStringLiteral("&Recebimento"));
    OrdemRecebimento1 = recebimento->addAction(QStringLiteral("&Ordem de Recebimento..."));
    OrdemRecebimentoNaoModal1 = recebimento->addAction(QStringLiteral("Ordem de Recebimento (&não modal)"));

    auto* central = new QLabel(QStringLiteral("<h2>ERP Frigorífico</h2>"
                                              "<p>Host de demonstração da biblioteca zorla_ext.</p>"
                                              "<p>Empresa %1 &mdash; banco %2 &mdash; usuário %3</p>")
                                   .arg(info_.company.toHtmlEscaped(), info_.database.toHtmlEscaped(),
                                        info_.user.toHtmlEscaped()));
    central->setAlignment(Qt::AlignCenter);
    setCentralWidget(central);
    statusBar()->showMessage(QStringLiteral("Biblioteca carregada: %1").arg(info_.libraryPath));
}

std::unique_ptr<CertificateWindow> HostMainWindow::createCertificateWindow()
{
    return std::make_unique<CertificateWindow>(library_, connection_, info_.company.toInt(), this);
}

QMessageBox* HostMainWindow::createAboutBox()
{
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Sobre a biblioteca"),
                                QStringLiteral("zorla_ext: ordens de recebimento, importação de arquivos de "
                                               "fornecedores e impressão de guias de trânsito e certificados "
                                               "sanitários."),
                                QMessageBox::Ok, this);
    box->setInformativeText(QStringLiteral("Biblioteca: %1\nBanco de dados: %2\nUsuário: %3\nEmpresa: %4\n"
                                           "Idioma (LANGUAGE): %5")
                                .arg(info_.libraryPath, info_.database, info_.user, info_.company, info_.language));
    return box;
}
