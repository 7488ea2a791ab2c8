#pragma once
// EPkPixException: the failures of the PIX classes. Log lines name an exception by its class name
// ("EPkPixException: Chave Pix inválida"), so every class of the family gives its own name, and raise()
// throws the object as its own class, so that code holding a reference to the base raises the real one.

#include "platform/Error.h"

namespace zorla {

class EPkPixException : public Error {
public:
    explicit EPkPixException(const QString& message) : Error(message) {}

    virtual QString ClassName() const { return QStringLiteral("EPkPixException"); }
    [[noreturn]] virtual void raise() const { throw *this; }
};

}  // namespace zorla
