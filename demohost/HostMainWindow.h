#pragma once
// The host's main window with its menu. Entries that open the library's screens join the menu as the
// screens arrive.

#include <QMainWindow>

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
    explicit HostMainWindow(const HostInfo& info, QWidget* parent = nullptr);

    QAction* Sobre1 = nullptr;
    QAction* Sair1 = nullptr;
    // Menu "Recebimento": the receipt-order list, modal and not.
    QAction* OrdemRecebimento1 = nullptr;
    QAction* OrdemRecebimentoNaoModal1 = nullptr;

    // The "About the library" box, not yet shown.
    QMessageBox* createAboutBox();

private:
    HostInfo info_;
};
