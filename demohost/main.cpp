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

#include "HostMainWindow.h"
#include "HostSession.h"
#include "LibraryHandle.h"
#include "Tour.h"

#include "platform/PlatformText.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <memory>

namespace {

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
            rc = demo::tour(window, *library, session.handle());
        } else {
            window.show();
            rc = app.exec();
        }
    }
    library->LibExit();
    library.reset();
    return rc;
}
