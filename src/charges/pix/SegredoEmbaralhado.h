#pragma once
// A credential held in memory only scrambled: XOR with a random key made once per process, so that the clear
// text of a client secret or a PFX password never sits in the object. clear() gives the clear text to a
// caller that needs it for one use; the caller wipes it (apagar) as soon as it is done.

#include <QByteArray>
#include <QString>

namespace zorla {

class SegredoEmbaralhado {
public:
    SegredoEmbaralhado() = default;
    ~SegredoEmbaralhado();
    SegredoEmbaralhado(const SegredoEmbaralhado&) = delete;
    SegredoEmbaralhado& operator=(const SegredoEmbaralhado&) = delete;

    void set(const QByteArray& claro);
    QByteArray clear() const;
    bool isEmpty() const { return embaralhado_.isEmpty(); }
    // Whether the clear text equals the given one (compared without keeping a clear copy around).
    bool igual(const QByteArray& claro) const;

private:
    QByteArray embaralhado_;
};

// Overwrites the bytes of a text that held a secret (when no other copy shares them), then empties it.
void apagar(QByteArray& segredo);
void apagar(QString& segredo);

}  // namespace zorla
