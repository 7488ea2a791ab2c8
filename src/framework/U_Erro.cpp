#include "framework/U_Erro.h"

#include "framework/C_Global_Form5.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/Query.h"
#include "platform/ui/LibraryApp.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>

#include <optional>

Q_LOGGING_CATEGORY(lcErro, "zorla.erro", QtWarningMsg)

namespace zorla {

TF_Erro* F_Erro = nullptr;

namespace {

void executa(const QString& sql)
{
    db::Query q;
    q.setSql(sql);
    q.execSQL();
}

}  // namespace

TF_Erro::TF_Erro(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    resize(420, 200);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAutoFillBackground(true);
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    Image2->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setMinimumWidth(75);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    addAction(Fechar1);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(pos)); });

    auto& app = ui::LibraryApp::instance();
    connect(SpeedButton1, &QToolButton::clicked, this, [this, &app] { app.guard([this] { SpeedButton1Click(); }); });
    connect(Fechar1, &QAction::triggered, this, [this, &app] { app.guard([this] { SpeedButton1Click(); }); });
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            [this, &app] { app.guard([this] { Copiarinformaestcnicas1Click(); }); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(Image1, 0, 0, 2, 2);
    layout->addWidget(Image2, 0, 0);
    layout->addWidget(Memo1, 0, 1);
    layout->addWidget(SpeedButton1, 1, 1, Qt::AlignRight);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(0, 1);
}

TF_Erro::~TF_Erro() = default;

void TF_Erro::Translate(const std::exception& E)
{
    const QString mensagem = ui::LibraryApp::technicalText(E);
    if (mensagem.contains(QStringLiteral("CTB_ONLINE"))) {
        ProcessaInconsistenciaContabil();
        return;
    }
    sMensagemTecnica = mensagem;
    // A lost connection has its own text, and no statement could look another one up; nor could one in a
    // failed transaction, which the server refuses whole until its rollback: the message is then shown as
    // it is, as when the lookup fails.
    const db::Database* banco = db::Database::find(u"Data_Base");
    if (db::isConnectionLost(E) || db::isConnectionLostText(mensagem)
        || (banco && (banco->connectionLost() || banco->transactionAborted()))) {
        MostraMensagem(mensagem);
        return;
    }
    QString texto;
    try {
        db::Query q;
        // A lookup that fails leaves the session's transaction as it was.
        const db::StatementSavepoints soEla(q.database());
        q.setSql(QStringLiteral("select pkg_erro.mensagem_erro(:1) mensagem from dual"));
        q.paramByName(u"1").setAsString(mensagem);
        q.open();
        texto = q.field(u"mensagem").asString();
    } catch (const std::exception& lookup) {
        // Without the user's text the user still sees what went wrong.
        qCWarning(lcErro) << "the error text could not be looked up:" << ui::LibraryApp::technicalText(lookup);
        texto = mensagem;
    }
    MostraMensagem(texto);
}

void TF_Erro::MostraMensagem(const QString& mensagem)
{
    Memo1->setPlainText(mensagem);
    SpeedButton1->setFocus();
    ui::LibraryApp::instance().modal().exec(*this);
}

void TF_Erro::ProcessaInconsistenciaContabil()
{
    executa(QStringLiteral("select pkg_inconsistencia_contabil.grava_inconsistencia()"));
    // One statement: the session's notes and the recorded rows are cleared together or not at all.
    const auto limpa = [] {
        executa(QStringLiteral("DO $$BEGIN"
                               "  PERFORM pkg_inconsistencia_contabil.zera_inconsistencia();"
                               "  DELETE FROM zorla_fis.inconsistencia_contabilizacao;"
                               "END$$"));
    };
    try {
        // A failure while the list is built (company name, server clock) fails this step: this handler must
        // not be entered again from inside it. The clearing follows it in the same transaction.
        std::optional<db::StatementSavepoints> soEla;
        if (db::Database* banco = db::Database::find(u"Data_Base"))
            soEla.emplace(*banco);
        auto lista = TF_Global_Form5::createOrThrow<TF_ProcessarContabilizacaoInconsistencia>(
            ui::LibraryApp::instance().ownerWindow());
        lista->Q_Inconsistencia.close();
        lista->Q_Inconsistencia.open();
        if (!lista->Q_Inconsistencia.isEmpty())
            lista->showModal();
    } catch (...) {
        // The listing's own error is the one reported; a clearing that fails as well is only logged.
        try {
            limpa();
        } catch (const std::exception& e) {
            qCWarning(lcErro) << "the accounting inconsistencies could not be cleared:" << ui::LibraryApp::technicalText(e);
        }
        throw;
    }
    limpa();
}

void TF_Erro::SpeedButton1Click()
{
    done(QDialog::Accepted);
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    const QStringList linhas = {QStringLiteral("****** Mensagem Exibida ******"), Memo1->toPlainText(), QString(),
                                QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    QApplication::clipboard()->setText(linhas.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

}  // namespace zorla
