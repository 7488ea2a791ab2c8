#pragma once
// TF_Erro: the error dialog ("Mensagem"), and the handler that the application object runs for every
// exception a library screen lets escape (installed by the session handover, removed by LibExit).
//
// Translate shows the user's text for the exception: the database function pkg_erro.mensagem_erro turns the
// technical message into it. When that lookup itself fails, or cannot run (the connection lost, the session's
// transaction failed and refusing every statement), the dialog shows the technical message. The
// technical message stays in the dialog for "Copiar informações técnicas", which puts both texts on the
// clipboard.
//
// A message holding "CTB_ONLINE" (case-sensitive) comes from the database's online accounting: then the
// session's pending accounting inconsistencies are recorded, listed in TF_ProcessarContabilizacaoInconsistencia
// when there are any, and cleared again; the error dialog is not shown. The clearing runs also when listing
// fails (that failure then leaves Translate); when recording fails, nothing else runs and the failure leaves
// Translate. Every statement runs on "Data_Base" in the session's current transaction mode.

#include <QDialog>
#include <QString>

#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace zorla {

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* owner = nullptr);
    ~TF_Erro() override;

    QPlainTextEdit* Memo1;
    QToolButton* SpeedButton1;
    QLabel* Image1;
    QLabel* Image2;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;

    // The application object's exception handler.
    void Translate(const std::exception& E);

    // OK and Fechar1: closes the dialog with the result OK.
    void SpeedButton1Click();
    // Puts on the clipboard the lines "****** Mensagem Exibida ******", the shown text, an empty line,
    // "****** Mensagem Técnica ******" and the technical message, each ended by a line break.
    void Copiarinformaestcnicas1Click();

    // The technical message of the last error shown.
    const QString& mensagemTecnica() const { return sMensagemTecnica; }

private:
    void MostraMensagem(const QString& mensagem);
    static void ProcessaInconsistenciaContabil();

    QString sMensagemTecnica;
};

// The error dialog, created by the library's start-up and freed by LibExit.
extern TF_Erro* F_Erro;

}  // namespace zorla
