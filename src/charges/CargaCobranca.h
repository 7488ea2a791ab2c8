#pragma once
// What the boleto and PIX component does when the library loads and unloads: the only part of it that runs
// in the library as the host uses it.
//
// Loading registers the bank modules by name (bkBancos.h) and builds the column-to-JSON lists
// (UDeDadosParaJSON.h); unloading frees the lists and empties the registry. The shared library runs them
// from a static object of its exports unit, at dlopen and dlclose (after LibExit). Both may run before any
// QApplication exists and so create no QObject and touch no file, widget or database.

namespace zorla {

void inicializarCobranca();
void finalizarCobranca();

}  // namespace zorla
