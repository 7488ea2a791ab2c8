/*
 * Creates receipt-order lists, shows them and frees them. A guard owns each list until it is known
 * to stay on screen, so a failed clock query, a refusal or a failed showing frees it. From then on
 * the application object's window owns it, and the last function frees what is left there.
 */
#include "host/Ex_F_OrdemRecebimento.h"

#include "framework/U_ZORLA.h"
#include "platform/ui/DialogPlacement.h"
#include "platform/ui/LibraryApp.h"
#include "receipt/U_OrdemRecebimento.h"

#include <QWidget>

namespace zorla::host {

namespace {

QDateTime leitura(const QDateTime& d)
{
    // Relabels the date and time as UTC without converting, so 10:00 in two different zones
    // compares as equal.
    return QDateTime(d.date(), d.time(), Qt::UTC);
}

// Frees the list: its FormDestroy, then delete; the guarded global clears itself.
void libera(TF_OrdemRecebimento* form)
{
    FormDeleter{}(form);
}

}  // namespace

bool RelogiosCompativeis(const QDateTime& servidor, const QDateTime& local)
{
    constexpr qint64 kOitavoDeDia = 3 * 3600 * 1000LL;  // 0.125 day
    // Positive when the server is ahead: 12:00 against 09:00 gives 10,800,000 ms, exactly the
    // limit and still accepted.
    const qint64 diferenca = leitura(local).msecsTo(leitura(servidor));
    return diferenca <= kOitavoDeDia && diferenca >= -kOitavoDeDia;
}

void Ex_F_OrdemRecebimento(void*, bool modal)
{
    auto& app = ui::LibraryApp::instance();
    FormPtr<TF_OrdemRecebimento> form = TF_Global_Form5::create<TF_OrdemRecebimento>(app.ownerWindow());
    F_OrdemRecebimento = form.get();
    AbreOrdemRecebimento(form.release(), modal);
}

void AbreOrdemRecebimento(TF_OrdemRecebimento* form, bool modal)
{
    // Takes ownership before the clock query, which can throw.
    FormPtr<TF_OrdemRecebimento> dono(form);
    auto& app = ui::LibraryApp::instance();
    const QDateTime servidor = DataHoraServidor();
    const QDateTime local = app.now();
    dono->RepassaFalhaAoMostrar = true;
    if (modal) {
        if (!RelogiosCompativeis(servidor, local))
            app.messages().show(ui::MsgKind::Warning,
                                QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        else
            dono->showModal();
        // Copied out first, because freeing the form destroys its member; the rethrow then happens
        // with the list already gone.
        const std::exception_ptr falha = dono->FalhaAoMostrar;
        dono.reset();
        if (falha)
            std::rethrow_exception(falha);
        return;
    }
    ui::placeWhenShown(*dono);
    dono->show();
    if (const std::exception_ptr falha = dono->FalhaAoMostrar) {
        dono.reset();
        std::rethrow_exception(falha);
    }
    dono->RepassaFalhaAoMostrar = false;
    // Stays shown, owned by the application object's window, until LibExit.
    dono.release();
}

void LiberaOrdensRecebimento()
{
    auto& app = ui::LibraryApp::instance();
    // findChildren returns a separate list, so deleting forms does not disturb the loop.
    for (TF_OrdemRecebimento* form : app.ownerWindow()->findChildren<TF_OrdemRecebimento*>(Qt::FindDirectChildrenOnly))
        libera(form);
}

}  // namespace zorla::host
