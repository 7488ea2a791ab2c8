/*
 * Builds the host's main window and runs what its menu starts. A certificate entry asks a factory
 * method for a fresh screen, runs it with exec() and lets the unique_ptr destroy it, while the
 * about box comes back as a raw pointer that its caller must delete. The screens get the window's
 * library reference and PGconn, which the window only borrows, so both must outlive it. The sample
 * boleto takes another path: it goes through the charge component linked into the host and uses
 * neither the library handle nor the connection.
 */
#include "HostMainWindow.h"

#include "CertificadoAvulsoWindow.h"
#include "CertificateWindow.h"
#include "charges/CargaCobranca.h"
#include "charges/bkCobranca.h"

#include <QAction>
#include <QDate>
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
    // The try block covers construction as well as exec(), because an exception must not escape
    // from a slot into Qt's event loop. A screen that cannot be built thus ends in a message box
    // and the main window stays usable.
    connect(ImpressaoCertificados1, &QAction::triggered, this, [this] {
        try {
            // The temporary unique_ptr lives until the end of this statement, so the screen exists
            // for the whole of exec() and is destroyed as soon as that returns.
            createCertificateWindow()->exec();
        } catch (const std::exception& e) {
            QMessageBox::critical(this, QStringLiteral("Impressão de Certificados"), QString::fromUtf8(e.what()));
        }
    });
    CertificadoInspecaoAvulsa1 = arquivo->addAction(QStringLiteral("Certificado Inspeção &Avulsa..."));
    connect(CertificadoInspecaoAvulsa1, &QAction::triggered, this, [this] {
        try {
            createCertificadoAvulsoWindow()->exec();
        } catch (const std::exception& e) {
            QMessageBox::critical(this, QStringLiteral("Certificado Inspeção Avulsa"), QString::fromUtf8(e.what()));
        }
    });
    arquivo->addSeparator();
    Sobre1 = arquivo->addAction(QStringLiteral("&Sobre a biblioteca..."));
    arquivo->addSeparator();
    Sair1 = arquivo->addAction(QStringLiteral("Sai&r"));
    Sair1->setShortcut(QKeySequence(QStringLiteral("Alt+F4")));
    connect(Sair1, &QAction::triggered, this, &QWidget::close);
    connect(Sobre1, &QAction::triggered, this, [this] {
        // The box is a child of this window and would otherwise stay alive until the window goes,
        // one more for each click, hence the delete after exec().
        QMessageBox* box = createAboutBox();
        box->exec();
        delete box;
    });

    QMenu* recebimento = menuBar()->addMenu(QStringLiteral("&Recebimento"));
    OrdemRecebimento1 = recebimento->addAction(QStringLiteral("&Ordem de Recebimento..."));
    OrdemRecebimentoNaoModal1 = recebimento->addAction(QStringLiteral("Ordem de Recebimento (&não modal)"));

    QMenu* cobranca = menuBar()->addMenu(QStringLiteral("&Cobrança"));
    BoletoDemonstracao1 = cobranca->addAction(QStringLiteral("&Boleto de demonstração"));
    connect(BoletoDemonstracao1, &QAction::triggered, this, &HostMainWindow::showSampleBoleto);

    // The label shows rich text, so the values are escaped: a name such as a<b would otherwise be
    // read as the start of a tag. One arg() call with three values substitutes in a single pass,
    // so a value that itself contains %2 is not expanded again.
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
    // toInt() yields 0 when the company text is empty or not a number, and the screen then
    // receives company 0.
    return std::make_unique<CertificateWindow>(library_, connection_, info_.company.toInt(), this);
}

std::unique_ptr<CertificadoAvulsoWindow> HostMainWindow::createCertificadoAvulsoWindow()
{
    return std::make_unique<CertificadoAvulsoWindow>(library_, connection_, info_.company.toInt(), this);
}

// The box has this window as its Qt parent, yet callers may delete it earlier, by hand or through
// a unique_ptr: a destroyed QObject leaves its parent's child list, so it is not deleted twice.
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

void HostMainWindow::showSampleBoleto()
{
    // The component is linked into the host: its bank modules are registered once, as the library does at
    // its load.
    static const bool carregado = [] {
        // The static is initialised on the first call only, so the bank modules are registered at
        // the first preview and not when the window is built.
        zorla::inicializarCobranca();
        return true;
    }();
    (void)carregado;
    zorla::TbkTitulo t;
    t.Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("341"));
    t.Cedente.ContaBancaria.CodigoAgencia = QStringLiteral("0057");
    t.Cedente.ContaBancaria.NumeroConta = QStringLiteral("12345");
    t.Cedente.Nome = QStringLiteral("Frigorífico São Bento Ltda");
    t.Cedente.EnderecoCedente = QStringLiteral("Rodovia BR-163, km 12 - Distrito Industrial - Campo Grande/MS");
    t.Cedente.LinhaDigitavelRecibPagador = QStringLiteral("1");
    t.Carteira = QStringLiteral("109");
    t.NossoNumero = QStringLiteral("00012345");
    t.NumeroDocumento = QStringLiteral("4821/1");
    // Both dates follow the current day, so the sample is not overdue when shown: on 1 March it
    // falls due on 31 March.
    t.DataDocumento = zorla::paraTDateTime(QDate::currentDate());
    t.DataVencimento = zorla::paraTDateTime(QDate::currentDate().addDays(30));
    // The amount is given in whole centavos, which keeps binary fractions out of it: 153845 stands
    // for 1538.45.
    t.ValorDocumento = zorla::Currency::deCentavos(153845);
    t.Sacado.Nome = QStringLiteral("Açougue Boa Carne Ltda");
    t.Sacado.TipoInscricao = zorla::tiPessoaJuridica;
    t.Sacado.NumeroCPFCGC = QStringLiteral("98765432000198");
    t.Sacado.Endereco.Rua = QStringLiteral("Rua das Acácias");
    t.Sacado.Endereco.Numero = QStringLiteral("150");
    t.Sacado.Endereco.Bairro = QStringLiteral("Centro");
    t.Sacado.Endereco.Cidade = QStringLiteral("Dourados");
    t.Sacado.Endereco.Estado = QStringLiteral("MS");
    t.Sacado.Endereco.CEP = QStringLiteral("79800000");
    t.Instrucoes << QStringLiteral("Não receber após 30 dias do vencimento");
    // The preview comes last because it works on the title filled above. This method is itself a
    // slot, so the exception is turned into a warning here.
    try {
        t.Visualizar();
    } catch (const std::exception& e) {
        QMessageBox::warning(this, QStringLiteral("Boleto de demonstração"), QString::fromUtf8(e.what()));
    }
}
