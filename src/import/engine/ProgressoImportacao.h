#pragma once
// What a supplier-file reading shows while it runs: a status text, a progress bar over the lines of the
// file and the hourglass. The import detail implements it with its status line and progress bar; a reading
// drives it without knowing the screen.
//
// A reading runs on the user-interface thread and processes no events: the screen repaints what it shows
// itself. A new status text shows at once; the bar follows every value it is given but repaints at most
// every ~50 ms, so that a file of many lines does not spend its time painting.

#include <QString>

namespace zorla {

class ProgressoImportacao {
public:
    virtual ~ProgressoImportacao() = default;

    // Makes the panel visible and shows the text at once (the status line and the panel are repainted).
    virtual void MostraStatus(const QString& texto) = 0;
    // The bar's range: 0 .. maximo; the value goes back to 0.
    virtual void DefineFaixa(int maximo) = 0;
    // The bar's value.
    virtual void DefinePosicao(int valor) = 0;
    // One step more.
    void Avanca() { DefinePosicao(Posicao() + 1); }
    // The last value given, whether or not the bar has shown it yet.
    virtual int Posicao() const = 0;
    // The hourglass until RestauraCursor (a second call keeps the one hourglass).
    virtual void MostraAmpulheta() = 0;
    virtual void RestauraCursor() = 0;
};

}  // namespace zorla
