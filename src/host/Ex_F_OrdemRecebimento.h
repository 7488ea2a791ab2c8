#pragma once
// The host's way into the receipt orders: Ex_F_OrdemRecebimento creates a new receipt-order list on every
// call, owned by the library's application object and named by F_OrdemRecebimento, and shows it modally or
// not (AbreOrdemRecebimento).
//
// Modal: refused with the warning "Data/hora do servidor é muito diferente do computador local." when the
// database server's clock and the workstation's (LibraryApp::now) differ by more than 0.125 day; either way
// the list is freed afterwards. Not modal: the list is shown and the call returns; the list stays, hidden
// once closed, until LibExit frees it (LiberaOrdensRecebimento).
//
// Nothing is caught: a failure while the list is created or first shown reaches the caller, after the
// half-made list has been freed.

#include <QDateTime>

namespace zorla {
class TF_OrdemRecebimento;
}

namespace zorla::host {

// Whether the two clocks are close enough for a modal list: the server time minus 0.125 day is not later
// than the local time and the server time plus 0.125 day is not earlier. Both are compared as wall-clock
// readings.
bool RelogiosCompativeis(const QDateTime& servidor, const QDateTime& local);

void Ex_F_OrdemRecebimento(void* unused, bool modal);
// The display step; takes the list over (frees it whenever it does not stay shown).
void AbreOrdemRecebimento(TF_OrdemRecebimento* form, bool modal);

// Frees every receipt-order list still alive (the hidden ones of non-modal calls); LibExit runs it before
// the data module goes.
void LiberaOrdensRecebimento();

}  // namespace zorla::host
